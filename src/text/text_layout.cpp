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
#include "text_codes.h"

namespace rezarizede {
namespace detail {
namespace layout {
namespace {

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

// One line traced into its frame: measures, decorations, and where its points start in
// the output.
struct TracedLine {
  QvGeTextLineMeasures measures;
  std::size_t firstPoint = 0;
  std::vector<Decoration> decorations;
};

// The length and direction of the span from the first to the second point, by IEEE
// operations alone: square roots and quotients are correctly rounded on every platform,
// where hypot, atan2, cos and sin differ in the last bit between C libraries, so aligned
// and fit text lands on the same bits in every build (the WebAssembly one included). The
// differences are scaled by a power of two, exactly, so that their squares neither
// overflow nor underflow.
struct Direction {
  double length;
  double c;
  double s;
};

Direction directionOf(double dx, double dy) noexcept {
  const double m = std::fmax(std::fabs(dx), std::fabs(dy));
  double k = 1.0;
  if (m > 0x1p500) {
    k = 0x1p-600;
  } else if (m < 0x1p-500) {
    k = 0x1p600;
  }
  const double ux = dx * k;
  const double uy = dy * k;
  const double d = std::sqrt(ux * ux + uy * uy);
  if (!(d > 0.0)) {
    return Direction{d / k, 1.0, 0.0};
  }
  return Direction{d / k, ux / d, uy / d};
}

QvGeTextBox boxOf(double minX, double minY, double maxX, double maxY, std::size_t count) noexcept {
  return count == 0 ? QvGeTextBox{} : QvGeTextBox{false, minX, minY, maxX, maxY};
}

// Points a left-justified line collects before they are handed to a sink.
constexpr std::size_t kSinkBatch = 4096;

class Layouter {
 public:
  Layouter(const Fonts& fonts, const std::vector<Token>& tokens, const QvGeTextOptions& options,
           QvGeTextLayout& out)
      : fonts_(fonts), tokens_(tokens), options_(options), out_(out) {}

  // Traces the line that starts at token `from` into its frame, lying at (0, originY) of
  // the block; returns the token after its line feed (or the end). With `keep` its points
  // (sheared, in the block frame) and polyline starts are appended to the output.
  std::size_t traceLine(std::size_t from, const LineScales& sc, double originY, bool keep,
                        const QvGeMatrix* map, TracedLine& line) {
    map_ = map;
    line.measures = QvGeTextLineMeasures{};
    line.firstPoint = out_.points.size();
    line.decorations.clear();
    const double inf = HUGE_VAL;
    place_ = TracePlacement{keep ? &out_.points : nullptr,
                            keep ? &out_.starts : nullptr,
                            0,
                            inf,
                            inf,
                            -inf,
                            -inf,
                            inf,
                            inf,
                            -inf,
                            -inf,
                            0,
                            0};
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
        trace(glyphs[g], sc, originY, penX, penY);
      }
      // Placed points (a polyline never runs on into the next glyph) go to the sink in
      // batches, so that a long left-justified line is not held whole.
      if (map != nullptr && options_.sink != nullptr && out_.points.size() >= kSinkBatch) {
        handOver(out_, options_);
      }
    }
    for (int k = 0; k < 3; ++k) {
      if (open_[k]) {
        addDecoration(line, k, openAt_[k], penX);
      }
    }
    if (!sc.vertical) {
      completeAlongX(place_);
    }
    QvGeTextLineMeasures& lm = line.measures;
    lm.ink = boxOf(place_.minX, place_.minY, place_.maxX, place_.maxY, place_.count);
    lm.inkSheared = boxOf(place_.minXs, place_.minYs, place_.maxXs, place_.maxYs, place_.count);
    lm.advance = penX;
    lm.span = options_.span == QvTextSpan::kAdvance || lm.ink.empty ? penX : lm.ink.maxX;
    lastPointCount = place_.count;
    lastPolylineCount = place_.polylines;
    return i;
  }

