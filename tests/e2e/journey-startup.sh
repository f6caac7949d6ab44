#!/usr/bin/env bash
# Start-up: the bare window; a missing file and damaged files named on the command line, whose
# messages come before the main window and leave the files as they were.
source "$(dirname "$0")/lib.sh"

start_main
read -r _ _ width height <<<"$(geometry "$MAIN")"
[ "${width}x$height" = 305x94 ] || fail "the main window is ${width}x$height, not 305x94"
shot bare
click_main $CLOSE
wait_app_exit "X on an untouched list"

missing="$E2E_WORK/missing.vmr"
start_app "$missing"
expect_window Open "for a missing file" >/dev/null
[ -z "$(find_window Velmarin)" ] || fail "the main window showed before the Open message"
shot missing-file
answer_box Open Return
await_main "after the Open message"
shot missing-file-main
click_main $CLOSE
wait_app_exit "X after a missing file"
[ ! -e "$missing" ] || fail "the missing file was created"

# A header of -1, and a header promising two records where the file holds one.
printf '\xff\xff' >"$E2E_WORK/negative.vmr"
{
    header_bytes 2
    default_record_bytes
} >"$E2E_WORK/short.vmr"
for damaged in negative short; do
    file="$E2E_WORK/$damaged.vmr"
    cp "$file" "$E2E_WORK/$damaged.orig"
    start_app "$file"
    expect_window Error "for the $damaged file" >/dev/null
    [ -z "$(find_window Velmarin)" ] || fail "the main window showed before the Error message"
    shot "$damaged-file"
    answer_box Error Return
    await_main "after the Error message"
    shot "$damaged-file-main"
    # Nothing was loaded, nothing changed: X ends the program without a question.
    click_main $CLOSE
    wait_app_exit "X after the $damaged file"
    expect_bytes "$file" "$E2E_WORK/$damaged.orig" "$damaged.vmr"
done
