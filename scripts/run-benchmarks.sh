#!/usr/bin/env bash
# Runs every benchmark (those that need the desktop in the private X or
# Wayland session)
# and prints one table of figures against their targets.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
results="$build/bench-results"
mkdir -p "$results"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  args=(--benchmark_out="$results/$name.json" --benchmark_out_format=json)
  case "$name" in
    bench_wayland*)
      "$here/waysession.sh" "$b" "${args[@]}" ;;
    bench_desktop*|bench_capture*|bench_burst*|bench_paste*|bench_picker*|bench_routing*|bench_x11*)
      "$here/xsession.sh" "$b" "${args[@]}" ;;
    *) "$b" "${args[@]}" ;;
  esac || echo "$name failed (exit $?)"
done
echo
python3 "$here/bench-table.py" "$here/../bench/targets.tsv" "$results"
