"""The package gives the C++ library's bits: every result is compared with what
py_reference (the library as C++ hosts use it, built at the start of the session)
computes for the same input."""
import math
import random

import numpy as np
import pytest

import rezarizede as rz
from conftest import array_bits, bits, hex_text, number

# --- Geometry -------------------------------------------------------------------------------

rng = random.Random(20240611)


def r():
    """A number not exactly representable, of either sign and a few magnitudes."""
    return rng.choice((1, -1)) * rng.uniform(0.1, 10.0) * 10 ** rng.randint(-1, 1) / 3


def vec():
    return (r(), r(), r())


def rotation_matrix():
    m = rz.Matrix.rotation(r(), vec(), vec()) * rz.Matrix.translation(vec())
    return np.asarray(m)


def random_matrix():
    return np.array([[r() for _ in range(4)] for _ in range(4)])


def quat():
    q = rz.Quaternion.from_axis_angle(vec(), r())
    return (q.w, q.x, q.y, q.z)


def frame():
    return vec() + vec() + vec()


def P(t):
    return rz.Point(*t)


def V(t):
    return rz.Vector(*t)


def Q(t):
    return rz.Quaternion(*t)


def M(a):
    return rz.Matrix(np.asarray(a).reshape(4, 4))


def plane(t):
    return rz.Plane.from_frame(P(t[0:3]), V(t[3:6]), V(t[6:9]))


def line(t):
    return rz.Line(P(t[0:3]), P(t[3:6]))


def xyz(p):
    return [p.x, p.y, p.z]


def xyzw(p):
    return [p.x, p.y, p.z, p.w]


def hit(result, words):
    return [0] if result is None else [1] + words(result)


