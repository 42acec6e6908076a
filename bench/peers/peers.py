#!/usr/bin/env python3
"""Runs each of our operations beside its peer on the same generated data,
alternating the two, and prints one table: medians, ratio, goal and the peak
resident memory of each side's process.

Every timed run is a child process whose peak memory GNU time reports. The
qx commands and the peers are timed from start to exit; the driver steps
(loading, greying, highlighting and the document peer) print the time of the
step itself, without their untimed set-up.
"""
import argparse
import os
import random
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
import walk_trees  # noqa: E402


class Sizes:
    def __init__(self, quick):
        # Grids of folders three levels deep (a x b x c), files per folder:
        # 10,000 files (quick), or 100,000 and 1,000,000; besides them the
        # trees shaped like users' (walk_trees).
        self.trees = ((10, 10, 1, 100),) if quick else ((10, 10, 10, 100), (10, 10, 100, 100))
        self.shaped_files = 10000 if quick else 100000
        self.text_bytes = (10 if quick else 100) * 1000 * 1000
        self.big_bytes = (64 if quick else 1024) * 1024 * 1024
        self.chunk_size = (10 if quick else 100) * 1000 * 1000
        # Recovery chunks: a set of about a hundred chunks, a tenth of them
        # recovery chunks, and the peer at the same redundancy.
        self.recovery_chunk_size = (1 if quick else 10) * 1000 * 1000
        self.recovery_percent = 10
        # Greying and highlighting at each size, with 50,000 tags per MB.
        self.show_mb = (1,) if quick else (1, 10, 30)
        self.tags_per_mb = 50000
        self.keywords = 100 if quick else 1000
        # The text shown as one line, and the same text in lines.
        self.single_line_bytes = (5 if quick else 49) * 1000 * 1000


def make_tree(head, shape):
    walk_trees.make_grid(head, shape)
    a_n, b_n, c_n, files = shape
    return a_n * b_n * c_n * files


def make_texts(folder, size):
    """A Windows-1252 text of CR LF lines of 10 to 90 bytes, with accented
    letters and markup, and its UTF-16LE twin with a byte-order mark."""
    rng = random.Random(20261222)
    words = [w.encode("cp1252") for w in
             ("casa", "coração", "não", "élève", "über", "façade", "<s>", "</s>", "the", "of",
              "œuvre", "naïve", "“quoted”", "€uro", "corpus", "<p n=\"1\">", "</p>", "text")]
    parts, total, lines = [], 0, 0
    while total < size:
        line = bytearray()
        goal = rng.randint(10, 90)
        while len(line) < goal:
            line += rng.choice(words) + b" "
        line = bytes(line[:goal]) + b"\r\n"
        parts.append(line)
        total += len(line)
        lines += 1
    ansi = b"".join(parts)
    (folder / "text-1252.txt").write_bytes(ansi)
    (folder / "text-utf16.txt").write_bytes(b"\xff\xfe" + ansi.decode("cp1252").encode("utf-16-le"))
    return lines


def make_shift_jis_text(folder, size):
    """A Shift-JIS (Windows-932) text of CR LF lines of Japanese words with
    some ASCII and half-width katakana."""
    rng = random.Random(20261224)
    words = [w.encode("cp932") for w in
             ("日本語", "の", "テキスト", "コーパス", "言語学", "ｶﾀｶﾅ", "です", "。", "、", "東京",
              "漢字", "<s>", "</s>", "corpus", "辞書", "①", " ")]
    parts, total = [], 0
    while total < size:
        line = b"".join(rng.choice(words) for _ in range(rng.randint(3, 30))) + b"\r\n"
        parts.append(line)
        total += len(line)
    (folder / "text-932.txt").write_bytes(b"".join(parts))


