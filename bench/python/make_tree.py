"""make_tree.py DEST SOURCE|N: copies the shape of the folder SOURCE to DEST
(folders, names, and files of the same sizes as sparse files; links and
unreadable folders left out), or makes N empty files in folders of 1,000."""

import os
import sys

dest, what = sys.argv[1], sys.argv[2]
count = 0
if what.isdigit():
    for i in range(int(what)):
        folder = os.path.join(dest, f"folder {i // 1000:04}")
        if i % 1000 == 0:
            os.makedirs(folder)
        open(os.path.join(folder, f"text {i % 1000:03}.txt"), "wb").close()
        count += 1
else:
    for top, dirs, names in os.walk(what):
        target = os.path.join(dest, os.path.relpath(top, what))
        os.makedirs(target, exist_ok=True)
        for name in names:
            path = os.path.join(top, name)
            if os.path.islink(path):
                continue
            try:
                size = os.stat(path).st_size
            except OSError:
                continue
            with open(os.path.join(target, name), "wb") as out:
                out.truncate(size)
            count += 1
print(f"tree: {count} files under {dest}", file=sys.stderr)
