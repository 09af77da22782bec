#include "shape_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "shape_font.h"

namespace qvshx {

namespace {

// The vector byte for (dx, dy), or none: length 1..15 along one of the 16 directions.
std::optional<std::uint8_t> vectorByte(int dx, int dy) {
  for (int d = 0; d < 16; ++d) {
    const int ux = kDirectionX2[d];
    const int uy = kDirectionY2[d];
    const int num = ux != 0 ? 2 * dx : 2 * dy;
    const int den = ux != 0 ? ux : uy;
    if (num % den != 0) {
      continue;
    }
    const int len = num / den;
    if (len >= 1 && len <= 15 && len * ux == 2 * dx && len * uy == 2 * dy) {
      return static_cast<std::uint8_t>(len * 16 + d);
    }
  }
  return std::nullopt;
}

std::uint8_t byte(int v) { return static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xFFu); }

}  // namespace

void ShapeByteWriter::command(std::uint8_t op) {
  flush();
  bytes_.push_back(op);
}

void ShapeByteWriter::lineTo(long tx, long ty) {
  if (overflow_) {
    return;
  }
  const long dx = tx - x_;
  const long dy = ty - y_;
  if (dx == 0 && dy == 0) {
    return;
  }
  const long adx = std::labs(dx);
  const long ady = std::labs(dy);
  const long k = std::max((adx + 126) / 127, (ady + 126) / 127);
  const long x0 = x_;
  const long y0 = y_;
  for (long i = 1; i <= k && !overflow_; ++i) {
    const long nx =
        x0 + std::lround(static_cast<double>(i) * static_cast<double>(dx) / static_cast<double>(k));
    const long ny =
        y0 + std::lround(static_cast<double>(i) * static_cast<double>(dy) / static_cast<double>(k));
    step(static_cast<int>(nx - x_), static_cast<int>(ny - y_));
  }
}

void ShapeByteWriter::arcTo(Point2 s, Point2 e, double bulge) {
  if (overflow_) {
    return;
  }
  const long ex = std::lround(e.x);
  const long ey = std::lround(e.y);
  const std::optional<BulgeArc> arc = bulgeArc(s, e, bulge, 1e-9);
  if (!arc) {
    lineTo(ex, ey);
    return;
  }
  const double theta = arc->sweep;
  const double r = arc->radius;

  if (mode_ == ArcMode::kBulge) {
    // Fewest pieces such that each is at most a semicircle and its chord fits the
    // displacement bytes; each piece's bulge is fitted to its rounded end points so
    // that the piece's midpoint stays on the true arc.
    const int first = std::max(1, static_cast<int>(std::ceil(std::fabs(theta) / kPi - 1e-9)));
    for (int n = first; n <= 64; ++n) {
      std::vector<std::array<int, 3>> pieces;
      if (fitArc(*arc, n, ex, ey, pieces)) {
        for (const auto& p : pieces) {
          if (p[2] == 0) {
            step(p[0], p[1]);
          } else {
            arcStep(p[0], p[1], p[2]);
          }
        }
        return;
      }
    }
  }
  // Short segments whose sagitta stays under a quarter unit.
  const double maxStep = r > 0.25 ? 2.0 * std::acos(1.0 - 0.25 / r) : kPi;
  const int n = std::min(64, std::max(1, static_cast<int>(std::ceil(std::fabs(theta) / maxStep))));
  for (int i = 1; i < n; ++i) {
    const Point2 p = arc->at(arc->start + theta * i / n);
    lineTo(std::lround(p.x), std::lround(p.y));
  }
  lineTo(ex, ey);
}

void ShapeByteWriter::guardedMove(long dx, long dy) {
  if (overflow_ || (dx == 0 && dy == 0)) {
    return;
  }
  flush();
  const long k = std::max((std::labs(dx) + 126) / 127, (std::labs(dy) + 126) / 127);
  bytes_.push_back(14);
  bytes_.push_back(k == 1 ? 8 : 9);
  long px = 0;
  long py = 0;
  for (long i = 1; i <= k && bytes_.size() <= kMaxDefBytes; ++i) {
    // Equal steps of at most 127 units; with k minimal no step is (0, 0), which would end
    // a code 9 early.
    const long nx =
        std::lround(static_cast<double>(i) * static_cast<double>(dx) / static_cast<double>(k));
    const long ny =
        std::lround(static_cast<double>(i) * static_cast<double>(dy) / static_cast<double>(k));
    bytes_.push_back(byte(static_cast<int>(nx - px)));
    bytes_.push_back(byte(static_cast<int>(ny - py)));
    px = nx;
    py = ny;
  }
  if (k > 1) {
    bytes_.push_back(0);
    bytes_.push_back(0);
  }
  checkSize();
}

