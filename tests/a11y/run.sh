#!/usr/bin/env bash
# Velmarin through the accessibility bus, as a screen reader finds it: the program under its own
# Xvfb and openbox, in a session bus of its own where the AT-SPI bus and registry start on demand,
# read and pressed by check_tree.py (Debian's pyatspi).
# Usage: tests/a11y/run.sh <velmarin binary> <artifact folder>
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <velmarin binary> <artifact folder>" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1")
mkdir -p "$2"
art=$(cd "$2" && pwd)
for tool in Xvfb openbox xprop xdotool import dbus-run-session gdbus /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "$0: python3-pyatspi is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmarin-a11y.XXXXXX")
xvfb_pid=""
openbox_pid=""
cleanup() {
    local pid
    for pid in $openbox_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

poll() { # seconds, command...
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$art/xvfb.log" 2>&1 &
xvfb_pid=$!
poll 20 test -s "$work/display" || { echo "$0: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

mkdir -p "$work/wm"
HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" openbox --sm-disable >"$art/openbox.log" 2>&1 &
openbox_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 20 wm_ready || { echo "$0: openbox did not start" >&2; exit 1; }

# The session bus and everything started on it end with the checks. The bus's daemons talk on
# both outputs; what they say goes to a log.
mkdir -p "$work/check"
status=0
HOME="$work/check" XDG_CONFIG_HOME="$work/check/.config" XDG_RUNTIME_DIR="$work/check" \
    timeout -k 5 120 dbus-run-session -- /usr/bin/python3 "$here/check_tree.py" "$bin" "$art" "$work" \
    2>"$art/a11y-bus.log" | tee -a "$art/a11y-bus.log" | grep --line-buffered -v '^SpiRegistry' ||
    status=${PIPESTATUS[0]}
exit "$status"
