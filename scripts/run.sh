#!/usr/bin/env bash
# Builds Velmarin and starts it, on the contact file given, if any.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velmarin_install run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target velmarin -j"$(nproc)"
exec build/velmarin "$@"
