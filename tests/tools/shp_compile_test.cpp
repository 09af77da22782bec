// Shape source compiler, compiled-file reader and source writer of qvshx.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

using qvshx::compileFont;
using qvshx::Diagnostic;
using qvshx::FontKind;
using qvshx::ParsedSource;
using qvshx::parseShapeSource;
using qvshx::ShapeFont;

namespace {

// Reads the named fixture from the QVSHX_TEST_FIXTURES directory in binary mode, so line endings
// reach the parser unchanged. A file that cannot be opened gives an empty string here and no error
// of its own.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(QVSHX_TEST_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Joins the diagnostics into one failure message, one per line, each formatted under the file name
// "src".
std::string describe(const std::vector<Diagnostic>& ds) {
  std::string s;
  for (const Diagnostic& d : ds) {
    s += qvshx::formatDiagnostic("src", d) + "\n";
  }
  return s;
}

// Uses EXPECT rather than ASSERT, so a source with errors is still compiled and the test goes on
// to report its byte mismatches as well.
std::vector<std::uint8_t> compileOk(const std::string& source) {
  const ParsedSource p = parseShapeSource(source);
  EXPECT_FALSE(qvshx::hasErrors(p.diagnostics)) << describe(p.diagnostics);
  return compileFont(p.font);
}

// Reads a little-endian 16-bit word, so bytes 0x41,0x00 give 65. Nothing is bounds-checked: the
// caller must keep at + 1 below b.size().
int le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// Copies n bytes starting at `at`; at + n must not pass the end of b.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
  return {b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n)};
}

}  // namespace

// The layouts the library's loaders read, checked on the two worked examples of the
// format note.
TEST(ShpCompile, TextFontExampleHasTheLoaderLayout) {
  // Three shapes: the description (9 bytes, "DEMO\0" and 4), lf (8 bytes, "lf\0" and 5) and uca
  // (10 bytes, "uca\0" and 6). That gives 30 + 3 * 4 index bytes + 9 + 8 + 10 = 69.
  const auto b =
      compileOk("*0,4,DEMO\n6,2,0,0\n*10,5,lf\n2,8,(0,-8),0\n*65,6,uca\n030,023,049,2,060,0\n");
  ASSERT_EQ(b.size(), 69u);
  // The shape count sits at offset 28 in a text font.
  EXPECT_EQ(le16(b, 28), 3);
  // Index entries are pairs of words, shape number then definition length, in definition order.
  const std::vector<int> index = {0, 9, 10, 8, 65, 10};
  for (std::size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ(le16(b, 30 + 2 * i), index[i]) << "index word " << i;
  }
  // The definitions start at 42, right after the 12-byte index. The description is its name, NUL,
  // then its four bytes.
  EXPECT_EQ(slice(b, 42, 9), (std::vector<std::uint8_t>{'D', 'E', 'M', 'O', 0, 6, 2, 0, 0}));
  // D = 42 and L0 = 9, so the height byte is at 42 + 9 - 4 = 47.
  EXPECT_EQ(b[47], 6) << "height byte at D + L0 - 4";
  // The -8 of (0,-8) is stored in two's complement as 0xF8.
  EXPECT_EQ(slice(b, 51, 8), (std::vector<std::uint8_t>{'l', 'f', 0, 2, 8, 0, 0xF8, 0}));
  // The tokens 030, 023, 049 and 060 have a leading zero and so are hex: 0x30, 0x23, 0x49, 0x60.
  EXPECT_EQ(slice(b, 59, 10),
            (std::vector<std::uint8_t>{'u', 'c', 'a', 0, 0x30, 0x23, 0x49, 2, 0x60, 0}));
}

