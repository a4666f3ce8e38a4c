# fish completion for qorvanectl. The program itself says what fits the
# token at the cursor (qorvanectl __complete), so this script never needs
# to change when a command or an option does.

function __qorvanectl_complete
    set -l words (commandline -opc)
    set -l program $words[1]
    set -e words[1]
    set -l current (commandline -ct)
    # "$current" is one word even when empty: a Tab after a space asks for
    # the next word.
    set -l candidates ($program __complete $words "$current" 2>/dev/null)
    if test "$candidates[1]" = :files
        __fish_complete_path "$current"
    else
        printf '%s\n' $candidates
    end
end

complete -c qorvanectl -f -a '(__qorvanectl_complete)'
