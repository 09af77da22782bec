/// @file
/// QvGeBox: axis-aligned 3D box given by its min and max corners.
#ifndef REZARIZEDE_BOX_H
#define REZARIZEDE_BOX_H

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "rezarizede/context.h"
#include "rezarizede/export.h"
#include "rezarizede/point.h"

class QvGePlane;

/// An axis-aligned 3D box given by its min and max corners.
///
/// Corner numbering (m = min corner, M = max corner): the bottom face z = m.z counter-
/// clockwise seen from +Z, then the top face z = M.z in the same order:
///   0 (m.x, m.y, m.z)  1 (M.x, m.y, m.z)  2 (M.x, M.y, m.z)  3 (m.x, M.y, m.z)
///   4 (m.x, m.y, M.z)  5 (M.x, m.y, M.z)  6 (M.x, M.y, M.z)  7 (m.x, M.y, M.z)
///
/// Every constructor (the copy constructor included) and Init/SetBox order each axis so that
/// min <= max; assignment, OffSet and Inflect keep whatever they are given. The null box,
/// all six coordinates 0, stands for an empty result and is what a default box holds.
class REZARIZEDE_API QvGeBox {
 public:
  /// The six faces; a face's plane normal comes from its first three corners and is not
  /// outward: both faces across an axis share +X, -Y or +Z.
  enum BoxFace : std::int32_t {
    kMinX = 0,  ///< x = m.x, corners 0 3 7 4, normal +X
    kMinY = 1,  ///< y = m.y, corners 0 1 5 4, normal -Y
    kMinZ = 2,  ///< z = m.z, corners 0 1 2 3, normal +Z
    kMaxX = 3,  ///< x = M.x, corners 1 2 6 5, normal +X
    kMaxY = 4,  ///< y = M.y, corners 3 2 6 7, normal -Y
    kMaxZ = 5   ///< z = M.z, corners 4 5 6 7, normal +Z
  };

  double minX;  ///< min corner, x
  double minY;  ///< min corner, y
  double minZ;  ///< min corner, z
  double maxX;  ///< max corner, x
  double maxY;  ///< max corner, y
  double maxZ;  ///< max corner, z

  /// The null box.
  constexpr QvGeBox() noexcept : minX(0.0), minY(0.0), minZ(0.0), maxX(0.0), maxY(0.0), maxZ(0.0) {}
  /// The box spanned by (x1, y1, z1) and (x2, y2, z2), each axis ordered.
  constexpr QvGeBox(double x1, double y1, double z1, double x2, double y2, double z2) noexcept
      : minX(x1 < x2 ? x1 : x2),
        minY(y1 < y2 ? y1 : y2),
        minZ(z1 < z2 ? z1 : z2),
        maxX(x1 < x2 ? x2 : x1),
        maxY(y1 < y2 ? y2 : y1),
        maxZ(z1 < z2 ? z2 : z1) {}
  /// The box spanned by the x, y, z of the two points.
  QvGeBox(const QvGePoint& p1, const QvGePoint& p2) noexcept
      : QvGeBox(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z) {}
  /// A copy that also repairs an axis whose min lies above its max.
  constexpr QvGeBox(const QvGeBox& b) noexcept
      : QvGeBox(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ) {}
  /// Copies the six coordinates as they are (no ordering).
  QvGeBox& operator=(const QvGeBox& b) noexcept = default;

  ///@{
  /// Both: *this = the box spanned by the two points.
  void Init(const QvGePoint& p1, const QvGePoint& p2) noexcept;
  void SetBox(const QvGePoint& p1, const QvGePoint& p2) noexcept;
  ///@}
  /// *this = QvGeBox(x1, y1, z1, x2, y2, z2).
  void SetBox(double x1, double y1, double z1, double x2, double y2, double z2) noexcept;

  /// The min corner (w = 1).
  QvGePoint Nearest() const noexcept { return QvGePoint(minX, minY, minZ); }
  /// The max corner (w = 1).
  QvGePoint Furthest() const noexcept { return QvGePoint(maxX, maxY, maxZ); }

  /// True when some extent |M - m| is below tol.equalPoint(): points, segments and flat
  /// boxes are empty.
  bool IsBoxEmpty(const QvGeTol& tol) const noexcept;
  /// True when all six coordinates are below tol.equalPoint() in magnitude.
  bool IsBoxNull(const QvGeTol& tol) const noexcept;

  /// Replaces the contents of out with the eight corners in corner order (w = 1).
  void GetCornerPointArray(std::vector<QvGePoint>& out) const;

