"""Builds the extension with the project's CMake build and puts the project's
libraries it loads beside it, so that the installed package needs nothing of
the build tree."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PROJECT = Path(__file__).resolve().parent.parent


def needed(library):
    """The NEEDED entries of an ELF file."""
    out = subprocess.run(["readelf", "-d", str(library)], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\).*\[(.+)\]", out)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(PROJECT), "-B", str(build), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=Release", "-DQX_BUILD_TESTS=OFF", "-DQX_BUILD_BENCH=OFF",
            # The libraries find each other, and the extension finds them, beside it.
            "-DCMAKE_BUILD_WITH_INSTALL_RPATH=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "_qxcomponents"], check=True)
        package = build / "python" / "qxcomponents"
        [built] = package.glob("_qxcomponents*.so")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The project's own libraries, by the names the loader looks for.
        ours = {p.name: p for p in build.rglob("lib*.so.*") if p.is_file() or p.is_symlink()}
        pending, copied = needed(built), set()
        while pending:
            name = pending.pop()
            if name in copied or name not in ours:
                continue
            copied.add(name)
            shutil.copyfile(ours[name].resolve(), target.parent / name)
            pending += needed(ours[name].resolve())


setup(ext_modules=[Extension("qxcomponents._qxcomponents", sources=[])], cmdclass={"build_ext": CMakeBuild})
