#!/usr/bin/env bash
# The Find dialog keeps the keyboard in its search box when it is dragged, when its captions are
# clicked and when its surface is pressed. A drag with the right or the middle button ends with
# that button's release, and the next click is the program's.
source "$(dirname "$0")/lib.sh"

path="$E2E_WORK/find.vmr"
people_file_bytes >"$path"
start_main "$path"

# Moves the pointer on with no button held: window $1 must stay where it is.
expect_released() {
    local before
    before=$(geometry "$1")
    xdotool mousemove_relative 40 30 sleep 0.2 mousemove_relative 40 30 sleep 0.5
    [ "$(geometry "$1")" = "$before" ] ||
        fail "after $2 the window still follows the pointer with no button held"
}

open_find_dialog
drag_window "$FINDER" 250 12 1
# A click on each caption and a press on the bare surface, then the search is typed.
xdotool mousemove --window "$FINDER" 30 14 click 1 sleep 0.2 \
    mousemove --window "$FINDER" 60 75 click 1 sleep 0.2 \
    mousemove --window "$FINDER" 180 80 click 1 sleep 0.2
type_text zimm
shot typed
keys Return
wait_gone Form4 "after Enter in the search box"
wait_active "$MAIN" "the main window after the search"
# The record found is Zimmer Otto: its telephone is the one changed.
edit_field t "030 7654321"

# The right button drags the dialog, and its release ends the drag: the pointer moves on alone,
# and a click on "Cancel" closes the dialog.
open_find_dialog
drag_window "$FINDER" 180 80 3
expect_released "$FINDER" "a drag with the right button"
shot right-dragged
xdotool mousemove --window "$FINDER" 220 75 click 1
wait_gone Form4 "after Cancel, clicked after a right-button drag"
wait_active "$MAIN" "the main window after Cancel"

# The middle button drags the main window the same way; the next right click opens the menu.
read -r bx by <<<"$BARE"
drag_window "$MAIN" "$bx" "$by" 2
expect_released "$MAIN" "a drag of the main window with the middle button"
shot middle-dragged
menu_command $BARE Save
{
    header_bytes 6
    record_bytes "Adams Mary" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 7654321"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/expected.vmr"
wait_bytes "$path" "$E2E_WORK/expected.vmr" found-and-saved.vmr
click_main $CLOSE
wait_app_exit "X on a saved list"
