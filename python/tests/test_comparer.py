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
    assert isinstance(result, qx.Comparison) and not result.line_breaks_ignored
    assert result.percent == 100.0 and result.sizes and result.contents and result.attributes


@pytest.mark.parametrize(
    "a, b, blind, percent, contents, sizes",
    [
        (b"x" * 1000, b"x" * 500 + b"y" * 500, False, 50.0, False, True),
        (b"abc", b"abcdef", False, 100.0, True, False),  # a prefix is all contents
        (b"one\r\ntwo\r\n", b"one\ntwo\n", True, 100.0, True, False),  # line breaks skipped
    ],
)
def test_contents_percentages(files, a, b, blind, percent, contents, sizes):
    result = qx.compare_files(*files(a, b), ignore_line_breaks=blind)
    assert result.percent == pytest.approx(percent, abs=0.5)
    assert (result.contents, result.sizes) == (contents, sizes)
    assert result.line_breaks_ignored == (blind and a != b)


def test_missing_file_and_progress(files, tmp_path):
    a, _ = files(b"a" * 300_000, b"")
    assert qx.compare_files(a, tmp_path / "missing").percent == 0
    seen = []
    qx.compare_files(a, a, on_progress=seen.append)
    assert len(seen) == 3 and seen == sorted(seen)  # once per block of the 300,000 bytes
