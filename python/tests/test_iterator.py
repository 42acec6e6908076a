import os
import signal
import zipfile
from datetime import datetime

import pytest

import qxcomponents as qx


@pytest.fixture
def tree(tmp_path):
    files = {
        "a.txt": b"alpha",
        "b.htm": b"<p>beta</p>",
        "sub/c.txt": b"gamma gamma",
        "sub/deep/d.txt": b"d",
        "skip/e.txt": b"excluded",
        ".hidden/f.txt": b"hidden",
    }
    for name, data in files.items():
        path = tmp_path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return tmp_path


def names(it, root):
    return [os.path.relpath(f.name, root) for f in it]


def test_walk_numbers_every_file_once_with_size_and_date(tree):
    it = qx.FileIterator(str(tree), subfolders=True)
    assert it.walk() == 5
    found = list(it)
    assert [f.number for f in found] == [1, 2, 3, 4, 5]
    assert sorted(names(it, tree)) == ["a.txt", "b.htm", "skip/e.txt", "sub/c.txt", "sub/deep/d.txt"]
    for f in found:
        assert f.size == os.path.getsize(f.name)
        assert abs((f.date - datetime.fromtimestamp(os.path.getmtime(f.name))).total_seconds()) < 2
    assert len(it) == 5


@pytest.mark.parametrize(
    "options, expected",
    [
        (dict(mask="*.txt"), ["a.txt"]),
        (dict(mask="*.txt", subfolders=True, excluded_folders="skip"), ["a.txt", "sub/c.txt", "sub/deep/d.txt"]),
        (dict(mask="*.htm;*.html", subfolders=True), ["b.htm"]),
        (dict(subfolders=True, excluded_extensions="txt"), ["b.htm"]),
        (dict(mask="f.txt", subfolders=True, hidden=True), [".hidden/f.txt"]),
    ],
)
def test_masks_and_exclusions(tree, options, expected):
    it = qx.FileIterator(tree, **options)  # a path-like head folder
    it.walk()
    assert sorted(names(it, tree)) == expected


def test_zip_entries_are_listed(tmp_path):
    with zipfile.ZipFile(tmp_path / "letters.zip", "w") as z:
        z.writestr("one.txt", "first letter")
        z.writestr("two.txt", "second letter")
    it = qx.FileIterator(str(tmp_path), zips=True)
    assert it.walk() == 2
    assert sorted(open(f.name, encoding="ascii").read() for f in it) == ["first letter", "second letter"]


def test_callbacks_stop_and_errors(tree):
    it = qx.FileIterator(str(tree), subfolders=True)
    seen, percents = [], []
    it.on_folder = seen.append
    it.on_progress = percents.append
    it.walk()
    assert any(d.rstrip("/").endswith("deep") for d in seen)
    assert percents and percents[-1] == 100 and percents == sorted(percents)

    # A callback's exception ends the walk and reaches the caller.
    def fail(_):
        raise ValueError("from the callback")

    it.on_folder = fail
    with pytest.raises(ValueError, match="from the callback"):
        it.walk()

    # stop() from a callback ends the walk: the head folder, listed when
    # the first progress comes, is all that is found.
    it.on_folder = None
    it.on_progress = lambda p: it.stop()
    it.walk()
    assert sorted(names(it, tree)) == ["a.txt", "b.htm"]


def test_ctrl_c_raises_keyboard_interrupt(tree):
    it = qx.FileIterator(str(tree), subfolders=True)
    it.on_folder = lambda d: os.kill(os.getpid(), signal.SIGINT)
    with pytest.raises(KeyboardInterrupt):
        it.walk()
    it.on_folder = None
    assert it.walk() == 5  # usable again


def test_favourites_round_trip(tree, tmp_path_factory):
    fav = tmp_path_factory.mktemp("fav") / "fav.txt"
    it = qx.FileIterator(str(tree), subfolders=True)
    it.walk()
    assert it.save_favourites(fav)
    again = qx.FileIterator()
    assert again.read_favourites(str(fav))
    assert [f.name for f in again] == [f.name for f in it]
    not_favourites = tree / "a.txt"
    assert not again.read_favourites(not_favourites)
    with pytest.raises(OSError) as e:
        again.read_favourites(tree / "missing.fav")
    assert "missing.fav" in str(e.value)
    fifo = tmp_path_factory.mktemp("fifo") / "fav.fifo"
    os.mkfifo(fifo)
    with pytest.raises(OSError, match="not a regular file"):
        again.read_favourites(fifo)  # at once: nothing writes to it


def test_bad_arguments():
    with pytest.raises(ValueError, match="sort order"):
        qx.FileIterator(".", sort="colour")
    it = qx.FileIterator(".")
    it.on_progress = 42
    with pytest.raises(TypeError):
        it.walk()


CHILD = r"""
import sys, time
import qxcomponents as qx
seen = []
def found(folder):
    seen.append(folder)
    if len(seen) == 1:
        print("walking", flush=True)
    time.sleep(0.002)  # a slow host: the walk lasts well beyond the signal
it = qx.FileIterator(sys.argv[1], subfolders=True)
it.on_folder = found
try:
    it.walk()
except KeyboardInterrupt:
    print(len(seen), flush=True)
    sys.exit(130)
print("finished", flush=True)
"""


def test_a_real_ctrl_c_ends_a_long_walk(tmp_path):
    import subprocess
    import sys

    for i in range(2000):
        (tmp_path / f"d{i:04}").mkdir()
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(tmp_path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "walking", child.stderr.read()
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert child.returncode == 130, err
    assert int(out.strip()) < 2000
