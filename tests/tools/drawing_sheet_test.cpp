// examples/drawing-sheet.jsonl, the sheet tools/run-demo draws: every line is a text entity
// readTextEntities accepts, and each one lays out with the demo fonts it names
// (scripts/build-demo-fonts) cleanly: no error, nothing missing, nothing refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "font_codes.h"
#include "lff_fonts.h"
#include "lff_import.h"
#include "lff_parse.h"
#include "program.h"
#include "render_commands.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "shp_source.h"
#include "text_encoding.h"
#include "text_entity.h"

#ifdef QVSHX_HAVE_JSON
namespace {

// The demo fonts as scripts/build-demo-fonts makes them: LFF file and import options.
struct DemoFont {
  // LFF file name, looked up under lfftest::kFontDir.
  const char* lff;
  // Import encoding; empty for the Unicode build, and "EUC-JP" also makes demoFont slice the file
  // down to the used glyphs.
  const char* encoding;
  bool unicode;
  // Passed to ImportOptions::dualOrientation, so the font can also be drawn vertically.
  bool dual;
};
// Keyed by the file name left after stripping fontDir and its slash from an entity's font path;
// romans.lff is built three ways and kst32b.lff two.
const std::map<std::string, DemoFont> kDemoFonts = {
    {"romans.shx", {"romans.lff", "ISO-8859-1", false, false}},
    {"kst32b.shx", {"kst32b.lff", "EUC-JP", false, false}},
    {"romans-u.shx", {"romans.lff", "", true, false}},
    {"romans-v.shx", {"romans.lff", "ISO-8859-1", false, true}},
    {"kst32b-v.shx", {"kst32b.lff", "EUC-JP", false, true}},
};

std::string sheetPath() {
  // Walks up from the fixtures directory to the repository's examples folder.
  return std::string(QVSHX_TEST_FIXTURES) + "/../../../examples/drawing-sheet.jsonl";
}

// An LFF font imported and compiled. Of the 2.8 MB ideograph font only the glyphs whose
// code points occur in `used` are imported, which is all the sheet draws from it.
std::vector<std::uint8_t> demoFont(const DemoFont& f, const std::set<std::uint32_t>& used) {
  std::ifstream in(lfftest::kFontDir + f.lff);
  std::string text;
  bool keep = true;
  // Only the EUC-JP (ideograph) font is sliced; the other fonts are read whole.
  const bool slice = std::string(f.encoding) == "EUC-JP";
  for (std::string line; std::getline(in, line);) {
    // A line starting with '[' opens a glyph: its code point is parsed as hex from the first hex
    // digit, and keep then holds for every line up to the next header. Lines before the first
    // header stay kept because keep starts true.
    if (slice && !line.empty() && line[0] == '[') {
      const std::size_t digits = line.find_first_of("0123456789abcdefABCDEF");
      keep =
          used.count(static_cast<std::uint32_t>(std::stoul(line.substr(digits), nullptr, 16))) != 0;
    }
    if (keep) {
      text += line + "\n";
    }
  }
  qvshx::LffFont lff;
  std::vector<qvshx::Diagnostic> d;
  EXPECT_TRUE(qvshx::parseLff(text, lff, d));
  qvshx::ImportOptions o;
  o.encoding = f.encoding;
  o.unicode = f.unicode;
  o.dualOrientation = f.dual;
  qvshx::ImportResult r;
  EXPECT_TRUE(qvshx::importLff(lff, o, r)) << f.lff;
  // The imported font goes out as shape source and is compiled, giving the bytes loaded as a font.
  return lfftest::compileSource(qvshx::writeShapeSource(r.font, r.headerComments, r.shapeComments));
}

}  // namespace

