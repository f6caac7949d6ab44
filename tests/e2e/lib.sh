# Helpers for the real-window journeys. A journey sources this file and runs under the X server,
# window manager and work folders that run.sh set up:
#   DISPLAY        the X server
#   E2E_BIN        the velmarin binary
#   E2E_ART        where screenshots, logs and compared files go
#   E2E_WORK       this journey's own scratch folder
#   E2E_JOURNEY    this journey's name (prefix of its screenshots)
#   E2E_DRAGSOURCE the drag source program (tests/e2e/dragsource.cpp), for the journeys that drop
# A helper that finds the program misbehaving calls fail, which takes a last screenshot, leaves
# the reason for run.sh in $E2E_WORK/reason and ends the journey.
# Its constants are for the journeys, hence no use of some of them here:
# shellcheck disable=SC2034

set -euo pipefail
PS4='+ ${BASH_SOURCE##*/}:$LINENO: '

: "${DISPLAY:?} ${E2E_BIN:?} ${E2E_ART:?} ${E2E_WORK:?} ${E2E_JOURNEY:?}"

# Seconds to wait for a window, an exit or the focus before giving up.
E2E_WAIT=${E2E_WAIT:-15}

APP_PID=""
MAIN=""
APP_STARTS=0
DRAG_PID=""
CLIPBOARD_PID=""

e2e_cleanup() {
    local pid
    for pid in "$APP_PID" "$DRAG_PID" "$CLIPBOARD_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
}
trap e2e_cleanup EXIT
trap 'exit 143' TERM INT

