# bash completion for qorvanectl. The program itself says what fits the
# word at the cursor (qorvanectl __complete), so this script never needs to
# change when a command or an option does.

_qorvanectl()
{
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        # bash-completion's view keeps "x.dz-low=2" one word, as the
        # program sees it, instead of splitting it at the '='.
        _get_comp_words_by_ref -n =: -c cur -w words -i cword
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
    fi

    local candidates
    mapfile -t candidates < <("${words[0]}" __complete "${words[@]:1:cword-1}" "$cur" 2>/dev/null)
    if [[ ${candidates[0]-} == :files ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
    fi
    COMPREPLY=("${candidates[@]}")
    # "x.dz-low=" waits for its value.
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
}
complete -F _qorvanectl qorvanectl
