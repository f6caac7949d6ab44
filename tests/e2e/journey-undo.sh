#!/usr/bin/env bash
# Undo and Redo from the keyboard: a record deleted by mistake comes back with Ctrl+Z, and F2 then
# writes the file as it was read, byte for byte; a rename with its move is taken back and given
# again as one step; Z alone does nothing.
source "$(dirname "$0")/lib.sh"

path="$E2E_WORK/undo.vmr"
people_file_bytes >"$E2E_WORK/people.vmr"
cp "$E2E_WORK/people.vmr" "$path"
start_main "$path"

# de Vries Anna, the second record, deleted and brought back.
keys Up Delete
shot deleted
keys ctrl+z
shot undone
keys F2
wait_bytes "$path" "$E2E_WORK/people.vmr" undone.vmr

# Adams Mary renamed Young Tom: the record moves before Zimmer. Z and Shift+Z without Ctrl change nothing; Ctrl+Z
# takes the rename and the move back in one step, Ctrl+Shift+Z gives them again.
keys Home
edit_field n "Young Tom"
keys z shift+z
keys ctrl+z
shot rename-undone
keys F2
wait_bytes "$path" "$E2E_WORK/people.vmr" rename-undone.vmr
keys ctrl+shift+z
shot rename-redone
keys F2
{
    header_bytes 6
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    record_bytes "Young Tom" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/renamed.vmr"
wait_bytes "$path" "$E2E_WORK/renamed.vmr" rename-redone.vmr

# Everything is saved: X ends the program without a question.
click_main $CLOSE
wait_app_exit "X on a saved list"
