// RAII guard for the process-wide state that tests change: gTol, gMatrixForm and
// gOrthoVector are restored when the guard goes out of scope.
#ifndef REZARIZEDE_TESTS_SUPPORT_GLOBAL_STATE_H
#define REZARIZEDE_TESTS_SUPPORT_GLOBAL_STATE_H

#include "rezarizede/context.h"

namespace testsupport {

class GlobalStateGuard {
 public:
  GlobalStateGuard() noexcept
      : tol_(QvGeContext::gTol),
        form_(QvGeContext::gMatrixForm),
        hook_(QvGeContext::gOrthoVector) {}
  explicit GlobalStateGuard(QvMatrixForm form) noexcept : GlobalStateGuard() {
    QvGeContext::gMatrixForm = form;
  }
  GlobalStateGuard(const GlobalStateGuard&) = delete;
  GlobalStateGuard& operator=(const GlobalStateGuard&) = delete;
  ~GlobalStateGuard() {
    QvGeContext::gTol = tol_;
    QvGeContext::gMatrixForm = form_;
    QvGeContext::gOrthoVector = hook_;
  }

 private:
  QvGeTol tol_;
  QvMatrixForm form_;
  QvOrthoVectorFunc hook_;
};

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_GLOBAL_STATE_H
