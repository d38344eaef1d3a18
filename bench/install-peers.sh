#!/usr/bin/env bash
# Installs the peer limiters the host benchmark compares against (x42-dpl from
# x42-plugins, LSP's limiter from lsp-plugins-lv2), when either is missing. Only the
# host benchmark uses them; the build and the tests do not.
set -euo pipefail

packages=(x42-plugins lsp-plugins-lv2)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
