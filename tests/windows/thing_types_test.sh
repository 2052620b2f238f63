#!/bin/sh
# End-to-end check of a level's thing of a type the game lacks and of the
# types the thing table gained, under Wine on a virtual display: a level
# whose second thing has type 9999, imported with keldra-cli and opened in
# the editor; Thing Edit shows "Unknown type (9999)" and OK leaves the type
# in the saved map; the dialog's thing type menu ends its corpses with the
# dead lost soul, and choosing it gives the thing type 23. Screenshots go to
# ARTIFACT_DIR/thing_types/.
#
#   tests/windows/thing_types_test.sh BUILD_DIR ARTIFACT_DIR NATIVE_KELDRA_CLI
. "$(dirname "$0")/harness.sh"
[ -n "$cli" ] || fail "the native keldra-cli is needed to make the level"

# A room with a player 1 start at (128, 128) and a thing at (64, 64) whose
# type in the built THINGS is then made 9999.
printf 'grid 0\nsector 0 0 0 256 256 256 256 0\nthing 0 128 128\nthing 0 64 64\nsave %s\n' "$work/room.kdm" |
    "$cli" script - >/dev/null || fail "the room's script failed"
"$cli" build "$work/room.kdm" -o "$work/room.wad" >/dev/null 2>&1 || fail "the room did not build"
python3 - "$work/room.wad" <<'EOF'
import struct, sys
path = sys.argv[1]
wad = bytearray(open(path, "rb").read())
count, directory = struct.unpack_from("<ii", wad, 4)
for i in range(count):
    offset, size, name = struct.unpack_from("<ii8s", wad, directory + 16 * i)
    if name.rstrip(b"\0") == b"THINGS":
        struct.pack_into("<h", wad, offset + 10 + 6, 9999)  # the second thing's type
open(path, "wb").write(wad)
EOF
"$cli" import "$work/room.wad" MAP01 -o "$run/odd.kdm" >/dev/null || fail "keldra-cli did not import the level"
thing_line() { dump_map "$run/odd.kdm" | grep '^thing 1 '; }
[ "$(thing_line)" = "thing 1 x=64 y=64 angle=90 type=9999 flags=7 row=123" ] ||
    fail "the import gave '$(thing_line)'"

start_view_editor "$run"
menu f 2
file_dialog "Open" "$(winepath -w "$run" 2>/dev/null | tr -d '\r')\\odd.kdm"
expect_title "Keldra - [odd.kdm - MAP01]" "the level opened"
# The view on the map's origin at scale 1: map (x, y) is at screen (cx + x, cy - y).
focus_main
xdotool key c r
expect_status 1 " Center: X 0 Y 0" "C centres the view"
expect_status 2 " Scale: 1.000" "R sets scale 1"

# The thing selected, Enter: Thing Edit names the unknown type with its number.
click $((cx + 64)) $((cy - 64))
xdotool key Return
box "Thing Edit" >/dev/null || fail "Enter on the thing opened no Thing Edit"
keyboard_in "Thing Edit" || fail "Thing Edit did not take the keyboard"
thing=$(box "Thing Edit")
shown=$(probe text "Thing Edit" 2001)
[ "$shown" = "Unknown type (9999)" ] || fail "Thing Edit shows '$shown'"
import -window "$thing" "$artifacts/unknown-type.png"
xdotool key Return
gone "Thing Edit" "OK"
save_map
[ "$(thing_line)" = "thing 1 x=64 y=64 angle=90 type=9999 flags=7 row=123" ] ||
    fail "after OK the saved thing is '$(thing_line)'"

# Again; the change button has the focus: Space opens the thing type menu,
# where the ninth category (Corpse) opens on its first type and Up goes
# round to its last, the dead lost soul; Right shows its picture, Return
# chooses it.
click $((cx + 64)) $((cy - 64))
xdotool key Return
box "Thing Edit" >/dev/null || fail "Enter on the thing opened no Thing Edit the second time"
keyboard_in "Thing Edit" || fail "Thing Edit did not take the keyboard the second time"
xdotool key space
wait_until menu_open || fail "the change button opened no menu"
for key in Down Down Down Down Down Down Down Down Down Right Up Right; do
    xdotool key "$key"
    sleep 0.2
done
sleep 0.3 # for the screenshot only: the menu drawn
import -window root "$artifacts/corpse-menu.png"
xdotool key Return
wait_until '! menu_open' || fail "the thing type menu stayed open"
chosen_is() { [ "$(probe text "Thing Edit" 2001)" = "$1" ]; }
wait_until 'chosen_is "Dead lost soul"' 5 || fail "the menu's last corpse is '$(probe text "Thing Edit" 2001)'"
xdotool key Return
gone "Thing Edit" "OK after the menu"
save_map
[ "$(thing_line)" = "thing 1 x=64 y=64 angle=90 type=23 flags=7 row=122" ] ||
    fail "after choosing the dead lost soul the saved thing is '$(thing_line)'"

echo "Unknown and new thing types under Wine: ok (screenshots in $artifacts)"
