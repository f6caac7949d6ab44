#!/usr/bin/env bash
# Two Velmarin windows on one file. The first adds a record and saves; the second, which opened
# the file before that, deleted one and asks before it writes over the first one's save: No keeps
# the file as the first one left it (and the changes still unsaved), Yes overwrites it. The save
# question of X asks too, and its No keeps the program running.
source "$(dirname "$0")/lib.sh"

path="$E2E_WORK/shared.vmr"
people_file_bytes >"$path"

start_main "$path"
first=$MAIN
first_pid=$APP_PID
start_app "$path"
# The second main window: the one that is not the first.
second_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Velmarin$' 2>/dev/null); do
        [ "$id" != "$first" ] && echo "$id" && return 0
    done
    return 1
}
poll second_window >/dev/null || fail "the second window did not appear"
second=$(second_window)
wait_active "$second" "the second window at start"
# Side by side, so that a click reaches the window meant.
xdotool windowmove "$first" 20 20 windowmove "$second" 20 300

# The first adds a record and saves: nobody else has touched the file, so it asks nothing.
xdotool windowactivate "$first"
wait_active "$first" "the first window"
keys Insert F2
people_added_file_bytes >"$E2E_WORK/first.vmr"
wait_bytes "$path" "$E2E_WORK/first.vmr" first-save.vmr
[ -z "$(find_window Save)" ] || fail "the first window asked before saving a file nobody changed"

# The second deletes Adams Mary and saves: it asks, and No writes nothing.
xdotool windowactivate "$second"
wait_active "$second" "the second window"
keys Delete F2
expect_window Save "after F2 in the second window" >/dev/null
shot question
answer_box Save alt+n
wait_active "$second" "the second window after No"
expect_bytes "$path" "$E2E_WORK/first.vmr" kept-after-no.vmr

# Still unsaved, it asks again; Yes overwrites.
keys F2
answer_box Save alt+y
{
    header_bytes 5
    record_bytes "de Vries Anna" $'Prinsengracht 263\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    default_record_bytes
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 1234567"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/second.vmr"
wait_bytes "$path" "$E2E_WORK/second.vmr" second-save.vmr
MAIN=$second
click_main $CLOSE
wait_app_exit "X in the second window, saved"

# The first, clean since its save, deletes a record and closes: Yes to saving the changes meets
# the other's save, and No there keeps the program running with the file untouched.
APP_PID=$first_pid
MAIN=$first
xdotool windowactivate "$first"
wait_active "$first" "the first window again"
keys Delete
click_main $CLOSE
answer_box Warning Return
answer_box Save alt+n
await_main "after No to overwriting"
app_running || fail "No to overwriting ended the program"
expect_bytes "$path" "$E2E_WORK/second.vmr" kept-by-first.vmr
click_main $CLOSE
answer_box Warning alt+n
wait_app_exit "No to saving the changes"
expect_bytes "$path" "$E2E_WORK/second.vmr" final.vmr