def make_show_text(path, size, tag_count, line_words=14):
    """About size bytes of words with exactly tag_count tags among them, in
    CR LF lines of line_words words (one line when None); the vocabulary."""
    rng = random.Random(20261223)
    letters = "abcdefghijklmnopqrstuvwxyz"
    vocabulary = ["".join(rng.choice(letters) for _ in range(rng.randint(3, 10))) for _ in range(20000)]
    out, total, tags, on_line = [], 0, 0, 0
    while total < size or tags < tag_count:
        piece = rng.choice(vocabulary) + " " if total < size else ""
        if tags < tag_count and (rng.random() < 0.5 or total >= size):
            piece += "<t> " if tags % 2 == 0 else "</t> "
            tags += 1
        on_line += 1
        if on_line == line_words:
            piece += "\r\n"
            on_line = 0
        out.append(piece)
        total += len(piece)
    path.write_bytes("".join(out).encode("ascii"))
    return vocabulary


def make_keywords(path, vocabulary, count):
    path.write_text("\r\n".join(vocabulary[i * 20] for i in range(count)))


# The child's peak memory comes from GNU time: a child forked from this
# script would count the script's own pages in its peak.
TIME = "/usr/bin/time"


def run_once(step):
    """Runs one command; returns (seconds, peak MiB), and with "cpu" in step
    (seconds, peak MiB, CPU seconds)."""
    argv, stdout_name, timed_inside = step["argv"], step.get("stdout"), step.get("inside", False)
    if "before" in step:
        step["before"]()
    out = open(stdout_name, "wb") if stdout_name else (subprocess.PIPE if timed_inside else subprocess.DEVNULL)
    with tempfile.NamedTemporaryFile() as peak, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        child = subprocess.Popen([TIME, "-f", "%M", "-o", peak.name, *argv], stdout=out, stderr=err)
        printed = child.stdout.read() if timed_inside else b""
        # The CPU time of GNU time's process counts that of the command it waited for.
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        wall = time.perf_counter() - start
        if stdout_name:
            out.close()
        if child.returncode not in step.get("ok", (0,)):
            err.seek(0)
            sys.exit(f"{' '.join(map(str, argv))}: exit status {child.returncode}\n"
                     f"{err.read().decode(errors='replace')}")
        peak_kib = int(open(peak.name).read().split()[-1])
    seconds = float(printed.split()[-1]) if timed_inside else wall
    if step.get("cpu"):
        return seconds, peak_kib / 1024.0, usage.ru_utime + usage.ru_stime
    return seconds, peak_kib / 1024.0


def compare(name, ours, peer, goal, rounds):
    """Warm-up of both, then rounds alternating which goes first."""
    run_once(ours)
    run_once(peer)
    times = {"ours": [], "peer": []}
    peaks = {"ours": 0.0, "peer": 0.0}
    for r in range(rounds):
        order = (("ours", ours), ("peer", peer)) if r % 2 == 0 else (("peer", peer), ("ours", ours))
        for side, step in order:
            seconds, peak = run_once(step)
            times[side].append(seconds)
            peaks[side] = max(peaks[side], peak)
    ours_m, peer_m = statistics.median(times["ours"]), statistics.median(times["peer"])
    ratio = ours_m / peer_m
    row = (name, ours["label"], peer["label"], ours_m, peer_m, ratio, goal, peaks["ours"], peaks["peer"])
    print(f"  {name}: ours {ours_m:.3f}s, peer {peer_m:.3f}s, ratio {ratio:.2f}", file=sys.stderr)
    return row


def compare_walk(tree, qx, rounds, pin):
    """qx files --subfolders against find -printf on tree, alternating; pin
    names the one processor to run on, or None for all. Medians of wall and
    CPU seconds of each side, and our peak MiB."""
    prefix = ["taskset", "-c", str(pin)] if pin is not None else []
    ours = {"argv": [*prefix, qx, "files", str(tree), "--subfolders"], "cpu": True}
    peer = {"argv": [*prefix, "find", str(tree), "-type", "f", "-printf", "%p %s %T@\n"], "cpu": True}
    run_once(ours)
    run_once(peer)
    got = {"ours": [], "peer": []}
    for r in range(rounds):
        for side, step in ((("ours", ours), ("peer", peer)) if r % 2 == 0 else (("peer", peer), ("ours", ours))):
            got[side].append(run_once(step))
    median = {side: (statistics.median(x[0] for x in runs), statistics.median(x[2] for x in runs))
              for side, runs in got.items()}
    return {"wall": median["ours"][0] / median["peer"][0], "cpu": median["ours"][1] / median["peer"][1],
            "ours": median["ours"], "peer": median["peer"], "peak": max(x[1] for x in got["ours"])}


