/// @file
/// Tolerance record, process-wide geometry context and the shared tolerance stack.
#ifndef REZARIZEDE_CONTEXT_H
#define REZARIZEDE_CONTEXT_H

#include <cstdint>
#include <type_traits>

#include "rezarizede/export.h"

class QvGeVector;

/// Layout convention of every QvGeMatrix (process-wide, QvGeContext::gMatrixForm).
/// kColumnVectors: p' = M * p, translation in elements (0,3), (1,3), (2,3).
/// kRowVectors:    p' = p * M, translation in elements (3,0), (3,1), (3,2).
/// Code that tests the form compares it with 0: any other value reads as kRowVectors.
enum QvMatrixForm : std::int32_t { kColumnVectors = 0, kRowVectors = 1 };

/// Tolerance record taken by every approximate predicate. All values are absolute, in
/// coordinate units (lengths) or cosines. Seven members in a fixed layout that hosts
/// allocate and copy: four doubles, two spare 8-byte slots and a spare 32-bit slot.
class REZARIZEDE_API QvGeTol {
 public:
  /// application 1.0, equal-point 1e-10, equal-vector 1e-12, parallel-vector 1e-7;
  /// the spare slots are zeroed.
  constexpr QvGeTol() noexcept = default;
  ///@{
  /// Copies all seven members.
  constexpr QvGeTol(const QvGeTol&) noexcept = default;
  QvGeTol& operator=(const QvGeTol&) noexcept = default;
  ///@}

  /// Scale factor applied to the equal-vector value when it is stored and when it is read.
  double getAppTolerance() const noexcept { return appTolerance_; }
  /// Sets the application tolerance; the equal-vector value read afterwards scales with it.
  void setAppTolerance(double value) noexcept { appTolerance_ = value; }
  /// Compared with lengths and distances (point equality, zero length, boxes, planes).
  double equalPoint() const noexcept { return equalPoint_; }
  /// Sets the equal-point value, as given.
  void setEqualPoint(double value) noexcept { equalPoint_ = value; }
  /// Stored value times the current application tolerance; compared with vector
  /// differences and cosines.
  double equalVector() const noexcept { return equalVectorStored_ * appTolerance_; }
  /// Stores value times the current application tolerance.
  void setEqualVector(double value) noexcept { equalVectorStored_ = appTolerance_ * value; }
  /// Compared only with the ray-triangle determinant.
  double parallelVector() const noexcept { return parallelVector_; }
  /// Sets the parallel-vector value, as given.
  void setParallelVector(double value) noexcept { parallelVector_ = value; }

  /// Appends a copy of this record to the process-wide tolerance stack
  /// (throws std::bad_alloc when the stack cannot grow; nothing changes then).
  void push() const;
  /// Copies the stack's last entry into this record; the entry stays on the stack.
  /// An empty stack leaves the record unchanged.
  void pop() noexcept;

 private:
  double appTolerance_ = 1.0;
  double equalPoint_ = 1e-10;
  double equalVectorStored_ = 1e-12;
  double parallelVector_ = 1e-7;
  // Spare slots: carried by every copy, read by nothing in the library.
  [[maybe_unused]] double reserved5_ = 0.0;
  [[maybe_unused]] double reserved6_ = 0.0;
  [[maybe_unused]] std::int32_t reserved7_ = 0;
};

static_assert(std::is_standard_layout<QvGeTol>::value, "QvGeTol must keep its record layout");
static_assert(sizeof(QvGeTol) == 56, "QvGeTol: six 8-byte members and a 32-bit member");

/// Signature of the host hook that replaces the built-in arbitrary-perpendicular rule:
/// receives the vector and a result preset to (0, 0, 0), writes a perpendicular there.
using QvOrthoVectorFunc = void (*)(const QvGeVector& v, QvGeVector& result);

/// Holder of the process-wide defaults. Hosts may read and assign the three globals
/// directly; every operation reads them at the moment of the call.
class REZARIZEDE_API QvGeContext {
 public:
  /// A context object holds nothing: the globals are static members.
  QvGeContext() noexcept = default;
  ///@{
  /// Nothing to copy: the globals are shared by all context objects.
  QvGeContext(const QvGeContext&) noexcept {}
  QvGeContext& operator=(const QvGeContext&) noexcept { return *this; }
  ///@}
  /// Virtual, so that hosts may derive their own context classes.
  virtual ~QvGeContext();

  /// Appends a copy of gTol to the tolerance stack.
  static void pushTol();
  /// Copies the stack's last entry into gTol (the entry stays); no-op on an empty stack.
  static void popTol() noexcept;

  /// Tolerance used by every operation without a tolerance argument.
  static QvGeTol gTol;
  /// Layout convention of all matrices; 0 (kColumnVectors) at load. Never written by
  /// the library.
  static QvMatrixForm gMatrixForm;
  /// Optional perpendicular-vector hook read by QvGeVector::perpVector; null at load.
  static QvOrthoVectorFunc gOrthoVector;
};

#endif  // REZARIZEDE_CONTEXT_H
