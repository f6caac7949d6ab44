#!/usr/bin/env bash
# A save under a limit on the size of files (ulimit -f), started with the limit's signal at its
# default: the save fails with the system's reason, the old file stays byte for byte, no stray
# file is left, and the program goes on; with the limit lifted the same changes save.
source "$(dirname "$0")/lib.sh"

folder="$E2E_WORK/limited"
mkdir -p "$folder"
path="$folder/people.vmr"
people_file_bytes >"$E2E_WORK/people.vmr"
cp "$E2E_WORK/people.vmr" "$path"

[ -z "$(trap -p XFSZ)" ] || fail "the journey's shell does not leave SIGXFSZ at its default"
start_main "$path"
# The old file is 1622 bytes; with one more record the list needs 1892.
prlimit --pid "$APP_PID" --fsize=1700: || fail "prlimit could not limit the program's file size"
keys Insert F2
expect_window Error "after F2 over the size limit" >/dev/null
shot error
answer_box Error Return
wait_active "$MAIN" "the main window after the Error message"
app_running || fail "the program ended at the size limit"
expect_bytes "$path" "$E2E_WORK/people.vmr" kept.vmr
[ "$(ls -A "$folder")" = people.vmr ] || fail "the failed save left $(ls -A "$folder" | tr '\n' ' ')"

prlimit --pid "$APP_PID" --fsize=unlimited: || fail "prlimit could not lift the limit"
keys F2
{
    header_bytes 7
    record_bytes "Adams Mary" $'12 Oak Lane\r\nLeeds LS1 4AB' "0113 496 0000"
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    default_record_bytes
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/expected.vmr"
wait_bytes "$path" "$E2E_WORK/expected.vmr" saved.vmr
click_main $CLOSE
wait_app_exit "X on a saved list"
