"""Callbacks that call the module, and objects used from several threads."""

import os
import subprocess
import sys
import threading
import time

import pytest

import qxcomponents as qx

# Bound of every wait: a hang fails the test instead of blocking the suite.
WAIT = 60


@pytest.fixture(scope="module")
def many_folders(tmp_path_factory):
    root = tmp_path_factory.mktemp("many")
    for i in range(300):
        folder = root / f"d{i:03}"
        folder.mkdir()
        (folder / "a.txt").write_text("alpha")
    return root


@pytest.fixture
def text_file(tmp_path):
    path = tmp_path / "long.txt"
    path.write_text("".join(f"line {i}\n" for i in range(20000)), encoding="utf-16")
    return path


def run_in_thread(target):
    """Runs target in a thread; returns a join() that raises what it raised."""
    failure = []

    def body():
        try:
            target()
        except BaseException as e:  # handed to the test's thread
            failure.append(e)

    thread = threading.Thread(target=body)
    thread.start()

    def join():
        thread.join(WAIT)
        assert not thread.is_alive(), "the thread did not finish"
        if failure:
            raise failure[0]

    return join


def test_a_callback_may_use_other_objects(tmp_path, text_file):
    (tmp_path / "one.txt").write_text("same text")
    (tmp_path / "two.txt").write_text("same text")
    it = qx.FileIterator(tmp_path, subfolders=True)
    compared = []
    it.on_folder = lambda _: compared.append(qx.compare_files(tmp_path / "one.txt", tmp_path / "two.txt").identical)
    assert it.walk() == 3
    assert compared == [True]

    source = tmp_path / "doc.bin"
    source.write_bytes(os.urandom(250_000))
    (tmp_path / "set").mkdir()
    chunker = qx.Chunker(chunk_size=100_000)
    loaded = []
    chunker.on_chunk_made = lambda *_: loaded.append(len(qx.load_source_text(text_file)))
    assert chunker.make_chunks(source, tmp_path / "set") == 3
    assert loaded == [20000] * 3


def walk_from_callback(it, _):
    it.walk()


def set_head_dir(it, _):
    it.head_dir = "/"


def set_mask(it, _):
    it.mask = "*.htm"


def read_files(it, _):
    list(it)


def read_lines(text, path):
    return text.lines


def load_again(text, path):
    text.load(path)


def set_chunk_size(chunker, _):
    chunker.chunk_size = 10


def make_again(chunker, _):
    chunker.make_chunks("a", "b")


def set_callback(obj, _):
    obj.on_progress = None


@pytest.mark.parametrize(
    "component, operation, touch",
    [
        ("FileIterator", "walk", walk_from_callback),
        ("FileIterator", "walk", set_head_dir),
        ("FileIterator", "walk", set_mask),
        ("FileIterator", "walk", read_files),
        ("FileIterator", "walk", set_callback),
        ("SourceText", "load", read_lines),
        ("SourceText", "load", load_again),
        ("Chunker", "make_chunks", set_chunk_size),
        ("Chunker", "make_chunks", make_again),
    ],
    ids=lambda v: getattr(v, "__name__", v),
)
def test_the_same_object_from_its_own_callback_is_refused(many_folders, text_file, tmp_path, component, operation,
                                                         touch):
    errors = []

    def callback(*_):
        if not errors:
            with pytest.raises(qx.BusyError, match=rf"{component}\.{operation}\(\) is running") as e:
                touch(obj, text_file)
            errors.append(e.value)

    if component == "FileIterator":
        obj = qx.FileIterator(many_folders, subfolders=True)
        obj.on_folder = callback
        assert obj.walk() == 300
    elif component == "SourceText":
        obj = qx.SourceText()
        obj.on_progress = callback
        obj.load(text_file)
        assert len(obj) == 20000
    else:
        obj = qx.Chunker(chunk_size=100_000)
        obj.on_chunk_made = callback
        source = tmp_path / "doc.bin"
        source.write_bytes(os.urandom(250_000))
        (tmp_path / "set").mkdir()
        assert obj.make_chunks(source, tmp_path / "set") == 3
    assert len(errors) == 1
    assert isinstance(errors[0], RuntimeError) and isinstance(errors[0], qx.Error)
    # Only a class that has stop() offers it.
    assert ("only stop() may be called" in str(errors[0])) == hasattr(type(obj), "stop")