  // The decoration toggles open where the next line starts: a line traced twice (measured,
  // then placed) starts both times from the same ones.
  struct Toggles {
    bool open[3];
    double at[3];
  };
  Toggles toggles() const noexcept {
    return Toggles{{open_[0], open_[1], open_[2]}, {openAt_[0], openAt_[1], openAt_[2]}};
  }
  void setToggles(const Toggles& t) noexcept {
    for (int k = 0; k < 3; ++k) {
      open_[k] = t.open[k];
      openAt_[k] = t.at[k];
    }
  }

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

  // Traces one shape from the pen into the line frame and moves the pen to where it ends.
  void trace(const Glyph& g, const LineScales& sc, double originY, double& penX, double& penY) {
    const FontMetrics& m = *fonts_.metrics(g.font);
    const bool vertical = sc.vertical && m.modes == 2;
    const double s = sc.fontScale[g.font];
    const double ux = s * sc.width * sc.kx;  // x of the glyph frame per shape unit
    const double uy = s * sc.ky;
    TraceFrame f;
    f.outY = originY;
    f.map = map_;
    f.alongX = !sc.vertical;
    if (sc.vertical) {
      // The glyph frame is the line frame turned by +90 degrees, sheared about the glyph's
      // own start.
      f.ox = f.sx = penX;
      f.oy = f.sy = penY;
      f.a00 = f.b00 = 0.0;
      f.a01 = f.b01 = -uy;
      f.a10 = f.b10 = ux;
      f.a11 = 0.0;
      f.b11 = sc.shear * uy;
    } else {
      // Sheared about the line's baseline.
      f.ox = penX;
      f.oy = penY;
      f.sx = penX + sc.shear * penY;
      f.sy = penY;
      f.a00 = f.b00 = ux;
      f.a01 = 0.0;
      f.b01 = sc.shear * uy;
      f.a10 = f.b10 = 0.0;
      f.a11 = f.b11 = uy;
    }
    const TracePoint end =
        placeShape(*g.view, static_cast<std::size_t>(g.offset), vertical, f, place_);
    if (sc.vertical) {
      penX -= end.y * uy;
      penY += end.x * ux;
    } else {
      penX += end.x * ux;
      penY += end.y * uy;
    }
  }

