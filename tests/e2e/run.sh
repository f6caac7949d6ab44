#!/usr/bin/env bash
# Runs Velmarin's real-window journeys: the built program under its own Xvfb with the openbox
# window manager, driven by xdotool, judged by the files it writes and the windows it shows.
# Usage: tests/e2e/run.sh <velmarin binary> <artifact folder>
# E2E_ONLY="name ..." runs only the journeys named. E2E_DRAGSOURCE names the drag source program
# the drop journey uses; by default the one built beside the program (tests/velmarin_dragsource).
set -euo pipefail

JOURNEYS=(startup create edit prompts editor-look drag-minimise open menu-keys accessibility undo drop
          size-limit long-name other-writer paste find-drag)
# The longest a single journey may take, with every wait in it running out.
JOURNEY_LIMIT=90

if [ $# -ne 2 ]; then
    echo "usage: $0 <velmarin binary> <artifact folder>" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
mkdir -p "$2"
art=$(cd "$2" && pwd)
if [ ! -x "$bin" ]; then
    echo "$0: $1 is not an executable program" >&2
    exit 2
fi
dragsource=$(realpath -m "${E2E_DRAGSOURCE:-$(dirname "$bin")/tests/velmarin_dragsource}")
for tool in Xvfb openbox setxkbmap xdotool xsel prlimit import convert compare xprop cmp timeout \
    dbus-run-session gdbus; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmarin-e2e.XXXXXX")
xvfb_pid=""
openbox_pid=""

# Ends the programs a journey left running: only the ones it started, by their ids.
kill_leftovers() {
    local pid
    [ -f "$1/pids" ] || return 0
    while read -r pid; do
        if [ -r "/proc/$pid/cmdline" ] && tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF "$bin"; then
            kill "$pid" 2>/dev/null || true
        fi
    done <"$1/pids"
}

cleanup() {
    local dir pid
    for dir in "$work"/*/; do
        [ -d "$dir" ] && kill_leftovers "$dir"
    done
    for pid in $openbox_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Polls `$2...` every tenth of a second for up to $1 seconds.
poll() {
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The X server, on the first free display it finds.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$art/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! poll 20 test -s "$work/display"; then
    echo "$0: Xvfb did not start (see $art/xvfb.log)" >&2
    exit 1
fi
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The window manager, with a home of its own so that no one's settings reach it.
mkdir -p "$work/wm"
HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" openbox --sm-disable >"$art/openbox.log" 2>&1 &
openbox_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! poll 20 wm_ready; then
    echo "$0: openbox did not start (see $art/openbox.log)" >&2
    exit 1
fi

# Two keyboard layouts, so that xdotool finds Cyrillic letters on keys of their own instead of
# remapping a spare key for each, which a program can read before the new mapping reaches it.
if ! setxkbmap -layout us,ru >"$art/setxkbmap.log" 2>&1; then
    echo "$0: the keyboard layouts could not be set (see $art/setxkbmap.log)" >&2
    exit 1
fi

selected=("${JOURNEYS[@]}")
if [ -n "${E2E_ONLY:-}" ]; then
    read -r -a selected <<<"$E2E_ONLY"
fi

passed=0
failed=0
for name in "${selected[@]}"; do
    jwork="$work/$name"
    mkdir -p "$jwork"
    rm -f "$art/$name"-*
    # Every journey starts with the pointer out of the way.
    xdotool mousemove 1000 10
    # The journey's log traces every step it took, for a failure to be read.
    status=0
    E2E_BIN="$bin" E2E_ART="$art" E2E_WORK="$jwork" E2E_JOURNEY="$name" E2E_DRAGSOURCE="$dragsource" \
        timeout -k 5 "$JOURNEY_LIMIT" bash -x "$here/journey-$name.sh" >"$art/$name.log" 2>&1 ||
        status=$?
    kill_leftovers "$jwork"
    if [ "$status" -eq 0 ]; then
        echo "PASS $name"
        passed=$((passed + 1))
        continue
    fi
    if [ -s "$jwork/reason" ]; then
        reason=$(head -n 1 "$jwork/reason")
    elif [ "$status" -eq 124 ]; then
        reason="took longer than ${JOURNEY_LIMIT}s (see $name.log)"
    else
        reason="ended with status $status (see $name.log)"
    fi
    echo "FAIL $name: $reason"
    failed=$((failed + 1))
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
