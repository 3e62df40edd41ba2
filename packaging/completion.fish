# fish completion for quorvane(1), installed as
# /usr/share/fish/vendor_completions.d/quorvane.fish.
#
# The same rules as the bash and zsh completions: -d, -l, -m and -c choose
# the characters, one of them; -m keeps its own weights, so no character
# policy goes with it; -W and its options take no character option. An
# option already given is not offered again, but for -x, whose characters
# add up.

# The options given before the word being completed, and in it, by their
# long names, one a line, their values skipped; or last, when that word is
# an option's value, "value NAME".
function __quorvane_given
    set -l valued classes exclude symbols bits count delimiter wordlist
    set -l letters d l m c x B e S n W w h V
    set -l names digits letters mixed classes exclude no-look-alikes each-class strength count words wordlist help version
    set -l tokens (commandline -opc)
    set -e tokens[1]
    set -l value_next 0
    set -l name
    for token in $tokens
        if test $value_next = 1
            set value_next 0
            continue
        end
        switch $token
            case --
                return
            case '--?*'
                set name (string replace -r '=.*' '' -- (string sub -s 3 -- $token))
                echo $name
                if contains -- $name $valued; and not string match -q -- '*=*' $token
                    set value_next 1
                end
            case '-?*'
                set -l rest (string sub -s 2 -- $token)
                while test -n "$rest"
                    set -l at (contains -i -- (string sub -l 1 -- $rest) $letters)
                    set rest (string sub -s 2 -- $rest)
                    test -n "$at"; or continue
                    set name $names[$at]
                    echo $name
                    if contains -- $name $valued
                        # Its value is the rest of the word, or the next one.
                        test -z "$rest"; and set value_next 1
                        break
                    end
                end
        end
    end
    if test $value_next = 1
        echo value $name
        return
    end
    # Options together in the word being completed, up to one that takes a
    # value: fish offers another one's letter after them.
    set -l rest (string match -r -- '^-[^-].*' (commandline -ct) | string sub -s 2)
    while test -n "$rest"
        set -l at (contains -i -- (string sub -l 1 -- $rest) $letters)
        set rest (string sub -s 2 -- $rest)
        test -n "$at"; or continue
        contains -- $names[$at] $valued; and return
        echo $names[$at]
    end
end

# Whether the option of this long name may still be given. In an option's
# value, only that option's own completions count: none in a value that
# begins with '-', which is no option there.
function __quorvane_allows
    set -l modes digits letters mixed classes
    set -l policy exclude no-look-alikes each-class symbols
    set -l passphrase words delimiter wordlist
    set -l excluded $argv[1]
    switch $argv[1]
        case digits letters classes
            set excluded $modes $passphrase
        case mixed
            set excluded $modes $policy $passphrase
        case exclude
            set excluded mixed $passphrase
        case no-look-alikes each-class symbols
            set excluded $argv[1] mixed $passphrase
        case words delimiter wordlist
            set excluded $argv[1] $modes $policy
    end
    set -l given (__quorvane_given)
    if string match -q 'value *' -- $given[-1]
        test "$given[-1]" = "value $argv[1]"; and not string match -q -- '-*' (commandline -ct)
        return
    end
    for name in $given
        contains -- $name $excluded; and return 1
    end
    return 0
end

# The class letters not yet in the word, each added to it; fish puts back
# the option before a joined value.
function __quorvane_classes
    set -l word (commandline -ct)
    string match -q -- '-*' $word; and set word (string replace -r '^--classes=|^-[^c]*c' '' -- $word)
    for class in l\t'lower case' u\t'upper case' d\tdigits s\tsymbols
        string match -q -- "*$(string sub -l 1 -- $class)*" $word; or echo $word$class
    end
end

# A word list's file names after a joined -w too, which fish's own file
# completion leaves out; fish puts back the option before the value.
function __quorvane_files
    set -l word (commandline -ct)
    string match -q -- '-*' $word; and set word (string replace -r '^--wordlist=|^-[^w]*w' '' -- $word)
    __fish_complete_path $word
end

complete -c quorvane -f
complete -c quorvane -s d -l digits -n '__quorvane_allows digits' -d 'digits only'
complete -c quorvane -s l -l letters -n '__quorvane_allows letters' -d 'letters only'
complete -c quorvane -s m -l mixed -n '__quorvane_allows mixed' -d "digits and letters with the menu's weights"
complete -c quorvane -s c -l classes -n '__quorvane_allows classes' -x -a '(__quorvane_classes)' -d 'draw from these classes'
complete -c quorvane -l symbols -n '__quorvane_allows symbols' -x -d 'the symbol class is these characters'
complete -c quorvane -s x -l exclude -n '__quorvane_allows exclude' -x -d 'never use these characters'
complete -c quorvane -s B -l no-look-alikes -n '__quorvane_allows no-look-alikes' -d 'leave out 0 O o 1 l I |'
complete -c quorvane -s e -l each-class -n '__quorvane_allows each-class' -d 'at least one character of each class'
complete -c quorvane -s W -l words -n '__quorvane_allows words' -d 'passphrases: LENGTH words'
complete -c quorvane -l delimiter -n '__quorvane_allows delimiter' -x -d 'put TEXT between the words'
complete -c quorvane -s w -l wordlist -n '__quorvane_allows wordlist' -r -F -a '(__quorvane_files)' -d 'draw from the words of a file'
complete -c quorvane -s S -l strength -n '__quorvane_allows strength' -d 'write the strength in bits instead'
complete -c quorvane -l bits -n '__quorvane_allows bits' -x -d 'in place of LENGTH, the shortest length with N bits'
complete -c quorvane -s n -l count -n '__quorvane_allows count' -x -d 'write COUNT passwords'
complete -c quorvane -s h -l help -n '__quorvane_allows help' -d 'show the help and exit'
complete -c quorvane -s V -l version -n '__quorvane_allows version' -d 'show the version and exit'
