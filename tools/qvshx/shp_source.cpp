/*
 * Parses shape source text into a ShapeFont and writes a ShapeFont back out as shape source.
 * SourceParser reads the text line by line. A header line (*BIGFONT, *UNIFONT or
 * *number,defbytes,name) first closes the shape being collected and may open a new PendingShape;
 * the value lines that follow add Tokens to that shape. finishShape turns the tokens into bytes
 * and records each byte's spelling, while errors collect as diagnostics that are sorted by line at
 * the end. The writer turns each decoded command into atoms, and packLines joins and wraps the
 * atoms into lines of at most kWrap characters.
 */
#include "shp_source.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "text_encoding.h"
#include "text_util.h"

namespace qvshx {

namespace {

// One value from a byte list, with the line it came from and its spelling, so that diagnostics and
// spelling records can point back at the source.
struct Token {
  long value = 0;
  int line = 0;
  std::string text;  // as written
};

// A shape whose header was accepted and whose values are still being collected; finishShape turns
// it into a Shape.
struct PendingShape {
  unsigned number = 0;
  std::string numberText;  // as written
  long defBytes = 0;
  std::string name;
  int line = 0;
  std::vector<Token> tokens;
};

class SourceParser {
 public:
  ParsedSource run(const std::string& text) {
    int lineNo = 0;
    for (std::string& line : splitLines(text)) {
      ++lineNo;
      // Dropping a trailing '\r' lets files with CRLF line ends parse the same as LF files.
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      parseLine(line, lineNo);
    }
    // A shape is closed only by the next header, so the last one has none and must be closed here.
    finishShape();
    out_.font.kind = ideograph_ ? FontKind::kIdeograph : FontKind::kText;
    out_.font.unicode = unicode_;
    // Font-wide checks run only once every shape exists; the stable sort then orders all messages
    // by line and keeps the order in which messages on the same line were raised.
    std::vector<Diagnostic> fontIssues = checkFont(out_.font, &out_.spelling);
    out_.diagnostics.insert(out_.diagnostics.end(), fontIssues.begin(), fontIssues.end());
    std::stable_sort(out_.diagnostics.begin(), out_.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return std::move(out_);
  }

 private:
  void error(int line, std::string message) {
    // Parser errors carry false as the second field, while the warnings from writeShapeSource
    // carry true.
    out_.diagnostics.push_back({line, false, std::move(message)});
  }

  void parseLine(const std::string& raw, int lineNo) {
    // An over-long line is reported but still parsed, so its values are not lost.
    if (raw.size() > kMaxSourceLine) {
      error(lineNo, "line is longer than " + std::to_string(kMaxSourceLine) + " characters");
    }
    const std::string line = trim(raw.substr(0, raw.find(';')));
    if (line.empty()) {
      return;
    }
    // Only the first non-blank, non-comment line counts as first; the *BIGFONT and *UNIFONT checks
    // depend on this.
    const bool first = !sawContent_;
    sawContent_ = true;
    if (line[0] == '*') {
      finishShape();
      std::string upper = line;
      std::transform(upper.begin(), upper.end(), upper.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      // The prefix is tested on an uppercased copy, so the keyword matches in any case; rfind(x,
      // 0) == 0 means that the line starts with x.
      if (upper.rfind("*BIGFONT", 0) == 0) {
        parseIdeographHeader(line.substr(8), lineNo, first);
      } else if (upper.rfind("*UNIFONT", 0) == 0) {
        parseUnicodeHeader(line, lineNo, first);
      } else {
        parseHeader(line, lineNo);
      }
      return;
    }
    if (!current_) {
      // When a header was refused, its byte lines are skipped without a message, so one bad header
      // yields one error.
      if (!skippingBadHeader_) {
        error(lineNo, "shape bytes outside a shape (no *number,defbytes,name above)");
      }
      return;
    }
    std::string list = line;
    // Parentheses only group bytes for the reader.
    std::replace(list.begin(), list.end(), '(', ' ');
    std::replace(list.begin(), list.end(), ')', ' ');
    // For "1,2," the last part is empty and is skipped without a message; an empty part in the
    // middle, as in "1,,2", or a lone empty part, is reported.
    const std::vector<std::string> parts = splitTrimmed(list, ',');
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string& p = parts[i];
      if (p.empty()) {
        if (i + 1 < parts.size() || parts.size() == 1) {
          error(lineNo, "empty value between commas");
        }
        continue;  // a trailing comma before the next line is harmless
      }
      long v = 0;
      if (!parseShapeNumber(p, v)) {
        error(lineNo, "'" + p + "' is not a number");
        continue;
      }
      current_->tokens.push_back({v, lineNo, p});
    }
  }

  void parseIdeographHeader(const std::string& rest, int lineNo, bool first) {
    if (!first) {
      error(lineNo, "*BIGFONT must be the first line of the file");
    }
    ideograph_ = true;
    // The keyword must be followed by whitespace: "*BIGFONT 4000,1,081,09F" is accepted, and
    // "*BIGFONT4000,..." is refused.
    if (rest.empty() || std::isspace(static_cast<unsigned char>(rest[0])) == 0) {
      error(lineNo, "*BIGFONT is followed by a blank, then nchars,nranges,first,last,...");
      return;
    }
    const std::vector<std::string> parts = splitTrimmed(trim(rest), ',');
    std::vector<long> v;
    for (const std::string& p : parts) {
      long n = 0;
      if (!parseShapeNumber(p, n)) {
        error(lineNo, "'" + p + "' is not a number");
        return;
      }
      v.push_back(n);
    }
    if (v.size() < 2) {
      error(lineNo, "*BIGFONT needs nchars,nranges and the ranges");
      return;
    }
    if (v[0] < 0 || v[0] > 0xFFFF) {
      error(lineNo, "nchars " + std::to_string(v[0]) + " is out of range (0..65535)");
      return;
    }
    // nranges is checked to be at least 1 before it is cast, so a negative value cannot wrap into
    // a size; the example above has 4 values = 2 + 2 * 1.
    if (v[1] < 1 || v.size() != 2 + 2 * static_cast<std::size_t>(v[1])) {
      error(lineNo, "nranges is " + std::to_string(v[1]) + " but " + std::to_string(v.size() - 2) +
                        " range bytes follow (two per range)");
      return;
    }
    out_.font.approxChars = static_cast<unsigned>(v[0]);
    for (std::size_t i = 2; i + 1 < v.size(); i += 2) {
      if (v[i] < 0 || v[i] > 255 || v[i + 1] < 0 || v[i + 1] > 255) {
        error(lineNo, "escape range bytes must be 0..255");
        return;
      }
      out_.font.leadRanges.push_back(
          {static_cast<unsigned>(v[i]), static_cast<unsigned>(v[i + 1])});
    }
  }

  // `*UNIFONT,6,name`: the description shape of a font numbered by Unicode, first in
  // the file.
  void parseUnicodeHeader(const std::string& line, int lineNo, bool first) {
    if (!first) {
      error(lineNo, "*UNIFONT must be the first shape of the file");
    }
    if (ideograph_) {
      error(lineNo, "a *BIGFONT file cannot hold a *UNIFONT description");
    }
    // The flag is set even when the header is refused, so the font is still treated as
    // Unicode-numbered.
    unicode_ = true;
    const std::size_t comma = line.find(',');
    // The text between '*' and the first comma must be seven characters, the length of UNIFONT, so
    // "*UNIFONTX,6,n" is refused; the first comma test comes first, so substr never sees npos.
    if (comma == std::string::npos || trim(line.substr(1, comma - 1)).size() != 7) {
      skippingBadHeader_ = true;
      error(lineNo, "the Unicode font description is *UNIFONT,6,name");
      return;
    }
    // The description is parsed as shape 0: "*UNIFONT,6,name" becomes "*0,6,name". The displayed
    // number is then replaced so that messages say UNIFONT.
    parseHeader("*0" + line.substr(comma), lineNo);
    if (current_) {
      current_->numberText = "UNIFONT";
    }
  }

  void parseHeader(const std::string& line, int lineNo) {
    // The flag starts out set so that every early return leaves the shape's byte lines silent;
    // only a fully valid header clears it.
    skippingBadHeader_ = true;
    const std::size_t c1 = line.find(',');
    const std::size_t c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
    if (c1 == std::string::npos || c2 == std::string::npos) {
      error(lineNo, "a shape header is *number,defbytes,name");
      return;
    }
    // A leading 0 makes the number hex: "*041,3,A" gives shape 65. The name is everything after
    // the second comma, commas included.
    const std::string numberText = trim(line.substr(1, c1 - 1));
    const std::string defText = trim(line.substr(c1 + 1, c2 - c1 - 1));
    long number = 0;
    long defBytes = 0;
    if (!parseShapeNumber(numberText, number)) {
      error(lineNo, "shape number '" + numberText + "' is not a number");
      return;
    }
    if (number < 0 || number > 0xFFFF) {
      error(lineNo, "shape number " + std::to_string(number) + " is out of range (0..65535)");
      return;
    }
    if (!parseShapeNumber(defText, defBytes)) {
      error(lineNo, "defbytes '" + defText + "' is not a number");
      return;
    }
    if (defBytes < 1 || defBytes > static_cast<long>(kMaxDefBytes)) {
      error(lineNo, "defbytes " + std::to_string(defBytes) + " is out of range (1.." +
                        std::to_string(kMaxDefBytes) + ")");
      return;
    }
    skippingBadHeader_ = false;
    // Any earlier shape was already closed by parseLine, so replacing current_ here loses nothing.
    current_ = PendingShape{};
    current_->number = static_cast<unsigned>(number);
    current_->numberText = numberText;
    current_->defBytes = defBytes;
    current_->name = trim(line.substr(c2 + 1));
    current_->line = lineNo;
  }

  void finishShape() {
    if (!current_) {
      return;
    }
    PendingShape p = std::move(*current_);
    current_.reset();
    Shape shape;
    shape.number = p.number;
    shape.name = p.name;
    std::vector<std::size_t> twoByteTokens;  // ascending token indices
    // Shape 0 holds data bytes, so it is only range-checked and never decoded as commands.
    if (p.number == 0) {
      // The font description holds plain data bytes, not commands.
      for (const Token& t : p.tokens) {
        if (t.value < -128 || t.value > 255) {
          error(t.line, std::to_string(t.value) + " is out of range for a byte");
        }
      }
    } else {
      std::vector<long> values;
      values.reserve(p.tokens.size());
      for (const Token& t : p.tokens) {
        values.push_back(t.value);
      }
      std::vector<ShapeCommand> cmds;
      std::vector<CommandIssue> issues;
      decodeCommands(values, false, cmds, issues, unicode_);
      for (const CommandIssue& i : issues) {
        // An issue's value is a token index. An index past the end points at the last token's
        // line, or at the header's line when the shape has no tokens.
        const int line = i.value < p.tokens.size()
                             ? p.tokens[i.value].line
                             : (p.tokens.empty() ? p.line : p.tokens.back().line);
        error(line, "shape " + p.numberText + ": " + i.message);
      }
      // A Unicode font's subshape numbers are one value in source and two bytes compiled.
      for (const ShapeCommand& c : cmds) {
        // In a Unicode font the token after a code 7 can be a two-byte subshape number; it takes
        // one extra byte, which defbytes must count.
        if (c.twoByteNumber && c.first + 1 < p.tokens.size()) {
          twoByteTokens.push_back(c.first + 1);
        }
      }
    }
    // For example, the tokens 7,0141 in a Unicode font make 3 bytes: 7, 01 and 41.
    const std::size_t byteCount = p.tokens.size() + twoByteTokens.size();
    if (static_cast<std::size_t>(p.defBytes) != byteCount) {
      error(p.line, "defbytes is " + std::to_string(p.defBytes) + " but shape " + p.numberText +
                        " has " + std::to_string(byteCount) + " bytes");
    }
    // The spelling is kept per byte, so that messages about compiled bytes find the
    // value the source wrote for them.
    std::vector<std::string> spelled;
    // nextWide walks twoByteTokens in step with k, which relies on those indices being ascending.
    std::size_t nextWide = 0;
    for (std::size_t k = 0; k < p.tokens.size(); ++k) {
      const Token& t = p.tokens[k];
      // Negative values wrap through the unsigned cast, so -2 is stored as 0xFE; a wide number
      // writes its high byte first.
      const unsigned long v = static_cast<unsigned long>(t.value);
      if (nextWide < twoByteTokens.size() && twoByteTokens[nextWide] == k) {
        ++nextWide;
        shape.bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
        // Both bytes of a wide number share the token's spelling.
        spelled.push_back(t.text);
      }
      shape.bytes.push_back(static_cast<std::uint8_t>(v & 0xFFu));
      spelled.push_back(t.text);
    }
    out_.font.shapes.push_back(std::move(shape));
    // The spelling lists run parallel to font.shapes, with one entry per shape and, in values, one
    // entry per byte.
    out_.spelling.lines.push_back(p.line);
    out_.spelling.numbers.push_back(p.numberText);
    out_.spelling.values.push_back(std::move(spelled));
  }

  ParsedSource out_;
  // Holds the shape being collected; it is empty before the first accepted header and after a
  // refused one.
  std::optional<PendingShape> current_;
  bool sawContent_ = false;
  bool ideograph_ = false;
  bool unicode_ = false;
  bool skippingBadHeader_ = false;  // bytes under a refused header are not reported again
};

// ---- writing -----------------------------------------------------------------------

constexpr std::size_t kWrap = 96;

// The leading 0 marks hex, which parseShapeNumber reads back: 10 becomes "00A" and 255 becomes
// "0FF".
std::string hexByte(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0%02X", static_cast<unsigned>(v) & 0xFFu);
  return buf;
}

std::string direction(int v) {
  // The sign goes in front of the hex magnitude, so -3 is written as "-003".
  const int m = v < 0 ? -v : v;
  return (v < 0 ? "-" : "") + hexByte(m);
}

// Writes count parameters, starting at from, as a parenthesised decimal list such as "(3,-4)".
std::string group(const std::vector<int>& params, std::size_t from, std::size_t count) {
  std::string s = "(";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      s += ',';
    }
    s += std::to_string(params[from + i]);
  }
  return s + ")";
}

// A command as atoms: pieces that the line packer keeps whole.
std::vector<std::string> commandAtoms(const ShapeCommand& c) {
  // Each code 9 pair and each code 13 triple is its own atom, so a long run can wrap between steps
  // but never inside one.
  const std::vector<int>& p = c.params;
  const std::string op = std::to_string(c.op);
  switch (c.op) {
    case 7:
      if (c.twoByteNumber) {
        // Four hex digits show that the number takes two bytes, whatever its size.
        char buf[16];
        // A subshape number of 0x41 is written as "7,00041"; without the two-byte flag it would be
        // "7,65".
        std::snprintf(buf, sizeof buf, "7,0%04X", static_cast<unsigned>(p[0]) & 0xFFFFu);
        return {buf};
      }
      return {op + "," + std::to_string(p[0])};
    case 3:
    case 4:
      return {op + "," + std::to_string(p[0])};
    case 8:
      return {"8," + group(p, 0, 2)};
    case 9: {
      std::vector<std::string> atoms = {"9"};
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
        atoms.push_back(group(p, i, 2));
      }
      return atoms;
    }
    case 10:
      return {"10,(" + std::to_string(p[0]) + "," + direction(p[1]) + ")"};
    case 11:
      return {"11,(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
              std::to_string(p[2]) + "," + std::to_string(p[3]) + "," + direction(p[4]) + ")"};
    case 12:
      return {"12," + group(p, 0, 3)};
    case 13: {
      std::vector<std::string> atoms = {"13"};
      std::size_t i = 0;
      while (i + 1 < p.size()) {
        // A (0,0) pair ends the code 13 list and has no bulge byte, so only that group holds two
        // values.
        const bool last = p[i] == 0 && p[i + 1] == 0;
        atoms.push_back(group(p, i, last ? 2 : 3));
        i += last ? 2 : 3;
      }
      return atoms;
    }
    default:
      // Codes of 16 and up are vector bytes and are written in hex, as 0x41 becomes "041"; lower
      // codes are written in decimal.
      return {c.op >= 16 ? hexByte(c.op) : op};
  }
}

