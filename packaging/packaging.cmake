# Installation and packages: a Debian package on Linux, a zip on Windows.
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS quorvane RUNTIME DESTINATION .)
  configure_file(packaging/README-windows.txt ${CMAKE_CURRENT_BINARY_DIR}/packaging/README.txt @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # Debian wants the manual page and the changelog gzipped, without a
  # timestamp in the gzip header.
  # The manual names the version project() gives.
  set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  configure_file(doc/quorvane.1 ${packaging_out}/quorvane.1 @ONLY)
  add_custom_command(
    OUTPUT ${packaging_out}/quorvane.1.gz ${packaging_out}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
    COMMAND gzip -9n -c ${packaging_out}/quorvane.1 > ${packaging_out}/quorvane.1.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog > ${packaging_out}/changelog.gz
    DEPENDS ${packaging_out}/quorvane.1 packaging/changelog
    VERBATIM)
  add_custom_target(quorvane_docs ALL DEPENDS ${packaging_out}/quorvane.1.gz ${packaging_out}/changelog.gz)
  install(FILES ${packaging_out}/quorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES packaging/copyright ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Where bash-completion looks for a command's completion, by its name.
  install(FILES packaging/completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME quorvane)
  # zsh's and fish's folders for completions that packages install, on
  # their default search paths.
  install(FILES packaging/completion.zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions RENAME _quorvane)
  install(FILES packaging/completion.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
          RENAME quorvane.fish)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvane developers <developers@quorvane.invalid>")
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console password generator with a Chinese menu")
set(CPACK_PACKAGE_DESCRIPTION "quorvane makes random passwords at an interactive console menu in
Chinese: digits only, letters only, or a mix of both, of any length. Every
password comes from the system's secure random source with unbiased draws,
and is cleared from the screen, scrollback included, at the next key press.
Given arguments it writes passwords for scripts, one a line and nothing
else: quorvane -n 5 24 writes five passwords of 24 characters, and, for a
site with rules, quorvane -c luds -e 16 writes one of letters, digits and
symbols with each class at least once, every such password equally
likely; quorvane -W 6 writes a passphrase of six words from the EFF Large
Wordlist, which the program carries.")
set(CPACK_STRIP_FILES ON)
configure_file(packaging/cpack_time.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/cpack_time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack_time.cmake)
include(CPack)
