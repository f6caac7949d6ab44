#!/usr/bin/env bash
# A new list typed in: the first record renamed, four more added with Add and Insert, each put at
# its place by name; saved through the menu's Save As and the real Save dialog; left through the
# menu's Exit without a question, since everything is saved.
source "$(dirname "$0")/lib.sh"

start_main
shot empty

edit_field dbl $NAME_FIELD "Zimmer Otto"
edit_field dbl $ADDRESS_FIELD "Hauptstr. 5" "10115 Berlin"
edit_field dbl $PHONE_FIELD "030 1234567"
shot zimmer

# Add puts "New Name" before Zimmer; the new name keeps it first.
click_main $ADD
edit_field n "Adams Mary"
edit_field a "12 Oak Lane" "Leeds LS1 4AB"
edit_field t "0113 496 0000"
shot adams

# Between Adams and Zimmer, in any case of letters.
keys Insert
edit_field F5 "de Vries Anna"
edit_field F6 "Prinsengracht 263" "Amsterdam"
edit_field F7 "020 555 0199"

# Added between de Vries and Zimmer; a Cyrillic name moves to the end.
click_main $ADD
edit_field n "Жукова Вера"
edit_field a "ул. Ленина 7" "Москва"
edit_field t "+7 495 123-45-67"
shot zhukova

keys Insert
edit_field n "Moreau Luc"
edit_field a "8 rue Victor Hugo" "69002 Lyon"
edit_field t "04 78 00 00 00"

# One more, left as Add makes it.
click_main $ADD
shot added

path="$E2E_WORK/people.vmr"
menu_command $BARE "Save As"
file_dialog "Choosing Save Filename ..." "$path"
wait_active "$MAIN" "the main window after saving"
shot saved

menu_command $BARE Exit
wait_app_exit "the menu's Exit after saving"

people_file_bytes >"$E2E_WORK/expected.vmr"
expect_bytes "$path" "$E2E_WORK/expected.vmr" people.vmr
