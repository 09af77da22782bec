// Multi-line text as drawings place it: inline codes read into characters with their own
// height, width factor, slant, tracking and decorations; paragraphs wrapped at spaces;
// lines spaced, aligned at the attachment point and placed through the library's matrices.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "rezarizede/context.h"
#include "rezarizede/matrix.h"
#include "rezarizede/text_layout.h"
#include "shx_font_data.h"
#include "shx_interpreter.h"
#include "text_codes.h"

namespace rezarizede {
namespace detail {
namespace layout {
namespace {

// Bounds for a \T value: one outside them is clamped to the nearer bound and noted, so \T5; tracks
// at 4.0 and \T0.5; at 0.75.
constexpr double kMinTracking = 0.75;
constexpr double kMaxTracking = 4.0;

// What a character looks like: the style where it stands in the string.
struct CharStyle {
  // Height in drawing units; the shape scale of every glyph is this height over its font's height
  // above the baseline.
  double height;
  // Width factor: scales both the glyph's x coordinates and its advance.
  double width;
  double shear;  // tan(oblique)
  // Multiplies only the advance, so it widens the gaps between characters without stretching their
  // shapes.
  double tracking;
  unsigned decorations;  // bit 0 overline, 1 underline, 2 strike-through
};

// A character of the text: a code to draw, or the end of a paragraph.
struct Item {
  enum Kind : unsigned char { kGlyph, kBreak };
  Kind kind;
  bool breakable;  // a space lines may wrap at
  std::uint32_t code;
  bool percent;
  CharStyle style;
  // Filled when traced: the range of its shape points and polyline starts, its advance
  // (drawing units, along the baseline) and the shape scale.
  std::size_t firstPoint;
  std::size_t pointCount;
  std::size_t firstStart;
  std::size_t startCount;
  double advance;
};

// Reads the string into items. Inline codes are `\` and a letter; a value runs to `;`.
class Reader {
 public:
  // The decoder turns units that are not inline codes or braces into tokens.
  Reader(const std::uint32_t* units, std::size_t count, bool pairBytes, bool unicodeFont,
         const CharStyle& base) noexcept
      : u_(units), n_(count), decoder_(units, count, pairBytes, unicodeFont, false), style_(base) {}

  // kTextNoteCodeSkipped is set here when a code is ignored, cut or clamped; runParagraphs copies
  // it into the layout's notes.
  unsigned notes = 0;

  // Braces save and restore the whole style: an unmatched '}' does nothing and an unclosed '{'
  // leaves its style in force to the end. A backslash is offered to code() first; only when that
  // takes nothing does the decoder see it.
  void run(std::vector<Item>& out) {
    std::vector<CharStyle> groups;
    std::size_t i = 0;
    while (i < n_) {
      const std::uint32_t c = u_[i];
      if (c == '{') {
        groups.push_back(style_);
        ++i;
        continue;
      }
      if (c == '}') {
        if (!groups.empty()) {
          style_ = groups.back();
          groups.pop_back();
        }
        ++i;
        continue;
      }
      if (c == '\\' && i + 1 < n_) {
        const std::size_t used = code(i, out);
        if (used > 0) {
          i += used;
          continue;
        }
      }
      Token t{};
      bool keep = true;
      i += decoder_.step(i, t, keep);
      if (!keep) {
        continue;
      }
      // Only a plain space is breakable; the \~ space from code() is not, so words joined by it
      // never wrap apart.
      if (t.kind == Token::kLineFeed) {
        out.push_back(breakItem());
      } else if (t.kind == Token::kToggle) {
        style_.decorations ^= 1u << t.decoration;
      } else {
        out.push_back(glyph(t.code, t.percent, t.code == ' '));
      }
    }
  }

 private:
  // The item copies the style in force now, so later codes do not change characters already read.
  Item glyph(std::uint32_t code, bool percent, bool breakable) const noexcept {
    return Item{Item::kGlyph, breakable, code, percent, style_, 0, 0, 0, 0, 0.0};
  }
  Item breakItem() const noexcept {
    return Item{Item::kBreak, false, kLineFeedCode, false, style_, 0, 0, 0, 0, 0.0};
  }

