// py_reference: the C++ library's results for the Python package's tests.
//
// Reads requests from standard input, one per line, and writes one line of results per
// request. Words are separated by single spaces. Numbers come in as C literals (Python's
// float.hex() reads back exactly); doubles go out as the 16 hex digits of their bits, so
// that the tests compare bits, not printed values. Text comes as the hex of its bytes.
//
//   fonts TEXT_FONT|- IDEOGRAPH_FONT|- ENCODING IDEOGRAPH_ENCODING
//       Loads the fonts as the package's Fonts does (from the files, the missing one a
//       stand-in for measuring and stroking) and the coder of str.
//   width KIND TEXT HEIGHT WIDTH_FACTOR
//   stroke KIND TEXT HEIGHT WIDTH_FACTOR FLIP
//   layout KIND TEXT ESCAPES HEIGHT WIDTH_FACTOR OBLIQUE BACKWARD UPSIDE_DOWN VERTICAL
//          FIRST(3) SECOND(3) ROTATION HALIGN VALIGN NORMAL(3) SPAN KEEP UNDER OVER STRIKE
//   paragraph KIND TEXT ESCAPES HEIGHT WIDTH_FACTOR OBLIQUE INSERT(3) ROTATION ATTACHMENT
//             WIDTH SPACING_FACTOR SPACING_STYLE NORMAL(3) SPAN KEEP UNDER OVER STRIKE
//       KIND: str (UTF-8, coded as the package codes it), bytes, or codes (TEXT is then
//       comma-separated decimal codes, "-" for none). Enumerations are their numbers.
//   geom FORM OP ARGS...
//       One geometry operation in matrix form FORM (0 column, 1 row); see kOps.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qvshx/font_codes.h"
#include "qvshx/shape_font.h"
#include "qvshx/stand_in_font.h"
#include "rezarizede/box.h"
#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/ray.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"

namespace {

// --- Output ------------------------------------------------------------------------------

class Out {
 public:
  // Copies the double's eight bytes into an integer and prints them as 16 zero-padded lowercase
  // hex digits. For example, 1.0 has the bits 0x3ff0000000000000 and is written as
  // 3ff0000000000000. Because bits are compared, -0.0 and 0.0 give different words, and so do NaNs
  // with different payloads.
  void d(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    word(buf);
  }
  // Integers, counts and enumeration values go out in plain decimal, not as hex bits.
  void i(long long v) { word(std::to_string(v)); }
  void s(const std::string& v) { word(v); }
  // Writes only x, y and z as three bit words. The w component is left out here; pt4 adds it where
  // an operation's result needs it.
  void point(const QvGePoint& p) {
    d(p.x);
    d(p.y);
    d(p.z);
  }
  // Writes the empty flag as 1 or 0 first and then all four bounds, even when the box is empty, so
  // every box takes exactly five words.
  void box(const QvGeTextBox& b) {
    i(b.empty ? 1 : 0);
    d(b.minX);
    d(b.minY);
    d(b.maxX);
    d(b.maxY);
  }
  // Returns the words gathered so far, joined by single spaces. Nothing was written if the result
  // is empty.
  std::string line() const { return text_; }

 private:
  // Adds a space before every word except the first, so the line has no leading or trailing space.
  void word(const std::string& w) {
    if (!text_.empty()) text_ += ' ';
    text_ += w;
  }
  std::string text_;
};

// --- Input -------------------------------------------------------------------------------

class In {
 public:
  // Splits the request on whitespace, so runs of spaces or tabs count as one separator.
  explicit In(const std::string& line) : words_(line) {}
  std::string s() {
    std::string w;
    // Running out of words throws, and main reports the request and stops.
    if (!(words_ >> w)) throw std::runtime_error("a word is missing");
    return w;
  }
  // strtod reads C hex float literals such as 0x1.8p+1 (3.0), so values from Python's float.hex()
  // arrive exactly. A word that is not a number reads as 0.
  double d() { return std::strtod(s().c_str(), nullptr); }
  // atoi gives 0 for a word that is not a number. It is used for flags, enumerations and the
  // matrix form.
  int i() { return std::atoi(s().c_str()); }
  QvGeVector v() {
    // Each value is read into a named local before the constructor call. C++ leaves the order of
    // argument evaluation unspecified, so nesting the reads could fill x, y and z in any order.
    // The same pattern holds in every reader below and in the ops lambdas.
    const double x = d();
    const double y = d();
    return QvGeVector(x, y, d());
  }
  QvGePoint p() {
    const double x = d();
    const double y = d();
    return QvGePoint(x, y, d());
  }
  QvGeMatrix m() {
    double e[16];
    for (double& x : e) x = d();
    QvGeMatrix out;
    // The 16 words are copied straight into the matrix's storage through its double* conversion.
    // The input order is therefore the storage order, which need not match the i, j order that mat
    // writes out.
    std::memcpy(static_cast<double*>(out), e, sizeof e);
    return out;
  }
  QvGeQuaternion q() {
    const double w = d();
    const double x = d();
    const double y = d();
    // The input order is w, x, y, z, the same order quat writes.
    return QvGeQuaternion(w, x, y, d());
  }
  QvGePlane plane() {
    const QvGePoint o = p();
    const QvGeVector u = v();
    // A plane is read as its origin followed by two in-plane vectors, nine numbers in all.
    return QvGePlane(o, u, v());
  }
  QvGeLine line() {
    const QvGePoint a = p();
    // A line is read as two points, six numbers.
    return QvGeLine(a, p());
  }

