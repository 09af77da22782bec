// libFuzzer target for the text layout: lays out fuzz text (as bytes or as font codes) with
// a fuzz style and placement (NaN, infinities, zeros, every justification, vertical text,
// drawing-file escapes) over fonts made of fuzz bytes or small fixed fonts that use every
// shape command, and checks what a host relies on:
//  - the status is the first error of the inputs, in the order QvTextStatus lists them,
//    and true is returned exactly for kOk;
//  - an error leaves nothing drawn and every measure 0;
//  - counts match the vectors, polylines start in order inside the points, notes agree
//    with what was asked;
//  - measuring without points gives the same measures and counts, and the other matrix
//    form the same points, bit for bit;
//  - where the fonts trace finitely (the same codes laid out plainly at height 1 have
//    finite points), every point and measure is finite.
//
// Input layout: byte 0 chooses the fonts (bits 0-1 the text font: 0 the fixed one, 1 the
// fixed one drawn horizontally only, 2 from the input, 3 none; bits 2-3 the ideograph
// font, likewise); byte 1 the justification (horizontal: value % 6, vertical: bits 4-5);
// byte 2 flags (1 backward, 2 upside down, 4 vertical, 8 span = advance, 16 drawing
// escapes, 32 text as codes, 64 row matrix form, 128 multi-line text instead); then 14 numbers of 3
// bytes each (height, width factor, oblique, rotation, first point x y z, second point x y z,
// normal x y z; see number()); then uint16 (little-endian) lengths of the text font and the
// ideograph font, their bytes, and the text (at most kMaxText bytes). Missing bytes read as 0.
//
// Finite numbers stay within 1e-20..1e20 in magnitude: with larger or subnormal ones the
// lengths and scales of a layout leave the range of doubles, which no host's drawing
// comes near.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz_check.h"
#include "rezarizede/context.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "support/text_layout_fixture.h"