  // A number from i up to a `;`: value, whether it ends with x, and the position after the
  // `;`. False when there is no `;` or no number before it.
  bool value(std::size_t i, double& v, bool& relative, std::size_t& end) const {
    // At most 64 units are searched for the `;`, which together with the terminator is exactly
    // what buffer holds.
    std::size_t j = i;
    while (j < n_ && u_[j] != ';' && j - i < 64) {
      ++j;
    }
    if (j >= n_ || u_[j] != ';' || j == i) {
      return false;
    }
    std::size_t last = j;
    // A trailing x marks the value as relative and is dropped before parsing: "2.5x;" gives v =
    // 2.5, relative true, end just past the `;`.
    relative = u_[last - 1] == 'x' || u_[last - 1] == 'X';
    if (relative) {
      --last;
    }
    char buffer[65];
    std::size_t k = 0;
    for (std::size_t p = i; p < last; ++p) {
      const std::uint32_t d = u_[p];
      // Any other character rejects the value; strtod must then consume every kept character, so
      // "1-2" fails although its characters pass.
      if (!((d >= '0' && d <= '9') || d == '.' || d == '-' || d == '+' || d == 'e' || d == 'E')) {
        return false;
      }
      buffer[k++] = static_cast<char>(d);
    }
    buffer[k] = '\0';
    char* stop = nullptr;
    v = std::strtod(buffer, &stop);
    if (stop != buffer + k || k == 0) {
      return false;
    }
    end = j + 1;
    return true;
  }

  // An inline code at i: how many units it took, 0 when it is none (the backslash is then
  // drawn as it stands).
  std::size_t code(std::size_t i, std::vector<Item>& out) {
    // A return of 0 makes run() hand the backslash to the decoder as text, and the letter and any
    // value after it follow as text too.
    const std::uint32_t d = u_[i + 1];
    switch (d) {
      case 'P':
        out.push_back(breakItem());
        return 2;
      case '~':
        out.push_back(glyph(' ', false, false));
        return 2;
      case '\\':
      case '{':
      case '}':
        out.push_back(glyph(d, false, false));
        return 2;
      case 'L':
      case 'l':
      case 'O':
      case 'o':
      case 'K':
      case 'k': {
        // Upper case switches the decoration on, lower case off: \O sets bit 0, \l clears bit 1,
        // \K sets bit 2.
        const unsigned bit = d == 'O' || d == 'o' ? 1u : d == 'L' || d == 'l' ? 2u : 4u;
        style_.decorations = d >= 'a' ? style_.decorations & ~bit : style_.decorations | bit;
        return 2;
      }
      case 'H':
      case 'W':
      case 'Q':
      case 'T': {
        double v = 0.0;
        bool relative = false;
        std::size_t end = 0;
        // A value that does not parse makes the whole code literal text rather than a code.
        if (!value(i + 2, v, relative, end)) {
          return 0;
        }
        apply(d, v, relative);
        return end - i;
      }
      case 'A':
      case 'C':
      case 'c':
      case 'F':
      case 'f':
      case 'S':
      case 'p': {
        // Not drawn by this layout: skipped up to its `;`.
        std::size_t j = i + 2;
        while (j < n_ && u_[j] != ';') {
          ++j;
        }
        notes |= kTextNoteCodeSkipped;
        // Without a `;` the code swallows the rest of the string.
        return (j < n_ ? j + 1 : n_) - i;
      }
      default:
        return 0;
    }
  }

  // Relative values apply only to H and W; for Q and T the x is read but ignored. A rejected H, W
  // or Q leaves the style unchanged.
  void apply(std::uint32_t code, double v, bool relative) noexcept {
    switch (code) {
      case 'H': {
        // Relative to the height in force: a height of 2.5 with \H0.5x; becomes 1.25.
        const double h = relative ? style_.height * v : v;
        if (std::isfinite(h) && h > 0.0) {
          style_.height = h;
        } else {
          notes |= kTextNoteCodeSkipped;
        }
        break;
      }
      case 'W': {
        const double w = relative ? style_.width * v : v;
        if (std::isfinite(w) && w > 0.0) {
          style_.width = w;
        } else {
          notes |= kTextNoteCodeSkipped;
        }
        break;
      }
      case 'Q':
        if (std::isfinite(v) && std::fabs(v) <= kMaxObliqueDegrees) {
          // The angle is in degrees, unlike the style's oblique, and is stored as its tangent.
          style_.shear = std::tan(v * (kPi / 180.0));
        } else {
          notes |= kTextNoteCodeSkipped;
        }
        break;
      default:  // 'T'
        if (!std::isfinite(v)) {
          notes |= kTextNoteCodeSkipped;
          break;
        }
        if (v < kMinTracking || v > kMaxTracking) {
          notes |= kTextNoteCodeSkipped;
          v = v < kMinTracking ? kMinTracking : kMaxTracking;
        }
        style_.tracking = v;
        break;
    }
  }

