#!/usr/bin/env bash
# Files whose names take all 255 bytes a name may have, in Latin and in Cyrillic letters: each
# opens, takes a change and saves under its own name, leaving nothing else in its folder.
source "$(dirname "$0")/lib.sh"

people_file_bytes >"$E2E_WORK/people.vmr"
people_added_file_bytes >"$E2E_WORK/expected.vmr"

latin="$(printf 'L%.0s' {1..251}).vmr"
cyrillic="1$(printf 'Ж%.0s' {1..125}).vmr"
for name in "$latin" "$cyrillic"; do
    [ "$(printf '%s' "$name" | wc -c)" -eq 255 ] || fail "test data: the name is not 255 bytes"
    folder="$E2E_WORK/folder$APP_STARTS"
    mkdir -p "$folder"
    cp "$E2E_WORK/people.vmr" "$folder/$name"
    start_main "$folder/$name"
    keys Insert F2
    wait_bytes "$folder/$name" "$E2E_WORK/expected.vmr" "saved$APP_STARTS.vmr"
    [ -z "$(find_window Error)" ] || fail "the save of a 255-byte name failed"
    [ "$(ls -A "$folder")" = "$name" ] ||
        fail "the save left more than the file in its folder: $(ls -A "$folder" | tr '\n' ' ')"
    shot "saved$APP_STARTS"
    click_main $CLOSE
    wait_app_exit "X on a saved list"
done
