#!/usr/bin/env bash
# The windows as a screen reader finds them: the program on a session bus of its own, where the
# AT-SPI bus and its registry start on demand, read and pressed through Debian's pyatspi
# (accessibility.py says what it checks).
source "$(dirname "$0")/lib.sh"

/usr/bin/python3 -c 'import pyatspi' || fail "python3-pyatspi is missing"
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing"
mkdir -p "$E2E_WORK/bus"
status=0
# The bus and all it started end with the checks; its daemons' chatter goes to a log.
HOME="$E2E_WORK/bus" XDG_CONFIG_HOME="$E2E_WORK/bus/.config" XDG_RUNTIME_DIR="$E2E_WORK/bus" \
    dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/accessibility.py" \
    "$E2E_BIN" "$E2E_ART/$E2E_JOURNEY" "$E2E_WORK" >"$E2E_WORK/checks" \
    2>"$E2E_ART/$E2E_JOURNEY-bus.log" || status=$?
grep -v '^SpiRegistry' "$E2E_WORK/checks" | tee "$E2E_ART/$E2E_JOURNEY-checks.txt"
[ "$status" -eq 0 ] ||
    fail "$(grep -m1 '^FAIL' "$E2E_WORK/checks" || echo "the checks ended with status $status")"
