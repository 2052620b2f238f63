#!/bin/sh
# End-to-end check of the Sector Edit, Default Sector and Thing Edit dialogs
# under Wine on a virtual display, driven with real keys: two rooms sharing a
# wall; Sector Edit on one of them changes its heights (the shared wall's
# lower textures follow), flats typed into the lists, light, special and tag;
# a light of 300 is refused with a message and the dialog stays; Esc changes
# nothing; Default Sector's light reaches the next room drawn; Thing Edit
# changes a placed thing's type through the thing type menu, its angle and
# options, and Esc, Cancel or the close box after choosing a type write
# nothing. The saved .kdm's dump is compared with the expected ones in
# tests/windows/expected/sector_dialogs/. Screenshots go to
# ARTIFACT_DIR/sector_dialogs/.
#
#   tests/windows/sector_dialogs_test.sh BUILD_DIR ARTIFACT_DIR NATIVE_KELDRA_CLI
. "$(dirname "$0")/harness.sh"
start_view_editor
expected=sector_dialogs

# --- helpers -----------------------------------------------------------------

# The id of the visible window named exactly $1 (waiting for it), or failure.
# It has the keyboard when this returns.
dialog() {
    box "$1" >/dev/null || fail "no window '$1' ($2)"
    keyboard_in "$1" || fail "'$1' did not take the keyboard ($2)"
    box "$1"
}
keys() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.2
    done
}
typed() { xdotool type --delay 60 -- "$1"; sleep 0.2; }
# The text of control $2 of the window titled $1, read by the editor's own controls.
control_text() { probe text "$1" "$2"; }
# A shot of the whole dialog $1 (window id) into $2.
dialog_shot() { import -window "$1" "$artifacts/$2"; }

# File > Save; the saved map's dump is expected/sector_dialogs/$1.
save_and_expect() {
    save_map
    expect_dump untitled.kdm "$expected/$1" "$2"
}
# A click selects what is at screen point ($1, $2) (and gives the view the
# keys); Enter opens its dialog.
edit_at() {
    click "$1" "$2"
    xdotool key Return
}

# --- Sector Edit ---------------------------------------------------------------

# Room A (sector 0) and room B (sector 1) share a wall; B is selected.
room $((cx - 150)) $((cy - 50)) $((cx - 50)) $((cy + 50))
room $((cx - 50)) $((cy - 50)) $((cx + 50)) $((cy + 50))
click "$cx" "$cy"
# Both rooms as drawn: equal floors, so no lower textures on the shared wall.
save_and_expect drawn.dump "room B as drawn"

# Enter: the floor raised to 32 (the neighbour's floor comes below: its side
# shows the default lower texture), the floor flat chosen by typing its
# first letter into the list, the ceiling's likewise, light 300, special 9,
# tag 7.
edit_at "$cx" "$cy"
sector=$(dialog "Sector Edit" "Enter on a sector")
[ "$(control_text "Sector Edit" 4001)" = "0" ] || fail "the floor field opens with '$(control_text "Sector Edit" 4001)'"
[ "$(control_text "Sector Edit" 3001)" = "FLOOR1_1" ] || fail "the floor flat list opens on '$(control_text "Sector Edit" 3001)'"
[ "$(control_text "Sector Edit" 3003)" = "00 No special characteristic" ] ||
    fail "the special list opens on '$(control_text "Sector Edit" 3003)'"
dialog_shot "$sector" sector-edit-opened.png
typed 32
keys Tab Tab
typed n
keys Tab
typed r
keys Tab
typed 300
keys Tab Down Down Down Down Down Down Down Down Down Tab
typed 7
wait_until '[ "$(control_text "Sector Edit" 4004)" = 7 ]' 5 || fail "the tag typed reads '$(control_text "Sector Edit" 4004)'"
[ "$(control_text "Sector Edit" 3001)" = "NUKAGE1" ] || fail "typing n chose '$(control_text "Sector Edit" 3001)'"
[ "$(control_text "Sector Edit" 3002)" = "RROCK01" ] || fail "typing r chose '$(control_text "Sector Edit" 3002)'"
dialog_shot "$sector" sector-edit.png
xdotool key Return
dialog Keldra "OK with light 300" >/dev/null
message=$(control_text Keldra 65535)
[ "$message" = "「Light Level」には 0 から 255 までの整数を入れて下さい" ] || fail "the refusal says '$message'"
import -window root "$artifacts/refused.png"
answer Keldra Return "the refusal answered"
keyboard_in "Sector Edit" || fail "the refused dialog did not get the keyboard back"
xdotool search --onlyvisible --name '^Sector Edit$' >/dev/null || fail "the refused dialog closed"
[ "$(control_text "Sector Edit" 4003)" = "300" ] || fail "the refused light now reads '$(control_text "Sector Edit" 4003)'"
# The focus is back on the light field with its text selected: typing replaces it.
typed 200
xdotool key Return
gone "Sector Edit" "OK with light 200"
# Room B: 32 128 NUKAGE1 RROCK01 200 9 7; room A unchanged; the shared wall's
# side in room A shows the default lower texture, GRAY1.
save_and_expect raised.dump "after Sector Edit's OK"

