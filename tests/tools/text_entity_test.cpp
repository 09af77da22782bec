// Text entities: the justification names, and JSON Lines read field by field with errors
// that name the line and the field.
#include "text_entity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using qvshx::TextEntity;

TEST(TextEntity, JustificationNamesAreTheShortNamesOfDrawingPrograms) {
  struct Case {
    const char* name;
    bool ok;
    QvTextHorizontal h;
    QvTextVertical v;
  };
  // Names are read case-insensitively ("f", "mc"). A single letter sets only the horizontal part
  // and leaves the baseline. Two letters give vertical then horizontal, so "M" is horizontal
  // middle while "MC" is centered middle.
  const Case cases[] = {
      {"L", true, QvTextHorizontal::kLeft, QvTextVertical::kBaseline},
      {"f", true, QvTextHorizontal::kFit, QvTextVertical::kBaseline},
      {"M", true, QvTextHorizontal::kMiddle, QvTextVertical::kBaseline},
      {"mc", true, QvTextHorizontal::kCenter, QvTextVertical::kMiddle},
      {"BR", true, QvTextHorizontal::kRight, QvTextVertical::kBottom},
      {"TL", true, QvTextHorizontal::kLeft, QvTextVertical::kTop},
      {"", false, QvTextHorizontal::kLeft, QvTextVertical::kBaseline},
      {"TA", false, QvTextHorizontal::kLeft, QvTextVertical::kBaseline},
      {"left", false, QvTextHorizontal::kLeft, QvTextVertical::kBaseline},
  };
  for (const Case& c : cases) {
    // Starts from fixed values; h and v are checked only when parsing succeeds.
    QvTextHorizontal h = QvTextHorizontal::kLeft;
    QvTextVertical v = QvTextVertical::kBaseline;
    EXPECT_EQ(qvshx::parseJustification(c.name, h, v), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(h, c.h) << c.name;
      EXPECT_EQ(v, c.v) << c.name;
    }
  }
  QvTextAttachment a = QvTextAttachment::kTopLeft;
  // Attachment names are case-insensitive as well, but always need both letters: "C" alone is
  // refused.
  EXPECT_TRUE(qvshx::parseAttachment("br", a));
  EXPECT_EQ(a, QvTextAttachment::kBottomRight);
  EXPECT_FALSE(qvshx::parseAttachment("C", a));
}

#ifdef QVSHX_HAVE_JSON
TEST(TextEntity, JsonLinesGiveEntitiesInDrawingUnitsAndRadians) {
  // Two entities separated by a blank line. The first is a text entity with a relative font and an
  // absolute bigfont, angles in degrees and a 2D first point. The second is an mtext with a
  // justify that becomes its attachment.
  const std::string content =
      "{\"text\": \"%%c25\", \"font\": \"romans.shx\", \"bigfont\": \"/abs/kst32b.shx\", "
      "\"height\": 2.5, \"width_factor\": 0.8, \"oblique\": 15, \"rotation\": 90, "
      "\"justify\": \"MC\", \"first\": [1, 2], \"second\": [3, 4, 5], \"backward\": true}\n"
      "\n"
      "{\"type\": \"mtext\", \"text\": \"A\\\\PB\", \"font\": \"r.shx\", \"justify\": \"BR\", "
      "\"insert\": [7, 8, 9], \"width\": 40, \"line_spacing\": 1.5, "
      "\"line_spacing_style\": \"exact\", \"normal\": [0, 0, -1]}\n";
  std::vector<TextEntity> entities;
  std::vector<std::string> errors;
  // "/fonts" resolves relative font names only; the absolute bigfont path is kept as it is.
  ASSERT_TRUE(qvshx::readTextEntities(content, "/fonts", entities, errors));
  ASSERT_EQ(entities.size(), 2u);
  const TextEntity& t = entities[0];
  EXPECT_EQ(t.kind, qvshx::EntityKind::kText);
  EXPECT_EQ(t.text, "%%c25");
  EXPECT_EQ(t.font, "/fonts/romans.shx");
  EXPECT_EQ(t.ideographFont, "/abs/kst32b.shx");
  EXPECT_EQ(t.style.height, 2.5);
  // Degrees are stored as radians. They are compared for exact equality with degrees times this
  // value of π over 180.
  EXPECT_EQ(t.style.oblique, 15.0 * (3.14159265358979323846 / 180.0));
  EXPECT_EQ(t.placement.rotation, 90.0 * (3.14159265358979323846 / 180.0));
  EXPECT_EQ(t.placement.horizontal, QvTextHorizontal::kCenter);
  EXPECT_EQ(t.placement.vertical, QvTextVertical::kMiddle);
  // A point given as [x, y] gets z = 0; [3, 4, 5] keeps its z.
  EXPECT_EQ(t.placement.firstPoint.z, 0.0);
  EXPECT_EQ(t.placement.secondPoint.z, 5.0);
  EXPECT_TRUE(t.style.backward);
  const TextEntity& m = entities[1];
  EXPECT_EQ(m.kind, qvshx::EntityKind::kMText);
  // The JSON escape \\P arrives as the two characters \P; the reader does not interpret it.
  EXPECT_EQ(m.text, "A\\PB");
  EXPECT_EQ(m.paragraph.attachment, QvTextAttachment::kBottomRight);
  EXPECT_EQ(m.paragraph.insertionPoint.y, 8.0);
  EXPECT_EQ(m.paragraph.referenceWidth, 40.0);
  EXPECT_EQ(m.paragraph.lineSpacingStyle, QvTextLineSpacing::kExact);
  EXPECT_EQ(m.paragraph.normal.z, -1.0);
}

