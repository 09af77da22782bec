// Unicode text as the codes the library's text layout reads: ASCII kept for the codes
// inside strings, the ideograph font first, fonts numbered by Unicode, and the escapes of
// drawing files.
#include "font_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "support/shx_fixture.h"

using testsupport::Bytes;

namespace {

// A text font with 'A' and the Latin-1 'Ç' (0xC7) only, and an ideograph font with the
// EUC-JP code of U+65E5 (0xC6FC) only.
QvGeShx latinAndJapanese() {
  const Bytes text =
      testsupport::textFont(6, {{'A', "A", {1, 0x10, 0}}, {0xC7, "C", {1, 0x10, 0}}});
  const Bytes ideographs = testsupport::ideographFont(16, {{0xC6, 0xFC, "day", {1, 0x10, 0}}});
  QvGeShx shx;
  EXPECT_EQ(shx.SetTextFontFromBytes(text.data(), text.size()), 1);
  EXPECT_EQ(shx.SetIdeographFontFromBytes(ideographs.data(), ideographs.size()), 1);
  return shx;
}

std::vector<std::uint32_t> codes(const QvGeShx& shx, const std::string& text, bool escapes,
                                 std::vector<std::uint32_t>* missing = nullptr) {
  qvshx::FontCoder coder(shx, "ISO-8859-1", "EUC-JP");
  qvshx::CodedText out;
  std::string error;
  EXPECT_TRUE(coder.codeForLayout(text, escapes, out, error)) << error;
  if (missing != nullptr) {
    *missing = out.missing;
  }
  return out.codes;
}

}  // namespace

TEST(FontCodes, LayoutCodesKeepAsciiAndLookUpTheIdeographFontFirst) {
  const QvGeShx shx = latinAndJapanese();
  std::vector<std::uint32_t> missing;
  // '%', 'c', '\', 'P' and the space have no shapes, yet keep their codes; 'Ç' is the text
  // font's 0xC7, 日 the ideograph 0xC6FC; '€' has a code in neither font.
  EXPECT_EQ(codes(shx, "%%c\\P A\xC3\x87\xE6\x97\xA5\xE2\x82\xAC", false, &missing),
            (std::vector<std::uint32_t>{'%', '%', 'c', '\\', 'P', ' ', 'A', 0xC7, 0xC6FC, '?'}));
  EXPECT_EQ(missing, (std::vector<std::uint32_t>{0x20AC}));
}

TEST(FontCodes, DrawingFileEscapesDecodeThroughTheirCodePage) {
  const QvGeShx shx = latinAndJapanese();
  struct Case {
    const char* text;
    std::vector<std::uint32_t> codes;
  };
  const Case cases[] = {
      {"\\U+00C7", {0xC7}},
      {"\\U+65e5", {0xC6FC}},
      {"\\M+193FA", {0xC6FC}},                                   // 日 in code page 932
      {"\\M+5C8D5", {0xC6FC}},                                   // 日 in code page 936
      {"\\M+6C8D5", {'\\', 'M', '+', '6', 'C', '8', 'D', '5'}},  // no code page 6
      {"\\U+D800", {'\\', 'U', '+', 'D', '8', '0', '0'}},        // a surrogate: as written
      {"\\U+12", {'\\', 'U', '+', '1', '2'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codes(shx, c.text, true), c.codes) << c.text;
  }
  // Without the option every escape stays as typed.
  EXPECT_EQ(codes(shx, "\\U+00C7", false).size(), 7u);
}

TEST(FontCodes, AFontNumberedByUnicodeTakesCodePoints) {
  // Description in the Unicode form: above, below, modes, encoding 0, type, 0.
  Bytes font = testsupport::textFont(8, {{0x20AC, "euro", {1, 0x10, 0}}, {'A', "A", {1, 0x10, 0}}});
  const Bytes info = testsupport::definition("TEST", {8, 2, 0, 0, 0, 0});
  const std::size_t at = 30 + 4 * 3;
  const std::size_t old = testsupport::definition("TEST", {8, 2, 0, 0}).size();
  font.erase(font.begin() + static_cast<std::ptrdiff_t>(at),
             font.begin() + static_cast<std::ptrdiff_t>(at + old));
  font.insert(font.begin() + static_cast<std::ptrdiff_t>(at), info.begin(), info.end());
  testsupport::putLe16(font, 32, static_cast<int>(info.size()));
  QvGeShx shx;
  ASSERT_EQ(shx.SetTextFontFromBytes(font.data(), font.size()), 1);
  qvshx::FontCoder coder(shx, "ISO-8859-1", "");
  qvshx::CodedText out;
  std::string error;
  ASSERT_TRUE(coder.codeForLayout("A\xE2\x82\xAC\xC3\x87", false, out, error));
  EXPECT_EQ(out.codes, (std::vector<std::uint32_t>{'A', 0x20AC, '?'}));
  EXPECT_EQ(out.missing, (std::vector<std::uint32_t>{0xC7}));
}
