// The fuzz targets' assertion: a property that fails stops the run at once, so libFuzzer
// reports the input (abort is a crash to it, in every build, NDEBUG or not).
#ifndef REZARIZEDE_FUZZ_FUZZ_CHECK_H
#define REZARIZEDE_FUZZ_FUZZ_CHECK_H

#include <cstdlib>

namespace fuzzsupport {

inline void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

}  // namespace fuzzsupport

#endif  // REZARIZEDE_FUZZ_FUZZ_CHECK_H