void packLines(const std::vector<std::vector<std::string>>& commands, std::string& out) {
  // Filling is greedy and atoms are joined by commas. An atom longer than kWrap still gets a line
  // to itself.
  std::string line;
  auto flush = [&]() {
    if (!line.empty()) {
      out += line;
      out += '\n';
      line.clear();
    }
  };
  auto add = [&](const std::string& atom) {
    if (!line.empty() && line.size() + 1 + atom.size() > kWrap) {
      flush();
    }
    if (!line.empty()) {
      line += ',';
    }
    line += atom;
  };
  for (const std::vector<std::string>& atoms : commands) {
    // whole is the command's length on one line: its atoms plus one comma between each pair of
    // them.
    std::size_t whole = atoms.size() - 1;
    for (const std::string& a : atoms) {
      whole += a.size();
    }
    // Keep a command on one line when it fits on one.
    if (!line.empty() && whole <= kWrap && line.size() + 1 + whole > kWrap) {
      flush();
    }
    for (const std::string& a : atoms) {
      add(a);
    }
  }
  flush();
}

// A comment, broken between words so that no line passes the wrap width; a word longer
// than a line is cut. Control characters are escaped first: a newline in a file name
// must not end the comment and start a line of shape source.
void writeComment(const std::string& raw, std::string& out) {
  const std::string text = printable(raw);
  // A word of 94 bytes plus "; " fills a line of 96 exactly.
  constexpr std::size_t kLongestWord = kWrap - 2;  // after "; "
  std::string line = ";";
  auto addWord = [&](const std::string& word) {
    if (line.size() > 1 && line.size() + 1 + word.size() > kWrap) {
      out += line + "\n";
      line = ";";
    }
    line += " " + word;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Runs of spaces yield empty words, which are dropped, so they shrink to single spaces.
    std::size_t space = text.find(' ', pos);
    if (space == std::string::npos) {
      space = text.size();
    }
    std::string word = text.substr(pos, space - pos);
    pos = space + 1;
    while (word.size() > kLongestWord) {
      // Cut where no UTF-8 sequence continues.
      std::size_t cut = kLongestWord;
      // Backs up while the byte at cut is a UTF-8 continuation byte (10xxxxxx), so the cut falls
      // at the start of a sequence.
      while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) {
        --cut;
      }
      addWord(word.substr(0, cut));
      word.erase(0, cut);
    }
    if (!word.empty()) {
      addWord(word);
    }
  }
  // The last line is always written, so an empty text still gives a lone ";".
  out += line + "\n";
}

}  // namespace

