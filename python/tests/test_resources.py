"""Reference counts and memory: no leak over 10,000 calls. Threads: layouts from several
Python threads give the single-thread results."""
import gc
import math
import os
import sys
import tracemalloc
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import rezarizede as rz
from test_against_cpp import LAYOUT_TEXTS, LAYOUTS, MIXED, layout_words


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def test_no_leak_over_10000_calls(demo_fonts):
    fonts = rz.Fonts(*demo_fonts)
    codes, _ = fonts.encode(MIXED)
    m = rz.Matrix.rotation(0.3, (0.1, 0.2, 0.9), (1.0, 2.0, 3.0))

    def calls():
        fonts.layout(MIXED, height=2.5, halign="center", second_point=(1.5, 2.5, 0)).polylines()
        fonts.layout_paragraphs(MIXED + "\\P" + MIXED, reference_width=9.5).lines
        fonts.stroke(codes, 2.5).polylines()
        fonts.measure(b"abc \xc6\xfc", 1.5)
        fonts.encode(MIXED)
        try:
            fonts.layout("x", height=math.nan)
        except rz.LayoutError:
            pass
        try:
            rz.Fonts(b"not a font")
        except rz.FontError:
            pass
        (m * rz.Point(1, 2, 3)).transformed_by(m.inverse())
        rz.Plane((0, 0, 1), (0.3, 0.1, 1)).intersect_line(rz.Line((0, 0, 0), (1, 2, 3)))
        np.asarray(rz.Quaternion(m).to_matrix())

    for _ in range(300):  # allocator pools and caches reach their size first
        calls()
    gc.collect()
    objects = len(gc.get_objects())
    refs = sys.getrefcount(fonts)
    rss = resident_bytes()
    tracemalloc.start()
    before = tracemalloc.take_snapshot()
    for _ in range(10_000):
        calls()
    gc.collect()
    after = tracemalloc.take_snapshot()
    tracemalloc.stop()
    python_growth = sum(s.size_diff for s in after.compare_to(before, "filename"))
    del before, after
    gc.collect()
    # One leaked layout per call would be over 70 MB; the bounds leave room for the
    # allocator's own fluctuations only.
    assert python_growth < 64 * 1024
    assert resident_bytes() - rss < 4 * 1024 * 1024
    assert len(gc.get_objects()) - objects < 100
    assert sys.getrefcount(fonts) == refs


def test_layouts_from_threads_give_the_single_thread_results(demo_fonts):
    fonts = rz.Fonts(*demo_fonts)
    jobs = [(text, kw) for kw in LAYOUTS for _, text in LAYOUT_TEXTS] * 6
    single = [layout_words(fonts.layout(text, **kw)) for text, kw in jobs]
    strokes = [fonts.stroke(text if isinstance(text, str) else "x", 2.5).points for text, _ in jobs]

    def run(job):
        text, kw = job
        return (layout_words(fonts.layout(text, **kw)),
                fonts.stroke(text if isinstance(text, str) else "x", 2.5).points)

    with ThreadPoolExecutor(max_workers=6) as pool:
        results = list(pool.map(run, jobs))
    for (words, points), want, want_points in zip(results, single, strokes):
        assert words == want
        assert points.tobytes() == want_points.tobytes()