namespace {

using fuzzsupport::check;

// Output grows with text length times the per-character command budget (up to about half
// a million points a character); a short text keeps four layouts well inside the memory
// limit.
constexpr std::size_t kMaxText = 16;
constexpr double kPi = 3.14159265358979323846;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::size_t le16() {
    const std::size_t lo = byte();
    return lo | (static_cast<std::size_t>(byte()) << 8);
  }
  // Up to n bytes, fewer at the end of the input.
  std::vector<std::uint8_t> bytes(std::size_t n) {
    const std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + take);
    pos_ += take;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A number from 3 bytes: a first byte below 32 picks one of the values at the edges of the
// rules; otherwise +-(1 + m / 65536) * 10^e with e in -20..20 (`angle`: a uniform angle of
// up to 92 degrees either way instead).
double number(Reader& in, bool angle) {
  const std::uint8_t a = in.byte();
  const unsigned m = static_cast<unsigned>(in.byte()) << 8 | in.byte();
  static const double kEdges[] = {
      std::numeric_limits<double>::quiet_NaN(),
      HUGE_VAL,
      -HUGE_VAL,
      0.0,
      -0.0,
      -1.0,
      1.0,
      2.5,
      1e-11,  // a normal component too short on its own
      85.0 * kPi / 180.0,
      -85.0 * kPi / 180.0,
      85.001 * kPi / 180.0,
      -85.001 * kPi / 180.0,
      1.5 * kPi,
      0.1,
      1e-10,
  };
  if (a < 32) {
    return kEdges[a % (sizeof kEdges / sizeof kEdges[0])];
  }
  if (angle) {
    return (static_cast<double>(m) / 65535.0 * 2.0 - 1.0) * 92.0 * kPi / 180.0;
  }
  const double magnitude = (1.0 + m / 65536.0) * std::pow(10.0, ((a >> 1) % 41) - 20.0);
  return (a & 1) != 0 ? -magnitude : magnitude;
}

bool finite(const QvGePoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const QvGePoint& a, const QvGePoint& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

bool sameBox(const QvGeTextBox& a, const QvGeTextBox& b) {
  return a.empty == b.empty && sameBits(a.minX, b.minX) && sameBits(a.minY, b.minY) &&
         sameBits(a.maxX, b.maxX) && sameBits(a.maxY, b.maxY);
}

bool finiteBox(const QvGeTextBox& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) &&
         std::isfinite(b.maxY);
}

// The status the inputs call for, in the order of QvTextStatus; `sure` is false where a
// value lies so close to a limit that either outcome is right.
QvTextStatus expectedStatus(const QvGeShx& shx, const QvGeTextStyle& s, const QvGeTextPlacement& p,
                            bool& sure) {
  sure = true;
  if (!(std::isfinite(s.height) && s.height > 0.0)) {
    return QvTextStatus::kBadHeight;
  }
  if (!(std::isfinite(s.widthFactor) && s.widthFactor > 0.0)) {
    return QvTextStatus::kBadWidthFactor;
  }
  const double degrees = std::fabs(s.oblique) * 180.0 / kPi;
  if (!(degrees <= 85.0 + 1e-9)) {
    return QvTextStatus::kBadOblique;
  }
  sure = degrees <= 85.0 - 1e-9;
  if (!std::isfinite(p.rotation)) {
    return QvTextStatus::kBadRotation;
  }
  const QvGeVector& n = p.normal;
  const double tol = QvGeContext::gTol.equalPoint();
  if (!(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z))) {
    return QvTextStatus::kBadNormal;
  }
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (std::fabs(length - tol) <= 1e-3 * tol) {
    sure = false;
  }
  if (length < tol) {
    return QvTextStatus::kBadNormal;
  }
  if (!finite(p.firstPoint)) {
    return QvTextStatus::kBadFirstPoint;
  }
  const bool byFirst =
      p.horizontal == QvTextHorizontal::kLeft && p.vertical == QvTextVertical::kBaseline;
  // Vertical text places left text with a top, middle or bottom row by its first point,
  // unless the fonts refuse vertical text: either status may be right.
  if (s.vertical && p.horizontal == QvTextHorizontal::kLeft && !finite(p.secondPoint)) {
    sure = false;
  }
  if (!byFirst && !finite(p.secondPoint)) {
    return QvTextStatus::kBadSecondPoint;
  }
  if (shx.txtIndex == nullptr && shx.hzIndex == nullptr) {
    return QvTextStatus::kNoFont;
  }
  return QvTextStatus::kOk;
}

struct Input {
  std::vector<std::uint8_t> text;
  bool asCodes = false;
  std::vector<std::uint32_t> codes;
};

bool run(QvGeTextLayout& out, const QvGeShx& shx, const Input& in, const QvGeTextStyle& s,
         const QvGeTextPlacement& p, const QvGeTextOptions& o) {
  if (in.asCodes) {
    return out.layoutCodes(shx, in.codes.data(), in.codes.size(), s, p, o);
  }
  // The text ends at its first NUL, as a host's string would.
  std::vector<char> text(in.text.begin(), in.text.end());
  text.push_back(0);
  return out.layout(shx, text.data(), s, p, o);
}

void checkEmpty(const QvGeTextLayout& out) {
  check(out.notes == 0 && out.missing.empty() && out.points.empty() && out.starts.empty() &&
        out.lines.empty() && out.decorationStart == 0 && out.pointCount == 0 &&
        out.polylineCount == 0);
  for (double v :
       {out.height, out.widthFactor, out.rotation, out.capLine, out.descenderLine, out.lineSpacing,
        out.referenceX, out.referenceY, out.firstPoint.x, out.firstPoint.y, out.firstPoint.z,
        out.referencePoint.x, out.referencePoint.y, out.referencePoint.z}) {
    check(v == 0.0);
  }
  check(out.ink.empty && out.inkSheared.empty);
}

