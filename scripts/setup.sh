#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format ccache
  juce-modules-source fst-dev libfftw3-dev patch
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps imagemagick twm
  libasound2-dev libfreetype-dev libfontconfig1-dev fonts-dejavu-core
  fonts-roboto-unhinted fonts-noto-cjk
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxtst-dev
  libpng-dev libjpeg-dev zlib1g-dev
  locales
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

# A decimal-comma locale, so the tests can show number texts ignore the locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "Could not generate de_DE.UTF-8; its tests will be skipped"
fi
