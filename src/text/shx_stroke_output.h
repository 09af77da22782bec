// Stroke output on its way into the caller's vectors: the hand-over of stroke points in
// blocks.
#ifndef REZARIZEDE_SRC_TEXT_SHX_STROKE_OUTPUT_H
#define REZARIZEDE_SRC_TEXT_SHX_STROKE_OUTPUT_H

#include <cstddef>
#include <vector>

#include "rezarizede/point.h"

namespace rezarizede {
namespace detail {

// Stroke output on its way into the caller's two vectors. Points and polyline starts are
// collected in fixed blocks and moved into the vectors a block at a time, so that drawing
// a point is two float stores, and the vectors grow once per block. finish() moves what
// is left; output still held when an exception leaves the stroking is lost.
//
// The stroking loop writes through a Cursor of its own, which it keeps in registers, and
// hands it back (setCursor) before anything else writes here.
class StrokeOutput {
 public:
  // Where the next point (x, y) and the next polyline start go. A start is held as the
  // offset of its first point's x within the held coordinates.
  struct Cursor {
    float* point;
    int* start;
  };

  StrokeOutput(std::vector<int>& starts, std::vector<QvGePoint>& points) noexcept
      : starts_(starts), points_(points), pointBase_(points.size()) {}
  StrokeOutput(const StrokeOutput&) = delete;
  StrokeOutput& operator=(const StrokeOutput&) = delete;

  Cursor cursor() noexcept { return Cursor{xy_ + 2 * pointCount_, startIndex_ + startCount_}; }
  void setCursor(Cursor c) noexcept {
    pointCount_ = static_cast<std::size_t>(c.point - xy_) / 2;
    startCount_ = static_cast<std::size_t>(c.start - startIndex_);
  }
  // Whether the blocks are full: a cursor writes only when they are not. Every start
  // comes with its first point, so the start block, as long as the point block, never
  // fills first.
  bool full(Cursor c) const noexcept { return c.point == xy_ + 2 * kBlock; }
  int startOffset(Cursor c) const noexcept { return static_cast<int>(c.point - xy_); }
  // Moves everything held into the vectors and returns the cursor of the emptied blocks.
  Cursor flush(Cursor c);

  void addPoint(float x, float y) {
    Cursor c = cursor();
    if (full(c)) {
      c = flush(c);
    }
    c.point[0] = x;
    c.point[1] = y;
    c.point += 2;
    setCursor(c);
  }
  void finish() { flush(cursor()); }

 private:
  // 128 points (1 KB of floats, 4 KB once handed over): faster than 64, 256 and 512 in
  // the stroking benchmark (bench case 13), the block and what it is copied to staying in
  // the first-level cache.
  static constexpr std::size_t kBlock = 128;

  std::vector<int>& starts_;
  std::vector<QvGePoint>& points_;
  std::size_t pointBase_;  // points_.size(): where the held points will go
  std::size_t pointCount_ = 0;
  std::size_t startCount_ = 0;
  float xy_[2 * kBlock];
  int startIndex_[kBlock];
};

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_SHX_STROKE_OUTPUT_H
