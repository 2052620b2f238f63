#!/bin/sh
# End-to-end check of a selection's whole way from the screen to the game
# under Wine: a level whose demo walks to its exit is opened; a room is drawn
# beside it with Ctrl held and clicks, a berserk pack put in it from the thing
# type menu; a drag from empty space box-selects the room (drawn in the
# selection colour on the screen), Ctrl+C copies it, Ctrl+V pastes it twice
# where the mouse is, E turns the second copy; the status bar counts every
# step and the saved map is compared whole. F9 then builds the map and plays
# it in /usr/games/chocolate-doom with the demo: the engine's -statdump
# counts the three berserk packs among the level's items, so the map it played
# is the edited one. Screenshots go to ARTIFACT_DIR/selection_play/.
#
#   tests/windows/selection_play_test.sh BUILD_DIR ARTIFACT_DIR NATIVE_KELDRA_CLI
. "$(dirname "$0")/harness.sh"
red=255,0,0
box_colour=0,255,128
grey=128,128,128
white=255,255,255

open_exit_level

# --- a room below the level, a berserk pack in it -----------------------------

# Room A over x -384..-256, y -320..-192, drawn with Ctrl held.
room $(at -384 -192) $(at -256 -320)
away
expect_status 3 " Sectors: 3  Linedefs: 11  Vertices: 10  Things: 9" "room A drawn"
# A berserk pack 32 units left of and above the room's middle.
berserk_at -352 -224 thing-menu.png
expect_status 3 " Sectors: 3  Linedefs: 11  Vertices: 10  Things: 10" "the berserk pack placed"
shot room.png

# --- the box, the copy and two pastes -----------------------------------------

# A drag from empty space above and left of the room to below and right of
# it, the button held while the box follows the mouse.
xdotool mousemove $(at -416 -160) mousedown 1
xdotool mousemove $(at -320 -256)
shot_until box-half.png 'near box-half.png $(at -320 -208) $box_colour'
near box-half.png $(at -320 -208) $box_colour || fail "no box drawn halfway: $(pixel box-half.png $(at -320 -208))"
xdotool mousemove $(at -224 -352)
shot_until box.png 'near box.png $(at -224 -256) $box_colour'
near box.png $(at -224 -256) $box_colour || fail "the box's east side is $(pixel box.png $(at -224 -256))"
near box.png $(at -320 -160) $box_colour || fail "the box's north side is $(pixel box.png $(at -320 -160))"
xdotool mouseup 1
selected_room=" 選択: VERTEX 4  LINEDEF 4  SECTOR 1  THING 1"
expect_status 0 "$selected_room" "room A box-selected"
away
shot_until boxed.png 'near boxed.png $(at -256 -256) $red'
for wall in "-384 -256" "-256 -256" "-320 -192" "-320 -320"; do
    near boxed.png $(at $wall) $red || fail "room A's wall at $wall is $(pixel boxed.png $(at $wall)), not in the selection colour"
done
near boxed.png $(at -372 -204) $red || fail "the berserk pack's square is $(pixel boxed.png $(at -372 -204)), not in the selection colour"
near boxed.png $(at 0 128) $white || fail "the level's west wall is $(pixel boxed.png $(at 0 128)), not white"

focus_main
xdotool key ctrl+c
# paste_at WX WY X Y: the mouse over the wall at (WX, WY), then at (X, Y),
# where the copy's middle goes: once the hover names nothing, the view has
# seen the mouse there. Then Ctrl+V.
paste_at() {
    xdotool mousemove $(at $1 $2)
    wait_until 'status 4 | grep -q "^ Linedef [0-9]"' 5 || fail "no wall named under the mouse at $1 $2: '$(status 4)'"
    xdotool mousemove $(at $3 $4)
    expect_status 4 "" "the mouse on empty space at $3 $4"
    xdotool key ctrl+v
}
# The first copy 256 units right of room A, the second 256 further.
paste_at -256 -256 -64 -256
expect_status 3 " Sectors: 4  Linedefs: 15  Vertices: 14  Things: 11" "the first paste"
expect_status 0 "$selected_room" "the first copy selected"
away
shot_until pasted-once.png 'near pasted-once.png $(at 0 -256) $red'
near pasted-once.png $(at 0 -256) $red || fail "the first copy's east wall is $(pixel pasted-once.png $(at 0 -256))"
near pasted-once.png $(at -256 -256) $white || fail "room A is still drawn selected after the paste: $(pixel pasted-once.png $(at -256 -256))"

paste_at 0 -256 192 -256
expect_status 3 " Sectors: 5  Linedefs: 19  Vertices: 18  Things: 12" "the second paste"
expect_status 0 "$selected_room" "the second copy selected"
away
shot_until pasted-twice.png 'near pasted-twice.png $(at 256 -256) $red'
near pasted-twice.png $(at 256 -256) $red || fail "the second copy's east wall is $(pixel pasted-twice.png $(at 256 -256))"
near pasted-twice.png $(at 140 -204) $red || fail "no berserk pack square in the second copy: $(pixel pasted-twice.png $(at 140 -204))"

# --- E turns the second copy a quarter clockwise about its middle -------------

focus_main
xdotool key e
# Its berserk pack, 32 left of and above the middle, goes 32 right and above.
shot_until turned.png 'near turned.png $(at 204 -204) $red'
near turned.png $(at 204 -204) $red || fail "the turned berserk pack's square is $(pixel turned.png $(at 204 -204))"
[ "$(pixel turned.png $(at 140 -204))" = "$grey" ] || fail "the berserk pack is still drawn where it was before the turn"
expect_status 3 " Sectors: 5  Linedefs: 19  Vertices: 18  Things: 12" "the turn"

save_map
expect_dump "$run/exit.kdm" selection_play/edited.dump "room A, its two copies, the second turned"
totals=$("$cli" info "$run/exit.kdm" | python3 "$root/tests/engines/level_totals.py" info)
[ "$before" = "MAP05 2 2 1" ] || fail "the exit level's totals are '$before'"
[ "$totals" = "MAP05 2 5 1" ] || fail "the edited level's totals are '$totals', not three berserk packs more"

# --- F9 builds the map and plays it -------------------------------------------

focus_main
xdotool key F9
expect_exit_level_played "$totals"
echo "Selection to play under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
