#!/usr/bin/env bash
# The question before unsaved changes go: Cancel keeps the program running, No ends it and leaves
# the file alone, Yes (the default) on a list without a name asks for one and saves there.
source "$(dirname "$0")/lib.sh"

path="$E2E_WORK/kept.vmr"
people_file_bytes >"$E2E_WORK/people.vmr"
cp "$E2E_WORK/people.vmr" "$path"
start_main "$path"
keys Insert
click_main $CLOSE
expect_window Warning "after X on a changed list" >/dev/null
shot question
answer_box Warning Escape
await_main "after Cancel"
app_running || fail "Cancel ended the program"
shot cancelled

click_main $CLOSE
answer_box Warning alt+n
wait_app_exit "No to the question"
expect_bytes "$path" "$E2E_WORK/people.vmr" kept.vmr

# A new list, one record added: Yes needs a name first; without one the program stays.
start_main
keys Insert
click_main $CLOSE
answer_box Warning Return
dialog=$(expect_window "Choosing Save Filename ..." "after Yes on an unnamed list")
wait_active "$dialog" "the Save dialog"
keys Escape
wait_gone "Choosing Save Filename ..." "after Escape"
await_main "after the Save dialog was cancelled"
app_running || fail "the program ended though no name was chosen"
click_main $CLOSE
answer_box Warning Return
saved="$E2E_WORK/untitled.vmr"
file_dialog "Choosing Save Filename ..." "$saved"
wait_app_exit "Yes to the question and a name chosen"
{
    header_bytes 2
    default_record_bytes
    default_record_bytes
} >"$E2E_WORK/expected.vmr"
expect_bytes "$saved" "$E2E_WORK/expected.vmr" untitled.vmr
