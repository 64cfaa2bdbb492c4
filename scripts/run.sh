#!/bin/sh
# Installs the packages, builds Tolvane and starts it from the build's
# application folder.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=build ./scripts/build.sh
if [ -x build/app/Tolvane ]; then
  exec build/app/Tolvane
fi
echo "Built everything; the Tolvane window is not built yet."
