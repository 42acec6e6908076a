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


@pytest.mark.parametrize(
    "sample, codepage, line",
    [
        ("nihongo/nikki.txt", 932, "富士山"),
        ("zhongwen/riji.txt", 936, None),
        ("hangugeo/ilgi.txt", 949, None),
        ("phasathai/banthuek.txt", 874, None),
        ("russkij/pismo.txt", 1251, None),
    ],
)
def test_auto_finds_the_code_page_of_the_sample_texts(sample, codepage, line):
    path = os.path.join(SAMPLES, *sample.split("/"))
    text = qx.load_source_text(path, "auto")
    assert text.language == "auto"
    assert text.detected.codepage == codepage and not text.detected.signature and text.codepage == codepage
    assert 0 < text.detected.confidence <= 100
    by_page = qx.load_source_text(path, codepage=codepage)
    assert text.lines == by_page.lines
    if line:
        assert line in "".join(text.lines)


def test_auto_reads_unicode_texts_and_says_how(tmp_path):
    path = tmp_path / "t.txt"
    text = qx.SourceText("auto")
    assert text.detected is None and text.codepage == 0
    cases = [
        # bytes, codepage, signature, confidence
        ("\r\n".join(LINES).encode("utf-8"), 65001, False, 100),
        (b"\xef\xbb\xbf" + "\r\n".join(LINES).encode("utf-8"), 65001, True, 100),
        (b"\xff\xfe" + "\r\n".join(LINES).encode("utf-16-le"), 1200, True, 100),
        ("\r\n".join(LINES).encode("utf-16-be"), 1201, False, None),
        (b"plain ASCII\r\nonly", 1252, False, 100),
    ]
    for data, codepage, signature, confidence in cases:
        path.write_bytes(data)
        text.load(path)
        found = text.detected
        assert isinstance(found, qx.DetectedCodePage)
        assert (found.codepage, found.signature) == (codepage, signature), data[:12]
        assert confidence is None or found.confidence == confidence, data[:12]
        expected = ["plain ASCII", "only"] if codepage == 1252 else LINES
        assert text.lines == expected, data[:12]

    # A language given: its page, sure.
    path.write_bytes("вторая строка".encode("cp1251"))
    assert qx.load_source_text(path, 0x0419).detected == (1251, False, 100)
    # A load that fails leaves nothing detected.
    with pytest.raises(FileNotFoundError):
        text.load(tmp_path / "missing.txt")
    assert text.detected is None


@pytest.mark.parametrize(
    "language, error",
    [
        ("english", ValueError),
        (True, TypeError),
        (1.0, TypeError),
        (0xFFFFFFFF, ValueError),
        (-1, ValueError),
        (2**40, ValueError),
        (0x7777, ValueError),
    ],
)
def test_a_language_is_a_locale_identifier_or_auto(language, error):
    with pytest.raises(error):
        qx.SourceText(language)
    with pytest.raises(error):
        qx.load_source_text(__file__, language)


@pytest.mark.parametrize("codepage, error", [("932", TypeError), (-1, ValueError), (2**40, ValueError)])
def test_a_code_page_is_one_the_loader_knows(codepage, error):
    with pytest.raises(error):
        qx.SourceText(codepage=codepage)
