// SVG output of stroke polylines: the rendered text of `qvshx render` and the glyph grid
// of `qvshx specimen`.
#ifndef QVSHX_SVG_H
#define QVSHX_SVG_H

#include <cstddef>
#include <string>
#include <vector>

#include "rezarizede/point.h"

namespace qvshx {

// Polylines as getLineStripe gives them: starts[k] is the first point of polyline k.
struct Strokes {
  std::vector<int> starts;
  std::vector<QvGePoint> points;
};

// One <polyline> per polyline, with a viewBox that fits them plus a margin. With yUp the
// points are written as they are and a scale(1,-1) group shows y pointing up, as in the
// drawing; without it they are already y-down (getLineStripe with flipY) and are written
// as they are. A one-point polyline is written with its point twice so that it shows as
// a dot. `height` sets the stroke width (a twelfth of it), the margin and the pixel size.
// The comment is made printable (control characters escaped).
std::string renderSvg(const Strokes& strokes, double height, bool yUp, const std::string& comment);

// The pieces of renderSvg, for pictures written as their polylines come. A picture is
// svgStart, svgStrokesStart, the polylines (svgPolyline), svgStrokesEnd, maybe guides,
// and svgEnd.

// Extremes of the x and y of the points a picture shows.
struct SvgBox {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  bool empty = true;
  void add(double x, double y);
};

// Up to the picture's background: the viewBox fits `box` (as renderSvg's) plus a margin
// of a quarter of `height`. `style`, when not empty, is the text of a <style> element.
std::string svgStart(const SvgBox& box, double height, bool yUp, const std::string& comment,
                     const std::string& style);
// A group of black round-capped strokes a twelfth of `height` wide; with yUp it shows y
// pointing up. `attributes` (" class=\"...\"", say) are added to it.
std::string svgStrokesStart(double height, bool yUp, const std::string& attributes = "");
inline std::string svgStrokesEnd() { return "</g>\n"; }
// One <polyline> of `count` points (x, y pairs); a single point is written twice so that
// it shows as a dot, and no point writes nothing.
std::string svgPolyline(const double* xy, std::size_t count);
inline std::string svgEnd() { return "</svg>\n"; }

// What --guides draws, in drawing coordinates: polylines (closed ones as polygons) and
// marked points, each with its class.
struct SvgGuide {
  std::string kind;        // the class: guide-ink-box, guide-baseline, guide-first-point, ...
  bool closed = false;     // a polygon
  bool point = false;      // a marked point: a circle and a cross at xy[0], xy[1]
  std::vector<double> xy;  // x, y pairs
};

// The <style> text that tells the guides apart.
std::string svgGuideStyle(double height);
// A group of the guides, one sub-group per kind in order of first appearance.
std::string svgGuides(const std::vector<SvgGuide>& guides, double height, bool yUp);

struct SpecimenCell {
  int column = 0;     // position in its row
  std::string label;  // the code in hex, and its Unicode code point where known
  Strokes strokes;    // the glyph drawn from (0, 0), y up, at the font's own height
  double advance = 0.0;
};

struct SpecimenRow {
  std::string label;
  std::vector<SpecimenCell> cells;  // in column order
};

// A code chart: one row of `columnLabels.size()` cells per given row, the rows and the
// columns labelled, so that a cell's position gives its code. Empty cells are empty
// frames. Each glyph is drawn with its baseline as far as its advance and its label.
// `height` is the height the glyphs were drawn at; the picture is laid out in those
// units, and glyph geometry repeated in several cells is written once (<use>).
std::string specimenSvg(const std::string& title, const std::vector<std::string>& columnLabels,
                        const std::vector<SpecimenRow>& rows, double height);

}  // namespace qvshx

#endif  // QVSHX_SVG_H
