#!/usr/bin/env bash
# Files dragged from another program onto the window: a file that is no contact file is refused
# with a message; a contact file dropped over unsaved changes asks first, then opens, and F2
# writes it back byte for byte under its own name; the contacts of a dropped vCard go to their
# places in name order, F2 saves them with the list, and Ctrl+Z takes the whole drop back.
source "$(dirname "$0")/lib.sh"

people_file_bytes >"$E2E_WORK/people.vmr"
cp "$E2E_WORK/people.vmr" "$E2E_WORK/original.vmr"
printf 'Ann\n' >"$E2E_WORK/notes.txt"
start_main
shot empty

drag_to_main $BARE "$E2E_WORK/notes.txt"
expect_window Drop "after a text file was dropped" >/dev/null
shot refused
answer_box Drop Return
wait_active "$MAIN" "the main window after the refusal"

# A change, then the contact file dropped on the name: the question first, then the file.
keys Insert
drag_to_main $NAME_FIELD "$E2E_WORK/people.vmr"
[ "$DRAG_RESULT" = copy ] || fail "the window did not take the contact file (the source was told \"$DRAG_RESULT\")"
expect_window Warning "after a contact file was dropped over a change" >/dev/null
shot question
answer_box Warning alt+n
wait_active "$MAIN" "the main window after the dropped file opened"
[ -z "$(find_window Error)" ] || fail "the dropped contact file was refused"
shot opened

keys End Delete F2
{
    header_bytes 5
    record_bytes "Adams Mary" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
} >"$E2E_WORK/expected.vmr"
wait_bytes "$E2E_WORK/people.vmr" "$E2E_WORK/expected.vmr" people.vmr
keys ctrl+z F2
wait_bytes "$E2E_WORK/people.vmr" "$E2E_WORK/original.vmr" people-undone.vmr

# A vCard of two contacts, one of them Cyrillic, as a phone exports them.
printf '%s\r\n' BEGIN:VCARD VERSION:3.0 'FN:Brown Jim' 'ADR;TYPE=HOME:;;1 Elm Street;York;;YO1 7HH;' \
    'TEL;TYPE=CELL:07700 900123' END:VCARD BEGIN:VCARD VERSION:4.0 'FN:Жукова Анна' \
    'TEL:+7 812 000-00-00' END:VCARD >"$E2E_WORK/phone.vcf"
drag_to_main $BARE "$E2E_WORK/phone.vcf"
[ "$DRAG_RESULT" = copy ] || fail "the window did not take the vCard (the source was told \"$DRAG_RESULT\")"
expect_window Add "after a vCard was dropped" >/dev/null
shot added
answer_box Add Return
wait_active "$MAIN" "the main window after the contacts were added"
keys F2
{
    header_bytes 8
    record_bytes "Adams Mary" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "Brown Jim" $'1 Elm Street\r\nYork, YO1 7HH' "07700 900123"
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
    record_bytes $'\xC6\xF3\xEA\xEE\xE2\xE0 \xC0\xED\xED\xE0' "" "+7 812 000-00-00" # Жукова Анна
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/expected-added.vmr"
wait_bytes "$E2E_WORK/people.vmr" "$E2E_WORK/expected-added.vmr" people-added.vmr
keys ctrl+z F2
wait_bytes "$E2E_WORK/people.vmr" "$E2E_WORK/original.vmr" people-drop-undone.vmr
click_main $CLOSE
wait_app_exit "X on a saved list"