  const std::uint32_t* u_;
  std::size_t n_;
  Decoder decoder_;
  CharStyle style_;
};

// A line: a range of items, and what it measures in its own frame.
struct Line {
  // Indices into the item vector; a line may hold no items, as an empty paragraph does.
  std::size_t first;
  std::size_t last;  // one past
  // Greatest character height on the line, set while measuring it.
  double tallest;
  QvGeTextLineMeasures measures;
};

// Insertion point, rotation and normal go through the single-line check; the paragraph fields are
// checked here. A reference width of 0 is valid and turns wrapping off. The spacing-factor test
// also rejects NaN, because every comparison with NaN fails.
QvTextStatus checkParagraph(const QvGeTextStyle& style,
                            const QvGeParagraphPlacement& placement) noexcept {
  QvGeTextPlacement single;
  single.firstPoint = placement.insertionPoint;
  single.rotation = placement.rotation;
  single.normal = placement.normal;
  const QvTextStatus s = checkInput(style, single);
  if (s != QvTextStatus::kOk) {
    return s;
  }
  const int attachment = static_cast<int>(placement.attachment);
  const int spacing = static_cast<int>(placement.lineSpacingStyle);
  if (!(std::isfinite(placement.referenceWidth) && placement.referenceWidth >= 0.0) ||
      !(placement.lineSpacingFactor >= 0.25 && placement.lineSpacingFactor <= 4.0) ||
      attachment < 1 || attachment > 9 || spacing < 1 || spacing > 2) {
    return QvTextStatus::kBadParagraph;
  }
  return QvTextStatus::kOk;
}

}  // namespace

// Fails only for bad input or when no font is given; a missing character still gives true, with a
// note. Items are read, each glyph is traced once, the items are broken into lines, each line is
// measured in its own frame, and the lines are then spaced, aligned and mapped out. Decoration
// lines come last.
bool runParagraphs(QvGeTextLayout& out, const QvGeShx& shx, const std::uint32_t* units,
                   std::size_t count, bool bytes, const QvGeTextStyle& style,
                   const QvGeParagraphPlacement& placement, const QvGeTextOptions& options) {
  clearLayout(out);
  out.status = checkParagraph(style, placement);
  if (out.status == QvTextStatus::kOk && shx.txtIndex == nullptr && shx.hzIndex == nullptr) {
    out.status = QvTextStatus::kNoFont;
  }
  if (out.status != QvTextStatus::kOk) {
    return false;
  }
  const Fonts fonts(shx);
  // Height above the baseline of the text font (index 0) and of the ideograph font (index 1), in
  // shape units. With 6, a character of height 2.5 scales shape units by 2.5 / 6.
  const double fontAbove[2] = {aboveOr(fonts.metrics(0), 6.0), aboveOr(fonts.metrics(1), 16.0)};

  std::vector<Item> items;
  // The style's oblique goes straight into tan, so it is taken in radians here.
  const CharStyle base{style.height, style.widthFactor, std::tan(style.oblique), 1.0, 0u};
  // Pairs of bytes are combined only for byte input when an ideograph font exists.
  Reader reader(units, count, bytes && fonts.ideographs() != nullptr,
                fonts.text() != nullptr && fonts.text()->metrics.unicode, base);
  reader.run(items);
  out.notes |= reader.notes;

  // Each character traced once, in shape units.
  std::vector<TracePoint> points;
  std::vector<int> starts;
  std::vector<double> scales;  // per point: the shape scale of its glyph
  // Each missing code goes into out.missing once, in the order it is first met.
  std::unordered_set<std::uint32_t> missingSeen;
  for (Item& item : items) {
    if (item.kind != Item::kGlyph) {
      continue;
    }
    // One token may resolve to two glyphs that are drawn one after the other.
    Glyph glyphs[2];
    int n = 0;
    Token t{Token::kCode, 0, item.percent, item.code};
    if (!fonts.resolve(t, glyphs, n)) {
      out.notes |= kTextNoteMissingCharacters;
      if (missingSeen.insert(item.code).second) {
        out.missing.push_back(item.code);
      }
    }
    item.firstPoint = points.size();
    item.firstStart = starts.size();
    double penX = 0.0;
    for (int g = 0; g < n; ++g) {
      const double s = item.style.height / fontAbove[glyphs[g].font];
      const std::size_t from = points.size();
      const std::size_t fromStart = starts.size();
      const TracePoint end = traceShape(*glyphs[g].view, static_cast<std::size_t>(glyphs[g].offset),
                                        false, points, starts);
      // The second glyph of a pair follows the first: its points move by the first's advance,
      // kept in shape units of its own font.
      for (std::size_t p = from; p < points.size(); ++p) {
        // penX is in drawing units; dividing by this glyph's own scale puts the shift into its
        // shape units, and the per-point scale lets the measuring pass undo this correctly.
        points[p].x += penX / s;
        scales.push_back(s);
      }
      static_cast<void>(fromStart);
      // The point the trace ends at gives the glyph's advance in shape units.
      penX += end.x * s;
    }
    item.pointCount = points.size() - item.firstPoint;
    item.startCount = starts.size() - item.firstStart;
    // For example, penX 2.0 with width 0.8 and tracking 1.5 gives an advance of 2.4.
    item.advance = penX * item.style.width * item.style.tracking;
  }

  // Lines: paragraphs, wrapped at spaces.
  std::vector<Line> lines;
  const double limit = placement.referenceWidth;
  std::size_t i = 0;
  // The <= lets an empty text, or a text ending in a break, still get a final empty line, so there
  // is always at least one line. Items {A, break} give the lines [0,1) and [2,2).
  while (i <= items.size()) {
    Line line{i, i, 0.0, QvGeTextLineMeasures{}};
    double width = 0.0;
    bool hasWord = false;
    while (i < items.size() && items[i].kind != Item::kBreak) {
      // The next run of spaces and the word after it go on this line if they fit.
      std::size_t j = i;
      double add = 0.0;
      while (j < items.size() && items[j].kind == Item::kGlyph && items[j].breakable) {
        add += items[j].advance;
        ++j;
      }
      while (j < items.size() && items[j].kind == Item::kGlyph && !items[j].breakable) {
        add += items[j].advance;
        ++j;
      }
      // With limit 10, "aa" (4), a space (1) and "bbbbbb" (6): 4 + 7 = 11 > 10, so "bbbbbb" starts
      // the next line.
      if (limit > 0.0 && hasWord && width + add > limit) {
        break;
      }
      width += add;
      hasWord = true;
      i = j;
    }
    line.last = i;
    lines.push_back(line);
    // Wrapped: the spaces at the break belong to neither line.
    while (i < items.size() && items[i].kind == Item::kGlyph && items[i].breakable) {
      ++i;
    }
    // A break item is consumed here; after a wrap the loop simply continues with the next word.
    if (i < items.size() && items[i].kind == Item::kBreak) {
      ++i;
    } else if (i >= items.size()) {
      break;
    }
  }

  // Each line in its own frame: pen positions, ink, span, tallest character.
  std::vector<std::vector<double>> lineXY(options.keepPoints ? lines.size() : 0);
  std::vector<std::vector<int>> lineStarts(options.keepPoints ? lines.size() : 0);
  struct Segment {
    std::size_t line;
    double x0;
    double x1;
    double y;
  };
  std::vector<Segment> segments;
  const double decorationHeights[3] = {options.overline, options.underline, options.strikeThrough};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    Line& line = lines[k];
    QvGeTextLineMeasures& lm = line.measures;
    double penX = 0.0;
    Segment open[3] = {};
    bool isOpen[3] = {false, false, false};
    for (std::size_t it = line.first; it < line.last; ++it) {
      const Item& item = items[it];
      if (item.kind != Item::kGlyph) {
        continue;
      }
      line.tallest = std::max(line.tallest, item.style.height);
      // starts holds indices into points; when a point begins a polyline, its index within this
      // line's pairs is recorded.
      std::size_t nextStart = item.firstStart;
      for (std::size_t p = item.firstPoint; p < item.firstPoint + item.pointCount; ++p) {
        if (nextStart < item.firstStart + item.startCount &&
            static_cast<std::size_t>(starts[nextStart]) == p) {
          ++nextStart;
          if (options.keepPoints) {
            lineStarts[k].push_back(static_cast<int>(lineXY[k].size() / 2));
          }
        }
        const double s = scales[p];
        const double x = penX + points[p].x * s * item.style.width;
        const double y = points[p].y * s;
        // Shear is applied after the width factor, to y in drawing units, so it follows character
        // height.
        const double xs = x + item.style.shear * y;
        addToBox(lm.ink, x, y);
        addToBox(lm.inkSheared, xs, y);
        if (options.keepPoints) {
          lineXY[k].push_back(xs);
          lineXY[k].push_back(y);
        }
      }
      // Counts grow even when no points are kept.
      out.pointCount += item.pointCount;
      out.polylineCount += item.startCount;
      const double next = penX + item.advance;
      // A decoration runs across consecutive characters over their advances, spaces included;
      // turning it off or changing character height (y scales with height) ends the segment.
      for (int d = 0; d < 3; ++d) {
        const bool on = (item.style.decorations >> d & 1u) != 0;
        const double y = decorationHeights[d] * item.style.height;
        if (isOpen[d] && (!on || open[d].y != y)) {
          segments.push_back(open[d]);
          isOpen[d] = false;
        }
        if (on) {
          if (!isOpen[d]) {
            open[d] = Segment{k, penX, next, y};
            isOpen[d] = true;
          } else {
            open[d].x1 = next;
          }
        }
      }
      penX = next;
    }
    for (int d = 0; d < 3; ++d) {
      if (isOpen[d]) {
        segments.push_back(open[d]);
      }
    }
    // An empty line takes the style height, so line spacing and the cap line stay defined.
    if (line.tallest == 0.0) {
      line.tallest = style.height;
    }
    lm.advance = penX;
    // The span is the width used for centre and right alignment.
    lm.span = options.span == QvTextSpan::kAdvance || lm.ink.empty ? penX : lm.ink.maxX;
  }

