import os

import pytest

import qxcomponents as qx
from conftest import SAMPLES

LINES = ["Primeira linha com acentuação", "вторая строка", "", "última"]


@pytest.mark.parametrize("encoding, mark", [("utf-16-le", b"\xff\xfe"), ("utf-16-be", b"\xfe\xff")])
def test_utf16_lines_and_byte_offsets(tmp_path, encoding, mark):
    path = tmp_path / "t.txt"
    path.write_bytes(mark + "\r\n".join(LINES).encode(encoding))
    text = qx.load_source_text(path)
    assert text.lines == LINES and text.unicode
    # Per line the byte offset of the next line: mark, units and CR LF counted.
    expected, offset = [], 2
    for line in LINES[:-1]:
        offset += 2 * len(line) + 4
        expected.append(offset)
    assert text.para_starts[: len(expected)] == expected
    # The second line starts after the first and its one-character break.
    assert text.riched_position(expected[0]) == len(LINES[0]) + 1


@pytest.mark.parametrize(
    "codepage, language, sample",
    [
        (1251, 0x0419, "вторая строка, ёж"),
        (1252, 0x0409, "naïve façade – “quotes”"),
        (932, 0x0411, "今朝は早く起きて"),
        (1250, 0x0405, "Příliš žluťoučký kůň"),
    ],
)
def test_eight_bit_texts_by_language_or_code_page(tmp_path, codepage, language, sample):
    path = tmp_path / "t.txt"
    path.write_bytes(f"{sample}\r\nzwei".encode(f"cp{codepage}"))
    by_language = qx.load_source_text(path, language)
    by_codepage = qx.load_source_text(str(path), codepage=codepage)
    for text in (by_language, by_codepage):
        assert text.lines == [sample, "zwei"]
        assert text.codepage == codepage and not text.unicode
        assert text[0] == sample and text[-1] == "zwei" and len(text) == 2


def test_enciphered_text_round_trip(tmp_path):
    path = tmp_path / "secret.QXencrypted"
    path.write_bytes(qx.enciphered_text("Crónica", "linha um\r\nlinha dois"))
    assert b"linha" not in path.read_bytes()
    text = qx.load_source_text(path)
    assert text.encrypted
    assert text.lines[-2:] == ["linha um", "linha dois"]


def test_sample_corpus_texts_load():
    text = qx.load_source_text(os.path.join(SAMPLES, "nihongo", "nikki.txt"), 0x0411)
    assert text.codepage == 932 and "富士山" in text.lines[1]


def test_progress_and_errors(tmp_path):
    path = tmp_path / "long.txt"
    path.write_bytes("\r\n".join(f"line {i}" for i in range(20000)).encode("cp1252"))
    text = qx.SourceText()
    seen = []
    text.on_progress = seen.append
    text.load(path)
    assert len(text) == 20000 and seen and seen == sorted(seen)

    with pytest.raises(qx.FileError) as e:
        text.load(tmp_path / "missing.txt")
    assert isinstance(e.value, OSError) and "missing.txt" in str(e.value)
    with pytest.raises(ValueError, match="code page 437"):
        qx.SourceText(codepage=437)
    with pytest.raises(IndexError):
        text[20000]
