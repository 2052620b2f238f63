#!/bin/sh
# Plays a demo that finishes its level in an engine on the current DISPLAY,
# lets the engine end by itself, and prints the level it played with the
# totals it counted: "MAPxx KILLS ITEMS SECRETS" (chocolate-doom's -statdump,
# dsda-doom's -levelstat). Prints nothing and fails when no level was
# finished; a loaded machine gets one more try.
#
#   tests/engines/play_to_exit.sh chocolate-doom|dsda-doom IWAD PWAD DEMO [LOG]
set -u
engine=$1
iwad=$(realpath "$2") pwad=$(realpath "$3") demo=$(realpath "$4")
log=$(realpath "${5:-$(mktemp)}")
here=$(cd "$(dirname "$0")" && pwd)

play_once() {
    work=$(mktemp -d)
    # The engines keep their settings in HOME; keep them out of the user's.
    if [ "$engine" = chocolate-doom ]; then
        # Without the ENDOOM screen the engine ends when the demo does.
        printf 'show_endoom 0\n' >"$work/quiet.cfg"
        (cd "$work" && HOME=$work timeout -k 5 60 /usr/games/chocolate-doom -iwad "$iwad" -file "$pwad" \
            -playdemo "$demo" -statdump stats.txt -extraconfig quiet.cfg -nosound -nomusic -nograbmouse) >"$log" 2>&1
        totals=$(python3 "$here/level_totals.py" statdump "$work/stats.txt" 2>/dev/null)
    else
        (cd "$work" && HOME=$work timeout -k 5 60 "/usr/games/$engine" -iwad "$iwad" -file "$pwad" \
            -playdemo "$demo" -levelstat -nosound -nomusic) >"$log" 2>&1
        totals=$(python3 "$here/level_totals.py" levelstat "$work/levelstat.txt" 2>/dev/null)
    fi
    rm -rf "$work"
    [ -n "$totals" ] && echo "$totals"
}

play_once || play_once
