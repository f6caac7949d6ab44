#!/usr/bin/env bash
# Installs Velmarin into a staging folder and checks what a desktop needs of it: the desktop
# entry and the AppStream data validate, the MIME database knows .vmr files, the package lists
# every file, and the desktop entry's command line opens a file whose path has blanks.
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

package_lists_files() {
    (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
    local deb
    deb=$(ls "$work"/package/velmarin_*.deb)
    cp "$deb" "$artifacts/"
    dpkg-deb --contents "$deb" >"$work/contents"
    for f in usr/bin/velmarin usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
        usr/share/mime/packages/$id.xml usr/share/icons/hicolor/48x48/apps/$id.png \
        usr/share/icons/hicolor/48x48/mimetypes/application-x-velmarin.png; do
        grep -q " \./$f\$" "$work/contents" || { echo "missing $f"; cat "$work/contents"; return 1; }
    done
    dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
        { echo "Depends lacks the Qt libraries:"; dpkg-deb --field "$deb" Depends; return 1; }
}
check "the Debian package lists every file" package_lists_files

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
