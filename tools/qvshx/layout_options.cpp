/*
 * Validates and parses the command line's style and placement values, and builds the text entity
 * from them. Each check parses a value the same way entityOf later does and turns a failure into a
 * message, where the empty string means the value is good. entityOf parses the same fields again
 * without looking at the results, so it relies on the checks having run first; a point that fails
 * to parse is left as the entity had it. Every number goes through finiteNumber, which needs the
 * whole trimmed text to be one finite number.
 */
#include "layout_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "text_util.h"

namespace qvshx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The whole of `text` as a finite number.
bool finiteNumber(const std::string& text, double& value) {
  const std::string t = trim(text);
  if (t.empty()) {
    return false;
  }
  // errno is cleared so that only an ERANGE from this strtod call counts. end must reach the end
  // of the trimmed text, so "1.5x" fails. isfinite rejects "inf" and "nan", which strtod accepts.
  errno = 0;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && errno != ERANGE && std::isfinite(value);
}

}  // namespace

std::string checkJustification(const std::string& value) {
  QvTextHorizontal h;
  QvTextVertical v;
  return parseJustification(value, h, v)
             ? std::string()
             : "'" + value + "' is not one of L C R A M F TL TC TR ML MC MR BL BC BR";
}

std::string checkAttachment(const std::string& value) {
  QvTextAttachment a;
  return parseAttachment(value, a) ? std::string()
                                   : "'" + value + "' is not one of TL TC TR ML MC MR BL BC BR";
}

std::string checkLineSpacingStyle(const std::string& value) {
  QvTextLineSpacing s;
  return parseLineSpacingStyle(value, s) ? std::string()
                                         : "'" + value + "' is neither at-least nor exact";
}

bool parsePointText(const std::string& value, double& x, double& y, double& z) {
  const std::vector<std::string> parts = splitTrimmed(value, ',');
  if (parts.size() != 2 && parts.size() != 3) {
    return false;
  }
  // A missing third part leaves z at 0, so "1,2" gives (1, 2, 0). A bad part returns before any
  // output is written, so the caller's x, y and z stay untouched.
  double c[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!finiteNumber(parts[i], c[i])) {
      return false;
    }
  }
  x = c[0];
  y = c[1];
  z = c[2];
  return true;
}

std::string checkPointText(const std::string& value, bool nonZero) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  if (!parsePointText(value, x, y, z)) {
    return "'" + value + "' is not X,Y or X,Y,Z of finite numbers";
  }
  // Only the exact all-zero vector is refused; any other direction passes, however short.
  if (nonZero && x == 0.0 && y == 0.0 && z == 0.0) {
    return "a direction cannot be 0,0,0";
  }
  return std::string();
}

std::string checkNumberText(const std::string& value, double low, double high) {
  double v = 0.0;
  if (!finiteNumber(value, v)) {
    return "'" + value + "' is not a finite number";
  }
  // Both ends are inclusive: with low 0 and high 1, "1" passes and "1.0001" fails.
  if (v < low || v > high) {
    return "'" + value + "' is not within " + shortNumberText(low) + ".." + shortNumberText(high);
  }
  return std::string();
}

TextEntity entityOf(const LayoutFields& f, const std::string& textFont,
                    const std::string& ideographFont, const std::string& encoding,
                    const std::string& ideographEncoding, double height, double widthFactor) {
  TextEntity e;
  e.kind = f.multiLine ? EntityKind::kMText : EntityKind::kText;
  e.font = textFont;
  e.ideographFont = ideographFont;
  e.encoding = encoding;
  e.ideographEncoding = ideographEncoding;
  e.style.height = height;
  e.style.widthFactor = widthFactor;
  // Degrees become radians: an oblique of 15 becomes about 0.2618.
  e.style.oblique = f.oblique * (kPi / 180.0);
  e.style.backward = f.backward;
  e.style.upsideDown = f.upsideDown;
  e.style.vertical = f.vertical;
  e.placement.rotation = f.rotation * (kPi / 180.0);
  // Placement and paragraph are both filled whatever the kind; layOut reads only the one that
  // matches the kind.
  e.paragraph.rotation = e.placement.rotation;
  if (!f.justify.empty()) {
    parseJustification(f.justify, e.placement.horizontal, e.placement.vertical);
  }
  QvGePoint& p10 = e.placement.firstPoint;
  if (!f.first.empty()) {
    parsePointText(f.first, p10.x, p10.y, p10.z);
  }
  QvGePoint& p11 = e.placement.secondPoint;
  if (!f.second.empty()) {
    parsePointText(f.second, p11.x, p11.y, p11.z);
  } else {
    // Without --second the second point equals the first, so aligned or fit text has no distinct
    // pair of points.
    p11 = p10;
  }
  e.paragraph.insertionPoint = p10;
  // The normal is parsed into the placement and then copied to the paragraph, so both kinds share
  // it. Without --normal it keeps the entity's default.
  QvGeVector& n = e.placement.normal;
  if (!f.normal.empty()) {
    parsePointText(f.normal, n.x, n.y, n.z);
  }
  e.paragraph.normal = n;
  e.paragraph.referenceWidth = f.width;
  e.paragraph.lineSpacingFactor = f.lineSpacing;
  if (!f.attachment.empty()) {
    parseAttachment(f.attachment, e.paragraph.attachment);
  }
  if (!f.lineSpacingStyle.empty()) {
    parseLineSpacingStyle(f.lineSpacingStyle, e.paragraph.lineSpacingStyle);
  }
  e.dxfEscapes = f.dxfEscapes;
  return e;
}

}  // namespace qvshx
