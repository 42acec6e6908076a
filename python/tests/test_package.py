"""The package as Python tools see it: version, names, documentation."""

import inspect
import os
import pickle

import qxcomponents as qx


def test_version_is_the_builds():
    assert qx.__version__ == qx._qxcomponents.__version__
    if "QX_VERSION" in os.environ:
        assert qx.__version__ == os.environ["QX_VERSION"]


def test_every_public_name_lives_in_the_package():
    assert sorted(qx.__all__) == sorted(n for n in dir(qx) if not n.startswith("_"))
    for name in qx.__all__:
        obj = getattr(qx, name)
        if inspect.isclass(obj) and obj is not OSError:
            assert obj.__module__ == "qxcomponents", name
            assert f"qxcomponents.{name}" in repr(obj), repr(obj)
    record = qx.compare_files(__file__, __file__)
    assert pickle.loads(pickle.dumps(record)) == record


def documentation(member, name):
    """A member's own words, without the signature lines the binding adds."""
    doc = inspect.getdoc(member) or ""
    lines = [line for line in doc.splitlines() if not line.startswith(f"{name}(") and line != "Overloaded function."]
    return "".join(line for line in lines if not line.strip().rstrip(".").isdigit()).strip()


def test_every_member_has_a_docstring():
    undocumented = []
    for name in qx.__all__:
        obj = getattr(qx, name)
        if obj is OSError:
            continue
        if not documentation(obj, name):
            undocumented.append(name)
        if not inspect.isclass(obj) or issubclass(obj, (BaseException, tuple)):
            continue
        for member_name, member in vars(obj).items():
            if member_name.startswith("_") and member_name not in (
                    "__init__", "__len__", "__iter__", "__getitem__", "__next__", "__reversed__", "__enter__",
                    "__exit__"):
                continue
            if not documentation(member, member_name):
                undocumented.append(f"{name}.{member_name}")
    assert not undocumented
