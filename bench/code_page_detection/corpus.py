"""A labelled corpus of texts in the code pages the loader knows, made from
the translation catalogs of the machine: the translations of each language
(msgunfmt gives them), converted with iconv into the language's Windows
page, cut into samples of whole characters."""

import codecs
import random
import re
import subprocess
import unicodedata
from pathlib import Path

LOCALE = Path("/usr/share/locale")

# Page (Windows number), Python's codec, the languages whose texts it holds.
PAGES = [
    (932, "cp932", ["ja"]),
    (936, "cp936", ["zh_CN"]),
    (949, "cp949", ["ko"]),
    (950, "cp950", ["zh_TW"]),
    (874, "cp874", ["th"]),
    (1250, "cp1250", ["cs", "pl", "hu"]),
    (1251, "cp1251", ["ru", "uk", "bg"]),
    (1252, "cp1252", ["fr", "de", "es", "pt"]),
    (1253, "cp1253", ["el"]),
    (1254, "cp1254", ["tr"]),
    (1255, "cp1255", ["he"]),
    (1256, "cp1256", ["ar"]),
    (1257, "cp1257", ["lt", "lv", "et"]),
    (1258, "cp1258", ["vi"]),
]
# The Unicode encodings, without signature (with one the loader needs no
# guess); their texts come from every language above.
UNICODE = [(65001, "utf-8"), (1200, "utf-16-le"), (1201, "utf-16-be")]
ALL_LANGUAGES = [lang for _, _, langs in PAGES for lang in langs]


def translations(lang, limit_bytes=600_000):
    """The translated strings of the language's catalogs, NFC, one a line."""
    lines, total = [], 0
    for mo in sorted((LOCALE / lang / "LC_MESSAGES").glob("*.mo")):
        po = subprocess.run(["msgunfmt", "--no-wrap", str(mo)], capture_output=True)
        if po.returncode != 0:
            continue
        for s in msgstrs(po.stdout.decode("utf-8", "replace")):
            for line in s.split("\n"):
                line = unicodedata.normalize("NFC", line.strip())
                # The catalog's own header is no text of the language.
                if len(line) < 4 or line.startswith(("Project-Id-Version", "Content-Type", "Plural-Forms")):
                    continue
                lines.append(line)
                total += len(line.encode())
        if total >= limit_bytes:
            break
    return lines


def msgstrs(po):
    """The msgstr strings of a PO text, unescaped."""
    out, current = [], None
    for line in po.splitlines():
        if line.startswith("msgstr"):
            if current is not None:
                out.append(current)
            current = unquote(line[line.index('"'):])
        elif line.startswith('"') and current is not None:
            current += unquote(line)
        else:
            if current is not None:
                out.append(current)
            current = None
    if current is not None:
        out.append(current)
    return [s for s in out if s]


ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}


def unquote(quoted):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), quoted.strip()[1:-1])


def iconv_lines(lines, page):
    """The lines in the page through iconv, as bytes; a character the page
    lacks is left out (-c)."""
    data = "\n".join(lines).encode()
    out = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", f"CP{page}"], input=data, capture_output=True).stdout
    return out.split(b"\n")


def boundary_prefix(data, codec, size):
    """The longest prefix of data of at most size bytes that ends between
    two characters."""
    if len(data) <= size:
        return data
    decoder = codecs.getincrementaldecoder(codec)(errors="replace")
    best = 0
    for i in range(size):
        decoder.decode(data[i:i + 1])
        if decoder.getstate()[0] == b"":
            best = i + 1
    return data[:best]


def samples(lines_by_lang, codec, size, count, rng):
    """count samples of about size bytes: runs of consecutive lines from a
    random place, rotating the languages, cut at a character."""
    out = []
    langs = list(lines_by_lang)
    for k in range(count):
        lines = lines_by_lang[langs[k % len(langs)]]
        start = rng.randrange(len(lines))
        parts, total, i = [], 0, start
        while total < size and i < start + len(lines):
            parts.append(lines[i % len(lines)])
            total += len(lines[i % len(lines)]) + 1
            i += 1
        out.append(boundary_prefix(b"\n".join(parts) + b"\n", codec, size))
    return out


def build(folder, sizes, count, seed=20270102):
    """Writes folder/<page>/<size>/<k>.txt; returns [(page, codec, size,
    path, language)]."""
    rng = random.Random(seed)
    text = {lang: translations(lang) for lang in ALL_LANGUAGES}
    missing = [lang for lang, lines in text.items() if not lines]
    if missing:
        raise SystemExit(f"no translation catalogs for {', '.join(missing)} under {LOCALE}")
    made = []

    def write(page, codec, by_lang):
        for size in sizes:
            d = folder / str(page) / str(size)
            d.mkdir(parents=True, exist_ok=True)
            for k, data in enumerate(samples(by_lang, codec, size, count, rng)):
                path = d / f"{k}.txt"
                path.write_bytes(data)
                made.append((page, codec, size, path, langs[k % len(langs)]))

    for page, codec, langs in PAGES:
        write(page, codec, {lang: [l for l in iconv_lines(text[lang], page) if l] for lang in langs})
    for page, codec in UNICODE:
        by_lang = {lang: [l.encode(codec) for l in text[lang]] for lang in ALL_LANGUAGES}
        newline = "\n".encode(codec)
        # Lines joined with the encoding's own line break.
        for size in sizes:
            d = folder / str(page) / str(size)
            d.mkdir(parents=True, exist_ok=True)
            for k in range(count):
                lang = ALL_LANGUAGES[k % len(ALL_LANGUAGES)]
                lines = by_lang[lang]
                start = rng.randrange(len(lines))
                parts, total, i = [], 0, start
                while total < size and i < start + len(lines):
                    parts.append(lines[i % len(lines)])
                    total += len(parts[-1]) + len(newline)
                    i += 1
                data = boundary_prefix(newline.join(parts) + newline, codec, size)
                path = d / f"{k}.txt"
                path.write_bytes(data)
                made.append((page, codec, size, path, lang))
    return made
