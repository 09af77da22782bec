#!/usr/bin/env python3
"""Draws the text entities of a JSON Lines file as SVG, or as PNG through matplotlib.

    entities_to_svg.py ENTITIES.jsonl -o OUT.svg
    entities_to_svg.py ENTITIES.jsonl -o OUT.png      # needs matplotlib

One JSON object per line, the fields qvshx reads (tools/qvshx/text_entity.h):

    {"type": "text", "text": "%%c25 H7", "font": "romans.shx", "height": 2.5,
     "justify": "MC", "second": [100, 50], "rotation": 30}
    {"type": "mtext", "text": "Line one\\Pline two", "font": "romans.shx",
     "bigfont": "kst32b.shx", "insert": [0, 80], "width": 60, "justify": "TL"}

type "text" | "mtext"; text; font, bigfont (relative to the file's folder unless
absolute); encoding, bigfont_encoding; height, width_factor, oblique and rotation (in
degrees); backward, upside_down, vertical; justify (text: L C R A M F TL TC TR ML MC MR BL
BC BR; mtext: TL .. BR); first, second, insert, normal ([x, y] or [x, y, z]); width
(mtext reference width), line_spacing (factor), line_spacing_style ("at-least" or
"exact"); dxf_escapes. Each problem is reported as "LINE: FIELD: what is wrong"; the
drawing is written only when there is none.
"""
import argparse
import json
import math
import os
import sys
from pathlib import Path

import rezarizede

KNOWN = {"type", "text", "font", "bigfont", "encoding", "bigfont_encoding", "height",
         "width_factor", "oblique", "rotation", "backward", "upside_down", "vertical", "justify",
         "first", "second", "insert", "normal", "width", "line_spacing", "line_spacing_style",
         "dxf_escapes"}
HORIZONTAL = {"L": "left", "C": "center", "R": "right", "A": "aligned", "M": "middle", "F": "fit"}
ROWS = {"T": ("top", "top"), "M": ("middle", "middle"), "B": ("bottom", "bottom")}
COLUMNS = {"L": ("left", "left"), "C": ("center", "center"), "R": ("right", "right")}


class EntityError(Exception):
    pass


def justification(name, mtext):
    """The layout's keywords for a short justification name."""
    name = name.upper()
    if len(name) == 2 and name[0] in ROWS and name[1] in COLUMNS:
        if mtext:
            return {"attachment": f"{ROWS[name[0]][1]}-{COLUMNS[name[1]][1]}"}
        return {"valign": ROWS[name[0]][0], "halign": COLUMNS[name[1]][0]}
    if not mtext and name in HORIZONTAL:
        return {"halign": HORIZONTAL[name]}
    raise EntityError("justify: must be one of " + (
        "TL TC TR ML MC MR BL BC BR" if mtext else "L C R A M F TL TC TR ML MC MR BL BC BR"))


def entity(obj, base):
    """(fonts key, layout method name, text, keywords) of one line's object."""
    if not isinstance(obj, dict):
        raise EntityError("each line must be one JSON object")
    for name in obj:
        if name not in KNOWN:
            raise EntityError(f"{name}: is not a field of a text entity")

    def get(name, kind, default, check=None, what=""):
        if name not in obj:
            return default
        value = obj[name]
        if kind is float:
            ok = isinstance(value, (int, float)) and not isinstance(value, bool) and \
                math.isfinite(value)
            if not ok:
                raise EntityError(f"{name}: must be a finite number")
            value = float(value)
        elif kind is tuple:
            if not (isinstance(value, list) and len(value) in (2, 3) and all(
                    isinstance(c, (int, float)) and not isinstance(c, bool) and math.isfinite(c)
                    for c in value)):
                raise EntityError(f"{name}: must be [x, y] or [x, y, z] of finite numbers")
            value = tuple(float(c) for c in value) + (0.0,) * (3 - len(value))
        elif not isinstance(value, kind):
            raise EntityError(f"{name}: must be " + ("true or false" if kind is bool else
                                                      "a string"))
        if check and not check(value):
            raise EntityError(f"{name}: {what}")
        return value

    kind = get("type", str, "text", lambda t: t in ("text", "mtext"), 'must be "text" or "mtext"')
    mtext = kind == "mtext"
    if "text" not in obj:
        raise EntityError("text: is missing")
    text = get("text", str, "")
    font, bigfont = get("font", str, ""), get("bigfont", str, "")
    if not font and not bigfont:
        raise EntityError("font: a text entity needs a font or a bigfont")
    fonts_key = (str(base / font) if font else None, str(base / bigfont) if bigfont else None,
                 get("encoding", str, "ISO-8859-1"), get("bigfont_encoding", str, "EUC-JP"))
    kw = {
        "height": get("height", float, 1.0, lambda v: v > 0, "must be a number greater than 0"),
        "width_factor": get("width_factor", float, 1.0, lambda v: v > 0,
                            "must be a number greater than 0"),
        "oblique": math.radians(get("oblique", float, 0.0, lambda v: abs(v) <= 85,
                                    "must be within -85..85 degrees")),
        "rotation": math.radians(get("rotation", float, 0.0)),
        "normal": get("normal", tuple, (0.0, 0.0, 1.0)),
        "drawing_escapes": get("dxf_escapes", bool, False),
    }
    if "justify" in obj:
        kw.update(justification(get("justify", str, ""), mtext))
    if mtext:
        kw["insertion_point"] = get("insert", tuple, (0.0, 0.0, 0.0))
        kw["reference_width"] = get("width", float, 0.0, lambda v: v >= 0,
                                    "must be 0 (no wrapping) or more")
        kw["line_spacing_factor"] = get("line_spacing", float, 1.0, lambda v: 0.25 <= v <= 4,
                                        "must be within 0.25..4")
        kw["line_spacing_style"] = get("line_spacing_style", str, "at-least",
                                       lambda v: v in ("at-least", "exact"),
                                       'must be "at-least" or "exact"')
        return fonts_key, "layout_paragraphs", text, kw
    kw["first_point"] = get("first", tuple, (0.0, 0.0, 0.0))
    kw["second_point"] = get("second", tuple, (0.0, 0.0, 0.0))
    for flag in ("backward", "upside_down", "vertical"):
        kw[flag] = get(flag, bool, False)
    return fonts_key, "layout", text, kw


