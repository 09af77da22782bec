// libFuzzer target for the SHX reader: loads a text font and an ideograph font made of
// fuzz bytes, then copies, measures and strokes a text with them, and checks that the
// text split into font codes measures and strokes the same.
//
// Input layout: uint16 (little-endian) length of the text font, uint16 length of the
// ideograph font, the text font's bytes, the ideograph font's bytes, then the text (up to
// its first NUL, at most kMaxText bytes). Lengths larger than what is left are cut.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "rezarizede/shx.h"

namespace {

// Output grows with text length times the per-character command budget; a short text
// keeps every run well inside the fuzzer's memory limit.
constexpr std::size_t kMaxText = 16;

class Probe : public QvGeShx {
 public:
  using QvGeShx::getCharacterLineStripe;
  using QvGeShx::GetWidth;
};

bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

using fuzzsupport::check;

void checkStripes(const std::vector<int>& starts, const std::vector<QvGePoint>& points) {
  for (std::size_t i = 0; i < starts.size(); ++i) {
    check(starts[i] >= 0 && static_cast<std::size_t>(starts[i]) < points.size());
    check(i == 0 || starts[i] > starts[i - 1]);
  }
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Mixed text as font codes, by the rule of the byte members: a byte below 0xA1, or a lead
// byte at the end, is one code; any other byte takes the next as its trail.
std::vector<std::uint32_t> codesOf(const char* text) {
  std::vector<std::uint32_t> codes;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
    if (p[0] < 0xA1 || p[1] == 0) {
      codes.push_back(p[0]);
      p += 1;
    } else {
      codes.push_back(p[0] * 256u + p[1]);
      p += 2;
    }
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  std::size_t rest = size - 4;
  const std::size_t textFontSize = std::min<std::size_t>(data[0] | (data[1] << 8), rest);
  rest -= textFontSize;
  const std::size_t ideographFontSize = std::min<std::size_t>(data[2] | (data[3] << 8), rest);
  rest -= ideographFontSize;
  const std::uint8_t* textFont = data + 4;
  const std::uint8_t* ideographFont = textFont + textFontSize;
  const std::string text(reinterpret_cast<const char*>(ideographFont + ideographFontSize),
                         std::min(rest, kMaxText));  // c_str() ends at an embedded NUL

  Probe shx;
  int textLoaded = 0;
  int ideographLoaded = 0;
  {
    // The loaders copy the bytes: the copies handed to them are freed at once, and the
    // sanitizer reports any later read of them.
    const std::vector<std::uint8_t> textBytes(textFont, textFont + textFontSize);
    const std::vector<std::uint8_t> ideographBytes(ideographFont,
                                                   ideographFont + ideographFontSize);
    textLoaded = shx.SetTextFontFromBytes(textBytes.data(), textBytes.size());
    ideographLoaded = shx.SetIdeographFontFromBytes(ideographBytes.data(), ideographBytes.size());
  }
  check(textLoaded == (shx.txtIndex != nullptr ? 1 : 0));
  check(ideographLoaded == (shx.hzIndex != nullptr ? 1 : 0));
  check(shx.SetTextFontFromBytes(textFont, textFontSize) == 0 || !textLoaded);

  // Copies share the fonts; each is destroyed on its own.
  Probe copy(shx);
  Probe assigned;
  assigned = copy;
  Probe& alias = assigned;
  assigned = alias;

  const float height = 2.5f;
  const float widthFactor = 0.8f;
  const float textWidth = assigned.GetTxtWidth(text.c_str(), height, widthFactor);
  const float mixedWidth = copy.GetHzWidth(text.c_str(), height, widthFactor);

  std::vector<int> starts;
  std::vector<QvGePoint> points;
  copy.getLineStripe(text.c_str(), height, widthFactor, starts, points, (size & 1) != 0);
  checkStripes(starts, points);

  // The same text split into font codes strokes and measures bit for bit the same.
  const std::vector<std::uint32_t> codes = codesOf(text.c_str());
  std::vector<int> codeStarts;
  std::vector<QvGePoint> codePoints;
  shx.getCodeLineStripe(codes.data(), codes.size(), height, widthFactor, codeStarts, codePoints,
                        (size & 1) != 0);
  check(codeStarts == starts && codePoints.size() == points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    check(sameBits(codePoints[i].x, points[i].x) && sameBits(codePoints[i].y, points[i].y) &&
          sameBits(codePoints[i].z, points[i].z));
  }
  check(same(shx.GetCodeWidth(codes.data(), codes.size(), height, widthFactor), mixedWidth));

  if (shx.txtIndex == nullptr) {
    check(textWidth == 0.0f);
    return 0;
  }
  // The text widths measured at load agree with measuring each shape now.
  const float k = static_cast<float>(static_cast<double>(height) * widthFactor / shx.txtHeight);
  for (const char* p = text.c_str(); *p != 0; ++p) {
    const unsigned char code = static_cast<unsigned char>(*p);
    const char one[2] = {*p, 0};
    check(same(shx.GetTxtWidth(one, height, widthFactor),
               k * shx.GetWidth(shx.txtShapes + shx.txtIndex[code])));
    float x = 0.0f;
    float y = 0.0f;
    std::vector<int> s;
    std::vector<QvGePoint> pts;
    shx.getCharacterLineStripe(shx.txtShapes + shx.txtIndex[code], x, y, 1.0f, 1.0f, s, pts);
    checkStripes(s, pts);
  }
  // Every defined ideograph in the first rows, stroked on its own.
  if (shx.hzIndex != nullptr) {
    int stroked = 0;
    for (int row = 0; row < 94 && stroked < 16; ++row) {
      for (int col = 0; col < 94 && stroked < 16; ++col) {
        const std::int32_t offset = shx.hzIndex[row][col];
        if (offset >= 0) {
          float x = 0.0f;
          float y = 0.0f;
          std::vector<int> s;
          std::vector<QvGePoint> pts;
          shx.getCharacterLineStripe(shx.hzShapes + offset, x, y, 1.0f, -1.0f, s, pts);
          checkStripes(s, pts);
          (void)shx.GetWidth(shx.hzShapes + offset);
          ++stroked;
        }
      }
    }
  }
  return 0;
}
