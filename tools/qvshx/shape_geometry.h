// The geometry the shape bytes encode, as qvshx computes it when it writes them: the
// sixteen directions of a vector byte and the arc a bulge byte describes.
#ifndef QVSHX_SHAPE_GEOMETRY_H
#define QVSHX_SHAPE_GEOMETRY_H

#include <cmath>
#include <optional>

namespace qvshx {

constexpr double kPi = 3.14159265358979323846;

// A position in shape units.
struct Point2 {
  double x;
  double y;
};

// Direction d of a vector byte (its low nibble), counter-clockwise from +x in steps of
// 22.5 degrees, moves (kDirectionX2[d], kDirectionY2[d]) / 2 per unit of its length (the
// high nibble). The in-between directions move a half unit along one axis, so twice the
// step is a whole number.
constexpr int kDirectionX2[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
constexpr int kDirectionY2[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};

// The circle arc from a start point to an end point with bulge b = tan(sweep / 4), the
// form of LFF arcs and of the bulge byte of codes 12 and 13 (b * 127 there).
struct BulgeArc {
  Point2 centre;
  double radius;
  double start;  // angle of the start point seen from the centre
  double sweep;  // signed, positive counter-clockwise

  Point2 at(double angle) const {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
  }
};

// The arc of bulge b from s to e; none when the chord or |b| is under `straight`, where
// the caller draws a line instead.
inline std::optional<BulgeArc> bulgeArc(Point2 s, Point2 e, double b, double straight) {
  const double cx = e.x - s.x;
  const double cy = e.y - s.y;
  const double chord = std::hypot(cx, cy);
  if (chord < straight || std::fabs(b) < straight) {
    return std::nullopt;
  }
  // The centre lies off the chord's midpoint, along its left normal (-cy, cx), by
  // (1 - b^2) / (4 b) chords; the radius is chord (1 + b^2) / (4 |b|).
  const double f = (1.0 - b * b) / (4.0 * b);
  BulgeArc arc{};
  arc.centre = {(s.x + e.x) / 2.0 - cy * f, (s.y + e.y) / 2.0 + cx * f};
  arc.radius = chord * (1.0 + b * b) / (4.0 * std::fabs(b));
  arc.start = std::atan2(s.y - arc.centre.y, s.x - arc.centre.x);
  arc.sweep = 4.0 * std::atan(b);
  return arc;
}

}  // namespace qvshx

#endif  // QVSHX_SHAPE_GEOMETRY_H