bool parseShapeNumber(const std::string& token, long& value) {
  // An optional sign comes first. A leading 0 followed by more digits means hex, so "041" is 65
  // and "-0A" is -10; otherwise the number is decimal, so "41" is 41. Both forms allow at most 9
  // characters after the sign, and "0" alone is decimal zero.
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  const std::string digits = token.substr(i);
  if (digits.empty()) {
    return false;
  }
  long v = 0;
  // Letters are accepted only in the hex form: "12a" is rejected.
  if (digits.size() > 1 && digits[0] == '0') {
    if (digits.size() > 9) {
      return false;
    }
    for (std::size_t k = 1; k < digits.size(); ++k) {
      const char c = digits[k];
      if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
        return false;
      }
      const int d = std::isdigit(static_cast<unsigned char>(c)) != 0
                        ? c - '0'
                        : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
      v = v * 16 + d;
    }
  } else {
    if (digits.size() > 9) {
      return false;
    }
    for (const char c : digits) {
      if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
        return false;
      }
      v = v * 10 + (c - '0');
    }
  }
  value = negative ? -v : v;
  return true;
}

// Each call builds a new parser, so no state carries over from one source text to the next.
ParsedSource parseShapeSource(const std::string& text) { return SourceParser().run(text); }

// Joins a command's atoms with commas on a single line, without the wrapping that packLines does.
std::string commandSource(const ShapeCommand& command) {
  std::string out;
  for (const std::string& atom : commandAtoms(command)) {
    out += out.empty() ? atom : "," + atom;
  }
  return out;
}

