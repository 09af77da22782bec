// Laws of the text layout on random TEXT entities over small fonts that use every kind of
// shape command (arcs, subshapes, scale changes, code 14), with a text font alone and with
// an ideograph font, horizontal and vertical. Fixed seeds; sizes, angles and points that
// are not exactly representable. The laws are in support/text_layout_properties.h; the
// same laws run over real fonts in tests/tools/text_layout_lff_test.cpp.
#include "support/text_layout_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "support/shx_fixture.h"
#include "support/text_layout_fixture.h"

using testsupport::CaseShape;
using testsupport::LayoutCase;

namespace {

struct Setup {
  const char* name;
  QvGeShx shx;
  CaseShape shape;
};

QvGeShx load(const testsupport::Bytes& text, const testsupport::Bytes* ideographs) {
  QvGeShx shx;
  EXPECT_EQ(shx.SetTextFontFromBytes(text.data(), text.size()), 1);
  if (ideographs != nullptr) {
    EXPECT_EQ(shx.SetIdeographFontFromBytes(ideographs->data(), ideographs->size()), 1);
  }
  return shx;
}

// Both fonts able to draw vertically; the text font alone, horizontal only (vertical text
// is refused and laid out horizontally).
const std::vector<Setup>& setups() {
  static const std::vector<Setup> all = [] {
    const std::vector<std::string> latin{"A", "o", "g", "f", "s", "x",   "q",   "p",
                                         ".", " ", "D", "?", "Z", "%%c", "%%u", "%%O"};
    std::vector<std::string> mixed = latin;
    for (const char* ideograph : {"\xB0\xA1", "\xB0\xA2", "\xBC\xFE", "\xB0\xA3"}) {
      mixed.push_back(ideograph);
    }
    const testsupport::Bytes ideographs = testsupport::commandsIdeographFont(2);
    std::vector<Setup> s;
    s.push_back({"mixed, vertical", load(testsupport::commandsFont(2), &ideographs),
                 CaseShape{mixed, 12, true, false}});
    std::vector<std::string> bytes = latin;
    bytes.push_back("\xB0");
    bytes.push_back("\xA1");
    s.push_back({"text font alone", load(testsupport::commandsFont(0), nullptr),
                 CaseShape{bytes, 12, true, false}});
    return s;
  }();
  return all;
}

constexpr int kCases = 150;

// Runs `law` on kCases random cases per setup, each adjusted by `adjust` first.
void check(unsigned seed, const std::function<void(LayoutCase&, std::mt19937&)>& adjust,
           const std::function<::testing::AssertionResult(const QvGeShx&, const LayoutCase&)>& law,
           bool lineFeeds = false) {
  for (const Setup& setup : setups()) {
    SCOPED_TRACE(setup.name);
    std::mt19937 rng(seed);
    CaseShape shape = setup.shape;
    shape.lineFeeds = lineFeeds;
    if (lineFeeds) {
      // Toggles would carry decorations from one line into the next.
      std::vector<std::string>& a = shape.alphabet;
      a.erase(std::remove_if(a.begin(), a.end(),
                             [](const std::string& t) { return t == "%%u" || t == "%%O"; }),
              a.end());
    }
    for (int k = 0; k < kCases; ++k) {
      LayoutCase c = testsupport::randomCase(rng, shape);
      adjust(c, rng);
      ASSERT_TRUE(law(setup.shx, c)) << "case " << k;
    }
  }
}

void asIs(LayoutCase&, std::mt19937&) {}

}  // namespace

TEST(TextLayoutProperties, PlacementIsARigidMotion) {
  check(
      101,
      [](LayoutCase& c, std::mt19937&) {
        if (testsupport::alignedOrFit(c.placement)) {
          c.placement.horizontal = QvTextHorizontal::kMiddle;
        }
      },
      testsupport::placementIsARigidMotion);
}

TEST(TextLayoutProperties, MirrorsReflectAboutTheReferencePoint) {
  check(102, asIs, testsupport::mirrorsReflectAboutTheReference);
}

TEST(TextLayoutProperties, AlignedAndFitTextEndsAtTheSecondPoint) {
  check(
      103,
      [](LayoutCase& c, std::mt19937& rng) {
        const QvTextHorizontal h =
            rng() % 2 == 0 ? QvTextHorizontal::kAligned : QvTextHorizontal::kFit;
        testsupport::justify(c, h, QvTextVertical::kBaseline, rng);
        if (rng() % 3 == 0) {
          c.style.oblique = 0.0;  // the drawn ink then shows the span's end
        }
      },
      testsupport::alignedTextFillsItsSegment);
}

