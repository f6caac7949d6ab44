#!/usr/bin/env bash
# A paste from an empty clipboard (no program owns it, as after log-in): Shift+Insert, Ctrl+V and
# the middle button paste nothing, in the field editor and in the Find dialog, and the program
# goes on with the record as it was. Text on the clipboard is pasted.
source "$(dirname "$0")/lib.sh"

path="$E2E_WORK/paste.vmr"
people_file_bytes >"$E2E_WORK/people.vmr"
cp "$E2E_WORK/people.vmr" "$path"
start_main "$path"

# Every way to paste into a text box, the window's own id in $1 and a point in its box in $2 $3.
paste_every_way() {
    local way
    empty_clipboards
    for way in shift+Insert ctrl+v middle; do
        if [ $way = middle ]; then
            xdotool mousemove --window "$1" "$2" "$3" click 2
        else
            keys $way
        fi
        sleep 0.3
        app_running || fail "$way with an empty clipboard ended the program"
    done
}

keys n
editor=$(expect_window Form2 "from N")
wait_active "$editor" "the name editor"
paste_every_way "$editor" 30 8
shot editor-nothing-pasted
# The name is still the whole text, selected: Enter stores it as it was.
keys Return
wait_gone Form2 "after Enter"
wait_active "$MAIN" "the main window after the editor closed"

open_find_dialog
paste_every_way "$FINDER" 100 38
shot find-nothing-pasted
keys Escape
wait_gone Form4 "after Esc"
wait_active "$MAIN" "the main window after Esc"

keys F2
wait_bytes "$path" "$E2E_WORK/people.vmr" unchanged.vmr

# With text on the clipboard the editor takes it: Adams Mary becomes Pasted Name and moves to
# her place by name.
offer_clipboard "Pasted Name"
keys n
editor=$(expect_window Form2 "from N")
wait_active "$editor" "the name editor"
keys ctrl+v
shot pasted
keys Return
wait_gone Form2 "after Enter"
wait_active "$MAIN" "the main window after the editor closed"
stop_clipboard_offer
keys F2
{
    header_bytes 6
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    record_bytes "Pasted Name" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/expected.vmr"
wait_bytes "$path" "$E2E_WORK/expected.vmr" pasted.vmr

click_main $CLOSE
wait_app_exit "X on a saved list"
