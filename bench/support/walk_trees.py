"""The folder trees the walk benchmarks run on: a grid, a copy of a system
folder, and a generated tree shaped like users' trees. The last two are made
once into a scratch folder and reused by later runs.

    python3 walk_trees.py SCRATCH NAME...   prints "NAME PATH FILES NAME_BYTES" per tree
"""
import os
import random
import shutil
import subprocess
import sys
from pathlib import Path

# The system folder copied, when the machine has it.
SYSTEM_FOLDER = Path("/usr/share")


def make_grid(head, shape):
    """Folders three levels deep (a x b x c), files per folder; the tree the
    benchmarks began with."""
    a_n, b_n, c_n, files = shape
    for a in range(a_n):
        for b in range(b_n):
            for c in range(c_n):
                folder = head / f"level1 {a}" / f"level2 {b}" / f"level3 {c}"
                folder.mkdir(parents=True)
                for f in range(files):
                    (folder / f"text {f:03d}.txt").write_bytes(b"x" * (f % 7))


def make_shaped(head, files, seed=20270102):
    """About as users' trees are: a quarter of the folders hold no file and
    half hold one to six, a few hold hundreds and one in 200 thousands; depth
    up to 12; names short and long (up to a dozen words), many not ASCII."""
    rng = random.Random(seed)
    stems = ["report", "notes", "carta", "données", "übersicht", "日本語テキスト", "corpus", "лексика",
             "a", "x1", "README", "kapitel", "ελληνικά", "draft final version", "índice", "chapter"]
    extensions = [".txt", ".xml", ".html", ".py", ".c", ".json", ".png", "", ".gz", ".md"]

    def name(i, long_share):
        stem = rng.choice(stems)
        if rng.random() < long_share:
            stem = " ".join(rng.choice(stems) for _ in range(rng.randint(4, 12)))
        return f"{stem} {i}{rng.choice(extensions)}"

    def folder_size():
        r = rng.random()
        if r < 0.3:
            return 0
        if r < 0.8:
            return rng.randint(1, 6)
        if r < 0.97:
            return rng.randint(7, 40)
        if r < 0.997:
            return rng.randint(41, 600)
        return rng.randint(1000, 5000)

    head.mkdir(parents=True)
    queue, count = [(head, 0)], 0
    while count < files:
        folder, depth = queue.pop(rng.randrange(len(queue))) if rng.random() < 0.8 else queue.pop()
        n = min(folder_size(), files - count)
        for i in range(n):
            (folder / name(i, 0.1)).write_bytes(b"x" * rng.choice((0, 10, 100, 1000, 5000)))
        count += n
        subs = 0 if depth >= 12 else rng.choice((1, 2, 3, 5, 8, 12) if depth < 3 else (0, 0, 0, 1, 1, 2, 3, 6))
        for i in range(subs):
            sub = folder / (name(i, 0.05).rsplit(".", 1)[0] + "-d")
            sub.mkdir()
            queue.append((sub, depth + 1))
        if not queue:
            more = head / f"more {count}"
            more.mkdir()
            queue.append((more, 1))


def copy_system_folder(head):
    """SYSTEM_FOLDER as it is, links kept as links; what cannot be read is left out."""
    subprocess.run(["cp", "-a", str(SYSTEM_FOLDER), str(head)], stderr=subprocess.DEVNULL)
    if not head.is_dir():
        sys.exit(f"cannot copy {SYSTEM_FOLDER} to {head}")


def made_once(scratch, name, make):
    """scratch/name, made by make(path) the first time; a copy cut short is
    made again."""
    head, done = scratch / name, scratch / f"{name}.done"
    if done.exists() and head.is_dir():
        return head
    shutil.rmtree(head, ignore_errors=True)
    part = scratch / f"{name}.part"
    shutil.rmtree(part, ignore_errors=True)
    scratch.mkdir(parents=True, exist_ok=True)
    print(f"making the tree {name} in {scratch} (once)", file=sys.stderr)
    make(part)
    part.rename(head)
    done.touch()
    return head


def shaped_tree(scratch, files=100000):
    return made_once(scratch, f"shaped-{files}", lambda p: make_shaped(p, files))


def system_copy(scratch):
    """The copy of SYSTEM_FOLDER, or None when the machine has none."""
    if not SYSTEM_FOLDER.is_dir():
        return None
    return made_once(scratch, "system-copy", copy_system_folder)


def listed_files(head):
    """What a walk of head lists, as the walker sees it: the files (and links
    to files) outside hidden folders, not hidden themselves. Returns the count
    and the bytes of their names."""
    count, name_bytes = 0, 0
    for folder, dirs, files in os.walk(head):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            if not f.startswith(".") and os.path.isfile(os.path.join(folder, f)):
                count += 1
                name_bytes += len(os.fsencode(f))
    return count, name_bytes


if __name__ == "__main__":
    scratch = Path(sys.argv[1])
    for which in sys.argv[2:]:
        if which == "shaped":
            tree = shaped_tree(scratch)
        elif which == "system-copy":
            tree = system_copy(scratch)
            if tree is None:
                continue
        elif which == "grid":
            tree = made_once(scratch, "grid-100000", lambda p: make_grid(p, (10, 10, 10, 100)))
        else:
            sys.exit(f"unknown tree {which}")
        files, name_bytes = listed_files(tree)
        print(which, tree, files, name_bytes)
