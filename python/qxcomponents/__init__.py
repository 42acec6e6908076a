"""The non-visual QX components.

FileIterator finds and numbers the files under a head folder (with zip
archives and favourites files), SourceText and load_source_text load source
texts in their encodings (or, with language='auto', find the encoding),
Chunker writes and restores chunk sets, and compare_files tells how far two
files match.

Long operations release the GIL, end on Ctrl-C with KeyboardInterrupt and
take callbacks that may use any other object of the module, from any thread.
File errors raise the matching OSError subclass; the components' own failures
raise Error; problems an operation goes on after are warned about with
ComponentWarning unless a callback takes them.
"""

from ._qxcomponents import (
    BusyError,
    Chunker,
    Comparison,
    ComponentWarning,
    DetectedCodePage,
    Error,
    FileError,
    FileIterator,
    FileScan,
    FoundFile,
    SourceText,
    compare_files,
    enciphered_text,
    load_source_text,
)

__version__ = "0.1.0"

__all__ = [
    "BusyError",
    "Chunker",
    "Comparison",
    "ComponentWarning",
    "DetectedCodePage",
    "Error",
    "FileError",
    "FileIterator",
    "FileScan",
    "FoundFile",
    "SourceText",
    "compare_files",
    "enciphered_text",
    "load_source_text",
]
