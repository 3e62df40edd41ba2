# bash completion for quorvane(1), installed as
# /usr/share/bash-completion/completions/quorvane.
#
# The same rules as the zsh and fish completions: -d, -l, -m and -c choose
# the characters, one of them; -m keeps its own weights, so no character
# policy goes with it; -W and its options take no character option. An
# option already given is not offered again, but for -x, whose characters
# add up.

# Whether the option of this long name may still be given, against the
# long names given before (the rest of the arguments).
_quorvane_allows()
{
    local option=$1 name
    shift
    local modes=' digits letters mixed classes ' policy=' exclude no-look-alikes each-class symbols '
    local passphrase=' words delimiter wordlist ' excluded=" $option "
    case $option in
        digits | letters | classes) excluded=$modes$passphrase ;;
        mixed) excluded=$modes$policy$passphrase ;;
        exclude) excluded=" mixed $passphrase" ;;
        no-look-alikes | each-class | symbols) excluded=" $option mixed $passphrase" ;;
        words | delimiter | wordlist) excluded=" $option $modes$policy" ;;
    esac
    for name; do
        [[ $excluded == *" $name "* ]] && return 1
    done
    return 0
}

_quorvane()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local -A short=([d]=digits [l]=letters [m]=mixed [c]=classes [x]=exclude [B]=no-look-alikes [e]=each-class
        [S]=strength [n]=count [W]=words [w]=wordlist [h]=help [V]=version)
    local valued=' classes exclude symbols bits count delimiter wordlist '

    # The options before the current word, by their long names, and the one
    # whose value the current word is, if any. Where COMP_WORDBREAKS holds
    # '=', as it does by default, bash splits --name=VALUE into --name, =
    # and VALUE.
    local -a given=()
    local pending='' word name rest i
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $pending ]]; then
            [[ $word == = ]] && continue
            pending=
            continue
        fi
        case $word in
            --) return 0 ;;
            --?*)
                name=${word#--}
                name=${name%%=*}
                given+=("$name")
                [[ $valued == *" $name "* && $word != *=* ]] && pending=$name
                ;;
            -?*)
                rest=${word#-}
                while [[ -n $rest ]]; do
                    name=${short[${rest:0:1}]-}
                    rest=${rest:1}
                    [[ -n $name ]] || continue
                    given+=("$name")
                    if [[ $valued == *" $name "* ]]; then
                        # Its value is the rest of the word, or the next one.
                        [[ -z $rest ]] && pending=$name
                        break
                    fi
                done
                ;;
        esac
    done
    # The '=' after --name when the value is empty yet.
    if [[ -n $pending && $current == = ]]; then
        current=
    fi

    # The current word, with the option it completes the value of: as a
    # value of its own, joined to a short option, or after --name=.
    local before=
    if [[ -z $pending ]]; then
        case $current in
            --*=*)
                pending=${current%%=*}
                pending=${pending#--}
                before=${current%%=*}=
                ;;
            -[!-]*)
                rest=${current#-}
                while [[ -n $rest ]]; do
                    name=${short[${rest:0:1}]-}
                    rest=${rest:1}
                    if [[ -n $name && $valued == *" $name "* ]]; then
                        pending=$name
                        before=${current%"$rest"}
                        break
                    fi
                done
                ;;
        esac
        current=${current#"$before"}
    fi

    if [[ -n $pending ]]; then
        case $pending in
            classes)
                # The class letters not yet in the word, added to it.
                local class
                for class in l u d s; do
                    [[ $current == *$class* ]] || COMPREPLY+=("$before$current$class")
                done
                compopt -o nospace 2>/dev/null
                ;;
            wordlist)
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -P "$before" -f -- "$current")
                ;;
        esac
        # COUNT, the bits, characters and the delimiter are the user's own:
        # nothing to offer.
        return 0
    fi

    # A LENGTH is the user's own too.
    [[ $current == -* ]] || return 0
    # Options together in one word: those in it are given, and what may
    # follow them is another one's letter.
    local cluster=
    if [[ $current == -[!-]* ]]; then
        cluster=$current
        rest=${current#-}
        while [[ -n $rest ]]; do
            name=${short[${rest:0:1}]-}
            rest=${rest:1}
            [[ -n $name ]] && given+=("$name")
        done
    fi
    local -a offered=()
    for name in digits letters mixed classes symbols exclude no-look-alikes each-class words delimiter wordlist \
        strength bits count help version; do
        _quorvane_allows "$name" "${given[@]}" || continue
        for word in "${!short[@]}"; do
            [[ ${short[$word]} == "$name" ]] && offered+=("${cluster:--}$word")
        done
        [[ -n $cluster ]] && continue
        if [[ $valued == *" $name "* ]]; then
            offered+=("--$name=")
        else
            offered+=("--$name")
        fi
    done
    mapfile -t COMPREPLY < <(compgen -W "${offered[*]}" -- "$current")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
} &&
    complete -F _quorvane quorvane
