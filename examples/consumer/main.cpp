// Uses the installed library: a host-side static object reads the exported constants and
// the global tolerance, then a few operations run through the shared library.
#include <cstdio>

#include "rezarizede/rezarizede.h"

namespace {

// Runs before main; the library's constants and globals already hold their values.
struct StartUpCheck {
  bool ok = QvGeVector::kXAxis.x == 1.0 && QvGePoint::kOrigin.w == 1.0 &&
            QvGeContext::gTol.equalPoint() == 1e-10;
};
const StartUpCheck startUp;

}  // namespace

int main() {
  QvGeContext::pushTol();
  QvGeContext::gTol.setEqualPoint(1e-3);
  const bool loose = QvGePoint(0, 0, 0) == QvGePoint(1e-4, 0, 0);
  QvGeContext::popTol();
  const bool strict = QvGePoint(0, 0, 0) == QvGePoint(1e-4, 0, 0);

  const QvGeVector z = QvGeVector::kXAxis.crossProduct(QvGeVector::kYAxis);
  const bool ok = startUp.ok && loose && !strict && z == QvGeVector::kZAxis;
  std::printf("consumer: %s\n", ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