TEST(TextEntity, EachErrorNamesItsLineAndField) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each bad line gives exactly one error, formatted as line number, field and message, or line
  // number and message for whole-line faults.
  const Case cases[] = {
      {"not json", "1: not valid JSON"},
      {"[1, 2]", "1: each line must be one JSON object"},
      {"{\"font\": \"r.shx\"}", "1: text: is missing"},
      {"{\"text\": \"A\"}", "1: font: a text entity needs a font or a bigfont"},
      {"{\"text\": \"A\", \"font\": \"r\", \"height\": 0}",
       "1: height: must be a number greater than 0"},
      {"{\"text\": \"A\", \"font\": \"r\", \"height\": \"2\"}", "1: height: must be a number"},
      {"{\"text\": \"A\", \"font\": \"r\", \"oblique\": 86}",
       "1: oblique: must be within -85..85 degrees"},
      {"{\"text\": \"A\", \"font\": \"r\", \"justify\": \"X\"}",
       "1: justify: must be one of L C R A M F TL TC TR ML MC MR BL BC BR"},
      {"{\"text\": \"A\", \"font\": \"r\", \"first\": [1]}",
       "1: first: must be [x, y] or [x, y, z]"},
      {"{\"text\": \"A\", \"font\": \"r\", \"colour\": 1}",
       "1: colour: is not a field of a text entity"},
      {"{\"type\": \"mtext\", \"text\": \"A\", \"font\": \"r\", \"line_spacing\": 5}",
       "1: line_spacing: must be within 0.25..4"},
      {"{\"type\": \"arc\", \"text\": \"A\", \"font\": \"r\"}",
       "1: type: must be \"text\" or \"mtext\""},
  };
  for (const Case& c : cases) {
    std::vector<TextEntity> entities;
    std::vector<std::string> errors;
    // An empty directory is passed because these cases fail before any font path would be
    // resolved.
    EXPECT_FALSE(qvshx::readTextEntities(c.line, "", entities, errors)) << c.line;
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0], c.error) << c.line;
  }
  // Line numbers count blank lines; reading stops after the stated number of errors.
  std::string many = "\n{\"text\": \"A\", \"font\": \"r\"}\nbad\n";
  for (int i = 0; i < 30; ++i) {
    many += "bad\n";
  }
  std::vector<TextEntity> entities;
  std::vector<std::string> errors;
  EXPECT_FALSE(qvshx::readTextEntities(many, "", entities, errors, 5));
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0], "3: not valid JSON");
  EXPECT_EQ(errors[5], "too many errors; stopped at line 8");
  // The good entity read before the errors is kept, even though the call returns false.
  EXPECT_EQ(entities.size(), 1u);
}
#endif