# Each operation: its arguments (made afresh for every case) and what the package gives,
# as the list of numbers py_reference writes for it (integers are its flags).
OPS = {
    "vec_normal": (lambda: [vec()], lambda v: xyz(V(v).normal())),
    "vec_cross": (lambda: [vec(), vec()], lambda a, b: xyz(V(a).cross(V(b)))),
    "vec_rotate": (lambda: [vec(), r(), vec()], lambda v, a, ax: xyz(V(v).rotated_by(a, V(ax)))),
    "vec_rotate_to": (lambda: [vec(), vec()], lambda a, b: np.asarray(V(a).rotate_to(V(b)))),
    "vec_transform": (lambda: [vec(), random_matrix()],
                      lambda v, m: xyz(V(v).transformed_by(M(m)))),
    "vec_perp": (lambda: [vec()], lambda v: xyz(V(v).perp_vector())),
    "vec_angle": (lambda: [vec(), vec()], lambda a, b: [V(a).angle_to(V(b))]),
    "pt_transform": (lambda: [vec(), random_matrix()],
                     lambda p, m: xyzw(P(p).transformed_by(M(m)))),
    "mat_times_pt": (lambda: [random_matrix(), vec()], lambda m, p: xyzw(M(m) * P(p))),
    "pt_times_mat": (lambda: [vec(), random_matrix()], lambda p, m: xyzw(P(p) * M(m))),
    "pt_rotate": (lambda: [vec(), r(), vec(), vec()],
                  lambda p, a, ax, c: xyzw(P(p).rotated_by(a, V(ax), P(c)))),
    "pt_mirror_plane": (lambda: [vec(), frame()], lambda p, pl: xyzw(P(p).mirrored(plane(pl)))),
    "pt_project_on_line": (lambda: [vec(), vec() + vec()],
                           lambda p, ln: xyz(P(p).project_on_line(line(ln)))),
    "mat_mul": (lambda: [random_matrix(), random_matrix()], lambda a, b: np.asarray(M(a) * M(b))),
    "mat_inverse": (lambda: [random_matrix()], lambda m: np.asarray(M(m).inverse())),
    "mat_dets": (lambda: [random_matrix()], lambda m: [M(m).det(), M(m).det4x4()]),
    "mat_rotation": (lambda: [r(), vec(), vec()],
                     lambda a, ax, c: np.asarray(rz.Matrix.rotation(a, V(ax), P(c)))),
    "mat_scaling_along": (lambda: [vec(), r()],
                          lambda d, f: np.asarray(rz.Matrix.scaling_along(V(d), f))),
    "mat_mirror_plane": (lambda: [frame()], lambda pl: np.asarray(rz.Matrix.mirroring(plane(pl)))),
    "mat_mirror_line": (lambda: [vec() + vec()],
                        lambda ln: np.asarray(rz.Matrix.mirroring(line(ln)))),
    "mat_projection": (lambda: [frame(), vec()],
                       lambda pl, d: np.asarray(rz.Matrix.projection(plane(pl), V(d)))),
    "mat_align": (lambda: [vec() for _ in range(8)],
                  lambda *a: np.asarray(rz.Matrix.align_coord_sys(
                      P(a[0]), V(a[1]), V(a[2]), V(a[3]), P(a[4]), V(a[5]), V(a[6]), V(a[7])))),
    "mat_world_to_plane": (lambda: [vec()], lambda n: np.asarray(rz.Matrix.world_to_plane(V(n)))),
    "quat_axis_matrix": (lambda: [vec(), r()],
                         lambda ax, a: np.asarray(rz.Quaternion.from_axis_angle(V(ax), a)
                                                  .to_matrix())),
    "quat_from_matrix": (lambda: [rotation_matrix()],
                         lambda m: np.asarray(rz.Quaternion(M(m)))),
    "quat_slerp": (lambda: [quat(), quat(), rng.uniform(0.05, 0.95)],
                   lambda a, b, t: np.asarray(rz.Quaternion.slerp(Q(a), Q(b), t))),
    "quat_mul": (lambda: [quat(), quat()], lambda a, b: np.asarray(Q(a) * Q(b))),
    "plane_line": (lambda: [frame(), vec() + vec()],
                   lambda pl, ln: hit(plane(pl).intersect_line(line(ln)), xyz)),
    "plane_param_of": (lambda: [frame(), vec()], lambda pl, p: xyz(plane(pl).param_of(P(p)))),
    "plane_coefficients": (lambda: [vec(), vec()],
                           lambda p, n: list(rz.Plane(P(p), V(n)).coefficients())),
    "plane_plane": (lambda: [frame(), frame()],
                    lambda a, b: hit(plane(a).intersect_plane(plane(b)),
                                     lambda ln: xyz(ln.base_point) + xyz(ln.second_point))),
    "ray_triangle": (lambda: [(0.1, 0.2, 5.3), (0.01, -0.02, -1.0), (-2.1, -1.9, 0.3),
                              (2.2, -1.7, -0.1), (0.3, 2.3, 0.2)] if rng.random() < 0.5
                     else [vec(), vec(), vec(), vec(), vec()],
                     lambda o, d, a, b, c: hit(rz.Ray(P(o), V(d)).triangle_intersection(
                         P(a), P(b), P(c)), xyz)),
    "box_intersect": (lambda: [vec(), vec(), vec(), vec()],
                      lambda a1, a2, b1, b2: xyz(rz.Box(P(a1), P(a2)).intersection(
                          rz.Box(P(b1), P(b2))).min_corner) + xyz(rz.Box(P(a1), P(a2))
                                                                  .intersection(rz.Box(P(b1), P(b2)))
                                                                  .max_corner)),
}


def words(values):
    """Numbers as py_reference writes them: a hit flag as an integer, doubles as bits."""
    out = []
    for v in (values if isinstance(values, list) else list(np.asarray(values).reshape(-1))):
        out.append(str(v) if isinstance(v, int) else bits(v))
    return out


def flat_args(args):
    out = []
    for a in args:
        out.extend(np.asarray(a, dtype=np.float64).reshape(-1).tolist())
    return out


