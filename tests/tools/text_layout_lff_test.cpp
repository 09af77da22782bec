// The laws of the text layout (support/text_layout_properties.h) over real fonts: romans
// and the EUC-JP ideograph font kst32b from Debian's librecad-data, imported and compiled
// with the qvshx code. Their glyphs have many arcs cut into segments, descenders and
// accents; romans is also laid out vertically with its modes byte set to 2 (its glyphs have
// no code 14, so they simply stack from their start points). Fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lff_fonts.h"
#include "lff_import.h"
#include "lff_parse.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "shp_source.h"
#include "support/text_layout_fixture.h"
#include "support/text_layout_properties.h"

using testsupport::CaseShape;
using testsupport::LayoutCase;

namespace {

// Every `step`-th glyph of an LFF file with its header, imported and compiled: a slice of
// the 800 KB ideograph font is all the cases draw from, and imports in a fraction of the
// time.
testsupport::Bytes importSlice(const std::string& file, const std::string& encoding, int step) {
  // Lines before the first '[' form the header and are kept, since keep starts true. Each '['
  // begins a glyph, and glyphs 0, step, 2*step and so on are kept whole. With step 97 about one
  // glyph in 97 survives.
  std::ifstream in(lfftest::kFontDir + file);
  std::string text;
  bool keep = true;
  int glyph = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      keep = glyph++ % step == 0;
    }
    if (keep) {
      text += line;
      text += '\n';
    }
  }
  qvshx::LffFont lff;
  std::vector<qvshx::Diagnostic> diagnostics;
  // The slice goes through the same path as a whole font: parse, import with the encoding and
  // kScale, write source with its comments, compile.
  EXPECT_TRUE(qvshx::parseLff(text, lff, diagnostics));
  qvshx::ImportOptions options;
  options.encoding = encoding;
  options.scale = lfftest::kScale;
  qvshx::ImportResult imported;
  EXPECT_TRUE(qvshx::importLff(lff, options, imported));
  return lfftest::compileSource(
      qvshx::writeShapeSource(imported.font, imported.headerComments, imported.shapeComments));
}

// The name is used in SCOPED_TRACE; shape describes the random cases drawn for this font setup.
struct Setup {
  std::string name;
  QvGeShx shx;
  CaseShape shape;
};

// The imported fonts and the setups over them; empty when librecad-data is missing.
const std::vector<Setup>& setups() {
  // Built once, on first use, and shared by every test. check asserts that the list is not empty,
  // so each test runs REQUIRE_FONTS first.
  static const std::vector<Setup> all = [] {
    std::vector<Setup> s;
    if (!lfftest::installed("romans.lff") || !lfftest::installed("kst32b.lff")) {
      return s;
    }
    const testsupport::Bytes romans = lfftest::importAndCompile("romans.lff", "ISO-8859-1");
    const testsupport::Bytes kst32b = importSlice("kst32b.lff", "EUC-JP", 97);
    testsupport::Bytes vertical = romans;
    // A copy of romans whose modes byte is 2, laid out vertically.
    testsupport::setTextFontModes(vertical, 2);

    std::vector<std::string> ascii;
    for (char c = ' '; c <= '~'; ++c) {
      // A lone '%' is left out; the percent sign is offered only inside the %% codes added below.
      if (c != '%') {
        ascii.push_back(std::string(1, c));
      }
    }
    for (const char* code : {"%%d", "%%p", "%%c", "%%%", "%%u", "%%O"}) {
      ascii.push_back(code);
    }
    std::vector<std::string> latin1 = ascii;
    // Six Latin-1 bytes above 0x7F, offered only to the single-font setups.
    for (const char* b : {"\xB0", "\xB1", "\xC7", "\xE9", "\xFC", "\xDF"}) {
      latin1.push_back(b);
    }

    Setup text{"romans", QvGeShx(), CaseShape{latin1, 14, true, false}};
    EXPECT_EQ(text.shx.SetTextFontFromBytes(romans.data(), romans.size()), 1);
    s.push_back(text);

    Setup upright{"romans, modes 2", QvGeShx(), CaseShape{ascii, 14, true, false}};
    EXPECT_EQ(upright.shx.SetTextFontFromBytes(vertical.data(), vertical.size()), 1);
    s.push_back(upright);

    // Mixed text: the slice's ideographs, and ASCII (a Latin-1 byte would pair).
    Setup mixed{"romans and kst32b", QvGeShx(), CaseShape{ascii, 14, false, false}};
    EXPECT_EQ(mixed.shx.SetTextFontFromBytes(romans.data(), romans.size()), 1);
    EXPECT_EQ(mixed.shx.SetIdeographFontFromBytes(kst32b.data(), kst32b.size()), 1);
    // hzIndex covers 94 by 94 slots for the bytes 0xA1..0xFE. Each non-negative slot is a glyph in
    // the slice, offered as the two bytes 0xA1 + col, 0xA1 + row.
    for (int row = 0; row < 94; ++row) {
      for (int col = 0; col < 94; ++col) {
        if (mixed.shx.hzIndex[row][col] >= 0) {
          const char code[2] = {static_cast<char>(0xA1 + col), static_cast<char>(0xA1 + row)};
          mixed.shape.alphabet.push_back(std::string(code, 2));
        }
      }
    }
    // Needs more than 50 ideographs, so the slice contributes a meaningful share of the alphabet.
    EXPECT_GT(mixed.shape.alphabet.size(), ascii.size() + 50);
    s.push_back(mixed);
    return s;
  }();
  return all;
}

// Random cases drawn per setup for each law.
constexpr int kCases = 60;

