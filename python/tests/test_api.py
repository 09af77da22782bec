"""The Python habits: context managers that restore the process-wide state, numpy
conversions and reprs that keep every bit, the version, docstrings and stubs that match
the compiled module."""
import ast
import copy
import math
import pickle
import pydoc
import re
from pathlib import Path

import numpy as np
import pytest

import rezarizede as rz
from conftest import ROOT, array_bits, bits


def test_version_is_the_librarys():
    cmake = (ROOT / "CMakeLists.txt").read_text()
    declared = re.search(r"project\(ReZarizede VERSION ([\d.]+)", cmake).group(1)
    assert rz.__version__ == declared == rz.library_version()


def test_tolerance_blocks_nest_and_restore_after_an_exception():
    a, b = rz.Point(0, 0, 0), rz.Point(0, 0, 1e-7)
    default = rz.get_tolerance()
    assert a != b
    with pytest.raises(KeyError):
        with rz.tolerance(equal_point=1e-6) as outer:
            assert outer.equal_point == 1e-6 and a == b
            with rz.tolerance(equal_point=1e-8, parallel_vector=0.5):
                assert a != b and rz.get_tolerance().parallel_vector == 0.5
            assert a == b and rz.get_tolerance().parallel_vector == default.parallel_vector
            raise KeyError
    assert a != b
    assert repr(rz.get_tolerance()) == repr(default)
    # Starting from a record: its values, then the keywords.
    with rz.tolerance(rz.Tolerance(equal_point=0.5), equal_vector=0.25) as t:
        assert (t.equal_point, t.equal_vector) == (0.5, 0.25)
        assert rz.Vector(0, 0, 0.2) == rz.Vector(0, 0, 0)


def test_matrix_form_block_restores_and_places_the_translation():
    with pytest.raises(RuntimeError):
        with rz.matrix_form("row"):
            m = rz.Matrix.translation((1.5, 2.5, 3.5))
            assert list(np.asarray(m)[3, :3]) == [1.5, 2.5, 3.5]
            assert rz.Point(1, 1, 1) * m == rz.Point(2.5, 3.5, 4.5)
            raise RuntimeError
    assert rz.get_matrix_form() == "column"
    m = rz.Matrix.translation((1.5, 2.5, 3.5))
    assert list(np.asarray(m)[:3, 3]) == [1.5, 2.5, 3.5]
    assert m * rz.Point(1, 1, 1) == rz.Point(2.5, 3.5, 4.5)


def test_numpy_pickle_copy_and_repr_keep_every_bit():
    m = rz.Matrix.rotation(0.7, (0.1, 0.2, 0.3), (1.1, 2.2, 3.3)) * rz.Matrix.scaling(1 / 3)
    m[3, 0] = 0.1  # a perspective row, so that products compute w
    p = m * rz.Point(0.1, 0.2, 0.3)
    assert p.w != 1.0
    values = [m, rz.Vector(0.1, -1 / 3, 1e-300), p, rz.Quaternion(0.1, 0.2, 0.3, 1 / 7),
              rz.Box(0.3, -0.2, 0.1, -1 / 3, 2 / 3, 0.7),
              rz.Plane.from_frame((0.1, 0.2, 0.3), (1 / 3, 0, 0), (0, 2 / 3, 0)),
              rz.Line((0.1, 0.2, 0.3), (1 / 3, 2 / 3, 0.7))]
    namespace = vars(rz)
    for v in values:
        for other in (copy.copy(v), pickle.loads(pickle.dumps(v)), eval(repr(v), namespace)):
            assert repr(other) == repr(v)
    assert array_bits(rz.Matrix(np.asarray(m))) == array_bits(m)
    assert copy.copy(p).w == p.w and pickle.loads(pickle.dumps(p)).w == p.w
    assert [bits(c) for c in rz.Vector(np.asarray(values[1]))] == [bits(c) for c in values[1]]
    # Matrix.apply is Point.transformed_by row by row.
    pts = np.array([[0.1, 0.2, 0.3], [1 / 3, -2 / 3, 5.0]])
    assert array_bits(m.apply(pts)) == array_bits([list(rz.Point(q).transformed_by(m))
                                                   for q in pts])


