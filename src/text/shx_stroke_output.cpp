// The hand-over of stroke points: blocks of float pen positions widened into the caller's
// vector of points, and the polyline starts rebased onto it.
#include "shx_stroke_output.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace rezarizede {
namespace detail {

namespace {

// The held points, read as stroke points: each coordinate the pen's float widened to
// double, z 0.
//
// The pen lives in float and every stroke point is that float widened to double. Points
// are widened only here, from the float block they were stored to by the stroking loop,
// so no unrounded double from the pen arithmetic can take the place of a point. (GCC 12's
// SLP vectoriser at -O2 and -O3 did that when a point was widened right where the pen
// was computed: it stored the double sum as the point and dropped the rounding to float
// that the pen itself keeps.)
class HeldPoints {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = QvGePoint;
  using difference_type = std::ptrdiff_t;
  using pointer = const QvGePoint*;
  using reference = QvGePoint;

  explicit HeldPoints(const float* xy) noexcept : xy_(xy) {}
  QvGePoint operator*() const noexcept { return QvGePoint(xy_[0], xy_[1], 0.0); }
  HeldPoints& operator++() noexcept {
    xy_ += 2;
    return *this;
  }
  HeldPoints operator++(int) noexcept {
    HeldPoints was = *this;
    xy_ += 2;
    return was;
  }
  bool operator==(const HeldPoints& other) const noexcept { return xy_ == other.xy_; }
  bool operator!=(const HeldPoints& other) const noexcept { return xy_ != other.xy_; }

 private:
  const float* xy_;
};

}  // namespace

// The points go first: if growing the starts fails, every start already moved still
// refers to points that are there.
StrokeOutput::Cursor StrokeOutput::flush(Cursor c) {
  setCursor(c);
  points_.insert(points_.end(), HeldPoints(xy_), HeldPoints(xy_ + 2 * pointCount_));
  // Each start, held as its point's offset among the held coordinates, becomes that
  // point's index in the whole output.
  for (std::size_t i = 0; i < startCount_; ++i) {
    startIndex_[i] = static_cast<int>(pointBase_ + static_cast<std::size_t>(startIndex_[i]) / 2);
  }
  pointBase_ += pointCount_;
  pointCount_ = 0;
  starts_.insert(starts_.end(), startIndex_, startIndex_ + startCount_);
  startCount_ = 0;
  return cursor();
}

}  // namespace detail
}  // namespace rezarizede
