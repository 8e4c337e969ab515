#!/usr/bin/env python3
"""Start-up figures of the real program over a given database, run inside
scripts/xsession.sh:

  scripts/xsession.sh python3 scripts/startup-figures.py build/cuttlebox DB [RUNS]

The program runs on a private copy of DB (fresh XDG folders, so no other
settings apply). Each run times launch -> main window mapped, waits for it to
settle, then reads the resident memory of the main process and of its whole
process tree (the web engine's helpers included) and ends it with SIGTERM.
The first start (which may build what an older file lacks) is shown on its
own; the median and the worst of the later starts follow."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def main_window_shown():
    # The splash has the same title but a fixed 404x212 size.
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Cuttlebox$"],
                         capture_output=True, text=True).stdout.split()
    for wid in out:
        geo = subprocess.run(["xdotool", "getwindowgeometry", wid], capture_output=True, text=True).stdout
        for line in geo.splitlines():
            if "Geometry:" in line:
                w, h = (int(v) for v in line.split(":")[1].strip().split("x"))
                if (w, h) != (404, 212):
                    return True
    return False


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_s(pid):
    # User and system time of the main process: what the start-up costs on a
    # busy machine, where the wall clock also counts other programs' turns.
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return 0.0


def tree(pid):
    pids, todo = [pid], [pid]
    while todo:
        p = todo.pop()
        try:
            with open(f"/proc/{p}/task/{p}/children") as f:
                kids = [int(k) for k in f.read().split()]
        except OSError:
            kids = []
        pids += kids
        todo += kids
    return pids


def one_run(program, home, settle):
    if True:
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
        subprocess.run(["sync"])
        t0 = time.monotonic()
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shown, cpu = None, 0.0
        while time.monotonic() - t0 < 60:
            if main_window_shown():
                shown = time.monotonic() - t0
                cpu = cpu_s(proc.pid)
                break
            if proc.poll() is not None:
                break
            time.sleep(0.005)
        time.sleep(settle)
        main_rss = rss_kb(proc.pid)
        tree_rss = sum(rss_kb(p) for p in tree(proc.pid))
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        return shown, main_rss / 1024.0, tree_rss / 1024.0, cpu * 1000


def main():
    program, db = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    settle = float(os.environ.get("CB_SETTLE_S", "3"))
    home = tempfile.mkdtemp(prefix="cb-startup-")
    try:
        os.makedirs(os.path.join(home, "data", "Cuttlebox"))
        os.makedirs(os.path.join(home, "config"))
        shutil.copyfile(db, os.path.join(home, "data", "Cuttlebox", "cuttlebox.db3"))
        measure(program, home, runs, settle)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def measure(program, home, runs, settle):
    s, m, t, c = one_run(program, home, settle)
    print(f"first start: {s * 1000 if s else -1:.0f} ms to the main window ({c:.0f} ms CPU), "
          f"main process {m:.0f} MB, process tree {t:.0f} MB")
    shown, main_mb, tree_mb, cpu_ms = [], [], [], []
    for _ in range(runs):
        s, m, t, c = one_run(program, home, settle)
        if s is None:
            print("the main window did not appear", file=sys.stderr)
            sys.exit(1)
        shown.append(s * 1000)
        main_mb.append(m)
        tree_mb.append(t)
        cpu_ms.append(c)
    for name, values, unit in (("launch to main window", shown, "ms"), ("CPU time to main window", cpu_ms, "ms"),
                               ("main process RSS", main_mb, "MB"),
                               ("process tree RSS", tree_mb, "MB")):
        print(f"{name}: median {statistics.median(values):.0f} {unit}, worst {max(values):.0f} {unit} "
              f"({', '.join(f'{v:.0f}' for v in values)})")


if __name__ == "__main__":
    main()