# Runs `$@` every tenth of a second until it succeeds, for up to E2E_WAIT seconds.
poll() {
    local i
    for ((i = 0; i < E2E_WAIT * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

fail() {
    printf '%s\n' "$*" >"$E2E_WORK/reason"
    echo "FAIL: $*" >&2
    import -window root "$E2E_ART/$E2E_JOURNEY-failure.png" 2>/dev/null || true
    exit 1
}

shot() {
    import -window root "$E2E_ART/$E2E_JOURNEY-$1.png" || fail "screenshot $1 could not be taken"
}

# --- the program --------------------------------------------------------------------------------

# Starts the program with the given arguments in a clean environment: its own home, runtime and
# config folders, a UTF-8 locale, and the working folder $E2E_WORK (where its file dialogs open).
start_app() {
    APP_STARTS=$((APP_STARTS + 1))
    local home="$E2E_WORK/home$APP_STARTS"
    mkdir -p "$home/.config" "$home/runtime"
    chmod 700 "$home/runtime"
    (
        cd "$E2E_WORK"
        exec env -i DISPLAY="$DISPLAY" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
            XDG_CONFIG_HOME="$home/.config" LANG=C.UTF-8 PATH=/usr/bin:/bin QT_QPA_PLATFORM=xcb \
            "$E2E_BIN" "$@"
    ) >>"$E2E_ART/$E2E_JOURNEY-program.log" 2>&1 &
    APP_PID=$!
    echo "$APP_PID" >>"$E2E_WORK/pids"
}

app_running() {
    local state
    state=$(awk '{print $3}' "/proc/$APP_PID/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

app_ended() {
    ! app_running
}

# Waits for the program to end by itself and checks that it ended well.
wait_app_exit() {
    local what=$1 status=0
    poll app_ended || fail "the program still runs after $what"
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status after $what"
}

# Waits for the main window, whose id goes into MAIN, and its focus.
await_main() {
    MAIN=$(expect_window Velmarin "$1")
    wait_active "$MAIN" "the main window${1:+ $1}"
}

# Starts the program and waits for its main window.
start_main() {
    start_app "$@"
    await_main "at start"
}

# --- windows ------------------------------------------------------------------------------------

title_pattern() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')"
}

# The id of the shown window titled exactly $1, if there is one now: both its titles, the one for
# the window manager to show (_NET_WM_NAME) and the older one (WM_NAME), are $1.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "$(title_pattern "$1")" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
}

# The titles of the shown windows, for a failure to tell.
shown_titles() {
    local id names=()
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        names+=("\"$(xdotool getwindowname "$id" 2>/dev/null)\"")
    done
    echo "${names[*]:-none}"
}

# Waits for a shown window titled exactly $1 and prints its id.
wait_window() {
    local i id
    for ((i = 0; i < E2E_WAIT * 10; i++)); do
        id=$(find_window "$1")
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits for a shown window titled exactly $1, or fails.
expect_window() {
    wait_window "$1" || fail "no window titled \"$1\" appeared${2:+ $2} (shown: $(shown_titles))"
}

no_window() {
    [ -z "$(find_window "$1")" ]
}

# Waits until no window titled exactly $1 is shown.
wait_gone() {
    poll no_window "$1" || fail "the window titled \"$1\" stays shown${2:+ $2}"
}

is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ]
}

# Waits until window $1 has the focus; $2 says which step wanted it.
wait_active() {
    poll is_active "$1" ||
        fail "the focus never reached ${2:-window $1} (it is on \"$(xdotool getactivewindow getwindowname 2>/dev/null || true)\")"
}

# Prints "X Y WIDTH HEIGHT" of window $1 on the screen.
geometry() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# --- mouse and keyboard -------------------------------------------------------------------------

# Points inside the main window's controls, a few pixels into each (form1.cpp places them in
# twips, 15 to the pixel), and a bare spot of its surface, right of the fields and above the
# counter, that no label covers however long the record's texts are.
ADD="14 81"
FIND="102 81"
PREVIOUS="232 80"
NEXT="250 80"
MINIMISE="276 80"
CLOSE="292 82"
NAME_FIELD="20 10"
ADDRESS_FIELD="14 27"
PHONE_FIELD="42 58"
BARE="275 30"

# Clicks button ${3:-1} at ($1,$2) pixels inside the main window. The move and the click go in
# one xdotool run, so that they reach the server in that order.
click_main() {
    xdotool mousemove --window "$MAIN" "$1" "$2" click "${3:-1}"
}

double_click_main() {
    xdotool mousemove --window "$MAIN" "$1" "$2" click --repeat 2 --delay 60 1
}

# Presses keys in whatever window has the focus.
keys() {
    xdotool key --delay 40 "$@"
}

type_text() {
    xdotool type --delay 25 -- "$1"
}

# Opens the Find dialog with F3 or, given "label", with the main window's Find label; its id goes
# into FINDER.
open_find_dialog() {
    if [ "${1:-}" = label ]; then
        click_main $FIND
    else
        keys F3
    fi
    FINDER=$(expect_window Form4 "from ${1:-F3}")
    wait_active "$FINDER" "the Find dialog"
}

# True when window $1 now stands 80,60 or 81,61 (the nudge that starts a drag may be lost) from
# where it stood ($2,$3).
moved_by_drag() {
    local x y _w _h
    read -r x y _w _h <<<"$(geometry "$1")"
    case "$((x - $2)),$((y - $3))" in
        80,60 | 81,61) return 0 ;;
        *) return 1 ;;
    esac
}

# Drags window $1 from ($2,$3) inside it with button ${4:-1}, as a hand does: a first nudge, then
# steps, 81,61 in all; the window must follow.
drag_window() {
    local button=${4:-1} x0 y0 _w _h
    read -r x0 y0 _w _h <<<"$(geometry "$1")"
    xdotool mousemove --window "$1" "$2" "$3" mousedown "$button" sleep 0.2 \
        mousemove_relative 1 1 sleep 0.3 \
        mousemove_relative 20 15 sleep 0.1 mousemove_relative 20 15 sleep 0.1 \
        mousemove_relative 20 15 sleep 0.1 mousemove_relative 20 15 sleep 0.2 mouseup "$button"
    poll moved_by_drag "$1" "$x0" "$y0" ||
        fail "dragged with button $button from $x0,$y0 by 81,61, the window is at $(geometry "$1" | cut -d' ' -f1,2)"
}

