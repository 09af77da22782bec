// Measuring and stroking text with the loaded fonts: splitting text into font codes,
// resolving each code to the shape it draws, and handing that shape to the interpreter.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "rezarizede/shx.h"
#include "shx_font_data.h"
#include "shx_interpreter.h"

namespace rezarizede {
namespace detail {
namespace {

constexpr std::uint32_t kLineFeed = 10;

// Mixed text as font codes, the one splitting rule of the byte members: a byte below
// 0xA1 is a code of its own; a byte of 0xA1 or more takes the next byte with it as
// lead * 256 + trail, unless it is the last byte, which is a text-font code like any
// other.
class ByteCodes {
 public:
  explicit ByteCodes(const char* text) noexcept
      : p_(reinterpret_cast<const unsigned char*>(text)) {}

  bool next(std::uint32_t& code) noexcept {
    const std::uint32_t b = p_[0];
    if (b == 0) {
      return false;
    }
    const std::uint32_t n = p_[1];
    if (b < kFirstCodeByte || n == 0) {
      code = b;
      p_ += 1;
    } else {
      code = b * 256 + n;
      p_ += 2;
    }
    return true;
  }

 private:
  const unsigned char* p_;
};

// Codes given by the host.
class ArrayCodes {
 public:
  ArrayCodes(const std::uint32_t* codes, std::size_t count) noexcept
      : p_(codes), end_(codes + count) {}

  bool next(std::uint32_t& code) noexcept {
    if (p_ == end_) {
      return false;
    }
    code = *p_++;
    return true;
  }