TEST(DrawingSheet, EveryEntityReadsAndLaysOutCleanly) {
  REQUIRE_LFF_FONT("romans.lff");
  REQUIRE_LFF_FONT("kst32b.lff");
  const std::string content = qvshx_test::slurp(sheetPath());
  ASSERT_FALSE(content.empty()) << sheetPath();
  std::vector<qvshx::TextEntity> entities;
  std::vector<std::string> errors;
  const std::string fontDir = "/demo-fonts";
  ASSERT_TRUE(qvshx::readTextEntities(content, fontDir, entities, errors))
      << (errors.empty() ? "" : errors.front());
  ASSERT_GE(entities.size(), 20u);

  // What the sheet is there to show.
  std::set<std::pair<QvTextHorizontal, QvTextVertical>> justifications;
  bool rotated = false, oblique = false, backward = false, upsideDown = false, vertical = false,
       paragraph = false, unicodeFont = false;
  // Every code point of every entity is gathered before any font is built, so the one sliced
  // ideograph font holds the glyphs of all entities.
  std::set<std::uint32_t> used;
  for (const qvshx::TextEntity& e : entities) {
    std::size_t pos = 0;
    for (std::uint32_t cp = 0; qvshx::nextUtf8(e.text, pos, cp);) {
      used.insert(cp);
    }
    if (e.kind == qvshx::EntityKind::kText) {
      justifications.insert({e.placement.horizontal, e.placement.vertical});
    }
    // A rotation counts only on horizontal text.
    rotated |= e.placement.rotation != 0.0 && !e.style.vertical;
    oblique |= e.style.oblique != 0.0;
    backward |= e.style.backward;
    upsideDown |= e.style.upsideDown;
    // Vertical counts only with an ideograph font loaded, since the text font alone lays vertical
    // text out horizontally.
    vertical |= e.style.vertical && !e.ideographFont.empty();
    paragraph |= e.kind == qvshx::EntityKind::kMText;
    unicodeFont |= e.font == fontDir + "/romans-u.shx";
  }
  // Six single justifications plus the nine vertical-and-horizontal pairs; only TEXT entities add
  // to the set.
  EXPECT_EQ(justifications.size(), 15u) << "L C R A M F and the nine of TL..BR";
  EXPECT_TRUE(rotated && oblique && backward && upsideDown && vertical && paragraph && unicodeFont);
  EXPECT_NE(content.find("%%c25%%p0.1"), std::string::npos);
  EXPECT_NE(content.find("%%d"), std::string::npos);
  EXPECT_NE(content.find("%%u"), std::string::npos);

  // Each demo font is built once, on first use, and shared across entities; an empty vector marks
  // one not built yet.
  std::map<std::string, std::vector<std::uint8_t>> fonts;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const qvshx::TextEntity& e = entities[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + e.text);
    // A fresh font pair per entity, so no font from an earlier line stays loaded.
    QvGeShx shx;
    for (const std::string* path : {&e.font, &e.ideographFont}) {
      if (path->empty()) {
        continue;
      }
      const std::string name = path->substr(fontDir.size() + 1);
      ASSERT_EQ(kDemoFonts.count(name), 1u) << name << " is not a demo font";
      std::vector<std::uint8_t>& bytes = fonts[name];
      if (bytes.empty()) {
        bytes = demoFont(kDemoFonts.at(name), used);
      }
      // Comparing the pointer with &e.font tells the text font from the ideograph font.
      const int loaded = path == &e.font
                             ? shx.SetTextFontFromBytes(bytes.data(), bytes.size())
                             : shx.SetIdeographFontFromBytes(bytes.data(), bytes.size());
      ASSERT_EQ(loaded, 1) << name;
    }
    // Missing encodings fall back to the defaults; with no ideograph font, the ideograph encoding
    // is left empty.
    qvshx::FontCoder coder(shx, e.encoding.empty() ? qvshx::kDefaultTextEncoding : e.encoding,
                           e.ideographFont.empty()
                               ? std::string()
                               : (e.ideographEncoding.empty() ? qvshx::kDefaultIdeographEncoding
                                                              : e.ideographEncoding));
    qvshx::CodedText coded;
    std::string error;
    // Turns the UTF-8 text into font codes, honoring drawing escapes when the entity asks for
    // them, and lists any characters the fonts lack.
    ASSERT_TRUE(coder.codeForLayout(e.text, e.dxfEscapes, coded, error)) << error;
    EXPECT_TRUE(coded.missing.empty()) << qvshx::describeMissing(coded.missing);
    QvGeTextOptions options;
    options.drawingEscapes = e.dxfEscapes;
    QvGeTextLayout layout;
    // TEXT entities use single-line placement; MTEXT entities use the paragraph layout with their
    // paragraph settings.
    const bool ok = e.kind == qvshx::EntityKind::kText
                        ? layout.layoutCodes(shx, coded.codes.data(), coded.codes.size(), e.style,
                                             e.placement, options)
                        : layout.layoutParagraphCodes(shx, coded.codes.data(), coded.codes.size(),
                                                      e.style, e.paragraph, options);
    EXPECT_TRUE(ok);
    EXPECT_EQ(layout.status, QvTextStatus::kOk);
    // Any note bit (missing characters, refused vertical text, fallbacks or skips) fails the test.
    EXPECT_EQ(layout.notes, 0u) << "missing, refused, fallen back or skipped";
    EXPECT_GT(layout.polylineCount, 0u);
  }
}
#endif
