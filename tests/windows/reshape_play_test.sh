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
[ -n "$cli" ] || fail "the native keldra-cli is needed for the map's totals"
game=/usr/games/chocolate-doom
[ -x "$game" ] || fail "$game is not installed"

red=255,0,0
white=255,255,255

# --- the level, its demo and the engine's settings ----------------------------

plays="$work/p"
mkdir -p "$plays"
# MAP05: two rooms over x 0..512, y 0..256; the demo walks east over the
# exit line. At skill 3 it counts kills 2, items 2, secrets 1.
python3 "$root/tests/engines/exit_level.py" 5 "$work/source.wad" "$plays/exit.lmp"
"$cli" import "$work/source.wad" MAP05 -o "$run/exit.kdm" >/dev/null
before=$("$cli" info "$run/exit.kdm" | python3 "$root/tests/engines/level_totals.py" info)
printf 'show_endoom 0\n' >"$plays/q.cfg"
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
winplays=$(winpath "$plays")
options="-playdemo $winplays\\exit.lmp -statdump $winplays\\stats.txt -extraconfig $winplays\\q.cfg -config $winplays\\d.cfg -nosound -nomusic -nograbmouse"
printf 'gamefile\t\t%s\r\nplayoption4\t\t%s\r\n' "$(winpath "$game")" "$options" >"$run/keldra.cfg"

start_view_editor "$run"
menu f 2
file_dialog "Open" "$(winpath "$run")\\exit.kdm"
expect_title "Keldra - [exit.kdm - MAP05]" "the exit level opened"
expect_status 3 " Sectors: 2  Linedefs: 7  Vertices: 6  Things: 9" "the exit level opened"
# The view on the map's origin at scale 1: map (x, y) is at screen
# (cx + x, cy - y).
focus_main
xdotool key c r
expect_status 1 " Center: X 0 Y 0" "C centres the view"
expect_status 2 " Scale: 1.000" "R sets scale 1"
at() { echo $((cx + $1)) $((cy - $2)); }

# --- a room below the level, a berserk pack in it -----------------------------

# Room R over x -384..-128, y -320..-192, drawn with Ctrl held.
room $(at -384 -192) $(at -128 -320)
away
expect_status 3 " Sectors: 3  Linedefs: 11  Vertices: 10  Things: 9" "room R drawn"
# A right click in the room's west half opens the thing type menu: the fifth
# category (Power-up), its tenth type (Berserk Pack), its picture.
xdotool mousemove $(at -352 -224) click 3
wait_until menu_open || fail "a right click opened no thing type menu"
xdotool key Down Down Down Down Down Right Down Down Down Down Down Down Down Down Down Right
xdotool key Return
wait_until '! menu_open' || fail "the thing type menu stayed open"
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
wait_until '[ -s "$plays/stats.txt" ]' 90 || fail "the engine wrote no statdump: the level was not finished"
wait_until '! pgrep -f -- "-statdump $plays/stats.txt" >/dev/null' 30 || fail "chocolate-doom did not end by itself"
no_box "Keldra" || fail "a warning after a game that ran: $(probe text Keldra 65535)"
played=$(python3 "$root/tests/engines/level_totals.py" statdump "$plays/stats.txt")
[ "$played" = "$totals" ] || fail "the engine played '$played', the edited map holds '$totals': $(cat "$plays/stats.txt")"
"$cli" check "$run/exit.wad" MAP05 >"$work/check.txt" 2>&1 || fail "the built PWAD does not pass keldra-cli check: $(cat "$work/check.txt")"
echo "played: $played (the level alone: $before)"
echo "Reshaping to play under Wine: ok in $(($(date +%s) - began)) s (screenshots in $artifacts)"
