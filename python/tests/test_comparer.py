import pytest

import qxcomponents as qx


@pytest.fixture
def files(tmp_path):
    def make(a, b):
        pa, pb = tmp_path / "a", tmp_path / "b"
        pa.write_bytes(a)
        pb.write_bytes(b)
        return pa, pb

    return make


def test_identical_files_match_in_every_respect(files):
    a, b = files(b"same text\r\n" * 1000, b"same text\r\n" * 1000)
    result = qx.compare_files(a, b)
    assert isinstance(result, qx.Comparison) and result.identical and not result.line_breaks_ignored
    assert result.percent == 100.0 and result.sizes and result.contents and result.attributes


@pytest.mark.parametrize(
    "a, b, blind, percent, contents, sizes, identical",
    [
        (b"x" * 1000, b"x" * 500 + b"y" * 500, False, 50.0, False, True, False),
        (b"abc", b"abcdef", False, 100.0, True, False, False),  # a prefix is all contents, not the same file
        (b"one\r\ntwo\r\n", b"one\ntwo\n", True, 100.0, True, False, True),  # line breaks skipped
        (b"one\r\ntwo\r\n", b"one\ntwo\n", False, None, False, False, False),
    ],
)
def test_contents_percentages(files, a, b, blind, percent, contents, sizes, identical):
    result = qx.compare_files(*files(a, b), ignore_line_breaks=blind)
    assert percent is None or result.percent == pytest.approx(percent, abs=0.5)
    assert (result.contents, result.sizes, result.identical) == (contents, sizes, identical)
    assert result.line_breaks_ignored == (blind and a != b)


def test_progress(files, tmp_path):
    a, _ = files(b"a" * 300_000, b"")
    seen = []
    qx.compare_files(a, a, on_progress=seen.append)
    assert len(seen) == 3 and seen == sorted(seen)  # once per block of the 300,000 bytes


def test_a_real_ctrl_c_ends_a_long_comparison(tmp_path):
    import signal
    import subprocess
    import sys

    # Two sparse files of 4 GiB that differ only in their last byte.
    for name, last in (("a", b"\0"), ("b", b"\1")):
        with open(tmp_path / name, "wb") as f:
            f.truncate(4 << 30)
            f.seek((4 << 30) - 1)
            f.write(last)
    child_code = (
        "import sys, qxcomponents as qx\n"
        "started = []\n"
        "def progress(p):\n"
        "    if not started: started.append(print('comparing', flush=True))\n"
        "try:\n"
        "    qx.compare_files(sys.argv[1], sys.argv[2], ignore_line_breaks=False, on_progress=progress)\n"
        "except KeyboardInterrupt:\n"
        "    sys.exit(130)\n"
        "print('finished', flush=True)\n"
    )
    child = subprocess.Popen([sys.executable, "-c", child_code, str(tmp_path / "a"), str(tmp_path / "b")],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "comparing", child.stderr.read()
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert child.returncode == 130, (out, err)