void check(unsigned seed, const std::function<void(LayoutCase&, std::mt19937&)>& adjust,
           const std::function<::testing::AssertionResult(const QvGeShx&, const LayoutCase&)>& law,
           bool lineFeeds = false) {
  ASSERT_FALSE(setups().empty());
  for (const Setup& setup : setups()) {
    SCOPED_TRACE(setup.name);
    // Every setup restarts the generator from the same seed, so a failure is reproduced by its
    // seed, setup name and case number.
    std::mt19937 rng(seed);
    CaseShape shape = setup.shape;
    shape.lineFeeds = lineFeeds;
    // When line feeds are on, %%u and %%O are removed from the alphabet the cases draw from.
    if (lineFeeds) {
      std::vector<std::string>& a = shape.alphabet;
      a.erase(std::remove_if(a.begin(), a.end(),
                             [](const std::string& t) { return t == "%%u" || t == "%%O"; }),
              a.end());
    }
    for (int k = 0; k < kCases; ++k) {
      LayoutCase c = testsupport::randomCase(rng, shape);
      adjust(c, rng);
      // ASSERT in a void function returns from check, so the first failing case ends all setups
      // for this call.
      ASSERT_TRUE(law(setup.shx, c)) << "case " << k;
    }
  }
}

// Leaves the random case unchanged.
void asIs(LayoutCase&, std::mt19937&) {}

// Requires both LFF fonts before any setup is built.
#define REQUIRE_FONTS()             \
  do {                              \
    REQUIRE_LFF_FONT("romans.lff"); \
    REQUIRE_LFF_FONT("kst32b.lff"); \
  } while (false)

}  // namespace

TEST(TextLayoutLff, PlacementIsARigidMotion) {
  REQUIRE_FONTS();
  check(
      201,
      [](LayoutCase& c, std::mt19937&) {
        // Aligned and fit placements are replaced by right justification before this law is
        // checked.
        if (testsupport::alignedOrFit(c.placement)) {
          c.placement.horizontal = QvTextHorizontal::kRight;
        }
      },
      testsupport::placementIsARigidMotion);
}

TEST(TextLayoutLff, MirrorsReflectAboutTheReferencePoint) {
  REQUIRE_FONTS();
  check(202, asIs, testsupport::mirrorsReflectAboutTheReference);
}

TEST(TextLayoutLff, AlignedAndFitTextEndsAtTheSecondPoint) {
  REQUIRE_FONTS();
  check(
      203,
      [](LayoutCase& c, std::mt19937& rng) {
        // Half the cases are aligned and half are fit, on the baseline. A third of them also lose
        // their oblique angle.
        const QvTextHorizontal h =
            rng() % 2 == 0 ? QvTextHorizontal::kAligned : QvTextHorizontal::kFit;
        testsupport::justify(c, h, QvTextVertical::kBaseline, rng);
        if (rng() % 3 == 0) {
          c.style.oblique = 0.0;
        }
      },
      testsupport::alignedTextFillsItsSegment);
}

TEST(TextLayoutLff, InkBoxIsTheExtremesOfTheDrawnPoints) {
  REQUIRE_FONTS();
  check(204, asIs, testsupport::inkBoxIsThePointsExtremes);
  // The same law again, with line feeds in the text and a different seed.
  check(205, asIs, testsupport::inkBoxIsThePointsExtremes, true);
}

TEST(TextLayoutLff, EveryJustificationPutsItsReferencePointOnThePoint) {
  REQUIRE_FONTS();
  check(
      206,
      [](LayoutCase& c, std::mt19937&) {
        // Backward, upside-down and oblique vertical text are taken out of the cases for this law.
        c.style.backward = false;
        c.style.upsideDown = false;
        if (c.style.vertical) {
          c.style.oblique = 0.0;
        }
      },
      testsupport::referenceLandsOnThePoint);
}

TEST(TextLayoutLff, BothMatrixFormsGiveTheSameWorldPoints) {
  REQUIRE_FONTS();
  check(
      207,
      [](LayoutCase& c, std::mt19937& rng) {
        // Each component is drawn from [-1, 1), giving a normal in an arbitrary direction.
        std::uniform_real_distribution<double> d(-1.0, 1.0);
        c.placement.normal = QvGeVector(d(rng), d(rng), d(rng));
      },
      testsupport::sameInBothMatrixForms);
}

TEST(TextLayoutLff, ANormalMapsIntoWorldByTheArbitraryAxisRule) {
  REQUIRE_FONTS();
  // Two fixed normals: one general direction and one within a small tilt of -Z. Both use the same
  // seed.
  for (const QvGeVector& n : {QvGeVector(0.3, -0.5, 0.8), QvGeVector(0.01, -0.012, -1.0)}) {
    check(208, asIs, [&](const QvGeShx& shx, const LayoutCase& c) {
      return testsupport::normalMapsByTheArbitraryAxisRule(shx, c, n);
    });
  }
}

TEST(TextLayoutLff, MeasuringWithoutPointsKeepsEveryMeasure) {
  REQUIRE_FONTS();
  check(209, asIs, testsupport::measuringKeepsEveryMeasure, true);
}

TEST(TextLayoutLff, LineFeedsStackLinesByTheLineSpacing) {
  REQUIRE_FONTS();
  check(
      210,
      [](LayoutCase& c, std::mt19937& rng) {
        // Aligned, fit and middle placements are redrawn with the horizontal value numbered 0 to 2
        // and the vertical value numbered 0 to 3.
        if (testsupport::alignedOrFit(c.placement) ||
            c.placement.horizontal == QvTextHorizontal::kMiddle) {
          testsupport::justify(c, static_cast<QvTextHorizontal>(rng() % 3),
                               static_cast<QvTextVertical>(rng() % 4), rng);
        }
      },
      testsupport::linesStackByTheSpacing, true);
}
