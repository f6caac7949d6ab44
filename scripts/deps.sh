#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Velmarin need, when any is
# missing. Sourced by run.sh, test.sh and bench/run.sh: it defines the lists and the functions
# below and nothing else, so the caller's shell options stay as the caller set them.
# velmarin_install installs what the tests need too; pass "run" for the program alone.

velmarin_packages_run=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
                       fonts-liberation fonts-dejavu-core qt6-qpa-plugins python3)
velmarin_packages_test=(xvfb openbox xdotool xsel imagemagick x11-utils x11-xkb-utils clang libclang-rt-14-dev
                        libbenchmark-dev clang-format e2fsprogs libcap2-bin
                        desktop-file-utils appstream shared-mime-info xdg-utils dpkg-dev file
                        libglib2.0-bin python3-vobject abook khard lintian man-db
                        dbus-daemon at-spi2-core python3-pyatspi)
velmarin_packages_packaging=(dpkg-dev file)

velmarin_install() {
    local wanted=("${velmarin_packages_run[@]}")
    [ "${1:-test}" = run ] || wanted+=("${velmarin_packages_test[@]}")
    velmarin_install_list "${wanted[@]}"
}

velmarin_install_packaging() {
    velmarin_install_list "${velmarin_packages_packaging[@]}"
}

velmarin_install_list() {
    local wanted=("$@")
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