 private:
  std::istringstream words_;
};

// Turns pairs of hex digits into bytes, so "4142" gives "AB". "-" gives the empty string, and a
// trailing odd digit is dropped. A pair that is not hex makes std::stoi throw, which main catches.
std::string unhex(const std::string& h) {
  std::string out;
  if (h == "-") return out;
  for (std::size_t k = 0; k + 1 < h.size(); k += 2) {
    out += static_cast<char>(std::stoi(h.substr(k, 2), nullptr, 16));
  }
  return out;
}

// --- Fonts -------------------------------------------------------------------------------

struct Fonts {
  // Holds only the fonts loaded from files. Layout and the coder use it, so a missing font stays
  // missing there.
  QvGeShx fonts;
  QvGeShx drawing;
  std::unique_ptr<qvshx::FontCoder> coder;
};

int loadFile(QvGeShx& shx, qvshx::FontKind kind, const std::string& path) {
  // Chooses the text-font or ideograph-font setter by kind. A result of zero is treated as a
  // failed load by loadFonts.
  return kind == qvshx::FontKind::kText ? shx.SetTxtFont(nullptr, path.c_str())
                                        : shx.SetHzFont(nullptr, path.c_str());
}

void loadFonts(Fonts& f, In& in) {
  const std::string text = in.s();
  const std::string ideograph = in.s();
  const std::string encoding = in.s();
  const std::string ideographEncoding = in.s();
  // Resetting before loading keeps a font from an earlier fonts request from surviving when this
  // request names "-".
  f.fonts = QvGeShx();
  if (text != "-" && loadFile(f.fonts, qvshx::FontKind::kText, text) == 0) {
    throw std::runtime_error("cannot load " + text);
  }
  if (ideograph != "-" && loadFile(f.fonts, qvshx::FontKind::kIdeograph, ideograph) == 0) {
    throw std::runtime_error("cannot load " + ideograph);
  }
  f.drawing = f.fonts;
  if (!f.drawing.txtLoaded) {
    const auto b = qvshx::standInFontFile(qvshx::FontKind::kText);
    f.drawing.SetTextFontFromBytes(b.data(), b.size());
  }
  if (!f.drawing.hzLoaded) {
    const auto b = qvshx::standInFontFile(qvshx::FontKind::kIdeograph);
    f.drawing.SetIdeographFontFromBytes(b.data(), b.size());
  }
  // The coder is built from the file fonts, not drawing. It gets the ideograph encoding only when
  // an ideograph font was actually loaded, and the empty string otherwise.
  f.coder = std::make_unique<qvshx::FontCoder>(
      f.fonts, encoding, f.fonts.hzLoaded ? ideographEncoding : std::string());
}

// Holds either raw bytes (isBytes) or a list of codes. missing is filled only for str text, from
// the code points the coder reported.
struct Text {
  bool isBytes = false;
  std::string bytes;
  std::vector<std::uint32_t> codes;
  std::vector<std::uint32_t> missing;
};

// KIND selects the path: str is coded by the coder, bytes is unhexed raw, and any other kind word
// is read as a comma-separated code list. forLayout chooses the coder call that also honours
// drawing escapes.
Text readText(Fonts& f, In& in, bool forLayout, bool escapes) {
  const std::string kind = in.s();
  const std::string payload = in.s();
  Text t;
  if (kind == "str") {
    qvshx::CodedText coded;
    std::string error;
    const bool ok = forLayout ? f.coder->codeForLayout(unhex(payload), escapes, coded, error)
                              : f.coder->code(unhex(payload), coded, error);
    // A coding failure becomes an exception carrying the coder's message.
    if (!ok) throw std::runtime_error(error);
    t.codes = coded.codes;
    t.missing = coded.missing;
  } else if (kind == "bytes") {
    t.isBytes = true;
    t.bytes = unhex(payload);
  } else {
    // "-" becomes an empty stream, so no codes are read. "65,66" gives {65, 66}, and a non-numeric
    // entry makes std::stoul throw.
    std::istringstream list(payload == "-" ? std::string() : payload);
    std::string c;
    while (std::getline(list, c, ',')) {
      t.codes.push_back(static_cast<std::uint32_t>(std::stoul(c)));
    }
  }
  return t;
}

// Writes the number of stroke starts followed by the starts, then the number of points followed by
// three bit words per point.
void strokes(Out& out, const std::vector<int>& starts, const std::vector<QvGePoint>& points) {
  out.i(static_cast<long long>(starts.size()));
  for (int s : starts) out.i(s);
  out.i(static_cast<long long>(points.size()));
  for (const QvGePoint& p : points) out.point(p);
}

void layoutResult(Out& out, const QvGeTextLayout& r, const Text& t) {
  // On any status other than kOk, only the status is written, so a reader must stop after the
  // first word.
  out.i(static_cast<int>(r.status));
  if (r.status != QvTextStatus::kOk) return;
  out.i(r.notes);
  // The coder's unknown code points come first, followed by the codes the layout itself reported
  // missing. Each list is preceded by its length.
  out.i(static_cast<long long>(t.missing.size()));
  for (std::uint32_t cp : t.missing) out.i(cp);
  out.i(static_cast<long long>(r.missing.size()));
  for (std::uint32_t c : r.missing) out.i(c);
  out.i(static_cast<long long>(r.pointCount));
  out.i(static_cast<long long>(r.polylineCount));
  out.i(static_cast<long long>(r.decorationStart));
  strokes(out, r.starts, r.points);
  out.d(r.height);
  out.d(r.widthFactor);
  out.d(r.rotation);
  out.d(r.capLine);
  out.d(r.descenderLine);
  out.d(r.lineSpacing);
  out.i(static_cast<long long>(r.lines.size()));
  // Each line gives its advance and span, then its plain and sheared ink boxes, five words per
  // box.
  for (const QvGeTextLineMeasures& l : r.lines) {
    out.d(l.advance);
    out.d(l.span);
    out.box(l.ink);
    out.box(l.inkSheared);
  }
  out.box(r.ink);
  out.box(r.inkSheared);
  out.d(r.referenceX);
  out.d(r.referenceY);
  out.point(r.firstPoint);
  out.point(r.referencePoint);
}

// Reads the last five request fields in order: SPAN, KEEP, UNDER, OVER and STRIKE. The escapes
// flag comes from earlier in the request because it sits before these fields.
QvGeTextOptions readOptions(In& in, bool escapes) {
  QvGeTextOptions o;
  o.span = static_cast<QvTextSpan>(in.i());
  o.keepPoints = in.i() != 0;
  o.underline = in.d();
  o.overline = in.d();
  o.strikeThrough = in.d();
  o.drawingEscapes = escapes;
  return o;
}

// --- Geometry ----------------------------------------------------------------------------

void vec(Out& o, const QvGeVector& v) {
  // Writes three bit words with no w, unlike pt4.
  o.d(v.x);
  o.d(v.y);
  o.d(v.z);
}
// Writes x, y, z, then w, for results that carry a homogeneous coordinate.
void pt4(Out& o, const QvGePoint& p) {
  o.point(p);
  o.d(p.w);
}
void mat(Out& o, const QvGeMatrix& m) {
  // The output order follows the accessor m(i, j) with i as the outer loop, whatever the storage
  // order is.
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned j = 0; j < 4; ++j) o.d(m(i, j));
  }
}
void quat(Out& o, const QvGeQuaternion& q) {
  o.d(q.w);
  o.d(q.x);
  o.d(q.y);
  o.d(q.z);
}