  TracePlacement place_{};
  const QvGeMatrix* map_ = nullptr;
  const Fonts& fonts_;
  const std::vector<Token>& tokens_;
  const QvGeTextOptions& options_;
  QvGeTextLayout& out_;
  std::unordered_set<std::uint32_t> missingSeen_;
  bool open_[3] = {false, false, false};
  double openAt_[3] = {0.0, 0.0, 0.0};
};

bool run(QvGeTextLayout& out, const QvGeShx& shx, const std::uint32_t* units, std::size_t count,
         bool bytes, const QvGeTextStyle& style, const QvGeTextPlacement& placement,
         const QvGeTextOptions& options) {
  clearLayout(out);

  const QvTextHorizontal h = placement.horizontal;
  out.status = checkInput(style, placement);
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
  } else if (shx.txtIndex == nullptr && shx.hzIndex == nullptr) {
    out.status = QvTextStatus::kNoFont;
  }
  if (out.status != QvTextStatus::kOk) {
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
  // Aligned and fit text is turned by the span's direction itself; the rotation it
  // reports is that direction's angle.
  bool alignedDirection = false;
  double alignedC = 1.0;
  double alignedS = 0.0;
  if (h == QvTextHorizontal::kAligned || h == QvTextHorizontal::kFit) {
    QvGeTextLayout scratch;
    Layouter probe(fonts, tokens, options, scratch);
    TracedLine first;
    probe.traceLine(0, sc, 0.0, false, nullptr, first);
    const Direction along = directionOf(dx, dy);
    const double distance = along.length;
    const double span = first.measures.span;
    if (distance < QvGeContext::gTol.equalPoint() || !(span > 0.0)) {
      fallback = true;
      out.notes |= kTextNoteAlignmentFallback;
    } else {
      const double k = distance / span;
      sc.kx = k;
      sc.ky = h == QvTextHorizontal::kFit && !vertical ? 1.0 : k;
      rotation = std::atan2(dy, dx);
      alignedDirection = true;
      alignedC = along.c;
      alignedS = along.s;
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
  const double c = alignedDirection ? alignedC : std::cos(rotation);
  const double s = alignedDirection ? alignedS : std::sin(rotation);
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
  // The reference point's y, from the justification; middle text (72 = 4) takes it from the
  // first line's ink once that is traced.
  double refY = 0.0;
  if (!asLeft && h != QvTextHorizontal::kMiddle) {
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
  // The line frame to world coordinates: shift the reference point to the origin, mirror,
  // rotate, move onto the placement point, then from the entity's coordinate system.
  const auto lineMap = [&](double refX, std::size_t k) {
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
    return thenApply(toEntity, toWorld);
  };
  // Left text has its reference point before its lines are traced: their points are placed
  // as they are drawn. Every other line is traced in its frame first and moved afterwards;
  // for a sink, which takes points as they are placed, it is measured first instead and
  // then placed as it is traced (the same points: the same frame point through the same
  // map).
  const bool leftAligned = asLeft || h == QvTextHorizontal::kLeft;
  const bool measureFirst = !leftAligned && options.sink != nullptr && options.keepPoints;
  // The reference point's x of a line (and its y for middle text, from the first line).
  const auto justify = [&](const QvGeTextLineMeasures& lm, std::size_t k) {
    if (k == 0 && h == QvTextHorizontal::kMiddle) {
      refY = !lm.ink.empty ? (lm.ink.minY + lm.ink.maxY) * 0.5
             : vertical    ? 0.0
                           : heightUsed * 0.5;
    }
    return h == QvTextHorizontal::kRight ? lm.span : lm.span * 0.5;
  };
  double refX0 = 0.0;
  std::size_t next = 0;
  for (std::size_t k = 0; k == 0 || next < tokens.size(); ++k) {
    const double originY = (vertical ? 1.0 : -1.0) * static_cast<double>(k) * spacing;
    QvGeMatrix map;
    if (leftAligned) {
      map = lineMap(0.0, k);
    } else if (measureFirst) {
      const Layouter::Toggles toggles = layouter.toggles();
      layouter.traceLine(next, sc, originY, false, nullptr, line);
      layouter.setToggles(toggles);
      map = lineMap(justify(line.measures, k), k);
    }
    next = layouter.traceLine(next, sc, originY, options.keepPoints,
                              leftAligned || measureFirst ? &map : nullptr, line);
    const QvGeTextLineMeasures& lm = line.measures;
    double refX = 0.0;
    if (!leftAligned) {
      refX = justify(lm, k);
      if (!measureFirst) {
        map = lineMap(refX, k);
        for (std::size_t p = line.firstPoint; p < out.points.size(); ++p) {
          out.points[p].transformBy(map);
        }
      }
    }
    if (k == 0) {
      refX0 = refX;
      out.referenceX = refX;
      out.referenceY = refY;
    }
    addBox(out.ink, lm.ink, refX0 - refX, originY);
    addBox(out.inkSheared, lm.inkSheared, refX0 - refX, originY);
    out.pointCount += layouter.lastPointCount;
    out.polylineCount += layouter.lastPolylineCount;
    for (const Decoration& d : line.decorations) {
      decorations.push_back(PlacedDecoration{lineMaps.size(), originY, d});
    }
    lineMaps.push_back(map);
    out.lines.push_back(lm);
    handOver(out, options);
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
  handOver(out, options);
  out.notes |= layouter.notes;
  return true;
}

}  // namespace
}  // namespace layout
}  // namespace detail
}  // namespace rezarizede

QvGeTextSink::~QvGeTextSink() = default;

bool QvGeTextLayout::layout(const QvGeShx& fonts, const char* text, const QvGeTextStyle& style,
                            const QvGeTextPlacement& placement, const QvGeTextOptions& options) {
  std::vector<std::uint32_t> units;
  if (text != nullptr) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
      units.push_back(*p);
    }
  }
  return rezarizede::detail::layout::run(*this, fonts, units.data(), units.size(), true, style,
                                         placement, options);
}

bool QvGeTextLayout::layoutCodes(const QvGeShx& fonts, const std::uint32_t* codes,
                                 std::size_t count, const QvGeTextStyle& style,
                                 const QvGeTextPlacement& placement,
                                 const QvGeTextOptions& options) {
  return rezarizede::detail::layout::run(*this, fonts, codes, codes != nullptr ? count : 0, false,
                                         style, placement, options);
}
