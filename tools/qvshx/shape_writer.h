// The shape-byte writer: turns a pen path (moves, strokes, bulge arcs) into the shape bytes
// of one shape, choosing the shortest command forms.
#ifndef QVSHX_SHAPE_WRITER_H
#define QVSHX_SHAPE_WRITER_H

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "shape_geometry.h"

namespace qvshx {

// Arcs as bulge arcs (codes 12 and 13), or flattened into short lines.
enum class ArcMode { kBulge, kLines };

// Shape bytes of one shape. Positions are integers in shape units; every move is taken
// between rounded absolute positions, so rounding never accumulates along a shape.
//
// A move that fits a vector byte (length 1..15 along one of the sixteen directions) takes
// one; other moves collect into runs written as code 9 when three or more follow each
// other, else as one code 8 each; arcs likewise as code 13 or code 12.
class ShapeByteWriter {
 public:
  explicit ShapeByteWriter(ArcMode mode) : mode_(mode) {}

  long x() const { return x_; }
  long y() const { return y_; }

  // A command without parameters (1 pen down, 2 pen up, ...).
  void command(std::uint8_t op);

  // A straight move to (tx, ty); moves longer than a displacement byte holds are split
  // into equal steps (their intermediate points lie on the line, up to rounding).
  void lineTo(long tx, long ty);

  // The arc of bulge `bulge` from s to e (exact positions in shape units; the pen stands
  // at s rounded) ending at e rounded.
  void arcTo(Point2 s, Point2 e, double bulge);

  // A move by (dx, dy) that only vertical text makes: code 14, then one command holding
  // the whole move (code 8, or code 9 when it needs several steps). Horizontal text skips
  // that command, so the positions every other move is taken from stay those of
  // horizontal text.
  void guardedMove(long dx, long dy);

  // The bytes with the closing 0.
  std::vector<std::uint8_t> finish();

  // True once the shape has passed the shape byte limit; the writer then stops adding,
  // so that a hostile glyph costs no more than a full one.
  bool overflowed() const { return overflow_; }

 private:
  bool fitArc(const BulgeArc& arc, int n, long ex, long ey,
              std::vector<std::array<int, 3>>& pieces) const;
  void step(int dx, int dy);
  void arcStep(int dx, int dy, int b);
  void checkSize();
  void flushMoves();
  void flushArcs();
  void flush();

  ArcMode mode_;
  bool overflow_ = false;
  long x_ = 0;
  long y_ = 0;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::pair<int, int>> moves_;
  std::vector<std::array<int, 3>> arcs_;
};

}  // namespace qvshx

#endif  // QVSHX_SHAPE_WRITER_H
