"""Refusals are exceptions, never crashes: the library's layout status as LayoutError (the
status the C++ library gives for the same input), wrong types as TypeError, unreadable
and hostile fonts as OSError or FontError."""
import math
import random

import pytest

import rezarizede as rz
from test_against_cpp import fonts_request, layout_request, paragraph_request

STATUS = ["ok", "bad_height", "bad_width_factor", "bad_oblique", "bad_rotation", "bad_normal",
          "bad_first_point", "bad_second_point", "bad_paragraph", "no_font"]
nan, inf = math.nan, math.inf

BAD_LAYOUTS = [
    dict(height=nan), dict(height=0.0), dict(height=-1.5), dict(height=inf),
    dict(width_factor=nan), dict(width_factor=-0.0),
    dict(oblique=math.radians(85.5)), dict(oblique=nan),
    dict(rotation=inf),
    dict(normal=(0.0, 0.0, 0.0)), dict(normal=(nan, 0.0, 1.0)),
    dict(first_point=(nan, 0.0, 0.0)),
    dict(halign="center", second_point=(inf, 0.0, 0.0)),
    dict(halign="aligned", second_point=(1.0, nan, 0.0)),
]
BAD_PARAGRAPHS = [
    dict(height=nan), dict(reference_width=-1.0), dict(reference_width=nan),
    dict(line_spacing_factor=4.5), dict(line_spacing_factor=0.2), dict(insertion_point=(0, inf, 0)),
]


def test_layout_refusals_raise_the_status_the_library_gives(reference, demo_fonts):
    fonts = rz.Fonts(*demo_fonts)
    requests = [fonts_request(*demo_fonts)]
    raised = []
    for kw in BAD_LAYOUTS:
        requests.append(layout_request("str", "Text", False, kw))
        with pytest.raises(rz.LayoutError) as e:
            fonts.layout("Text", **kw)
        raised.append(e.value)
    for kw in BAD_PARAGRAPHS:
        requests.append(paragraph_request("str", "Text", False, kw))
        with pytest.raises(rz.LayoutError) as e:
            fonts.layout_paragraphs("Text", **kw)
        raised.append(e.value)
    answers = reference.ask(requests)
    for error, answer in zip(raised, answers[1:]):
        assert answer[0] != "0"
        assert error.status == STATUS[int(answer[0])], str(error)
        assert isinstance(error, ValueError) and str(error)


def test_no_font_and_bad_scales_of_measure_and_stroke():
    with pytest.raises(rz.LayoutError, match="no font") as e:
        rz.Fonts().layout("Text")
    assert e.value.status == "no_font"
    for call in (rz.Fonts().measure, rz.Fonts().stroke):
        with pytest.raises(rz.LayoutError, match="height") as e:
            call("Text", nan)
        assert e.value.status == "bad_height"
        with pytest.raises(rz.LayoutError, match="width_factor"):
            call("Text", 1.0, -2.0)


@pytest.mark.parametrize("call, error", [
    (lambda f: f.layout(3.5), TypeError),
    (lambda f: f.measure(["a", "b"]), TypeError),
    (lambda f: f.stroke([[65, 66]]), TypeError),
    (lambda f: f.layout("x", height="big"), TypeError),
    (lambda f: f.layout("x", first_point="abc"), TypeError),
    (lambda f: f.layout("x", second_point=(1, 2)), TypeError),
    (lambda f: f.layout("x", halign="centre"), ValueError),
    (lambda f: f.layout_paragraphs("x", attachment="top"), ValueError),
    (lambda f: f.layout("x", span="box"), ValueError),
    (lambda f: f.measure([65, -1]), ValueError),
    (lambda f: f.measure([65, 2 ** 32]), ValueError),
    (lambda f: f.stroke(b"a\0b"), ValueError),
    (lambda f: f.layout("lone \ud800 surrogate"), UnicodeEncodeError),
    (lambda f: rz.Vector("abc"), TypeError),
    (lambda f: rz.Matrix([[1, 2], [3, 4]]), TypeError),
    (lambda f: rz.Matrix()[4, 0], IndexError),
    (lambda f: rz.Point(1, 2, 3) - (1, 2, 3), TypeError),
    (lambda f: rz.set_matrix_form("diagonal"), ValueError),
    (lambda f: rz.Fonts(12), TypeError),
    (lambda f: rz.Fonts(encoding="UTF-8"), rz.FontError),
    (lambda f: rz.Fonts(encoding="NO-SUCH-ENCODING"), rz.FontError),
    (lambda f: rz.Fonts(ideograph_encoding="ISO-8859-1"), rz.FontError),
])
def test_wrong_arguments_raise(demo_fonts, call, error):
    fonts = rz.Fonts(*demo_fonts)
    with pytest.raises(error):
        call(fonts)


def test_unreadable_font_files(tmp_path, demo_fonts):
    with pytest.raises(FileNotFoundError) as e:
        rz.Fonts(tmp_path / "missing.shx")
    assert e.value.filename == str(tmp_path / "missing.shx")
    with pytest.raises(rz.FontError, match="refused"):
        rz.Fonts(ideograph_font=tmp_path)  # a directory opens, but reads nothing
    empty = tmp_path / "empty.shx"
    empty.write_bytes(b"")
    with pytest.raises(rz.FontError, match="refused"):
        rz.Fonts(empty)


def hostile_fonts(data, rng):
    """Truncations and corruptions of a real font, and bytes of no font at all."""
    yield b""
    yield b"AutoCAD-86 shapes 1.0\r\n\x1a"
    for length in sorted(rng.sample(range(1, len(data)), 40)):
        yield data[:length]
    for _ in range(60):
        corrupt = bytearray(data)
        for _ in range(rng.randint(1, 40)):
            corrupt[rng.randrange(len(corrupt))] = rng.randrange(256)
        yield bytes(corrupt)
    for _ in range(20):
        yield data[:rng.randint(24, 200)] + bytes(rng.randrange(256) for _ in range(300))


def test_hostile_font_bytes_are_refused_or_drawn_in_bounds(demo_fonts):
    rng = random.Random(7)
    loaded = refused = 0
    texts = ["Hello %%c25 日本", [0, 10, 63, 0xC6FC, 0xFFFF, 0xA1A1], b"\xa1\xa1\xfe\xfe abc"]
    for font, kind in ((demo_fonts[0], "text_font"), (demo_fonts[1], "ideograph_font")):
        for data in hostile_fonts(font.read_bytes(), rng):
            try:
                fonts = rz.Fonts(**{kind: data})
            except rz.FontError:
                refused += 1
                continue
            loaded += 1
            for text in texts:
                strokes = fonts.stroke(text, 2.5)
                assert strokes.points.shape[1] == 3 and strokes.starts.dtype.name == "int32"
                assert isinstance(fonts.measure(text, 2.5), float)
                result = fonts.layout(text, height=2.5, halign="middle", second_point=(1, 1, 0))
                assert len(result.points) == result.point_count
                fonts.layout_paragraphs(text, reference_width=3.0)
    # Both paths were taken.
    assert loaded > 20 and refused > 20