def walk_rows(trees, qx, rounds, work):
    """One row per tree: one processor and all, wall and CPU as ratios to
    find's, and the memory our walk holds per file (its peak beyond that of
    qx's start-up) against 300 bytes plus the names'."""
    one = min(os.sched_getaffinity(0))
    every = len(os.sched_getaffinity(0))
    empty = work / "empty walk"
    empty.mkdir(exist_ok=True)
    start_up = min(run_once({"argv": [qx, "files", str(empty)]})[1] for _ in range(3))
    rows = []
    for name, tree in trees:
        files, name_bytes = walk_trees.listed_files(tree)
        if files == 0:
            continue
        single = compare_walk(tree, qx, rounds, one)
        multi = compare_walk(tree, qx, rounds, None)
        per_file = (max(single["peak"], multi["peak"]) - start_up) * (1 << 20) / files
        allowed = 300 + name_bytes / files
        met = (single["wall"] <= 1.0 and multi["wall"] <= 0.8 and single["cpu"] <= 1.3 and multi["cpu"] <= 1.3
               and per_file <= allowed)
        rows.append((f"{name}, {files:,} files", single, multi, per_file, allowed, met))
        print(f"  walk {name}: 1 core {single['wall']:.2f}/{single['cpu']:.2f}, "
              f"{every} cores {multi['wall']:.2f}/{multi['cpu']:.2f}, {per_file:.0f} B/file", file=sys.stderr)
    return rows, every


def print_walk_table(rows, every, rounds):
    print(f"walk: qx files --subfolders / find -printf, medians of {rounds} alternating runs after a warm-up;")
    print(f"goals: wall <= 1.0 on 1 core and <= 0.8 on all {every}, CPU <= 1.3 on both, "
          "memory per file (peak beyond qx's start-up) <= 300 bytes + the names' own")
    head = ("tree", "1 core wall", "1 core CPU", f"{every} cores wall", f"{every} cores CPU",
            "ours s (1 / all)", "find s (1 / all)", "peak B/file (goal)", "goals")
    body = [(r[0], f"{r[1]['wall']:.2f}", f"{r[1]['cpu']:.2f}", f"{r[2]['wall']:.2f}", f"{r[2]['cpu']:.2f}",
             f"{r[1]['ours'][0]:.3f} / {r[2]['ours'][0]:.3f}", f"{r[1]['peer'][0]:.3f} / {r[2]['peer'][0]:.3f}",
             f"{r[3]:.0f} ({r[4]:.0f})", "met" if r[5] else "MISSED") for r in rows]
    widths = [max(len(x[i]) for x in [head, *body]) for i in range(len(head))]
    for line in [head, tuple("-" * w for w in widths), *body]:
        print("  ".join(c.ljust(w) for c, w in zip(line, widths)).rstrip())
    print()


