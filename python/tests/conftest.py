"""What the Python tests share: the C++ reference program and qvshx, built from this
checkout at the start of the session, the demo fonts qvshx imports from Debian's LFF
fonts, and the words both sides exchange (doubles as the hex of their bits)."""
import os
import shutil
import struct
import subprocess
from pathlib import Path

import numpy as np
import pytest

ROOT = Path(__file__).resolve().parents[2]
LFF_FONTS = Path("/usr/share/librecad/fonts")


def bits(x):
    """The 16 hex digits of a double's bits, as py_reference writes them."""
    return "%016x" % struct.unpack("<Q", struct.pack("<d", float(x)))[0]


def array_bits(a):
    """The words of every double of an array, in storage order."""
    flat = np.ascontiguousarray(a, dtype=np.float64).reshape(-1)
    return ["%016x" % b for b in flat.view(np.uint64)]


def number(x):
    """A double as a literal the reference reads back exactly."""
    return float(x).hex()


def hex_text(data):
    return data.hex() if data else "-"


class Reference:
    """py_reference: the C++ library's answers, one line per request."""

    def __init__(self, program):
        self.program = program

    def ask(self, requests):
        run = subprocess.run(
            [str(self.program)],
            input="\n".join(requests) + "\n",
            capture_output=True,
            text=True,
            check=False,
        )
        assert run.returncode == 0, run.stderr
        answers = run.stdout.splitlines()
        assert len(answers) == len(requests)
        return [a.split(" ") for a in answers]


def _run(command):
    subprocess.run([str(c) for c in command], check=True, stdout=subprocess.DEVNULL)


@pytest.fixture(scope="session")
def reference_build(tmp_path_factory):
    """The build of python/tests/reference: the library, qvshx and py_reference.
    REZARIZEDE_REFERENCE_BUILD names a directory to keep it in between sessions."""
    build = os.environ.get("REZARIZEDE_REFERENCE_BUILD") or tmp_path_factory.mktemp("reference")
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    _run(["cmake", "-S", ROOT / "python" / "tests" / "reference", "-B", build, *generator])
    _run(["cmake", "--build", build, "-j2", "--target", "qvshx", "py_reference"])
    return Path(build)


@pytest.fixture(scope="session")
def reference(reference_build):
    return Reference(reference_build / "py_reference")


@pytest.fixture(scope="session")
def qvshx(reference_build):
    return reference_build / "rezarizede" / "tools" / "qvshx"


@pytest.fixture(scope="session")
def demo_fonts(qvshx, reference_build):
    """romans.shx (ISO-8859-1) and kst32b.shx (EUC-JP), imported from the LFF fonts."""
    if not (LFF_FONTS / "romans.lff").exists():
        pytest.skip("needs Debian's librecad-data (scripts/install-deps installs it)")
    out = reference_build / "fonts"
    _run([ROOT / "scripts" / "build-demo-fonts", qvshx, out])
    return out / "romans.shx", out / "kst32b.shx"


@pytest.fixture(scope="session")
def fixture_fonts(qvshx, reference_build):
    """The small readable fonts of qvshx's tests, compiled: a text font and an ideograph
    font whose points are easy to work out by hand."""
    out = reference_build / "fixture-fonts"
    out.mkdir(exist_ok=True)
    fonts = []
    for name in ("render", "ideographs"):
        target = out / f"{name}.shx"
        _run([qvshx, "compile", ROOT / "tests" / "tools" / "fixtures" / f"{name}.shp", "-o",
              target])
        fonts.append(target)
    return tuple(fonts)
