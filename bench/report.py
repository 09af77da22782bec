#!/usr/bin/env python3
"""Turns the JSON of the benchmark program into the comparison table and a summary JSON.

    report.py BENCHMARK_JSON [SUMMARY_JSON]

Benchmarks are named <case>_<variant>_<side>, side being "ours" or the peer's name
(eigen, textbook, fread, append). For each the median over the repetitions of its rate
(items_per_second or bytes_per_second, from CPU time) is inverted to a time per operation,
and the ratio ours/peer is printed with the case's target.
"""
import json
import re
import sys

# (case, variant) -> (title, rate counter, unit, target kind, target value)
#   "ratio<=": the time ratio ours/peer must not exceed the value
#   "rate>=":  ours must process at least the value items per second
#   None:      shown for information
CASES = {
    ("case01", "matrix_product"): ("4x4 matrix product", "items", "ns/op", "ratio<=", 1.0),
    ("case02", "matrix_inverse"): ("4x4 inverse, well-conditioned", "items", "ns/op", "ratio<=", 3.5),
    ("case03", "transform_points_column"): ("transformBy 1M points, column form", "items", "ns/point", "ratio<=", 1.0),
    ("case04", "transform_points_row"): ("transformBy 1M points, row form", "items", "ns/point", "ratio<=", 1.0),
    ("case05", "normalize_cross_dot"): ("normalise + cross + dot", "items", "ns/op", "ratio<=", 1.0),
    ("case06", "slerp"): ("quaternion slerp", "items", "ns/op", "ratio<=", 1.0),
    ("case07", "quaternion_to_matrix"): ("quaternion to matrix", "items", "ns/op", "ratio<=", 1.0),
    ("case08", "rotation_builder"): ("rotation(angle, axis, p)", "items", "ns/op", "ratio<=", 1.0),
    ("case09", "plane_line"): ("plane-line intersection", "items", "ns/op", "ratio<=", 1.0),
    ("case10", "box_operations"): ("box intersect + union + contains", "items", "ns/op", "ratio<=", 1.0),
    ("case11", "ray_triangle"): ("ray-triangle, 1M rays", "items", "ns/ray", "ratio<=", 1.1),
    ("case12", "font_load"): ("SHX font load (EUC-JP), per MB", "bytes", "us/MB", "ratio<=", 3.0),
    ("case13", "line_stripe_100k"): ("getLineStripe 100 KB mixed, per point", "items", "ns/point", "ratio<=", 1.7),
    ("case13", "line_stripe_200k"): ("getLineStripe 200 KB mixed, per point", "items", "ns/point", "ratio<=", 1.7),
    ("case14", "hz_width_mixed"): ("GetHzWidth 100 KB mixed, per char", "items", "ns/char", "rate>=", 150e6),
    ("case14", "hz_width_ascii"): ("GetHzWidth 100 KB ASCII, per char", "items", "ns/char", "rate>=", 50e6),
    ("case15", "layout_100k"): ("layout 100 KB as one line, per point", "items", "ns/point", "ratio<=", 1.3),
}

NAME = re.compile(r"^(case\d+)_(.+)_([a-z]+)$")
RATES = ("items_per_second", "bytes_per_second")


