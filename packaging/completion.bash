# bash completion for quorvane(1), installed as
# /usr/share/bash-completion/completions/quorvane.

_quorvane()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=
    ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}

    # COUNT, LENGTH, the bits, class words and characters are the user's
    # own: nothing to offer.
    case $previous in
        -n | --count | -c | --classes | -x | --exclude | --symbols | --bits) return 0 ;;
    esac
    case $current in
        --count=* | --classes=* | --exclude=* | --symbols=* | --bits=*) return 0 ;;
        -*)
            COMPREPLY=($(compgen -W '-d --digits -l --letters -m --mixed -c --classes= --symbols= -x --exclude=
                -B --no-look-alikes -e --each-class -S --strength --bits= -n --count= -h --help -V --version' \
                -- "$current"))
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            ;;
    esac
    return 0
} &&
    complete -F _quorvane quorvane
