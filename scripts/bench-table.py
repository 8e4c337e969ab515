#!/usr/bin/env python3
"""Prints one table of every benchmark figure against its target.

bench-table.py TARGETS RESULTS_DIR: RESULTS_DIR holds one Google Benchmark
JSON file per binary (NAME.json); TARGETS is bench/targets.tsv."""
import json
import os
import re
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(results_dir, binary):
    path = os.path.join(results_dir, binary + ".json")
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return None


def value_of(run, field):
    if field == "real_time":
        return run["real_time"] * UNIT_MS.get(run.get("time_unit", "ns"), 1.0)
    return run.get(field)


def main():
    targets, results_dir = sys.argv[1], sys.argv[2]
    rows = []
    for line in open(targets, encoding="utf-8"):
        if not line.strip() or line.startswith("#"):
            continue
        binary, pattern, field, target, unit, figure = line.rstrip("\n").split("\t")
        runs = load(results_dir, binary)
        measured, verdict = "not run", "-"
        if runs is not None:
            hits = [r for r in runs if re.search(pattern, r.get("name", ""))
                    and r.get("run_type", "iteration") != "aggregate"]
            errors = [r for r in hits if r.get("error_occurred")]
            values = [v for v in (value_of(r, field) for r in hits if not r.get("error_occurred"))
                      if v is not None]
            if values:
                v = values[-1]
                measured = f"{v:.3g}"
                if target != "-":
                    limit = float(target[1:])
                    ok = v < limit if target[0] == "<" else v > limit
                    verdict = "met" if ok else "NOT met"
            elif errors:
                measured = "error: " + errors[0].get("error_message", "")[:40]
        shown = f"{measured} {unit}" if measured[0].isdigit() or measured[0] == "-" else measured
        rows.append((figure, (target + " " + unit) if target != "-" else "report", shown, verdict))
    widths = [max(len(r[i]) for r in rows + [("figure", "target", "measured", "met")]) for i in range(4)]
    head = ("figure", "target", "measured", "met")
    for r in [head, tuple("-" * w for w in widths)] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())


if __name__ == "__main__":
    main()
