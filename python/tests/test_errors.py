"""Failures as Python's exceptions, problems as callbacks or warnings, and answers to questions."""

import errno
import os
import warnings
import zipfile

import pytest

import qxcomponents as qx


@pytest.fixture
def source(tmp_path):
    path = tmp_path / "doc.bin"
    path.write_bytes(os.urandom(250_000))
    return path


def test_missing_and_wrong_files_raise_the_matching_os_error(tmp_path, source):
    missing = tmp_path / "missing.txt"
    folder = tmp_path / "set"
    folder.mkdir()
    huge = tmp_path / "huge.txt"
    with open(huge, "wb") as f:
        f.truncate(2**31)  # sparse: too large for a text's 32-bit offsets
    cases = [
        (lambda: qx.load_source_text(missing), FileNotFoundError, errno.ENOENT, missing),
        (lambda: qx.load_source_text(huge), OSError, errno.EFBIG, huge),
        (lambda: qx.load_source_text(tmp_path), IsADirectoryError, errno.EISDIR, tmp_path),
        (lambda: qx.compare_files(source, missing), FileNotFoundError, errno.ENOENT, missing),
        (lambda: qx.compare_files(tmp_path, source), IsADirectoryError, errno.EISDIR, tmp_path),
        (lambda: qx.Chunker().make_chunks(missing, folder), FileNotFoundError, errno.ENOENT, missing),
        (lambda: qx.Chunker().make_chunks(source, tmp_path / "nosuchdir"), FileNotFoundError, errno.ENOENT,
         tmp_path / "nosuchdir"),
        (lambda: qx.Chunker().make_chunks(source, source), NotADirectoryError, errno.ENOTDIR, source),
        (lambda: qx.Chunker().restore(tmp_path / "chunk 1 of 2.tmp", folder), FileNotFoundError, errno.ENOENT,
         tmp_path / "chunk 1 of 2.tmp"),
        (lambda: qx.FileIterator().read_favourites(missing), FileNotFoundError, errno.ENOENT, missing),
        (lambda: qx.FileIterator(missing).walk(), FileNotFoundError, errno.ENOENT, missing),
        (lambda: qx.FileIterator(source, subfolders=True).walk(), NotADirectoryError, errno.ENOTDIR, source),
        (lambda: qx.FileIterator(missing).scan(), FileNotFoundError, errno.ENOENT, missing),
    ]
    for call, kind, number, name in cases:
        with pytest.raises(kind) as e:
            call()
        assert e.value.errno == number and e.value.strerror == os.strerror(number)
        assert os.path.abspath(e.value.filename) == str(name)
        assert isinstance(e.value, qx.FileError)


def test_what_is_not_a_regular_file_is_refused_at_once(tmp_path, source):
    # A FIFO without a writer would block the read for ever (Ctrl-C cannot
    # end a blocked open), and /dev/zero never ends.
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    for special in (fifo, "/dev/zero"):
        for call in (
            lambda: qx.load_source_text(special),
            lambda: qx.SourceText("auto").load(special),
            lambda: qx.compare_files(special, source),
            lambda: qx.compare_files(source, special),
        ):
            with pytest.raises(OSError, match=f'"{special}": not a regular file'):
                call()


def test_a_refused_write_raises_with_the_components_reason(source, tmp_path):
    # Asked whether to replace the set already there and refused: the error
    # says what ended the writing.
    folder = tmp_path / "set"
    folder.mkdir()
    qx.Chunker(chunk_size=100_000).make_chunks(source, folder)
    again = qx.Chunker(chunk_size=100_000)
    asked = []
    again.question = lambda text, caption, buttons: asked.append(text) or "cancel"
    with pytest.raises(qx.Error) as e:
        again.make_chunks(source, folder)
    assert asked and not isinstance(e.value, OSError)
    assert str(e.value).startswith("Copy failure: ") and len(str(e.value)) > len("Copy failure: ")


@pytest.mark.parametrize(
    "answer, accepted",
    [("OK", True), ("ok", True), ("Cancel", False), ("yes", None), ("", None), (True, None)],
)
def test_answers_are_the_offered_button_names(source, tmp_path, answer, accepted):
    # Replacing an existing file asks OK/Cancel.
    (tmp_path / "set").mkdir()
    qx.Chunker(chunk_size=100_000).make_chunks(source, tmp_path / "set")
    out = tmp_path / "out"
    out.mkdir()
    (out / "doc.bin").write_bytes(b"keep me")
    restorer = qx.Chunker()
    offered = []
    restorer.question = lambda text, caption, buttons: offered.append(buttons) or answer
    if accepted is None:
        with pytest.raises(ValueError, match="'ok', 'cancel'"):
            restorer.restore(tmp_path / "set" / "chunk 1 of 3.tmp", out)
    else:
        assert restorer.restore(tmp_path / "set" / "chunk 1 of 3.tmp", out) == accepted
    assert offered == ["ok_cancel"]
    assert ((out / "doc.bin").read_bytes() == source.read_bytes()) == bool(accepted)


@pytest.fixture
def troubled(tmp_path):
    """A folder with a damaged archive, an archive with a refused entry, and an unreadable folder."""
    (tmp_path / "broken.zip").write_bytes(b"PK\x03\x04 not really an archive")
    with zipfile.ZipFile(tmp_path / "escape.zip", "w") as z:
        z.writestr("../outside.txt", "refused")
        z.writestr("inside.txt", "taken")
    locked = tmp_path / "locked"
    locked.mkdir()
    (locked / "secret.txt").write_text("x")
    locked.chmod(0)
    yield tmp_path
    locked.chmod(0o755)


def test_problems_go_to_on_problem_or_else_warn(troubled):
    expected = ["broken.zip", "escape.zip/../outside.txt"]
    if not os.access(troubled / "locked", os.R_OK):  # the superuser reads every folder
        expected.append("locked")
    it = qx.FileIterator(troubled, subfolders=True, zips=True)
    problems = []
    it.on_problem = lambda name, reason: problems.append((name[len(str(troubled)) + 1:], reason))
    it.walk()
    taken = [str(troubled / "escape.zip" / "inside.txt")]
    if "locked" not in expected:
        taken.append(str(troubled / "locked" / "secret.txt"))
    assert [f.name for f in it] == taken
    names = sorted(name for name, _ in problems)
    assert names == sorted(expected), problems
    assert all(reason for _, reason in problems)

    it.on_problem = None
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        it.walk()
    assert sorted(str(w.message).split(":")[0] for w in caught) == sorted(
        str(troubled / n) for n in names)
    assert all(w.category is qx.ComponentWarning for w in caught)

    with warnings.catch_warnings():
        warnings.simplefilter("error", qx.ComponentWarning)
        with pytest.raises(qx.ComponentWarning):
            it.walk()
