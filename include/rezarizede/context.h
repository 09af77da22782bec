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

  /// Pushes a copy of this record onto the process-wide tolerance stack (the stack that
  /// QvGeContext::pushTol and popTol use too). Never throws and never allocates.
  void push() const;
  /// Copies the record most recently pushed (by any caller) into this record; the entry
  /// stays on the stack, so popping twice restores the same record twice. While nothing
  /// has been pushed the record is unchanged. Safe to call from several threads at once.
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
//
/// Threads: gTol, gMatrixForm and gOrthoVector are plain process-wide variables with no
/// synchronisation. Every operation of the library reads them, so a host changes them
/// only while no other thread is inside the library (set them up once, or confine the
/// library to one thread while changing them). The tolerance stack behind pushTol/popTol
/// and QvGeTol::push/pop is synchronised: each push and each pop is one indivisible copy
/// of a whole record, from any number of threads at once. pushTol reads gTol and popTol
/// writes it, so those two are subject to the rule for gTol; QvGeTol::push and pop on a
/// thread's own record are not.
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

  /// Pushes a copy of gTol onto the tolerance stack. Never throws and never allocates:
  /// the stack keeps only what can be popped back (the last record pushed), so saving
  /// and restoring around every operation uses constant memory.
  static void pushTol();
  /// Copies the record most recently pushed into gTol (the entry stays, so a second
  /// popTol restores the same record); no-op while nothing has been pushed.
  static void popTol() noexcept;

  /// Tolerance used by every operation without a tolerance argument.
  static QvGeTol gTol;
  /// Layout convention of all matrices; 0 (kColumnVectors) at load. Never written by
  /// the library.
  static QvMatrixForm gMatrixForm;
  /// Optional perpendicular-vector hook read by QvGeVector::perpVector; null at load.
  static QvOrthoVectorFunc gOrthoVector;
};

namespace rezarizede {
namespace detail {

// The one test of the matrix form, read at the moment of each call: 0 is kColumnVectors,
// any other value reads as kRowVectors. The layouts that depend on it go through the two
// helpers beside QvGeMatrix (formIndex, toCurrentForm).
inline bool columnForm() noexcept { return QvGeContext::gMatrixForm == 0; }

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_CONTEXT_H
