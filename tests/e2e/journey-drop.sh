#!/usr/bin/env bash
# Files dragged from another program onto the window: a file that is no contact file is refused
# with a message; a contact file dropped over unsaved changes asks first, then opens, and F2
# writes it back byte for byte under its own name.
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
click_main $CLOSE
wait_app_exit "X on a saved list"
