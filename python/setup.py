"""Builds rezarizede._core from the library's own sources in this checkout.

The extension compiles src/ of the C++ library (and qvshx's text-encoding sources, so
that str is coded exactly as qvshx codes it) with the flags the library's results rest
on: C++17, floating-point contraction off, no fast math. Nothing is taken from an
installed copy of the library, so the package and the checkout always agree.
"""
import os
import re
import sys
from pathlib import Path

from pybind11.setup_helpers import (ParallelCompile, Pybind11Extension, naive_recompile,
                                    no_recompile)
from setuptools import setup

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
BUILD = HERE / "build"


def library_version():
    """The project version that CMakeLists.txt declares: one version for both."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(ReZarizede\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    if not match:
        sys.exit("setup.py: no project(ReZarizede VERSION x.y.z) in CMakeLists.txt")
    return match.groups()


def generated_include_dir(version):
    """rezarizede/version.h from cmake/version.h.in, as CMake's configure_file writes it."""
    major, minor, patch = version
    template = (ROOT / "cmake" / "version.h.in").read_text(encoding="utf-8")
    values = {
        "PROJECT_VERSION_MAJOR": major,
        "PROJECT_VERSION_MINOR": minor,
        "PROJECT_VERSION_PATCH": patch,
        "PROJECT_VERSION": f"{major}.{minor}.{patch}",
    }
    header = re.sub(r"@(\w+)@", lambda m: values[m.group(1)], template)
    include = BUILD / "generated"
    target = include / "rezarizede" / "version.h"
    target.parent.mkdir(parents=True, exist_ok=True)
    if not target.exists() or target.read_text(encoding="utf-8") != header:
        target.write_text(header, encoding="utf-8")
    return include


def library_sources():
    # Every source of the library but the other platforms' files, which CMake compiles
    # to nothing here; absolute paths keep the objects inside build/.
    sources = sorted(str(p) for p in (ROOT / "src").rglob("*.cpp"))
    if os.name != "nt":
        sources = [s for s in sources if not s.endswith("platform_windows.cpp")]
    return sources


# qvshx's coding of Unicode text into each font's codes, and the stand-in fonts that let
# the two-font members run with one font.
QVSHX_SOURCES = ["text_encoding.cpp", "font_codes.cpp", "stand_in_font.cpp", "shx_layout.cpp",
                 "shape_font.cpp"]

version = library_version()
extra_compile_args = []
if sys.platform != "win32":
    # The library's results follow the evaluation order its code writes: no fused
    # multiply-adds, no fast math (cmake/ReZarizedeFloatingPoint.cmake says the same).
    extra_compile_args = ["-ffp-contract=off", "-fno-fast-math"]
else:
    extra_compile_args = ["/fp:precise"]

ext = Pybind11Extension(
    "rezarizede._core",
    sources=sorted(str(p) for p in (HERE / "ext").glob("*.cpp"))
    + library_sources()
    + [str(ROOT / "tools" / "qvshx" / name) for name in QVSHX_SOURCES],
    include_dirs=[
        str(ROOT / "include"),
        str(ROOT / "src"),
        str(ROOT / "tools"),
        str(generated_include_dir(version)),
    ],
    # The library is compiled into the extension: no export or import of its symbols.
    define_macros=[("REZARIZEDE_STATIC", "1"), ("REZARIZEDE_BUILDING", "1")],
    extra_compile_args=extra_compile_args,
    cxx_std=17,
)

# Two jobs by default (REZARIZEDE_BUILD_JOBS to change); REZARIZEDE_REUSE_OBJECTS=1 keeps
# object files newer than their source, for quick rebuilds while editing the binding.
ParallelCompile(
    "REZARIZEDE_BUILD_JOBS",
    default=2,
    needs_recompile=naive_recompile if os.environ.get("REZARIZEDE_REUSE_OBJECTS") else no_recompile,
).install()

setup(version=".".join(version), ext_modules=[ext])
