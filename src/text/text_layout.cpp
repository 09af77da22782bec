// Text as drawings place it: codes decoded from the string, each traced in double precision
// in its font, scaled, justified per line, sheared, mirrored and placed in world
// coordinates through the library's matrices.
#include "rezarizede/text_layout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "rezarizede/context.h"
#include "rezarizede/matrix.h"
#include "shx_arc.h"
#include "shx_font_data.h"
#include "shx_interpreter.h"

namespace rezarizede {
namespace detail {
namespace {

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

bool isDigit(std::uint32_t c) noexcept { return c >= '0' && c <= '9'; }

int hexValue(std::uint32_t c) noexcept {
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

std::uint32_t lower(std::uint32_t c) noexcept { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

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
      std::size_t used = percentAt(i, t);
      if (used == 0 && escapes_) {
        used = escapeAt(i, t);
      }
      if (used == 0) {
        used = plainAt(i, t);
      }
      i += used;
      if (used > 0 && !dropped_) {
        out.push_back(t);
      }
      dropped_ = false;
    }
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

void addToBox(QvGeTextBox& box, double x, double y) noexcept {
  if (box.empty) {
    box = QvGeTextBox{false, x, y, x, y};
    return;
  }
  box.minX = x < box.minX ? x : box.minX;
  box.maxX = x > box.maxX ? x : box.maxX;
  box.minY = y < box.minY ? y : box.minY;
  box.maxY = y > box.maxY ? y : box.maxY;
}

void addBox(QvGeTextBox& box, const QvGeTextBox& other, double dx, double dy) noexcept {
  if (!other.empty) {
    addToBox(box, other.minX + dx, other.minY + dy);
    addToBox(box, other.maxX + dx, other.maxY + dy);
  }
}

// A decoration line of one line: from x0 to x1 at its kind's height.
struct Decoration {
  int kind;
  double x0;
  double x1;
};

// The scales every line shares.
struct LineScales {
  double fontScale[2];  // drawing units per shape unit of each font
  double width;         // width factor
  double kx;            // aligned or fit factors
  double ky;
  double shear;  // tan(oblique)
  bool vertical;
};

// One line traced into its frame: points (block frame, sheared) and measures.
struct TracedLine {
  QvGeTextLineMeasures measures;
  std::size_t firstPoint = 0;  // into the line buffer
  std::size_t firstStart = 0;
  std::vector<Decoration> decorations;
};

class Layouter {
 public:
  Layouter(const Fonts& fonts, const std::vector<Token>& tokens, const QvGeTextOptions& options,
           QvGeTextLayout& out)
      : fonts_(fonts), tokens_(tokens), options_(options), out_(out) {}

  // Traces the line that starts at token `from`; returns the token after its line feed
  // (or the end). Keeps points in the buffers when `keep`.
  std::size_t traceLine(std::size_t from, const LineScales& sc, double originY, bool keep,
                        TracedLine& line) {
    line.measures = QvGeTextLineMeasures{};
    line.firstPoint = xy_.size();
    line.firstStart = starts_.size();
    line.decorations.clear();
    lastPointCount = 0;
    lastPolylineCount = 0;
    double penX = 0.0;
    double penY = 0.0;
    for (int k = 0; k < 3; ++k) {
      if (open_[k]) {
        openAt_[k] = 0.0;
      }
    }
    std::size_t i = from;
    for (; i < tokens_.size(); ++i) {
      const Token& t = tokens_[i];
      if (t.kind == Token::kLineFeed) {
        ++i;
        break;
      }
      if (t.kind == Token::kToggle) {
        if (!sc.vertical) {
          toggle(t.decoration, penX, line);
        }
        continue;
      }
      Glyph glyphs[2];
      int count = 0;
      if (!fonts_.resolve(t, glyphs, count)) {
        noteMissing(t.code);
      }
      for (int g = 0; g < count; ++g) {
        trace(glyphs[g], sc, originY, keep, penX, penY, line);
      }
    }
    for (int k = 0; k < 3; ++k) {
      if (open_[k]) {
        addDecoration(line, k, openAt_[k], penX);
      }
    }
    line.measures.advance = penX;
    line.measures.span = options_.span == QvTextSpan::kAdvance || line.measures.ink.empty
                             ? penX
                             : line.measures.ink.maxX;
    return i;
  }

  std::vector<double> xy_;         // the current line's points, block frame, sheared
  std::vector<int> starts_;        // index of each polyline's first point in xy_ / 2
  std::size_t lastPointCount = 0;  // points and polylines of the last line traced
  std::size_t lastPolylineCount = 0;
  unsigned notes = 0;

 private:
  void toggle(int kind, double penX, TracedLine& line) {
    if (open_[kind]) {
      addDecoration(line, kind, openAt_[kind], penX);
    } else {
      openAt_[kind] = penX;
    }
    open_[kind] = !open_[kind];
  }

  static void addDecoration(TracedLine& line, int kind, double x0, double x1) {
    if (x0 != x1) {
      line.decorations.push_back(Decoration{kind, x0, x1});
    }
  }

  void noteMissing(std::uint32_t code) {
    notes |= kTextNoteMissingCharacters;
    if (missingSeen_.insert(code).second) {
      out_.missing.push_back(code);
    }
  }

  // Traces one shape from the pen, in the line frame of origin (0, originY), and moves
  // the pen to where it ends.
  void trace(const Glyph& g, const LineScales& sc, double originY, bool keep, double& penX,
             double& penY, TracedLine& line) {
    const FontMetrics& m = *fonts_.metrics(g.font);
    const bool vertical = sc.vertical && m.modes == 2;
    shapePoints_.clear();
    shapeStarts_.clear();
    const TracePoint end = traceShape(*g.view, static_cast<std::size_t>(g.offset), vertical,
                                      shapePoints_, shapeStarts_);
    lastPointCount += shapePoints_.size();
    lastPolylineCount += shapeStarts_.size();
    const double s = sc.fontScale[g.font];
    const double ux = s * sc.width * sc.kx;  // x of the glyph frame per shape unit
    const double uy = s * sc.ky;
    QvGeTextLineMeasures& lm = line.measures;
    std::size_t next = 0;
    for (std::size_t p = 0; p < shapePoints_.size(); ++p) {
      if (next < shapeStarts_.size() && static_cast<std::size_t>(shapeStarts_[next]) == p) {
        ++next;
        if (keep) {
          starts_.push_back(static_cast<int>(xy_.size() / 2));
        }
      }
      const double gx = shapePoints_[p].x * ux;
      const double gy = shapePoints_[p].y * uy;
      double x;
      double y;
      double xs;
      double ys;
      if (sc.vertical) {
        // The glyph frame is the line frame turned by +90 degrees, sheared about the
        // glyph's own start.
        x = penX - gy;
        y = penY + gx;
        xs = x;
        ys = penY + (gx + sc.shear * gy);
      } else {
        x = penX + gx;
        y = penY + gy;
        xs = x + sc.shear * y;
        ys = y;
      }
      addToBox(lm.ink, x, y);
      addToBox(lm.inkSheared, xs, ys);
      if (keep) {
        xy_.push_back(xs);
        xy_.push_back(ys + originY);
      }
    }
    if (sc.vertical) {
      penX -= end.y * uy;
      penY += end.x * ux;
    } else {
      penX += end.x * ux;
      penY += end.y * uy;
    }
  }

  const Fonts& fonts_;
  const std::vector<Token>& tokens_;
  const QvGeTextOptions& options_;
  QvGeTextLayout& out_;
  std::vector<TracePoint> shapePoints_;
  std::vector<int> shapeStarts_;
  std::unordered_set<std::uint32_t> missingSeen_;
  bool open_[3] = {false, false, false};
  double openAt_[3] = {0.0, 0.0, 0.0};
};

bool finite(const QvGePoint& p) noexcept {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Everything but the second point, which counts only for some justifications.
QvTextStatus checkInput(const QvGeTextStyle& style, const QvGeTextPlacement& placement) noexcept {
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

// The entity's coordinate system in world coordinates: the arbitrary-axis rule of drawing
// files. x = (Wy or Wz) x N, chosen by whether N lies within 1/64 of the world z axis.
QvGeMatrix entityToWorld(const QvGeVector& normal) noexcept {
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
QvGeMatrix thenApply(const QvGeMatrix& first, const QvGeMatrix& second) noexcept {
  return columnForm() ? second * first : first * second;
}

double aboveOr(const FontMetrics* m, double whenZero) noexcept {
  return m == nullptr || m->above == 0 ? whenZero : static_cast<double>(m->above);
}

bool run(QvGeTextLayout& out, const QvGeShx& shx, const std::uint32_t* units, std::size_t count,
         bool bytes, const QvGeTextStyle& style, const QvGeTextPlacement& placement,
         const QvGeTextOptions& options) {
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

  const QvTextHorizontal h = placement.horizontal;
  out.status = checkInput(style, placement);
  if (out.status == QvTextStatus::kOk && shx.txtIndex == nullptr && shx.hzIndex == nullptr) {
    out.status = QvTextStatus::kNoFont;
  }
  if (out.status != QvTextStatus::kOk) {
    return false;
  }
  const Fonts fonts(shx);

  std::vector<Token> tokens;
  tokens.reserve(count);
  Decoder decoder(units, count, bytes && fonts.ideographs() != nullptr,
                  fonts.text() != nullptr && fonts.text()->metrics.unicode, options.drawingEscapes);
  decoder.run(tokens);
  out.notes |= decoder.notes;

  // Vertical text needs every font that draws a character to be able to.
  bool vertical = style.vertical;
  if (vertical) {
    for (const Token& t : tokens) {
      if (t.kind != Token::kCode) {
        continue;
      }
      // The fonts that actually draw it: a missing ideograph is the text font's default.
      Glyph glyphs[2];
      int drawn = 0;
      fonts.resolve(t, glyphs, drawn);
      for (int g = 0; g < drawn && vertical; ++g) {
        if (fonts.metrics(glyphs[g].font)->modes != 2) {
          vertical = false;
          out.notes |= kTextNoteVerticalRefused;
        }
      }
      if (!vertical) {
        break;
      }
    }
  }

  // The vertical justification counts only for left, center and right horizontal text;
  // left at the baseline is placed by the first point, everything else by the second.
  const QvTextVertical v = vertical || h == QvTextHorizontal::kAligned ||
                                   h == QvTextHorizontal::kMiddle || h == QvTextHorizontal::kFit
                               ? QvTextVertical::kBaseline
                               : placement.vertical;
  const bool byFirstPoint = h == QvTextHorizontal::kLeft && v == QvTextVertical::kBaseline;
  if (!byFirstPoint && !finite(placement.secondPoint)) {
    out.status = QvTextStatus::kBadSecondPoint;
    out.notes = 0;
    out.missing.clear();
    return false;
  }

  LineScales sc{};
  sc.fontScale[0] = style.height / aboveOr(fonts.metrics(0), 6.0);
  sc.fontScale[1] = style.height / aboveOr(fonts.metrics(1), 16.0);
  sc.width = style.widthFactor;
  sc.kx = 1.0;
  sc.ky = 1.0;
  sc.shear = std::tan(style.oblique);
  sc.vertical = vertical;

  // Aligned and fit: one scale from the first line's span at the style's size.
  const double dx = placement.secondPoint.x - placement.firstPoint.x;
  const double dy = placement.secondPoint.y - placement.firstPoint.y;
  bool fallback = false;
  double rotation = placement.rotation;
  if (h == QvTextHorizontal::kAligned || h == QvTextHorizontal::kFit) {
    QvGeTextLayout scratch;
    Layouter probe(fonts, tokens, options, scratch);
    TracedLine first;
    probe.traceLine(0, sc, 0.0, false, first);
    const double distance = std::hypot(dx, dy);
    const double span = first.measures.span;
    if (distance < QvGeContext::gTol.equalPoint() || !(span > 0.0)) {
      fallback = true;
      out.notes |= kTextNoteAlignmentFallback;
    } else {
      const double k = distance / span;
      sc.kx = k;
      sc.ky = h == QvTextHorizontal::kFit && !vertical ? 1.0 : k;
      rotation = std::atan2(dy, dx);
    }
  }
  const bool asLeft = byFirstPoint || fallback;

  const double heightUsed = style.height * sc.ky;
  const FontMetrics* lineFont = fonts.text() != nullptr ? fonts.metrics(0) : fonts.metrics(1);
  const int lineFontIndex = fonts.text() != nullptr ? 0 : 1;
  const double sUsed = sc.fontScale[lineFontIndex] * sc.ky;
  const double spacingNominal = fonts.text() != nullptr && fonts.text()->metrics.lineFeed > 0.0
                                    ? fonts.text()->metrics.lineFeed * sc.fontScale[0]
                                    : kDefaultLineSpacing * style.height;
  const double spacing = spacingNominal * sc.ky;
  out.height = heightUsed;
  out.widthFactor = style.widthFactor * (h == QvTextHorizontal::kFit && !vertical ? sc.kx : 1.0);
  out.rotation = rotation;
  out.capLine = heightUsed;
  out.descenderLine = -static_cast<double>(lineFont->below) * sUsed;
  out.lineSpacing = spacing;

  // Where the reference point goes, and the entity-to-world map every line shares.
  QvGePoint place = placement.firstPoint;
  if (!asLeft) {
    place =
        h == QvTextHorizontal::kAligned || h == QvTextHorizontal::kFit
            ? QvGePoint(placement.firstPoint.x + dx * 0.5, placement.firstPoint.y + dy * 0.5,
                        placement.firstPoint.z)
            : QvGePoint(placement.secondPoint.x, placement.secondPoint.y, placement.firstPoint.z);
  }
  out.referencePoint = place;
  const QvGeMatrix toWorld = entityToWorld(placement.normal);
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  const double mx = style.backward ? -1.0 : 1.0;
  const double my = style.upsideDown ? -1.0 : 1.0;

  Layouter layouter(fonts, tokens, options, out);
  TracedLine line;
  std::vector<QvGeMatrix> lineMaps;
  struct PlacedDecoration {
    std::size_t line;
    double originY;
    Decoration d;
  };
  std::vector<PlacedDecoration> decorations;
  double refY = 0.0;
  double refX0 = 0.0;
  std::size_t next = 0;
  for (std::size_t k = 0; k == 0 || next < tokens.size(); ++k) {
    const double originY = (vertical ? 1.0 : -1.0) * static_cast<double>(k) * spacing;
    layouter.xy_.clear();
    layouter.starts_.clear();
    next = layouter.traceLine(next, sc, originY, options.keepPoints, line);
    const QvGeTextLineMeasures& lm = line.measures;
    const double span = lm.span;
    double refX = 0.0;
    if (!asLeft) {
      refX = h == QvTextHorizontal::kLeft ? 0.0 : h == QvTextHorizontal::kRight ? span : span * 0.5;
    }
    if (k == 0) {
      refX0 = refX;
      if (!asLeft) {
        if (h == QvTextHorizontal::kMiddle) {
          refY = !lm.ink.empty ? (lm.ink.minY + lm.ink.maxY) * 0.5
                 : vertical    ? 0.0
                               : heightUsed * 0.5;
        } else {
          switch (v) {
            case QvTextVertical::kTop:
              refY = heightUsed;
              break;
            case QvTextVertical::kMiddle:
              refY = heightUsed * 0.5;
              break;
            case QvTextVertical::kBottom:
              refY = out.descenderLine;
              break;
            case QvTextVertical::kBaseline:
              break;
          }
        }
      }
      out.referenceX = refX;
      out.referenceY = refY;
    }
    addBox(out.ink, lm.ink, refX0 - refX, originY);
    addBox(out.inkSheared, lm.inkSheared, refX0 - refX, originY);

    // The line frame to the entity's coordinate system: shift the reference point to the
    // origin, mirror, rotate, move onto the placement point.
    const double ox = mx * -refX;
    const double oy = my * -refY;
    QvGeMatrix toEntity;
    toEntity.setCoordSystem(
        QvGePoint(place.x + (c * ox - s * oy), place.y + (s * ox + c * oy), place.z),
        QvGeVector(c * mx, s * mx, 0.0), QvGeVector(-s * my, c * my, 0.0),
        QvGeVector(0.0, 0.0, 1.0));
    if (k == 0) {
      out.firstPoint = QvGePoint(0.0, 0.0, 0.0).transformBy(toEntity);
    }
    const QvGeMatrix map = thenApply(toEntity, toWorld);
    out.pointCount += layouter.lastPointCount;
    out.polylineCount += layouter.lastPolylineCount;
    if (options.keepPoints) {
      const int base = static_cast<int>(out.points.size());
      for (int start : layouter.starts_) {
        out.starts.push_back(base + start);
      }
      const std::vector<double>& xy = layouter.xy_;
      for (std::size_t p = 0; p + 1 < xy.size(); p += 2) {
        out.points.push_back(QvGePoint(xy[p], xy[p + 1], 0.0).transformBy(map));
      }
    }
    for (const Decoration& d : line.decorations) {
      decorations.push_back(PlacedDecoration{lineMaps.size(), originY, d});
    }
    lineMaps.push_back(map);
    out.lines.push_back(lm);
  }

  out.decorationStart = out.starts.size();
  const double heights[3] = {options.overline, options.underline, options.strikeThrough};
  for (const PlacedDecoration& pd : decorations) {
    const double yd = heights[pd.d.kind] * heightUsed;
    const double shift = sc.shear * yd;
    out.pointCount += 2;
    out.polylineCount += 1;
    if (options.keepPoints) {
      out.starts.push_back(static_cast<int>(out.points.size()));
      const QvGeMatrix& map = lineMaps[pd.line];
      out.points.push_back(QvGePoint(pd.d.x0 + shift, pd.originY + yd, 0.0).transformBy(map));
      out.points.push_back(QvGePoint(pd.d.x1 + shift, pd.originY + yd, 0.0).transformBy(map));
    }
  }
  out.notes |= layouter.notes;
  return true;
}

}  // namespace
}  // namespace detail
}  // namespace rezarizede

bool QvGeTextLayout::layout(const QvGeShx& fonts, const char* text, const QvGeTextStyle& style,
                            const QvGeTextPlacement& placement, const QvGeTextOptions& options) {
  std::vector<std::uint32_t> units;
  if (text != nullptr) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
      units.push_back(*p);
    }
  }
  return rezarizede::detail::run(*this, fonts, units.data(), units.size(), true, style, placement,
                                 options);
}

bool QvGeTextLayout::layoutCodes(const QvGeShx& fonts, const std::uint32_t* codes,
                                 std::size_t count, const QvGeTextStyle& style,
                                 const QvGeTextPlacement& placement,
                                 const QvGeTextOptions& options) {
  return rezarizede::detail::run(*this, fonts, codes, codes != nullptr ? count : 0, false, style,
                                 placement, options);
}