# The floor lowered to -24: the neighbour's floor now stands above, so the
# wall shows on room B's side.
edit_at "$cx" "$cy"
dialog "Sector Edit" "Enter again" >/dev/null
typed -24
xdotool key Return
gone "Sector Edit" "OK with floor -24"
# Room B's floor at -24; GRAY1 now on the wall's side in room B.
save_and_expect lowered.dump "after lowering the floor"

# Esc after changes writes nothing.
edit_at "$cx" "$cy"
dialog "Sector Edit" "Enter for Esc" >/dev/null
typed 64
keys Tab Tab
typed s
xdotool key Escape
gone "Sector Edit" "Esc"
save_and_expect lowered.dump "after Esc"

# --- Default Sector --------------------------------------------------------------

# Settings > Default Sector: light 200; the next room drawn (C, sector 2)
# has it, the rooms drawn before keep theirs.
menu s 2
defsec=$(dialog "Default Sector" "Settings menu")
[ "$(control_text "Default Sector" 4003)" = "160" ] || fail "Default Sector opens with light '$(control_text "Default Sector" 4003)'"
keys Tab Tab Tab Tab
typed 200
dialog_shot "$defsec" default-sector.png
xdotool key Return
gone "Default Sector" "OK"
room $((cx + 150)) $((cy - 50)) $((cx + 250)) $((cy + 50))
# Room C (sector 2) with light 200, rooms A and B as they were.
save_and_expect default-sector.dump "room C drawn after Default Sector"

# --- Thing Edit ------------------------------------------------------------------

# A player start placed in room A from the thing type menu, selected, Enter.
xdotool mousemove $((cx - 100)) "$cy" click 3
wait_until menu_open || fail "a right click opened no thing type menu"
keys Down Right Right Return
wait_until '! menu_open' || fail "the thing type menu stayed open"
edit_at $((cx - 100)) "$cy"
thing=$(dialog "Thing Edit" "Enter on a thing")
[ "$(control_text "Thing Edit" 2001)" = "Player 1 start" ] || fail "Thing Edit shows '$(control_text "Thing Edit" 2001)'"
dialog_shot "$thing" thing-edit-opened.png
# The change button has the focus: Space opens the menu, where the second
# category's first type (its picture) is chosen.
xdotool key space
wait_until menu_open || fail "the change button opened no menu"
sleep 0.3  # for the screenshot only: the menu drawn
import -window root "$artifacts/thing-menu.png"
keys Down Down Right Right Return
wait_until '! menu_open' || fail "the thing type menu of Thing Edit stayed open"
wait_until '[ "$(control_text "Thing Edit" 2001)" = "Former Human" ]' 5 ||
    fail "the menu's choice shows '$(control_text "Thing Edit" 2001)'"
# Angle 225 (two above the last entry); Skill 1/2 off, Deaf guard and
# Multiplayer only on.
keys Tab End Up Up Tab space Tab Tab Tab space Tab space
[ "$(control_text "Thing Edit" 3001)" = "225 (southwest)" ] || fail "the angle list shows '$(control_text "Thing Edit" 3001)'"
dialog_shot "$thing" thing-edit.png
xdotool key Return
gone "Thing Edit" "OK"
# The thing: angle 225, type 3004, flags 30, row 5.
save_and_expect thing.dump "the thing after OK"

# Another type chosen, then Esc, the Cancel button or the close box: the
# dialog closes (Esc and the close box are not taken for the menu's row 2)
# and the thing stays as it was.
for way in Esc Cancel "close box"; do
    edit_at $((cx - 100)) "$cy"
    thing=$(dialog "Thing Edit" "Enter before $way")
    [ "$(control_text "Thing Edit" 2001)" = "Former Human" ] || fail "Thing Edit reopens on '$(control_text "Thing Edit" 2001)'"
    xdotool key space
    wait_until menu_open || fail "the change button opened no menu before $way"
    keys Down Down Down Right Right Return
    wait_until '! menu_open' || fail "the thing type menu stayed open before $way"
    wait_until '[ "$(control_text "Thing Edit" 2001)" != "Former Human" ]' 5 || true
    chosen=$(control_text "Thing Edit" 2001)
    [ "$chosen" != "Former Human" ] && [ -n "$chosen" ] || fail "the menu's choice before $way shows '$chosen'"
    case $way in
        Esc) xdotool key Escape ;;
        # From the change button: the angle, the five options, OK, Cancel.
        Cancel) keys Tab Tab Tab Tab Tab Tab Tab Tab space ;;
        *)
            eval "$(xdotool getwindowgeometry --shell "$thing")"
            click $((X + WIDTH - 12)) $((Y + 10))
            ;;
    esac
    gone "Thing Edit" "$way"
done
save_and_expect thing.dump "the thing after Esc, Cancel and the close box"

echo "Sector and thing dialogs under Wine: ok (screenshots in $artifacts)"
