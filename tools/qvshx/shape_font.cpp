/*
 * Models shape fonts and checks them before they are written or used. decodeCommands walks a
 * shape's values with ParamReader, which range-checks each parameter, while it tracks the code 5/6
 * position stack and the code 14 guard. checkFont checks the font as a whole: the ideograph
 * header, the description shape and the shape numbers. It then decodes every shape's bytes as
 * compiled, collects the code 7 subshape references, and reports missing subshapes and cycles
 * through a depth-first search. When a SourceSpelling is given, messages carry lines and the
 * numbers as written.
 */
#include "shape_font.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace qvshx {

// This is a linear search that returns the first match, so with duplicate numbers the earliest
// shape wins.
const Shape* ShapeFont::find(unsigned number) const {
  for (const Shape& s : shapes) {
    if (s.number == number) {
      return &s;
    }
  }
  return nullptr;
}

// Warnings never count, so an empty list has no errors.
bool hasErrors(const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics) {
    if (!d.warning) {
      return true;
    }
  }
  return false;
}

std::string shapeNumberToken(unsigned number) {
  if (number == 0) {
    return "0";
  }
  char buf[16];
  // The output is a leading 0, then two hex digits up to 0xFF and four above. So 0x41 gives "041"
  // and 0x100 gives "00100". Zero is handled first so it stays "0".
  std::snprintf(buf, sizeof buf, number > 0xFF ? "0%04X" : "0%02X", number);
  return buf;
}

std::string formatDiagnostic(const std::string& file, const Diagnostic& d) {
  std::string out = file;
  if (d.line > 0) {
    out += ':' + std::to_string(d.line);
  }
  out += d.warning ? ": warning: " : ": ";
  out += d.message;
  return out;
}

namespace {

// These are the values a parameter position allows, chosen per command by decodeCommands.
enum class Range {
  kByte,      // 0..255
  kWord,      // 1..65535 (a Unicode font's subshape number as source writes it)
  kPositive,  // 1..255
  kSigned,    // -128..127
  kSigned127  // -127..127 (codes 12 and 13 exclude -128)
};

// Reads the parameters of one command, checking each against its range.
class ParamReader {
 public:
  ParamReader(const std::vector<long>& values, bool compiled, std::vector<CommandIssue>& issues)
      : values_(values), compiled_(compiled), issues_(issues) {}

  std::size_t pos() const { return pos_; }
  bool atEnd() const { return pos_ >= values_.size(); }
  // rawAt does no bounds check, so callers must know that i < size; decodeCommands checks atEnd
  // first.
  long rawAt(std::size_t i) const { return values_[i]; }
  void skip() { ++pos_; }

  // Takes the next value as a parameter. False, with an issue, when the shape ends first
  // or the value is out of range.
  bool take(Range range, int op, const char* what, int& out) {
    // The issue is placed at values_.size(), one past the last value.
    if (pos_ >= values_.size()) {
      issues_.push_back({values_.size(), "the shape ends inside code " + std::to_string(op) +
                                             " (missing " + what + " and the closing 0)"});
      return false;
    }
    long v = values_[pos_];
    // Only signed parameters of compiled bytes are reinterpreted: 0xF6 (246) becomes -10. Source
    // values are already signed and stay as written. For kSigned127, a compiled 0x80 becomes -128
    // and is then refused.
    if (compiled_ && (range == Range::kSigned || range == Range::kSigned127) && v >= 128) {
      v -= 256;  // two's complement byte
    }
    long lo = 0;
    long hi = 255;
    switch (range) {
      case Range::kByte:
        break;
      case Range::kPositive:
        lo = 1;
        break;
      case Range::kWord:
        lo = 1;
        hi = 0xFFFF;
        break;
      case Range::kSigned:
        lo = -128;
        hi = 127;
        break;
      case Range::kSigned127:
        lo = -127;
        hi = 127;
        break;
    }
    // On a range failure pos_ is not advanced, and the issue points at the bad value.
    if (v < lo || v > hi) {
      issues_.push_back({pos_, std::to_string(v) + " is out of range for the " + what +
                                   " of code " + std::to_string(op) + " (" + std::to_string(lo) +
                                   ".." + std::to_string(hi) + ")"});
      return false;
    }
    out = static_cast<int>(v);
    ++pos_;
    return true;
  }

