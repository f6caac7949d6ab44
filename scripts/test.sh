#!/usr/bin/env bash
# Builds Velmarin and runs the whole test suite: the format check, the unit and widget tests, the
# real-window suite under Xvfb (the windows as a screen reader finds them on the accessibility bus
# among its journeys), the installation and the Debian package, the same unit and widget tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run of the loader.
# Screenshots and logs go to artifacts/. FUZZ_SECONDS (default 60) bounds the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velmarin_install test

jobs=$(nproc)
mkdir -p artifacts
failed=()

stages=0
stage() { echo; echo "== $*"; stages=$((stages + 1)); }

stage "format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

stage "build (warnings are errors)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_WERROR=ON -DVELMARIN_TESTS=ON >/dev/null
cmake --build build -j"$jobs"

stage "unit and widget tests"
ctest --test-dir build --output-on-failure -j"$jobs" || failed+=("unit and widget tests")

stage "real-window tests"
tests/e2e/run.sh build/velmarin artifacts/e2e || failed+=("real-window tests")

stage "installation and Debian package"
tests/package/run.sh build artifacts/package || failed+=("installation and package")

stage "unit and widget tests under AddressSanitizer and UndefinedBehaviorSanitizer"
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMARIN_SANITIZE=ON \
    -DVELMARIN_WERROR=ON -DVELMARIN_TESTS=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" || failed+=("sanitizer tests")

stage "fuzzing the loader for ${FUZZ_SECONDS:-60} s"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARIN_FUZZ=ON \
    -DVELMARIN_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_loader -j"$jobs"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Inputs that once found a fault run first, as regression cases.
if build-fuzz/tests/fuzz/fuzz_loader -runs=0 tests/fuzz/regressions tests/fuzz/seeds &&
   build-fuzz/tests/fuzz/fuzz_loader -max_total_time="${FUZZ_SECONDS:-60}" -max_len=20000 -rss_limit_mb=2048 \
       -artifact_prefix=artifacts/fuzz- -print_final_stats=1 "$corpus" tests/fuzz/seeds \
       > artifacts/fuzz.log 2>&1; then
    echo "fuzzing found nothing ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' artifacts/fuzz.log))"
else
    tail -n 40 artifacts/fuzz.log || true
    echo "fuzzing found a fault: the input is in artifacts/fuzz-*; keep it in tests/fuzz/regressions"
    failed+=("fuzzing")
fi

echo
[ ${#failed[@]} -eq 0 ] || printf 'FAILED: %s\n' "${failed[@]}"
# The format and build stages stop the script when they fail; the others are counted here.
echo "stages: $((stages - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