std::vector<std::uint8_t> ShapeByteWriter::finish() {
  flush();
  bytes_.push_back(0);
  return std::move(bytes_);
}

bool ShapeByteWriter::fitArc(const BulgeArc& arc, int n, long ex, long ey,
                             std::vector<std::array<int, 3>>& pieces) const {
  const double a0 = arc.start;
  const double theta = arc.sweep;
  long px = x_;
  long py = y_;
  for (int i = 1; i <= n; ++i) {
    long qx = ex;
    long qy = ey;
    if (i < n) {
      const Point2 q = arc.at(a0 + theta * i / n);
      qx = std::lround(q.x);
      qy = std::lround(q.y);
    }
    const long dx = qx - px;
    const long dy = qy - py;
    if (dx == 0 && dy == 0) {
      continue;
    }
    if (std::labs(dx) > 127 || std::labs(dy) > 127) {
      return false;
    }
    const Point2 m = arc.at(a0 + theta * (i - 0.5) / n);
    const double mx = m.x - (static_cast<double>(px) + static_cast<double>(qx)) / 2.0;
    const double my = m.y - (static_cast<double>(py) + static_cast<double>(qy)) / 2.0;
    const double d2 = static_cast<double>(dx * dx + dy * dy);
    // The arc midpoint lies at chord midpoint + (dy, -dx) * t / 2.
    double tt = 2.0 * (mx * static_cast<double>(dy) - my * static_cast<double>(dx)) / d2;
    if (std::fabs(tt) > 1.0 + 0.5 / 127.0) {
      if (d2 > 8.0) {
        return false;  // more than a semicircle: needs another piece
      }
      tt = tt > 0 ? 1.0 : -1.0;  // a chord of a unit or two: rounding noise
    }
    const long b = std::clamp(std::lround(127.0 * tt), -127L, 127L);
    pieces.push_back({static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(b)});
    px = qx;
    py = qy;
  }
  return true;
}

void ShapeByteWriter::step(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  if (const auto v = vectorByte(dx, dy)) {
    flush();
    bytes_.push_back(*v);
  } else {
    flushArcs();
    moves_.push_back({dx, dy});
  }
  checkSize();
}

void ShapeByteWriter::arcStep(int dx, int dy, int b) {
  x_ += dx;
  y_ += dy;
  flushMoves();
  arcs_.push_back({dx, dy, b});
  checkSize();
}

// Bytes written so far plus the fewest the pending runs will take.
void ShapeByteWriter::checkSize() {
  const std::size_t pending = bytes_.size() + 2 * moves_.size() + 3 * arcs_.size();
  if (pending > kMaxDefBytes) {
    overflow_ = true;
  }
}

// Runs of three or more moves take code 9 (2 bytes a move + 3), shorter ones code 8.
void ShapeByteWriter::flushMoves() {
  if (moves_.size() >= 3) {
    bytes_.push_back(9);
    for (const auto& m : moves_) {
      bytes_.push_back(byte(m.first));
      bytes_.push_back(byte(m.second));
    }
    bytes_.push_back(0);
    bytes_.push_back(0);
  } else {
    for (const auto& m : moves_) {
      bytes_.push_back(8);
      bytes_.push_back(byte(m.first));
      bytes_.push_back(byte(m.second));
    }
  }
  moves_.clear();
}

// Likewise code 13 for runs of three or more arcs, code 12 for single ones.
void ShapeByteWriter::flushArcs() {
  if (arcs_.size() >= 3) {
    bytes_.push_back(13);
    for (const auto& a : arcs_) {
      bytes_.push_back(byte(a[0]));
      bytes_.push_back(byte(a[1]));
      bytes_.push_back(byte(a[2]));
    }
    bytes_.push_back(0);
    bytes_.push_back(0);
  } else {
    for (const auto& a : arcs_) {
      bytes_.push_back(12);
      bytes_.push_back(byte(a[0]));
      bytes_.push_back(byte(a[1]));
      bytes_.push_back(byte(a[2]));
    }
  }
  arcs_.clear();
}

void ShapeByteWriter::flush() {
  flushMoves();
  flushArcs();
}

}  // namespace qvshx