TEST(ShpCompile, IdeographFontExampleHasTheLoaderLayout) {
  // The *BIGFONT line (nchars 1, one range A1..FE) adds no shape of its own, so the file holds two
  // definitions: 7 bytes at 51 and 8 bytes at 58, ending at 66.
  const auto b = compileOk("*BIGFONT 1,1,0A1,0FE\n*0,4,HZ\n16,0,0,0\n*0B0A1,5,c1\n1,0F0,2,010,0\n");
  ASSERT_EQ(b.size(), 66u);
  // In the ideograph layout the shape count sits one byte earlier, at 27, than in a text font.
  EXPECT_EQ(le16(b, 27), 2);
  // Entries: trail, lead, int16 length, int32 absolute offset.
  EXPECT_EQ(slice(b, 35, 8), (std::vector<std::uint8_t>{0, 0, 7, 0, 51, 0, 0, 0}));
  // Shape 0B0A1 is stored trail byte first (0xA1, then lead 0xB0), with length 8 ("c1\0" and 5)
  // and absolute offset 58 = 51 + 7.
  EXPECT_EQ(slice(b, 43, 8), (std::vector<std::uint8_t>{0xA1, 0xB0, 8, 0, 58, 0, 0, 0}));
  // The description's data is "HZ\0" and then its four bytes, starting at the offset 51 recorded
  // in its entry.
  EXPECT_EQ(slice(b, 51, 7), (std::vector<std::uint8_t>{'H', 'Z', 0, 16, 0, 0, 0}));
  // O0 = 51 and L0 = 7, so the height byte is at 51 + 7 - 4 = 54.
  EXPECT_EQ(b[54], 16) << "height byte at O0 + L0 - 4";
  EXPECT_EQ(slice(b, 58, 8), (std::vector<std::uint8_t>{'c', '1', 0, 1, 0xF0, 2, 0x10, 0}));
}

// A Unicode font keeps the text-font layout; its description holds six bytes, its index
// numbers above 255, and each subshape number two bytes, high byte first, however small.
TEST(ShpCompile, UnicodeFontHasTheTextLayoutWithTwoByteSubshapes) {
  const auto b = compileOk(fixture("unicode.shp"));
  // The file must at least hold the header and the seven 4-byte index entries before any word is
  // read from it.
  ASSERT_GE(b.size(), 30u + 4 * 7);
  EXPECT_EQ(le16(b, 28), 7);
  EXPECT_EQ(le16(b, 30), 0);
  // Index entry 0 is the description: its length 10 is "UNI\0" (4) plus its six bytes.
  EXPECT_EQ(le16(b, 32), 10) << "UNI NUL and six bytes";
  EXPECT_EQ(le16(b, 30 + 4 * 5), 0x20AC);
  EXPECT_EQ(le16(b, 30 + 4 * 6), 0x2205);
  // The definitions start right after the index: 30 + 4 * 7 = 58.
  const std::size_t description = 30 + 4 * 7;
  EXPECT_EQ(slice(b, description, 10),
            (std::vector<std::uint8_t>{'U', 'N', 'I', 0, 6, 2, 0, 0, 0, 0}));
  // Subshape 0x41 is written 7,0,0x41 (high byte first), even though it would fit in one byte. The
  // second subshape follows code 14.
  const std::vector<std::uint8_t> euro = {'e', 'u', 'r', 'o', 0, 7, 0, 0x41, 14, 7, 0, 0x3F, 0};
  // The "empty set" shape draws subshape 0x20AC, the euro shape itself, as 7,0x20,0xAC.
  const std::vector<std::uint8_t> empty = {'e', 'm', 'p', 't', 'y',  ' ',  's',
                                           'e', 't', 0,   7,   0x20, 0xAC, 0};
  // The euro and empty set definitions are the last two in the file, in index order (entries 5 and
  // 6), so they are located from the end.
  EXPECT_EQ(slice(b, b.size() - empty.size() - euro.size(), euro.size()), euro);
  EXPECT_EQ(slice(b, b.size() - empty.size(), empty.size()), empty);

  ShapeFont read;
  std::string error;
  ASSERT_TRUE(qvshx::readCompiledFont(b, read, error)) << error;
  EXPECT_TRUE(read.unicode);
  // The same bytes in an ordinary text font are a one-byte subshape 0 (refused), so the
  // flag is what makes them a two-byte number.
  std::vector<qvshx::ShapeCommand> commands;
  std::vector<qvshx::CommandIssue> issues;
  // Takes the euro's command bytes without its name and NUL: 7,0,0x41,14,7,0,0x3F,0.
  const std::vector<long> values(euro.begin() + 5, euro.end());
  // Yields four commands: subshape 0x41, code 14, subshape 0x3F marked guarded because it follows
  // the 14, and the closing 0.
  ASSERT_TRUE(qvshx::decodeCommands(values, true, commands, issues, true));
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].params, std::vector<int>{0x41});
  EXPECT_TRUE(commands[2].guarded);
  EXPECT_EQ(commands[2].params, std::vector<int>{0x3F});
  // A two-byte subshape number is written back as a leading-zero hex token of four digits.
  EXPECT_EQ(qvshx::commandSource(commands[0]), "7,00041");
  commands.clear();
  // Only commands is cleared. With the last argument false, the same bytes read as one-byte
  // subshape 0, which is refused.
  EXPECT_FALSE(qvshx::decodeCommands(values, true, commands, issues, false));
}

