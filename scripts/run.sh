#!/bin/sh
# Installs the packages, builds Tolvane and starts it from the build's
# application folder (build/app mirrors the installed folder).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=build ./scripts/build.sh
exec build/app/Tolvane