 private:
  const std::uint32_t* p_;
  const std::uint32_t* end_;
};

// What a code draws.
enum class Draw {
  kText,              // the text font's shape for code (0..255)
  kDefault,           // the text font's default shape, once
  kIdeograph,         // the ideograph font's shape at offset
  kMissingIdeograph,  // the text font's default shape, twice
};

struct Character {
  Draw draw;
  std::uint32_t code;
  std::int32_t offset;  // kIdeograph only: the shape's offset in the ideograph font's block
  std::size_t cell;     // kIdeograph only: row * 94 + column in the ideograph table
};

// A code below 256 is a text-font character. lead * 256 + trail with both bytes 0xA1 or
// more is an ideograph; a 0xFF byte lies outside the 94 x 94 table and so is never
// defined. Any other code (a lead byte with a trail byte below 0xA1, or more than two
// bytes) draws the default shape once.
Character characterOf(const ShxIdeographFont& hz, std::uint32_t code) noexcept {
  if (code < 256) {
    return {Draw::kText, code, -1, 0};
  }
  const std::uint32_t lead = code >> 8;
  const std::uint32_t trail = code & 0xFF;
  if (lead > 0xFF || lead < kFirstCodeByte || trail < kFirstCodeByte) {
    return {Draw::kDefault, code, -1, 0};
  }
  if (lead == 0xFF || trail == 0xFF) {
    return {Draw::kMissingIdeograph, code, -1, 0};
  }
  const std::size_t cell = (trail - kFirstCodeByte) * kIdeographSide + (lead - kFirstCodeByte);
  const std::int32_t offset = hz.cells[cell];
  return {offset < 0 ? Draw::kMissingIdeograph : Draw::kIdeograph, code, offset, cell};
}

// Asks for the first cache lines of a shape to be loaded, without waiting for them.
inline void prefetchShape(const unsigned char* shape) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(shape);
  __builtin_prefetch(shape + 64);
  __builtin_prefetch(shape + 128);
#else
  static_cast<void>(shape);
#endif
}

// Sum of the characters' advances, each scaled by its own font: KT for text-font
// shapes, KH for ideographs, 2 KT for the default drawn twice; float rounding after each
// addition.
template <typename Codes>
float measureCharacters(const QvGeShx& shx, Codes codes, float height, float widthFactor) {
  const ShxTextFont& txt = *textFontOf(shx.txtIndex);
  const ShxIdeographFont& hz = *ideographFontOf(shx.hzIndex);
  const float kt = static_cast<float>(static_cast<double>(height) * widthFactor / shx.txtHeight);
  const float kh = static_cast<float>(static_cast<double>(height) * widthFactor / shx.hzHeight);
  float sum = 0.0f;
  std::uint32_t code = 0;
  while (codes.next(code)) {
    const Character c = characterOf(hz, code);
    double add = 0.0;
    switch (c.draw) {
      case Draw::kText:
        // Widths were measured per code at load, with the interpreter GetWidth uses.
        add = static_cast<double>(txt.width[c.code]) * kt;
        break;
      case Draw::kDefault:
        add = static_cast<double>(txt.defaultWidth) * kt;
        break;
      case Draw::kMissingIdeograph:
        add = static_cast<double>(txt.defaultWidth) * (2.0f * kt);
        break;
      case Draw::kIdeograph:
        // Interpreted once per font, then read from the font's width cache.
        add = static_cast<double>(ideographWidth(hz, c.cell, c.offset)) * kh;
        break;
    }
    sum = static_cast<float>(sum + add);
  }
  return sum;
}

// Strokes the characters one after the other from (0, 0), the pen carried from each to
// the next.
template <typename Codes>
void strokeCharacters(const QvGeShx& shx, Codes codes, float height, float widthFactor,
                      std::vector<int>& stripeStarts, std::vector<QvGePoint>& stripePoints,
                      bool flipY) {
  const ShxTextFont& txt = *textFontOf(shx.txtIndex);
  const ShxIdeographFont& hz = *ideographFontOf(shx.hzIndex);
  const float txtRatio = height / shx.txtHeight;
  const float hzRatio = height / shx.hzHeight;
  const float tx = txtRatio * widthFactor;
  const float ty = flipY ? -txtRatio : txtRatio;
  const float hx = hzRatio * widthFactor;
  const float hy = flipY ? -hzRatio : hzRatio;
  // Line spacing: 5/3 of the text height, downwards whatever flipY says.
  const double lineFeed = static_cast<double>(height) * 5.0 / 3.0;

  StrokeOutput out(stripeStarts, stripePoints);
  float x = 0.0f;
  float y = 0.0f;
  auto strokeText = [&](std::int32_t offset) {
    strokeShape(txt.view, static_cast<std::size_t>(offset), x, y, tx, ty, out);
  };
  std::uint32_t code = 0;
  bool more = codes.next(code);
  Character next = more ? characterOf(hz, code) : Character{};
  while (more) {
    const Character c = next;
    more = codes.next(code);
    if (more) {
      next = characterOf(hz, code);
      // An ideograph font is larger than the processor's caches and text takes its
      // characters from all over it: the next ideograph's first shape bytes are fetched
      // while this character is stroked.
      if (next.draw == Draw::kIdeograph) {
        prefetchShape(hz.view.block + next.offset);
      }
    }
    switch (c.draw) {
      case Draw::kText:
        if (c.code == kLineFeed) {
          x = 0.0f;
          y = static_cast<float>(y - lineFeed);
        }
        strokeText(txt.index[c.code]);
        break;
      case Draw::kDefault:
        strokeText(shx.txtDefaultOffset);
        break;
      case Draw::kMissingIdeograph:
        strokeText(shx.txtDefaultOffset);
        strokeText(shx.txtDefaultOffset);
        break;
      case Draw::kIdeograph:
        strokeShape(hz.view, static_cast<std::size_t>(c.offset), x, y, hx, hy, out);
        break;
    }
  }
  out.finish();
}

// The font whose shape block holds `shape`, and the shape's offset in it. A pointer at
// the very end of a block stands for an empty shape (the default of a font without
// characters).
bool locateShape(const QvGeShx& shx, const unsigned char* shape, const ShxFontView*& font,
                 std::size_t& offset) noexcept {
  const std::less<const unsigned char*> before;
  const ShxFontView* views[2] = {
      shx.txtIndex != nullptr ? &textFontOf(shx.txtIndex)->view : nullptr,
      shx.hzIndex != nullptr ? &ideographFontOf(shx.hzIndex)->view : nullptr};
  for (const ShxFontView* view : views) {
    if (view != nullptr && shape != nullptr && !before(shape, view->block) &&
        !before(view->block + view->size, shape)) {
      font = view;
      offset = static_cast<std::size_t>(shape - view->block);
      return true;
    }
  }
  return false;
}

}  // namespace
}  // namespace detail
}  // namespace rezarizede