void checkShape(const QvGeTextLayout& out, const QvGeTextStyle& s, const QvGeTextPlacement& p,
                const QvGeTextOptions& o) {
  check(!out.lines.empty());
  check(out.pointCount == out.points.size() && out.polylineCount == out.starts.size());
  for (std::size_t i = 0; i < out.starts.size(); ++i) {
    check(out.starts[i] >= 0 && static_cast<std::size_t>(out.starts[i]) < out.points.size());
    check(i == 0 || out.starts[i] > out.starts[i - 1]);
  }
  check(out.starts.empty() || out.starts[0] == 0);
  check(out.decorationStart <= out.starts.size());
  // Each decoration line is one segment, and vertical text draws none.
  for (std::size_t k = out.decorationStart; k < out.starts.size(); ++k) {
    const std::size_t end =
        k + 1 < out.starts.size() ? static_cast<std::size_t>(out.starts[k + 1]) : out.points.size();
    check(end - static_cast<std::size_t>(out.starts[k]) == 2);
  }
  const bool vertical = s.vertical && (out.notes & kTextNoteVerticalRefused) == 0;
  check(!vertical || out.decorationStart == out.starts.size());
  for (std::size_t i = 0; i < out.missing.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      check(out.missing[i] != out.missing[j]);
    }
  }
  check(((out.notes & kTextNoteMissingCharacters) != 0) == !out.missing.empty());
  check((out.notes & kTextNoteVerticalRefused) == 0 || s.vertical);
  check((out.notes & kTextNoteAlignmentFallback) == 0 ||
        p.horizontal == QvTextHorizontal::kAligned || p.horizontal == QvTextHorizontal::kFit);
  check((out.notes & (kTextNoteControlDropped | kTextNoteUnicodeEscapeLiteral)) == 0 ||
        o.drawingEscapes);
}

void checkFinite(const QvGeTextLayout& out) {
  for (const QvGePoint& q : out.points) {
    check(finite(q));
  }
  for (double v : {out.height, out.widthFactor, out.rotation, out.capLine, out.descenderLine,
                   out.lineSpacing, out.referenceX, out.referenceY}) {
    check(std::isfinite(v));
  }
  check(finite(out.firstPoint) && finite(out.referencePoint));
  check(finiteBox(out.ink) && finiteBox(out.inkSheared));
  for (const QvGeTextLineMeasures& m : out.lines) {
    check(std::isfinite(m.advance) && std::isfinite(m.span) && finiteBox(m.ink) &&
          finiteBox(m.inkSheared));
  }
}

void checkSameMeasures(const QvGeTextLayout& a, const QvGeTextLayout& b) {
  check(a.status == b.status && a.notes == b.notes && a.missing == b.missing);
  check(a.pointCount == b.pointCount && a.polylineCount == b.polylineCount);
  const double x[] = {a.height,        a.widthFactor, a.rotation,   a.capLine,
                      a.descenderLine, a.lineSpacing, a.referenceX, a.referenceY};
  const double y[] = {b.height,        b.widthFactor, b.rotation,   b.capLine,
                      b.descenderLine, b.lineSpacing, b.referenceX, b.referenceY};
  for (std::size_t i = 0; i < sizeof x / sizeof x[0]; ++i) {
    check(sameBits(x[i], y[i]));
  }
  check(sameBits(a.firstPoint, b.firstPoint) && sameBits(a.referencePoint, b.referencePoint));
  check(sameBox(a.ink, b.ink) && sameBox(a.inkSheared, b.inkSheared));
  check(a.lines.size() == b.lines.size());
  for (std::size_t k = 0; k < a.lines.size(); ++k) {
    check(sameBits(a.lines[k].advance, b.lines[k].advance) &&
          sameBits(a.lines[k].span, b.lines[k].span) && sameBox(a.lines[k].ink, b.lines[k].ink) &&
          sameBox(a.lines[k].inkSheared, b.lines[k].inkSheared));
  }
}

const testsupport::Bytes& fixedText(int modes) {
  static const testsupport::Bytes vertical = testsupport::commandsFont(2);
  static const testsupport::Bytes horizontal = testsupport::commandsFont(0);
  return modes == 2 ? vertical : horizontal;
}

const testsupport::Bytes& fixedIdeographs(int modes) {
  static const testsupport::Bytes vertical = testsupport::commandsIdeographFont(2);
  static const testsupport::Bytes horizontal = testsupport::commandsIdeographFont(0);
  return modes == 2 ? vertical : horizontal;
}

}  // namespace

