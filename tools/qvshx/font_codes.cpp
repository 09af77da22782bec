#include "font_codes.h"

#include <algorithm>

#include "shape_font.h"

namespace qvshx {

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
  if (lead < kFirstCodeByte || lead > kLastCodeByte || trail < kFirstCodeByte ||
      trail > kLastCodeByte || shx_.hzIndex[trail - kFirstCodeByte][lead - kFirstCodeByte] < 0) {
    return false;
  }
  code = lead * 256 + trail;
  return true;
}

bool FontCoder::fromTextFont(std::uint32_t codePoint, std::uint32_t& code) {
  std::string bytes;
  if (shx_.txtIndex == nullptr || !text_.encode(codePoint, bytes) || bytes.size() != 1) {
    return false;
  }
  const std::uint32_t b = static_cast<unsigned char>(bytes[0]);
  if (shx_.txtIndex[b] == shx_.txtDefaultOffset && b != kDefaultShapeCode) {
    return false;
  }
  code = b;
  return true;
}

bool FontCoder::code(const std::string& text, CodedText& out, std::string& error) {
  CodedText result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    std::uint32_t cp = 0;
    if (!nextUtf8(text, pos, cp)) {
      error = "the text is not valid UTF-8 (byte " + std::to_string(at) + ")";
      return false;
    }
    if (cp == '\r' && pos < text.size() && text[pos] == '\n') {
      continue;  // CR LF is one line feed
    }
    std::uint32_t code = 0;
    if (cp == '\n') {
      code = 10;
    } else if (!fromIdeographFont(cp, code) && !fromTextFont(cp, code)) {
      code = kDefaultShapeCode;
      if (std::find(result.missing.begin(), result.missing.end(), cp) == result.missing.end()) {
        result.missing.push_back(cp);
      }
    }
    result.codes.push_back(code);
  }
  out = std::move(result);
  return true;
}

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