  // The direction byte of codes 10 and 11, written (-)0SC: S (start octant) and C (octant
  // count) are 0..7 each. Larger digits would be cut by the 3-bit fields, so they are
  // refused rather than silently drawing another arc.
  bool takeDirection(int op, int& out) {
    // The start position is saved so that a bad direction is reported at its own byte, not past
    // it.
    std::size_t at = pos_;
    if (!take(Range::kSigned, op, "direction byte", out)) {
      return false;
    }
    int m = out < 0 ? -out : out;
    // The sign is removed before the test, so -0x43 (start octant 4, count 3) passes. 0x48 fails
    // because bit 3 is set, and magnitude 128 fails because it exceeds 0x77.
    if (m > 0x77 || (m & 0x08) != 0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%s0%02X", out < 0 ? "-" : "", static_cast<unsigned>(m));
      issues_.push_back({at, std::string("direction byte ") + buf + " of code " +
                                 std::to_string(op) + " is not (-)0SC with S and C in 0..7"});
      return false;
    }
    return true;
  }

 private:
  const std::vector<long>& values_;
  bool compiled_;
  std::vector<CommandIssue>& issues_;
  std::size_t pos_ = 0;
};

}  // namespace

bool decodeCommands(const std::vector<long>& values, bool compiled, std::vector<ShapeCommand>& out,
                    std::vector<CommandIssue>& issues, bool unicode) {
  // Success means no issue was added by this call, so issues already in the caller's vector do not
  // make it fail.
  const std::size_t issuesBefore = issues.size();
  ParamReader in(values, compiled, issues);
  bool guardNext = false;
  // Guarded codes 5 and 6 leave the depth alone, since horizontal text skips them.
  int depth = 0;  // position stack, counted over the commands horizontal text runs
  while (!in.atEnd()) {
    ShapeCommand cmd;
    cmd.first = in.pos();
    cmd.guarded = guardNext;
    guardNext = false;
    const long raw = in.rawAt(in.pos());
    // Only source values can fall outside 0..255. Such a value stops decoding at once, before it
    // is consumed.
    if (raw < 0 || raw > 255) {
      issues.push_back(
          {in.pos(), std::to_string(raw) + " is not a command or vector byte (0..255)"});
      return false;
    }
    in.skip();
    const int op = static_cast<int>(raw);
    cmd.op = op;
    int a = 0;
    int b = 0;
    int c = 0;
    bool ok = true;
    switch (op) {
      case 0:
        if (cmd.guarded) {
          issues.push_back({cmd.first, "code 14 must be followed by a command, not the closing 0"});
          return false;
        }
        // The closing 0 is kept in `out` even when unpopped positions or trailing bytes are
        // reported. Those two problems do not return early; they only make the result false.
        out.push_back(cmd);
        if (depth > 0) {
          issues.push_back(
              {cmd.first,
               std::to_string(depth) + " position(s) pushed by code 5 are never popped by code 6"});
        }
        if (!in.atEnd()) {
          issues.push_back({in.pos(), "bytes after the closing 0"});
        }
        return issues.size() == issuesBefore;
      case 1:
      case 2:
        break;
      case 3:
      case 4:
        ok = in.take(Range::kPositive, op, "factor", a);
        cmd.params = {a};
        break;
      case 5:
        // The depth goes 1..4 without complaint. The fifth unguarded push makes it 5 and fails.
        if (!cmd.guarded && ++depth > 4) {
          issues.push_back({cmd.first, "position stack overflow: code 5 pushes a fifth position"});
          return false;
        }
        break;
      case 6:
        if (!cmd.guarded) {
          if (depth == 0) {
            issues.push_back({cmd.first, "code 6 pops an empty position stack"});
            return false;
          }
          --depth;
        }
        break;
      case 7:
        cmd.twoByteNumber = unicode;
        // A compiled Unicode subshape number takes two bytes, so 0x01, 0x2C gives 300. Each byte
        // may be 0 alone, but both 0 is refused.
        if (unicode && compiled) {
          // High byte, then low byte; together 1..65535.
          const std::size_t at = in.pos();
          ok = in.take(Range::kByte, op, "subshape number's high byte", a) &&
               in.take(Range::kByte, op, "subshape number's low byte", b);
          if (ok && a == 0 && b == 0) {
            issues.push_back({at, "subshape number 0 of code 7"});
            return false;
          }
          cmd.params = {a * 256 + b};
          break;
        }
        if (unicode) {
          ok = in.take(Range::kWord, op, "subshape number", a);
          cmd.params = {a};
          break;
        }
        // A 0 right after code 7 is caught before the number is taken, so it gets this message
        // instead of a generic range error.
        if (!in.atEnd() && in.rawAt(in.pos()) == 0) {
          issues.push_back(
              {in.pos(),
               "extended subshape references into an ideograph font (7,0,...) are not supported"});
          return false;
        }
        ok = in.take(Range::kPositive, op, "subshape number", a);
        cmd.params = {a};
        break;
      case 8:
        ok = in.take(Range::kSigned, op, "dx", a) && in.take(Range::kSigned, op, "dy", b);
        cmd.params = {a, b};
        break;
      case 9:
        // dx,dy pairs are read until a 0,0 pair, which is kept. So params always has an even count
        // ending in 0,0, and a shape that ends first fails inside take.
        for (;;) {
          ok = in.take(Range::kSigned, op, "dx", a) && in.take(Range::kSigned, op, "dy", b);
          if (!ok) {
            break;
          }
          cmd.params.push_back(a);
          cmd.params.push_back(b);
          if (a == 0 && b == 0) {
            break;
          }
        }
        break;
      case 10:
        ok = in.take(Range::kPositive, op, "radius", a) && in.takeDirection(op, b);
        cmd.params = {a, b};
        break;
      case 11: {
        int so = 0;
        int eo = 0;
        int hi = 0;
        int lo = 0;
        int v = 0;
        // The radius is hi * 256 + lo, so each byte may be 0 on its own, but not both.
        ok = in.take(Range::kByte, op, "start offset", so) &&
             in.take(Range::kByte, op, "end offset", eo) &&
             in.take(Range::kByte, op, "radius high byte", hi);
        if (ok) {
          const std::size_t loAt = in.pos();
          ok = in.take(Range::kByte, op, "radius low byte", lo);
          if (ok && hi == 0 && lo == 0) {
            issues.push_back({loAt, "the radius of code 11 must not be 0"});
            return false;
          }
        }
        // Because of the short-circuit, the direction byte is not read after an earlier failure,
        // and params then holds whatever was read so far.
        ok = ok && in.takeDirection(op, v);
        cmd.params = {so, eo, hi, lo, v};
        break;
      }
      case 12:
        ok = in.take(Range::kSigned127, op, "dx", a) && in.take(Range::kSigned127, op, "dy", b) &&
             in.take(Range::kSigned127, op, "bulge", c);
        cmd.params = {a, b, c};
        break;
      case 13:
        // Triples are read until a 0,0 pair, which takes no bulge: 5,0,127,0,0 gives params
        // {5,0,127,0,0}.
        for (;;) {
          ok = in.take(Range::kSigned127, op, "dx", a) && in.take(Range::kSigned127, op, "dy", b);
          if (!ok) {
            break;
          }
          cmd.params.push_back(a);
          cmd.params.push_back(b);
          if (a == 0 && b == 0) {
            break;
          }
          ok = in.take(Range::kSigned127, op, "bulge", c);
          if (!ok) {
            break;
          }
          cmd.params.push_back(c);
        }
        break;
      case 14:
        // The guard applies to the next command only. A guarded closing 0 is refused where code 0
        // is handled.
        guardNext = true;
        break;
      case 15:
        issues.push_back({cmd.first, "15 (0x0F) is not a shape command"});
        return false;
      // Values 16..255 are vector bytes and take no parameters.
      default:
        break;  // vector byte
    }
    // A failed take has already recorded its issue, so returning here stops at the first bad
    // parameter.
    if (!ok) {
      return false;
    }
    out.push_back(cmd);
  }
  // The values ran out without a closing 0.
  issues.push_back({values.size(), "missing closing 0"});
  return false;
}

