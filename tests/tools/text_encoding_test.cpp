// Encodings as font codes, and text made fit for comments and labels.
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>

using qvshx::EncodingKind;

// Each encoding is put in one of four classes by the font codes it yields: single-byte codes,
// double-byte codes, other encodings, or unknown. SHIFT_JIS and ISO-2022-JP are placed in the
// other class with the Unicode forms, not among the double-byte ones.
TEST(TextEncoding, EncodingsAreSortedByTheFontCodesTheyGive) {
  struct Case {
    const char* encoding;
    EncodingKind kind;
  };
  const Case cases[] = {
      {"ISO-8859-1", EncodingKind::kSingleByte},
      {"CP1252", EncodingKind::kSingleByte},
      {"KOI8-R", EncodingKind::kSingleByte},
      {"CP437", EncodingKind::kSingleByte},
      {"EUC-JP", EncodingKind::kDoubleByte},
      {"GB2312", EncodingKind::kDoubleByte},
      {"EUC-KR", EncodingKind::kDoubleByte},
      {"BIG5", EncodingKind::kDoubleByte},
      {"UTF-8", EncodingKind::kOther},
      {"UTF-16", EncodingKind::kOther},
      {"UTF-32", EncodingKind::kOther},
      {"SHIFT_JIS", EncodingKind::kOther},
      {"ISO-2022-JP", EncodingKind::kOther},
      {"NO-SUCH-ENCODING", EncodingKind::kUnknown},
      // iconv reads "" as the locale's encoding; no font's codes are named by nothing.
      {"", EncodingKind::kUnknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvshx::probeEncoding(c.encoding), c.kind) << c.encoding;
  }
}

TEST(TextEncoding, CodesDecodeToTheirCodePoints) {
  // The decoder turns one font code, given as its bytes, into one code point. valid() reports
  // whether the encoding could be opened.
  qvshx::CodeDecoder euc("EUC-JP");
  ASSERT_TRUE(euc.valid());
  std::uint32_t cp = 0;
  // EUC-JP A4 A2 decodes to U+3042.
  EXPECT_TRUE(euc.decode("\xA4\xA2", cp));
  EXPECT_EQ(cp, 0x3042u);
  EXPECT_FALSE(euc.decode("\xCF\xFE", cp));  // no character there
  EXPECT_FALSE(euc.decode("\xA4", cp));      // half a character
  // Decoding must consume exactly one character: two ASCII letters are refused just like half of
  // one.
  EXPECT_FALSE(euc.decode("AB", cp));        // two characters
  qvshx::CodeDecoder latin("ISO-8859-1");
  // In ISO-8859-1 a byte is its own code point, so 0xC7 gives U+00C7.
  EXPECT_TRUE(latin.decode("\xC7", cp));
  EXPECT_EQ(cp, 0xC7u);
}

TEST(TextEncoding, PrintableTextHasNoControlCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Control characters get C-style escapes, and a backslash is doubled so that escapes stay
  // unambiguous. Bytes that are not valid UTF-8, and UTF-8 encoded C1 controls, become \xHH per
  // byte with uppercase hex. Valid printable UTF-8 passes through unchanged.
  const Case cases[] = {
      {"plain name.lff", "plain name.lff"},
      {"a\n*0,1,x.lff", "a\\n*0,1,x.lff"},
      {"tab\there\r", "tab\\there\\r"},
      {"back\\slash", "back\\\\slash"},
      {"esc\x1b[31m", "esc\\x1B[31m"},
      {"caf\xC3\xA9 \xE6\x97\xA5", "caf\xC3\xA9 \xE6\x97\xA5"},  // UTF-8 stays
      {"latin1 caf\xE9", "latin1 caf\\xE9"},                     // not UTF-8
      {"c1 \xC2\x85", "c1 \\xC2\\x85"},                          // NEL, a control
      {std::string("nul\0", 4), "nul\\x00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvshx::printable(c.in), c.out) << c.in;
  }
}