# Opens the file menu with a right-button press at ($1,$2) in the main window and clicks item $3
# (New, Open, Save, Save As, Exit). The menu must show its top-left corner at the pointer.
menu_command() {
    local x=$1 y=$2 item=$3 menu mx my mw mh top wx wy _w _h
    read -r wx wy _w _h <<<"$(geometry "$MAIN")"
    click_main "$x" "$y" 3
    menu=$(expect_window Form3 "after a right click at $x,$y")
    read -r mx my mw mh <<<"$(geometry "$menu")"
    [ "$mx $my $mw $mh" = "$((wx + x)) $((wy + y)) 67 85" ] ||
        fail "the file menu is at $mx,$my size ${mw}x$mh, not at the pointer $((wx + x)),$((wy + y)) size 67x85"
    case $item in
        New) top=4 ;;
        Open) top=20 ;;
        Save) top=34 ;;
        "Save As") top=49 ;;
        Exit) top=64 ;;
        *) fail "no menu item $item" ;;
    esac
    xdotool mousemove --window "$menu" 14 $((top + 8)) click 1
    wait_gone Form3 "after choosing $item"
}

# Opens the in-place editor with the key $1 (n, a, t or F5-F7) or, with "dbl X Y", a double click
# there, and types the lines given after it, each ended with Return: the last Return commits (the
# address takes the Return after its first line as a line break).
edit_field() {
    local how=$1 editor
    shift
    if [ "$how" = dbl ]; then
        double_click_main "$1" "$2"
        shift 2
    else
        keys "$how"
    fi
    editor=$(expect_window Form2 "from $how")
    wait_active "$editor" "the editor opened with $how"
    local line
    for line in "$@"; do
        type_text "$line"
        keys Return
    done
    wait_gone Form2 "after editing with $how"
    wait_active "$MAIN" "the main window after the editor closed"
}

# Types a full path into the file dialog titled $1 and accepts it.
file_dialog() {
    local dialog
    dialog=$(expect_window "$1")
    wait_active "$dialog" "the dialog \"$1\""
    type_text "$2"
    keys Return
    wait_gone "$1" "after accepting $2"
}

# Answers the message box titled $1 with the keys given after it.
answer_box() {
    local title=$1 box
    shift
    box=$(expect_window "$title")
    wait_active "$box" "the message box \"$title\""
    keys "$@"
    wait_gone "$title" "after answering with $*"
}

# --- dragging files ------------------------------------------------------------------------------

drag_reported() {
    [ -s "$E2E_WORK/drag.out" ]
}

# Drags the files named after ($1,$2) onto that point of the main window and drops them there,
# from a drag source: a small window of another program, below the main window, that offers them
# as a file manager does. The pointer moves over in steps with the button held, as a hand would.
# DRAG_RESULT then holds what the source was told the window did: "copy" (taken) or "none". The
# source stays a few seconds after the drop, for the window to ask it for the files' names.
drag_to_main() {
    local x=$1 y=$2 source wx wy sx sy _w _h i
    shift 2
    [ -x "${E2E_DRAGSOURCE:-}" ] || fail "no drag source program (E2E_DRAGSOURCE=${E2E_DRAGSOURCE:-})"
    read -r wx wy _w _h <<<"$(geometry "$MAIN")"
    rm -f "$E2E_WORK/drag.out"
    mkdir -p "$E2E_WORK/dragsource-home/runtime"
    chmod 700 "$E2E_WORK/dragsource-home/runtime"
    env -i DISPLAY="$DISPLAY" HOME="$E2E_WORK/dragsource-home" \
        XDG_RUNTIME_DIR="$E2E_WORK/dragsource-home/runtime" LANG=C.UTF-8 PATH=/usr/bin:/bin \
        QT_QPA_PLATFORM=xcb "$E2E_DRAGSOURCE" --at "$wx,$((wy + 200))" "$@" \
        >"$E2E_WORK/drag.out" 2>>"$E2E_ART/$E2E_JOURNEY-dragsource.log" &
    DRAG_PID=$!
    source=$(expect_window "Drag source" "for the drag of $*")
    read -r sx sy _w _h <<<"$(geometry "$source")"
    sx=$((sx + 60))
    sy=$((sy + 30))
    xdotool mousemove --sync "$sx" "$sy" mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((sx + (wx + x - sx) * i / 8)) $((sy + (wy + y - sy) * i / 8))
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    poll drag_reported || fail "the drag of $* never ended"
    DRAG_RESULT=$(cat "$E2E_WORK/drag.out")
}

