#!/usr/bin/env bash
# Working on a saved list: F2 writes it back as it was read; a renamed record moves to its place,
# one is deleted, the Find dialog picks records (from the current one, or from the first), the
# keys and the arrows step through the list; F2 saves it all and X ends without a question.
source "$(dirname "$0")/lib.sh"

path="$E2E_WORK/edit.vmr"
people_file_bytes >"$E2E_WORK/people.vmr"
cp "$E2E_WORK/people.vmr" "$path"
start_main "$path"
shot opened

# The file is read whole at the start: gone from the disk, F2 (asked whether to write over what
# another program did, and told Yes) puts back the same bytes.
rm "$path"
keys F2
answer_box Save alt+y
wait_bytes "$path" "$E2E_WORK/people.vmr" resaved.vmr

# Adams, the first record, renamed: it moves between New Name and Zimmer.
keys Home
edit_field n "Young Tom"
shot renamed
# The one before it now is New Name, which goes.
click_main $PREVIOUS
keys Delete
shot deleted

# Cancel and Esc leave the current record as it is.
open_find_dialog label
type_text moreau
xdotool mousemove --window "$FINDER" 214 76 click 1
wait_gone Form4 "after Cancel"
wait_active "$MAIN" "the main window after Cancel"
open_find_dialog
keys Escape
wait_gone Form4 "after Esc"
wait_active "$MAIN" "the main window after Esc"

# Searched from the current record (Young Tom), case aside.
open_find_dialog
type_text zimm
shot find-typed
keys Return
wait_gone Form4 "after searching"
wait_active "$MAIN" "the main window after a search"
edit_field t "030 7654321"

# End is Жукова; three steps back and one on is Young Tom.
keys End Down Down Down
click_main $NEXT
edit_field t "01632 960 001"

# De Vries lies before the current record: not found, until the search starts at the first.
open_find_dialog
type_text vries
keys Return
expect_window Find "after searching for a name before the current record" >/dev/null
shot not-found
answer_box Find Return
wait_active "$MAIN" "the main window after \"String not found\""
open_find_dialog
xdotool mousemove --window "$FINDER" 22 76 click 1
keys Return
wait_gone Form4 "after searching from the first record"
wait_active "$MAIN" "the main window after a search from the first record"
edit_field a "Keizersgracht 1" "Amsterdam"
shot found-first

{
    header_bytes 5
    record_bytes "de Vries Anna" $'Keizersgracht 1\r\nAmsterdam' "020 555 0199"
    record_bytes "Moreau Luc" $'8 rue Victor Hugo\r\n69002 Lyon' "04 78 00 00 00"
    record_bytes "Young Tom" $'12 Oak Lane\r\nLeeds LS1 4AB' "01632 960 001"
    record_bytes "Zimmer Otto" $'Hauptstr. 5\r\n10115 Berlin' "030 7654321"
    record_bytes "$ZHUKOVA_1251" "$LENINA_1251"$'\r\n'"$MOSKVA_1251" "+7 495 123-45-67"
} >"$E2E_WORK/expected.vmr"
keys F2
wait_bytes "$path" "$E2E_WORK/expected.vmr" edited.vmr

click_main $CLOSE
wait_app_exit "X after F2 saved the changes"
expect_bytes "$path" "$E2E_WORK/expected.vmr" edited.vmr
