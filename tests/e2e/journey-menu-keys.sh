#!/usr/bin/env bash
# The file menu from the keyboard: the Menu key and Shift+F10 open it at the main window's top-left
# corner, Down moves the highlight, Enter chooses and Esc closes. Cancelling the Open dialog and
# saving through the Save dialog leave no settings file behind.
source "$(dirname "$0")/lib.sh"

# Waits for the file menu and checks that its top-left corner is the main window's.
expect_menu_at_corner() {
    local menu mx my mw mh wx wy _w _h
    menu=$(expect_window Form3 "$1")
    wait_active "$menu" "the file menu $1"
    read -r wx wy _w _h <<<"$(geometry "$MAIN")"
    read -r mx my mw mh <<<"$(geometry "$menu")"
    [ "$mx $my $mw $mh" = "$wx $wy 67 85" ] ||
        fail "the file menu $1 is at $mx,$my size ${mw}x$mh, not at the main window's corner $wx,$wy"
}

no_settings_written() {
    local config="$E2E_WORK/home$APP_STARTS/.config"
    [ -z "$(find "$config" -mindepth 1 -print -quit)" ] ||
        fail "$1 left $(find "$config" -mindepth 1 | tr '\n' ' ')in the config folder"
}

start_main
keys Menu
expect_menu_at_corner "from the Menu key"
shot menu
keys Escape
wait_gone Form3 "after Esc"
wait_active "$MAIN" "the main window after Esc closed the menu"

# Down to Open, Enter: the Open dialog; cancelled, it writes no settings.
keys shift+F10
expect_menu_at_corner "from Shift+F10"
keys Down Return
wait_gone Form3 "after Enter on Open"
dialog=$(expect_window "Choosing Open Filename ..." "after Enter on Open")
wait_active "$dialog" "the Open dialog"
shot open-dialog
keys Escape
wait_gone "Choosing Open Filename ..." "after Esc in the Open dialog"
wait_active "$MAIN" "the main window after the Open dialog was cancelled"
no_settings_written "cancelling the Open dialog"

# The highlight is where the keys left it (Open): two more Downs reach Save As.
keys shift+F10
expect_menu_at_corner "the second time"
keys Down Down
shot save-as-highlighted
keys Return
wait_gone Form3 "after Enter on Save As"
saved="$E2E_WORK/keys.vmr"
dialog=$(expect_window "Choosing Save Filename ..." "after Enter on Save As")
wait_active "$dialog" "the Save dialog"
shot save-dialog
file_dialog "Choosing Save Filename ..." "$saved"
{
    header_bytes 1
    default_record_bytes
} >"$E2E_WORK/expected.vmr"
wait_bytes "$saved" "$E2E_WORK/expected.vmr" keys.vmr
wait_active "$MAIN" "the main window after saving"
no_settings_written "saving through the Save dialog"

# One more Down reaches Exit; Enter ends the program at once, the list being saved.
keys Menu
expect_menu_at_corner "the third time"
keys Down Return
wait_app_exit "Exit chosen with the keys"
no_settings_written "the whole run"