TEST(ShpCompile, NumbersFollowTheLeadingZeroRule) {
  struct Case {
    const char* token;
    bool ok;
    long value;
  };
  // A leading 0 makes the token hex, so "010" is 16. Without it the token is decimal, and "1A" is
  // refused. A sign may come before the leading zero: "-032" is -0x32 = -50.
  const Case cases[] = {{"010", true, 16},       {"10", true, 10},        {"00A", true, 10},
                        {"0", true, 0},          {"-032", true, -50},     {"+5", true, 5},
                        {"020AC", true, 0x20AC}, {"0ff", true, 255},      {"0x1", false, 0},
                        {"", false, 0},          {"-", false, 0},         {"1A", false, 0},
                        {"12 3", false, 0},      {"0123456789", false, 0}};
  for (const Case& c : cases) {
    // Starts at -1 so that a parse reporting success without writing v does not match a case
    // value. v is only checked when parsing succeeds.
    long v = -1;
    EXPECT_EQ(qvshx::parseShapeNumber(c.token, v), c.ok) << c.token;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.token;
    }
  }
}

TEST(ShpCompile, CommentsBlankLinesParenthesesAndLineBreaksCarryNoMeaning) {
  // The byte values 8,-10,3,9,1,1,0,0,0 are exactly defbytes 9.
  const auto plain = compileOk("*0,4,X\n6,2,0,0\n*65,9,a\n8,-10,3,9,1,1,0,0,0\n");
  // The same shape with comments, a blank line, spaces, parentheses, bytes spread over lines, and
  // 041 for 65. It must compile byte for byte the same.
  const auto dressed = compileOk(
      "; a comment line\n\n*0,4,X ; the name ends before the comment\n6,2,0,0\n"
      "*041,9,a\n  8,(-10,3),   ; a displacement\n9,(1,1),\n(0,0),0\n");
  EXPECT_EQ(plain, dressed);
}

// dump writes source that compiles back to the identical bytes.
TEST(ShpCompile, FixturesRoundTripThroughTheWriter) {
  // Each fixture is compiled, read back from its bytes, written out as source with one header
  // comment and no shape comments, and compiled again. The second compile must match the first.
  for (const char* name : {"all_commands.shp", "ideographs.shp", "unicode.shp"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = compileOk(fixture(name));
    ShapeFont read;
    std::string error;
    ASSERT_TRUE(qvshx::readCompiledFont(bytes, read, error)) << error;
    std::vector<Diagnostic> warnings;
    const std::string source = qvshx::writeShapeSource(read, {"round trip"}, {}, &warnings);
    EXPECT_TRUE(warnings.empty()) << describe(warnings);
    // Compiles the written source and compares it with the original bytes. The source is streamed
    // on failure so the differing line can be found.
    EXPECT_EQ(compileOk(source), bytes) << source;
    // Lines stay within the source limit.
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
      // kMaxSourceLine is the same limit the parser enforces with "longer than 128 characters".
      EXPECT_LE(line.size(), qvshx::kMaxSourceLine) << line;
    }
  }
}

