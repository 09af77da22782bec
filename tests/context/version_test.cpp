// The version: the header's macros agree with each other and with the library binary.
#include <gtest/gtest.h>

#include <string>

#include "rezarizede/rezarizede.h"

// The numeric macros are plain integers that a host can test in #if.
#if !(REZARIZEDE_VERSION_MAJOR >= 1 && REZARIZEDE_VERSION_MINOR >= 0 && \
      REZARIZEDE_VERSION_PATCH >= 0)
#error "the version macros must be integers usable in #if"
#endif

TEST(Version, StringIsMajorMinorPatchOfTheNumericMacros) {
  const std::string expected = std::to_string(REZARIZEDE_VERSION_MAJOR) + "." +
                               std::to_string(REZARIZEDE_VERSION_MINOR) + "." +
                               std::to_string(REZARIZEDE_VERSION_PATCH);
  EXPECT_EQ(std::string(REZARIZEDE_VERSION), expected);
}

TEST(Version, LibraryReportsTheVersionOfItsHeaders) {
  ASSERT_NE(qvge_version(), nullptr);
  EXPECT_STREQ(qvge_version(), REZARIZEDE_VERSION);
  // The string is the library's own: the same object on every call.
  EXPECT_EQ(qvge_version(), qvge_version());
}
