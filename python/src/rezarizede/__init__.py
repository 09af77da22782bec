"""ReZarizede for Python: SHX stroke-font text and 3D geometry values.

The compiled module ``rezarizede._core`` is the C++ library itself, built from the same
sources with the same floating-point rules, so every result here has the bits the C++
library gives. This module adds what Python users expect around it: context managers for
the process-wide tolerance and matrix form, and the flags of a layout as an ``IntFlag``.

Text::

    fonts = rezarizede.Fonts("romans.shx", "kst32b.shx")     # paths, bytes or None
    width = fonts.measure("Ça va, 25°C", height=2.5)          # the advance, a float
    text = fonts.layout("%%c25 H7", height=2.5, halign="center",
                        second_point=(100, 50, 0), rotation=math.radians(30))
    text.points, text.starts                                  # N x 3 float64, int32

Geometry::

    with rezarizede.tolerance(equal_point=1e-6):
        same = rezarizede.Point(1, 2, 3) == rezarizede.Point(1, 2, 3.0000001)

Process-wide state: the tolerance and the matrix form are the library's globals. Every
operation reads them at the moment of the call, so change them only while no other thread
computes (the library's own rule).
"""
from __future__ import annotations

import contextlib
import copy
import enum
from typing import Iterator, Optional

from ._core import (
    Box,
    FontError,
    FontMetrics,
    Fonts,
    Layout,
    LayoutError,
    Line,
    LineMeasures,
    Matrix,
    Plane,
    Point,
    Quaternion,
    Ray,
    Strokes,
    TextBox,
    Tolerance,
    Vector,
    __version__,
    _get_matrix_form,
    _get_tolerance,
    _set_matrix_form,
    _set_tolerance,
    library_version,
)

__all__ = [
    "Box",
    "FontError",
    "FontMetrics",
    "Fonts",
    "Layout",
    "LayoutError",
    "Line",
    "LineMeasures",
    "Matrix",
    "Note",
    "Plane",
    "Point",
    "Quaternion",
    "Ray",
    "Strokes",
    "TextBox",
    "Tolerance",
    "Vector",
    "__version__",
    "get_matrix_form",
    "get_tolerance",
    "library_version",
    "matrix_form",
    "set_matrix_form",
    "set_tolerance",
    "tolerance",
]


# The compiled classes say they belong to this package, as help() and error messages show.
for _cls in (Box, FontError, FontMetrics, Fonts, Layout, LayoutError, Line, LineMeasures, Matrix,
             Plane, Point, Quaternion, Ray, Strokes, TextBox, Tolerance, Vector):
    _cls.__module__ = __name__
del _cls


class Note(enum.IntFlag):
    """What a layout honoured otherwise than asked (``Layout.notes``)."""

    #: A character was drawn with a default shape, or not at all (``Layout.missing``).
    MISSING_CHARACTERS = 1 << 0
    #: Aligned or fit text with coincident points or an empty span: laid out as left text.
    ALIGNMENT_FALLBACK = 1 << 1
    #: Vertical text asked of a font that cannot be drawn vertically: laid out horizontally.
    VERTICAL_REFUSED = 1 << 2
    #: A caret control other than ^J was dropped.
    CONTROL_DROPPED = 1 << 3
    #: A \\U+XXXX escape was left as literal text.
    UNICODE_ESCAPE_LITERAL = 1 << 4
    #: Multi-line text: an inline code was skipped, or a value clamped to its range.
    CODE_SKIPPED = 1 << 5


def get_tolerance() -> Tolerance:
    """A copy of the global tolerance that every operation without a ``tol`` reads."""
    return _get_tolerance()


def set_tolerance(tol: Tolerance) -> None:
    """Replaces the global tolerance (prefer the ``tolerance()`` context manager)."""
    _set_tolerance(tol)


@contextlib.contextmanager
def tolerance(
    tol: Optional[Tolerance] = None,
    *,
    app_tolerance: Optional[float] = None,
    equal_point: Optional[float] = None,
    equal_vector: Optional[float] = None,
    parallel_vector: Optional[float] = None,
) -> Iterator[Tolerance]:
    """Sets the global tolerance for the ``with`` block and restores it afterwards.

    Starts from ``tol`` (or the current tolerance) and sets the values given, in the order
    app_tolerance, equal_point, equal_vector, parallel_vector (equal_vector is stored
    scaled by the app_tolerance in force). Yields a copy of the record in force. On exit,
    normally or by an exception, the record saved on entry is put back whole, so blocks
    nest::

        with rezarizede.tolerance(equal_point=1e-6):
            ...
    """
    saved = _get_tolerance()
    record = _get_tolerance() if tol is None else copy.copy(tol)
    if app_tolerance is not None:
        record.app_tolerance = app_tolerance
    if equal_point is not None:
        record.equal_point = equal_point
    if equal_vector is not None:
        record.equal_vector = equal_vector
    if parallel_vector is not None:
        record.parallel_vector = parallel_vector
    _set_tolerance(record)
    try:
        yield _get_tolerance()
    finally:
        _set_tolerance(saved)


_FORMS = {"column": 0, "row": 1}


def get_matrix_form() -> str:
    """The global matrix form: ``'column'`` (p' = M p) or ``'row'`` (p' = p M)."""
    return "column" if _get_matrix_form() == 0 else "row"


def set_matrix_form(form: str) -> None:
    """Sets the global matrix form, ``'column'`` or ``'row'`` (prefer ``matrix_form``)."""
    try:
        _set_matrix_form(_FORMS[form])
    except KeyError:
        raise ValueError(f"the matrix form is 'column' or 'row', not {form!r}") from None


@contextlib.contextmanager
def matrix_form(form: str) -> Iterator[str]:
    """Sets the global matrix form for the ``with`` block and restores it afterwards::

        with rezarizede.matrix_form("row"):
            m = rezarizede.Matrix.translation((1, 2, 3))   # translation in row 3
    """
    saved = _get_matrix_form()
    set_matrix_form(form)
    try:
        yield form
    finally:
        _set_matrix_form(saved)

