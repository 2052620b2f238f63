# Sourced by harness.sh: the map view as a person sees it, in screenshots of
# the root window; its place on the screen is the view's client area as the
# editor reports it (probe.exe view). Uses the helpers of frame_session.sh.
#
# The map view on the screen (pixels of screenshots of the root window)
#   (find_map_view, which sets left, top, width, height, cx and cy, is in
#   frame_session.sh)
#   shot FILE               screenshot of the screen into $artifacts/FILE
#   shot_until FILE COND [S]  screenshots until COND (on FILE) holds
#   pixel FILE X Y          the colour at screen point (X, Y) as "r,g,b"
#   near FILE X Y COLOUR    whether a pixel within one of (X, Y) has it
#   within_one A B          whether the numbers A and B differ by one at most
#   view_pixels FILE        the view's pixels of FILE as "X,Y: ... #RRGGBB"
#                           lines, in screen coordinates
#   count_colour FILE HEX   how many of the view's pixels have colour #HEX
#   click X Y, polygon X1 Y1 X2 Y2 ..., room X0 Y0 X1 Y1, away  (screen pixels)
#   start_view_editor [DIR] start_editor with keldra.exe copied into DIR and
#                           the IWAD beside it; sets window too
#   open_exit_level         the level a demo finishes (tests/engines/
#                           exit_level.py) opened in the editor, set up to
#                           play it with that demo in chocolate-doom; sets
#                           plays, before (its totals) and at X Y (a map
#                           point on the screen, the view centred at scale 1)
#   berserk_at X Y [SHOT]   a berserk pack placed at map point (X, Y) through
#                           the thing type menu (SHOT: a screenshot of it)

[ -n "${frame_session_loaded:-}" ] || . "$root/tests/windows/frame_session.sh"

# A screenshot of the whole screen: FILE for people, FILE.rgb for pixel.
shot() {
    import -window root "$artifacts/$1"
    convert "$artifacts/$1" -depth 8 "rgb:$work/$1.rgb"
}
screen_width=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1]; exit }')
# pixel FILE X Y: the colour at screen point (X, Y) as "r,g,b".
pixel() {
    od -An -tu1 -j $((($3 * screen_width + $2) * 3)) -N3 "$work/$1.rgb" | awk '{ printf "%s,%s,%s\n", $1, $2, $3 }'
}
# near FILE X Y COLOUR: whether a pixel within one of screen point (X, Y) has
# that colour (lines fall on either side of a whole map coordinate).
near() {
    for dy in -1 0 1; do
        for dx in -1 0 1; do
            [ "$(pixel "$1" $(($2 + dx)) $(($3 + dy)))" = "$4" ] && return 0
        done
    done
    return 1
}
within_one() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }
# shot_until FILE COND [S]: screenshots into FILE until the shell condition
# COND (which reads FILE) holds, for up to S seconds (5). The checks that
# follow read the last one whether or not it came.
shot_until() {
    shot_file=$1 shot_cond=$2
    wait_until 'shot "$shot_file"; eval "$shot_cond"' "${3:-5}" || true
}
# The view's part of a screenshot as ImageMagick's text, in screen coordinates.
view_pixels() {
    convert "$artifacts/$1" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 txt:- |
        awk -v l="$left" -v t="$top" 'NR > 1 { split($1, p, /[,:]/); $1 = p[1] + l "," p[2] + t ":"; print }'
}
count_colour() { view_pixels "$1" | grep -c "#$2" || true; }

click() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}
# click_control TITLE ID: a click on a control of the dialog titled TITLE.
click_control() {
    at=$(probe control "$1" "$2") || fail "no control $2 in \"$1\""
    click ${at% *} ${at#* }
}
# type_field TITLE ID TEXT: the field's text replaced by typing.
type_field() {
    click_control "$1" "$2"
    xdotool key End shift+Home
    xdotool type -- "$3"
    typed_title=$1 typed_id=$2 typed_text=$3
    wait_until '[ "$(probe text "$typed_title" "$typed_id")" = "$typed_text" ]' 5 ||
        fail "typing '$3' into control $2 of \"$1\" gave '$(probe text "$1" "$2")'"
}
# polygon X1 Y1 X2 Y2 ...: Ctrl held, a click on every corner in screen
# pixels, the first corner again to close, Ctrl released.
polygon() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool keydown ctrl
    sleep 0.3
    first_x=$1 first_y=$2
    while [ $# -ge 2 ]; do
        click "$1" "$2"
        shift 2
    done
    click "$first_x" "$first_y"
    xdotool keyup ctrl
    sleep 0.3
}
room() { polygon "$1" "$2" "$3" "$2" "$3" "$4" "$1" "$4"; }
# Where the mouse rests while a screenshot is taken: nothing there to hover.
away() { xdotool mousemove $((left + 5)) $((top + 5)); }

start_view_editor() {
    start_editor "${1:-$run}"
    window=$main
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
}

open_exit_level() {
    [ -n "$cli" ] || fail "the native keldra-cli is needed for the map's totals"
    game=/usr/games/chocolate-doom
    [ -x "$game" ] || fail "$game is not installed"
    plays="$work/p"
    mkdir -p "$plays"
    # MAP05: two rooms over x 0..512, y 0..256; the demo walks east over the
    # exit line. At skill 3 it counts kills 2, items 2, secrets 1.
    python3 "$root/tests/engines/exit_level.py" 5 "$work/source.wad" "$plays/exit.lmp"
    "$cli" import "$work/source.wad" MAP05 -o "$run/exit.kdm" >/dev/null
    before=$("$cli" info "$run/exit.kdm" | python3 "$root/tests/engines/level_totals.py" info)
    printf 'show_endoom 0\n' >"$plays/q.cfg"
    winplays=$(winepath -w "$plays" 2>/dev/null | tr -d '\r')
    options="-playdemo $winplays\\exit.lmp -statdump $winplays\\stats.txt -extraconfig $winplays\\q.cfg -config $winplays\\d.cfg -nosound -nomusic -nograbmouse"
    printf 'gamefile\t\t%s\r\nplayoption4\t\t%s\r\n' "$(winepath -w "$game" 2>/dev/null | tr -d '\r')" "$options" >"$run/keldra.cfg"

    start_view_editor "$run"
    menu f 2
    file_dialog "Open" "$(winepath -w "$run" 2>/dev/null | tr -d '\r')\\exit.kdm"
    expect_title "Keldra - [exit.kdm - MAP05]" "the exit level opened"
    expect_status 3 " Sectors: 2  Linedefs: 7  Vertices: 6  Things: 9" "the exit level opened"
    # The view on the map's origin at scale 1: map (x, y) is at screen
    # (cx + x, cy - y).
    focus_main
    xdotool key c r
    expect_status 1 " Center: X 0 Y 0" "C centres the view"
    expect_status 2 " Scale: 1.000" "R sets scale 1"
}
at() { echo $((cx + $1)) $((cy - $2)); }

# After F9 with the exit level's demo: the game finished the level by itself,
# no warning came, the totals it played are the saved map's ($1), and the
# built PWAD passes keldra-cli check.
expect_exit_level_played() {
    wait_until '[ -s "$plays/stats.txt" ]' 90 || fail "the engine wrote no statdump: the level was not finished"
    wait_until '! pgrep -f -- "-statdump $plays/stats.txt" >/dev/null' 30 || fail "chocolate-doom did not end by itself"
    no_box "Keldra" || fail "a warning after a game that ran: $(probe text Keldra 65535)"
    played=$(python3 "$root/tests/engines/level_totals.py" statdump "$plays/stats.txt")
    [ "$played" = "$1" ] || fail "the engine played '$played', the edited map holds '$1': $(cat "$plays/stats.txt")"
    "$cli" check "$run/exit.wad" MAP05 >"$work/check.txt" 2>&1 || fail "the built PWAD does not pass keldra-cli check: $(cat "$work/check.txt")"
    echo "played: $played (the level alone: $before)"
}

# A berserk pack: an item the intermission counts, whose one state lasts for
# ever, so the game draws no random number to stagger its animation (it
# still draws one for every thing it spawns, which a demo's straight walk
# does not depend on). A right click opens the thing type menu: the fifth
# category (Power-up), its tenth type (Berserk Pack), its picture.
berserk_at() {
    xdotool mousemove $(at "$1" "$2") click 3
    wait_until menu_open || fail "a right click opened no thing type menu"
    xdotool key Down Down Down Down Down Right Down Down Down Down Down Down Down Down Down Right
    if [ -n "${3:-}" ]; then
        sleep 0.3 # for the screenshot only: the menu drawn
        import -window root "$artifacts/$3"
    fi
    xdotool key Return
    wait_until '! menu_open' || fail "the thing type menu stayed open"
}
