#!/usr/bin/env bash
# Builds the Debian package velmarin_<version>_<arch>.deb into build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velmarin_install run
velmarin_install_packaging
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVELMARIN_TESTS=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
ls build-package/velmarin_*.deb
