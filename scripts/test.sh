#!/bin/sh
# Installs the packages, builds everything and runs every test: the Release
# build with all tests, then a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that runs the sanitizer tests and a short smoke
# of every fuzz target, then a ThreadSanitizer build of the threaded tests.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
JOBS=${JOBS:-$(nproc)}

BUILD_DIR=build ./scripts/build.sh
(cd build && ctest --output-on-failure -j "$JOBS" -LE '^(tsan)$')

CC=clang CXX=clang++ BUILD_DIR=build-asan ./scripts/build.sh \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_SANITIZE=ON -DTOLVANE_FUZZ=ON -DTOLVANE_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$JOBS" -L '^(sanitize|fuzz)$')

CC=clang CXX=clang++ BUILD_DIR=build-tsan ./scripts/build.sh \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_TSAN=ON -DTOLVANE_BENCH=OFF
# Qt is not instrumented: its thread and mutex hand-overs are invisible to the
# sanitizer, so reports from inside Qt are suppressed (tests/support/tsan-qt.supp).
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/../tests/support/tsan-qt.supp \
  ctest --output-on-failure -j "$JOBS" -L '^(tsan)$')
echo "All tests passed."
