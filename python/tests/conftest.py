import os
import sys

# The module under test comes from the build tree (PYTHONPATH set by CTest).
import qxcomponents  # noqa: F401

SAMPLES = os.environ.get("QX_SAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "samples", "corpus"))