// Each operation reads its arguments and writes its results; the Python tests hold the
// same table in Python.
const std::map<std::string, std::function<void(In&, Out&)>>& ops() {
  // The table is built once, on the first call, and reused. Keys are the OP words of a geom
  // request.
  static const std::map<std::string, std::function<void(In&, Out&)>> table = {
      {"vec_normal", [](In& i, Out& o) { vec(o, i.v().normal(QvGeContext::gTol)); }},
      {"vec_cross",
       [](In& i, Out& o) {
         const QvGeVector a = i.v();
         vec(o, a.crossProduct(i.v()));
       }},
      {"vec_rotate",
       [](In& i, Out& o) {
         QvGeVector a = i.v();
         const double angle = i.d();
         // The input order is the vector, then the angle, then the axis.
         vec(o, a.rotateBy(angle, i.v()));
       }},
      {"vec_rotate_to",
       [](In& i, Out& o) {
         const QvGeVector a = i.v();
         // The third argument is always the zero vector, so the request carries only the two
         // vectors.
         mat(o, a.rotateTo(i.v(), QvGeVector()));
       }},
      {"vec_transform",
       [](In& i, Out& o) {
         QvGeVector a = i.v();
         vec(o, a.transformBy(i.m()));
       }},
      {"vec_perp", [](In& i, Out& o) { vec(o, i.v().perpVector()); }},
      {"vec_angle",
       [](In& i, Out& o) {
         const QvGeVector a = i.v();
         o.d(a.angleTo(i.v()));
       }},
      {"pt_transform",
       [](In& i, Out& o) {
         QvGePoint p = i.p();
         pt4(o, p.transformBy(i.m()));
       }},
      {"mat_times_pt",
       [](In& i, Out& o) {
         const QvGeMatrix m = i.m();
         pt4(o, m * i.p());
       }},
      {"pt_times_mat",
       [](In& i, Out& o) {
         const QvGePoint p = i.p();
         pt4(o, p * i.m());
       }},
      {"pt_rotate",
       [](In& i, Out& o) {
         QvGePoint p = i.p();
         const double angle = i.d();
         const QvGeVector axis = i.v();
         // The input order is point, angle, axis, then the centre of rotation, which is read last
         // inside the call.
         pt4(o, p.rotateBy(angle, axis, i.p()));
       }},
      {"pt_mirror_plane",
       [](In& i, Out& o) {
         QvGePoint p = i.p();
         pt4(o, p.mirror(i.plane(), QvGeContext::gTol));
       }},
      {"pt_project_on_line",
       [](In& i, Out& o) {
         const QvGePoint p = i.p();
         o.point(p.projectOnLine(i.line()));
       }},
      {"mat_mul",
       [](In& i, Out& o) {
         const QvGeMatrix a = i.m();
         // Computes the first matrix read times the second.
         mat(o, a * i.m());
       }},
      {"mat_inverse", [](In& i, Out& o) { mat(o, i.m().inverse()); }},
      {"mat_dets",
       [](In& i, Out& o) {
         const QvGeMatrix m = i.m();
         o.d(m.det());
         o.d(m.det4x4());
       }},
      {"mat_rotation",
       [](In& i, Out& o) {
         const double angle = i.d();
         const QvGeVector axis = i.v();
         // The input order is angle, axis, then the point the rotation passes through.
         mat(o, QvGeMatrix::rotation(angle, axis, i.p()));
       }},
      {"mat_scaling_along",
       [](In& i, Out& o) {
         const QvGeVector dir = i.v();
         // The input order is the direction first, then the scale factor.
         mat(o, QvGeMatrix::scaling(dir, i.d()));
       }},
      {"mat_mirror_plane", [](In& i, Out& o) { mat(o, QvGeMatrix::mirroring(i.plane())); }},
      {"mat_mirror_line", [](In& i, Out& o) { mat(o, QvGeMatrix::mirroring(i.line())); }},
      {"mat_projection",
       [](In& i, Out& o) {
         const QvGePlane pl = i.plane();
         mat(o, QvGeMatrix::projection(pl, i.v()));
       }},
      {"mat_align",
       [](In& i, Out& o) {
         const QvGePoint fo = i.p();
         const QvGeVector fx = i.v();
         const QvGeVector fy = i.v();
         const QvGeVector fz = i.v();
         const QvGePoint to = i.p();
         const QvGeVector tx = i.v();
         const QvGeVector ty = i.v();
         // The input order is the source origin and three axes, then the target origin and three
         // axes. The last target axis is read inside the call, which is safe because it is the
         // only read in that argument list.
         mat(o, QvGeMatrix::alignCoordSys(fo, fx, fy, fz, to, tx, ty, i.v()));
       }},
      {"mat_world_to_plane", [](In& i, Out& o) { mat(o, QvGeMatrix::worldToPlane(i.v())); }},
      {"quat_axis_matrix",
       [](In& i, Out& o) {
         QvGeQuaternion q;
         const QvGeVector axis = i.v();
         // The axis comes before the angle in the request.
         q.setToRotateAboutAxis(axis, i.d());
         mat(o, q.ToMatrix());
       }},
      {"quat_from_matrix", [](In& i, Out& o) { quat(o, QvGeQuaternion(i.m())); }},
      {"quat_slerp",
       [](In& i, Out& o) {
         const QvGeQuaternion a = i.q();
         const QvGeQuaternion b = i.q();
         // The input order is the two quaternions, then the interpolation parameter.
         quat(o, slerp(a, b, i.d()));
       }},
      {"quat_mul",
       [](In& i, Out& o) {
         const QvGeQuaternion a = i.q();
         quat(o, a * i.q());
       }},
      {"plane_line",
       [](In& i, Out& o) {
         const QvGePlane pl = i.plane();
         QvGePoint r;
         const bool ok = pl.intersectWith(i.line(), r, QvGeContext::gTol);
         // Writes 1 followed by the hit point, or a lone 0 when there is no intersection, so the
         // length of the reply depends on the result.
         o.i(ok ? 1 : 0);
         if (ok) o.point(r);
       }},
      {"plane_param_of",
       [](In& i, Out& o) {
         const QvGePlane pl = i.plane();
         o.point(pl.paramOf(i.p(), QvGeContext::gTol));
       }},
      {"plane_coefficients",
       [](In& i, Out& o) {
         const QvGePoint p = i.p();
         // Unlike the other plane operations, this plane is built from a point and a single
         // vector, six numbers instead of nine.
         const QvGePlane pl(p, i.v());
         double a, b, c, d;
         pl.getCoefficients(a, b, c, d);
         o.d(a);
         o.d(b);
         o.d(c);
         o.d(d);
       }},
      {"plane_plane",
       [](In& i, Out& o) {
         const QvGePlane a = i.plane();
         QvGeLine l;
         const bool ok = a.intersectWith(i.plane(), l, QvGeContext::gTol);
         // Writes 1 followed by the base and second points of the line, or a lone 0.
         o.i(ok ? 1 : 0);
         if (ok) {
           o.point(l.basePoint());
           o.point(l.secondPoint());
         }
       }},
      {"ray_triangle",
       [](In& i, Out& o) {
         const QvGePoint origin = i.p();
         QvGeRay ray(origin, i.v());
         const QvGePoint a = i.p();
         const QvGePoint b = i.p();
         QvGePoint hit;
         // The ray is read as an origin and a direction, followed by the triangle's three corners.
         const bool ok = ray.getTriangleIntersection(a, b, i.p(), hit, QvGeContext::gTol);
         o.i(ok ? 1 : 0);
         if (ok) o.point(hit);
       }},
      {"box_intersect",
       [](In& i, Out& o) {
         const QvGePoint a1 = i.p();
         // Each box is read as two corner points. The reply is the intersection's Nearest and
         // Furthest corners.
         const QvGeBox a(a1, i.p());
         const QvGePoint b1 = i.p();
         const QvGeBox b(b1, i.p());
         const QvGeBox r = a.IntersectBox(b, QvGeContext::gTol);
         o.point(r.Nearest());
         o.point(r.Furthest());
       }},
  };
  return table;
}