  // Baselines: line k lies below line k - 1 by the spacing of the two.
  const double unit = placement.lineSpacingFactor * kDefaultLineSpacing;
  std::vector<double> baseline(lines.size(), 0.0);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    double gap = unit * style.height;
    if (placement.lineSpacingStyle == QvTextLineSpacing::kAtLeast) {
      gap = std::max(gap, unit * std::max(lines[k].tallest, lines[k - 1].tallest));
    }
    baseline[k] = baseline[k - 1] - gap;
  }

  // The attachment point in the first line's frame, and where each line starts.
  const int attachment = static_cast<int>(placement.attachment) - 1;
  const int row = attachment / 3;  // 0 top, 1 middle, 2 bottom
  const int column = attachment % 3;
  // The first line's tallest character marks the top, its baseline being 0; the last baseline is
  // the bottom.
  const double top = lines.front().tallest;
  const double bottom = baseline.back();
  const double refY = row == 0 ? top : row == 2 ? bottom : (top + bottom) * 0.5;

  const QvGeMatrix toWorld = entityToWorld(placement.normal);
  const double c = std::cos(placement.rotation);
  const double s = std::sin(placement.rotation);
  const QvGePoint& at = placement.insertionPoint;
  std::vector<QvGeMatrix> maps;
  double refX0 = 0.0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const QvGeTextLineMeasures& lm = lines[k].measures;
    // Each line is aligned by its own span, so centred lines of unequal width stay centred.
    const double refX = column == 0 ? 0.0 : column == 1 ? lm.span * 0.5 : lm.span;
    if (k == 0) {
      refX0 = refX;
    }
    const double ox = -refX;
    const double oy = baseline[k] - refY;
    QvGeMatrix toEntity;
    // The line origin is at the insertion point plus (ox, oy) rotated by the rotation, with the
    // axes turned the same way.
    toEntity.setCoordSystem(QvGePoint(at.x + (c * ox - s * oy), at.y + (s * ox + c * oy), at.z),
                            QvGeVector(c, s, 0.0), QvGeVector(-s, c, 0.0),
                            QvGeVector(0.0, 0.0, 1.0));
    if (k == 0) {
      // The first line's origin, taken through toEntity only and not through toWorld.
      out.firstPoint = QvGePoint(0.0, 0.0, 0.0).transformBy(toEntity);
    }
    const QvGeMatrix map = thenApply(toEntity, toWorld);
    if (options.keepPoints) {
      const int first = static_cast<int>(out.points.size());
      for (int start : lineStarts[k]) {
        // The line's start indices shift by the points already emitted for earlier lines.
        out.starts.push_back(first + start);
      }
      const std::vector<double>& xy = lineXY[k];
      for (std::size_t p = 0; p + 1 < xy.size(); p += 2) {
        out.points.push_back(QvGePoint(xy[p], xy[p + 1], 0.0).transformBy(map));
      }
    }
    // Shifting by refX0 - refX and by the line's baseline puts each line's box into the first
    // line's frame, without rotation.
    addBox(out.ink, lm.ink, refX0 - refX, baseline[k]);
    addBox(out.inkSheared, lm.inkSheared, refX0 - refX, baseline[k]);
    out.lines.push_back(lm);
    maps.push_back(map);
    if (options.keepPoints) {
      std::vector<double>().swap(lineXY[k]);
      std::vector<int>().swap(lineStarts[k]);
    }
    handOver(out, options);
  }