using rezarizede::detail::ArrayCodes;
using rezarizede::detail::ByteCodes;
using rezarizede::detail::ShxFontView;

float QvGeShx::GetTxtWidth(const char* text, float height, float widthFactor) const noexcept {
  if (txtIndex == nullptr || text == nullptr) {
    return 0.0f;
  }
  // Every byte is a text-font character here, the bytes of 0xA1 and more included.
  const float* width = rezarizede::detail::textFontOf(txtIndex)->width;
  float sum = 0.0f;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    sum = sum + width[*p];
  }
  const float k = static_cast<float>(static_cast<double>(height) * widthFactor / txtHeight);
  return k * sum;
}

float QvGeShx::GetHzWidth(const char* text, float height, float widthFactor) const noexcept {
  if (hzIndex == nullptr || txtIndex == nullptr || text == nullptr) {
    return 0.0f;
  }
  return rezarizede::detail::measureCharacters(*this, ByteCodes(text), height, widthFactor);
}

float QvGeShx::GetCodeWidth(const std::uint32_t* codes, std::size_t count, float height,
                            float widthFactor) const noexcept {
  if (hzIndex == nullptr || txtIndex == nullptr || codes == nullptr) {
    return 0.0f;
  }
  return rezarizede::detail::measureCharacters(*this, ArrayCodes(codes, count), height,
                                               widthFactor);
}

void QvGeShx::getLineStripe(const char* text, float height, float widthFactor,
                            std::vector<int>& stripeStarts, std::vector<QvGePoint>& stripePoints,
                            bool flipY) const {
  if (hzIndex == nullptr || txtIndex == nullptr || text == nullptr) {
    return;
  }
  rezarizede::detail::strokeCharacters(*this, ByteCodes(text), height, widthFactor, stripeStarts,
                                       stripePoints, flipY);
}

void QvGeShx::getCodeLineStripe(const std::uint32_t* codes, std::size_t count, float height,
                                float widthFactor, std::vector<int>& stripeStarts,
                                std::vector<QvGePoint>& stripePoints, bool flipY) const {
  if (hzIndex == nullptr || txtIndex == nullptr || codes == nullptr) {
    return;
  }
  rezarizede::detail::strokeCharacters(*this, ArrayCodes(codes, count), height, widthFactor,
                                       stripeStarts, stripePoints, flipY);
}

void QvGeShx::getCharacterLineStripe(unsigned char* shape, float& x, float& y, float xScale,
                                     float yScale, std::vector<int>& stripeStarts,
                                     std::vector<QvGePoint>& stripePoints) const {
  const ShxFontView* font = nullptr;
  std::size_t offset = 0;
  if (txtIndex == nullptr || !rezarizede::detail::locateShape(*this, shape, font, offset)) {
    return;
  }
  rezarizede::detail::StrokeOutput out(stripeStarts, stripePoints);
  rezarizede::detail::strokeShape(*font, offset, x, y, xScale, yScale, out);
  out.finish();
}

void QvGeShx::GetXY(unsigned char code, float& dx, float& dy) const noexcept {
  rezarizede::detail::decodeVector(code, dx, dy);
}

float QvGeShx::GetWidth(unsigned char* shape) const noexcept {
  const ShxFontView* font = nullptr;
  std::size_t offset = 0;
  if (!rezarizede::detail::locateShape(*this, shape, font, offset)) {
    return 0.0f;
  }
  return rezarizede::detail::measureShape(*font, offset);
}
