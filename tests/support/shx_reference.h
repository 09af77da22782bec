// A plain reference for the stroke points of SHX text: the pen arithmetic written out
// in float, one command at a time, for checking the interpreter's output bit for bit.
//
// It understands the commands that real fonts and the fixtures use for drawing: pen
// up and down, the scale codes 3 and 4, vector bytes, 8, 9 and the arcs 10 to 13. An
// arc is followed only to its end, which lies at a fixed offset (the chord of a bulge
// arc; for octant and fractional arcs the caller chooses arcs that end on the axes);
// the points the interpreter places along the arc are matched as "any float". Shapes
// with subshapes or position saves are outside what it models.
#ifndef REZARIZEDE_TESTS_SUPPORT_SHX_REFERENCE_H
#define REZARIZEDE_TESTS_SUPPORT_SHX_REFERENCE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "rezarizede/point.h"
#include "rezarizede/shx.h"
#include "support/approx.h"

namespace testsupport {

// One expected stroke point: exact, or the end of an arc that the interpreter reaches
// after some points along the arc.
struct ExpectedPoint {
  float x;
  float y;
  bool afterArc;
};

struct ExpectedStroke {
  std::vector<std::vector<ExpectedPoint>> polylines;
  float x = 0.0f;  // pen after the text
  float y = 0.0f;
  bool modelled = true;  // false when a shape used a command the reference does not model
};

class ShxReferencePen {
 public:
  explicit ShxReferencePen(ExpectedStroke& out) : out_(out) {}

  // Strokes one shape definition (name, NUL, commands) with the given scales.
  void stroke(const unsigned char* shape, std::size_t available, float xScale, float yScale) {
    std::size_t pos = 0;
    while (pos < available && shape[pos] != 0) {
      ++pos;
    }
    ++pos;
    float scale = 1.0f;
    bool down = false;
    auto sbyte = [&](std::size_t at) {
      return static_cast<int>(static_cast<std::int8_t>(shape[at]));
    };
    auto move = [&](double dx, double dy, bool arcEnd) {
      out_.x = static_cast<float>((dx * xScale) * scale + out_.x);
      out_.y = static_cast<float>((dy * yScale) * scale + out_.y);
      if (down) {
        out_.polylines.back().push_back({out_.x, out_.y, arcEnd});
      }
    };
    while (pos < available) {
      const unsigned char code = shape[pos++];
      switch (code) {
        case 0:
          return;
        case 1:
          if (!down) {
            down = true;
            out_.polylines.emplace_back();
            out_.polylines.back().push_back({out_.x, out_.y, false});
          }
          break;
        case 2:
          down = false;
          break;
        case 3:
          scale = static_cast<float>(static_cast<double>(scale) / shape[pos++]);
          break;
        case 4:
          scale = static_cast<float>(static_cast<double>(scale) * shape[pos++]);
          break;
        case 8:
          move(sbyte(pos), sbyte(pos + 1), false);
          pos += 2;
          break;
        case 9:
          while (sbyte(pos) != 0 || sbyte(pos + 1) != 0) {
            move(sbyte(pos), sbyte(pos + 1), false);
            pos += 2;
          }
          pos += 2;
          break;
        case 10:
        case 11: {
          // Only arcs that start in octant 0 and turn counter-clockwise through whole
          // quarter turns are modelled: their ends lie on the axes.
          const unsigned char* p = shape + pos;
          const double r = code == 10 ? p[0] : 256.0 * p[2] + p[3];
          const unsigned char dir = code == 10 ? p[1] : p[4];
          const bool plain = code == 10 || (p[0] == 0 && p[1] == 0);
          const int octants = (dir & 7) == 0 ? 8 : (dir & 7);
          if (!plain || (dir & 0xF8) != 0 || octants % 2 != 0) {
            out_.modelled = false;
            return;
          }
          const double ends[5][2] = {{0, 0}, {-r, r}, {-2 * r, 0}, {-r, -r}, {0, 0}};
          move(ends[octants / 2][0], ends[octants / 2][1], true);
          pos += code == 10 ? 2 : 5;
          break;
        }
        case 12:
        case 13:
          for (;;) {
            const int dx = sbyte(pos);
            const int dy = sbyte(pos + 1);
            if (code == 13 && dx == 0 && dy == 0) {
              pos += 2;
              break;
            }
            const int b = sbyte(pos + 2);
            pos += 3;
            move(dx, dy, b != 0 && (dx != 0 || dy != 0));
            if (code == 12) {
              break;
            }
          }
          break;
        case 5:
        case 6:
        case 7:
        case 14:
          out_.modelled = false;
          return;
        default: {
          static const float ux[16] = {1,  1,  1,  0.5f,  0, -0.5f, -1, -1,
                                       -1, -1, -1, -0.5f, 0, 0.5f,  1,  1};
          static const float uy[16] = {0, 0.5f,  1,  1,  1,  1,  1,  0.5f,
                                       0, -0.5f, -1, -1, -1, -1, -1, -0.5f};
          const float length = static_cast<float>(code >> 4);
          move(ux[code & 15] * length, uy[code & 15] * length, false);
          break;
        }
      }
    }
  }