# --- the clipboard ------------------------------------------------------------------------------

# Ends the xsel that offered the clipboard's text, if one did.
stop_clipboard_offer() {
    if [ -n "$CLIPBOARD_PID" ]; then
        kill "$CLIPBOARD_PID" 2>/dev/null || true
        wait "$CLIPBOARD_PID" 2>/dev/null || true
        CLIPBOARD_PID=""
    fi
}

# Leaves the clipboard and the primary selection with no owner at all, as after log-in or once
# the program that owned them has exited.
empty_clipboards() {
    stop_clipboard_offer
    xsel --clear --clipboard && xsel --clear --primary || fail "xsel could not clear the selections"
    [ -z "$(xsel --output --clipboard)$(xsel --output --primary)" ] ||
        fail "the clipboard still holds text after clearing"
}

clipboard_holds() {
    [ "$(xsel --output --clipboard)" = "$1" ]
}

# Puts the text $1 on the clipboard, offered by an xsel of the journey's own until
# stop_clipboard_offer.
offer_clipboard() {
    stop_clipboard_offer
    printf '%s' "$1" | xsel --input --clipboard --nodetach &
    CLIPBOARD_PID=$!
    poll clipboard_holds "$1" || fail "xsel did not offer \"$1\" on the clipboard"
}

# --- contact files ------------------------------------------------------------------------------

# A field as the file stores it: the bytes $1, padded with spaces to $2 bytes.
field_bytes() {
    local n
    n=$(printf '%s' "$1" | wc -c)
    [ "$n" -le "$2" ] || fail "test data: \"$1\" is longer than $2 bytes"
    printf '%s%*s' "$1" "$(($2 - n))" ''
}

# The header of a file of $1 records: the last index, 16-bit little-endian.
header_bytes() {
    local last=$(($1 - 1))
    printf "\\x$(printf %02x $((last & 255)))\\x$(printf %02x $((last >> 8)))"
}

# One record: name, address and telephone as bytes (Windows-1251, a line break as CR LF).
record_bytes() {
    field_bytes "$1" 50
    field_bytes "$2" 200
    field_bytes "$3" 20
}

default_record_bytes() {
    record_bytes "New Name" "Address" "Phone"
}

# Checks that file $1 holds exactly the bytes of file $2; both are kept with the artifacts.
expect_bytes() {
    local actual=$1 expected=$2 what=${3:-$(basename "$1")}
    [ -f "$actual" ] || fail "$what was not written"
    cp "$expected" "$E2E_ART/$E2E_JOURNEY-$what.expected"
    cp "$actual" "$E2E_ART/$E2E_JOURNEY-$what.actual"
    if ! cmp -s "$actual" "$expected"; then
        fail "$what differs from the expected bytes ($(cmp "$actual" "$expected" 2>&1 | head -n 1);" \
            "sizes $(wc -c <"$actual") and $(wc -c <"$expected"))"
    fi
}

# Waits for file $1 to hold the bytes of file $2 (the program writes it whole, under a temporary
# name first), then judges it as expect_bytes does.
wait_bytes() {
    poll cmp -s "$1" "$2" || true
    expect_bytes "$@"
}

# --- the people the journeys share -------------------------------------------------------------

# Windows-1251 bytes of the Cyrillic texts typed in UTF-8.
ZHUKOVA_1251=$'\xC6\xF3\xEA\xEE\xE2\xE0 \xC2\xE5\xF0\xE0'             # Жукова Вера
LENINA_1251=$'\xF3\xEB. \xCB\xE5\xED\xE8\xED\xE0 7'                    # ул. Ленина 7
MOSKVA_1251=$'\xCC\xEE\xF1\xEA\xE2\xE0'                                # Москва

# The list the create journey types in, in the order the file keeps it: by name, upper and lower
# case alike, Cyrillic after Latin, and the one record left as Add made it.
people_file_bytes() {
    header_bytes 6
    people_records
}

# The same list after Add (Insert): a second record as Add made it, beside the first.
people_added_file_bytes() {
    header_bytes 7
    people_records added
}

people_records() {
    record_bytes "Adams Mary" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    if [ "${1:-}" = added ]; then
        default_record_bytes
    fi
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
}
