// QvGeBox: corners, the exported null box and the operations that combine two boxes.
#include "rezarizede/box.h"

#include <cstdint>

#include "context/constant_init.h"
#include "rezarizede/plane.h"

REZARIZEDE_CONSTANT_INIT const QvGeBox QvGeBox::kNullBox{};

namespace {

// The eight corners in corner order (w = 1). Bit 0 of the pattern picks max x, bit 1 max y
// and bit 2 max z for each corner.
void cornersOf(const QvGeBox& box, QvGePoint (&corners)[8]) noexcept {
  constexpr unsigned kMaxBits[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  for (int i = 0; i < 8; ++i) {
    const unsigned bits = kMaxBits[i];
    corners[i] =
        QvGePoint((bits & 1u) != 0 ? box.maxX : box.minX, (bits & 2u) != 0 ? box.maxY : box.minY,
                  (bits & 4u) != 0 ? box.maxZ : box.minZ);
  }
}

// The four corners of each face, in BoxFace order; the first three fix the normal.
constexpr int kFaceCorners[6][4] = {{0, 3, 7, 4}, {0, 1, 5, 4}, {0, 1, 2, 3},
                                    {1, 2, 6, 5}, {3, 2, 6, 7}, {4, 5, 6, 7}};

}  // namespace

void QvGeBox::GetCornerPointArray(std::vector<QvGePoint>& out) const {
  QvGePoint corners[8];
  cornersOf(*this, corners);
  out.assign(corners, corners + 8);
}

bool QvGeBox::GetFacePlane(const BoxFace& face, QvGePlane& plane) const {
  // Compared unsigned, so negative values are rejected too.
  const auto index = static_cast<std::uint32_t>(face);
  if (index > 5) {
    return false;
  }
  QvGePoint corners[8];
  cornersOf(*this, corners);
  const QvGePoint& c0 = corners[kFaceCorners[index][0]];
  const QvGePoint& c1 = corners[kFaceCorners[index][1]];
  const QvGePoint& c2 = corners[kFaceCorners[index][2]];
  const QvGePoint& c3 = corners[kFaceCorners[index][3]];
  const QvGePoint centre((c0.x + c1.x + c2.x + c3.x) * 0.25, (c0.y + c1.y + c2.y + c3.y) * 0.25,
                         (c0.z + c1.z + c2.z + c3.z) * 0.25);
  QvGeVector normal = (c1 - c0).crossProduct(c2 - c0);
  normal.normalize(QvGeContext::gTol);
  plane = QvGePlane(centre, normal);
  return true;
}

bool QvGeBox::Contains(const QvGeBox& other, const QvGeTol& tol) const noexcept {
  QvGePoint corners[8];
  cornersOf(other, corners);
  for (const QvGePoint& corner : corners) {
    if (!FpInBox(corner, tol)) {
      return false;
    }
  }
  return true;
}
