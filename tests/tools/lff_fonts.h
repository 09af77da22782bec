// Debian's LibreCAD stroke fonts (librecad-data) imported and compiled with the qvshx
// code, for the tests that need real fonts.
#ifndef REZARIZEDE_TESTS_TOOLS_LFF_FONTS_H
#define REZARIZEDE_TESTS_TOOLS_LFF_FONTS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lff_import.h"
#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

namespace lfftest {

const std::string kFontDir = "/usr/share/librecad/fonts/";
constexpr double kScale = 10.0;  // the importer's default: shape units per LFF unit

inline bool installed(const std::string& file) {
  return ::access((kFontDir + file).c_str(), R_OK) == 0;
}

// Skips the test when librecad-data does not provide `file`.
#define REQUIRE_LFF_FONT(file)                                                                  \
  do {                                                                                          \
    if (!lfftest::installed(file)) {                                                            \
      GTEST_SKIP() << "librecad-data is not installed (" << lfftest::kFontDir << (file) << ")"; \
    }                                                                                           \
  } while (false)

// Small stand-ins for the font a test does not look at: the library strokes and measures
// mixed text only with both fonts loaded.
constexpr const char* kStandInTextFont = "*0,4,T\n6,2,0,0\n*03F,2,q\n2,0\n";
constexpr const char* kStandInIdeographFont =
    "*BIGFONT 1,1,0A1,0FE\n*0,4,H\n16,0,0,0\n*0FEFE,2,x\n2,0\n";

inline std::vector<std::uint8_t> compileSource(const std::string& source) {
  const qvshx::ParsedSource p = qvshx::parseShapeSource(source);
  for (const qvshx::Diagnostic& d : p.diagnostics) {
    EXPECT_TRUE(d.warning) << qvshx::formatDiagnostic("source", d);
  }
  return qvshx::compileFont(p.font);
}

// Imports `file` into shape source, compiles it and returns the compiled bytes.
inline std::vector<std::uint8_t> importAndCompile(const std::string& file,
                                                  const std::string& encoding) {
  std::ifstream in(kFontDir + file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  qvshx::LffFont lff;
  std::vector<qvshx::Diagnostic> d;
  EXPECT_TRUE(qvshx::parseLff(ss.str(), lff, d));
  qvshx::ImportOptions o;
  o.encoding = encoding;
  o.scale = kScale;
  qvshx::ImportResult r;
  EXPECT_TRUE(qvshx::importLff(lff, o, r));
  return compileSource(qvshx::writeShapeSource(r.font, r.headerComments, r.shapeComments));
}

}  // namespace lfftest

#endif  // REZARIZEDE_TESTS_TOOLS_LFF_FONTS_H
