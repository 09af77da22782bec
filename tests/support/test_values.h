// Values that many tests iterate over or compute with.
#ifndef REZARIZEDE_TESTS_SUPPORT_TEST_VALUES_H
#define REZARIZEDE_TESTS_SUPPORT_TEST_VALUES_H

#include "rezarizede/context.h"

namespace testsupport {

// Every form-dependent behaviour is checked in both matrix forms.
constexpr QvMatrixForm kBothForms[] = {kColumnVectors, kRowVectors};

constexpr double kPi = 3.141592653589793;

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_TEST_VALUES_H