TEST(TextLayoutProperties, InkBoxIsTheExtremesOfTheDrawnPoints) {
  check(104, asIs, testsupport::inkBoxIsThePointsExtremes);
  check(105, asIs, testsupport::inkBoxIsThePointsExtremes, true);
}

TEST(TextLayoutProperties, EveryJustificationPutsItsReferencePointOnThePoint) {
  check(
      106,
      [](LayoutCase& c, std::mt19937&) {
        c.style.backward = false;
        c.style.upsideDown = false;
        if (c.style.vertical) {
          c.style.oblique = 0.0;
        }
      },
      testsupport::referenceLandsOnThePoint);
}

TEST(TextLayoutProperties, BothMatrixFormsGiveTheSameWorldPoints) {
  check(
      107,
      [](LayoutCase& c, std::mt19937& rng) {
        std::uniform_real_distribution<double> d(-1.0, 1.0);
        if (rng() % 2 == 0) {
          c.placement.normal = QvGeVector(d(rng), d(rng), d(rng));
        }
      },
      testsupport::sameInBothMatrixForms);
}

// A table of normals (the DXF rule's two branches, the usual mirrored (0, 0, -1), one not of
// unit length) and random ones.
TEST(TextLayoutProperties, ANormalMapsIntoWorldByTheArbitraryAxisRule) {
  const QvGeVector normals[] = {
      QvGeVector(0.3, -0.5, 0.8),  QvGeVector(0.01, 0.005, 1.0),  QvGeVector(0.0, 0.0, -1.0),
      QvGeVector(-0.2, 0.9, -0.1), QvGeVector(1e-3, -1e-3, -2.5), QvGeVector(1.0, 0.0, 0.0),
      QvGeVector(0.0, -3.0, 0.0),  QvGeVector(0.0156, 0.0, 1.0),  QvGeVector(0.0157, 0.0, 1.0),
  };
  for (const QvGeVector& n : normals) {
    check(108, asIs, [&](const QvGeShx& shx, const LayoutCase& c) {
      return testsupport::normalMapsByTheArbitraryAxisRule(shx, c, n);
    });
  }
  std::mt19937 rng(109);
  std::uniform_real_distribution<double> d(-2.0, 2.0);
  check(110, asIs, [&](const QvGeShx& shx, const LayoutCase& c) {
    return testsupport::normalMapsByTheArbitraryAxisRule(shx, c,
                                                         QvGeVector(d(rng), d(rng), d(rng)));
  });
}

TEST(TextLayoutProperties, MeasuringWithoutPointsKeepsEveryMeasure) {
  check(111, asIs, testsupport::measuringKeepsEveryMeasure);
  check(112, asIs, testsupport::measuringKeepsEveryMeasure, true);
}

TEST(TextLayoutProperties, ASinkGetsTheKeptPolylines) {
  check(114, asIs, testsupport::aSinkGetsTheKeptPolylines);
  check(115, asIs, testsupport::aSinkGetsTheKeptPolylines, true);
}

// Long lines: left-justified ones reach the sink in batches while they are traced, the
// others once each line is placed; either way the same polylines as kept ones.
TEST(TextLayoutProperties, ASinkGetsLongLinesWhole) {
  const QvGeShx& shx = setups().front().shx;
  const char* const pieces[] = {"A", "o", "%%c", "g", " ", "Z", "s"};
  std::string text;
  for (int k = 0; k < 3000; ++k) {
    text += pieces[k % 7];
    if (k % 1000 == 999) {
      text += '\n';
    }
  }
  for (const QvTextHorizontal h :
       {QvTextHorizontal::kLeft, QvTextHorizontal::kRight, QvTextHorizontal::kFit}) {
    LayoutCase c;
    c.text = "%%o" + text + "%%uunder";  // an overline open across the line feeds
    c.style.height = 2.7;
    c.style.oblique = 0.3;
    c.placement.horizontal = h;
    c.placement.rotation = 0.7;
    c.placement.secondPoint = QvGePoint(901.3, 17.1, 0.0);
    EXPECT_TRUE(testsupport::aSinkGetsTheKeptPolylines(shx, c));
    EXPECT_GT(testsupport::laidOut(shx, c).pointCount, 3u * 4096u);
  }
}

TEST(TextLayoutProperties, LineFeedsStackLinesByTheLineSpacing) {
  check(
      113,
      [](LayoutCase& c, std::mt19937& rng) {
        if (testsupport::alignedOrFit(c.placement) ||
            c.placement.horizontal == QvTextHorizontal::kMiddle) {
          testsupport::justify(c, static_cast<QvTextHorizontal>(rng() % 3),
                               static_cast<QvTextVertical>(rng() % 4), rng);
        }
      },
      testsupport::linesStackByTheSpacing, true);
}