  // Starts from this index on are the two-point decoration lines.
  out.decorationStart = out.starts.size();
  for (const Segment& g : segments) {
    // A segment without length, from characters of zero advance, is left out and not counted.
    if (g.x0 == g.x1) {
      continue;
    }
    out.pointCount += 2;
    out.polylineCount += 1;
    if (options.keepPoints) {
      out.starts.push_back(static_cast<int>(out.points.size()));
      // Segments are in their line's frame, so they use that line's map, the same one as its
      // glyphs.
      out.points.push_back(QvGePoint(g.x0, g.y, 0.0).transformBy(maps[g.line]));
      out.points.push_back(QvGePoint(g.x1, g.y, 0.0).transformBy(maps[g.line]));
    }
  }
  handOver(out, options);

  // The descender comes from the text font when there is one, otherwise from the ideograph font,
  // scaled like that font's glyphs.
  const FontMetrics* lineFont = fonts.text() != nullptr ? fonts.metrics(0) : fonts.metrics(1);
  const int lineFontIndex = fonts.text() != nullptr ? 0 : 1;
  out.height = style.height;
  out.widthFactor = style.widthFactor;
  out.rotation = placement.rotation;
  out.capLine = top;
  out.descenderLine =
      -static_cast<double>(lineFont->below) * style.height / fontAbove[lineFontIndex];
  // With one line this is the nominal gap.
  out.lineSpacing = lines.size() > 1 ? baseline[0] - baseline[1] : unit * style.height;
  out.referenceX = refX0;
  out.referenceY = refY;
  out.referencePoint = at;
  return true;
}

}  // namespace layout
}  // namespace detail
}  // namespace rezarizede

// Each byte up to the terminating zero is one unit, and byte pairs may combine; a null text lays
// out as one empty line.
bool QvGeTextLayout::layoutParagraphs(const QvGeShx& fonts, const char* text,
                                      const QvGeTextStyle& style,
                                      const QvGeParagraphPlacement& placement,
                                      const QvGeTextOptions& options) {
  std::vector<std::uint32_t> units;
  if (text != nullptr) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
      units.push_back(*p);
    }
  }
  return rezarizede::detail::layout::runParagraphs(*this, fonts, units.data(), units.size(), true,
                                                   style, placement, options);
}

// Null codes are laid out as an empty text whatever count says.
bool QvGeTextLayout::layoutParagraphCodes(const QvGeShx& fonts, const std::uint32_t* codes,
                                          std::size_t count, const QvGeTextStyle& style,
                                          const QvGeParagraphPlacement& placement,
                                          const QvGeTextOptions& options) {
  return rezarizede::detail::layout::runParagraphs(
      *this, fonts, codes, codes != nullptr ? count : 0, false, style, placement, options);
}
