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
// a dot. `height` sets the stroke width, the margin and the pixel size.
std::string renderSvg(const Strokes& strokes, double height, bool yUp, const std::string& comment);

struct SpecimenCell {
  std::string label;  // code in hex, shown under the cell
  Strokes strokes;    // the glyph drawn from (0, 0), y up
  double advance = 0.0;
};

// Every cell in a grid of `columns` columns: a frame, the baseline drawn as far as the
// advance, the glyph, and its label. `height` is the height the glyphs were drawn at.
std::string specimenSvg(const std::string& title, const std::vector<SpecimenCell>& cells,
                        int columns, double height);

}  // namespace qvshx

#endif  // QVSHX_SVG_H