 private:
  ExpectedStroke& out_;
};

// The reference pen over a whole text, split into characters as getLineStripe splits it
// (line feeds aside), with the scales it computes.
inline ExpectedStroke referenceLine(const QvGeShx& shx, const std::string& text, float height,
                                    float widthFactor, bool flipY) {
  ExpectedStroke want;
  ShxReferencePen pen(want);
  const float txtRatio = height / shx.txtHeight;
  const float hzRatio = height / shx.hzHeight;
  const float tx = txtRatio * widthFactor;
  const float ty = flipY ? -txtRatio : txtRatio;
  const float hx = hzRatio * widthFactor;
  const float hy = flipY ? -hzRatio : hzRatio;
  // The reference stops at each shape's end byte; the bound only keeps it in the block.
  constexpr std::size_t kShapeBound = 1 << 16;
  auto textShape = [&](std::int32_t offset) {
    pen.stroke(shx.txtShapes + offset, kShapeBound, tx, ty);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto n = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (b < 0xA1 || n == 0) {
      textShape(shx.txtIndex[b]);
    } else if (n < 0xA1) {
      textShape(shx.txtDefaultOffset);
      ++i;
    } else {
      const std::int32_t cell = b == 0xFF || n == 0xFF ? -1 : shx.hzIndex[n - 0xA1][b - 0xA1];
      if (cell < 0) {
        textShape(shx.txtDefaultOffset);
        textShape(shx.txtDefaultOffset);
      } else {
        pen.stroke(shx.hzShapes + cell, kShapeBound, hx, hy);
      }
      ++i;
    }
  }
  return want;
}

// Compares stroke output (starting at index `from`) with the reference: every point a
// float, every modelled point bit for bit. Returns an empty string when they agree.
inline std::string compareWithReference(const ExpectedStroke& want, const std::vector<int>& starts,
                                        const std::vector<QvGePoint>& points) {
  std::ostringstream why;
  why.precision(17);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!isFloatValue(points[i].x) || !isFloatValue(points[i].y) || points[i].z != 0.0) {
      why << "point " << i << " (" << points[i].x << ", " << points[i].y
          << ") is not a float pen position";
      return why.str();
    }
  }
  if (starts.size() != want.polylines.size()) {
    why << starts.size() << " polylines, expected " << want.polylines.size();
    return why.str();
  }
  auto same = [](double got, float expected) {
    float narrowed = static_cast<float>(got);  // exact: got is a float value
    std::uint32_t a;
    std::uint32_t b;
    std::memcpy(&a, &narrowed, sizeof a);
    std::memcpy(&b, &expected, sizeof b);
    return a == b;
  };
  for (std::size_t k = 0; k < starts.size(); ++k) {
    std::size_t i = static_cast<std::size_t>(starts[k]);
    const std::size_t end =
        k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : points.size();
    for (const ExpectedPoint& e : want.polylines[k]) {
      if (e.afterArc) {  // skip the points along the arc up to its end
        while (i < end && !(same(points[i].x, e.x) && same(points[i].y, e.y))) {
          ++i;
        }
      }
      if (i >= end || !same(points[i].x, e.x) || !same(points[i].y, e.y)) {
        why << "polyline " << k << ": expected (" << e.x << ", " << e.y << ") at point " << i;
        if (i < end) {
          why << ", got (" << points[i].x << ", " << points[i].y << ")";
        }
        return why.str();
      }
      ++i;
    }
    if (i != end) {
      why << "polyline " << k << ": " << end - i << " more points than expected";
      return why.str();
    }
  }
  return std::string();
}

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_SHX_REFERENCE_H