@pytest.mark.parametrize("form", ["column", "row"])
def test_geometry_operations_match_the_library_bit_for_bit(reference, form):
    form_number = 0 if form == "column" else 1
    cases = []
    for name, (make, _) in OPS.items():
        for _ in range(12):
            cases.append((name, make()))
    requests = [f"geom {form_number} {name} " + " ".join(number(x) for x in flat_args(args))
                for name, args in cases]
    answers = reference.ask(requests)
    with rz.matrix_form(form):
        for (name, args), answer in zip(cases, answers):
            assert words(OPS[name][1](*args)) == answer, (name, args)


def test_matrix_builders_give_transposed_storage_in_the_two_forms():
    axis, center = (0.3, -0.7, 0.2), (1.1, 0.7, -0.3)
    with rz.matrix_form("column"):
        column = np.asarray(rz.Matrix.rotation(0.7, axis, center))
    with rz.matrix_form("row"):
        row = np.asarray(rz.Matrix.rotation(0.7, axis, center))
    assert array_bits(row) == array_bits(column.T)


# --- Text -----------------------------------------------------------------------------------

MIXED = "Ça va, 25°C ±0.5 日本語テキスト ☃"
SAMPLES = [
    ("str", "Hello, World"),
    ("str", MIXED),
    ("str", "two\nlines"),
    ("bytes", "Ça va 日本".encode("euc-jp")),
    ("codes", [72, 0xC6FC, 0xCBDC, 10, 0x2603, 256, 0]),
    ("codes", []),
]


def payload(kind, text):
    if kind == "str":
        return hex_text(text.encode("utf-8"))
    if kind == "bytes":
        return hex_text(text)
    return ",".join(str(c) for c in text) or "-"


def fonts_request(text_font, ideograph_font, encoding="ISO-8859-1", ideograph="EUC-JP"):
    return f"fonts {text_font or '-'} {ideograph_font or '-'} {encoding} {ideograph}"


def stroke_words(strokes):
    starts = [str(s) for s in strokes.starts]
    return ([str(len(starts))] + starts + [str(len(strokes.points))] +
            array_bits(strokes.points))


@pytest.mark.parametrize("which", ["both", "text only", "ideograph only"])
def test_measures_and_strokes_match_the_library(reference, demo_fonts, which):
    romans, kst32b = demo_fonts
    text_font = None if which == "ideograph only" else romans
    ideograph_font = None if which == "text only" else kst32b
    fonts = rz.Fonts(text_font, ideograph_font)
    requests = [fonts_request(text_font, ideograph_font)]
    expected = []
    for height, width_factor in ((2.5, 1.0), (0.7, 0.83), (13.1, 1.7)):
        for kind, text in SAMPLES:
            h, w = number(height), number(width_factor)
            requests.append(f"width {kind} {payload(kind, text)} {h} {w}")
            expected.append([bits(fonts.measure(text, height, width_factor))])
            for flip in (False, True):
                requests.append(f"stroke {kind} {payload(kind, text)} {h} {w} {int(flip)}")
                expected.append(stroke_words(fonts.stroke(text, height, width_factor,
                                                          flip_y=flip)))
    answers = reference.ask(requests)
    assert answers[0] == ["ok"]
    for want, got in zip(answers[1:], expected):
        assert got == want
    # The comparison must not hold for want of strokes.
    assert len(fonts.stroke(MIXED, 2.5).points) > (100 if which == "both" else 10)


HALIGN = ["left", "center", "right", "aligned", "middle", "fit"]
VALIGN = ["baseline", "bottom", "middle", "top"]
ATTACH = ["top-left", "top-center", "top-right", "middle-left", "middle-center",
          "middle-right", "bottom-left", "bottom-center", "bottom-right"]

