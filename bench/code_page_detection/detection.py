"""How often ours and the peers (uchardet, enca, Python's chardet) find the
code page of each sample of the labelled corpus; one table per sample size,
a row per page."""

import argparse
import subprocess
import sys
import tempfile
from collections import defaultdict
from pathlib import Path

import corpus

CODECS = {page: codec for page, codec, _ in corpus.PAGES} | dict(corpus.UNICODE)
# A peer's answer read the way its user would read it: a family name as the
# Windows page that is its superset.
SUPERSETS = {"shift_jis": "cp932", "euc-kr": "cp949", "gb2312": "cp936", "gbk": "cp936", "big5": "cp950",
             "tis-620": "cp874", "iso-8859-11": "cp874", "iso-8859-1": "cp1252", "iso-8859-9": "cp1254",
             "ascii": "cp1252", "ucs-2": "utf-16-le", "ucs-2le": "utf-16-le", "ucs-2be": "utf-16-be",
             "utf-16": "utf-16-le"}
# enca needs the language; it is given the sample's where it knows it.
ENCA_LANGUAGES = {"cs": "czech", "pl": "polish", "hu": "hungarian", "ru": "russian", "uk": "ukrainian",
                  "bg": "bulgarian", "lt": "lithuanian", "lv": "latvian", "et": "estonian", "zh_CN": "chinese",
                  "zh_TW": "chinese"}


def decodes_alike(data, truth, name):
    """The answer is right when it reads the sample as the truth does."""
    if not name:
        return False
    name = name.strip().lower()
    name = SUPERSETS.get(name, name)
    try:
        return data.decode(name) == data.decode(truth)
    except (LookupError, UnicodeDecodeError):
        return False


def in_batches(paths, size=200):
    for i in range(0, len(paths), size):
        yield paths[i:i + size]


def answers_by_name(argv, paths, separator=": "):
    """A peer's answer per file, from its 'name: answer' lines."""
    out = {}
    for batch in in_batches(paths):
        run = subprocess.run(argv + [str(p) for p in batch], capture_output=True, text=True)
        for line in run.stdout.splitlines():
            name, _, answer = line.rpartition(separator)
            out[name] = answer
    return out


def run_ours(driver, paths):
    run = subprocess.run([driver], input="".join(f"{p}\n" for p in paths), capture_output=True, text=True, check=True)
    return {str(p): CODECS.get(int(line.split()[0]), "") for p, line in zip(paths, run.stdout.splitlines())}


def run_chardet(paths):
    answers = answers_by_name(["chardetect"], paths)
    return {name: answer.split(" with confidence")[0] for name, answer in answers.items()}


def run_enca(samples):
    out = {}
    by_language = defaultdict(list)
    for page, codec, size, path, lang in samples:
        by_language[ENCA_LANGUAGES.get(lang, "none")].append(path)
    for language, paths in by_language.items():
        out |= answers_by_name(["enca", "-i", "-L", language], paths)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--count", type=int, default=300, help="samples per page and size")
    args = parser.parse_args()
    sizes = [256, 1024, 4096]
    with tempfile.TemporaryDirectory(prefix="qx-detection-") as work:
        print("making the corpus from the translation catalogs", file=sys.stderr)
        samples = corpus.build(Path(work), sizes, args.count)
        paths = [s[3] for s in samples]
        print(f"{len(samples)} samples; running ours and the peers", file=sys.stderr)
        results = {
            "ours": run_ours(args.driver, paths),
            "uchardet": answers_by_name(["uchardet"], paths),
            "enca": run_enca(samples),
            "chardet": run_chardet(paths),
        }
        right = defaultdict(int)
        for page, codec, size, path, lang in samples:
            data = path.read_bytes()
            for who, answers in results.items():
                right[who, page, size] += decodes_alike(data, codec, answers.get(str(path), ""))
    pages = [p for p, _, _ in corpus.PAGES] + [p for p, _ in corpus.UNICODE]
    names = {65001: "UTF-8", 1200: "UTF-16LE", 1201: "UTF-16BE"}
    goal_met = True
    for size in sizes:
        print(f"\nsamples of {size} bytes, {args.count} per page: % found right")
        print(f"{'page':<10}" + "".join(f"{who:>10}" for who in results))
        totals = defaultdict(int)
        for page in pages:
            row = {who: 100 * right[who, page, size] / args.count for who in results}
            for who in results:
                totals[who] += right[who, page, size]
            print(f"{names.get(page, str(page)):<10}" + "".join(f"{row[who]:>10.1f}" for who in results))
        share = {who: 100 * totals[who] / (args.count * len(pages)) for who in results}
        print(f"{'all':<10}" + "".join(f"{share[who]:>10.1f}" for who in results))
        lowest = min(100 * right["ours", page, size] / args.count for page in pages)
        print(f"ours on its weakest page: {lowest:.1f}")
        if size >= 1024:
            goal_met &= share["ours"] >= 98 and all(share["ours"] > share[w] for w in results if w != "ours")
    print(f"\ngoal (from 1 KB: ours right on >= 98 % and above each peer): {'met' if goal_met else 'MISSED'}")


if __name__ == "__main__":
    main()
