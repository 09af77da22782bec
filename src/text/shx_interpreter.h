// The one SHX shape-byte interpreter, with its measuring and stroking entry points.
#ifndef REZARIZEDE_SRC_TEXT_SHX_INTERPRETER_H
#define REZARIZEDE_SRC_TEXT_SHX_INTERPRETER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rezarizede/matrix.h"
#include "rezarizede/point.h"
#include "shx_stroke_output.h"

namespace rezarizede {
namespace detail {

// A text-font shape numbered above 255 (the signs 256..258, or any character of a font
// numbered by Unicode).
struct WideShape {
  std::uint32_t code;
  std::int32_t offset;  // into the shape block; -1 when it would start outside it
};

// What the interpreter needs of one loaded font: its shape block (the only bytes it
// reads) and the table that resolves subshape numbers (code 7) within the same font.
struct ShxFontView {
  const unsigned char* block = nullptr;
  std::size_t size = 0;
  // Text font: shape offset of each one-byte shape number, -1 when the font has no such
  // shape. Null for an ideograph font.
  const std::int32_t* textShapes = nullptr;
  // Ideograph font: 94 rows (trail byte - 0xA1) of 94 offsets (lead byte - 0xA1), -1 when
  // not defined. Null for a text font.
  const std::int32_t* const* ideographRows = nullptr;
  // Text font: its shapes numbered above 255, by ascending code. A font numbered by
  // Unicode names subshapes by two bytes, high byte first.
  const WideShape* wideShapes = nullptr;
  std::size_t wideCount = 0;
  bool unicode = false;
};

// Offset of the shape numbered `code` among `count` wide shapes sorted by code, or -1.
inline std::int32_t wideShapeOffset(const WideShape* shapes, std::size_t count,
                                    std::uint32_t code) noexcept {
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (shapes[mid].code < code) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < count && shapes[low].code == code ? shapes[low].offset : -1;
}

// Net horizontal pen travel, in shape units, of the shape starting at block offset
// `start` (its name first). start == font.size measures an empty shape.
float measureShape(const ShxFontView& font, std::size_t start) noexcept;

// Strokes the shape at block offset `start` from (x, y) with the given scales into `out`,
// and leaves (x, y) where the shape ends.
void strokeShape(const ShxFontView& font, std::size_t start, float& x, float& y, float xScale,
                 float yScale, StrokeOutput& out);

// Double-precision tracing, for laying text out in a drawing: where a shape draws, in
// shape units from its start point, with arcs cut exactly where the stroking members cut
// them. `vertical` runs the command after each code 14 instead of skipping it.
struct TracePoint {
  double x;
  double y;
};

// Traces the shape at block offset `start` from (0, 0) and returns where its pen ends.
// Each polyline's first point index in `points` is appended to `starts`; both vectors are
// appended to, never cleared.
TracePoint traceShape(const ShxFontView& font, std::size_t start, bool vertical,
                      std::vector<TracePoint>& points, std::vector<int>& starts);
// A shape-unit point (u, v) placed in a line: (ox + (a00 u + a01 v), oy + (a10 u + a11 v))
// before the shear, (sx + (b00 u + b01 v), sy + (b10 u + b11 v)) after it; the sheared
// point is kept with outY added to its y.
struct TraceFrame {
  double ox, oy;
  double a00, a01, a10, a11;
  double sx, sy;
  double b00, b01, b10, b11;
  double outY;
  // When set, each kept point is moved by this matrix as it is drawn.
  const QvGeMatrix* map;
  // a01 = a10 = b10 = 0, b11 = a11 and sy = oy: the sheared y is the plain one (horizontal
  // text), whose extremes are then kept only as minY and maxY.
  bool alongX;
};


// Where placed points go, and what they add up to: the extremes before and after the
// shear (infinite while nothing was drawn), how many points and polylines. Points go to
// `points` (null: only counted), each polyline's first index less startBase to `starts`.
struct TracePlacement {
  std::vector<QvGePoint>* points;
  std::vector<int>* starts;
  int startBase;
  double minX, minY, maxX, maxY;
  double minXs, minYs, maxXs, maxYs;
  std::size_t count;
  std::size_t polylines;
};

// The extremes after the shear of a placement whose frame runs along x: its y extremes are
// the plain ones.
inline void completeAlongX(TracePlacement& p) noexcept {
  p.minYs = p.minY;
  p.maxYs = p.maxY;
}

// Traces the shape at `start` from (0, 0) and places what it draws by `frame`; returns
// where its pen ends, in shape units.
TracePoint placeShape(const ShxFontView& font, std::size_t start, bool vertical,
                      const TraceFrame& frame, TracePlacement& placement);

// Where the pen of the shape at `start` ends, traced from (0, 0) in shape units.
TracePoint traceAdvance(const ShxFontView& font, std::size_t start, bool vertical) noexcept;

// Offset of a vector byte: length code >> 4 along direction code & 15.
void decodeVector(unsigned char code, float& dx, float& dy) noexcept;

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_SHX_INTERPRETER_H
