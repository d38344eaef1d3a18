#!/usr/bin/env bash
# Checks the sources' formatting, then builds and runs every test: the full build
# (the benchmarks compiled, not run), then everything again under AddressSanitizer
# and UndefinedBehaviorSanitizer, and under ThreadSanitizer the layers' unit tests
# but the GUI layer's, with the modules' tests of host calls from a second thread.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh

echo "== Formatting"
scripts/check-format.sh

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINK_BUILD_TESTS=ON -DBRINK_BUILD_BENCHMARKS=ON -DBRINK_WERROR=ON
cmake --build build -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRINK_BUILD_TESTS=ON -DBRINK_SANITIZE=ON -DBRINK_WERROR=ON
cmake --build build-sanitize -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRINK_BUILD_TESTS=ON -DBRINK_SANITIZE_THREAD=ON -DBRINK_WERROR=ON
cmake --build build-tsan -j "$jobs"

status=0
echo "== Tests"
(cd build && xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs") || status=1
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs") || status=1
echo "== Tests under ThreadSanitizer"
(cd build-tsan && TSAN_OPTIONS=second_deadlock_stack=1 \
    xvfb-run -a --server-args="-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs") || status=1
exit "$status"
