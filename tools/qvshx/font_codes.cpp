/*
 * Turns UTF-8 text into the character codes that a pair of shape fonts draws. Each character is
 * looked up first in the ideograph font, through a two-byte encoding, then in the text font, by
 * code point or through a one-byte encoding. A character neither font has becomes
 * kDefaultShapeCode and is listed once in the missing characters. codeForLayout passes ASCII
 * through unchanged and can first turn \U+ and \M+ escapes into the characters they stand for.
 */
#include "font_codes.h"

#include <algorithm>

#include "shape_font.h"

namespace qvshx {

// With no ideograph encoding, ideograph_ takes the text encoding, but useIdeographFont_ stays
// false, so fromIdeographFont never consults it.
FontCoder::FontCoder(const QvGeShx& shx, const std::string& textEncoding,
                     const std::string& ideographEncoding)
    : shx_(shx),
      text_(textEncoding),
      ideograph_(ideographEncoding.empty() ? textEncoding : ideographEncoding),
      useIdeographFont_(!ideographEncoding.empty()) {}

bool FontCoder::fromIdeographFont(std::uint32_t codePoint, std::uint32_t& code) {
  std::string bytes;
  if (!useIdeographFont_ || shx_.hzIndex == nullptr || !ideograph_.encode(codePoint, bytes) ||
      bytes.size() != 2) {
    return false;
  }
  const unsigned lead = static_cast<unsigned char>(bytes[0]);
  const unsigned trail = static_cast<unsigned char>(bytes[1]);
  // hzIndex is indexed trail first, both bytes offset by kFirstCodeByte, and a negative entry
  // means no shape; lead 0x88 and trail 0xA1 give code 0x88A1.
  if (lead < kFirstCodeByte || lead > kLastCodeByte || trail < kFirstCodeByte ||
      trail > kLastCodeByte || shx_.hzIndex[trail - kFirstCodeByte][lead - kFirstCodeByte] < 0) {
    return false;
  }
  code = lead * 256 + trail;
  return true;
}

bool FontCoder::fromTextFont(std::uint32_t codePoint, std::uint32_t& code) {
  // A Unicode text font takes the code point itself as its code, but only within 0xFFFF and only
  // when it has a shape for it.
  if (shx_.txtIndex != nullptr && shx_.textFontMetrics().unicode) {
    if (codePoint > 0xFFFF || !shx_.hasTextShape(codePoint)) {
      return false;
    }
    code = codePoint;
    return true;
  }
  std::string bytes;
  if (shx_.txtIndex == nullptr || !text_.encode(codePoint, bytes) || bytes.size() != 1) {
    return false;
  }
  const std::uint32_t b = static_cast<unsigned char>(bytes[0]);
  // An entry equal to the default offset means the byte has no shape of its own, unless it is the
  // default shape code itself.
  if (shx_.txtIndex[b] == shx_.txtDefaultOffset && b != kDefaultShapeCode) {
    return false;
  }
  code = b;
  return true;
}

// ASCII is not kept here, so every character is looked up in the fonts.
bool FontCoder::code(const std::string& text, CodedText& out, std::string& error) {
  return codeText(text, false, out, error);
}

namespace {

// `\U+XXXX` and `\M+nXXXX` at text[pos] as the character they stand for; false when there
// is none, or it does not decode.
bool decodeEscape(const std::string& text, std::size_t pos, std::size_t& length,
                  std::uint32_t& codePoint) {
  // Reads exactly `count` hex digits; false when the text ends first or any of them is not a hex
  // digit.
  auto hex = [&](std::size_t from, std::size_t count, unsigned long& value) {
    if (from + count > text.size()) {
      return false;
    }
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      const char c = text[i];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) {
        return false;
      }
      value = value * 16 + static_cast<unsigned long>(d);
    }
    return true;
  };
  if (text.compare(pos, 3, "\\U+") == 0) {
    unsigned long v = 0;
    // Surrogate values are refused, since they are not characters on their own.
    if (!hex(pos + 3, 4, v) || (v >= 0xD800 && v <= 0xDFFF)) {
      return false;
    }
    codePoint = static_cast<std::uint32_t>(v);
    length = 7;
    return true;
  }
  // The digit picks the code page, and the four hex digits give two bytes, high byte first:
  // \M+18140 decodes bytes 0x81 0x40 as CP932.
  if (text.compare(pos, 3, "\\M+") == 0 && pos + 3 < text.size() && text[pos + 3] >= '1' &&
      text[pos + 3] <= '5') {
    static const char* const kCodePages[] = {"CP932", "CP950", "CP949", "JOHAB", "CP936"};
    unsigned long v = 0;
    if (!hex(pos + 4, 4, v)) {
      return false;
    }
    const std::string bytes{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    CodeDecoder decoder(kCodePages[text[pos + 3] - '1']);
    if (!decoder.valid() || !decoder.decode(bytes, codePoint)) {
      return false;
    }
    length = 8;
    return true;
  }
  return false;
}

}  // namespace

bool FontCoder::codeForLayout(const std::string& text, bool dxfEscapes, CodedText& out,
                              std::string& error) {
  if (!dxfEscapes) {
    return codeText(text, true, out, error);
  }
  std::string decoded;
  decoded.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t length = 0;
    std::uint32_t cp = 0;
    // A backslash that starts no decodable escape is kept as a literal character.
    if (text[pos] == '\\' && decodeEscape(text, pos, length, cp)) {
      decoded += utf8(cp);
      pos += length;
    } else {
      decoded += text[pos++];
    }
  }
  return codeText(decoded, true, out, error);
}

bool FontCoder::codeText(const std::string& text, bool keepAscii, CodedText& out,
                         std::string& error) {
  CodedText result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    std::uint32_t cp = 0;
    if (!nextUtf8(text, pos, cp)) {
      error = "the text is not valid UTF-8 (byte " + std::to_string(at) + ")";
      return false;
    }
    // Skipping the CR of a CR LF pair leaves one code 10; a lone CR is coded like any other
    // character.
    if (cp == '\r' && pos < text.size() && text[pos] == '\n') {
      continue;  // CR LF is one line feed
    }
    std::uint32_t code = 0;
    if (cp == '\n') {
      code = 10;
    } else if (keepAscii && cp < 0x80) {
      code = cp;
    } else if (!fromIdeographFont(cp, code) && !fromTextFont(cp, code)) {
      code = kDefaultShapeCode;
      // Each missing character is recorded once, in the order it first appears.
      if (std::find(result.missing.begin(), result.missing.end(), cp) == result.missing.end()) {
        result.missing.push_back(cp);
      }
    }
    result.codes.push_back(code);
  }
  // `out` is replaced only on success, so an invalid UTF-8 byte leaves it as it was.
  out = std::move(result);
  return true;
}

// Two missing characters give "2 characters have no glyph in the fonts: " and then both, as
// describeCodePoint formats them, separated by a comma.
std::string describeMissing(const std::vector<std::uint32_t>& missing) {
  std::string s = std::to_string(missing.size()) +
                  (missing.size() == 1 ? " character has" : " characters have") +
                  " no glyph in the fonts:";
  for (std::size_t i = 0; i < missing.size(); ++i) {
    s += (i == 0 ? " " : ", ") + describeCodePoint(missing[i]);
  }
  return s;
}

}  // namespace qvshx