TEST(ShpCompile, ReaderRecoversKindRangesAndShapes) {
  const std::vector<std::uint8_t> bytes = compileOk(fixture("ideographs.shp"));
  ShapeFont font;
  std::string error;
  ASSERT_TRUE(qvshx::readCompiledFont(bytes, font, error)) << error;
  EXPECT_EQ(font.kind, FontKind::kIdeograph);
  // approxChars is read back from the header's nchars field of the ideographs fixture.
  EXPECT_EQ(font.approxChars, 4u);
  ASSERT_EQ(font.leadRanges.size(), 2u);
  EXPECT_EQ(font.leadRanges[1].first, 0xB0u);
  EXPECT_EQ(font.leadRanges[1].last, 0xCFu);
  ASSERT_EQ(font.shapes.size(), 5u);
  // Shapes come back in file order, so the last definition, 0xCFFE, is at index 4 and keeps its
  // name.
  EXPECT_EQ(font.shapes[4].number, 0xCFFEu);
  EXPECT_EQ(font.shapes[4].name, "last");
}

TEST(ShpCompile, FiveEscapeRangesFitTheHeaderAndSixDoNot) {
  // Shape 0A1A1 has lead byte 0xA1, which lies in the first range of both headers below.
  const std::string shapes = "*0,4,R\n16,0,0,0\n*0A1A1,2,a\n2,0\n";
  // Five first,last pairs: A1..A1, B0..B1, C0..C1, D0..D1, E0..FE. This is the most ranges the
  // header holds.
  const auto bytes = compileOk("*BIGFONT 1,5,0A1,0A1,0B0,0B1,0C0,0C1,0D0,0D1,0E0,0FE\n" + shapes);
  ShapeFont font;
  std::string error;
  ASSERT_TRUE(qvshx::readCompiledFont(bytes, font, error)) << error;
  ASSERT_EQ(font.leadRanges.size(), 5u);
  EXPECT_EQ(font.leadRanges[4].first, 0xE0u);
  EXPECT_EQ(font.leadRanges[4].last, 0xFEu);
  const ParsedSource six =
      parseShapeSource("*BIGFONT 1,6,0A1,0A1,0B0,0B1,0C0,0C1,0D0,0D1,0E0,0E1,0F0,0FE\n" + shapes);
  // Six pairs exceed the header, and the parser reports an error rather than compiling them.
  EXPECT_TRUE(qvshx::hasErrors(six.diagnostics));
}

