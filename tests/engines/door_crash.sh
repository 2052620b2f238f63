#!/bin/sh
# Shows in chocolate-doom that the one-sided manual doors the map checker
# finds in Freedoom's MAP26 (door-one-sided, linedefs 949 and 951) stop the
# game: with the yellow key, pressing use on either line ends the demo with
# EV_VerticalDoor's I_Error, and the same demo without use runs through.
#
#   tests/engines/door_crash.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
iwad=/usr/share/games/doom/freedoom2.wad
. "$here/virtual_display.sh"
failed=0

# Plays the demo; its output in $work/log. The engine is stopped once the
# demo's timing is out (chocolate-doom then waits in a message box).
play() {
    HOME=$work timeout -k 5 60 /usr/games/chocolate-doom -iwad "$iwad" -file "$1" -timedemo "$2" -nosound -nomusic \
        -nograbmouse >"$work/log" 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        grep -q "timed 70 gametics" "$work/log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

for line in 949 951; do
    python3 "$here/door_crash.py" "$iwad" MAP26 "$line" "$work/door.wad" "$work/use.lmp"
    python3 "$here/door_crash.py" "$iwad" MAP26 "$line" "$work/door.wad" "$work/still.lmp" 0
    play "$work/door.wad" "$work/use.lmp"
    if grep -q "EV_VerticalDoor: DR special type on 1-sided linedef" "$work/log"; then
        echo "MAP26 linedef $line: used with the yellow key, chocolate-doom stops: EV_VerticalDoor: DR special type on 1-sided linedef"
    else
        echo "MAP26 linedef $line: chocolate-doom did not stop on the door" >&2
        failed=1
    fi
    play "$work/door.wad" "$work/still.lmp"
    if ! grep -q "timed 70 gametics" "$work/log"; then
        echo "MAP26 linedef $line: the demo without use did not run through" >&2
        failed=1
    fi
done
exit $failed