def read_entities(path):
    """Every entity of the file laid out, or the list of problems."""
    base = Path(path).resolve().parent
    fonts = {}
    drawn, errors = [], []
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip():
            continue
        try:
            try:
                obj = json.loads(line)
            except json.JSONDecodeError:
                raise EntityError("not valid JSON") from None
            key, method, text, kw = entity(obj, base)
            if key not in fonts:
                fonts[key] = rezarizede.Fonts(key[0], key[1], encoding=key[2],
                                              ideograph_encoding=key[3])
            drawn.append(getattr(fonts[key], method)(text, **kw))
        except (EntityError, rezarizede.FontError, rezarizede.LayoutError, OSError) as e:
            errors.append(f"{number}: {e}")
    return drawn, errors


def bounds(layouts, margin=0.05):
    points = [p for layout in layouts for p in layout.points[:, :2]]
    if not points:
        return 0.0, 0.0, 1.0, 1.0
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    pad = margin * max(max(xs) - min(xs), max(ys) - min(ys), 1e-9)
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


def write_svg(layouts, out):
    x0, y0, x1, y1 = bounds(layouts)
    width = max(layout.height for layout in layouts) / 15 if layouts else 0.1
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{x0:g} {-y1:g} {x1 - x0:g} '
             f'{y1 - y0:g}" width="{min(1600, 1600 * (x1 - x0) / max(y1 - y0, x1 - x0)):.0f}">',
             f'<g fill="none" stroke="black" stroke-width="{width:g}" '
             'stroke-linecap="round" stroke-linejoin="round">']
    for layout in layouts:
        for polyline in layout.polylines():
            # Drawings have y up, SVG y down.
            coords = " ".join(f"{x:.6g},{-y:.6g}" for x, y in polyline[:, :2])
            lines.append(f'<polyline points="{coords}"/>')
    lines += ["</g>", "</svg>", ""]
    Path(out).write_text("\n".join(lines), encoding="utf-8")


def write_png(layouts, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.collections import LineCollection

    figure, axes = plt.subplots(figsize=(10, 6))
    segments = [polyline[:, :2] for layout in layouts for polyline in layout.polylines()]
    axes.add_collection(LineCollection(segments, colors="black", linewidths=0.8))
    x0, y0, x1, y1 = bounds(layouts)
    axes.set_xlim(x0, x1)
    axes.set_ylim(y0, y1)
    axes.set_aspect("equal")
    figure.savefig(out, dpi=150, bbox_inches="tight")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("entities", help="JSON Lines file of text entities")
    parser.add_argument("-o", "--output", required=True, help="OUT.svg, or OUT.png (matplotlib)")
    args = parser.parse_args(argv)
    try:
        layouts, errors = read_entities(args.entities)
    except OSError as e:
        print(f"entities_to_svg: {e}", file=sys.stderr)
        return 1
    for error in errors:
        print(f"entities_to_svg: {args.entities}:{error}", file=sys.stderr)
    if errors:
        return 1
    if os.path.splitext(args.output)[1].lower() == ".png":
        try:
            write_png(layouts, args.output)
        except ImportError:
            print("entities_to_svg: PNG needs matplotlib (Debian: python3-matplotlib); "
                  "write .svg instead", file=sys.stderr)
            return 1
    else:
        write_svg(layouts, args.output)
    count = sum(layout.polyline_count for layout in layouts)
    print(f"{args.output}: {len(layouts)} entities, {count} polylines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