def medians(raw):
    """(case, variant, side) -> the median aggregate entry (or one made from the runs)."""
    aggregates, runs = {}, {}
    for b in raw["benchmarks"]:
        m = NAME.match(b.get("run_name", b["name"]))
        if not m or b.get("error_occurred"):
            continue
        key = m.groups()
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                aggregates[key] = b
        else:
            runs.setdefault(key, []).append(b)
    for key, entries in runs.items():
        if key in aggregates:
            continue
        # A single run, or no aggregates requested: the median by rate.
        entries = sorted(entries, key=lambda e: next((e[r] for r in RATES if r in e), 0.0))
        aggregates[key] = entries[len(entries) // 2]
    return aggregates


def rate_of(entry):
    for r in RATES:
        if r in entry:
            return entry[r]
    return None


def per_op(rate, counter):
    """Time per operation from a rate: ns per item, or microseconds per MB (1e6 bytes)."""
    if counter == "bytes":
        return 1e12 / rate
    return 1e9 / rate


def build_rows(med):
    rows = []
    for (case, variant), entry in CASES.items():
        title, counter, unit, kind, target = entry
        sides = {s: e for (c, v, s), e in med.items() if c == case and v == variant}
        ours = sides.pop("ours", None)
        if ours is None or rate_of(ours) is None:
            continue
        peer_name, peer = next(iter(sides.items())) if sides else (None, None)
        row = {
            "case": case,
            "variant": variant,
            "title": title,
            "unit": unit,
            "ours": per_op(rate_of(ours), counter),
            "ours_rate": rate_of(ours),
            "peer": peer_name,
            "peer_value": per_op(rate_of(peer), counter) if peer else None,
        }
        if peer:
            row["ratio"] = row["ours"] / row["peer_value"]
        if kind == "ratio<=" and peer:
            row["target"] = "<= %.1f" % target
            row["met"] = row["ratio"] <= target
        elif kind == "rate>=":
            row["target"] = ">= %.0fM/s" % (target / 1e6)
            row["met"] = row["ours_rate"] >= target
        for extra in ("bytes_over_file", "file_bytes", "hit_share", "points"):
            if extra in ours:
                row[extra] = ours[extra]
        rows.append(row)
    return rows


def scaling(med):
    """Stroking time of the 200 KB text over that of the 100 KB text (CPU time per run)."""
    a = med.get(("case13", "line_stripe_100k", "ours"))
    b = med.get(("case13", "line_stripe_200k", "ours"))
    if not a or not b:
        return None
    return b["cpu_time"] / a["cpu_time"]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: report.py BENCHMARK_JSON [SUMMARY_JSON]")
    with open(sys.argv[1]) as f:
        raw = json.load(f)
    med = medians(raw)
    rows = build_rows(med)

    header = "%-6s %-40s %9s %9s %-8s %7s %-9s %s" % (
        "case", "operation", "ours", "peer", "peer", "ratio", "target", "met")
    print(header)
    print("-" * len(header))
    for r in rows:
        ratio = "%7.2f" % r["ratio"] if "ratio" in r else "%5.0fM/s" % (r["ours_rate"] / 1e6)
        peer = "%9.2f" % r["peer_value"] if r["peer_value"] is not None else "%9s" % "-"
        print("%-6s %-40s %9.2f %s %-8s %7s %-9s %s" % (
            r["case"], r["title"][:40], r["ours"], peer, r["peer"] or "-", ratio,
            r.get("target", ""), {True: "yes", False: "NO"}.get(r.get("met"), "")))
    units = sorted({r["unit"] for r in rows})
    print("times per operation (%s): median over the repetitions, CPU time" % ", ".join(units))
    for r in rows:
        if "bytes_over_file" in r:
            print("memory: the loaded EUC-JP font keeps %.0f bytes beyond its %.0f-byte file "
                  "with every ideograph measured (target 64 KB = 65536)"
                  % (r["bytes_over_file"], r["file_bytes"]))
    mixed = next((r for r in rows if r["title"].startswith("GetHzWidth 100 KB mixed")), None)
    ascii_ = next((r for r in rows if r["title"].startswith("GetHzWidth 100 KB ASCII")), None)
    if mixed and ascii_ and mixed.get("ours_rate") and ascii_.get("ours_rate"):
        print("measuring: mixed text at %.2f of the ASCII rate of this run (target >= 150M/s, "
              "or >= 0.4 of ASCII)" % (mixed["ours_rate"] / ascii_["ours_rate"]))
    factor = scaling(med)
    if factor is not None:
        print("scaling: stroking 200 KB of text takes %.2f times as long as 100 KB "
              "(target 2, within noise)" % factor)

    if len(sys.argv) > 2:
        summary = {"context": raw.get("context", {}), "cases": rows,
                   "stroke_time_200k_over_100k": factor}
        with open(sys.argv[2], "w") as f:
            json.dump(summary, f, indent=2)


if __name__ == "__main__":
    main()