// Files written by other tools carry no signature of ours: the layout that accounts for
// every byte of the file decides, and an ideograph font's ranges come from its lead bytes.
TEST(ShpCompile, ReaderRecognisesBothLayoutsWithoutOurSignature) {
  for (const char* name : {"all_commands.shp", "ideographs.shp", "unicode.shp"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = compileOk(fixture(name));
    ShapeFont signed_;
    std::string error;
    ASSERT_TRUE(qvshx::readCompiledFont(bytes, signed_, error)) << error;
    // After zeroing, only the structure of the file can tell the layout: the counts, the index and
    // the lengths that must add up to the file size.
    std::fill(bytes.begin(), bytes.begin() + 27, 0);  // the free header bytes of both layouts
    if (signed_.kind == FontKind::kIdeograph) {
      // These bytes hold the ideograph header's nchars and range data; they are zeroed too.
      std::fill(bytes.begin() + 29, bytes.begin() + 35, 0);  // nchars and ranges
    }
    ShapeFont font;
    ASSERT_TRUE(qvshx::readCompiledFont(bytes, font, error)) << error;
    EXPECT_EQ(font.kind, signed_.kind);
    EXPECT_EQ(font.unicode, signed_.unicode);
    // Only numbers and definition bytes are compared. Names and approxChars are not expected to
    // survive the zeroing.
    ASSERT_EQ(font.shapes.size(), signed_.shapes.size());
    for (std::size_t i = 0; i < font.shapes.size(); ++i) {
      EXPECT_EQ(font.shapes[i].number, signed_.shapes[i].number);
      EXPECT_EQ(font.shapes[i].bytes, signed_.shapes[i].bytes);
    }
    if (font.kind == FontKind::kIdeograph) {
      // With the ranges erased, the reader makes one range from the lowest to the highest lead
      // byte in use: A1 up to CF, the lead byte of shape 0xCFFE.
      ASSERT_EQ(font.leadRanges.size(), 1u);
      EXPECT_EQ(font.leadRanges[0].first, 0xA1u);
      EXPECT_EQ(font.leadRanges[0].last, 0xCFu);
    }
  }
}

TEST(ShpCompile, ReaderRefusesFilesInNeitherLayout) {
  std::vector<std::uint8_t> bytes = compileOk(fixture("all_commands.shp"));
  ShapeFont font;
  std::string error;
  // One extra byte means the lengths no longer account for the whole file, so neither layout fits.
  bytes.push_back(0);  // a stray byte after the last definition
  EXPECT_FALSE(qvshx::readCompiledFont(bytes, font, error));
  EXPECT_FALSE(error.empty());
  // A text font's index starts at 30, so 40 bytes ends partway through it.
  bytes.resize(40);  // cut inside the index
  EXPECT_FALSE(qvshx::readCompiledFont(bytes, font, error));
  // An empty buffer is refused as well; error is not checked again after the first refusal.
  EXPECT_FALSE(qvshx::readCompiledFont({}, font, error));
}

// Every error with the line it is reported on.
TEST(ShpCompile, ErrorsNameTheirLine) {
  struct Case {
    const char* what;
    std::string source;
    int line;
    const char* message;
  };
  const std::string head = "*0,4,E\n6,2,0,0\n";  // lines 1 and 2
  // Errors about a whole shape (defbytes, undefined or recursive subshapes, range of its number)
  // are reported on its header line. Errors about a byte are reported on the line holding that
  // byte. A duplicate is reported on its second definition, since 041 and 65 are the same number.
  const Case cases[] = {
      // Shapes and values are named as the source spells them.
      {"defbytes too small", head + "*65,3,a\n2,010,020,0\n", 3,
       "defbytes is 3 but shape 65 has 4 bytes"},
      {"defbytes too small, hex number", head + "*041,3,a\n2,010,020,0\n", 3,
       "defbytes is 3 but shape 041 has 4 bytes"},
      {"defbytes too large", head + "*65,9,a\n2,010,\n020,0\n", 3, "defbytes is 9"},
      {"defbytes over the limit", head + "*65,2001,a\n0\n", 3, "out of range (1..2000)"},
      {"displacement out of range", head + "*65,4,a\n8,(200,0),0\n", 4,
       "200 is out of range for the dx of code 8"},
      {"bulge -128", head + "*65,5,a\n\n12,(4,0,-128),0\n", 5,
       "-128 is out of range for the bulge of code 12"},
      {"byte above 255", head + "*65,2,a\n256,0\n", 4, "256 is not a command or vector byte"},
      {"negative command byte", head + "*65,2,a\n-5,0\n", 4, "-5 is not a command or vector byte"},
      {"factor 0", head + "*65,3,a\n3,0,0\n", 4, "0 is out of range for the factor of code 3"},
      {"bad direction digit", head + "*65,4,a\n10,(2,018),0\n", 4, "direction byte 018 of code 10"},
      {"code 15", head + "*65,2,a\n15,0\n", 4, "15 (0x0F) is not a shape command"},
      {"duplicate shape", head + "*65,2,a\n2,0\n*066,2,b\n2,0\n*041,2,c\n2,0\n", 7,
       "duplicate shape number 041 (first defined on line 3)"},
      {"missing closing 0", head + "*65,3,a\n2,010,020\n", 4, "missing closing 0"},
      {"0 only as a parameter", head + "*65,4,a\n2,8,(1,0)\n*66,2,b\n2,0\n", 4,
       "missing closing 0"},
      {"shape ends in a parameter", head + "*65,2,a\n2,8\n", 4, "ends inside code 8"},
      {"9 without its 0,0", head + "*65,4,a\n9,(1,2),0\n", 4, "ends inside code 9"},
      {"bytes after the closing 0", head + "*65,3,a\n2,0,010\n", 4, "bytes after the closing 0"},
      {"14 before the end", head + "*65,2,a\n14,0\n", 4, "code 14 must be followed by a command"},
      {"stack overflow", head + "*65,6,a\n5,5,5,5,5,0\n", 4, "position stack overflow"},
      {"pop of an empty stack", head + "*65,2,a\n6,0\n", 4, "pops an empty position stack"},
      {"push never popped", head + "*65,2,a\n\n5,0\n", 5, "never popped"},
      {"undefined subshape", head + "*65,3,a\n7,66,0\n", 3,
       "shape 65 draws subshape 66, which this font does not define"},
      {"undefined subshape, hex", head + "*041,3,a\n7,042,0\n", 3,
       "shape 041 draws subshape 042, which this font does not define"},
      {"recursive subshape", head + "*65,3,a\n7,066,0\n*066,3,b\n7,65,0\n", 3,
       "shape 65 draws itself"},
      {"extended subshape reference", head + "*65,8,a\n7,0,0,1,0,0,1,1,0\n", 4,
       "(7,0,...) are not supported"},
      {"text shape number too large", head + "*300,2,a\n2,0\n", 3, "out of range for a text font"},
      {"shape number too large", head + "*070000,2,a\n2,0\n", 3, "out of range (0..65535)"},
      {"not a number", head + "*65,3,a\n2,xyz,0\n", 4, "'xyz' is not a number"},
      {"header without defbytes", head + "*65\n2,0\n", 3,
       "a shape header is *number,defbytes,name"},
      {"bytes before any shape", "2,0\n" + head, 1, "outside a shape"},
      {"line too long", head + "*65,2,a\n2, " + std::string(130, ' ') + "0\n", 4,
       "longer than 128 characters"},
      {"description not first", "*65,2,a\n2,0\n" + head, 1,
       "the font description *0 must be the first shape"},
      {"description of 5 bytes", "*0,5,E\n6,2,0,0,0\n*65,2,a\n2,0\n", 1, "must hold 4 bytes"},
      {"above beyond a signed byte", "*0,4,E\n200,2,0,0\n", 1, "above 200 is out of range"},
      {"modes 1", "*0,4,E\n6,2,1,0\n", 1, "modes must be 0"},
      {"unicode font of another encoding", "*UNIFONT,6,U\n6,2,0,1,0,0\n", 1, "encoding 1"},
      {"unicode description of 4 bytes", "*UNIFONT,4,U\n6,2,0,0\n", 1, "must hold 6 bytes"},
      {"*UNIFONT not first", head + "*UNIFONT,6,U\n6,2,0,0,0,0\n", 3, "*UNIFONT must be the first"},
      {"unicode subshape 0", "*UNIFONT,6,U\n6,2,0,0,0,0\n*041,3,a\n7,0,0\n", 4,
       "out of range for the subshape number"},
      {"*BIGFONT line not first", head + "*BIGFONT 1,1,0A1,0FE\n", 3,
       "*BIGFONT must be the first line"},
      {"*BIGFONT range count", "*BIGFONT 1,2,0A1,0FE\n" + head, 1,
       "nranges is 2 but 2 range bytes follow"},
      {"*BIGFONT range below 0xA1", "*BIGFONT 1,1,081,0FE\n" + head, 1,
       "reaches outside 0xA1..0xFE"},
      {"ideograph outside the ranges", "*BIGFONT 1,1,0B0,0B5\n" + head + "*0C0A1,2,a\n2,0\n", 4,
       "shape 0C0A1 is not an ideograph code the loader reads"},
      {"ideograph trail byte", "*BIGFONT 1,1,0B0,0B5\n" + head + "*0B041,2,a\n2,0\n", 4,
       "not an ideograph code the loader reads"},
  };
  // A case passes if any error, not warning, on the expected line contains the expected text.
  // Other diagnostics may appear as well.
  for (const Case& c : cases) {
    const ParsedSource p = parseShapeSource(c.source);
    bool found = false;
    for (const Diagnostic& d : p.diagnostics) {
      if (!d.warning && d.line == c.line && d.message.find(c.message) != std::string::npos) {
        found = true;
      }
    }
    EXPECT_TRUE(found) << c.what << ": expected line " << c.line << ": " << c.message << "\ngot:\n"
                       << describe(p.diagnostics);
  }
}

TEST(ShpCompile, EveryErrorIsReportedNotOnlyTheFirst) {
  const ParsedSource p =
      parseShapeSource("*0,4,E\n6,2,0,0\n*65,9,a\n2,0\n*66,2,b\n8,0\n*67,2,c\n2,0\n");
  std::vector<int> lines;
  for (const Diagnostic& d : p.diagnostics) {
    // Warnings, such as the missing shape 63, are left out, so only the two errors count.
    if (!d.warning) {
      lines.push_back(d.line);
    }
  }
  EXPECT_EQ(lines, (std::vector<int>{3, 6})) << describe(p.diagnostics);
}

TEST(ShpCompile, MissingQuestionMarkIsOnlyAWarning) {
  // Defines no shape 63, so the single diagnostic must be the warning about it, not an error.
  const ParsedSource p = parseShapeSource("*0,4,E\n6,2,0,0\n*65,2,a\n2,0\n");
  EXPECT_FALSE(qvshx::hasErrors(p.diagnostics));
  ASSERT_EQ(p.diagnostics.size(), 1u);
  EXPECT_NE(p.diagnostics[0].message.find("no shape 63"), std::string::npos);
}

// Signed parameters are written in two's complement and read back with their sign.
TEST(ShpCompile, SignedParametersSurviveTheRoundTrip) {
  // -128 is accepted as a code 8 displacement, unlike the bulge of code 12, whose range stops at
  // -127.
  const auto bytes = compileOk("*0,4,E\n6,2,0,0\n*65,8,a\n8,(-128,127),12,(-127,5,-1),0\n");
  // Shape 65 is the last definition, so its 8 bytes are the last 8 of the file.
  const std::vector<std::uint8_t> def(bytes.end() - 8, bytes.end());
  // Two's complement: -128 is 0x80, -127 is 0x81 and -1 is 0xFF. 127 and 5 are unchanged.
  EXPECT_EQ(def, (std::vector<std::uint8_t>{8, 0x80, 0x7F, 12, 0x81, 5, 0xFF, 0}));
  ShapeFont font;
  std::string error;
  ASSERT_TRUE(qvshx::readCompiledFont(bytes, font, error)) << error;
  // Writes with no comments and no warnings vector. The writer must turn 0x80 and friends back
  // into negative numbers inside parentheses.
  const std::string source = qvshx::writeShapeSource(font, {}, {});
  EXPECT_NE(source.find("8,(-128,127),12,(-127,5,-1),0"), std::string::npos) << source;
}
