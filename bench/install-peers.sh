#!/usr/bin/env bash
# Installs the peer limiters the host benchmark compares against (x42-dpl from
# x42-plugins, LSP's limiter from lsp-plugins-lv2), when either is missing. Only the
# host benchmark uses them; the build and the tests do not.
set -euo pipefail

packages=(x42-plugins lsp-plugins-lv2)

"$(dirname "$0")/../scripts/install-packages.sh" "${packages[@]}"
