#!/usr/bin/env bash
# Installs Velmarin into a staging folder and checks what a desktop needs of it: the desktop
# entry and the AppStream data validate, the MIME database knows .vmr files, the manual pages show
# with `man` and list every option the converter takes, the package lists every file and Debian's
# lintian finds no error and no warning in it, and the desktop entry's command line opens a file
# whose path has blanks.
# Usage: tests/package/run.sh <build-dir> <artifact-dir>
set -euo pipefail
build=$(realpath "$1")
artifacts=$(mkdir -p "$2" && realpath "$2")
id=org.velmarin.velmarin
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
check() { # name, command...
    local name=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name:"
        sed 's/^/    /' "$work/out"
        failed=$((failed + 1))
    fi
}

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share

quiet_validate() { # the validators print nothing when all is well
    local out
    out=$("$@" 2>&1) || { echo "$out"; return 1; }
    [ -z "$out" ] || [ "$out" = "✔ Validation was successful." ] || { echo "$out"; return 1; }
}
check "desktop entry validates" quiet_validate desktop-file-validate "$share/applications/$id.desktop"
check "AppStream data validates" quiet_validate appstreamcli validate --no-net --pedantic \
    "$share/metainfo/$id.metainfo.xml"

mime_type_of_vmr() {
    update-mime-database "$share/mime"
    printf '\0\0' >"$work/list.vmr"
    local type
    type=$(XDG_DATA_DIRS=$share:/usr/share gio info -a standard::content-type "$work/list.vmr" |
        sed -n 's/.*standard::content-type: //p')
    echo "content type: $type"
    [ "$type" = application/x-velmarin ]
}
check ".vmr files are application/x-velmarin" mime_type_of_vmr

icons_installed() {
    for f in icons/hicolor/32x32/apps/$id.png icons/hicolor/48x48/apps/$id.png \
        icons/hicolor/256x256/apps/$id.png icons/hicolor/32x32/mimetypes/application-x-velmarin.png \
        icons/hicolor/48x48/mimetypes/application-x-velmarin.png; do
        [ -f "$share/$f" ] || { echo "missing $f"; return 1; }
        file "$share/$f" | grep -q 'PNG image data' || { echo "not a PNG: $f"; return 1; }
    done
    identify -format '%wx%h\n' "$share/icons/hicolor/48x48/apps/$id.png" | grep -qx 48x48
}
check "icons are in the hicolor theme" icons_installed

# `man NAME` finds the installed page, and it renders without a complaint from groff.
man_page() { # name
    MANPATH=$share/man MANWIDTH=200 LC_ALL=C.UTF-8 man --nh --nj "$1" 2>"$work/man-$1.err" |
        sed 's/\xe2\x80\x90\|\xe2\x88\x92/-/g' # a hyphen or a minus sign as groff prints it: -
    [ ! -s "$work/man-$1.err" ] || { cat "$work/man-$1.err" >&2; return 1; }
}

manual_pages() {
    local page
    for page in velmarin velmarin-convert; do
        [ -f "$share/man/man1/$page.1.gz" ] || { echo "missing man1/$page.1.gz"; return 1; }
        gzip -t "$share/man/man1/$page.1.gz" || return 1
        man_page "$page" >"$artifacts/$page.1.txt" || { echo "man $page failed"; return 1; }
        grep -q "^NAME" "$artifacts/$page.1.txt" || { echo "man $page shows no NAME"; return 1; }
        for section in SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
            grep -qx "$section" "$artifacts/$page.1.txt" || { echo "man $page has no $section"; return 1; }
        done
    done
    # The converter's page is made from its --help: every option it names is on the page.
    local options missing=()
    options=$("$stage/usr/bin/velmarin-convert" --help | grep -oE '(^|[ ,(\[])--?[a-z][a-z0-9-]*' |
        sed 's/^[ ,(\[]//' | sort -u)
    [ -n "$options" ] || { echo "velmarin-convert --help names no option"; return 1; }
    for option in $options; do
        grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" "$artifacts/velmarin-convert.1.txt" ||
            missing+=("$option")
    done
    [ ${#missing[@]} -eq 0 ] || { echo "not on the page: ${missing[*]}"; return 1; }
    echo "options on the page: $(echo $options)"
}
check "man velmarin and man velmarin-convert show their pages" manual_pages

package_lists_files() {
    (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
    local deb
    deb=$(ls "$work"/package/velmarin_*.deb)
    cp "$deb" "$artifacts/"
    dpkg-deb --contents "$deb" >"$work/contents"
    for f in usr/bin/velmarin usr/bin/velmarin-convert usr/share/applications/$id.desktop \
        usr/share/metainfo/$id.metainfo.xml usr/share/mime/packages/$id.xml \
        usr/share/icons/hicolor/48x48/apps/$id.png \
        usr/share/icons/hicolor/48x48/mimetypes/application-x-velmarin.png \
        usr/share/man/man1/velmarin.1.gz usr/share/man/man1/velmarin-convert.1.gz \
        usr/share/doc/velmarin/copyright usr/share/doc/velmarin/changelog.gz; do
        grep -q " \./$f\$" "$work/contents" || { echo "missing $f"; cat "$work/contents"; return 1; }
    done
    dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
        { echo "Depends lacks the Qt libraries:"; dpkg-deb --field "$deb" Depends; return 1; }
}
check "the Debian package lists every file" package_lists_files

# Debian's own checker: no error and no warning. Overrides live in
# resources/package/lintian-overrides, each with its reason.
lintian_clean() {
    local deb
    deb=$(ls "$work"/package/velmarin_*.deb) || { echo "no package was built"; return 1; }
    lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1 |
        grep -v '^running with root privileges' | tee "$artifacts/lintian.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ]
}
check "lintian finds no error and no warning in the package" lintian_clean

# The desktop entry's command, as a file manager runs it, on a path with blanks: the file
# opens (a record added with Insert and saved with F2 lands in that very file).
opens_path_with_blanks() {
    local folder="$work/My Contacts"
    mkdir -p "$folder"
    local file="$folder/Family list.vmr"
    python3 - "$file" <<'PY'
import struct, sys
rec = lambda n: (n.encode('cp1251') + b' ' * 50)[:50] + b'Street'.ljust(200) + b'1'.ljust(20)
open(sys.argv[1], 'wb').write(struct.pack('<h', 0) + rec('Ann'))
PY
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop")
    [ "$exec_line" = "velmarin %f" ] || { echo "Exec is '$exec_line'"; return 1; }
    local display=:$((RANDOM % 200 + 300))
    Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    DISPLAY=$display openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    # %f is one argument: the path, blanks and all.
    DISPLAY=$display XDG_RUNTIME_DIR=$work "$stage/usr/bin/${exec_line%% *}" "$file" &
    local app=$!
    pids+=($app)
    local win
    win=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Velmarin$' | head -n 1)
    DISPLAY=$display xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    DISPLAY=$display xdotool key --window "$win" Insert F2
    for _ in $(seq 50); do
        [ "$(stat -c %s "$file")" -eq $((2 + 270 * 2)) ] && break
        sleep 0.2
    done
    DISPLAY=$display import -window root "$artifacts/package-open-with-blanks.png" || true
    kill "$app" 2>/dev/null || true
    [ "$(stat -c %s "$file")" -eq $((2 + 270 * 2)) ] || { echo "the file was not opened"; return 1; }
}
check "the desktop command opens a path with blanks" opens_path_with_blanks

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
