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
people_added_file_bytes >"$E2E_WORK/expected.vmr"
wait_bytes "$path" "$E2E_WORK/expected.vmr" saved.vmr
click_main $CLOSE
wait_app_exit "X on a saved list"
