// What the text layouts share: decoding a string into font codes and decoration toggles,
// resolving codes to the loaded fonts' shapes, boxes, and the entity's coordinate system.
#ifndef REZARIZEDE_SRC_TEXT_TEXT_CODES_H
#define REZARIZEDE_SRC_TEXT_TEXT_CODES_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rezarizede/context.h"
#include "rezarizede/matrix.h"
#include "rezarizede/point.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "rezarizede/vector.h"
#include "shx_arc.h"
#include "shx_font_data.h"

namespace rezarizede {
namespace detail {
namespace layout {

constexpr std::uint32_t kLineFeedCode = 10;
// Multi-line spacing of drawings: five units of line for three of capital height.
constexpr double kDefaultLineSpacing = 5.0 / 3.0;
constexpr double kMaxObliqueDegrees = 85.0;

// One unit of decoded text.
struct Token {
  enum Kind : unsigned char { kCode, kLineFeed, kToggle };
  Kind kind;
  // kToggle: 0 overline, 1 underline, 2 strike-through.
  unsigned char decoration;
  // The code came from a `%%` code: it never pairs, and 256 and 257 fall back to the
  // text codes 0xB0 and 0xB1.
  bool percent;
  std::uint32_t code;
};

inline bool isDigit(std::uint32_t c) noexcept { return c >= '0' && c <= '9'; }

inline int hexValue(std::uint32_t c) noexcept {
  if (c >= '0' && c <= '9') {
    return static_cast<int>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<int>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<int>(c - 'A' + 10);
  }
  return -1;
}

inline std::uint32_t lower(std::uint32_t c) noexcept { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Decodes a string of units (bytes, or the host's codes) into tokens.
class Decoder {
 public:
  Decoder(const std::uint32_t* units, std::size_t count, bool pairBytes, bool unicodeFont,
          bool escapes) noexcept
      : u_(units), n_(count), pair_(pairBytes), unicode_(unicodeFont), escapes_(escapes) {}

  unsigned notes = 0;

  void run(std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < n_) {
      Token t{};
      bool keep = true;
      i += step(i, t, keep);
      if (keep) {
        out.push_back(t);
      }
    }
  }

  // Decodes the token at i (i < count) into t and returns how many units it took; keep is
  // false for a control that draws nothing.
  std::size_t step(std::size_t i, Token& t, bool& keep) {
    std::size_t used = percentAt(i, t);
    if (used == 0 && escapes_) {
      used = escapeAt(i, t);
    }
    if (used == 0) {
      used = plainAt(i, t);
    }
    keep = !dropped_;
    dropped_ = false;
    return used;
  }

 private:
  std::uint32_t at(std::size_t i) const noexcept { return i < n_ ? u_[i] : 0xFFFFFFFFu; }

  // A `%%` code at i: its length, 0 when there is none (the text stays literal).
  std::size_t percentAt(std::size_t i, Token& t) const noexcept {
    if (at(i) != '%' || at(i + 1) != '%' || i + 2 >= n_) {
      return 0;
    }
    const std::uint32_t c = lower(at(i + 2));
    t = Token{Token::kCode, 0, true, 0};
    switch (c) {
      case 'd':
        t.code = unicode_ ? 0xB0u : 256u;
        return 3;
      case 'p':
        t.code = unicode_ ? 0xB1u : 257u;
        return 3;
      case 'c':
        t.code = unicode_ ? 0x2205u : 258u;
        return 3;
      case '%':
        t.code = '%';
        return 3;
      case 'o':
      case 'u':
      case 'k':
        t.kind = Token::kToggle;
        t.decoration = c == 'o' ? 0 : c == 'u' ? 1 : 2;
        return 3;
      default:
        break;
    }
    if (isDigit(at(i + 2)) && isDigit(at(i + 3)) && isDigit(at(i + 4))) {
      const std::uint32_t v = (at(i + 2) - '0') * 100 + (at(i + 3) - '0') * 10 + (at(i + 4) - '0');
      if (v != 0) {
        t.code = v;
        t.kind = v == kLineFeedCode ? Token::kLineFeed : Token::kCode;
        return 5;
      }
    }
    return 0;
  }

  // `\M+nXXXX`, `\U+XXXX` and caret controls at i.
  std::size_t escapeAt(std::size_t i, Token& t) noexcept {
    const std::uint32_t c = at(i);
    if (c == '\\' && at(i + 2) == '+') {
      const std::uint32_t kind = at(i + 1);
      if (kind == 'M' && at(i + 3) >= '1' && at(i + 3) <= '5') {
        int v = 0;
        for (std::size_t k = 4; k < 8; ++k) {
          const int h = hexValue(at(i + k));
          if (h < 0) {
            return 0;
          }
          v = v * 16 + h;
        }
        t = Token{Token::kCode, 0, false, static_cast<std::uint32_t>(v)};
        return 8;
      }
      if (kind == 'U' && hexValue(at(i + 3)) >= 0 && hexValue(at(i + 4)) >= 0 &&
          hexValue(at(i + 5)) >= 0 && hexValue(at(i + 6)) >= 0) {
        notes |= kTextNoteUnicodeEscapeLiteral;
      }
      return 0;
    }
    if (c == '^' && i + 1 < n_) {
      const std::uint32_t d = at(i + 1);
      if (d == ' ') {  // a caret and a space: a literal caret
        t = Token{Token::kCode, 0, false, '^'};
        return 2;
      }
      if (d >= '@' && d <= '_') {
        if (d == 'J') {
          t = Token{Token::kLineFeed, 0, false, kLineFeedCode};
        } else {
          notes |= kTextNoteControlDropped;
          dropped_ = true;
        }
        return 2;
      }
    }
    return 0;
  }

  // A unit as it stands; with an ideograph font, a byte of 0xA1 or more and the next one
  // as lead and trail, unless the next one is a line feed or starts a `%%` code.
  std::size_t plainAt(std::size_t i, Token& t) const noexcept {
    const std::uint32_t c = at(i);
    if (c == kLineFeedCode) {
      t = Token{Token::kLineFeed, 0, false, kLineFeedCode};
      return 1;
    }
    if (pair_ && c >= kFirstCodeByte && c <= 0xFF && i + 1 < n_ && at(i + 1) != kLineFeedCode) {
      Token probe{};
      if (percentAt(i + 1, probe) == 0) {
        t = Token{Token::kCode, 0, false, c * 256 + at(i + 1)};
        return 2;
      }
    }
    t = Token{Token::kCode, 0, false, c};
    return 1;
  }

  const std::uint32_t* u_;
  std::size_t n_;
  bool pair_;
  bool unicode_;
  bool escapes_;
  bool dropped_ = false;
};

// A shape of one of the loaded fonts, with the scale that font's shape units take.
struct Glyph {
  const ShxFontView* view;
  std::int32_t offset;
  int font;  // 0 text font, 1 ideograph font
};

// The loaded fonts as the layout reads them.
class Fonts {
 public:
  explicit Fonts(const QvGeShx& shx) noexcept
      : text_(shx.txtIndex != nullptr ? textFontOf(shx.txtIndex) : nullptr),
        ideographs_(shx.hzIndex != nullptr ? ideographFontOf(shx.hzIndex) : nullptr),
        textDefault_(shx.txtDefaultOffset) {}

  const ShxTextFont* text() const noexcept { return text_; }
  const ShxIdeographFont* ideographs() const noexcept { return ideographs_; }
  const FontMetrics* metrics(int font) const noexcept {
    return font == 0 ? (text_ != nullptr ? &text_->metrics : nullptr)
                     : (ideographs_ != nullptr ? &ideographs_->metrics : nullptr);
  }

  static bool isIdeographCode(std::uint32_t code) noexcept {
    return code <= 0xFFFF && (code >> 8) >= kFirstCodeByte && (code & 0xFF) >= kFirstCodeByte;
  }

  // The shapes a code draws (none, one, or the default twice for a missing ideograph);
  // false when the code is drawn otherwise than as itself.
  bool resolve(const Token& t, Glyph* glyphs, int& count) const noexcept {
    count = 0;
    const std::uint32_t code = t.code;
    if (isIdeographCode(code)) {
      if (ideographs_ == nullptr) {
        return false;
      }
      const std::uint32_t lead = code >> 8;
      const std::uint32_t trail = code & 0xFF;
      if (lead <= kLastCodeByte && trail <= kLastCodeByte) {
        const std::int32_t offset =
            ideographs_->cells[(trail - kFirstCodeByte) * kIdeographSide + (lead - kFirstCodeByte)];
        if (offset >= 0) {
          glyphs[count++] = Glyph{&ideographs_->view, offset, 1};
          return true;
        }
      }
      if (text_ != nullptr) {
        glyphs[count++] = Glyph{&text_->view, textDefault_, 0};
        glyphs[count++] = Glyph{&text_->view, textDefault_, 0};
      }
      return false;
    }
    if (text_ == nullptr) {
      return false;
    }
    std::int32_t offset = -1;
    if (code < 256) {
      offset = text_->ownShape[code];
    } else if (code <= 0xFFFF) {
      offset = wideShapeOffset(*text_, code);
      if (offset < 0 && t.percent && !text_->metrics.unicode && (code == 256 || code == 257)) {
        offset = text_->ownShape[code == 256 ? 0xB0 : 0xB1];
      }
    }
    if (offset >= 0) {
      glyphs[count++] = Glyph{&text_->view, offset, 0};
      return true;
    }
    glyphs[count++] = Glyph{&text_->view, textDefault_, 0};
    return false;
  }

 private:
  const ShxTextFont* text_;
  const ShxIdeographFont* ideographs_;
  std::int32_t textDefault_;
};

inline void addToBox(QvGeTextBox& box, double x, double y) noexcept {
  if (box.empty) {
    box = QvGeTextBox{false, x, y, x, y};
    return;
  }
  box.minX = x < box.minX ? x : box.minX;
  box.maxX = x > box.maxX ? x : box.maxX;
  box.minY = y < box.minY ? y : box.minY;
  box.maxY = y > box.maxY ? y : box.maxY;
}

inline void addBox(QvGeTextBox& box, const QvGeTextBox& other, double dx, double dy) noexcept {
  if (!other.empty) {
    addToBox(box, other.minX + dx, other.minY + dy);
    addToBox(box, other.maxX + dx, other.maxY + dy);
  }
}

inline bool finite(const QvGePoint& p) noexcept {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The entity's coordinate system in world coordinates: the arbitrary-axis rule of drawing
// files. x = (Wy or Wz) x N, chosen by whether N lies within 1/64 of the world z axis.
inline QvGeMatrix entityToWorld(const QvGeVector& normal) noexcept {
  // Scaled by its largest component first, so that a long normal's length cannot overflow.
  const double big =
      std::fmax(std::fabs(normal.x), std::fmax(std::fabs(normal.y), std::fabs(normal.z)));
  const QvGeVector scaled = normal / big;
  const QvGeVector n = scaled / scaled.length();
  const double limit = 1.0 / 64.0;
  const QvGeVector ax = std::fabs(n.x) < limit && std::fabs(n.y) < limit
                            ? QvGeVector(0.0, 1.0, 0.0).crossProduct(n)
                            : QvGeVector(0.0, 0.0, 1.0).crossProduct(n);
  const QvGeVector x = ax / ax.length();
  const QvGeVector yy = n.crossProduct(x);
  const QvGeVector y = yy / yy.length();
  QvGeMatrix m;
  m.setCoordSystem(QvGePoint(0.0, 0.0, 0.0), x, y, n);
  return m;
}

// `first` then `second`, multiplied in the order the matrix form requires.
inline QvGeMatrix thenApply(const QvGeMatrix& first, const QvGeMatrix& second) noexcept {
  return columnForm() ? second * first : first * second;
}

inline double aboveOr(const FontMetrics* m, double whenZero) noexcept {
  return m == nullptr || m->above == 0 ? whenZero : static_cast<double>(m->above);
}

// Everything but the second point, which counts only for some justifications.
inline QvTextStatus checkInput(const QvGeTextStyle& style,
                               const QvGeTextPlacement& placement) noexcept {
  if (!(std::isfinite(style.height) && style.height > 0.0)) {
    return QvTextStatus::kBadHeight;
  }
  if (!(std::isfinite(style.widthFactor) && style.widthFactor > 0.0)) {
    return QvTextStatus::kBadWidthFactor;
  }
  // +-85 degrees are valid, also when they arrive as radians rounded either way.
  if (!(std::fabs(style.oblique) * (180.0 / kPi) <= kMaxObliqueDegrees * (1.0 + 1e-12))) {
    return QvTextStatus::kBadOblique;
  }
  if (!std::isfinite(placement.rotation)) {
    return QvTextStatus::kBadRotation;
  }
  const QvGeVector& n = placement.normal;
  if (!(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) ||
      !(n.length() >= QvGeContext::gTol.equalPoint())) {
    return QvTextStatus::kBadNormal;
  }
  if (!finite(placement.firstPoint)) {
    return QvTextStatus::kBadFirstPoint;
  }
  return QvTextStatus::kOk;
}

// Empties a layout result: no points, every measure 0, status kOk.
inline void clearLayout(QvGeTextLayout& out) {
  out.status = QvTextStatus::kOk;
  out.notes = 0;
  out.missing.clear();
  out.points.clear();
  out.starts.clear();
  out.lines.clear();
  out.decorationStart = 0;
  out.pointCount = 0;
  out.polylineCount = 0;
  out.height = out.widthFactor = out.rotation = 0.0;
  out.capLine = out.descenderLine = out.lineSpacing = 0.0;
  out.ink = out.inkSheared = QvGeTextBox{};
  out.referenceX = out.referenceY = 0.0;
  out.firstPoint = out.referencePoint = QvGePoint(0.0, 0.0, 0.0);
}

// Hands the polylines placed so far to the options' sink and forgets them, so that the
// next ones start the vectors afresh. Nothing without a sink.
inline void handOver(QvGeTextLayout& out, const QvGeTextOptions& options) {
  if (options.sink == nullptr || !options.keepPoints) {
    return;
  }
  const std::size_t n = out.points.size();
  for (std::size_t k = 0; k < out.starts.size(); ++k) {
    const std::size_t first = static_cast<std::size_t>(out.starts[k]);
    const std::size_t last =
        k + 1 < out.starts.size() ? static_cast<std::size_t>(out.starts[k + 1]) : n;
    options.sink->polyline(out.points.data() + first, last - first);
  }
  out.points.clear();
  out.starts.clear();
}

// Multi-line text (paragraph_layout.cpp).
bool runParagraphs(QvGeTextLayout& out, const QvGeShx& shx, const std::uint32_t* units,
                   std::size_t count, bool bytes, const QvGeTextStyle& style,
                   const QvGeParagraphPlacement& placement, const QvGeTextOptions& options);

}  // namespace layout
}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_TEXT_TEXT_CODES_H
