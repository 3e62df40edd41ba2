# bash completion for quorvane(1), installed as
# /usr/share/bash-completion/completions/quorvane.

_quorvane()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=
    ((COMP_CWORD > 0)) && previous=${COMP_WORDS[COMP_CWORD - 1]}

    # Where COMP_WORDBREAKS holds '=', as it does by default, bash splits
    # --name=VALUE into --name, = and VALUE: the value then follows its
    # option's name as a separate one would.
    if [[ $current == = ]]; then
        current=
    elif [[ $previous == = ]] && ((COMP_CWORD > 1)); then
        previous=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    # A word list is a file; COUNT, LENGTH, the bits, class words,
    # characters and the delimiter are the user's own: nothing to offer.
    case $previous in
        -w | --wordlist)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return 0
            ;;
        -n | --count | -c | --classes | -x | --exclude | --symbols | --bits | --delimiter) return 0 ;;
    esac
    case $current in
        --wordlist=*)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -P --wordlist= -f -- "${current#*=}")
            ;;
        --count=* | --classes=* | --exclude=* | --symbols=* | --bits=* | --delimiter=*) return 0 ;;
        -*)
            mapfile -t COMPREPLY < <(compgen -W '-d --digits -l --letters -m --mixed -c --classes= --symbols=
                -x --exclude= -B --no-look-alikes -e --each-class -W --words --delimiter= -w --wordlist= -S
                --strength --bits= -n --count= -h --help -V --version' -- "$current")
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace
            ;;
    esac
    return 0
} &&
    complete -F _quorvane quorvane
