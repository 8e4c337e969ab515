#!/usr/bin/env bash
# Removes what `make install` installed: the files in its list, then the
# folders the removal left empty, except the prefix's own (bin, lib, share and
# the folders directly in them, such as share/man, which may well have been
# there before) unless they are ours (lib/cuttlebox, share/cuttlebox).
#   scripts/uninstall.sh LIST
set -euo pipefail
list=${1:?usage: uninstall.sh LIST}
if [ ! -s "$list" ]; then
  echo "Nothing to uninstall: $list lists no installed files (make install writes it)." >&2
  exit 0
fi

mapfile -t files <"$list"
# The common folder of every installed file.
root=$(dirname "${files[0]}")
for f in "${files[@]}"; do
  while [ "$root" != / ] && [ "${f#"$root"/}" = "$f" ]; do root=$(dirname "$root"); done
done

for f in "${files[@]}"; do
  rm -f -- "$f"
done
for f in "${files[@]}"; do
  d=$(dirname "$f")
  while rel=${d#"$root"/}; [ "$rel" != "$d" ] && [[ "$rel" == */*/* || "${d##*/}" == cuttlebox ]] \
        && rmdir -- "$d" 2>/dev/null; do
    d=$(dirname "$d")
  done
done
rm -f -- "$list"
echo "Removed ${#files[@]} files from $root"
