# Sourced by harness.sh: waiting on conditions, the frame, its boxes and
# dialogs, saving and the saved map's dump. Uses root, build, work, cli, iwad,
# run and fail() from harness.sh (checks of the older kind that set them
# themselves may source it directly).
#
# Waiting
#   wait_until COND [S]     polls the shell condition COND for up to S seconds
#                           (10); on a timeout says what it waited for, false
#   wait_file_change FILE STAMP [S]  until FILE differs from its stamp STAMP
#                           (file_stamp FILE taken before)
# The frame
#   start_editor [DIR]      starts keldra.exe in DIR ($run), waits for its
#                           frame; sets editor (the process), main (the
#                           window), shown/started (times), the view's place
#   expect_exit WHY         waits until the editor has ended
#   title, expect_title TEXT WHY        the frame's title
#   status N, expect_status N TEXT WHY  status bar part N (0 to 4; 4 the hover), by probe.exe
#   probe ARGS...           probe.exe's answer, without carriage returns
#   focus_main              gives the frame the keyboard
#   menu LETTER N           item N (1 is the first) of the menu with that mnemonic
#   menu_open               whether a menu of the frame is open
#   button ID               a click on tool bar button ID
#   drop_files PATH...      the files dragged from another X client and
#                           dropped on the middle of the view (xdnd_drop.py)
# The map view's place
#   find_map_view           sets left, top, width, height (the view's client
#                           area on the screen), cx and cy (its middle)
#   view_origin, click_map X Y, draw_sector X1 Y1 ...  in map units, scale 1
# Windows, boxes and dialogs found by their captions
#   box NAME [S], no_box NAME, gone NAME [WHY], send_key NAME KEY,
#   answer NAME KEY WHY, answer_warning FILE, file_dialog NAME TEXT
#   keyboard_in NAME [S]    until the window named NAME has the keyboard
#   save_map [DUMP]         File > Save (No to the first save's question about
#                           the name), waits for the file; DUMP gets its dump
#   dump_map MAP, info_map MAP  keldra-cli dump, info of MAP
#   expect_dump MAP EXPECTED WHY [NAME=VALUE...]  the dump of MAP is the file
#                           EXPECTED (under expected/), whole, with @NAME@
#                           read as VALUE (with KELDRA_GATHER_DUMPS set, a
#                           missing one is written to the artifacts and the
#                           check goes on, to fail at its end)

frame_session_loaded=1

# Polls the shell condition $1 every tenth of a second for up to $2 seconds
# (default 10). On a timeout it says on stderr what it waited for.
wait_until() {
    waited_for=$1
    deadline=$(($(date +%s%N) / 1000000 + ${2:-10} * 1000))
    while :; do
        eval "$waited_for" && return 0
        [ "$(($(date +%s%N) / 1000000))" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "  waited ${2:-10} s for: $waited_for" >&2
    return 1
}

# What changes when a file is written anew (files are replaced through a
# rename, so the inode changes even when the bytes do not); "none" while it
# does not exist.
file_stamp() { stat -c '%i %s %Y' "$1" 2>/dev/null || echo none; }
wait_file_change() {
    changed_file=$1 old_stamp=$2
    wait_until '[ "$(file_stamp "$changed_file")" != "$old_stamp" ]' "${3:-10}"
}

# --- the frame -----------------------------------------------------------------

probe() {
    probe_out=$(wine "$build/probe.exe" "$@" 2>/dev/null) || return 1
    printf '%s\n' "$probe_out" | tr -d '\r'
}

title() { xdotool getwindowname "$main" 2>/dev/null; }
expect_title() {
    want=$1
    wait_until '[ "$(title)" = "$want" ]' 10 || fail "title is '$(title)', expected '$want' ($2)"
}

# Status bar part $1 (0 to 4), read from the editor's own control (an empty
# last part is no line at all).
status() { probe status | sed -n "$(($1 + 1))p"; }
expect_status() {
    part=$1 want=$2
    wait_until '[ "$(status "$part")" = "$want" ]' 10 || fail "status part $part is '$(status "$part")', expected '$want' ($3)"
}

# The id of the visible window named exactly $1, waiting up to $2 seconds
# (default 10). Wine may replace a new window's X window once, so the newest
# one counts.
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1; }
box() {
    box_name=$1
    wait_until '[ -n "$(visible "$box_name")" ]' "${2:-10}" 2>/dev/null || return 1
    visible "$1"
}
# That no window named $1 appears within a second.
no_box() {
    sleep 1
    [ -z "$(visible "$1")" ]
}
# Waits up to $3 seconds (10) until no window named $1 is shown.
gone() {
    gone_name=$1
    wait_until '[ -z "$(visible "$gone_name")" ]' "${3:-10}" || fail "'$1' stayed open (${2:-})"
}
# Presses key $2 for the window named $1, which has the keyboard while it is
# open, until that window is gone.
send_key() {
    for _ in 1 2 3; do
        [ -n "$(visible "$1")" ] || return 0
        keyboard_in "$1" 2 2>/dev/null || true
        xdotool key "$2"
        # The release may go to the closed window: it goes through the
        # keyboard whatever became of the press, so no key stays held.
        xdotool keyup "$2" 2>/dev/null || true
        # A closing window can take a moment; a second key must not reach
        # the window underneath.
        send_name=$1
        wait_until '[ -z "$(visible "$send_name")" ]' 3 2>/dev/null && return 0
    done
    return 1
}