namespace {

std::string hexCode(unsigned n) {
  char buf[16];
  // This spells numbers for messages, for example "0x41" or "0xB0A1".
  std::snprintf(buf, sizeof buf, n > 0xFF ? "0x%04X" : "0x%02X", n);
  return buf;
}

bool inRanges(const std::vector<ByteRange>& ranges, unsigned lead) {
  for (const ByteRange& r : ranges) {
    // Both ends of a range are inclusive.
    if (lead >= r.first && lead <= r.last) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Diagnostic> checkFont(const ShapeFont& font, const SourceSpelling* source) {
  std::vector<Diagnostic> out;
  auto lineOf = [&](std::size_t i) {
    return source != nullptr && i < source->lines.size() ? source->lines[i] : 0;
  };
  // Shape i's number as the source wrote it.
  auto nameOf = [&](std::size_t i) {
    return source != nullptr && i < source->numbers.size()
               ? source->numbers[i]
               : shapeNumberToken(font.shapes[i].number);
  };
  // The value at `index` of shape i's values as the source wrote it, else in decimal.
  auto valueOf = [&](std::size_t i, std::size_t index, long value) {
    return source != nullptr && i < source->values.size() && index < source->values[i].size()
               ? source->values[i][index]
               : std::to_string(value);
  };
  auto error = [&](int line, std::string message) {
    out.push_back({line, false, std::move(message)});
  };
  auto warning = [&](int line, std::string message) {
    out.push_back({line, true, std::move(message)});
  };

  if (font.kind == FontKind::kIdeograph) {
    if (font.leadRanges.empty()) {
      error(1, "*BIGFONT needs at least one escape range");
    }
    if (font.leadRanges.size() > kMaxLeadRanges) {
      error(1,
            "at most " + std::to_string(kMaxLeadRanges) + " escape ranges fit the compiled header");
    }
    if (font.approxChars > 0xFFFF) {
      error(1, "the character count " + std::to_string(font.approxChars) +
                   " is out of range (0..65535)");
    }
    for (const ByteRange& r : font.leadRanges) {
      // Reversed bounds are reported as empty. Only ranges in the right order are then checked
      // against 0xA1..0xFE.
      if (r.first > r.last) {
        error(1, "escape range " + hexCode(r.first) + ".." + hexCode(r.last) + " is empty");
      } else if (r.first < kFirstCodeByte || r.last > kLastCodeByte) {
        error(1, "escape range " + hexCode(r.first) + ".." + hexCode(r.last) +
                     " reaches outside 0xA1..0xFE, the lead bytes the ideograph loader reads");
      }
    }
  }

  // Without shapes nothing else can be checked, so this returns at once.
  if (font.shapes.empty()) {
    error(0, "no shapes: a font starts with its description shape *0");
    return out;
  }

  const Shape& info = font.shapes.front();
  // The structural checks form an else-if chain, so only the first of them is reported. The
  // encoding, above and modes checks run only on a description of the right size that ends in 0.
  if (info.number != 0) {
    error(lineOf(0), font.unicode ? "the font description *UNIFONT must be the first shape"
                                  : "the font description *0 must be the first shape");
  } else if (font.unicode && (info.bytes.size() != 6 || info.bytes[5] != 0)) {
    error(lineOf(0),
          "the font description *UNIFONT must hold 6 bytes: above, below, modes, encoding, "
          "type, 0");
  } else if (!font.unicode && (info.bytes.size() != 4 || info.bytes[3] != 0)) {
    error(lineOf(0), "the font description must hold 4 bytes: above, below, modes, 0");
  } else {
    if (font.unicode && info.bytes[3] != 0) {
      error(lineOf(0), "encoding " + std::to_string(info.bytes[3]) +
                           " is not supported: the library reads a *UNIFONT font as numbered by "
                           "Unicode only with encoding 0");
    }
    if (info.bytes[0] > 127) {
      error(lineOf(0), "above " + std::to_string(info.bytes[0]) +
                           " is out of range (0..127): the loaders read it as a signed byte");
    }
    if (info.bytes[2] != 0 && info.bytes[2] != 2) {
      error(lineOf(0), "modes must be 0 (horizontal) or 2 (dual orientation), not " +
                           std::to_string(info.bytes[2]));
    }
  }

  std::map<unsigned, std::size_t> seen;
  for (std::size_t i = 0; i < font.shapes.size(); ++i) {
    const Shape& s = font.shapes[i];
    const int line = lineOf(i);
    // `seen` maps each number to its first index. A duplicate is reported at the later line,
    // giving the first line when known, and skips the remaining per-shape checks.
    auto [it, inserted] = seen.emplace(s.number, i);
    if (!inserted) {
      const int first = lineOf(it->second);
      error(line, "duplicate shape number " + nameOf(i) +
                      (first > 0 ? " (first defined on line " + std::to_string(first) + ")" : ""));
      continue;
    }
    if (s.name.find('\0') != std::string::npos) {
      error(line, "shape " + nameOf(i) + ": the name contains a NUL byte");
    }
    if (s.bytes.size() > kMaxDefBytes) {
      error(line, "shape " + nameOf(i) + " has " + std::to_string(s.bytes.size()) +
                      " bytes; at most " + std::to_string(kMaxDefBytes) + " are allowed");
    }
    // The description at index 0 is exempt from the range checks. Shape 0 anywhere else is
    // reported here unless it was already caught as a duplicate.
    if (i == 0 || s.number == 0) {
      if (i != 0) {
        error(line, "shape 0 is the font description and must come first");
      }
      continue;
    }
    if (font.unicode) {
      if (s.number > kMaxUnicodeShape) {
        error(line, "shape number " + nameOf(i) + " is out of range for a Unicode font (1..65535)");
      }
    } else if (font.kind == FontKind::kText) {
      // 256..258 are the degree, plus-minus and diameter signs that `%%d`, `%%p` and `%%c`
      // draw; the library's text-font loader keeps them beside its index of codes 0..255.
      if (s.number > kMaxTextShape) {
        error(line, "shape number " + nameOf(i) + " is out of range for a text font (1..258)");
      }
    } else {
      // For 0xB0A1, the lead byte 0xB0 must lie in an escape range and the trail byte 0xA1 in
      // 0xA1..0xFE.
      const unsigned lead = s.number >> 8;
      const unsigned trail = s.number & 0xFF;
      if (s.number > 0xFFFF || !inRanges(font.leadRanges, lead) || trail < kFirstCodeByte ||
          trail > kLastCodeByte) {
        error(line, "shape " + nameOf(i) +
                        " is not an ideograph code the loader reads (lead byte in an escape range, "
                        "trail byte 0xA1..0xFE)");
      }
    }
  }

  // The warning applies only to text fonts that have at least one shape beyond the description.
  if (font.kind == FontKind::kText && font.shapes.size() > 1 && seen.count(63) == 0) {
    warning(0, "no shape 63 ('?'): characters the font lacks draw its first character shape");
  }

  // Subshapes: each must exist, and no shape may reach itself (it would never end).
  std::map<unsigned, std::vector<unsigned>> refs;
  for (std::size_t i = 1; i < font.shapes.size(); ++i) {
    const Shape& s = font.shapes[i];
    std::vector<long> values(s.bytes.begin(), s.bytes.end());
    std::vector<ShapeCommand> cmds;
    std::vector<CommandIssue> issues;
    // Decoding issues are dropped here. Only the commands decoded before the first problem are
    // scanned, so references after a bad value are not checked.
    decodeCommands(values, true, cmds, issues, font.unicode);
    std::vector<unsigned> r;
    for (const ShapeCommand& c : cmds) {
      if (c.op != 7 || c.params.empty()) {
        continue;
      }
      const unsigned n = static_cast<unsigned>(c.params[0]);
      r.push_back(n);
      if (n == 0 || seen.count(n) == 0) {
        error(lineOf(i), "shape " + nameOf(i) + " draws subshape " +
                             valueOf(i, c.first + 1, c.params[0]) +
                             ", which this font does not define");
      }
    }
    refs[s.number] = std::move(r);
  }
  // This is a three-state depth-first search: 0 unvisited, 1 on the current path, 2 finished.
  std::map<unsigned, int> state;  // 1 on the current path, 2 done
  std::function<bool(unsigned)> reaches = [&](unsigned n) -> bool {
    int& st = state[n];
    if (st == 1) {
      return true;
    }
    if (st == 2) {
      return false;
    }
    st = 1;
    // Undefined subshapes are skipped here because they were already reported as missing.
    for (unsigned m : refs[n]) {
      if (seen.count(m) != 0 && reaches(m)) {
        // On finding a cycle the search returns at once, leaving every shape on the path at state
        // 1.
        return true;
      }
    }
    state[n] = 2;
    return false;
  };
  for (std::size_t i = 1; i < font.shapes.size(); ++i) {
    const unsigned n = font.shapes[i].number;
    // A walk starts only from shapes not yet visited. After an A->B->A cycle is reported at A, B
    // is marked finished and is not reported again.
    if (state[n] == 0 && reaches(n)) {
      error(lineOf(i), "shape " + nameOf(i) + " draws itself through its subshapes");
    }
    for (auto& kv : state) {
      if (kv.second == 1) {
        kv.second = 2;  // a cycle is reported once, at the shape where it was found
      }
    }
  }
  return out;
}

}  // namespace qvshx
