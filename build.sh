#!/usr/bin/env bash
# Builds the plug-in modules and installs them for the current user.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINK_BUILD_TESTS=OFF
cmake --build build-release --target brink_plugins

scripts/install-plugins.sh build-release
