// SVG output of stroke polylines: the rendered text of `qvshx render` and the glyph grid
// of `qvshx specimen`.
#ifndef QVSHX_SVG_H
#define QVSHX_SVG_H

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
