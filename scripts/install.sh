#!/usr/bin/env bash
# Installs the built tree under a prefix (and $DESTDIR when set) and keeps the
# list of installed files for scripts/uninstall.sh.
#   scripts/install.sh BUILD PREFIX
set -euo pipefail
build=${1:?usage: install.sh BUILD PREFIX}
prefix=${2:?usage: install.sh BUILD PREFIX}
cmake --install "$build" --prefix "$prefix"
# cpack writes the same manifest when it stages a package: keep our own copy.
cp "$build/install_manifest.txt" "$build/installed-files.txt"