def clear(folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="smaller data (a quick check, not the goals' sizes)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", required=True, help="build folder with tools/qx/qx and bench/peers/peers_driver")
    parser.add_argument("--only",
                        help="comma-separated operations to run (walk,load,chunk,recovery,compare,show,single)")
    parser.add_argument("--show-mb", help="comma-separated sizes in MB of the grey and highlight rows (1,10,30)")
    parser.add_argument("--scratch", help="where the trees made once are kept (default: BUILD/bench-trees)")
    args = parser.parse_args()
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is needed for the peak memory (Debian package time)")
    sizes = Sizes(args.quick)
    build = Path(args.build)
    qx = str(build / "tools/qx/qx")
    driver = str(build / "bench/peers/peers_driver")
    everything = {"walk", "load", "chunk", "recovery", "compare", "show", "single"}
    only = set(args.only.split(",")) if args.only else everything
    if args.show_mb:
        sizes.show_mb = tuple(int(mb) for mb in args.show_mb.split(","))

    work = Path(tempfile.mkdtemp(prefix="qx-peers-"))
    try:
        need = sizes.big_bytes * 5 + sizes.text_bytes * 4
        free = shutil.disk_usage(work).free
        if free < need:
            sys.exit(f"need {need >> 20} MiB free in {work}, have {free >> 20} MiB")
        rows, notes, missed = [], [], []
        walk, every = [], 0
        if "walk" in only:
            scratch = Path(args.scratch) if args.scratch else build / "bench-trees"
            trees = [("shaped like users'", walk_trees.shaped_tree(scratch, sizes.shaped_files))]
            system = walk_trees.system_copy(scratch)
            if system is not None:
                trees.append((f"copy of {walk_trees.SYSTEM_FOLDER}", system))
            walk, every = walk_rows(trees, qx, args.rounds, work)
            for shape in sizes.trees:
                print("generating the folder tree", file=sys.stderr)
                count = make_tree(work / "tree", shape)
                grid_rows, every = walk_rows([(f"grid {shape[0]}x{shape[1]}x{shape[2]} folders", work / "tree")], qx,
                                             args.rounds, work)
                walk += grid_rows
                shutil.rmtree(work / "tree")
            # Start-up is what a walk of a small folder costs most.
            (work / "empty").mkdir()
            rows.append(compare(
                "qx start-up: files of an empty folder",
                {"label": "qx files", "argv": [qx, "files", str(work / "empty")]},
                {"label": "find -printf",
                 "argv": ["find", str(work / "empty"), "-type", "f", "-printf", "%p %s %T@\n"]},
                None, args.rounds))
        if "load" in only:
            print("generating the source texts", file=sys.stderr)
            make_texts(work, sizes.text_bytes)
            ansi, wide = str(work / "text-1252.txt"), str(work / "text-utf16.txt")
            mb = sizes.text_bytes // 1000000
            rows.append(compare(
                f"load {mb} MB Windows-1252",
                {"label": "LoadFromFile", "argv": [driver, "load", ansi], "inside": True},
                {"label": "iconv -t UTF-16LE", "argv": ["iconv", "-f", "WINDOWS-1252", "-t", "UTF-16LE", ansi]},
                1.0, args.rounds))
            rows.append(compare(
                f"load {2 * mb} MB UTF-16LE",
                {"label": "LoadFromFile", "argv": [driver, "load", wide], "inside": True},
                {"label": "cat", "argv": ["cat", wide]},
                None, args.rounds))
            ansi_row, wide_row = rows[-2], rows[-1]
            make_shift_jis_text(work, sizes.text_bytes // 2)
            sjis = str(work / "text-932.txt")
            rows.append(compare(
                f"load {os.path.getsize(sjis) / 1e6:.0f} MB Shift-JIS",
                {"label": "LoadFromFile", "argv": [driver, "load", sjis, "0x0411"], "inside": True},
                {"label": "iconv -t UTF-16LE", "argv": ["iconv", "-f", "CP932", "-t", "UTF-16LE", sjis]},
                None, args.rounds))
            mib = 1 << 20
            wide_ratio = wide_row[3] / ansi_row[4]
            notes.append(f"UTF-16 load / iconv of the 8-bit text: {wide_ratio:.2f} (goal: under the 8-bit load's "
                         f"{ansi_row[5]:.2f}, {'met' if wide_ratio < ansi_row[5] else 'MISSED'}); "
                         "cat hands its file to the kernel to copy, so it only shows the cost of reading")
            ansi_peak = ansi_row[7] * mib / os.path.getsize(ansi)
            notes.append(f"peak memory of loading / file size: 8-bit {ansi_peak:.1f} "
                         f"(goal <= 3, {'met' if ansi_peak <= 3 else 'MISSED'}), "
                         f"UTF-16 {wide_row[7] * mib / os.path.getsize(wide):.1f}, "
                         f"Shift-JIS {rows[-1][7] * mib / os.path.getsize(sjis):.1f}")
            for name in (ansi, wide, sjis):
                os.remove(name)
        if "chunk" in only or "recovery" in only or "compare" in only:
            print("generating the large file", file=sys.stderr)
            big = work / "big.bin"
            with open(big, "wb") as f:
                for _ in range(sizes.big_bytes // (1 << 24)):
                    f.write(os.urandom(1 << 24))
        if "chunk" in only:
            mib = sizes.big_bytes >> 20
            ours_dir, peer_dir, restored = work / "ours", work / "peer", work / "restored"
            joined = work / "joined.bin"
            chunk_ours = {"label": "qx chunk",
                          "argv": [qx, "chunk", str(big), "--size", str(sizes.chunk_size), "--out", str(ours_dir)],
                          "before": lambda: clear(ours_dir)}
            split = ["split", "-b", str(sizes.chunk_size), str(big), str(peer_dir / "x")]
            # No goal against the plain peers: writing the data durably takes
            # this disk longer than 1.2 x the time the peers take to leave it
            # in memory.
            rows.append(compare(
                f"chunk {mib} MiB by {sizes.chunk_size:,}", chunk_ours,
                {"label": "split -b", "argv": split, "before": lambda: clear(peer_dir)},
                None, args.rounds))
            # The same peer made durable: every piece and the folder flushed
            # once all are written (sync with names calls fsync on each)...
            rows.append(compare(
                f"chunk {mib} MiB, both durable", chunk_ours,
                {"label": "split -b; sync",
                 "argv": ["sh", "-c", f'{" ".join(map(shlex.quote, split))} && sync "$0"/x* "$0"', str(peer_dir)],
                 "before": lambda: clear(peer_dir)},
                1.2, args.rounds))
            # ...and with qx's guarantee: each piece on disk before the next
            # is begun, as a disk may be changed between pieces.
            each = ["split", "-b", str(sizes.chunk_size), "--filter", 'dd of="$FILE" bs=1M conv=fsync status=none',
                    str(big), str(peer_dir / "x")]
            rows.append(compare(
                f"chunk {mib} MiB, each piece durable", chunk_ours,
                {"label": "split --filter dd fsync",
                 "argv": ["sh", "-c", f'{" ".join(map(shlex.quote, each))} && sync "$0"', str(peer_dir)],
                 "before": lambda: clear(peer_dir)},
                1.2, args.rounds))
            chunks = sorted(ours_dir.iterdir())
            first = next(p for p in chunks if p.name.startswith("chunk 1 of "))
            pieces = sorted(str(p) for p in peer_dir.iterdir())
            restore_ours = {"label": "qx restore", "argv": [qx, "restore", str(first), "--out", str(restored)],
                            "before": lambda: clear(restored)}
            rows.append(compare(
                f"restore {mib} MiB from {len(chunks)} chunks", restore_ours,
                {"label": "cat of the pieces", "argv": ["cat", *pieces], "stdout": str(joined),
                 "before": lambda: joined.unlink(missing_ok=True)},
                None, args.rounds))
            rows.append(compare(
                f"restore {mib} MiB, both durable", restore_ours,
                {"label": "cat; sync",
                 "argv": ["sh", "-c", 'out=$0; shift; cat "$@" > "$out" && sync "$out" "${out%/*}"', str(joined),
                          *pieces],
                 "before": lambda: joined.unlink(missing_ok=True)},
                1.2, args.rounds))
            split_plain, split_durable, _, cat_plain, cat_durable = (r[4] for r in rows[-5:])
            notes.append("chunk and restore flush every file they write before going on; split and cat flush "
                         "nothing, so the goals are on the durable rows (the peer followed by sync of what it wrote); "
                         f"flushing costs the peers {split_durable - split_plain:.2f}s (split) and "
                         f"{cat_durable - cat_plain:.2f}s (cat)")
            if subprocess.run(["cmp", "-s", str(big), str(restored / "big.bin")]).returncode != 0:
                sys.exit("the restored file differs from the original")
            for folder in (ours_dir, peer_dir, restored):
                shutil.rmtree(folder)
            joined.unlink()
        if "recovery" in only:
            rows.extend(recovery_rows(work, work / "big.bin", qx, sizes, args.rounds, notes, missed))
        if "compare" in only:
            twin = work / "twin.bin"
            shutil.copyfile(big, twin)
            rows.append(compare(
                f"compare two identical {sizes.big_bytes >> 20} MiB files",
                {"label": "qx compare --exact", "argv": [qx, "compare", str(big), str(twin), "--exact"]},
                {"label": "cmp", "argv": ["cmp", str(big), str(twin)]},
                1.1, args.rounds))
            twin.unlink()
        (work / "big.bin").unlink(missing_ok=True)
        if "show" in only:
            for mb in sizes.show_mb:
                print(f"generating the text to show, {mb} MB", file=sys.stderr)
                show, keywords = work / "show.txt", work / "keywords.txt"
                tags = mb * sizes.tags_per_mb
                make_keywords(keywords, make_show_text(show, mb * 1000 * 1000, tags), sizes.keywords)
                plain = {"label": "setPlainText", "argv": [driver, "plain", str(show)], "inside": True}
                rows.append(compare(
                    f"grey {tags:,} tags in {mb} MB",
                    {"label": "ColourMarkupGrey", "argv": [driver, "grey", str(show)], "inside": True}, plain,
                    1.5, args.rounds))
                rows.append(compare(
                    f"highlight {sizes.keywords:,} keywords in {mb} MB",
                    {"label": "HighlightKWs", "argv": [driver, "highlight", str(show), str(keywords)], "inside": True},
                    plain, 1.5, args.rounds))
                show.unlink()
                keywords.unlink()
        if "single" in only:
            mb = sizes.single_line_bytes // 1000000
            print(f"generating the {mb} MB single line", file=sys.stderr)
            single, lines, png = work / "single.txt", work / "lines.txt", str(work / "shown.png")
            tags = mb * sizes.tags_per_mb
            make_show_text(single, sizes.single_line_bytes, tags, line_words=None)
            words = single.read_bytes().split(b" ")
            lines.write_bytes(b"".join(w + (b"\r\n" if i % 14 == 13 else b" ") for i, w in enumerate(words[:-1]))
                              + words[-1])
            for grey in ([], ["--grey"]):
                rows.append(compare(
                    f"qx show --png{' --grey' if grey else ''} of {mb} MB in one line",
                    {"label": "one line", "argv": [qx, "show", str(single), "--png", png, *grey]},
                    {"label": "the text in lines", "argv": [qx, "show", str(lines), "--png", png, *grey]},
                    2.0, args.rounds))
                memory = rows[-1][7] / rows[-1][8]
                notes.append(f"peak memory of {rows[-1][0]} / the text in lines: {memory:.2f} "
                             f"(goal <= 2 {'met' if memory <= 2 else 'MISSED'})")
                missed.append(memory > 2)
            single.unlink()
            lines.unlink()
        if walk:
            print_walk_table(walk, every, args.rounds)
        print_table(rows, args.rounds)
        for note in notes:
            print(f"* {note}")
        missed += [not r[5] for r in walk]
        return 0 if all(r[6] is None or r[5] <= r[6] for r in rows) and not any(missed) else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


def recovery_rows(work, big, qx, sizes, rounds, notes, missed):
    """Recovery chunks against par2 on the same file and redundancy: writing
    them, and rebuilding a tenth of the chunks lost before the join."""
    if not shutil.which("par2"):
        sys.exit("par2 is needed for the recovery rows (Debian package par2)")
    mib, size = big.stat().st_size >> 20, sizes.recovery_chunk_size
    ours_dir, plain_dir, restored, peer_dir = work / "rec-ours", work / "rec-plain", work / "rec-out", work / "rec-par2"
    chunks = -(-big.stat().st_size // (size - 8))
    recovery = -(-chunks * sizes.recovery_percent // 100)
    with_recovery = {"label": f"qx chunk --recovery {recovery}",
                     "argv": [qx, "chunk", str(big), "--size", str(size), "--recovery", str(recovery),
                              "--out", str(ours_dir)],
                     "before": lambda: clear(ours_dir)}
    rows = [compare(
        f"chunk {mib} MiB by {size:,} with {recovery} recovery chunks", with_recovery,
        {"label": "qx chunk", "argv": [qx, "chunk", str(big), "--size", str(size), "--out", str(plain_dir)],
         "before": lambda: clear(plain_dir)},
        1.2, rounds)]
    shutil.rmtree(plain_dir)
    clear(peer_dir)
    target = peer_dir / big.name
    os.link(big, target)
    # Blocks of a chunk's data and as many recovery blocks as recovery
    # chunks: the same redundancy, and each chunk lost is one block lost.
    block = (size - 8) // 4 * 4
    create = ["par2", "create", "-q", "-q", f"-s{block}", f"-c{recovery}", "-n1", str(peer_dir / "set.par2"),
              str(target)]

    def clear_par2():
        for p in peer_dir.glob("*.par2"):
            p.unlink()
    rows.append(compare(f"recovery data for {mib} MiB, {recovery} of {chunks} blocks", with_recovery,
                        {"label": f"par2 create -c{recovery}", "argv": create, "before": clear_par2},
                        0.5, rounds))
    # par2 repairs a copy of the file with the same stretches destroyed as
    # the chunks lost: every tenth chunk.
    target.unlink()
    shutil.copyfile(big, target)
    lost = list(range(5, chunks + 1, 10))[:recovery]
    first = ours_dir / f"chunk 1 of {chunks}.tmp"
    for k in lost:
        (ours_dir / f"chunk {k} of {chunks}.tmp").unlink()
    garbage = os.urandom(size)

    def damage():
        for p in peer_dir.glob(big.name + ".*"):
            p.unlink()
        with open(target, "r+b") as f:
            for k in lost:
                f.seek((k - 1) * block)
                f.write(garbage[:min(block, max(0, big.stat().st_size - (k - 1) * block))])
    repair = ["par2", "repair", "-q", "-q", str(peer_dir / "set.par2")]
    rows.append(compare(
        f"rebuild {len(lost)} lost chunks of {chunks} and join {mib} MiB",
        {"label": "qx restore", "argv": [qx, "restore", str(first), "--out", str(restored)],
         "before": lambda: clear(restored)},
        {"label": "par2 repair", "argv": repair, "before": damage},
        0.5, rounds))
    if subprocess.run(["cmp", "-s", str(big), str(restored / big.name)]).returncode != 0:
        sys.exit("the file restored from a set with lost chunks differs from the original")
    if subprocess.run(["cmp", "-s", str(big), str(target)]).returncode != 0:
        sys.exit("par2 did not repair the file")
    # Peak memory with a tenth of the chunks as recovery chunks, for a
    # quarter of the file and for the whole: what the file's size adds.
    quarter = work / "quarter.bin"
    with open(big, "rb") as f, open(quarter, "wb") as q:
        q.write(f.read(big.stat().st_size // 4))
    peaks = []
    for source in (quarter, big):
        clear(ours_dir)
        count = -(-(-(-source.stat().st_size // (size - 8))) * sizes.recovery_percent // 100)
        peaks.append((count, run_once({"argv": [qx, "chunk", str(source), "--size", str(size), "--recovery",
                                                str(count), "--out", str(ours_dir)]})[1]))
    quarter.unlink()
    met = peaks[1][1] <= peaks[0][1] * 1.1
    notes.append(f"peak memory of qx chunk by {size:,} with a tenth of the chunks as recovery chunks: "
                 f"{peaks[0][1]:.0f} MiB for {mib // 4} MiB ({peaks[0][0]} recovery chunks), {peaks[1][1]:.0f} MiB "
                 f"for {mib} MiB ({peaks[1][0]}); goal: independent of the file's size, {'met' if met else 'MISSED'}")
    missed.append(not met)
    for folder in (ours_dir, restored, peer_dir):
        shutil.rmtree(folder)
    return rows


def print_table(rows, rounds):
    head = ("operation", "ours", "peer", "ours s", "peer s", "ratio", "goal", "peak MiB ours/peer")
    body = [(r[0], r[1], r[2], f"{r[3]:.3f}", f"{r[4]:.3f}", f"{r[5]:.2f}",
             "-" if r[6] is None else f"<= {r[6]:g} {'met' if r[5] <= r[6] else 'MISSED'}",
             f"{r[7]:.0f} / {r[8]:.0f}") for r in rows]
    widths = [max(len(x[i]) for x in [head, *body]) for i in range(len(head))]
    print(f"medians of {rounds} alternating runs after a warm-up")
    for line in [head, tuple("-" * w for w in widths), *body]:
        print("  ".join(c.ljust(w) for c, w in zip(line, widths)).rstrip())


if __name__ == "__main__":
    sys.exit(main())
