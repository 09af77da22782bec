/*
 * Draws and measures coded text by one of two routes. A font that is not a Unicode text font goes
 * through QvGeShx's own code-line routines. A Unicode text font goes through a QvGeTextLayout
 * built by layOut from single-line, left-justified text at the origin. unicodeTextFont decides the
 * route for both strokeCodes and codesAdvance.
 */
#include "code_strokes.h"

#include "rezarizede/text_layout.h"

namespace qvshx {

namespace {

bool unicodeTextFont(const QvGeShx& shx) {
  // txtIndex is tested first, so textFontMetrics is called only when it is set.
  return shx.txtIndex != nullptr && shx.textFontMetrics().unicode;
}

// Left-justified single-line text at the origin. The layout reads `%%` codes; each '%' is
// given as "%%%", the code for one percent sign, so that the text is drawn as typed.
bool layOut(const QvGeShx& shx, const std::vector<std::uint32_t>& codes, double height,
            double widthFactor, bool keepPoints, QvGeTextLayout& layout) {
  std::vector<std::uint32_t> escaped;
  escaped.reserve(codes.size());
  for (const std::uint32_t c : codes) {
    // Each '%' is inserted three times and every other code once, so "a%b" becomes "a%%%b".
    escaped.insert(escaped.end(), c == '%' ? 3 : 1, c);
  }
  QvGeTextStyle style;
  style.height = height;
  style.widthFactor = widthFactor;
  QvGeTextOptions options;
  options.keepPoints = keepPoints;
  // Drawing asks the layout to keep its points, while measuring only needs the line measures.
  return layout.layoutCodes(shx, escaped.data(), escaped.size(), style, QvGeTextPlacement(),
                            options);
}

}  // namespace

void strokeCodes(const QvGeShx& shx, const std::vector<std::uint32_t>& codes, double height,
                 double widthFactor, bool flipY, Strokes& out) {
  if (!unicodeTextFont(shx)) {
    // The non-layout route takes height and width factor as floats, so both are narrowed.
    shx.getCodeLineStripe(codes.data(), codes.size(), static_cast<float>(height),
                          static_cast<float>(widthFactor), out.starts, out.points, flipY);
    return;
  }
  QvGeTextLayout layout;
  // Empty text appends nothing and never reaches the layout, and neither does a failed layout.
  if (codes.empty() || !layOut(shx, codes, height, widthFactor, true, layout)) {
    return;
  }
  // The layout's start indices count from its own first point. Adding the current size keeps them
  // correct after strokes already in out: with 10 points there, a start of 0 becomes 10.
  const int base = static_cast<int>(out.points.size());
  for (std::size_t k = 0; k < layout.starts.size(); ++k) {
    out.starts.push_back(base + layout.starts[k]);
  }
  for (const QvGePoint& p : layout.points) {
    // z is forced to 0, and y is negated when flipY is set.
    out.points.push_back(QvGePoint(p.x, flipY ? -p.y : p.y, 0.0));
  }
}

double codesAdvance(const QvGeShx& shx, const std::vector<std::uint32_t>& codes, double height,
                    double widthFactor) {
  if (!unicodeTextFont(shx)) {
    return shx.GetCodeWidth(codes.data(), codes.size(), static_cast<float>(height),
                            static_cast<float>(widthFactor));
  }
  QvGeTextLayout layout;
  if (codes.empty() || !layOut(shx, codes, height, widthFactor, false, layout)) {
    return 0.0;
  }
  // The advances of all lines are added; empty text or a failed layout gives 0.
  double sum = 0.0;
  for (const QvGeTextLineMeasures& line : layout.lines) {
    sum += line.advance;
  }
  return sum;
}

}  // namespace qvshx