std::string writeShapeSource(const ShapeFont& font, const std::vector<std::string>& headerComments,
                             const std::map<unsigned, std::string>& shapeComments,
                             std::vector<Diagnostic>* warnings) {
  std::string out;
  for (const std::string& c : headerComments) {
    writeComment(c, out);
  }
  // The lead-byte ranges are written in the hex form that parseIdeographHeader reads back.
  if (font.kind == FontKind::kIdeograph) {
    out += "*BIGFONT " + std::to_string(font.approxChars) + "," +
           std::to_string(font.leadRanges.size());
    for (const ByteRange& r : font.leadRanges) {
      out += "," + hexByte(static_cast<int>(r.first)) + "," + hexByte(static_cast<int>(r.last));
    }
    out += '\n';
  }
  for (std::size_t i = 0; i < font.shapes.size(); ++i) {
    const Shape& s = font.shapes[i];
    const auto comment = shapeComments.find(s.number);
    if (comment != shapeComments.end()) {
      writeComment(comment->second, out);
    }
    // Numbers are written in hex as usual; in decimal where that keeps a header with a
    // long name within the line limit (the source it came from may have done so).
    const std::string rest = "," + std::to_string(s.bytes.size()) + "," + s.name;
    std::string header = "*" + shapeNumberToken(s.number) + rest;
    // Only the first shape, and only when its number is 0 in a Unicode font, becomes the *UNIFONT
    // header; it is tested before the length fallback.
    if (font.unicode && i == 0 && s.number == 0) {
      header = "*UNIFONT" + rest;
    } else if (header.size() > kMaxSourceLine) {
      header = "*" + std::to_string(s.number) + rest;
    }
    out += header + "\n";
    std::vector<std::vector<std::string>> commands;
    bool decoded = false;
    // The first shape, whatever its number, is never decoded, so its bytes are always written one
    // by one.
    if (i > 0) {
      std::vector<long> values(s.bytes.begin(), s.bytes.end());
      std::vector<ShapeCommand> cmds;
      std::vector<CommandIssue> issues;
      decoded = decodeCommands(values, true, cmds, issues, font.unicode);
      if (decoded) {
        for (const ShapeCommand& c : cmds) {
          commands.push_back(commandAtoms(c));
        }
      } else if (warnings != nullptr) {
        warnings->push_back({0, true,
                             "shape " + shapeNumberToken(s.number) + " does not decode (" +
                                 issues.front().message + "); written byte by byte"});
      }
    }
    if (!decoded) {
      for (const std::uint8_t b : s.bytes) {
        // Each byte becomes a command of one atom, so packLines may wrap between any two bytes.
        commands.push_back({std::to_string(b)});
      }
    }
    packLines(commands, out);
  }
  return out;
}

}  // namespace qvshx
