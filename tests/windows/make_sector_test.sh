#!/bin/sh
# End-to-end check under Wine of making a sector at the mouse: three rooms
# drawn one inside the other, the middle one clicked and deleted, which
# leaves a ring of void between the outer and the inner room. M with the
# mouse outside every room is refused with one warning and changes nothing;
# M with the mouse in the ring makes a sector there, the inner room's walls
# facing it too; the saved map holds it. Screenshots go to
# ARTIFACT_DIR/make_sector/.
#
#   tests/windows/make_sector_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
. "$(dirname "$0")/harness.sh"
start_editor "$run"

draw_sector -192 -128 -192 128 192 128 192 -128
draw_sector -128 -80 -128 80 128 80 128 -80
draw_sector -64 -32 -64 32 64 32 64 -32
expect_status 3 " Sectors: 3  Linedefs: 12  Vertices: 12  Things: 0" "three rooms, one inside the other"

click_map -96 0
wait_until 'status 0 | grep -q Sector' 10 || fail "a click inside the middle room did not select its sector: $(status 0)"
xdotool key Delete
expect_status 3 " Sectors: 2  Linedefs: 12  Vertices: 12  Things: 0" "the middle room deleted"
import -window root "$artifacts/deleted.png"

# Outside every room: refused, and nothing changes.
xdotool mousemove $((viewX + 256)) "$viewY"
sleep 0.2
xdotool key m
answer_warning refused.png
expect_status 3 " Sectors: 2  Linedefs: 12  Vertices: 12  Things: 0" "M outside every room refused"

# In the ring the middle room left.
focus_main
xdotool mousemove $((viewX - 96)) "$viewY"
sleep 0.2
xdotool key m
expect_status 3 " Sectors: 3  Linedefs: 12  Vertices: 12  Things: 0" "a sector made in the ring"
# It is selected: the ring's walls and the inner room's are drawn red.
away
shot_until made.png 'near made.png $((viewX - 128)) "$viewY" 255,0,0'
near made.png $((viewX - 128)) "$viewY" 255,0,0 || fail "the ring's outer wall is not drawn selected"
near made.png $((viewX - 64)) "$viewY" 255,0,0 || fail "the inner room's wall is not drawn selected"
near made.png $((viewX - 192)) "$viewY" 255,0,0 && fail "the outer room's wall is drawn selected"
save_map
expect_dump "$run/untitled.kdm" make_sector/made.dump "the ring made a sector again"
echo "Make sector under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