def test_text_results_as_plain_objects(demo_fonts):
    fonts = rz.Fonts(*demo_fonts)
    text = fonts.layout("ab %%ucd%%u " + chr(0x2603), height=2.0, vertical=True)
    assert text.notes == rz.Note.VERTICAL_REFUSED
    assert text.missing_characters == chr(0x2603)
    coded = fonts.layout([97, 0x2603], height=2.0)
    assert rz.Note.MISSING_CHARACTERS in coded.notes and coded.missing == [0x2603]
    # Polylines are the points cut at the starts; decorations come after the glyphs.
    pieces = text.polylines()
    assert len(pieces) == len(text.starts) == text.polyline_count
    assert np.array_equal(np.concatenate(pieces), text.points)
    assert text.decoration_start == len(text.starts) - 1
    assert text.points.dtype == np.float64 and text.starts.dtype == np.int32
    codes, missing = fonts.encode("Aé日" + chr(0x2603))
    assert codes.dtype == np.uint32 and list(codes) == [65, 0xE9, 0xC6FC, 63] and missing == chr(0x2603)
    assert fonts.text_metrics.loaded and fonts.ideograph_metrics.above > 0
    assert not rz.Fonts(demo_fonts[0]).ideograph_metrics.loaded


def test_fonts_from_bytes_draw_as_fonts_from_files(demo_fonts):
    from_files = rz.Fonts(*demo_fonts)
    from_bytes = rz.Fonts(demo_fonts[0].read_bytes(), bytearray(demo_fonts[1].read_bytes()))
    for a, b in ((from_files.layout("Ab 日本", halign="fit", second_point=(9.1, 1.3, 0)),
                  from_bytes.layout("Ab 日本", halign="fit", second_point=(9.1, 1.3, 0))),
                 (from_files.stroke("Ab 日本", 1.3), from_bytes.stroke("Ab 日本", 1.3))):
        assert a.points.tobytes() == b.points.tobytes() and len(a.points) > 0


def test_help_shows_the_contracts():
    page = pydoc.render_doc(rz.Fonts, renderer=pydoc.plaintext)
    assert "LayoutError" in page and "second_point" in page and "GetCodeWidth" in page
    assert "column form" in rz.Matrix.__doc__
    assert "equal_point" in rz.Point.__eq__.__doc__
    assert rz.Point.__module__ == "rezarizede"


def stub_names():
    tree = ast.parse((Path(rz.__file__).parent / "_core.pyi").read_text())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            members = set()
            for item in node.body:
                if isinstance(item, ast.FunctionDef):
                    members.add(item.name)
                elif isinstance(item, ast.AnnAssign):
                    members.add(item.target.id)
            names[node.name] = members
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = None
    return names


def test_stubs_name_what_the_module_has():
    from rezarizede import _core
    stubs = stub_names()
    module = {n for n in dir(_core) if not n.startswith("__") or n == "__version__"}
    assert module == set(stubs)
    for name, members in stubs.items():
        cls = getattr(_core, name)
        if members is None or issubclass(cls, BaseException):
            continue
        have = {n for n in vars(cls) if not n.startswith("_") or n in members}
        public = {n for n in have if not n.startswith("_")}
        assert public == {n for n in members if not n.startswith("_")}, name
        assert {n for n in members if n.startswith("__")} <= set(dir(cls)) | {"__init__"}, name


def test_the_example_draws_entities(tmp_path, demo_fonts):
    import json
    import subprocess
    import sys
    entities = tmp_path / "entities.jsonl"
    entities.write_text("\n".join(json.dumps(e) for e in [
        {"type": "text", "text": "Title %%c25", "font": str(demo_fonts[0]), "height": 5,
         "justify": "MC", "second": [50, 20], "rotation": 10},
        {"type": "mtext", "text": "日本語\\Pline two", "font": str(demo_fonts[0]),
         "bigfont": str(demo_fonts[1]), "height": 2.5, "insert": [0, 60], "width": 40},
    ]) + "\n")
    svg = tmp_path / "out.svg"
    run = subprocess.run([sys.executable, str(ROOT / "examples" / "python" / "entities_to_svg.py"),
                          str(entities), "-o", str(svg)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    drawing = svg.read_text()
    assert drawing.count("<polyline") > 20 and "viewBox" in drawing
    bad = tmp_path / "bad.jsonl"
    bad.write_text('{"type": "text", "text": "x", "font": "a.shx", "height": -1}\n')
    run = subprocess.run([sys.executable, str(ROOT / "examples" / "python" / "entities_to_svg.py"),
                          str(bad), "-o", str(tmp_path / "bad.svg")], capture_output=True, text=True)
    assert run.returncode == 1 and "1: height" in run.stderr
