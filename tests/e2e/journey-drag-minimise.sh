#!/usr/bin/env bash
# The borderless window moves with the left button dragged on its surface, and "--" minimises it.
source "$(dirname "$0")/lib.sh"

start_main
read -r x0 y0 _ _ <<<"$(geometry "$MAIN")"
shot before

read -r bx by <<<"$BARE"
# A click is no drag: the window stays where it is when the pointer moves on, and the next press
# is the program's own (a window manager still moving the window would take it).
for _ in 1 2 3; do
    click_main $BARE
    xdotool mousemove_relative 50 40 sleep 0.2
done
read -r x y _ _ <<<"$(geometry "$MAIN")"
[ "$x,$y" = "$x0,$y0" ] || fail "clicked at $x0,$y0, the window moved to $x,$y with no button held"
# A drag as a hand makes it: the window follows the pointer, give or take the nudge that starts
# the drag.
drag_window "$MAIN" "$bx" "$by"
read -r x1 y1 _ _ <<<"$(geometry "$MAIN")"
shot dragged

click_main $MINIMISE
minimised() {
    xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN ||
        xprop -id "$MAIN" WM_STATE | grep -q 'window state: Iconic'
}
poll minimised || fail "\"--\" did not minimise the window ($(xprop -id "$MAIN" _NET_WM_STATE))"
[ -z "$(find_window Velmarin)" ] || fail "the minimised window is still shown"
shot minimised

# Brought back, it is where it was dragged to, and works.
xdotool windowactivate "$MAIN"
await_main "brought back"
read -r x2 y2 _ _ <<<"$(geometry "$MAIN")"
[ "$x2,$y2" = "$x1,$y1" ] || fail "brought back, the window is at $x2,$y2, not $x1,$y1"
shot restored
# It takes keys again: the editor opens, and counts as a change, so X asks.
keys n
expect_window Form2 "from the key N after the window came back" >/dev/null
keys Escape
wait_gone Form2 "after Esc"
wait_active "$MAIN" "the main window after Esc"
click_main $CLOSE
answer_box Warning alt+n
wait_app_exit "No to the question"
