#!/usr/bin/env bash
# Installs the plug-in modules built in <build dir> for the current user: Brink.vst3
# into ~/.vst3 and the VST 2.4 module into ~/.vst, each replacing an older copy.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi

# Written by the build: where each module lands for the configured build type.
manifest="$1/plugin-modules.txt"
if [ ! -f "$manifest" ]; then
  echo "$manifest not found: configure $1 and build brink_plugins first" >&2
  exit 1
fi

module_path() {
  sed -n "s/^$1=//p" "$manifest"
}

# Copied beside the destination first and then renamed into place: a host that has
# the old module loaded keeps its mapping, and no host sees a half-written module.
install_module() {
  local source=$1 folder=$2
  local name staging
  name=$(basename "$source")
  staging="$folder/.$name.new"
  if [ ! -e "$source" ]; then
    echo "$source not found: build brink_plugins in $(dirname "$manifest") first" >&2
    exit 1
  fi
  mkdir -p "$folder"
  rm -rf "$staging"
  cp -R "$source" "$staging"
  rm -rf "${folder:?}/$name"
  mv "$staging" "$folder/$name"
  echo "Installed $folder/$name"
}

install_module "$(module_path VST3)" "$HOME/.vst3"
install_module "$(module_path VST)" "$HOME/.vst"
