"""walk.py TREE ROUNDS [streamed]: one child process per run and way, in
alternating turns (warm cache); prints each way's median wall and CPU time, its
ratio to the os.walk + os.stat loop of the same kind (records kept, or handed
out one at a time), and its peak memory. With streamed, only the ways that
keep no records run."""

import os
import statistics
import subprocess
import sys
import time

WAYS = {
    # Every file's path, size and last-write time, kept as a list.
    "os.walk + os.stat, kept": """
import os, sys
found = []
for top, dirs, names in os.walk(sys.argv[1]):
    for name in names:
        path = os.path.join(top, name)
        st = os.stat(path, follow_symlinks=False)
        found.append((path, st.st_size, st.st_mtime))
count = len(found)
""",
    "FileIterator.walk(), kept": """
import sys, qxcomponents as qx
it = qx.FileIterator(sys.argv[1], subfolders=True, hidden=True)
count = it.walk()
""",
    # The same, one record at a time, none kept.
    "os.walk + os.stat, streamed": """
import os, sys
count = 0
for top, dirs, names in os.walk(sys.argv[1]):
    for name in names:
        st = os.stat(os.path.join(top, name), follow_symlinks=False)
        count += 1
""",
    "FileIterator.scan(), streamed": """
import sys, qxcomponents as qx
count = sum(1 for f in qx.FileIterator(sys.argv[1], subfolders=True, hidden=True).scan())
""",
}
TIMED = """
import time
start = time.perf_counter()
{code}
print(count, time.perf_counter() - start, flush=True)
"""


def run(code, tree):
    child = subprocess.Popen([sys.executable, "-c", TIMED.format(code=code), tree], stdout=subprocess.PIPE, text=True)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"a run failed: {code}")
    count, wall = out.split()
    return int(count), float(wall), usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


tree, rounds = sys.argv[1], int(sys.argv[2])
if sys.argv[3:] == ["streamed"]:
    WAYS = {name: code for name, code in WAYS.items() if name.endswith("streamed")}
results = {name: [] for name in WAYS}
for _ in range(rounds):
    for name, code in WAYS.items():
        results[name].append(run(code, tree))
base = {}
print(f"{'way':32} {'files':>8} {'wall s':>8} {'cpu s':>8} {'ratio':>6} {'peak MiB':>9} {'B/file':>7}")
for name, runs in results.items():
    count = runs[0][0]
    wall = statistics.median(r[1] for r in runs)
    cpu = statistics.median(r[2] for r in runs)
    peak = max(r[3] for r in runs)
    kind = name.split(", ")[1]
    base.setdefault(kind, wall)
    print(f"{name:32} {count:8} {wall:8.3f} {cpu:8.3f} {wall / base[kind]:6.2f} {peak / 2**20:9.1f} "
          f"{peak / max(1, count):7.0f}")