  /// The plane of a face, built by the point-and-normal rule of QvGePlane from the centre
  /// of the face's four corners and the normal (c1 - c0) x (c2 - c0) of its first three,
  /// normalised with QvGeContext::gTol (zero, giving zero axes, for a face across an axis
  /// on which the box is flat). Returns false and leaves plane untouched for a value
  /// outside 0 to 5.
  bool GetFacePlane(const BoxFace& face, QvGePlane& plane) const;

  ///@{
  /// m - e <= p <= M + e on every axis (e = tol.equalPoint()): points on a face and up to e
  /// outside it are in the box. NaN is in no box.
  bool FpInBox(const QvGePoint& p, const QvGeTol& tol) const noexcept;
  bool FpInBox(double x, double y, double z, const QvGeTol& tol) const noexcept;
  ///@}
  ///@{
  /// In the box (FpInBox) and within e of at least one face: |p - m| <= e or |p - M| <= e
  /// on some axis.
  bool FpOnBox(const QvGePoint& p, const QvGeTol& tol) const noexcept;
  bool FpOnBox(double x, double y, double z, const QvGeTol& tol) const noexcept;
  ///@}

  // --- Combining, moving and growing -------------------------------------------------
  /// The overlap of the two boxes, or the null box when some axis does not overlap. Per
  /// axis, with each box's pair ordered, the overlap is the closed interval [max of the
  /// lows, min of the highs] when that is not empty: boxes that touch overlap in the shared
  /// face, edge or corner, and a box intersected with itself is itself. tol is not used.
  QvGeBox IntersectBox(const QvGeBox& other, const QvGeTol& tol) const noexcept;
  /// other = IntersectBox(other, tol); returns other.IsBoxNull(tol). Note the sense: true
  /// means no overlap (or an overlap within tol of the origin).
  bool IntersectWith(QvGeBox& other, const QvGeTol& tol) const noexcept;
  /// m = componentwise minimum of both min corners, M = maximum of both max corners; the
  /// null box is not special (it adds the origin).
  QvGeBox UnionBox(const QvGeBox& other) const noexcept;
  /// True when all eight corners of other pass FpInBox(corner, tol); a box contains itself.
  bool Contains(const QvGeBox& other, const QvGeTol& tol) const noexcept;
  /// Moves the box by (dx, dy, dz); the x and y displacements are whole numbers.
  QvGeBox& OffSet(const int& dx, const int& dy, const double& dz) noexcept;
  /// m -= (dx, dy, dz), M += (dx, dy, dz). Negative amounts shrink the box; past its centre
  /// min ends up above max on that axis and stays so (a copy construction repairs it).
  void Inflect(double dx, double dy, double dz) noexcept;

  /// All six coordinates 0.
  static const QvGeBox kNullBox;
};

static_assert(std::is_standard_layout<QvGeBox>::value, "QvGeBox is a plain record");
static_assert(sizeof(QvGeBox) == 6 * sizeof(double), "QvGeBox: min corner, then max corner");

inline void QvGeBox::Init(const QvGePoint& p1, const QvGePoint& p2) noexcept {
  *this = QvGeBox(p1, p2);
}

inline void QvGeBox::SetBox(const QvGePoint& p1, const QvGePoint& p2) noexcept {
  *this = QvGeBox(p1, p2);
}

inline void QvGeBox::SetBox(double x1, double y1, double z1, double x2, double y2,
                            double z2) noexcept {
  *this = QvGeBox(x1, y1, z1, x2, y2, z2);
}

inline bool QvGeBox::IsBoxEmpty(const QvGeTol& tol) const noexcept {
  const double e = tol.equalPoint();
  return std::fabs(maxX - minX) < e || std::fabs(maxY - minY) < e || std::fabs(maxZ - minZ) < e;
}

inline bool QvGeBox::IsBoxNull(const QvGeTol& tol) const noexcept {
  const double e = tol.equalPoint();
  return std::fabs(minX) < e && std::fabs(minY) < e && std::fabs(minZ) < e && std::fabs(maxX) < e &&
         std::fabs(maxY) < e && std::fabs(maxZ) < e;
}

inline bool QvGeBox::FpInBox(double x, double y, double z, const QvGeTol& tol) const noexcept {
  const double e = tol.equalPoint();
  // All six comparisons, joined without short cuts: which of them fails depends on the
  // point, and a branch per comparison would be mispredicted half the time.
  return (minX - e <= x) & (x <= maxX + e) & (minY - e <= y) & (y <= maxY + e) & (minZ - e <= z) &
         (z <= maxZ + e);
}

inline bool QvGeBox::FpInBox(const QvGePoint& p, const QvGeTol& tol) const noexcept {
  return FpInBox(p.x, p.y, p.z, tol);
}