// Multi-line text from the same input: the insertion point, rotation and normal of the
// single-line placement, the attachment from the justification byte, reference width and
// line spacing factor from the second point's x and y. The same laws: status, empty on
// error, counts, both matrix forms bit for bit, measuring only.
void checkParagraphs(const QvGeShx& shx, const Input& in, const QvGeTextStyle& style,
                     const QvGeTextPlacement& single, std::uint8_t justification,
                     const QvGeTextOptions& options) {
  QvGeParagraphPlacement p;
  p.insertionPoint = single.firstPoint;
  p.rotation = single.rotation;
  p.normal = single.normal;
  p.attachment = static_cast<QvTextAttachment>(1 + justification % 9);
  p.referenceWidth = single.secondPoint.x;
  p.lineSpacingFactor = single.secondPoint.y;
  p.lineSpacingStyle =
      (justification & 0x80) != 0 ? QvTextLineSpacing::kExact : QvTextLineSpacing::kAtLeast;
  std::vector<char> text(in.text.begin(), in.text.end());
  text.push_back(0);
  const auto lay = [&](QvGeTextLayout& out, const QvGeTextOptions& o) {
    return in.asCodes ? out.layoutParagraphCodes(shx, in.codes.data(), in.codes.size(), style, p, o)
                      : out.layoutParagraphs(shx, text.data(), style, p, o);
  };
  const QvMatrixForm form = QvGeContext::gMatrixForm;
  QvGeTextLayout out;
  const bool ok = lay(out, options);
  check(ok == (out.status == QvTextStatus::kOk));
  if (!ok) {
    checkEmpty(out);
    return;
  }
  check(!out.lines.empty());
  check(out.pointCount == out.points.size() && out.polylineCount == out.starts.size());
  for (std::size_t i = 0; i < out.starts.size(); ++i) {
    check(out.starts[i] >= 0 && static_cast<std::size_t>(out.starts[i]) < out.points.size());
    check(i == 0 || out.starts[i] > out.starts[i - 1]);
  }
  QvGeContext::gMatrixForm = form == kColumnVectors ? kRowVectors : kColumnVectors;
  QvGeTextLayout other;
  lay(other, options);
  QvGeContext::gMatrixForm = form;
  checkSameMeasures(out, other);
  check(out.starts == other.starts && out.points.size() == other.points.size());
  for (std::size_t i = 0; i < out.points.size(); ++i) {
    check(sameBits(out.points[i], other.points[i]));
  }
  QvGeTextOptions measureOnly = options;
  measureOnly.keepPoints = false;
  QvGeTextLayout measured;
  lay(measured, measureOnly);
  checkSameMeasures(out, measured);
  check(measured.points.empty() && measured.starts.empty());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const std::uint8_t fonts = in.byte();
  const std::uint8_t justification = in.byte();
  const std::uint8_t flags = in.byte();

  QvGeTextStyle style;
  style.height = number(in, false);
  style.widthFactor = number(in, false);
  style.oblique = number(in, true);
  style.backward = (flags & 1) != 0;
  style.upsideDown = (flags & 2) != 0;
  style.vertical = (flags & 4) != 0;
  QvGeTextPlacement placement;
  placement.rotation = number(in, false);
  placement.horizontal = static_cast<QvTextHorizontal>(justification % 6);
  placement.vertical = static_cast<QvTextVertical>((justification >> 4) & 3);
  double v[9];
  for (double& c : v) {
    c = number(in, false);
  }
  placement.firstPoint = QvGePoint(v[0], v[1], v[2]);
  placement.secondPoint = QvGePoint(v[3], v[4], v[5]);
  placement.normal = QvGeVector(v[6], v[7], v[8]);
  QvGeTextOptions options;
  options.span = (flags & 8) != 0 ? QvTextSpan::kAdvance : QvTextSpan::kInk;
  options.drawingEscapes = (flags & 16) != 0;

  const std::size_t textSize = in.le16();
  const std::size_t ideographSize = in.le16();
  const std::vector<std::uint8_t> textFont = in.bytes(textSize);
  const std::vector<std::uint8_t> ideographFont = in.bytes(ideographSize);
  Input input;
  input.text = in.bytes(kMaxText);
  input.asCodes = (flags & 32) != 0;
  // As codes: pairs of bytes little-endian, a 0xFF high byte reaching above 0xFFFF.
  for (std::size_t i = 0; i + 1 < input.text.size(); i += 2) {
    std::uint32_t code = input.text[i] | static_cast<std::uint32_t>(input.text[i + 1]) << 8;
    if ((code >> 8) == 0xFF) {
      code = (code & 0xFF) << 16 | 0x10000u;
    }
    input.codes.push_back(code);
  }

  QvGeShx shx;
  switch (fonts & 3) {
    case 0:
    case 1: {
      const testsupport::Bytes& f = fixedText((fonts & 3) == 0 ? 2 : 0);
      check(shx.SetTextFontFromBytes(f.data(), f.size()) == 1);
      break;
    }
    case 2:
      shx.SetTextFontFromBytes(textFont.data(), textFont.size());
      break;
    default:
      break;
  }
  switch ((fonts >> 2) & 3) {
    case 0:
    case 1: {
      const testsupport::Bytes& f = fixedIdeographs(((fonts >> 2) & 3) == 0 ? 2 : 0);
      check(shx.SetIdeographFontFromBytes(f.data(), f.size()) == 1);
      break;
    }
    case 2:
      shx.SetIdeographFontFromBytes(ideographFont.data(), ideographFont.size());
      break;
    default:
      break;
  }

  const QvMatrixForm form = QvGeContext::gMatrixForm;
  QvGeContext::gMatrixForm = (flags & 64) != 0 ? kRowVectors : kColumnVectors;
  if ((flags & 128) != 0) {
    checkParagraphs(shx, input, style, placement, justification, options);
    QvGeContext::gMatrixForm = form;
    return 0;
  }
  QvGeTextLayout out;
  const bool ok = run(out, shx, input, style, placement, options);
  bool sure = true;
  const QvTextStatus expected = expectedStatus(shx, style, placement, sure);
  check(ok == (out.status == QvTextStatus::kOk));
  check(!sure || out.status == expected);
  if (!ok) {
    checkEmpty(out);
    QvGeContext::gMatrixForm = form;
    return 0;
  }
  checkShape(out, style, placement, options);

  // The other matrix form: the same points, bit for bit.
  QvGeContext::gMatrixForm = (flags & 64) != 0 ? kColumnVectors : kRowVectors;
  QvGeTextLayout other;
  run(other, shx, input, style, placement, options);
  QvGeContext::gMatrixForm = form;
  checkSameMeasures(out, other);
  check(out.starts == other.starts && out.points.size() == other.points.size());
  for (std::size_t i = 0; i < out.points.size(); ++i) {
    check(sameBits(out.points[i], other.points[i]));
  }

  // Measuring only: the same measures and counts, no points.
  QvGeTextOptions measureOnly = options;
  measureOnly.keepPoints = false;
  QvGeTextLayout measured;
  run(measured, shx, input, style, placement, measureOnly);
  checkSameMeasures(out, measured);
  check(measured.points.empty() && measured.starts.empty());

  // Where the fonts trace finitely, the layout is finite.
  QvGeTextStyle plainStyle;
  plainStyle.vertical = style.vertical;
  QvGeTextOptions plainOptions;
  plainOptions.drawingEscapes = options.drawingEscapes;
  QvGeTextLayout plain;
  check(run(plain, shx, input, plainStyle, QvGeTextPlacement(), plainOptions));
  bool traced = true;
  for (const QvGePoint& q : plain.points) {
    traced = traced && finite(q);
  }
  for (const QvGeTextLineMeasures& m : plain.lines) {
    traced = traced && std::isfinite(m.advance);
  }
  if (traced) {
    checkFinite(out);
  }
  return 0;
}