LAYOUTS = [
    dict(),
    dict(height=2.5, width_factor=0.8, oblique=math.radians(15), halign="center",
         second_point=(100.1, 50.3, 0.7), rotation=math.radians(30)),
    dict(height=1.3, halign="aligned", first_point=(1.1, 2.2, 0.0), second_point=(31.7, 9.9, 0.0)),
    dict(height=1.3, width_factor=1.1, halign="fit", first_point=(-3.3, 2.2, 0.0),
         second_point=(-30.7, -9.1, 0.0)),
    dict(height=0.9, halign="middle", second_point=(5.5, 5.5, 1.5), backward=True),
    dict(height=3.3, halign="right", valign="top", second_point=(7.1, -2.9, 0.0),
         upside_down=True, normal=(0.3, -0.4, 0.8)),
    dict(height=2.1, halign="center", valign="bottom", second_point=(0.1, 0.2, 0.3),
         normal=(0.0, 0.0, -1.0), span="advance"),
    dict(height=2.1, valign="middle", halign="right", second_point=(4.4, 4.4, 0.0),
         vertical=True, rotation=math.radians(270)),
    dict(height=1.7, oblique=math.radians(-20), keep_points=False),
    dict(height=1.7, underline=-0.31, overline=1.37, strike_through=0.43),
]
LAYOUT_TEXTS = [
    ("str", "%%uDrawing%%u %%c25%%p0.1 %%d"),
    ("str", MIXED + "  "),
    ("str", "\\M+1889F ^J\\U+00E9 caret^I"),
    ("bytes", "%%o日本%%o".encode("euc-jp")),
    ("codes", [ord(c) for c in "%%kcode%%k "] + [0xC6FC, 0x10FFFF]),
]


def box_words(b):
    return [str(int(b.empty))] + [bits(v) for v in (b.min_x, b.min_y, b.max_x, b.max_y)]


def layout_words(result):
    out = ["0", str(int(result.notes))]
    missing = [str(ord(c)) for c in result.missing_characters]
    out += [str(len(missing))] + missing
    out += [str(len(result.missing))] + [str(c) for c in result.missing]
    out += [str(result.point_count), str(result.polyline_count), str(result.decoration_start)]
    out += [str(len(result.starts))] + [str(s) for s in result.starts]
    out += [str(len(result.points))] + array_bits(result.points)
    out += [bits(v) for v in (result.height, result.width_factor, result.rotation,
                              result.cap_line, result.descender_line, result.line_spacing)]
    out.append(str(len(result.lines)))
    for line_measures in result.lines:
        out += [bits(line_measures.advance), bits(line_measures.span)]
        out += box_words(line_measures.ink) + box_words(line_measures.ink_sheared)
    out += box_words(result.ink) + box_words(result.ink_sheared)
    out += [bits(result.reference_x), bits(result.reference_y)]
    out += [bits(v) for v in xyz(result.first_point) + xyz(result.reference_point)]
    return out


def options_words(kw):
    return [str(["ink", "advance"].index(kw.get("span", "ink"))),
            str(int(kw.get("keep_points", True))), number(kw.get("underline", -0.2)),
            number(kw.get("overline", 1.2)), number(kw.get("strike_through", 0.5))]


def triple_words(t):
    return [number(v) for v in t]


def layout_request(kind, text, escapes, kw):
    w = ["layout", kind, payload(kind, text), str(int(escapes)),
         number(kw.get("height", 1.0)), number(kw.get("width_factor", 1.0)),
         number(kw.get("oblique", 0.0)), str(int(kw.get("backward", False))),
         str(int(kw.get("upside_down", False))), str(int(kw.get("vertical", False)))]
    w += triple_words(kw.get("first_point", (0, 0, 0)))
    w += triple_words(kw.get("second_point", (0, 0, 0)))
    w += [number(kw.get("rotation", 0.0)), str(HALIGN.index(kw.get("halign", "left"))),
          str(VALIGN.index(kw.get("valign", "baseline")))]
    w += triple_words(kw.get("normal", (0, 0, 1)))
    return " ".join(w + options_words(kw))


@pytest.mark.parametrize("escapes", [False, True])
def test_layouts_match_the_library(reference, demo_fonts, escapes):
    fonts = rz.Fonts(*demo_fonts)
    requests = [fonts_request(*demo_fonts)]
    expected = []
    drawn = []
    for kw in LAYOUTS:
        for kind, text in LAYOUT_TEXTS:
            requests.append(layout_request(kind, text, escapes, kw))
            result = fonts.layout(text, drawing_escapes=escapes, **kw)
            expected.append(layout_words(result))
            drawn.append(result.point_count)
    answers = reference.ask(requests)
    assert answers[0] == ["ok"]
    for (got, want, request) in zip(expected, answers[1:], requests[1:]):
        assert got == want, request
    # Every justification and flag above drew something.
    assert min(drawn) > 0