# Waits up to $2 seconds (10) until the window named $1 is the foreground
# window, whose controls get the keys.
keyboard_in() {
    keyboard_name=$1
    wait_until '[ "$(probe focus | cut -d " " -f 2-)" = "$keyboard_name" ]' "${2:-10}"
}

# Answers the box named $1 with key $2 (y, n, Escape or Return).
answer() {
    box "$1" >/dev/null || fail "no box '$1' appeared ($3)"
    send_key "$1" "$2" || fail "could not answer '$1' ($3)"
    gone "$1" "$3"
}
# Build and Play of a map the checker finds errors in (such as a room
# without a player start) open the findings list and ask first: goes on.
build_despite_errors() {
    answer ビルド y "${1:-the build of a map with errors}"
}
# Closes the findings list with its 閉じる button, so that it covers
# nothing of the view.
close_findings() {
    close_at=$(probe control マップのチェック 2) || fail "no close button in the findings list"
    xdotool mousemove ${close_at% *} ${close_at#* } click 1
    gone マップのチェック "closing the findings list"
}
# Waits for the editor's warning (a box named Keldra), takes a screenshot of
# the screen into $artifacts/$1 and answers it with Return.
answer_warning() {
    box Keldra 20 >/dev/null || fail "no warning for $1"
    keyboard_in Keldra || fail "the warning for $1 did not take the keyboard"
    import -window root "$artifacts/$1"
    answer Keldra Return "$1"
}

# Gives the frame the keyboard with a click on its title bar, wherever the
# frame stands (Wine draws the frame itself: its X window is the whole
# frame); no click when it has it already (a click soon after another on
# the title bar would make a double-click).
focus_main() {
    [ "$(probe active)" != 1 ] || return 0
    set -- $(xwininfo -id "$main" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF }
        END { print x + (w / 2 < 400 ? int(w / 2) : 400), y + 12 }')
    xdotool mousemove "${1:-400}" "${2:-12}" click 1
    wait_until '[ "$(probe active)" = 1 ]' 5 || fail "the frame did not take the keyboard"
}
menu_open() { [ "$(probe menu)" = 1 ]; }
# Menu $1 (the letter of its mnemonic), item $2 (1 is the first), chosen with
# the keyboard after a click on the title bar has given the frame the focus.
menu() {
    focus_main
    xdotool key "alt+$1"
    wait_until menu_open 5 || fail "the menu alt+$1 did not open"
    i=1
    while [ "$i" -lt "$2" ]; do
        xdotool key Down
        i=$((i + 1))
    done
    xdotool key Return
    wait_until '! menu_open' 5 || fail "the menu alt+$1 stayed open"
}

# Clicks tool bar button $1, then leaves the tool bar so that its tool tip,
# which is named like the questions, goes away.
button() {
    set -- $(probe button "$1")
    xdotool mousemove "$1" "$2" click 1
    sleep 0.2
    xdotool mousemove "$1" 10
    sleep 0.3
}

# Drags the files from another X client and drops them on the middle of the
# view, as a file manager does: Wine gives the frame WM_DROPFILES. Returns
# once the frame has taken the drop, before the editor has acted on it.
drop_files() {
    python3 "$root/tests/windows/xdnd_drop.py" "$main" "$cx" "$cy" "$@" || fail "the drop of $* was not taken"
}

# Types $2 into the file dialog named $1 and accepts it.
file_dialog() {
    box "$1" >/dev/null || fail "no '$1' dialog"
    field_name=$1
    wait_until 'probe field "$field_name" >/dev/null' 5 || fail "the '$1' dialog has no file name field"
    # Typed characters outside ASCII now and then go astray: check the field
    # and type again. Keys sent to the window go astray less often than the
    # keyboard's, whose keys xdotool remaps for every such character.
    for _ in 1 2 3; do
        id=$(box "$1") || fail "the '$1' dialog went away"
        # A dialog opened from another dialog does not always get the
        # keyboard by itself.
        xdotool windowfocus "$id" 2>/dev/null || true
        sleep 0.2
        xdotool type --window "$id" --delay 50 "$2" 2>/dev/null || true
        field_name=$1 field_want=$2
        wait_until '[ "$(probe field "$field_name")" = "$field_want" ]' 1 2>/dev/null && break
        xdotool key --window "$id" End shift+Home Delete 2>/dev/null || true
        sleep 0.3
    done
    [ "$(probe field "$1")" = "$2" ] || fail "typing into '$1' gave '$(probe field "$1")'"
    send_key "$1" Return || fail "the '$1' dialog stayed open"
}

# File > Save: the map keeps its name; the first save's question about the
# default name is answered No. Waits until the file is written anew and
# the title shows no change; with $1, the saved map's dump goes there.
save_map() {
    saved_file="$(pwd)/$(title | sed -n 's/^Keldra - \[\(.*\) - MAP[0-9]*\]$/\1/p' | sed 's/ \*$//')"
    save_before=$(file_stamp "$saved_file")
    menu f 5
    wait_until '[ -n "$(visible 上書き保存)" ] || [ "$(file_stamp "$saved_file")" != "$save_before" ]' 10 ||
        fail "File > Save neither asked nor wrote $saved_file"
    [ -z "$(visible 上書き保存)" ] || answer 上書き保存 n "the first save"
    wait_file_change "$saved_file" "$save_before" || fail "File > Save did not write $saved_file"
    wait_until 'title | grep -qv " \* - MAP"' 10 || fail "the title shows a change after saving: $(title)"
    [ -z "${1:-}" ] || dump_map "$saved_file" >"$1"
}

# keldra-cli COMMAND of map $2 (the native tool when given, else the Windows one).
cli_on_map() {
    if [ -n "$cli" ]; then
        "$cli" "$1" "$2" || fail "keldra-cli $1 $2 failed"
    else
        wine "$build/keldra-cli.exe" "$1" "$(winepath -w "$2" 2>/dev/null | tr -d '\r')" | tr -d '\r' ||
            fail "keldra-cli.exe $1 $2 failed"
    fi
}
dump_map() { cli_on_map dump "$1"; }
info_map() { cli_on_map info "$1"; }
# The dump of map $1 is the expected file $2 (relative to
# tests/windows/expected), whole; the differences are shown. NAME=VALUE
# arguments after the reason fill the expected file's @NAME@ with VALUE:
# what the check chose at run time, such as a texture picked from a list.
expect_dump() {
    dump_map "$1" >"$work/dump.txt"
    expected_name=$2
    expected_file=$root/tests/windows/expected/$2
    dump_reason=$3
    shift 3
    if [ ! -f "$expected_file" ]; then
        mkdir -p "$(dirname "$artifacts/$expected_name")"
        cp "$work/dump.txt" "$artifacts/$expected_name"
        # A new check's expected files, gathered in one run to be read
        # through and copied by hand: the check still fails at its end.
        if [ -n "${KELDRA_GATHER_DUMPS:-}" ]; then
            echo "  no expected/$expected_name yet: the dump is in $artifacts/$expected_name" >&2
            trap '[ -z "$compositor" ] || kill "$compositor" 2>/dev/null; wine_stop; rm -rf "$work"
                  echo "FAIL ($check): expected dumps were missing" >&2; exit 1' EXIT
            return 0
        fi
        fail "no expected/$expected_name; the dump is in $artifacts/$expected_name ($dump_reason)"
    fi
    cp "$expected_file" "$work/expected.txt"
    for fill in "$@"; do
        fill_value=$(printf '%s' "${fill#*=}" | sed 's/[&|\\]/\\&/g')
        sed -i "s|@${fill%%=*}@|$fill_value|g" "$work/expected.txt"
    done
    diff -u "$work/expected.txt" "$work/dump.txt" >&2 || fail "the map differs from expected/$expected_name ($dump_reason)"
}

start_editor() {
    cd "${1:-$run}"
    [ -f keldra.exe ] || cp "$build/keldra.exe" .
    [ -e doom2.wad ] || ln -s "$iwad" doom2.wad
    started=$(date +%s.%N)
    wine keldra.exe >editor.log 2>&1 &
    editor=$!
    main=$(wine_wait_window '^Keldra - \[' 60) || fail "no main window in $(pwd)"
    shown=$(date +%s.%N)
    # The status bar answers once the frame's thread takes messages.
    wait_until 'probe view >/dev/null && [ "$(probe status | wc -l)" -ge 4 ]' 20 || fail "the frame did not start"
    find_map_view
}
expect_exit() {
    wait_until '! kill -0 $editor 2>/dev/null' 20 || fail "the editor did not end ($1)"
    wineserver -w
}

# The view's client area on the screen, as the editor's own window reports it.
find_map_view() {
    set -- $(probe view) || true
    [ $# -eq 4 ] || fail "no map view in the frame"
    left=$1 top=$2 width=$3 height=$4
    cx=$((left + width / 2))
    cy=$((top + height / 2))
    # Scale 1 around the origin: map (x, y) is at screen (viewX + x, viewY - y).
    viewX=$cx viewY=$cy
}
view_origin() { find_map_view; }
click_map() {
    xdotool mousemove $((viewX + $1)) $((viewY - $2))
    sleep 0.1
    xdotool click 1
    sleep 0.2
}
# Holds Ctrl and clicks the corners (map x y pairs), then Enter. A click in
# an empty corner of the view first gives it the keyboard.
draw_sector() {
    xdotool mousemove $((left + 5)) $((top + 5)) click 1
    xdotool keydown ctrl
    sleep 0.2
    while [ $# -ge 2 ]; do
        click_map "$1" "$2"
        shift 2
    done
    xdotool key Return
    xdotool keyup ctrl
    sleep 0.3
}
