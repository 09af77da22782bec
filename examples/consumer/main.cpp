// A host program, built against the library in each of the ways the README shows
// (examples/consumer, examples/fetchcontent, examples/subdirectory, pkg-config). A
// host-side static object reads the exported constants and the global tolerance before
// main, the headers and the library must be of one version, and a few operations run
// through the library.
#include <cstdio>
#include <cstring>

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
  const bool sameVersion = std::strcmp(qvge_version(), REZARIZEDE_VERSION) == 0;

  QvGeContext::pushTol();
  QvGeContext::gTol.setEqualPoint(1e-3);
  const bool loose = QvGePoint(0, 0, 0) == QvGePoint(1e-4, 0, 0);
  QvGeContext::popTol();
  const bool strict = QvGePoint(0, 0, 0) == QvGePoint(1e-4, 0, 0);

  const QvGeVector z = QvGeVector::kXAxis.crossProduct(QvGeVector::kYAxis);
  const bool ok = startUp.ok && sameVersion && loose && !strict && z == QvGeVector::kZAxis;
  std::printf("consumer (ReZarizede %s, headers %s): %s\n", qvge_version(), REZARIZEDE_VERSION,
              ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
