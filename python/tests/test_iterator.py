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


def test_names_of_every_width_come_back_as_the_file_system_gives_them(tmp_path):
    # ASCII, Latin-1, the rest of the first plane, a pair of surrogates, and
    # a name that is not UTF-8.
    given = ["plain.txt", "café.txt", "ÿ.txt", "Ωμέγα.txt", "日本語.txt", "emoji 😀.txt", "mixed ÿĀ😀.txt"]
    for name in given:
        (tmp_path / name).write_bytes(b"x")
    (tmp_path / os.fsdecode(b"bad \xff.txt")).write_bytes(b"x")
    it = qx.FileIterator(tmp_path, sort="unsorted")
    it.walk()
    walked = sorted(os.path.basename(f.name) for f in it)
    on_disk = sorted(n for n in os.listdir(tmp_path))
    assert [n for n in walked if n in given] == sorted(given)
    assert len(walked) == len(on_disk)
    for f in it:
        assert os.path.exists(f.path), f.path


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
    # Named under the archive, opened through the path.
    assert [f.name for f in it] == [str(tmp_path / "letters.zip" / n) for n in ("one.txt", "two.txt")]
    assert [open(f.path, encoding="ascii").read() for f in it] == ["first letter", "second letter"]
    assert all(f.size == os.path.getsize(f.path) for f in it)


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
    with pytest.raises(TypeError, match="on_progress"):
        it.on_progress = 42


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
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(tmp_path)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "walking", child.stderr.read()
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert child.returncode == 130, err
    assert int(out.strip()) < 2000


def test_records_slices_and_reversed(tree):
    import gc

    it = qx.FileIterator(tree, subfolders=True)
    it.walk()
    assert gc.isenabled()  # held off while the records were made, and back
    gc.disable()
    try:
        it.walk()
        assert not gc.isenabled()
    finally:
        gc.enable()
    files = it.files
    assert type(files[0]) is qx.FoundFile and qx.FoundFile.__module__ == "qxcomponents"
    assert it[0] == files[0] and it[-1] == files[-1] and it[1:3] == files[1:3] and it[::-1] == files[::-1]
    assert list(reversed(it)) == files[::-1]
    assert all(f.name == f.path for f in files)  # files on disk open under their names
    with pytest.raises(IndexError):
        it[len(files)]


def test_scan_gives_what_walk_gives_and_keeps_nothing(tree, tmp_path_factory):
    with zipfile.ZipFile(tree / "sub" / "letters.zip", "w") as z:
        z.writestr("one.txt", "first letter")
    it = qx.FileIterator(tree, subfolders=True, zips=True)
    it.walk()
    walked = it.files
    scanned = list(it.scan())
    assert scanned == walked and len(walked) == 6
    assert len(it) == 0  # the scan kept no records
    it.walk()
    assert it.files == walked


def test_a_scan_may_end_early_and_marks_the_iterator_busy(tmp_path):
    for i in range(50):
        (tmp_path / f"d{i:02}").mkdir()
        for j in range(200):
            (tmp_path / f"d{i:02}" / f"f{j:03}.txt").write_bytes(b"")
    it = qx.FileIterator(tmp_path, subfolders=True)
    scan = it.scan()
    assert next(scan).number == 1
    with pytest.raises(qx.BusyError, match=r"scan\(\)"):
        it.mask = "*.htm"
    with pytest.raises(qx.BusyError):
        it.walk()
    scan.close()
    with pytest.raises(StopIteration):
        next(scan)
    with it.scan() as again:
        assert [f.number for f, _ in zip(again, range(3))] == [1, 2, 3]
    assert it.walk() == 10_000  # free again, however the scans ended
    del scan, again


@pytest.mark.parametrize("ending", ["", "sys.exit(0)"], ids=["script ends", "sys.exit"])
def test_python_may_end_with_a_scan_still_open(tmp_path, ending):
    import subprocess
    import sys

    for i in range(50):
        (tmp_path / f"d{i:02}").mkdir()
        for j in range(400):
            (tmp_path / f"d{i:02}" / f"f{j:03}.txt").write_bytes(b"")
    script = f"""
import sys, qxcomponents as qx
scan = qx.FileIterator({str(tmp_path)!r}, subfolders=True).scan()
next(scan)
{ending}
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert (done.returncode, done.stderr) == (0, "")


def test_a_scan_raises_what_its_callbacks_raise(tree):
    it = qx.FileIterator(tree, subfolders=True)

    def fail(_):
        raise ValueError("from the callback")

    it.on_folder = fail
    with pytest.raises(ValueError, match="from the callback"):
        list(it.scan())
    it.on_folder = None
    assert len(list(it.scan())) == 5
