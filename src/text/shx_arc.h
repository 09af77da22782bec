// The arcs of the shape commands (codes 10 to 13) as geometry in shape units: where an arc
// starts, turns and ends, and how finely it is cut into chords. The interpreter's sinks
// share these, so measuring, stroking and tracing follow one arc.
#ifndef REZARIZEDE_SRC_TEXT_SHX_ARC_H
#define REZARIZEDE_SRC_TEXT_SHX_ARC_H

#include <cmath>
#include <cstdint>

namespace rezarizede {
namespace detail {

// Stroked arcs get a point at least every 11.25 degrees: four per octant.
constexpr double kArcStepDegrees = 11.25;
constexpr double kPi = 3.14159265358979323846;

// cos and sin of an angle in degrees, exact on the axes so that quarter, half and full
// turns end exactly where they started from.
inline void unitAt(double degrees, double& c, double& s) noexcept {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) {
    r += 360.0;
  }
  if (r == 0.0) {
    c = 1.0;
    s = 0.0;
  } else if (r == 90.0) {
    c = 0.0;
    s = 1.0;
  } else if (r == 180.0) {
    c = -1.0;
    s = 0.0;
  } else if (r == 270.0) {
    c = 0.0;
    s = -1.0;
  } else {
    const double rad = r * (kPi / 180.0);
    c = std::cos(rad);
    s = std::sin(rad);
  }
}

// A circular arc in shape units, before the shape scale, relative to its start point
// (the pen position when the arc command is met).
struct Arc {
  double centreX;
  double centreY;
  double radius;
  double startDegrees;  // direction of the start point seen from the centre
  double sweepDegrees;  // counter-clockwise positive
  double endX;          // end point
  double endY;
};

// Arc of radius r that leaves the start point at angle start and turns by sweep.
// A full turn ends exactly at its start.
inline Arc circleArc(double r, double startDegrees, double sweepDegrees, bool fullTurn) noexcept {
  double cs = 0.0;
  double ss = 0.0;
  unitAt(startDegrees, cs, ss);
  Arc a{-r * cs, -r * ss, r, startDegrees, sweepDegrees, 0.0, 0.0};
  if (!fullTurn) {
    double ce = 0.0;
    double se = 0.0;
    unitAt(startDegrees + sweepDegrees, ce, se);
    a.endX = r * (ce - cs);
    a.endY = r * (se - ss);
  }
  return a;
}

// Direction byte of codes 10 and 11: sign = turning sense, bits 4..6 of the magnitude =
// starting octant, bits 0..2 = octant count (0 meaning 8).
struct ArcDirection {
  double sense;
  int startOctant;
  int octants;
};

inline ArcDirection arcDirection(unsigned char byte) noexcept {
  const int v = static_cast<std::int8_t>(byte);  // two's complement
  const int m = v < 0 ? -v : v;
  const int count = m & 7;
  return ArcDirection{v < 0 ? -1.0 : 1.0, (m >> 4) & 7, count == 0 ? 8 : count};
}

// Code 10: radius, direction byte.
inline Arc octantArc(unsigned char radius, unsigned char direction) noexcept {
  const ArcDirection d = arcDirection(direction);
  return circleArc(radius, 45.0 * d.startOctant, d.sense * 45.0 * d.octants, d.octants == 8);
}

// Code 11: start offset, end offset (units of 45/256 degree), radius high and low byte,
// direction byte. Both offsets are measured in the direction of travel and an end offset
// of 0 means the end lies on the boundary of the last octant, so zero offsets give the
// same arc as code 10.
inline Arc fractionalArc(const unsigned char* p) noexcept {
  const double startOffset = p[0] / 256.0;
  const double endOffset = p[1] == 0 ? 1.0 : p[1] / 256.0;
  const double r = 256.0 * p[2] + p[3];
  const ArcDirection d = arcDirection(p[4]);
  const double startDegrees = 45.0 * d.startOctant + d.sense * 45.0 * startOffset;
  const double endDegrees =
      45.0 * (d.startOctant + d.sense * (d.octants - 1)) + d.sense * 45.0 * endOffset;
  // The arc runs from its start in its turning sense until it reaches the end angle.
  double turn = d.sense * (endDegrees - startDegrees);
  if (turn <= 0.0) {
    turn += 360.0;
  }
  return circleArc(r, startDegrees, d.sense * turn, turn >= 360.0);
}

// Codes 12 and 13: chord (dx, dy) and bulge b = 127 * 2 * sagitta / chord, negative for
// clockwise. The end is exactly the chord's end.
inline Arc bulgeArc(int dx, int dy, int b) noexcept {
  const double t = b / 127.0;
  const double k = (1.0 - t * t) / (4.0 * t);
  const double cx = 0.5 * dx - dy * k;
  const double cy = 0.5 * dy + dx * k;
  const double sense = b > 0 ? 1.0 : -1.0;
  const double included = 4.0 * std::atan(std::fabs(t)) * (180.0 / kPi);
  return Arc{cx,
             cy,
             std::hypot(cx, cy),
             std::atan2(-cy, -cx) * (180.0 / kPi),
             sense * included,
             static_cast<double>(dx),
             static_cast<double>(dy)};
}

// How many chords an arc is drawn with: one at least every 11.25 degrees.
inline int arcSteps(const Arc& a) noexcept {
  const double steps = std::ceil(std::fabs(a.sweepDegrees) / kArcStepDegrees - 1e-9);
  return steps < 1.0 ? 1 : static_cast<int>(steps);
}

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_SHX_ARC_H
