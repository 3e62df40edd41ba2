# The built-in list's refusals, as configure meets them: the generator run
# in script mode on the list, on a path that does not exist and on a copy of
# the list with one byte changed.
#   cmake -DSOURCE=REPOSITORY -DLIST=PATH -DWORK=FOLDER -P built_in_word_list_test.cmake
set(generator ${SOURCE}/cmake/built_in_word_list.cmake)
set(expected 6d557f0693958fb5e650b68b5bee585eb82cf4da32965505c789e924743bc522)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Runs the generator on `list`; `result` and `output` are its status and
# its messages.
function(generate list result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DQUORVANE_WORD_LIST=${list} -DOUTPUT=${WORK}/arrays.cpp -P ${generator}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a long message's lines; the words are compared unwrapped.
  string(REGEX REPLACE "[ \n]+" " " messages "${out}${err}")
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${messages}" PARENT_SCOPE)
endfunction()

function(expect_refusal list)
  generate(${list} status messages)
  if(status EQUAL 0)
    message(FATAL_ERROR "the list ${list} was taken")
  endif()
  foreach(part IN LISTS ARGN)
    string(FIND "${messages}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the refusal of ${list} does not say '${part}':\n${messages}")
    endif()
  endforeach()
  if(EXISTS ${WORK}/arrays.cpp)
    message(FATAL_ERROR "the refusal of ${list} left arrays behind")
  endif()
endfunction()

# The list itself is taken, so that the refusals below are the file's.
generate(${LIST} status messages)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the list ${LIST} was refused:\n${messages}")
endif()
file(READ ${WORK}/arrays.cpp arrays)
if(NOT arrays MATCHES "k_count = 7776;" OR NOT arrays MATCHES "k_longest = 9;")
  message(FATAL_ERROR "the arrays of ${LIST} are not the EFF list's:\n${arrays}")
endif()
file(REMOVE ${WORK}/arrays.cpp)

expect_refusal(${WORK}/no-such-list "QUORVANE_WORD_LIST='${WORK}/no-such-list'" ${expected})
expect_refusal(${WORK} "QUORVANE_WORD_LIST='${WORK}'" ${expected})

# One byte changed: the first word's first letter.
file(READ ${LIST} content)
string(SUBSTRING "${content}" 1 -1 rest)
file(WRITE "${WORK}/changed list" "b${rest}")
file(SHA256 "${WORK}/changed list" changed)
expect_refusal("${WORK}/changed list" "QUORVANE_WORD_LIST='${WORK}/changed list'" ${expected} ${changed})
