import os

import pytest

import qxcomponents as qx


@pytest.fixture
def source(tmp_path):
    path = tmp_path / "doc.bin"
    path.write_bytes(os.urandom(350_000))
    return path


def make_set(source, folder, **options):
    folder.mkdir()
    chunker = qx.Chunker(chunk_size=100_000, **options)
    made = []
    chunker.on_chunk_made = lambda name, number, out_of: made.append((os.path.basename(name), number, out_of))
    assert chunker.make_chunks(source, folder) == 4
    return chunker, made


def test_chunk_and_restore_round_trip(source, tmp_path):
    chunker, made = make_set(source, tmp_path / "set")
    assert [m[0] for m in made] == [f"chunk {k} of 4.tmp" for k in range(1, 5)]
    assert all(m[2] == 4 for m in made)

    out = tmp_path / "out"
    out.mkdir()
    restorer = qx.Chunker()
    restored = []
    restorer.on_restore_one = lambda name, number, out_of: restored.append(number)
    assert restorer.restore(tmp_path / "set" / "chunk 1 of 4.tmp", out)
    assert len(restored) == 4
    assert [os.path.basename(n) for n in restorer.chunk_names] == [m[0] for m in made]
    assert restorer.restored_name == str(out / "doc.bin")
    assert (out / "doc.bin").read_bytes() == source.read_bytes()


def test_replacing_a_file_is_asked_and_cancel_keeps_it(source, tmp_path):
    make_set(source, tmp_path / "set")
    out = tmp_path / "out"
    out.mkdir()
    (out / "doc.bin").write_bytes(b"keep me")
    first = tmp_path / "set" / "chunk 1 of 4.tmp"

    asked = []
    restorer = qx.Chunker()
    restorer.question = lambda text, caption, buttons: asked.append(buttons) or "cancel"
    assert not restorer.restore(first, out)
    assert asked and (out / "doc.bin").read_bytes() == b"keep me"

    restorer.question = None  # unanswered questions are cancelled
    assert not restorer.restore(first, out)
    assert (out / "doc.bin").read_bytes() == b"keep me"

    restorer.question = lambda text, caption, buttons: "ok"
    assert restorer.restore(first, out)
    assert (out / "doc.bin").read_bytes() == source.read_bytes()


def test_a_damaged_chunk_fails_the_restore(source, tmp_path):
    make_set(source, tmp_path / "set")
    third = tmp_path / "set" / "chunk 3 of 4.tmp"
    data = bytearray(third.read_bytes())
    data[5000] ^= 0xFF
    third.write_bytes(bytes(data))
    out = tmp_path / "out"
    out.mkdir()
    restorer = qx.Chunker()
    assert not restorer.restore(tmp_path / "set" / "chunk 1 of 4.tmp", out)
    assert "chunk 3 of 4" in restorer.restore_problem
    assert not (out / "doc.bin").exists()


def test_callback_errors_stop_the_writer(source, tmp_path):
    (tmp_path / "set").mkdir()
    chunker = qx.Chunker(chunk_size=100_000)

    def fail(name, number, out_of):
        raise RuntimeError("enough")

    chunker.on_chunk_made = fail
    with pytest.raises(RuntimeError, match="enough"):
        chunker.make_chunks(source, tmp_path / "set")