// The first word selects the request kind. Unknown kinds and bad arguments throw, and the reply is
// one line of words.
std::string answer(Fonts& f, const std::string& line) {
  In in(line);
  Out out;
  const std::string what = in.s();
  if (what == "fonts") {
    loadFonts(f, in);
    out.s("ok");
  } else if (what == "width" || what == "stroke") {
    const Text t = readText(f, in, false, false);
    // Height and width factor are narrowed to float before measuring, so expected values must
    // start from float-rounded inputs.
    const auto h = static_cast<float>(in.d());
    const auto w = static_cast<float>(in.d());
    if (what == "width") {
      out.d(static_cast<double>(
          t.isBytes ? f.drawing.GetHzWidth(t.bytes.c_str(), h, w)
                    : f.drawing.GetCodeWidth(t.codes.data(), t.codes.size(), h, w)));
    } else {
      const bool flip = in.i() != 0;
      std::vector<int> starts;
      std::vector<QvGePoint> points;
      // Byte text goes to the byte stroker and code text to the code stroker. Both fill the same
      // starts and points vectors.
      if (t.isBytes) {
        f.drawing.getLineStripe(t.bytes.c_str(), h, w, starts, points, flip);
      } else {
        f.drawing.getCodeLineStripe(t.codes.data(), t.codes.size(), h, w, starts, points, flip);
      }
      strokes(out, starts, points);
    }
  } else if (what == "layout" || what == "paragraph") {
    // The escapes flag comes after the text in the request but is needed to code it.
    In peek(line);
    // Skips the request word, KIND and TEXT to reach ESCAPES. For example, "layout str 4142 1 …"
    // gives escapes true.
    peek.s();
    peek.s();
    peek.s();
    const bool escapes = peek.i() != 0;
    const Text t = readText(f, in, true, escapes);
    // ESCAPES is read again here only to move the main reader past it.
    in.i();
    QvGeTextStyle style;
    style.height = in.d();
    style.widthFactor = in.d();
    style.oblique = in.d();
    QvGeTextLayout r;
    // Layout uses the file fonts, not drawing, so a missing font shows up in the status or the
    // missing lists.
    if (what == "layout") {
      style.backward = in.i() != 0;
      style.upsideDown = in.i() != 0;
      style.vertical = in.i() != 0;
      QvGeTextPlacement at;
      at.firstPoint = in.p();
      at.secondPoint = in.p();
      at.rotation = in.d();
      at.horizontal = static_cast<QvTextHorizontal>(in.i());
      at.vertical = static_cast<QvTextVertical>(in.i());
      at.normal = in.v();
      const QvGeTextOptions o = readOptions(in, escapes);
      if (t.isBytes) {
        // Byte text and code text go to separate layout entry points, for both the layout and the
        // paragraph requests.
        r.layout(f.fonts, t.bytes.c_str(), style, at, o);
      } else {
        r.layoutCodes(f.fonts, t.codes.data(), t.codes.size(), style, at, o);
      }
    } else {
      QvGeParagraphPlacement at;
      at.insertionPoint = in.p();
      at.rotation = in.d();
      at.attachment = static_cast<QvTextAttachment>(in.i());
      at.referenceWidth = in.d();
      at.lineSpacingFactor = in.d();
      at.lineSpacingStyle = static_cast<QvTextLineSpacing>(in.i());
      at.normal = in.v();
      const QvGeTextOptions o = readOptions(in, escapes);
      if (t.isBytes) {
        r.layoutParagraphs(f.fonts, t.bytes.c_str(), style, at, o);
      } else {
        r.layoutParagraphCodes(f.fonts, t.codes.data(), t.codes.size(), style, at, o);
      }
    }
    layoutResult(out, r, t);
  } else if (what == "geom") {
    // The matrix form is a global setting. It is set for this one operation and put back to column
    // vectors afterwards. If the operation throws, main exits, so the setting never carries over
    // to a later request.
    QvGeContext::gMatrixForm = static_cast<QvMatrixForm>(in.i());
    const std::string op = in.s();
    const auto found = ops().find(op);
    // An OP word not in the table throws.
    if (found == ops().end()) throw std::runtime_error("no operation " + op);
    found->second(in, out);
    QvGeContext::gMatrixForm = kColumnVectors;
  } else {
    throw std::runtime_error("no request " + what);
  }
  return out.line();
}

}  // namespace

// Fonts persist across requests, so a fonts request affects every later one. Empty lines get no
// reply, so each reply line matches one non-empty request. The first failure is reported on
// standard error along with the request, and the program returns 1 without reading further.
int main() {
  Fonts fonts;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    try {
      std::cout << answer(fonts, line) << '\n';
    } catch (const std::exception& e) {
      std::cerr << "py_reference: " << e.what() << " in: " << line << '\n';
      return 1;
    }
  }
  return 0;
}
