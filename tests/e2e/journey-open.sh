#!/usr/bin/env bash
# Opening through the menu and the real Open dialog: a damaged file is refused with a message and
# changes nothing; a good one is read whole, as Save As to another name shows byte for byte.
source "$(dirname "$0")/lib.sh"

people_file_bytes >"$E2E_WORK/people.vmr"
printf '\xff\xff' >"$E2E_WORK/damaged.vmr"
start_main
shot empty

# The menu goes when the focus goes back to the main window (clicked above the menu, which
# opened with its corner at the pointer).
click_main $BARE 3
expect_window Form3 "after a right click" >/dev/null
shot menu
click_main 275 10
wait_gone Form3 "after a click on the main window"
wait_active "$MAIN" "the main window after the menu went"

menu_command $BARE Open
file_dialog "Choosing Open Filename ..." "$E2E_WORK/damaged.vmr"
expect_window Error "for the damaged file" >/dev/null
shot damaged
answer_box Error Return
wait_active "$MAIN" "the main window after the Error message"

menu_command $BARE Open
file_dialog "Choosing Open Filename ..." "$E2E_WORK/people.vmr"
wait_active "$MAIN" "the main window after opening"
[ -z "$(find_window Error)" ] || fail "the good file was refused"
shot opened

copy="$E2E_WORK/copy.vmr"
menu_command $BARE "Save As"
file_dialog "Choosing Save Filename ..." "$copy"
wait_bytes "$copy" "$E2E_WORK/people.vmr" copy.vmr
shot saved-as

# Nothing changed since: the menu's New asks nothing and starts a list of one record.
menu_command $BARE New
wait_active "$MAIN" "the main window after New"
shot new
keys F2
file_dialog "Choosing Save Filename ..." "$E2E_WORK/new.vmr"
{
    header_bytes 1
    default_record_bytes
} >"$E2E_WORK/expected-new.vmr"
wait_bytes "$E2E_WORK/new.vmr" "$E2E_WORK/expected-new.vmr" new.vmr
menu_command $BARE Exit
wait_app_exit "the menu's Exit"
cmp -s "$E2E_WORK/damaged.vmr" <(printf '\xff\xff') || fail "the damaged file was changed"
