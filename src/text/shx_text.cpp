// Measuring and stroking text with the loaded fonts: splitting text into single-byte and
// two-byte characters and handing each character's shape to the interpreter.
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

constexpr unsigned char kFirstLead = 0xA1;
constexpr unsigned char kLineFeed = 10;

// Where a two-byte character with both bytes >= 0xA1 is drawn from: its ideograph-font
// offset, or -1 when the font does not define it. A 0xFF byte lies outside the 94 x 94
// table and so is never defined.
inline std::int32_t ideographCell(const std::int32_t* const* rows, unsigned char lead,
                                  unsigned char trail) noexcept {
  if (lead == 0xFF || trail == 0xFF) {
    return -1;
  }
  return rows[trail - kFirstLead][lead - kFirstLead];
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

using rezarizede::detail::ideographCell;
using rezarizede::detail::kFirstLead;
using rezarizede::detail::ShxFontView;
using rezarizede::detail::ShxIdeographFont;
using rezarizede::detail::ShxTextFont;

float QvGeShx::GetTxtWidth(const char* text, float height, float widthFactor) const noexcept {
  if (txtIndex == nullptr || text == nullptr) {
    return 0.0f;
  }
  // Widths were measured per code at load, with the interpreter GetWidth uses.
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
  const ShxTextFont& txt = *rezarizede::detail::textFontOf(txtIndex);
  const ShxIdeographFont& hz = *rezarizede::detail::ideographFontOf(hzIndex);
  const float kt = static_cast<float>(static_cast<double>(height) * widthFactor / txtHeight);
  const float kh = static_cast<float>(static_cast<double>(height) * widthFactor / hzHeight);
  float sum = 0.0f;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char b = *p;
    const unsigned char n = p[1];
    double add = 0.0;
    if (b < kFirstLead || n == 0) {
      add = static_cast<double>(txt.width[b]) * kt;
      p += 1;
    } else if (n < kFirstLead) {
      add = static_cast<double>(txt.defaultWidth) * kt;
      p += 2;
    } else {
      const std::int32_t cell = ideographCell(hz.rows, b, n);
      if (cell < 0) {
        add = static_cast<double>(txt.defaultWidth) * (2.0f * kt);
      } else {
        add = static_cast<double>(
                  rezarizede::detail::measureShape(hz.view, static_cast<std::size_t>(cell))) *
              kh;
      }
      p += 2;
    }
    sum = static_cast<float>(sum + add);
  }
  return sum;
}

void QvGeShx::getLineStripe(const char* text, float height, float widthFactor,
                            std::vector<int>& stripeStarts, std::vector<QvGePoint>& stripePoints,
                            bool flipY) const {
  if (hzIndex == nullptr || txtIndex == nullptr || text == nullptr) {
    return;
  }
  const ShxTextFont& txt = *rezarizede::detail::textFontOf(txtIndex);
  const ShxIdeographFont& hz = *rezarizede::detail::ideographFontOf(hzIndex);
  const float txtRatio = height / txtHeight;
  const float hzRatio = height / hzHeight;
  const float tx = txtRatio * widthFactor;
  const float ty = flipY ? -txtRatio : txtRatio;
  const float hx = hzRatio * widthFactor;
  const float hy = flipY ? -hzRatio : hzRatio;
  // Line spacing: 5/3 of the text height, downwards whatever flipY says.
  const double lineFeed = static_cast<double>(height) * 5.0 / 3.0;

  float x = 0.0f;
  float y = 0.0f;
  auto strokeText = [&](std::int32_t offset) {
    rezarizede::detail::strokeShape(txt.view, static_cast<std::size_t>(offset), x, y, tx, ty,
                                    stripeStarts, stripePoints);
  };
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char b = *p;
    if (b < kFirstLead) {
      if (b == rezarizede::detail::kLineFeed) {
        x = 0.0f;
        y = static_cast<float>(y - lineFeed);
      }
      strokeText(txt.index[b]);
      ++p;
      continue;
    }
    const unsigned char n = p[1];
    if (n == 0) {  // a lead byte at the very end is a text-font character
      strokeText(txt.index[b]);
      break;
    }
    if (n < kFirstLead) {
      strokeText(txtDefaultOffset);
    } else {
      const std::int32_t cell = ideographCell(hz.rows, b, n);
      if (cell < 0) {
        strokeText(txtDefaultOffset);
        strokeText(txtDefaultOffset);
      } else {
        rezarizede::detail::strokeShape(hz.view, static_cast<std::size_t>(cell), x, y, hx, hy,
                                        stripeStarts, stripePoints);
      }
    }
    p += 2;
  }
}

void QvGeShx::getCharacterLineStripe(unsigned char* shape, float& x, float& y, float xScale,
                                     float yScale, std::vector<int>& stripeStarts,
                                     std::vector<QvGePoint>& stripePoints) const {
  const ShxFontView* font = nullptr;
  std::size_t offset = 0;
  if (txtIndex == nullptr || !rezarizede::detail::locateShape(*this, shape, font, offset)) {
    return;
  }
  rezarizede::detail::strokeShape(*font, offset, x, y, xScale, yScale, stripeStarts, stripePoints);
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