inline bool QvGeBox::FpOnBox(double x, double y, double z, const QvGeTol& tol) const noexcept {
  if (!FpInBox(x, y, z, tol)) {
    return false;
  }
  const double e = tol.equalPoint();
  return std::fabs(x - minX) <= e || std::fabs(x - maxX) <= e || std::fabs(y - minY) <= e ||
         std::fabs(y - maxY) <= e || std::fabs(z - minZ) <= e || std::fabs(z - maxZ) <= e;
}

inline bool QvGeBox::FpOnBox(const QvGePoint& p, const QvGeTol& tol) const noexcept {
  return FpOnBox(p.x, p.y, p.z, tol);
}

inline QvGeBox& QvGeBox::OffSet(const int& dx, const int& dy, const double& dz) noexcept {
  const double x = static_cast<double>(dx);
  const double y = static_cast<double>(dy);
  minX += x;
  maxX += x;
  minY += y;
  maxY += y;
  minZ += dz;
  maxZ += dz;
  return *this;
}

inline void QvGeBox::Inflect(double dx, double dy, double dz) noexcept {
  minX -= dx;
  maxX += dx;
  minY -= dy;
  maxY += dy;
  minZ -= dz;
  maxZ += dz;
}

// --- Intersection and union, defined here for hosts' loops ---------------------------------
// Every minimum and maximum is written as the comparison it stands for (a < b ? a : b and
// the like), so signed zeros and NaNs come out as that comparison says. Compilers turn
// these into the processor's min and max instructions, without branches.

namespace rezarizede {
namespace detail {

// The closed overlap [low, high] of two intervals, each given by its ends in either
// order: low <= high when they overlap.
struct BoxInterval {
  double low;
  double high;
};

inline BoxInterval boxOverlap(double a1, double a2, double b1, double b2) noexcept {
  const double aLow = a1 < a2 ? a1 : a2;
  const double aHigh = a1 < a2 ? a2 : a1;
  const double bLow = b1 < b2 ? b1 : b2;
  const double bHigh = b1 < b2 ? b2 : b1;
  return BoxInterval{aLow < bLow ? bLow : aLow, aHigh < bHigh ? aHigh : bHigh};
}

}  // namespace detail
}  // namespace rezarizede

inline QvGeBox QvGeBox::IntersectBox(const QvGeBox& other, const QvGeTol& /*tol*/) const noexcept {
  using rezarizede::detail::BoxInterval;
  using rezarizede::detail::boxOverlap;
  const BoxInterval x = boxOverlap(minX, maxX, other.minX, other.maxX);
  const BoxInterval y = boxOverlap(minY, maxY, other.minY, other.maxY);
  const BoxInterval z = boxOverlap(minZ, maxZ, other.minZ, other.maxZ);
  // Whether the boxes overlap is up to the data: the result is selected, not branched to.
  const bool keep = (x.low <= x.high) & (y.low <= y.high) & (z.low <= z.high);
  // The result box orders its corners again, which matters for zeros of both signs.
  QvGeBox r;
  r.minX = keep ? (x.low < x.high ? x.low : x.high) : 0.0;
  r.minY = keep ? (y.low < y.high ? y.low : y.high) : 0.0;
  r.minZ = keep ? (z.low < z.high ? z.low : z.high) : 0.0;
  r.maxX = keep ? (x.low < x.high ? x.high : x.low) : 0.0;
  r.maxY = keep ? (y.low < y.high ? y.high : y.low) : 0.0;
  r.maxZ = keep ? (z.low < z.high ? z.high : z.low) : 0.0;
  return r;
}

inline bool QvGeBox::IntersectWith(QvGeBox& other, const QvGeTol& tol) const noexcept {
  other = IntersectBox(other, tol);
  return other.IsBoxNull(tol);
}

inline QvGeBox QvGeBox::UnionBox(const QvGeBox& other) const noexcept {
  // The smaller minimum and the larger maximum of each axis, then the axis ordered again.
  const double mx = minX < other.minX ? minX : other.minX;
  const double my = minY < other.minY ? minY : other.minY;
  const double mz = minZ < other.minZ ? minZ : other.minZ;
  const double bx = maxX < other.maxX ? other.maxX : maxX;
  const double by = maxY < other.maxY ? other.maxY : maxY;
  const double bz = maxZ < other.maxZ ? other.maxZ : maxZ;
  QvGeBox r;
  r.minX = mx < bx ? mx : bx;
  r.minY = my < by ? my : by;
  r.minZ = mz < bz ? mz : bz;
  r.maxX = mx < bx ? bx : mx;
  r.maxY = my < by ? by : my;
  r.maxZ = mz < bz ? bz : mz;
  return r;
}

#endif  // REZARIZEDE_BOX_H
