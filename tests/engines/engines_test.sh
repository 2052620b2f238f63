#!/bin/sh
# Builds maps drawn with the editing operations, maps made by editing
# selections (tests/engines/selection_edits.kms) and by reshaping
# (tests/engines/reshape_edits.kms), and maps of Freedoom with
# keldra-cli, checks every PWAD with the validator and plays each in
# chocolate-doom and dsda-doom on a virtual display; then plays a level to
# its end in both and checks that the level played was the PWAD's.
#
#   tests/engines/engines_test.sh BUILD_DIR
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=$(cd "$1" && pwd)/keldra-cli
iwad=/usr/share/games/doom/freedoom2.wad
. "$root/tests/engines/virtual_display.sh"
cd "$work"
failed=0

# name, map number: the maps to play, made below.
"$cli" resave "$root/samples/two_rooms.kdm" two_rooms.kdm
"$cli" script "$root/samples/hall.kms"
python3 "$root/tests/engines/rooms.py" 11 14 14 rooms.kms
"$cli" script rooms.kms
maps="two_rooms:1 hall:3 rooms:1"
for n in 01 12 28; do
    "$cli" import "$iwad" "MAP$n" -o "freedoom$n.kdm" 2>/dev/null
    maps="$maps freedoom$n:$n"
done
# Selections copied, pasted, turned, mirrored, scaled and deleted, and the
# imported MAP01 turned and mirrored whole.
"$cli" script "$root/tests/engines/selection_edits.kms"
maps="$maps selection_rooms:1 freedoom01_turned:1"
# A map reshaped: sectors cut by lines, joined, merged and made, rooms
# dragged against rooms and pasted into a sector.
"$cli" script "$root/tests/engines/reshape_edits.kms"
maps="$maps reshape_rooms:1"

for entry in $maps; do
    name=${entry%%:*}
    number=${entry##*:}
    "$cli" build "$name.kdm" -o "$name.wad" 2>&1 | grep -v "凸形状" || true
    if ! "$cli" check "$name.wad" >check.log; then
        echo "FAIL: $name.wad: $(head -3 check.log)"
        failed=1
        continue
    fi
    for engine in chocolate-doom dsda-doom; do
        if "$root/tests/engines/play.sh" "$engine" "$iwad" "$name.wad" "$(expr "$number" + 0)" play.log; then
            echo "$name in $engine: ok"
        else
            echo "FAIL: $name in $engine: $(tail -3 play.log)"
            failed=1
        fi
    done
done
# The level played is the PWAD's own: a short demo finishes a level built in
# slot 5, whose IWAD level counts other totals, and the totals each engine
# counted at the intermission are the map's own (keldra-cli info, skill 3).
python3 "$root/tests/engines/exit_level.py" 5 exit-source.wad exit.lmp
"$cli" import exit-source.wad MAP05 -o exit.kdm >/dev/null
"$cli" build exit.kdm -o exit.wad >/dev/null
expected=$("$cli" info exit.kdm | python3 "$root/tests/engines/level_totals.py" info)
"$cli" import "$iwad" MAP05 -o iwad05.kdm >/dev/null 2>&1
iwads=$("$cli" info iwad05.kdm | python3 "$root/tests/engines/level_totals.py" info)
if [ -z "$expected" ] || [ "$expected" = "$iwads" ]; then
    echo "FAIL: the exit level's totals '$expected' do not tell it from the IWAD's '$iwads'"
    failed=1
fi
for engine in chocolate-doom dsda-doom; do
    played=$("$root/tests/engines/play_to_exit.sh" "$engine" "$iwad" exit.wad exit.lmp play.log)
    if [ "$played" = "$expected" ]; then
        echo "exit level in $engine: ok ($played)"
    else
        echo "FAIL: exit level in $engine: played '$played', the map holds '$expected': $(tail -3 play.log)"
        failed=1
    fi
done
exit $failed
