import datetime
import os
from collections.abc import Callable, Iterator
from typing import Literal, NamedTuple, overload

from typing_extensions import Self

_Path = str | os.PathLike[str]
_Answer = Callable[[str, str, str], str]

__version__: str

class Error(Exception): ...
class BusyError(Error, RuntimeError): ...
class ComponentWarning(UserWarning): ...

FileError = OSError

class FoundFile(NamedTuple):
    number: int
    name: str
    size: int
    date: datetime.datetime | None
    path: str

class DetectedCodePage(NamedTuple):
    codepage: int
    signature: bool
    confidence: int

class Comparison(NamedTuple):
    percent: float
    attributes: bool
    dates: bool
    sizes: bool
    contents: bool
    line_breaks_ignored: bool
    identical: bool

class FileScan:
    def __iter__(self) -> Self: ...
    def __next__(self) -> FoundFile: ...
    def close(self) -> None: ...
    def __enter__(self) -> Self: ...
    def __exit__(self, *args: object) -> None: ...

class FileIterator:
    def __init__(
        self,
        head_dir: _Path = ".",
        *,
        mask: str = "*.*",
        subfolders: bool = False,
        zips: bool = False,
        excluded_folders: str = "",
        excluded_extensions: str = "",
        hidden: bool = False,
        dir_mask: str = "*.*",
        zip_mask: str = "*.*",
        sort: str = "name",
    ) -> None: ...
    @property
    def head_dir(self) -> str: ...
    @head_dir.setter
    def head_dir(self, value: _Path) -> None: ...
    mask: str
    dir_mask: str
    zip_mask: str
    excluded_folders: str
    excluded_extensions: str
    subfolders: bool
    zips: bool
    hidden: bool
    sort: str
    on_progress: Callable[[int], object] | None
    on_folder: Callable[[str], object] | None
    on_problem: Callable[[str, str], object] | None
    def walk(self) -> int: ...
    def scan(self) -> FileScan: ...
    def stop(self) -> None: ...
    def save_favourites(self, path: _Path) -> bool: ...
    def read_favourites(self, path: _Path) -> bool: ...
    @property
    def files(self) -> list[FoundFile]: ...
    @property
    def dirs(self) -> list[str]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[FoundFile]: ...
    @overload
    def __getitem__(self, key: int) -> FoundFile: ...
    @overload
    def __getitem__(self, key: slice) -> list[FoundFile]: ...
    def __reversed__(self) -> Iterator[FoundFile]: ...

class SourceText:
    def __init__(self, language: int | Literal["auto"] = 0, *, codepage: int | None = None) -> None: ...
    def load(self, path: _Path) -> None: ...
    on_progress: Callable[[int], object] | None
    @property
    def lines(self) -> list[str]: ...
    @property
    def para_starts(self) -> list[int]: ...
    def riched_position(self, file_byte: int) -> int: ...
    @property
    def language(self) -> int | Literal["auto"]: ...
    @property
    def codepage(self) -> int: ...
    @property
    def detected(self) -> DetectedCodePage | None: ...
    @property
    def unicode(self) -> bool: ...
    @property
    def encrypted(self) -> bool: ...
    @property
    def size_in_bytes(self) -> int: ...
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> str: ...
    @overload
    def __getitem__(self, index: slice) -> list[str]: ...

class Chunker:
    def __init__(
        self,
        *,
        chunk_size: int = 1400000,
        zip: bool = False,
        wait_for_new_disk: bool = False,
        delete_after_restore: bool = False,
    ) -> None: ...
    chunk_size: int
    zip: bool
    wait_for_new_disk: bool
    delete_after_restore: bool
    on_chunk_made: Callable[[str, int, int], object] | None
    on_restore_one: Callable[[str, int, int], object] | None
    on_new_disk_needed: Callable[[int], object] | None
    question: _Answer | None
    def make_chunks(self, source: _Path, folder: _Path) -> int: ...
    def restore(self, first_chunk: _Path, folder: _Path) -> bool: ...
    def stop(self) -> None: ...
    @property
    def restore_problem(self) -> str: ...
    @property
    def chunk_names(self) -> list[str]: ...
    @property
    def restored_name(self) -> str: ...

def load_source_text(
    path: _Path, language: int | Literal["auto"] = 0, *, codepage: int | None = None
) -> SourceText: ...
def compare_files(
    file1: _Path,
    file2: _Path,
    *,
    ignore_line_breaks: bool = True,
    on_progress: Callable[[int], object] | None = None,
) -> Comparison: ...
def enciphered_text(header: str, text: str, *, big_endian: bool = False) -> bytes: ...
