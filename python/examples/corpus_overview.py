"""An overview of the sample corpus: every text with its size, the first
line of the Japanese diary, and how far two Portuguese texts match."""
import qxcomponents as qx

files = qx.FileIterator("samples/corpus", mask="*.txt", subfolders=True, zips=True)
files.walk()
for f in files:
    print(f"{f.number:3} {f.size:7} {f.date:%Y-%m-%d} {f.name}")

diary = qx.load_source_text("samples/corpus/nihongo/nikki.txt", language=0x0411)
print(f"code page {diary.codepage}: {diary.lines[0]}")

same = qx.compare_files("samples/corpus/portugues/cronica-do-porto.txt",
                        "samples/corpus/cifrado/cronica-do-porto.QXencrypted")
print(f"{same.percent:.1f} % of the contents match; sizes match: {same.sizes}")
