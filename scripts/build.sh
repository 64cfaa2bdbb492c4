#!/bin/sh
# Configures and builds Tolvane into build/ (Release). Extra arguments go to
# CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
# A compiler cache, when one is installed, speeds up rebuilds on a
# developer's machine; CI builds without it.
LAUNCHER=""
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release $LAUNCHER "$@"
cmake --build "$BUILD_DIR" -j "$JOBS"
