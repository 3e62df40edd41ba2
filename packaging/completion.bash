# bash completion for quorvane(1), installed as
# /usr/share/bash-completion/completions/quorvane.

_quorvane()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=
    ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}

    # COUNT and LENGTH are numbers of the user's own: nothing to offer.
    case $previous in
        -n | --count) return 0 ;;
    esac
    case $current in
        --count=*) return 0 ;;
        -*)
            COMPREPLY=($(compgen -W '-d --digits -l --letters -m --mixed -n --count= -h --help -V --version' \
                -- "$current"))
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            ;;
    esac
    return 0
} &&
    complete -F _quorvane quorvane
