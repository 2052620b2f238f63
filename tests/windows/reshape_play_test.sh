#!/bin/sh
# End-to-end check of reshaping under Wine, from the screen to the game: a
# level whose demo walks to its exit is opened; a room is drawn beside it and
# a berserk pack put in it. With Ctrl held, one click on the room's north wall
# starts a line; the south wall, hovered, is drawn in the highlight colour
# (the click will split it); the click there ends the line, which cuts the
# room in two (the status bar counts a sector more, and the line is drawn
# across the room). A click in one half and a Shift+click in the other select
# both; Edit > merge makes them one room again, the line gone from the
# screen. The saved map is compared whole, then F9 builds the map and plays
# it in /usr/games/chocolate-doom with the demo: the engine's -statdump counts
# the berserk pack among the level's items, so the map it played is the
# edited one. Screenshots go to ARTIFACT_DIR/reshape_play/.
#
#   tests/windows/reshape_play_test.sh BUILD_DIR ARTIFACT_DIR NATIVE_KELDRA_CLI
. "$(dirname "$0")/harness.sh"
red=255,0,0
white=255,255,255

open_exit_level

# --- a room below the level, a berserk pack in it -----------------------------

# Room R over x -384..-128, y -320..-192, drawn with Ctrl held.
room $(at -384 -192) $(at -128 -320)
away
expect_status 3 " Sectors: 3  Linedefs: 11  Vertices: 10  Things: 9" "room R drawn"
# A berserk pack in the room's west half.
berserk_at -352 -224
expect_status 3 " Sectors: 3  Linedefs: 11  Vertices: 10  Things: 10" "the berserk pack placed"
shot room.png
[ "$(pixel room.png $(at -256 -256))" != "$white" ] || fail "a line across room R before any was drawn"

# --- one line cuts the room in two ---------------------------------------------

xdotool mousemove $(at -256 -192)
sleep 0.3
xdotool keydown ctrl
sleep 0.3
click $(at -256 -192)
# The south wall under the mouse is the hover: the click will split it there.
xdotool mousemove $(at -256 -318)
shot_until hover-wall.png 'near hover-wall.png $(at -160 -320) $red'
near hover-wall.png $(at -160 -320) $red || fail "the hovered south wall is $(pixel hover-wall.png $(at -160 -320)), not in the highlight colour"
near hover-wall.png $(at -352 -192) $white || fail "the north wall is $(pixel hover-wall.png $(at -352 -192)), not white"
click $(at -256 -318)
xdotool keyup ctrl
expect_status 3 " Sectors: 4  Linedefs: 14  Vertices: 12  Things: 10" "the line cut the room"
away
shot_until cut.png 'near cut.png $(at -256 -256) $white'
near cut.png $(at -256 -256) $white || fail "the cut is $(pixel cut.png $(at -256 -256)), not drawn"

# --- both halves selected and merged ------------------------------------------

click $(at -320 -288)
xdotool mousemove $(at -192 -288)
sleep 0.3
xdotool keydown shift
click $(at -192 -288)
xdotool keyup shift
expect_status 0 " 選択: SECTOR 2" "both halves selected"
# Edit > セクターを併合 is the twenty-first item (separators are passed over).
menu e 21
expect_status 3 " Sectors: 3  Linedefs: 13  Vertices: 12  Things: 10" "the halves merged"
away
shot_until merged.png '! near merged.png $(at -256 -256) $white && ! near merged.png $(at -256 -256) $red'
! near merged.png $(at -256 -256) $white || fail "the cut is still drawn after the merge"
! near merged.png $(at -256 -256) $red || fail "the cut is still drawn selected after the merge"

save_map
expect_dump "$run/exit.kdm" reshape_play/merged.dump "room R cut and merged again"
totals=$("$cli" info "$run/exit.kdm" | python3 "$root/tests/engines/level_totals.py" info)
[ "$before" = "MAP05 2 2 1" ] || fail "the exit level's totals are '$before'"
[ "$totals" = "MAP05 2 3 1" ] || fail "the edited level's totals are '$totals', not a berserk pack more"

# --- F9 builds the map and plays it -------------------------------------------

focus_main
xdotool key F9
expect_exit_level_played "$totals"
echo "Reshaping to play under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
