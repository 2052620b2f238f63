#!/bin/sh
# End-to-end check of merging and splitting on contact under Wine, with real
# mouse drags: a corner of one drawn room held over a corner of another
# shows that corner in the contact colour and names it in the status bar
# before the release, and the release makes them one vertex; a second
# corner dropped on the middle of the other room's wall splits the wall and
# makes the part the rooms share one two-sided wall. The saved map's dump
# is compared whole. Screenshots go to ARTIFACT_DIR/contact/.
#
#   tests/windows/contact_test.sh BUILD_DIR ARTIFACT_DIR [NATIVE_KELDRA_CLI]
. "$(dirname "$0")/harness.sh"
start_view_editor

contact_colour=255,160,0

# Room A left of the view's middle, room B right of it, 128 apart (scale 1:
# a pixel is a map unit, map y up).
room $((cx - 192)) $((cy - 64)) $((cx - 64)) $((cy + 64))
room $((cx + 64)) $((cy - 64)) $((cx + 192)) $((cy + 64))
away
expect_status 3 " Sectors: 2  Linedefs: 8  Vertices: 8  Things: 0" "the rooms drawn"

# A's top right corner held over B's top left corner: B's corner is shown
# in the contact colour and named before anything is joined.
xdotool mousemove $((cx - 64)) $((cy - 64)) mousedown 1
sleep 0.3
xdotool mousemove $((cx - 20)) $((cy - 64))
sleep 0.2
xdotool mousemove $((cx + 64)) $((cy - 64))
shot_until held.png 'near held.png $((cx + 64)) $((cy - 64)) $contact_colour'
near held.png $((cx + 64)) $((cy - 64)) $contact_colour ||
    fail "the corner about to be joined is $(pixel held.png $((cx + 64)) $((cy - 64)))"
wait_until 'status 4 | grep -q "^ Vertex [0-9]"' 5 || fail "the status bar names '$(status 4)' while held"
expect_status 3 " Sectors: 2  Linedefs: 8  Vertices: 8  Things: 0" "nothing joined before the release"
xdotool mouseup 1
away
expect_status 3 " Sectors: 2  Linedefs: 8  Vertices: 7  Things: 0" "the corners made one"

# A's bottom right corner dropped on the middle of B's left wall: the wall
# is split there and the part both rooms now have becomes one wall.
xdotool mousemove $((cx - 64)) $((cy + 64)) mousedown 1
sleep 0.3
xdotool mousemove $((cx)) $((cy + 30))
sleep 0.2
xdotool mousemove $((cx + 64)) "$cy"
shot_until split.png 'near split.png $((cx + 64)) $((cy + 32)) $contact_colour'
near split.png $((cx + 64)) $((cy + 32)) $contact_colour ||
    fail "the wall about to be split is $(pixel split.png $((cx + 64)) $((cy + 32)))"
xdotool mouseup 1
away
expect_status 3 " Sectors: 2  Linedefs: 8  Vertices: 7  Things: 0" "the wall split and shared"
shot joined.png
save_map
expect_dump untitled.kdm contact/joined.dump "a corner joined to a corner and one to a wall"
echo "Contact under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
