// Fonts, measuring, stroking and the text layout. A Fonts object loads its fonts once and
// is read only afterwards, so any number of threads may measure, stroke and lay out with
// it; the GIL is released while the library works. str is coded into each font's codes by
// qvshx's FontCoder, so that the package draws what qvshx draws.
#include <pybind11/stl.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bindings.h"
#include "qvshx/font_codes.h"
#include "qvshx/shape_font.h"
#include "qvshx/stand_in_font.h"
#include "qvshx/text_encoding.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"

namespace rezarizede_python {

namespace {

// A font the library's loader refused, or an encoding that does not fit its font.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A layout the library refused (its status), with the field at fault.
class LayoutError : public std::runtime_error {
 public:
  // Keeps the library's status next to the message so that the translator registered in bindText
  // can set it on the Python exception as a `status` name, chosen by the status's integer value.
  LayoutError(const std::string& what, QvTextStatus s) : std::runtime_error(what), status(s) {}
  QvTextStatus status;
};

// Keyword defaults for the Fonts constructor. The constructor checks both through checkEncoding
// before any font is read, so a misspelt name fails first.
const char* kDefaultTextEncoding = "ISO-8859-1";
const char* kDefaultIdeographEncoding = "EUC-JP";

// Formats a double with Python's float repr, so messages show values as Python users type them:
// 0.1 prints as "0.1" instead of std::to_string's "0.100000", and NaN and infinity print as "nan"
// and "inf".
std::string num(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// The bytes of bytes, bytearray, memoryview or any other object with the buffer protocol.
std::string bytesOf(py::handle h) {
  // PyBytes_FromObject returns a new reference, or null with a Python error already set, which
  // error_already_set carries on as the raised exception.
  PyObject* b = PyBytes_FromObject(h.ptr());
  if (b == nullptr) {
    throw py::error_already_set();
  }
  // reinterpret_steal takes over that new reference so it is released when the temporary dies; the
  // cast copies every byte, embedded NULs included, into the std::string.
  return py::reinterpret_steal<py::bytes>(b).cast<std::string>();
}

// Wording for FontError messages, so that a refusal reads "... as a text font" or "... as an
// ideograph font".
const char* kindName(qvshx::FontKind kind) {
  return kind == qvshx::FontKind::kText ? "a text font" : "an ideograph font";
}

// Text as the caller gave it: coded from str, bytes in the fonts' encodings, or codes.
struct TextInput {
  // Both str and integer sequences end as codes, so only the bytes branch of Fonts::input changes
  // the kind; `codes` and `bytes` are read according to it.
  enum class Kind { kCodes, kBytes } kind = Kind::kCodes;
  std::vector<std::uint32_t> codes;
  std::string bytes;
  // Filled only on the str path, from the coder's missing code points turned back into UTF-8. It
  // is empty for bytes and codes.
  std::string missing;  // str input: the characters neither font has (UTF-8)
};

// The two fonts as loaded, and what str is coded with.
class Fonts {
 public:
  // Checks both encodings, then loads both fonts into fonts_, then builds drawing_ and the coder.
  // Any step that throws stops construction, so a Fonts object exists only when every step
  // succeeded.
  Fonts(py::object textFont, py::object ideographFont, std::string encoding,
        std::string ideographEncoding)
      : encoding_(std::move(encoding)), ideographEncoding_(std::move(ideographEncoding)) {
    // The text encoding must probe as single-byte and the ideograph encoding as double-byte;
    // anything else raises FontError naming the keyword at fault.
    checkEncoding(encoding_, qvshx::EncodingKind::kSingleByte, "encoding");
    checkEncoding(ideographEncoding_, qvshx::EncodingKind::kDoubleByte, "ideograph_encoding");
    // An empty returned source means the font was None. The repr turns it back into None.
    textSource_ = load(textFont, qvshx::FontKind::kText);
    ideographSource_ = load(ideographFont, qvshx::FontKind::kIdeograph);
    // The library's two-font members (GetCodeWidth, getCodeLineStripe, getLineStripe) draw
    // only with both fonts loaded: measuring and stroking use a copy whose missing font
    // is qvshx's stand-in. The layout takes the fonts as they are.
    drawing_ = fonts_;
    for (qvshx::FontKind kind : {qvshx::FontKind::kText, qvshx::FontKind::kIdeograph}) {
      const bool loaded = kind == qvshx::FontKind::kText ? fonts_.txtLoaded : fonts_.hzLoaded;
      if (!loaded && loadBytes(drawing_, kind, qvshx::standInFontFile(kind)) == 0) {
        throw FontError("cannot load the stand-in font");
      }
    }
    // Built from fonts_, not drawing_, so str is coded against the fonts the caller gave. It gets
    // the ideograph encoding only when an ideograph font was loaded, and an empty string
    // otherwise.
    coder_ = std::make_unique<qvshx::FontCoder>(
        fonts_, encoding_, fonts_.hzLoaded ? ideographEncoding_ : std::string());
  }

  // The fonts as given. Layouts, metrics and has_text_shape read these.
  const QvGeShx& fonts() const { return fonts_; }
  const QvGeShx& drawing() const { return drawing_; }
  const std::string& encoding() const { return encoding_; }
  const std::string& ideographEncoding() const { return ideographEncoding_; }
  // Empty when the font was None; otherwise the path, or "<N bytes>" for font data. Only the repr
  // reads these two.
  const std::string& textSource() const { return textSource_; }
  const std::string& ideographSource() const { return ideographSource_; }

  // str, bytes (or any buffer of bytes) or a sequence of codes. With forLayout, str keeps
  // its ASCII characters as they are (so that %% codes and backslash codes reach the
  // layout) and, with escapes, \U+XXXX and \M+nXXXX become their characters first.
  TextInput input(py::handle text, bool forLayout, bool escapes) {
    // Starts as kCodes with empty codes, so an empty integer sequence returns as an empty code
    // list.
    TextInput in;
    // The str path. It always yields codes, whether or not forLayout is set.
    if (py::isinstance<py::str>(text)) {
      // Encoded by Python, so that a lone surrogate raises Python's UnicodeEncodeError.
      const std::string utf8 = text.attr("encode")("utf-8").cast<std::string>();
      qvshx::CodedText coded;
      std::string error;
      const bool ok = forLayout ? coder_->codeForLayout(utf8, escapes, coded, error)
                                : coder_->code(utf8, coded, error);
      // The coder reports failure through `error`, which becomes a Python ValueError with that
      // text.
      if (!ok) {
        throw py::value_error(error);
      }
      in.codes = std::move(coded.codes);
      // Each missing code point is appended as UTF-8, so the Python side receives them as one str
      // in order of appearance.
      for (std::uint32_t cp : coded.missing) {
        in.missing += qvshx::utf8(cp);
      }
      return in;
    }
    // Any bytes-like object is taken as text already in the fonts' encodings and handed to the
    // library unchanged.
    if (py::isinstance<py::bytes>(text) || py::isinstance<py::bytearray>(text) ||
        py::isinstance<py::memoryview>(text)) {
      in.kind = TextInput::Kind::kBytes;
      in.bytes = bytesOf(text);
      // Searches the whole buffer, so a NUL anywhere is refused, not only a trailing one; empty
      // bytes pass.
      if (in.bytes.find('\0') != std::string::npos) {
        throw py::value_error(
            "text bytes hold a NUL byte: the library reads text up to its first NUL (give the "
            "codes as a sequence of integers to draw code 0)");
      }
      return in;
    }
    // Anything else goes through numpy.asarray. If numpy cannot convert it, the original Python
    // error is replaced by the TypeError below.
    py::array a;
    try {
      a = py::module_::import("numpy").attr("asarray")(text);
    } catch (const py::error_already_set&) {
      throw py::type_error("text must be str, bytes or a sequence of integer codes");
    }
    const char kind = a.dtype().kind();
    // Only one-dimensional integer arrays pass. An empty array passes whatever its dtype, because
    // numpy gives `[]` a float dtype. A scalar (0-d), a 2-D list, floats or bools raise TypeError.
    if (a.ndim() != 1 || (a.size() > 0 && kind != 'i' && kind != 'u')) {
      throw py::type_error("text must be str, bytes or a sequence of integer codes, not " +
                           py::str(py::type::of(text).attr("__name__")).cast<std::string>());
    }
    if (a.size() > 0) {
      // The range is checked on the original values before the cast to uint32, which would
      // otherwise wrap them silently: -1 would become 4294967295.
      const bool negative = py::bool_(a.attr("min")().attr("__lt__")(0));
      const bool tooLarge = py::bool_(a.attr("max")().attr("__gt__")(0xFFFFFFFFull));
      if (negative || tooLarge) {
        throw py::value_error("codes lie in 0 .. 2**32 - 1");
      }
      // forcecast converts any accepted integer dtype, such as int64, into a contiguous uint32
      // buffer, which is then copied into codes.
      auto c = py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast>::ensure(a);
      in.codes.assign(c.data(), c.data() + c.size());
    }
    return in;
  }

 private:
  // probeEncoding classifies the name. A match returns quietly; an unknown name and a name of the
  // wrong kind raise FontError with different messages, the second also saying what the font
  // needs.
  static void checkEncoding(const std::string& name, qvshx::EncodingKind want, const char* field) {
    const qvshx::EncodingKind kind = qvshx::probeEncoding(name);
    if (kind == want) {
      return;
    }
    if (kind == qvshx::EncodingKind::kUnknown) {
      throw FontError(std::string(field) + ": unknown encoding '" + name + "'");
    }
    throw FontError(std::string(field) + ": " + name + " is " + qvshx::encodingKindName(kind) +
                    (want == qvshx::EncodingKind::kSingleByte
                         ? "; a text font's codes are single bytes (ISO-8859-1, CP1252, ...)"
                         : "; an ideograph font's codes are pairs of bytes 0xA1..0xFE (EUC-JP, "
                           "GB2312, EUC-KR, BIG5)"));
  }

  static int loadBytes(QvGeShx& shx, qvshx::FontKind kind, const std::vector<std::uint8_t>& b) {
    return kind == qvshx::FontKind::kText ? shx.SetTextFontFromBytes(b.data(), b.size())
                                          : shx.SetIdeographFontFromBytes(b.data(), b.size());
  }

  // Loads one font from a path (the library's file loader) or from bytes (its loader from
  // memory); returns how to name it in a repr.
  std::string load(py::handle source, qvshx::FontKind kind) {
    // None leaves that font unloaded and returns an empty source.
    if (source.is_none()) {
      return std::string();
    }
    // Bytes-like sources are always font data, never a path, because this test runs before
    // os.fsdecode, which would also accept bytes as a path.
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
      const std::string data = bytesOf(source);
      const int ok = kind == qvshx::FontKind::kText
                         ? fonts_.SetTextFontFromBytes(data.data(), data.size())
                         : fonts_.SetIdeographFontFromBytes(data.data(), data.size());
      // The memory loader answers only with 0 or not, so the message can give just the size and
      // the font kind.
      if (ok == 0) {
        throw FontError("the library's loader refused these " + std::to_string(data.size()) +
                        " bytes as " + kindName(kind));
      }
      // Stands in for a path in the repr: for example, a 4096-byte buffer shows as "<4096 bytes>".
      return "<" + std::to_string(data.size()) + " bytes>";
    }
    py::object path;
    try {
      // os.fsdecode accepts str and os.PathLike and returns a str. Types it rejects become the
      // TypeError below.
      path = py::module_::import("os").attr("fsdecode")(source);
    } catch (const py::error_already_set&) {
      throw py::type_error("a font is a path (str or os.PathLike) or bytes");
    }
    const std::string name = path.cast<std::string>();
    // The loader says only yes or no: a file that cannot be opened is told apart first,
    // as the OSError Python users expect (FileNotFoundError for a missing one).
    std::FILE* f = std::fopen(name.c_str(), "rb");
    // The errno set by fopen is still current here, so Python picks the OSError subclass from it;
    // ENOENT gives FileNotFoundError carrying the path object as given.
    if (f == nullptr) {
      PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
      throw py::error_already_set();
    }
    // The file was opened only to test that it can be opened; the library's loader opens it again
    // by name.
    std::fclose(f);
    const int ok = kind == qvshx::FontKind::kText ? fonts_.SetTxtFont(nullptr, name.c_str())
                                                  : fonts_.SetHzFont(nullptr, name.c_str());
    // The file opened but the loader refused its content, so the refusal is a FontError and not an
    // OSError.
    if (ok == 0) {
      throw FontError("the library's loader refused '" + name + "' as " + kindName(kind));
    }
    return name;
  }

  // Fonts exactly as the caller gave them, one of them possibly missing.
  QvGeShx fonts_;
  QvGeShx drawing_;
  std::string encoding_;
  std::string ideographEncoding_;
  std::string textSource_;
  std::string ideographSource_;
  // Held by pointer because it can be constructed only after fonts_ is loaded and the encodings
  // are known.
  std::unique_ptr<qvshx::FontCoder> coder_;
};

// The library's float height and width factor, refused when not finite and positive as
// the layout refuses them.
void checkScale(double height, double widthFactor) {
  // Written as a negation so that NaN, for which every comparison is false, is refused as well.
  // For example, height 0 raises LayoutError with status kBadHeight before any text is coded.
  if (!(std::isfinite(height) && height > 0.0)) {
    throw LayoutError("height must be finite and greater than 0, not " + num(height),
                      QvTextStatus::kBadHeight);
  }
  // The same test for the width factor, reported with kBadWidthFactor. measure() and stroke() call
  // this before casting both values to float.
  if (!(std::isfinite(widthFactor) && widthFactor > 0.0)) {
    throw LayoutError("width_factor must be finite and greater than 0, not " + num(widthFactor),
                      QvTextStatus::kBadWidthFactor);
  }
}

// Result of stroke(): the points array and the first-point index of each polyline, as built by
// pointsArray and startsArray.
struct Strokes {
  py::array_t<double> points;
  py::array_t<std::int32_t> starts;
};

// Slices of points, one per polyline.
py::list polylines(const py::array_t<double>& points, const py::array_t<std::int32_t>& starts) {
  // Each polyline runs from its start to the next start, and the last to the end of points. For
  // example, starts [0, 3, 7] with 10 points give the slices 0:3, 3:7 and 7:10. No starts give an
  // empty list.
  py::list out;
  const auto n = starts.size();
  const std::int32_t* s = starts.data();
  const auto total = static_cast<std::int32_t>(points.shape(0));
  for (py::ssize_t i = 0; i < n; ++i) {
    const std::int32_t end = i + 1 < n ? s[i + 1] : total;
    // Basic slicing through __getitem__ gives numpy views, so the returned arrays share memory
    // with points.
    out.append(points.attr("__getitem__")(py::slice(s[i], end, 1)));
  }
  return out;
}

// One layout's result: the library's record, the arrays made from it and, for str, the
// characters neither font has.
struct Layout {
  // The library's record. After finish() its points and starts vectors are empty and the arrays
  // below hold them, so bindings must read points from those arrays.
  QvGeTextLayout r;
  py::array_t<double> points;
  py::array_t<std::int32_t> starts;
  std::string missingCharacters;
};

// Matches exact lower-case names only; any other string raises ValueError listing the six choices.
QvTextHorizontal parseHorizontal(const std::string& s) {
  static const std::pair<const char*, QvTextHorizontal> names[] = {
      {"left", QvTextHorizontal::kLeft},     {"center", QvTextHorizontal::kCenter},
      {"right", QvTextHorizontal::kRight},   {"aligned", QvTextHorizontal::kAligned},
      {"middle", QvTextHorizontal::kMiddle}, {"fit", QvTextHorizontal::kFit}};
  for (const auto& n : names) {
    if (s == n.first) return n.second;
  }
  throw py::value_error("halign is 'left', 'center', 'right', 'aligned', 'middle' or 'fit', not '" +
                        s + "'");
}

// Same scheme for the vertical alignment; 'middle' is valid here as well as in halign, each mapped
// to its own enum.
QvTextVertical parseVertical(const std::string& s) {
  static const std::pair<const char*, QvTextVertical> names[] = {
      {"baseline", QvTextVertical::kBaseline},
      {"bottom", QvTextVertical::kBottom},
      {"middle", QvTextVertical::kMiddle},
      {"top", QvTextVertical::kTop}};
  for (const auto& n : names) {
    if (s == n.first) return n.second;
  }
  throw py::value_error("valign is 'baseline', 'bottom', 'middle' or 'top', not '" + s + "'");
}

// span picks which end of the line justification uses: the strokes' right edge or the pen advance.
QvTextSpan parseSpan(const std::string& s) {
  if (s == "ink") return QvTextSpan::kInk;
  if (s == "advance") return QvTextSpan::kAdvance;
  throw py::value_error("span is 'ink' or 'advance', not '" + s + "'");
}

// Underscores are turned into hyphens first, so "middle_center" matches "middle-center". The i-th
// name then becomes enum value i + 1, so that example gives 5.
QvTextAttachment parseAttachment(std::string s) {
  for (char& c : s) {
    if (c == '_') c = '-';
  }
  static const char* const names[] = {"top-left",    "top-center",    "top-right",
                                      "middle-left", "middle-center", "middle-right",
                                      "bottom-left", "bottom-center", "bottom-right"};
  for (int i = 0; i < 9; ++i) {
    if (s == names[i]) return static_cast<QvTextAttachment>(i + 1);
  }
  throw py::value_error(
      "attachment is 'top-left', 'top-center', 'top-right', 'middle-left', 'middle-center', "
      "'middle-right', 'bottom-left', 'bottom-center' or 'bottom-right', not '" +
      s + "'");
}

// Both spellings are accepted here directly, unlike attachment, which rewrites underscores first.
QvTextLineSpacing parseLineSpacing(const std::string& s) {
  if (s == "at-least" || s == "at_least") return QvTextLineSpacing::kAtLeast;
  if (s == "exact") return QvTextLineSpacing::kExact;
  throw py::value_error("line_spacing_style is 'at-least' or 'exact', not '" + s + "'");
}

// Formats a point as a Python-style tuple for refusal messages, e.g. "(1.0, nan, 0.0)".
std::string pointText(const QvGePoint& p) {
  return "(" + num(p.x) + ", " + num(p.y) + ", " + num(p.z) + ")";
}

// The library's status as an exception naming the field and its value.
[[noreturn]] void raiseStatus(QvTextStatus s, const QvGeTextStyle& style, double rotation,
                              const QvGeVector& normal, const char* firstName,
                              const QvGePoint& first, const QvGePoint& second) {
  // The library reports only a status, so the message is rebuilt from the inputs the caller
  // passed, naming the field and its value. It is [[noreturn]] because every path ends in the
  // throw.
  std::string what;
  switch (s) {
    case QvTextStatus::kBadHeight:
      what = "height must be finite and greater than 0, not " + num(style.height);
      break;
    case QvTextStatus::kBadWidthFactor:
      what = "width_factor must be finite and greater than 0, not " + num(style.widthFactor);
      break;
    case QvTextStatus::kBadOblique:
      what =
          "oblique must be finite and within +-85 degrees (in radians), not " + num(style.oblique);
      break;
    case QvTextStatus::kBadRotation:
      what = "rotation must be finite, not " + num(rotation);
      break;
    case QvTextStatus::kBadNormal:
      what = "normal must be finite and at least equal_point long, not (" + num(normal.x) + ", " +
             num(normal.y) + ", " + num(normal.z) + ")";
      break;
    case QvTextStatus::kBadFirstPoint:
      // The first point's keyword differs: "first_point" for layout(), "insertion_point" for
      // layout_paragraphs().
      what = std::string(firstName) + " must be finite, not " + pointText(first);
      break;
    case QvTextStatus::kBadSecondPoint:
      what = "second_point must be finite for this justification, not " + pointText(second);
      break;
    case QvTextStatus::kBadParagraph:
      // This status does not say which of the two paragraph settings failed, so the message names
      // both without values.
      what = "reference_width must be finite and >= 0 and line_spacing_factor within 0.25 .. 4";
      break;
    case QvTextStatus::kNoFont:
      what = "no font is loaded";
      break;
    case QvTextStatus::kOk:
      break;
  }
  throw LayoutError(what, s);
}

QvGeTextOptions makeOptions(const std::string& span, bool escapes, bool keepPoints,
                            double underline, double overline, double strikeThrough) {
  // parseSpan may raise ValueError here, before any text is coded or any layout runs.
  QvGeTextOptions o;
  o.span = parseSpan(span);
  o.drawingEscapes = escapes;
  o.keepPoints = keepPoints;
  o.underline = underline;
  o.overline = overline;
  o.strikeThrough = strikeThrough;
  return o;
}

// Moves the record's points and starts into numpy arrays.
void finish(Layout& out) {
  out.points = pointsArray(out.r.points);
  out.starts = startsArray(out.r.starts);
  // The arrays hold the results now; the record's vectors need not stay.
  std::vector<QvGePoint>().swap(out.r.points);
  std::vector<int>().swap(out.r.starts);
}

// What layout() and layout_paragraphs() share: the text coded for the layout, the
// library's layout run with the GIL released (`byBytes` or `byCodes`, as the text came),
// a refusal raised by `refused(status)`, and the points handed to numpy.
template <class ByBytes, class ByCodes, class Refused>
std::unique_ptr<Layout> runLayout(Fonts& f, const py::object& text, bool escapes,
                                  ByBytes byBytes, ByCodes byCodes, Refused refused) {
  // Coding runs with the GIL held, since it calls Python (str.encode, numpy). A str is coded for
  // layout, so ASCII escapes reach the library unchanged.
  TextInput in = f.input(text, true, escapes);
  auto out = std::make_unique<Layout>();
  // Taken before the layout runs; `in` itself must outlive the release block because the callbacks
  // get pointers into its bytes or codes.
  out->missingCharacters = std::move(in.missing);
  bool ok = false;
  {
    // Only the library call runs without the GIL. The bytes are NUL-terminated and hold no other
    // NUL, because Fonts::input refused those.
    py::gil_scoped_release release;
    ok = in.kind == TextInput::Kind::kBytes ? byBytes(out->r, in.bytes.c_str())
                                            : byCodes(out->r, in.codes.data(), in.codes.size());
  }
  // Runs after the release block has ended, since raiseStatus builds its message with Python's
  // float repr and so needs the GIL.
  if (!ok) {
    refused(out->r.status);
  }
  // Creates numpy arrays, which also needs the GIL. The unique_ptr is passed to pybind11, which
  // then owns the Layout.
  finish(*out);
  return out;
}

const char* kLayoutDoc = R"(Lays out one line of text as a drawing's TEXT entity places it.

text: str (coded into each font's codes as qvshx codes it; ASCII is kept as typed so that
%% codes reach the layout), bytes in the fonts' encodings, or a sequence of font codes.
Angles are radians. halign: 'left', 'center', 'right', 'aligned', 'middle', 'fit';
valign: 'baseline', 'bottom', 'middle', 'top'. Aligned and fit text run from first_point
to second_point; every other justification but left is placed by second_point. span:
'ink' (the right edge of the strokes) or 'advance'. drawing_escapes: \U+XXXX and \M+nXXXX
become their characters, caret controls are read (^J a line feed). keep_points=False
measures only. underline, overline, strike_through: the decoration lines' heights as
fractions of the height.

Returns a Layout (points N x 3 float64 in world coordinates, starts int32, and the
measures). Raises LayoutError (a ValueError) with the reason when the library refuses the
input: a height or width factor that is not finite and positive, an oblique beyond +-85
degrees, a non-finite rotation or point, a normal shorter than equal_point, no font.)";

const char* kParagraphDoc = R"(Lays out multi-line text as a drawing's MTEXT entity places it.

Paragraphs end at \P and at line feeds; lines wrap at spaces to stay within
reference_width (0: no wrapping); {...} groups, \H \W \Q \T \L \O \K \~ \\ \{ \} and %%
codes are read, other inline codes skipped (noted as Note.CODE_SKIPPED). attachment:
'top-left' ... 'bottom-right' (9 names); line_spacing_style 'at-least' or 'exact', with
line_spacing_factor in 0.25 .. 4. Other arguments and the result as for layout().)";

}  // namespace

