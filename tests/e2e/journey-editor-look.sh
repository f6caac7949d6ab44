#!/usr/bin/env bash
# The in-place editor lies exactly over the field it edits, in its own colour; Enter shows the new
# text in the main window, Esc drops what was typed.
source "$(dirname "$0")/lib.sh"

start_main
read -r mx my _ _ <<<"$(geometry "$MAIN")"
shot before

# Opens the editor with a double click at ($1,$2) and checks it covers X Y WIDTH HEIGHT ($3) of the
# main window.
open_editor_at() {
    double_click_main "$1" "$2"
    EDITOR=$(expect_window Form2 "from a double click at $1,$2")
    wait_active "$EDITOR" "the editor"
    local ex ey ew eh x y w h
    read -r ex ey ew eh <<<"$(geometry "$EDITOR")"
    read -r x y w h <<<"$3"
    [ "$ex $ey $ew $eh" = "$((mx + x)) $((my + y)) $w $h" ] ||
        fail "the editor is at $ex,$ey size ${ew}x$eh, not over the field at $((mx + x)),$((my + y)) size ${w}x$h"
}

# The colour at ($1,$2) of the screenshot $3, as RRGGBB.
pixel() {
    convert "$E2E_ART/$E2E_JOURNEY-$3.png" -format "%[hex:p{$1,$2}]" info:
}

open_editor_at $NAME_FIELD "8 4 241 17"
shot name-editor
# Right of the selected text the box shows its own cyan.
colour=$(pixel $((mx + 220)) $((my + 12)) name-editor)
[ "$colour" = 05E4E4 ] || fail "the editor's box is #$colour, not #05E4E4"
type_text "Quincy Adams"
keys Return
wait_gone Form2 "after Enter"
wait_active "$MAIN" "the main window after Enter"
shot renamed
# The name's line of the window shows something else now.
crop() {
    convert "$E2E_ART/$E2E_JOURNEY-$1.png" -crop "240x16+$((mx + 8))+$((my + 4))" +repage \
        "$E2E_WORK/$1-name.png"
}
crop before
crop renamed
status=0
compare -metric AE "$E2E_WORK/before-name.png" "$E2E_WORK/renamed-name.png" null: 2>/dev/null ||
    status=$?
[ "$status" -ne 0 ] || fail "the name's line looks the same after the rename"
[ "$status" -eq 1 ] || fail "the screenshots of the name could not be compared"

open_editor_at $ADDRESS_FIELD "8 20 241 32"
type_text "Nowhere"
keys Escape
wait_gone Form2 "after Esc"
wait_active "$MAIN" "the main window after Esc"
shot dropped

# A click elsewhere in the main window takes the focus from the editor, which drops its text.
open_editor_at $PHONE_FIELD "36 52 180 17"
type_text "555 0000"
click_main $BARE
wait_gone Form2 "after a click on the main window"
wait_active "$MAIN" "the main window after the editor lost the focus"
shot left

path="$E2E_WORK/look.vmr"
keys F2
file_dialog "Choosing Save Filename ..." "$path"
{
    header_bytes 1
    record_bytes "Quincy Adams" Address Phone
} >"$E2E_WORK/expected.vmr"
wait_bytes "$path" "$E2E_WORK/expected.vmr" look.vmr
click_main $CLOSE
wait_app_exit "X after saving"
