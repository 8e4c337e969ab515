#!/usr/bin/env bash
# Runs every benchmark; those that need the desktop run in the private X session.
set -eu
build=$1
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    bench_desktop*|bench_capture*) "$(dirname "$0")/xsession.sh" "$b" ;;
    *) "$b" ;;
  esac
done