def test_stop_from_another_thread_ends_the_walk(many_folders):
    it = qx.FileIterator(many_folders, subfolders=True)
    walking, stopped = threading.Event(), threading.Event()

    def found(_):
        walking.set()
        assert stopped.wait(WAIT)

    it.on_folder = found
    join = run_in_thread(it.walk)
    assert walking.wait(WAIT)
    it.stop()
    stopped.set()
    join()
    assert len(it) < 300


def test_two_walks_in_two_threads_run_at_once(many_folders):
    # Each walk waits inside its first callback until the other has begun:
    # walks that ran one after the other could never both get there.
    started = [threading.Event(), threading.Event()]
    counts = [0, 0]

    def walker(me):
        it = qx.FileIterator(many_folders, subfolders=True)

        def found(_):
            if not started[me].is_set():
                started[me].set()
                assert started[1 - me].wait(WAIT), "the other walk did not run meanwhile"

        it.on_folder = found
        counts[me] = it.walk()

    joins = [run_in_thread(lambda me=me: walker(me)) for me in (0, 1)]
    for join in joins:
        join()
    assert counts == [300, 300]


def test_another_thread_cannot_change_a_walking_iterator(many_folders):
    it = qx.FileIterator(many_folders, subfolders=True)
    walking, tried = threading.Event(), threading.Event()

    def found(_):
        if not walking.is_set():
            walking.set()
            assert tried.wait(WAIT)

    it.on_folder = found
    join = run_in_thread(lambda: it.walk())
    assert walking.wait(WAIT)
    try:
        for change in (lambda: setattr(it, "head_dir", "/"), lambda: setattr(it, "mask", "*.htm"),
                       lambda: setattr(it, "excluded_folders", "d1*"), lambda: it.dirs):
            with pytest.raises(qx.BusyError, match=r"walk\(\)"):
                change()
    finally:
        tried.set()
    join()
    assert len(it) == 300 and it.head_dir.rstrip("/") == str(many_folders)


def test_changing_and_reading_while_another_thread_works_never_races(many_folders, text_file):
    # Without the operations' guard, a sanitized module reports a use after
    # free here; with it, each call either works or is refused.
    it = qx.FileIterator(many_folders, subfolders=True)
    text = qx.SourceText()
    done = threading.Event()
    refused = [0]

    def meddle():
        while not done.is_set():
            for call in (lambda: setattr(it, "head_dir", str(many_folders)), lambda: setattr(it, "mask", "*.*"),
                         lambda: setattr(it, "dir_mask", "*.*"), lambda: text.lines, lambda: len(text)):
                try:
                    call()
                except qx.BusyError:
                    refused[0] += 1

    join = run_in_thread(meddle)
    try:
        for _ in range(5):
            assert it.walk() == 300
            text.load(text_file)
            assert len(text) == 20000
    finally:
        done.set()
        join()


def test_a_busy_python_thread_does_not_stall_a_walk(many_folders):
    # The walk takes the GIL only now and then, not at every folder: with a
    # thread that keeps the GIL for a whole switch interval, a walk that
    # asked for it per folder would take 300 intervals.
    previous = sys.getswitchinterval()
    sys.setswitchinterval(0.2)
    done = threading.Event()

    def spin():
        while not done.is_set():
            pass

    spinner = threading.Thread(target=spin)
    spinner.start()
    try:
        it = qx.FileIterator(many_folders, subfolders=True)
        start = time.monotonic()
        assert it.walk() == 300
        elapsed = time.monotonic() - start
    finally:
        done.set()
        spinner.join(WAIT)
        sys.setswitchinterval(previous)
    assert elapsed < 30, f"the walk took {elapsed:.1f} s beside a busy thread"


def test_python_may_end_while_a_thread_is_inside_an_operation(tmp_path):
    # A daemon thread still comparing when the interpreter ends must not take
    # the process down with it (Python ends such threads as they take the GIL
    # back, through the components' frames).
    a, b = tmp_path / "a", tmp_path / "b"
    for path in (a, b):
        with open(path, "wb") as f:
            f.truncate(1 << 30)  # sparse: read as zeros, no disk taken
    script = f"""
import threading, qxcomponents as qx
inside = threading.Event()
threading.Thread(target=lambda: qx.compare_files({str(a)!r}, {str(b)!r}, on_progress=lambda p: inside.set()),
                 daemon=True).start()
assert inside.wait({WAIT})
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=WAIT)
    assert (done.returncode, done.stderr) == (0, "")