PARAGRAPHS = [
    dict(),
    dict(height=2.5, width_factor=0.9, insertion_point=(10.1, -3.3, 0.2), rotation=0.3,
         attachment="middle-center", reference_width=40.3),
    dict(height=1.1, attachment="bottom-right", line_spacing_factor=1.7,
         line_spacing_style="exact", normal=(0.2, 0.1, -0.9), oblique=0.2),
    dict(height=1.1, reference_width=7.7, attachment="top-center", span="advance",
         keep_points=False),
]
PARAGRAPH_TEXTS = [
    ("str", "First paragraph with {\\H2x;taller} words\\PSecond \\Lunderlined\\l line "
            "\\~non\\~breaking and \\W0.8;narrow \\Q15;slanted \\T1.5;tracked"),
    ("str", MIXED + "\n" + MIXED),
    ("str", "\\S1/2; \\A1;skipped \\fArial|b0;font \\C1;colour \\{braces\\} \\\\ back"),
    ("bytes", "日本\\P語".encode("euc-jp")),
]


def paragraph_request(kind, text, escapes, kw):
    w = ["paragraph", kind, payload(kind, text), str(int(escapes)),
         number(kw.get("height", 1.0)), number(kw.get("width_factor", 1.0)),
         number(kw.get("oblique", 0.0))]
    w += triple_words(kw.get("insertion_point", (0, 0, 0)))
    w += [number(kw.get("rotation", 0.0)),
          str(ATTACH.index(kw.get("attachment", "top-left")) + 1),
          number(kw.get("reference_width", 0.0)), number(kw.get("line_spacing_factor", 1.0)),
          str(["at-least", "exact"].index(kw.get("line_spacing_style", "at-least")) + 1)]
    w += triple_words(kw.get("normal", (0, 0, 1)))
    return " ".join(w + options_words(kw))


@pytest.mark.parametrize("escapes", [False, True])
def test_paragraph_layouts_match_the_library(reference, demo_fonts, escapes):
    fonts = rz.Fonts(*demo_fonts)
    requests = [fonts_request(*demo_fonts)]
    expected = []
    for kw in PARAGRAPHS:
        for kind, text in PARAGRAPH_TEXTS:
            requests.append(paragraph_request(kind, text, escapes, kw))
            expected.append(layout_words(fonts.layout_paragraphs(
                text, drawing_escapes=escapes, **kw)))
    answers = reference.ask(requests)
    for (got, want, request) in zip(expected, answers[1:], requests[1:]):
        assert got == want, request
    assert any(len(fonts.layout_paragraphs(t, **kw).lines) > 2
               for kw in PARAGRAPHS for _, t in PARAGRAPH_TEXTS)


def test_fixture_fonts_match_the_library(reference, fixture_fonts):
    """The readable fixture fonts: characters missing from them, and the ideograph font's
    escape ranges, go the same way in both."""
    text_font, ideograph_font = fixture_fonts
    fonts = rz.Fonts(text_font, ideograph_font)
    requests = [fonts_request(text_font, ideograph_font)]
    expected = []
    for kind, text in [("str", "AB? A\nB"), ("codes", [0xA4A2, 0xB0A1, 0xCFFE, 0xA1A1, 65]),
                       ("bytes", b"A\xa4\xa2B\xb0\xa1")]:
        requests.append(f"stroke {kind} {payload(kind, text)} {number(10)} {number(1)} 0")
        expected.append(stroke_words(fonts.stroke(text, 10)))
        requests.append(layout_request(kind, text, False, dict(height=10, halign="center")))
        expected.append(layout_words(fonts.layout(text, height=10, halign="center")))
    answers = reference.ask(requests)
    for got, want in zip(expected, answers[1:]):
        assert got == want
