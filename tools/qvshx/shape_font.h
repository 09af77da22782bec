// In-memory model of a shape font as qvshx handles it: what the source compiler produces,
// what the compiled-file reader recovers, and what the LFF importer builds.
#ifndef QVSHX_SHAPE_FONT_H
#define QVSHX_SHAPE_FONT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvshx {

// kText: text font (SetTxtFont), numbered by byte or, when ShapeFont::unicode is set, by
// Unicode code point; kIdeograph: two-byte ideograph font (SetHzFont).
enum class FontKind { kText, kIdeograph };

// Limits of the source form and of the layouts the library's loaders read.
constexpr std::size_t kMaxSourceLine = 128;    // characters per source line
constexpr std::size_t kMaxDefBytes = 2000;     // shape bytes per shape
constexpr unsigned kMaxTextShape = 258;        // 256..258: degree, plus-minus, diameter
constexpr unsigned kMaxUnicodeShape = 0xFFFF;  // a Unicode font's codes: 16-bit index entries
constexpr std::size_t kMaxLeadRanges = 5;      // escape ranges an ideograph font's header holds
constexpr unsigned kFirstCodeByte = 0xA1;      // the ideograph loader indexes lead and trail
constexpr unsigned kLastCodeByte = 0xFE;       // bytes 0xA1..0xFE only

struct Shape {
  unsigned number = 0;              // character code; lead * 256 + trail in an ideograph font
  std::string name;                 // label; kept in the compiled file
  std::vector<std::uint8_t> bytes;  // shape bytes, the closing 0 included
};

struct ByteRange {
  unsigned first = 0;
  unsigned last = 0;
};

struct ShapeFont {
  FontKind kind = FontKind::kText;
  // A text font numbered by Unicode code point: its description (*UNIFONT) holds above,
  // below, modes, encoding 0, type, 0; its shapes are numbered 1..65535 and its subshape
  // numbers (code 7) take two bytes, high byte first.
  bool unicode = false;
  unsigned approxChars = 0;           // ideograph font: nchars of the *BIGFONT line
  std::vector<ByteRange> leadRanges;  // ideograph font: escape ranges of the *BIGFONT line
  std::vector<Shape> shapes;          // shape 0 (the font description) first

  const Shape* find(unsigned number) const;
};

// One message of the compiler, the reader or the importer. line is 1-based, 0 when the
// message belongs to no particular line.
struct Diagnostic {
  int line = 0;
  bool warning = false;
  std::string message;
};

bool hasErrors(const std::vector<Diagnostic>& diagnostics);
// "file:line: message" (or "file: message" without a line); warnings say so.
std::string formatDiagnostic(const std::string& file, const Diagnostic& d);

// One command of a shape's shape bytes, as decodeCommands splits them.
struct ShapeCommand {
  int op = 0;                  // command or vector byte, 0..255
  std::vector<int> params;     // parameter values, signed where the command's are signed
  std::size_t first = 0;       // index of the command byte among the shape's values
  bool guarded = false;        // follows a code 14: skipped in horizontal text
  bool twoByteNumber = false;  // code 7 of a Unicode font: the subshape number takes 2 bytes
};

// A problem found while decoding; value is the index of the offending value.
struct CommandIssue {
  std::size_t value = 0;
  std::string message;
};

// Splits a shape's shape values into commands and checks every value against the
// range its position allows, the closing 0, the position stack and code 14. Values are
// as written in source (negative numbers negative) unless `compiled` is set, in which case
// they are bytes 0..255 and signed parameters are read as two's complement. In a Unicode
// font (`unicode`) the subshape number of code 7 is one value 1..65535 in source, and two
// bytes (high byte first) compiled. Returns true when every value decodes cleanly; the commands
// decoded up to the first problem are in `out`.
bool decodeCommands(const std::vector<long>& values, bool compiled, std::vector<ShapeCommand>& out,
                    std::vector<CommandIssue>& issues, bool unicode = false);

// How the source wrote a font's shapes, one entry per shape of font.shapes, so that
// messages name shapes and values as the user wrote them (`*65` is shape 65).
struct SourceSpelling {
  std::vector<int> lines;                        // header line of each shape
  std::vector<std::string> numbers;              // its number as written: "65", "041"
  std::vector<std::vector<std::string>> values;  // its values as written
};

// Checks a whole font: shape 0 first and well formed, shape numbers in range and unique,
// sizes within limits, subshapes defined and not recursive, the ideograph font's ranges. Shapes are
// given by their bytes; `source` (optional) gives their lines and spelling, else shapes
// are named as shapeNumberToken spells them.
std::vector<Diagnostic> checkFont(const ShapeFont& font, const SourceSpelling* source = nullptr);

// "041" for 0x41, "0B0A1" for 0xB0A1, "0" for 0: shape numbers as qvshx writes them.
std::string shapeNumberToken(unsigned number);

}  // namespace qvshx

#endif  // QVSHX_SHAPE_FONT_H
