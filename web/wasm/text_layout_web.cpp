// The text-layout layer's C interface, called by web/src/shx.js. Styles, placements and
// options come in as one array of doubles (the order below, which shx.js writes); the
// points go out as x, y, z triples in shx_layout_doubles, the polyline starts in
// shx_layout_ints and every measure as JSON in shx_layout_text, each number written so
// that it reads back as the same double.
#include "text_layout_web.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "layout_json.h"
#include "library_fonts.h"

namespace shxweb {

bool reloadLayoutFonts(LayoutSession& s, const std::vector<std::uint8_t>* textFile,
                       const std::vector<std::uint8_t>* ideographFile) {
  QvGeShx fresh;
  if ((textFile != nullptr && !loadIntoLibrary(fresh, qvshx::FontKind::kText, *textFile)) ||
      (ideographFile != nullptr &&
       !loadIntoLibrary(fresh, qvshx::FontKind::kIdeograph, *ideographFile))) {
    return false;
  }
  s.fonts = fresh;
  return true;
}

}  // namespace shxweb

namespace {

using shxweb::LayoutSession;

// Positions in the parameter array. Style, then options, then the placement of the kind
// of layout.
enum StyleParam { kHeight, kWidthFactor, kOblique, kBackward, kUpsideDown, kVertical, kStyleEnd };
enum OptionParam {
  kSpan = kStyleEnd,
  kDrawingEscapes,
  kKeepPoints,
  kUnderline,
  kOverline,
  kStrikeThrough,
  kOptionsEnd
};
enum TextPlacementParam {
  kFirstPoint = kOptionsEnd,  // x, y, z
  kSecondPoint = kFirstPoint + 3,
  kRotation = kSecondPoint + 3,
  kHorizontal,
  kVerticalJustification,
  kNormal,  // x, y, z
};
enum ParagraphPlacementParam {
  kInsertionPoint = kOptionsEnd,  // x, y, z
  kParagraphRotation = kInsertionPoint + 3,
  kAttachment,
  kReferenceWidth,
  kLineSpacingFactor,
  kLineSpacingStyle,
  kParagraphNormal,  // x, y, z
};

// The kinds of layout: 0 one TEXT entity, 1 multi-line text.
constexpr int kParagraphs = 1;

// An enumeration's value as JavaScript passed it (an integer there); any value an int
// cannot hold becomes -1, which no enumeration uses.
int enumValue(double v) {
  return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : -1;
}

QvGePoint pointAt(const double* p) { return QvGePoint(p[0], p[1], p[2]); }
QvGeVector vectorAt(const double* p) { return QvGeVector(p[0], p[1], p[2]); }

}  // namespace

extern "C" {

// Lays out font codes (kind 0: one TEXT entity, layoutCodes; 1: multi-line text,
// layoutParagraphCodes) with the parameters in `params`. Returns the layout's result (1
// when its status is kOk); the measures are in shx_layout_text either way.
EMSCRIPTEN_KEEPALIVE int shx_layout(LayoutSession* s, int kind, const std::uint32_t* codes,
                                    std::size_t count, const double* params) {
  QvGeTextStyle style;
  style.height = params[kHeight];
  style.widthFactor = params[kWidthFactor];
  style.oblique = params[kOblique];
  style.backward = params[kBackward] != 0.0;
  style.upsideDown = params[kUpsideDown] != 0.0;
  style.vertical = params[kVertical] != 0.0;
  QvGeTextOptions options;
  options.span = static_cast<QvTextSpan>(enumValue(params[kSpan]));
  options.drawingEscapes = params[kDrawingEscapes] != 0.0;
  options.keepPoints = params[kKeepPoints] != 0.0;
  options.underline = params[kUnderline];
  options.overline = params[kOverline];
  options.strikeThrough = params[kStrikeThrough];
  bool ok = false;
  if (kind == kParagraphs) {
    QvGeParagraphPlacement at;
    at.insertionPoint = pointAt(params + kInsertionPoint);
    at.rotation = params[kParagraphRotation];
    at.attachment = static_cast<QvTextAttachment>(enumValue(params[kAttachment]));
    at.referenceWidth = params[kReferenceWidth];
    at.lineSpacingFactor = params[kLineSpacingFactor];
    at.lineSpacingStyle = static_cast<QvTextLineSpacing>(enumValue(params[kLineSpacingStyle]));
    at.normal = vectorAt(params + kParagraphNormal);
    ok = s->result.layoutParagraphCodes(s->fonts, codes, count, style, at, options);
  } else {
    QvGeTextPlacement at;
    at.firstPoint = pointAt(params + kFirstPoint);
    at.secondPoint = pointAt(params + kSecondPoint);
    at.rotation = params[kRotation];
    at.horizontal = static_cast<QvTextHorizontal>(enumValue(params[kHorizontal]));
    at.vertical = static_cast<QvTextVertical>(enumValue(params[kVerticalJustification]));
    at.normal = vectorAt(params + kNormal);
    ok = s->result.layoutCodes(s->fonts, codes, count, style, at, options);
  }
  const QvGeTextLayout& r = s->result;
  s->ints.assign(r.starts.begin(), r.starts.end());
  s->doubles.resize(3 * r.points.size());
  for (std::size_t i = 0; i < r.points.size(); ++i) {
    s->doubles[3 * i] = r.points[i].x;
    s->doubles[3 * i + 1] = r.points[i].y;
    s->doubles[3 * i + 2] = r.points[i].z;
  }
  shxweb::writeLayoutJson(r, ok, s->text);
  return ok ? 1 : 0;
}

// Gives back the memory of a large layout once JavaScript has copied it out: the result
// vectors keep their capacity from one layout to the next, up to this many points.
EMSCRIPTEN_KEEPALIVE void shx_layout_trim(LayoutSession* s) {
  constexpr std::size_t kKeptPoints = std::size_t{1} << 16;
  if (s->result.points.capacity() > kKeptPoints || s->doubles.capacity() > 3 * kKeptPoints ||
      s->ints.capacity() > kKeptPoints || s->result.lines.capacity() > kKeptPoints) {
    s->result = QvGeTextLayout();
    std::vector<double>().swap(s->doubles);
    std::vector<std::int32_t>().swap(s->ints);
    std::string().swap(s->text);
  }
}

// The metrics of the session's font of a kind (0 text, 1 ideograph) as JSON in
// shx_layout_text: {loaded, above, below, modes, unicode, lineFeed}.
EMSCRIPTEN_KEEPALIVE void shx_font_metrics(LayoutSession* s, int kind) {
  shxweb::writeFontMetricsJson(kind == 0 ? s->fonts.textFontMetrics() : s->fonts.ideographFontMetrics(), s->text);
}

// Whether the text font has a shape numbered `code` (QvGeShx::hasTextShape).
EMSCRIPTEN_KEEPALIVE int shx_has_text_shape(LayoutSession* s, std::uint32_t code) {
  return s->fonts.hasTextShape(code) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* shx_layout_ints(LayoutSession* s) { return s->ints.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_layout_ints_size(LayoutSession* s) { return s->ints.size(); }
EMSCRIPTEN_KEEPALIVE const double* shx_layout_doubles(LayoutSession* s) {
  return s->doubles.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t shx_layout_doubles_size(LayoutSession* s) {
  return s->doubles.size();
}
EMSCRIPTEN_KEEPALIVE const char* shx_layout_text(LayoutSession* s) { return s->text.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_layout_text_size(LayoutSession* s) { return s->text.size(); }

}  // extern "C"
