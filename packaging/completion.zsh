#compdef quorvane
# zsh completion for quorvane(1), installed as
# /usr/share/zsh/vendor-completions/_quorvane.
#
# The same rules as the bash and fish completions: -d, -l, -m and -c choose
# the characters, one of them; -m keeps its own weights, so no character
# policy goes with it; -W and its options take no character option. An
# option already given is not offered again, but for -x, whose characters
# add up.

# The class letters not yet in the word, added to it with no space.
_quorvane_classes() {
  local -a classes
  local class
  for class in 'l:lower case' 'u:upper case' 'd:digits' 's:symbols'; do
    [[ $PREFIX == *${class%%:*}* ]] || classes+=("$class")
  done
  compset -P '*'
  _describe -t classes 'class' classes -S ''
}

local -a modes=(-d --digits -l --letters -m --mixed -c --classes)
local -a policy=(-x --exclude -B --no-look-alikes -e --each-class --symbols)
local -a passphrase=(-W --words --delimiter -w --wordlist)

# COUNT, LENGTH, the bits, characters and the delimiter are the user's own:
# an action of one space offers nothing.
_arguments -s -S \
  "($modes $passphrase)"{-d,--digits}'[digits only]' \
  "($modes $passphrase)"{-l,--letters}'[letters only]' \
  "($modes $policy $passphrase)"{-m,--mixed}"[digits and letters with the menu's weights]" \
  "($modes $passphrase)"{-c+,--classes=}'[draw from these classes]:classes:_quorvane_classes' \
  "(-m --mixed --symbols $passphrase)--symbols=[the symbol class is these characters]:symbols: " \
  "(-m --mixed $passphrase)*"{-x+,--exclude=}'[never use these characters]:characters: ' \
  "(-m --mixed -B --no-look-alikes $passphrase)"{-B,--no-look-alikes}'[leave out 0 O o 1 l I |]' \
  "(-m --mixed -e --each-class $passphrase)"{-e,--each-class}'[at least one character of each class]' \
  "($modes $policy -W --words)"{-W,--words}'[passphrases: LENGTH words]' \
  "($modes $policy --delimiter)--delimiter=[put TEXT between the words]:text: " \
  "($modes $policy -w --wordlist)"{-w+,--wordlist=}'[draw from the words of a file]:word list:_files' \
  '(-S --strength)'{-S,--strength}'[write the strength in bits instead]' \
  '(--bits)--bits=[in place of LENGTH, the shortest length with N bits]:bits: ' \
  '(-n --count)'{-n+,--count=}'[write COUNT passwords]:count: ' \
  '(-h --help)'{-h,--help}'[show the help and exit]' \
  '(-V --version)'{-V,--version}'[show the version and exit]' \
  ':length: '
