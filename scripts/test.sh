#!/usr/bin/env bash
# Builds Velmarin and runs the whole test suite: unit and widget tests, the real-window suite
# under Xvfb, and the format check. Screenshots and logs go to artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velmarin_install test

jobs=$(nproc)
mkdir -p artifacts

echo "== build (warnings are errors)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_WERROR=ON -DVELMARIN_TESTS=ON >/dev/null
cmake --build build -j"$jobs"

echo "== format"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find app data ui tests bench -name '*.cpp' -o -name '*.h')
clang-format --dry-run -Werror $files

echo "== unit and widget tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== real-window tests"
tests/e2e/run.sh build/velmarin artifacts/e2e