void bindText(py::module_& m) {
  // FontError subclasses ValueError in Python, so callers may catch either.
  py::register_exception<FontError>(m, "FontError", PyExc_ValueError);
  // Static so that the capture-free translator below can reach it and so that it lives as long as
  // the module.
  static py::exception<LayoutError> layoutError(m, "LayoutError", PyExc_ValueError);
  // The exception carries the library's status by name ("bad_height", ...).
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const LayoutError& e) {
      // Indexed by the status's integer value, so this order must follow the status enum's order.
      static const char* const names[] = {
          "ok",         "bad_height",      "bad_width_factor", "bad_oblique",   "bad_rotation",
          "bad_normal", "bad_first_point", "bad_second_point", "bad_paragraph", "no_font"};
      // Calls the Python exception class with the message to get an instance, sets `status` on it,
      // and raises that instance, so the attribute survives to the caller.
      py::object exc = py::handle(layoutError.ptr())(e.what());
      exc.attr("status") = names[static_cast<int>(e.status)];
      PyErr_SetObject(layoutError.ptr(), exc.ptr());
    }
  });
  m.attr("FontError").attr("__doc__") =
      "A font the library's loader refused, or an encoding that does not fit its font.";
  layoutError.attr("__doc__") = "A layout the library refused; the message names the field.";

  py::class_<QvGeShx::FontMetrics>(m, "FontMetrics",
                                   "What a font's description shape says, in shape units.")
      .def_readonly("loaded", &QvGeShx::FontMetrics::loaded, "False when no font is loaded.")
      .def_readonly("above", &QvGeShx::FontMetrics::above,
                    "How far capitals rise above the baseline (0 when the font leaves it 0).")
      .def_readonly("below", &QvGeShx::FontMetrics::below, "How far descenders reach below.")
      .def_readonly("modes", &QvGeShx::FontMetrics::modes, "2: the font can be drawn vertically.")
      .def_readonly("unicode", &QvGeShx::FontMetrics::unicode,
                    "A text font numbered by Unicode code point.")
      .def_readonly("line_feed", &QvGeShx::FontMetrics::lineFeed,
                    "Text font: the downward pen travel of its line-feed shape.")
      .def("__repr__", [](const QvGeShx::FontMetrics& f) {
        // The booleans are spelled True and False and line_feed goes through num, so the repr
        // reads like Python.
        return std::string("FontMetrics(loaded=") + (f.loaded ? "True" : "False") +
               ", above=" + std::to_string(f.above) + ", below=" + std::to_string(f.below) +
               ", modes=" + std::to_string(f.modes) +
               ", unicode=" + (f.unicode ? "True" : "False") + ", line_feed=" + num(f.lineFeed) +
               ")";
      });

  py::class_<QvGeTextBox>(
      m, "TextBox", "An axis-aligned rectangle in a line frame; empty when nothing was drawn.")
      .def_readonly("empty", &QvGeTextBox::empty)
      .def_readonly("min_x", &QvGeTextBox::minX)
      .def_readonly("min_y", &QvGeTextBox::minY)
      .def_readonly("max_x", &QvGeTextBox::maxX)
      .def_readonly("max_y", &QvGeTextBox::maxY)
      .def("__repr__", [](const QvGeTextBox& b) {
        // An empty box prints no coordinates, since nothing was drawn to bound.
        if (b.empty) return std::string("TextBox(empty)");
        return "TextBox(min_x=" + num(b.minX) + ", min_y=" + num(b.minY) +
               ", max_x=" + num(b.maxX) + ", max_y=" + num(b.maxY) + ")";
      });

  py::class_<QvGeTextLineMeasures>(m, "LineMeasures",
                                   "One line's measures in its line frame (origin at its pen "
                                   "start, x along the baseline).")
      .def_readonly("advance", &QvGeTextLineMeasures::advance, "Pen travel along the line.")
      .def_readonly("span", &QvGeTextLineMeasures::span,
                    "R: the end of the span [0, R] that justification uses.")
      .def_readonly("ink", &QvGeTextLineMeasures::ink, "The strokes' box before the shear.")
      .def_readonly("ink_sheared", &QvGeTextLineMeasures::inkSheared,
                    "The strokes' box after the shear.")
      .def("__repr__", [](const QvGeTextLineMeasures& l) {
        // Shows only the two scalar measures; the two boxes have reprs of their own.
        return "LineMeasures(advance=" + num(l.advance) + ", span=" + num(l.span) + ")";
      });

  py::class_<Strokes>(m, "Strokes",
                      "Stroke polylines: points (N x 3 float64, z = 0) and starts (int32, the "
                      "index of each polyline's first point).")
      .def_readonly("points", &Strokes::points)
      .def_readonly("starts", &Strokes::starts)
      .def(
          "polylines", [](const Strokes& s) { return polylines(s.points, s.starts); },
          "The polylines as a list of K x 3 arrays (views of points).")
      .def("__repr__", [](const Strokes& s) {
        // Counts come from the array sizes: starts gives the polylines, the first dimension of
        // points gives the points.
        return "Strokes(" + std::to_string(s.starts.size()) + " polylines, " +
               std::to_string(s.points.shape(0)) + " points)";
      });

  // Scalar fields are read from the library's record on each access. Points and starts come from
  // the arrays finish() made, as the record's own vectors were emptied.
  py::class_<Layout>(m, "Layout",
                     "The result of a layout: the strokes in world coordinates and the "
                     "measures writers of drawings need.")
      .def_readonly("points", &Layout::points, "Stroke points in world coordinates, N x 3.")
      .def_readonly("starts", &Layout::starts,
                    "Index of each polyline's first point (int32); glyphs first, then "
                    "decoration lines.")
      .def_property_readonly(
          "decoration_start", [](const Layout& l) { return l.r.decorationStart; },
          "Index into starts of the first decoration line (len(starts) without any).")
      .def_property_readonly(
          "point_count", [](const Layout& l) { return l.r.pointCount; },
          "How many points were drawn (also when they were not kept).")
      .def_property_readonly(
          "polyline_count", [](const Layout& l) { return l.r.polylineCount; },
          "How many polylines were drawn (also when they were not kept).")
      .def_property_readonly(
          "notes",
          [](const Layout& l) { return py::module_::import("rezarizede").attr("Note")(l.r.notes); },
          "What was honoured otherwise than asked (Note flags).")
      .def_property_readonly(
          "missing", [](const Layout& l) { return l.r.missing; },
          "Codes drawn with a default shape or not at all, in order of appearance.")
      .def_readonly("missing_characters", &Layout::missingCharacters,
                    "For str text: the characters neither font has (drawn as '?').")
      .def_property_readonly(
          "height", [](const Layout& l) { return l.r.height; },
          "The height used (after aligned scaling).")
      .def_property_readonly(
          "width_factor", [](const Layout& l) { return l.r.widthFactor; },
          "The width factor used (after fit scaling).")
      .def_property_readonly(
          "rotation", [](const Layout& l) { return l.r.rotation; }, "The rotation used, radians.")
      .def_property_readonly(
          "cap_line", [](const Layout& l) { return l.r.capLine; }, "+height.")
      .def_property_readonly(
          "descender_line", [](const Layout& l) { return l.r.descenderLine; }, "-below * s.")
      .def_property_readonly(
          "line_spacing", [](const Layout& l) { return l.r.lineSpacing; },
          "Distance from one baseline to the next.")
      .def_property_readonly(
          "lines", [](const Layout& l) { return l.r.lines; }, "One LineMeasures per line.")
      .def_property_readonly(
          "ink", [](const Layout& l) { return l.r.ink; },
          "The whole block in the first line's frame, before the shear.")
      .def_property_readonly(
          "ink_sheared", [](const Layout& l) { return l.r.inkSheared; },
          "The whole block in the first line's frame, after the shear.")
      .def_property_readonly(
          "reference_x", [](const Layout& l) { return l.r.referenceX; },
          "The justification's reference point in the first line's frame, x.")
      .def_property_readonly(
          "reference_y", [](const Layout& l) { return l.r.referenceY; }, "... and y.")
      .def_property_readonly(
          "first_point", [](const Layout& l) { return l.r.firstPoint; },
          "Where the first line's pen start lands (entity coordinates): the first "
          "alignment point a writer stores.")
      .def_property_readonly(
          "reference_point", [](const Layout& l) { return l.r.referencePoint; },
          "Where the reference point lands (entity coordinates).")
      .def(
          "polylines", [](const Layout& l) { return polylines(l.points, l.starts); },
          "The polylines as a list of K x 3 arrays (views of points).")
      .def("__repr__", [](const Layout& l) {
        // Counts come from the record's counters, so they are right even when keep_points=False
        // left the arrays empty.
        return "Layout(" + std::to_string(l.r.lines.size()) + " lines, " +
               std::to_string(l.r.polylineCount) + " polylines, " + std::to_string(l.r.pointCount) +
               " points, height=" + num(l.r.height) + ")";
      });

  // Both fonts may be given positionally; the encodings are keyword-only. The repr further down
  // rebuilds this call from the stored sources.
  py::class_<Fonts>(
      m, "Fonts",
      "A text font and an ideograph font (either may be left out), loaded once from files "
      "or bytes and read only afterwards: any number of threads may use one Fonts object.\n\n"
      "encoding is the text font's (single-byte, default ISO-8859-1), ideograph_encoding "
      "the ideograph font's (double-byte, default EUC-JP). str is looked up in the ideograph "
      "font first, then in the text font, as qvshx looks it up.")
      .def(py::init<py::object, py::object, std::string, std::string>(),
           py::arg("text_font") = py::none(), py::arg("ideograph_font") = py::none(), py::kw_only(),
           py::arg("encoding") = kDefaultTextEncoding,
           py::arg("ideograph_encoding") = kDefaultIdeographEncoding,
           "Each font: a path (str or os.PathLike), bytes of a font file, or None. A file that "
           "cannot be opened raises OSError (FileNotFoundError); a file or bytes that the "
           "library's loader refuses raise FontError.")
      .def_property_readonly(
          "text_metrics", [](const Fonts& f) { return f.fonts().textFontMetrics(); },
          "The text font's FontMetrics.")
      .def_property_readonly(
          "ideograph_metrics", [](const Fonts& f) { return f.fonts().ideographFontMetrics(); },
          "The ideograph font's FontMetrics.")
      .def_property_readonly("encoding", &Fonts::encoding)
      .def_property_readonly("ideograph_encoding", &Fonts::ideographEncoding)
      .def(
          "has_text_shape",
          [](const Fonts& f, std::uint32_t code) { return f.fonts().hasTextShape(code); },
          py::arg("code"), "The text font has a shape of its own numbered code.")
      .def(
          "encode",
          [](Fonts& f, const py::str& text, bool forLayout, bool escapes) {
            // Only str reaches here (pybind11 refuses other types), so the input is always codes;
            // they are copied into a fresh uint32 array.
            const TextInput in = f.input(text, forLayout, escapes);
            py::array_t<std::uint32_t> codes(static_cast<py::ssize_t>(in.codes.size()));
            std::copy(in.codes.begin(), in.codes.end(), codes.mutable_data());
            return py::make_tuple(codes, py::str(in.missing));
          },
          py::arg("text"), py::kw_only(), py::arg("for_layout") = false,
          py::arg("drawing_escapes") = false,
          "(codes, missing): text as the fonts' codes (uint32) and the characters neither "
          "font has (coded as '?'). for_layout keeps ASCII as typed, as layout() does.")
      .def(
          "measure",
          [](Fonts& f, py::object text, double height, double widthFactor) {
            // Refuses a bad scale before coding, as a LayoutError with the matching status, though
            // no layout runs.
            checkScale(height, widthFactor);
            const TextInput in = f.input(text, false, false);
            // Library widths are float, so the doubles are narrowed here; the result is widened
            // back to double for Python.
            const auto h = static_cast<float>(height);
            const auto w = static_cast<float>(widthFactor);
            // The release lasts until the lambda returns; only a double is returned, so no Python
            // object is touched without the GIL.
            py::gil_scoped_release release;
            return static_cast<double>(
                in.kind == TextInput::Kind::kBytes
                    ? f.drawing().GetHzWidth(in.bytes.c_str(), h, w)
                    : f.drawing().GetCodeWidth(in.codes.data(), in.codes.size(), h, w));
          },
          py::arg("text"), py::arg("height") = 1.0, py::arg("width_factor") = 1.0,
          "The advance width of one line of text, as the library's float: "
          "GetCodeWidth for str and codes, GetHzWidth for bytes. height and width_factor are "
          "taken as floats; each font is scaled by its own height value.")
      .def(
          "stroke",
          [](Fonts& f, py::object text, double height, double widthFactor, bool flipY) {
            checkScale(height, widthFactor);
            const TextInput in = f.input(text, false, false);
            const auto h = static_cast<float>(height);
            const auto w = static_cast<float>(widthFactor);
            // Filled by the library without the GIL and turned into arrays only after the block
            // ends and the GIL is back.
            std::vector<int> starts;
            std::vector<QvGePoint> points;
            {
              py::gil_scoped_release release;
              if (in.kind == TextInput::Kind::kBytes) {
                f.drawing().getLineStripe(in.bytes.c_str(), h, w, starts, points, flipY);
              } else {
                f.drawing().getCodeLineStripe(in.codes.data(), in.codes.size(), h, w, starts,
                                              points, flipY);
              }
            }
            return Strokes{pointsArray(points), startsArray(starts)};
          },
          py::arg("text"), py::arg("height") = 1.0, py::arg("width_factor") = 1.0, py::kw_only(),
          py::arg("flip_y") = false,
          "The stroke polylines of one line of text, pen starting at (0, 0) "
          "(getCodeLineStripe, or getLineStripe for bytes). A line feed moves to x = 0 and "
          "5/3 height down. flip_y negates every y.")
      .def(
          "layout",
          [](Fonts& f, py::object text, double height, double widthFactor, double oblique,
             bool backward, bool upsideDown, bool vertical, const QvGePoint& firstPoint,
             const QvGePoint& secondPoint, double rotation, const std::string& halign,
             const std::string& valign, const QvGeVector& normal, const std::string& span,
             bool escapes, bool keepPoints, double underline, double overline,
             double strikeThrough) {
            // Parsing halign, valign and span can raise ValueError before the text is coded.
            QvGeTextStyle style;
            style.height = height;
            style.widthFactor = widthFactor;
            style.oblique = oblique;
            style.backward = backward;
            style.upsideDown = upsideDown;
            style.vertical = vertical;
            QvGeTextPlacement at;
            at.firstPoint = firstPoint;
            at.secondPoint = secondPoint;
            at.rotation = rotation;
            at.horizontal = parseHorizontal(halign);
            at.vertical = parseVertical(valign);
            at.normal = normal;
            const QvGeTextOptions options =
                makeOptions(span, escapes, keepPoints, underline, overline, strikeThrough);
            const QvGeShx& fonts = f.fonts();
            return runLayout(
                f, text, escapes,
                [&](QvGeTextLayout& r, const char* bytes) {
                  return r.layout(fonts, bytes, style, at, options);
                },
                [&](QvGeTextLayout& r, const std::uint32_t* codes, std::size_t n) {
                  return r.layoutCodes(fonts, codes, n, style, at, options);
                },
                [&](QvTextStatus status) {
                  raiseStatus(status, style, rotation, normal, "first_point", firstPoint,
                              secondPoint);
                });
          },
          py::arg("text"), py::kw_only(), py::arg("height") = 1.0, py::arg("width_factor") = 1.0,
          py::arg("oblique") = 0.0, py::arg("backward") = false, py::arg("upside_down") = false,
          py::arg("vertical") = false, py::arg("first_point") = QvGePoint(),
          py::arg("second_point") = QvGePoint(), py::arg("rotation") = 0.0,
          py::arg("halign") = "left", py::arg("valign") = "baseline",
          py::arg("normal") = QvGeVector(0.0, 0.0, 1.0), py::arg("span") = "ink",
          py::arg("drawing_escapes") = false, py::arg("keep_points") = true,
          py::arg("underline") = -0.2, py::arg("overline") = 1.2, py::arg("strike_through") = 0.5,
          kLayoutDoc)
      .def(
          "layout_paragraphs",
          [](Fonts& f, py::object text, double height, double widthFactor, double oblique,
             const QvGePoint& insertionPoint, double rotation, const std::string& attachment,
             double referenceWidth, double lineSpacingFactor, const std::string& spacingStyle,
             const QvGeVector& normal, const std::string& span, bool escapes, bool keepPoints,
             double underline, double overline, double strikeThrough) {
            // Paragraph layout takes only height, width factor and oblique as its style; backward,
            // upside-down and vertical keep their default values.
            QvGeTextStyle style;
            style.height = height;
            style.widthFactor = widthFactor;
            style.oblique = oblique;
            QvGeParagraphPlacement at;
            at.insertionPoint = insertionPoint;
            at.rotation = rotation;
            // parseAttachment and parseLineSpacing may raise ValueError here, before the text is
            // coded.
            at.attachment = parseAttachment(attachment);
            at.referenceWidth = referenceWidth;
            at.lineSpacingFactor = lineSpacingFactor;
            at.lineSpacingStyle = parseLineSpacing(spacingStyle);
            at.normal = normal;
            const QvGeTextOptions options =
                makeOptions(span, escapes, keepPoints, underline, overline, strikeThrough);
            const QvGeShx& fonts = f.fonts();
            return runLayout(
                f, text, escapes,
                [&](QvGeTextLayout& r, const char* bytes) {
                  return r.layoutParagraphs(fonts, bytes, style, at, options);
                },
                [&](QvGeTextLayout& r, const std::uint32_t* codes, std::size_t n) {
                  return r.layoutParagraphCodes(fonts, codes, n, style, at, options);
                },
                [&](QvTextStatus status) {
                  // No second point exists here, so a default point is passed; the kBadSecondPoint
                  // message is the only one that reads it.
                  raiseStatus(status, style, rotation, normal, "insertion_point", insertionPoint,
                              QvGePoint());
                });
          },
          py::arg("text"), py::kw_only(), py::arg("height") = 1.0, py::arg("width_factor") = 1.0,
          py::arg("oblique") = 0.0, py::arg("insertion_point") = QvGePoint(),
          py::arg("rotation") = 0.0, py::arg("attachment") = "top-left",
          py::arg("reference_width") = 0.0, py::arg("line_spacing_factor") = 1.0,
          py::arg("line_spacing_style") = "at-least", py::arg("normal") = QvGeVector(0.0, 0.0, 1.0),
          py::arg("span") = "ink", py::arg("drawing_escapes") = false,
          py::arg("keep_points") = true, py::arg("underline") = -0.2, py::arg("overline") = 1.2,
          py::arg("strike_through") = 0.5, kParagraphDoc)
      .def("__repr__", [](const Fonts& f) {
        // An empty string shows as None; any other value goes through Python's repr of a str, so
        // paths and "<N bytes>" appear quoted as Python would quote them.
        auto name = [](const std::string& s) {
          return s.empty() ? std::string("None") : py::repr(py::str(s)).cast<std::string>();
        };
        return "Fonts(" + name(f.textSource()) + ", " + name(f.ideographSource()) +
               ", encoding=" + name(f.encoding()) +
               ", ideograph_encoding=" + name(f.ideographEncoding()) + ")";
      });
}

}  // namespace rezarizede_python
