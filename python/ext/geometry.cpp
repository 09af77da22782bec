// The geometry values: tolerance, vector, point, matrix, quaternion, line, plane, ray and
// box, with the process-wide tolerance and matrix form. Each member calls the library's
// member of the same job; members that change their object in C++ return a new value
// here, so that Python values behave as values.
#include <pybind11/operators.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bindings.h"
#include "rezarizede/box.h"
#include "rezarizede/context.h"
#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/point.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/ray.h"
#include "rezarizede/vector.h"

namespace rezarizede_python {

namespace {

using OptTol = std::optional<QvGeTol>;

// The record a member uses: the one given, or the current global tolerance.
const QvGeTol& tolOr(const OptTol& tol) { return tol ? *tol : QvGeContext::gTol; }

// repr() numbers: the shortest text that reads back as the same double, as Python's own.
std::string num(double v) { return py::repr(py::float_(v)).cast<std::string>(); }

// QvGePoint's copy constructor sets w to 1; a point whose w was computed (the free
// products with a matrix) is handed to Python through assignment, which keeps it.
std::unique_ptr<QvGePoint> keepW(const QvGePoint& p) {
  // The point is default-built and then assigned rather than copy-constructed, so the source's w
  // reaches the new object unchanged.
  auto out = std::make_unique<QvGePoint>();
  *out = p;
  // Handed back as a std::unique_ptr, the heap object becomes the Python instance's holder as it
  // is; pybind11 builds no further QvGePoint from it, so nothing can reset w on the way out.
  return out;
}

// Converts any Python object to exactly three doubles, naming the caller in the error. For example
// (1, 2, 3) becomes {1.0, 2.0, 3.0}, and a numpy int array is converted the same way.
std::array<double, 3> triple(py::handle h, const char* what) {
  // Declared outside the try so it is still in scope for the shape test after a failed conversion.
  py::array_t<double, py::array::c_style | py::array::forcecast> a;
  // ensure with forcecast copies lists, tuples and arrays of any numeric dtype into a C-contiguous
  // float64 array. On failure it yields an empty handle; the catch also swallows a raised Python
  // error, so every unusable input ends in the one TypeError below.
  try {
    a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(h);
  } catch (const py::error_already_set&) {
  }
  // Rejects a failed conversion, anything not one-dimensional and any other length. [[1, 2, 3]]
  // fails on ndim (2), [1, 2] on shape (2), and a plain scalar on ndim (0).
  if (!a || a.ndim() != 1 || a.shape(0) != 3) {
    throw py::type_error(std::string(what) + " takes three numbers (x, y, z)");
  }
  // at() is bounds-checked. The values are already float64 here, so integer input arrives as exact
  // doubles.
  return {a.at(0), a.at(1), a.at(2)};
}

// Copies n contiguous doubles into a new one-dimensional float64 array. The array owns its own
// buffer, so later changes to the C++ object never show in it, and writes to the array never reach
// the object.
py::array_t<double> vectorArray(const double* v, py::ssize_t n) {
  // A fresh, uninitialised array of n elements; every element is written by the copy below.
  py::array_t<double> out(n);
  // The source must hold n doubles in a row; callers pass the address of a first member and a
  // count.
  std::copy(v, v + n, out.mutable_data());
  return out;
}

// Appended to the docstrings of members whose tol argument defaults to None.
const char* kTolNote = " tol: a Tolerance, or None for the current tolerance.";

}  // namespace

// Registration order matters. Vector and Point must exist before the default arguments that
// construct them (ignored = QvGeVector(), center = QvGePoint()) and before the implicit
// conversions at the end, all of which need the target type registered.
void bindGeometry(py::module_& m) {
  // --- Tolerance and the process-wide context ----------------------------------------
  py::class_<QvGeTol>(m, "Tolerance",
                      "The tolerance record every approximate test takes: absolute values, in "
                      "coordinate units (lengths) or cosines.\n\n"
                      "equal_point is compared with lengths and distances, equal_vector (the "
                      "stored value times app_tolerance) with vector differences and cosines, "
                      "parallel_vector only with the ray-triangle determinant. Defaults: 1.0, "
                      "1e-10, 1e-12, 1e-7.")
      .def(py::init([](double app, double equalPoint, double equalVector, double parallelVector) {
             // Starts from the default record and overwrites all four user-facing values through
             // the setters, so the record's own rules for storing them apply.
             QvGeTol t;
             // Set first on purpose: setEqualVector scales by the app tolerance current at that
             // moment, so calling it earlier would scale by the default 1.0 instead. With app 2
             // and equal_vector 1e-12, the stored value is 2e-12.
             t.setAppTolerance(app);
             t.setEqualPoint(equalPoint);
             t.setEqualVector(equalVector);
             t.setParallelVector(parallelVector);
             // Returned by value; pybind11 moves the record into the new Tolerance instance.
             return t;
           }),
           py::arg("app_tolerance") = 1.0, py::arg("equal_point") = 1e-10,
           py::arg("equal_vector") = 1e-12, py::arg("parallel_vector") = 1e-7,
           "A record with these values; equal_vector is stored as app_tolerance * value.")
      .def_property("app_tolerance", &QvGeTol::getAppTolerance, &QvGeTol::setAppTolerance,
                    "Scale of equal_vector, applied when it is stored and when it is read.")
      .def_property("equal_point", &QvGeTol::equalPoint, &QvGeTol::setEqualPoint,
                    "Compared with lengths and distances.")
      .def_property("equal_vector", &QvGeTol::equalVector, &QvGeTol::setEqualVector,
                    "Stored value times app_tolerance; compared with vector differences and "
                    "cosines. Setting stores value times the current app_tolerance.")
      .def_property("parallel_vector", &QvGeTol::parallelVector, &QvGeTol::setParallelVector,
                    "Compared only with the ray-triangle determinant.")
      .def("__copy__", [](const QvGeTol& t) { return t; })
      .def("__deepcopy__", [](const QvGeTol& t, py::dict) { return t; })
      .def("__repr__", [](const QvGeTol& t) {
        // Each value goes through num(), so the text shows the shortest round-tripping form: 1e-10
        // prints as 1e-10, not as a fixed-width decimal. equal_vector is read through
        // equalVector(), the scaled value.
        return "Tolerance(app_tolerance=" + num(t.getAppTolerance()) +
               ", equal_point=" + num(t.equalPoint()) + ", equal_vector=" + num(t.equalVector()) +
               ", parallel_vector=" + num(t.parallelVector()) + ")";
      });

  // Returns a copy. Changing a field of the returned Tolerance leaves the global untouched until
  // it is passed back through _set_tolerance.
  m.def(
      "_get_tolerance", [] { return QvGeContext::gTol; },
      "A copy of the global tolerance (QvGeContext::gTol).");
  // Whole-record assignment. It affects every later call made with tol=None, and every == and !=
  // on vectors, points and matrices.
  m.def(
      "_set_tolerance", [](const QvGeTol& t) { QvGeContext::gTol = t; },
      "Replaces the global tolerance (all seven members of the record).");
  // The enumerator is exposed as a plain int, 0 or 1, not as a Python enum.
  m.def(
      "_get_matrix_form", [] { return static_cast<int>(QvGeContext::gMatrixForm); },
      "The global matrix form: 0 column form (p' = M p), 1 row form (p' = p M).");
  m.def(
      "_set_matrix_form",
      [](int form) {
        // Checked before the cast, so gMatrixForm never holds a value outside the two enumerators.
        // _set_matrix_form(2) raises ValueError and leaves the global form as it was.
        if (form != 0 && form != 1) {
          throw py::value_error("the matrix form is 0 (column form) or 1 (row form)");
        }
        // Existing matrices keep their storage; only how they act changes. A matrix built under
        // column form, with its translation in column 3, acts differently once the form is row
        // form.
        QvGeContext::gMatrixForm = static_cast<QvMatrixForm>(form);
      },
      "Sets the global matrix form: 0 column form, 1 row form.");

  // --- Vector -------------------------------------------------------------------------
  py::class_<QvGeVector> vector(
      m, "Vector",
      "A direction or displacement: x, y, z. == and != compare under the current tolerance "
      "(|a - b| < equal_vector); there is no hash. Members that change a vector in C++ "
      "(transformBy, rotateBy, mirror, normalize) return a new vector here.");
  // pybind11 tries the constructors in the order registered. Vector(1, 2, 3) matches the
  // three-double overload, and Vector((1, 2, 3)) or Vector(numpy_array) falls through to the
  // sequence overload.
  vector.def(py::init<>(), "(0, 0, 0).")
      .def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"))
      .def(py::init([](py::object seq) {
             // py::object accepts anything, so this overload is reached last. An argument that
             // gets here either converts or raises triple's TypeError; the exception propagates
             // rather than moving on to another overload.
             const auto t = triple(seq, "Vector");
             // No w to keep, so a plain return by value is enough here.
             return QvGeVector(t[0], t[1], t[2]);
           }),
           py::arg("xyz"), "From three numbers: a tuple, list or numpy array.")
      .def_readwrite("x", &QvGeVector::x)
      .def_readwrite("y", &QvGeVector::y)
      .def_readwrite("z", &QvGeVector::z)
      .def(py::self + py::self)
      .def(py::self - py::self)
      .def(-py::self)
      .def(py::self * double())
      .def(double() * py::self)
      .def(py::self / double(), "Three true divisions; 0 gives IEEE infinities or NaN.")
      .def(py::self == py::self, "Equal under the current tolerance: |a - b| < equal_vector.")
      .def(py::self != py::self)
      .def("dot", &QvGeVector::dotProduct, py::arg("v"), "x*v.x + y*v.y + z*v.z.")
      .def("cross", &QvGeVector::crossProduct, py::arg("v"), "Right-handed self x v.")
      .def("length", &QvGeVector::length, "sqrt(x^2 + y^2 + z^2).")
      .def("length_sqrd", &QvGeVector::lengthSqrd, "x^2 + y^2 + z^2.")
      .def(
          "normal", [](const QvGeVector& v, const OptTol& tol) { return v.normal(tolOr(tol)); },
          py::arg("tol") = py::none(),
          (std::string("Unit vector (three divisions by the length), or exactly (0, 0, 0) "
                       "when the length is below tol.equal_point.") +
           kTolNote)
              .c_str())
      .def("largest_element", &QvGeVector::largestElement,
           "Index of the component of largest magnitude; every tie for the largest gives 2.")
      .def(
          "is_zero_length",
          [](const QvGeVector& v, const OptTol& tol) { return v.isZeroLength(tolOr(tol)); },
          py::arg("tol") = py::none(), "length() < tol.equal_point.")
      .def(
          "is_unit_length",
          [](const QvGeVector& v, const OptTol& tol) { return v.isUnitLength(tolOr(tol)); },
          py::arg("tol") = py::none(), "|length() - 1| < tol.equal_point.")
      .def(
          "is_equal_to",
          [](const QvGeVector& a, const QvGeVector& b, const OptTol& tol) {
            // tolOr is evaluated on each call, so a None default follows any _set_tolerance made
            // after import, not the tolerance current when the module loaded.
            return a.isEqualTo(b, tolOr(tol));
          },
          py::arg("v"), py::arg("tol") = py::none(), "|self - v| < tol.equal_vector.")
      .def(
          "is_parallel_to",
          [](const QvGeVector& a, const QvGeVector& b, const OptTol& tol) {
            // The given tol supplies both thresholds: equal_point for the zero-length guard and
            // equal_vector for the cosine test.
            return a.isParallelTo(b, tolOr(tol));
          },
          py::arg("v"), py::arg("tol") = py::none(),
          "Both lengths >= equal_point and | |a.b| / |a| / |b| - 1 | < equal_vector; opposite "
          "directions count, a zero vector is parallel to nothing.")
      .def(
          "is_codirectional_to",
          [](const QvGeVector& a, const QvGeVector& b, const OptTol& tol) {
            // Both vectors are normalised with the global tolerance whatever tol says; tol only
            // sets the cosine threshold. (1, 0, 0) against (1, 1, 0) gives about 0.7071 > 1e-12,
            // so True; against (0, 1, 0) it gives 0, so False.
            return a.isCodirectionalTo(b, tolOr(tol));
          },
          py::arg("v"), py::arg("tol") = py::none(),
          "Cosine of the angle > tol.equal_vector: less than a right angle apart.")
      .def(
          "is_perpendicular_to",
          [](const QvGeVector& a, const QvGeVector& b, const OptTol& tol) {
            // A zero vector normalises to (0, 0, 0), so the dot product is 0 and the test passes:
            // (1, 0, 0) against (0, 0, 0) returns True.
            return a.isPerpendicularTo(b, tolOr(tol));
          },
          py::arg("v"), py::arg("tol") = py::none(),
          "|cosine| < tol.equal_vector; a zero vector is perpendicular to everything.")
      .def(
          "transformed_by", [](QvGeVector v, const QvGeMatrix& mat) { return v.transformBy(mat); },
          py::arg("m"),
          "m*v in column form, v*m in row form; the translation never acts on vectors.")
      .def(
          "rotated_by",
          [](QvGeVector v, double angle, const QvGeVector& axis) {
            // v is taken by value, so rotateBy changes only this copy and the caller's Vector
            // stays as it was. With no trailing return type, the lambda deduces a value type, so
            // the result is copied out before the local ends. transformed_by and mirrored work the
            // same way.
            return v.rotateBy(angle, axis);
          },
          py::arg("angle"), py::arg("axis"),
          "Rotation by angle (radians, right-hand rule) about axis; a zero axis leaves the "
          "vector as it is.")
      .def(
          "mirrored", [](QvGeVector v, const QvGeVector& n) { return v.mirror(n); },
          py::arg("unit_normal"),
          "self - 2 (n . self) n with n as given (a reflection only for a unit n).")
      .def("rotate_to", &QvGeVector::rotateTo, py::arg("target"), py::arg("ignored") = QvGeVector(),
           "The rotation (current form) by acos(a.b / |a| / |b|) about a x b that turns self "
           "(a) into the direction of target (b). Parallel: the identity; antiparallel or a "
           "zero vector: diag(-1, -1, -1, 1).")
      .def("perp_vector", &QvGeVector::perpVector,
           "Unit perpendicular: (z, 0, -x) when |x| and |y| are both below 1/64, otherwise "
           "(-y, x, 0); normalised with the current tolerance (zero for a zero vector).")
      .def(
          "angle_to", [](const QvGeVector& a, const QvGeVector& b) { return a.angleTo(b); },
          py::arg("v"), "Angle in [0, pi]; 0 when either is shorter than equal_point.")
      .def(
          "decompose",
          [](const QvGeVector& v, const QvGeVector& dir) {
            // Both outputs start at (0, 0, 0) and are overwritten by decomposite.
            QvGeVector par;
            QvGeVector perp;
            // For self = (3, 4, 0) and dir = (2, 0, 0): dir . self = 6 and dir . dir = 4, so
            // parallel = (2, 0, 0) * 6 / 4 = (3, 0, 0) and perpendicular = (0, 4, 0).
            const bool ok = v.decomposite(dir, par, perp);
            // The flag comes first so callers can unpack all three and test ok before using the
            // vectors; each vector becomes a separate Python copy.
            return py::make_tuple(ok, par, perp);
          },
          py::arg("dir"),
          "(ok, parallel, perpendicular): parallel = dir (dir . self) / (dir . dir); ok is "
          "False, both zero, when |dir| < equal_point.")
      .def(
          "project",
          [](const QvGeVector& v, const QvGeVector& n, const QvGeVector& dir, const OptTol& tol) {
            // For self = (1, 1, 1) and normal = (0, 0, 1): with dir = (0, 0, 1), t = 1 and the
            // result is (1, 1, 0); with dir = (1, 0, 1), t = 1 / 1 and the result is (0, 1, 0).
            return v.project(n, dir, tolOr(tol));
          },
          py::arg("normal"), py::arg("dir"), py::arg("tol") = py::none(),
          "Projection along dir onto the plane through the origin with that normal; zero when "
          "|normal|^2 < tol.equal_point.")
      .def("ortho_project", &QvGeVector::orthoProject, py::arg("normal"),
           "Perpendicular projection onto the plane through the origin with that normal.")
      .def(
          "__array__",
          [](const QvGeVector& v, py::object dtype) {
            // Relies on x, y, z lying contiguous, which vector.h asserts at compile time.
            py::array a = vectorArray(&v.x, 3);
            // numpy's array protocol may pass a dtype. astype then returns a converted copy, for
            // example float32; with no dtype, the float64 array is returned as it is.
            return dtype.is_none() ? a : a.attr("astype")(dtype).cast<py::array>();
          },
          py::arg("dtype") = py::none(), "A float64 array [x, y, z] (a copy).")
      .def("__len__", [](const QvGeVector&) { return 3; })
      .def("__getitem__",
           [](const QvGeVector& v, int i) {
             // Python-style negative indices: -1 maps to 2 and -3 to 0. The IndexError at 3 also
             // ends iteration, since tuple(v) and for-loops fall back to __getitem__ with 0, 1, 2,
             // 3 when no __iter__ is defined.
             if (i < -3 || i > 2) throw py::index_error("Vector index out of range");
             // QvGeVector::operator[] checks nothing, so the range test above is the only guard
             // against reading past z.
             return v[static_cast<unsigned>(i < 0 ? i + 3 : i)];
           })
      .def("__copy__", [](const QvGeVector& v) { return v; })
      .def("__deepcopy__", [](const QvGeVector& v, py::dict) { return v; })
      .def(py::pickle([](const QvGeVector& v) { return py::make_tuple(v.x, v.y, v.z); },
                      [](py::tuple t) {
                        // The state is the (x, y, z) tuple written by the first function; the
                        // vector is rebuilt from its three components.
                        return QvGeVector(t[0].cast<double>(), t[1].cast<double>(),
                                          t[2].cast<double>());
                      }))
      .def("__repr__", [](const QvGeVector& v) {
        // Built from num(), so the text evaluates back to an equal vector. Vector(0.1, 2, -3)
        // prints as Vector(0.1, 2.0, -3.0).
        return "Vector(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")";
      });
  // The class attribute holds a Python copy of the constant. Writing Vector.X_AXIS.x changes that
  // copy, as later reads of Vector.X_AXIS will show, but never kXAxis, which rotateBy matches
  // against.
  vector.attr("X_AXIS") = QvGeVector::kXAxis;
  vector.attr("Y_AXIS") = QvGeVector::kYAxis;
  vector.attr("Z_AXIS") = QvGeVector::kZAxis;

  // --- Point --------------------------------------------------------------------------
  py::class_<QvGePoint> point(
      m, "Point",
      "A position: x, y, z and a homogeneous w (1 unless a product with a matrix computed "
      "it; nothing divides by w). == and != compare under the current tolerance "
      "(distance < equal_point).");
  // Constructors are tried in order: none, then four numbers with w optional, then any object
  // holding three numbers.
  point.def(py::init<>(), "(0, 0, 0), w = 1.")
      .def(py::init([](double x, double y, double z, double w) {
             // w is written after construction and the object is returned as a unique_ptr, as in
             // keepW, so Point(1, 2, 3, 0.5) keeps w = 0.5.
             auto p = std::make_unique<QvGePoint>(x, y, z);
             p->w = w;
             return p;
           }),
           py::arg("x"), py::arg("y"), py::arg("z"), py::arg("w") = 1.0)
      .def(py::init([](py::object seq) {
             // Sequence input carries only x, y, z; a four-element list is rejected by triple
             // rather than read as w.
             const auto t = triple(seq, "Point");
             return QvGePoint(t[0], t[1], t[2]);
           }),
           py::arg("xyz"), "From three numbers: a tuple, list or numpy array; w = 1.")
      .def_readwrite("x", &QvGePoint::x)
      .def_readwrite("y", &QvGePoint::y)
      .def_readwrite("z", &QvGePoint::z)
      .def_readwrite("w", &QvGePoint::w)
      .def(
          "__add__", [](const QvGePoint& p, const QvGeVector& v) { return p + v; },
          py::is_operator(), py::arg("v").noconvert(), "Translated by a vector.")
      .def(
          "__sub__", [](const QvGePoint& p, const QvGePoint& q) { return p - q; },
          py::is_operator(), py::arg("q").noconvert(), "Point - point: the vector from q to p.")
      .def(
          "__sub__", [](const QvGePoint& p, const QvGeVector& v) { return p - v; },
          py::is_operator(), py::arg("v").noconvert(), "Point - vector: translated by -v.")
      .def(-py::self)
      .def(py::self * double())
      .def(py::self / double(), "Three divisions; 0 gives IEEE infinities or NaN.")
      .def(py::self == py::self, "Equal under the current tolerance: distance < equal_point.")
      .def(py::self != py::self)
      .def("as_vector", &QvGePoint::asVector, "(x, y, z) as a vector.")
      .def("distance_to", &QvGePoint::distanceTo, py::arg("p"), "Euclidean distance (x, y, z).")
      .def(
          "is_equal_to",
          [](const QvGePoint& a, const QvGePoint& b, const OptTol& tol) {
            // Points compare distance with equal_point, whereas Vector.is_equal_to uses
            // equal_vector; the same pair of numbers can be equal as points and unequal as
            // vectors.
            return a.isEqualTo(b, tolOr(tol));
          },
          py::arg("p"), py::arg("tol") = py::none(), "distance_to(p) < tol.equal_point.")
      .def(
          "scaled_by",
          [](QvGePoint p, double f, const QvGePoint& base) { return keepW(p.scaleBy(f, base)); },
          py::arg("factor"), py::arg("base"), "Each coordinate k: (k - base.k) * f + base.k.")
      .def(
          "transformed_by",
          [](QvGePoint p, const QvGeMatrix& mat) { return keepW(p.transformBy(mat)); },
          py::arg("m"),
          "m*q (column form) or q*m (row form) with q = (x, y, z, 1); w kept as it was.")
      .def(
          "rotated_by",
          [](QvGePoint p, double angle, const QvGeVector& axis, const QvGePoint& center) {
            // p is a by-value copy. keepW assigns the rotated result into a new heap point while
            // the copy still exists, so a w computed earlier survives the rotation.
            return keepW(p.rotateBy(angle, axis, center));
          },
          py::arg("angle"), py::arg("axis"), py::arg("center"),
          "Rotation by angle (radians) about the line through center along axis.")
      .def(
          "mirrored",
          [](QvGePoint p, const QvGePlane& plane, const OptTol& tol) {
            // The tolerance only comes into play through the library's mirror; the result passes
            // through keepW like the other changed copies.
            return keepW(p.mirror(plane, tolOr(tol)));
          },
          py::arg("plane"), py::arg("tol") = py::none(),
          "Reflection in the plane: p - 2 ((p - o) . n / |n|^2) n; a plane with |U x V| < "
          "equal_point mirrors in z = 0.")
      .def(
          "mirrored_about_line",
          [](QvGePoint p, const QvGePoint& a, const QvGePoint& b, const OptTol& tol) {
            // Mirror (capitalised) is the line overload, distinct from mirror above. For p = (1,
            // 1, 0) and a line from (0, 0, 0) to (1, 0, 0), the foot is (1, 0, 0), so the result
            // is (1, -1, 0).
            return keepW(p.Mirror(a, b, tolOr(tol)));
          },
          py::arg("a"), py::arg("b"), py::arg("tol") = py::none(),
          "Half-turn about the line ab: 2f - p with f the foot of p on ab.")
      .def("project", &QvGePoint::project, py::arg("plane"), py::arg("dir"),
           "Where the line through this point along dir meets the plane (no guard).")
      .def("ortho_project", &QvGePoint::orthoProject, py::arg("plane"),
           "Foot of the perpendicular on the plane.")
      .def("project_on_line", &QvGePoint::projectOnLine, py::arg("line"),
           "Foot of the perpendicular on the line.")
      .def(
          "__array__",
          [](const QvGePoint& p, py::object dtype) {
            // Reads only the three coordinates starting at x; w is never part of the array.
            py::array a = vectorArray(&p.x, 3);
            // Same dtype handling as Vector.__array__.
            return dtype.is_none() ? a : a.attr("astype")(dtype).cast<py::array>();
          },
          py::arg("dtype") = py::none(), "A float64 array [x, y, z] (a copy; w left out).")
      .def("__len__", [](const QvGePoint&) { return 3; })
      .def("__getitem__",
           [](const QvGePoint& p, int i) {
             // Same index rules as Vector, so tuple(p) gives (x, y, z) and never w.
             if (i < -3 || i > 2) throw py::index_error("Point index out of range");
             // After the range test, i + 3 for a negative i lies in 0..2.
             return p[i < 0 ? i + 3 : i];
           })
      .def("__copy__", [](const QvGePoint& p) { return keepW(p); })
      .def("__deepcopy__", [](const QvGePoint& p, py::dict) { return keepW(p); })
      .def(py::pickle([](const QvGePoint& p) { return py::make_tuple(p.x, p.y, p.z, p.w); },
                      [](py::tuple t) {
                        // Unlike the sequence constructor, the pickled state carries w, so a
                        // pickle round trip preserves it.
                        auto p = std::make_unique<QvGePoint>(
                            t[0].cast<double>(), t[1].cast<double>(), t[2].cast<double>());
                        // w is set after construction, and the unique_ptr keeps it intact through
                        // the return, as in keepW.
                        p->w = t[3].cast<double>();
                        return p;
                      }))
      .def("__repr__", [](const QvGePoint& p) {
        // The three coordinates always appear; w is added only when needed.
        std::string s = "Point(" + num(p.x) + ", " + num(p.y) + ", " + num(p.z);
        // Compared exactly, so only w == 1.0 is left out. Point(1, 2, 3, w=0.5) prints as
        // Point(1.0, 2.0, 3.0, w=0.5), which the keyword w of the constructor reads back.
        if (p.w != 1.0) s += ", w=" + num(p.w);
        return s + ")";
      });
  // A Python copy of the library's constant, as with the vector axes.
  point.attr("ORIGIN") = QvGePoint::kOrigin;

  // --- Matrix -------------------------------------------------------------------------
  py::class_<QvGeMatrix> matrix(
      m, "Matrix",
      "A 4 x 4 transformation, sixteen doubles stored row by row: m[i, j] is storage "
      "element 4i + j, and numpy.asarray(m) is the 4 x 4 storage as it is (never "
      "transposed). The global matrix form says how the storage acts: column form "
      "(rezarizede.matrix_form() == 'column'): p' = M p, translation in column 3, and in "
      "A * B, B acts first; row form: p' = p M, translation in row 3, A acts first. The "
      "builders return the matrix in the form current at the call. == compares every "
      "element within equal_point.");
  // The identity, so a default Matrix is the same whatever the current form.
  matrix.def(py::init<>(), "The identity.")
      .def(py::init([](py::object data) {
             // c_style forces row-major order. A transposed (Fortran-order) numpy view is copied
             // into row order first, so rows[i][j] still lands in element 4i + j; nested lists and
             // integer arrays convert too.
             auto a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(data);
             // A flat sixteen-element list is rejected here on ndim; it has to be reshaped to 4 x
             // 4 first.
             if (!a || a.ndim() != 2 || a.shape(0) != 4 || a.shape(1) != 4) {
               throw py::type_error("Matrix takes a 4 x 4 array in storage order (row by row)");
             }
             // Starts as the identity, but all sixteen elements are overwritten below.
             QvGeMatrix out;
             // The conversion to double* gives the first of the sixteen contiguous storage
             // elements.
             double* e = out;
             // Straight copy with no transposition: the array in gives the storage, whatever the
             // current form.
             std::copy(a.data(), a.data() + 16, e);
             return out;
           }),
           py::arg("rows"), "From a 4 x 4 array, element (i, j) = rows[i][j] (storage order).")
      .def(
          "__array__",
          [](const QvGeMatrix& mat, py::object dtype) {
            // A fresh 4 x 4 C-order array, so element (i, j) sits at 4i + j, as in storage.
            py::array_t<double> a({4, 4});
            const double* e = mat;
            // Copied, so writing to the numpy array never changes the Matrix.
            std::copy(e, e + 16, a.mutable_data());
            // py::array(a) gives both branches of the conditional the same type.
            return dtype.is_none() ? py::array(a) : a.attr("astype")(dtype).cast<py::array>();
          },
          py::arg("dtype") = py::none(), "The 4 x 4 storage (row by row), a copy.")
      .def("__getitem__",
           [](const QvGeMatrix& mat, std::pair<unsigned, unsigned> ij) {
             // The index is an (i, j) pair of unsigned values, so a negative index fails the
             // conversion and m[-1, 0] raises instead of wrapping; only the upper bound needs a
             // test.
             if (ij.first > 3 || ij.second > 3) throw py::index_error("Matrix index out of range");
             return mat(ij.first, ij.second);
           })
      .def("__setitem__",
           [](QvGeMatrix& mat, std::pair<unsigned, unsigned> ij, double v) {
             // Writes into the Python object's storage in place. Which slot is a translation
             // depends on the form: m[0, 3] is the x translation in column form, and m[3, 0] is in
             // row form.
             if (ij.first > 3 || ij.second > 3) throw py::index_error("Matrix index out of range");
             // No copy is involved: the element changes inside the object Python holds.
             mat(ij.first, ij.second) = v;
           })
      .def(py::self * py::self,
           "P(i, j) = sum over k of A(i, k) B(k, j), summed from 0.0 in the order k = 0..3.")
      .def(
          "__mul__", [](const QvGeMatrix& a, const QvGePoint& p) { return keepW(a * p); },
          py::is_operator(), py::arg("p").noconvert(),
          "M * p: the product with (x, y, z, w); w is computed.")
      .def(
          "__rmul__", [](const QvGeMatrix& a, const QvGePoint& p) { return keepW(p * a); },
          py::is_operator(), py::arg("p").noconvert(),
          "p * M: the row product with (x, y, z, w); w is computed.")
      .def(-py::self)
      .def(py::self == py::self, "Every element within equal_point of the other's.")
      .def(py::self != py::self)
      .def("transpose", &QvGeMatrix::transpose, "The transpose.")
      .def("inverse", &QvGeMatrix::inverse,
           "Gauss-Jordan with full pivoting; an exactly zero pivot becomes 1e-10, so a "
           "singular matrix still inverts (test is_singular first).")
      .def("det", &QvGeMatrix::det, "Determinant of the upper-left 3 x 3 block.")
      .def("det4x4", &QvGeMatrix::det4x4, "Determinant of the whole matrix.")
      .def("norm", &QvGeMatrix::norm, "Largest |element| of the upper-left 3 x 3 block.")
      .def("scale", &QvGeMatrix::scale, "Largest sqrt(|axis|) over the three axes.")
      .def(
          "is_singular",
          [](const QvGeMatrix& a, const OptTol& tol) { return a.isSingular(tolOr(tol)); },
          py::arg("tol") = py::none(), "An axis shorter than equal_vector, or two parallel axes.")
      .def(
          "is_singular4x4",
          [](const QvGeMatrix& a, const OptTol& tol) { return a.isSingular4x4(tolOr(tol)); },
          py::arg("tol") = py::none(), "|det4x4()| < equal_vector.")
      .def(
          "is_equal_to",
          [](const QvGeMatrix& a, const QvGeMatrix& b, const OptTol& tol) {
            // Element-wise test with equal_point, the same rule as Matrix == but with a chosen
            // tolerance.
            return a.isEqualTo(b, tolOr(tol));
          },
          py::arg("m"), py::arg("tol") = py::none(), "Every element within tol.equal_point.")
      .def(
          "axis", [](const QvGeMatrix& a, int i) { return a.getRotData(i); }, py::arg("i"),
          "Axis i (0, 1, 2; 3 the translation) in the current form.")
      .def(
          "get_translation", [](const QvGeMatrix& a) { return a.translation(); },
          "The translation slots of the current form.")
      .def(
          "coord_system",
          [](const QvGeMatrix& a) {
            // The four outputs start at defaults and are filled by getCoordSystem from the slots
            // of the current form.
            QvGePoint o;
            QvGeVector x, y, z;
            a.getCoordSystem(o, x, y, z);
            // Returned in the order getCoordSystem writes them, and the order from_coord_system
            // takes, so the two round-trip under one form.
            return py::make_tuple(o, x, y, z);
          },
          "(origin, x, y, z): the translation and the three axes in the current form.")
      .def(
          "is_scaled_ortho",
          [](const QvGeMatrix& a, const OptTol& tol) { return a.isScaledOrtho(tolOr(tol)); },
          py::arg("tol") = py::none(), "The three axes are pairwise perpendicular.")
      .def(
          "apply",
          [](const QvGeMatrix& a, py::object pts) {
            // Any N x 3 numeric input is converted to C-order float64, so row i lies at elements
            // 3i to 3i + 2.
            auto in = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(pts);
            // A single point of shape (3,) is rejected here; Point.transformed_by handles one
            // point.
            if (!in || in.ndim() != 2 || in.shape(1) != 3) {
              throw py::type_error("apply takes an N x 3 array of points");
            }
            // N = 0 passes the checks and gives an empty (0, 3) result.
            py::array_t<double> out({in.shape(0), static_cast<py::ssize_t>(3)});
            // Raw pointers are valid because both arrays are C-contiguous float64.
            const double* s = in.data();
            double* d = out.mutable_data();
            for (py::ssize_t i = 0; i < in.shape(0); ++i) {
              // Each row becomes a point with w = 1, so the translation applies as it does for
              // Point.transformed_by.
              QvGePoint p(s[3 * i], s[3 * i + 1], s[3 * i + 2]);
              // transformBy works in place on the local point; only its x, y, z are written out,
              // and any computed w is dropped.
              p.transformBy(a);
              d[3 * i] = p.x;
              d[3 * i + 1] = p.y;
              d[3 * i + 2] = p.z;
            }
            // A new array; the input is never changed, even when it was already float64 and
            // C-order.
            return out;
          },
          py::arg("points"),
          "Each row of an N x 3 array as a point transformed by this matrix "
          "(Point.transformed_by), as a new N x 3 array.")
      .def_static(
          "translation", [](const QvGeVector& v) { return QvGeMatrix::translation(v); },
          py::arg("v"), "Translation by v.")
      .def_static("rotation", &QvGeMatrix::rotation, py::arg("angle"), py::arg("axis"),
                  py::arg("center") = QvGePoint(),
                  "Rotation by angle (radians, right-hand rule) about the axis through center.")
      .def_static(
          "scaling", [](double f, const QvGePoint& p) { return QvGeMatrix::scaling(f, p); },
          py::arg("factor"), py::arg("center") = QvGePoint(), "Uniform scaling about center.")
      .def_static(
          "scaling_along",
          [](const QvGeVector& dir, double f) { return QvGeMatrix::scaling(dir, f); },
          py::arg("dir"), py::arg("factor"),
          "Scaling by factor along dir about the origin: I + (f - 1) n n^T.")
      .def_static(
          "mirroring", [](const QvGeVector& n) { return QvGeMatrix::mirroring(n); },
          py::arg("unit_normal"), "Reflection in the plane through the origin: I - 2 n n^T.")
      .def_static(
          "mirroring", [](const QvGePlane& p) { return QvGeMatrix::mirroring(p); },
          py::arg("plane"), "Reflection in the plane.")
      .def_static(
          "mirroring", [](const QvGePoint& p) { return QvGeMatrix::mirroring(p); },
          py::arg("point"), "Reflection in the point: q -> 2p - q.")
      .def_static(
          "mirroring", [](const QvGeLine& l) { return QvGeMatrix::mirroring(l); }, py::arg("line"),
          "Half-turn about the line.")
      .def_static("projection", &QvGeMatrix::projection, py::arg("plane"), py::arg("dir"),
                  "Parallel projection along dir onto the plane.")
      .def_static("align_coord_sys", &QvGeMatrix::alignCoordSys, py::arg("from_origin"),
                  py::arg("from_x"), py::arg("from_y"), py::arg("from_z"), py::arg("to_origin"),
                  py::arg("to_x"), py::arg("to_y"), py::arg("to_z"),
                  "Maps from_origin + k1 from_x + k2 from_y + k3 from_z to the same "
                  "combination of the 'to' frame.")
      .def_static(
          "world_to_plane", [](const QvGeVector& n) { return QvGeMatrix::worldToPlane(n); },
          py::arg("normal"), "World coordinates to the frame of the plane through the origin.")
      .def_static(
          "world_to_plane", [](const QvGePlane& p) { return QvGeMatrix::worldToPlane(p); },
          py::arg("plane"), "World coordinates to the frame of the plane.")
      .def_static(
          "plane_to_world", [](const QvGeVector& n) { return QvGeMatrix::planeToWorld(n); },
          py::arg("normal"), "Inverse of world_to_plane(normal).")
      .def_static(
          "plane_to_world", [](const QvGePlane& p) { return QvGeMatrix::planeToWorld(p); },
          py::arg("plane"), "Inverse of world_to_plane(plane).")
      .def_static(
          "from_coord_system",
          [](const QvGePoint& o, const QvGeVector& x, const QvGeVector& y, const QvGeVector& z) {
            // setCoordSystem writes the axes and origin into the slots of the form current at this
            // call.
            QvGeMatrix out;
            out.setCoordSystem(o, x, y, z);
            return out;
          },
          py::arg("origin"), py::arg("x"), py::arg("y"), py::arg("z"),
          "The matrix with these axes and translation, in the current form.")
      .def(py::pickle(
          [](const QvGeMatrix& a) {
            // Sixteen storage elements as they are. A matrix pickled under one form and loaded
            // under the other keeps its numbers but acts differently.
            const double* e = a;
            // Wrapped in a one-element tuple, which is the shape the loading function reads back.
            return py::make_tuple(std::vector<double>(e, e + 16));
          },
          [](py::tuple t) {
            // Any sequence castable to a vector of doubles is accepted, so a list of sixteen
            // numbers also works.
            const auto v = t[0].cast<std::vector<double>>();
            // Checked before copying, so a short or long list cannot read or write outside the
            // sixteen elements.
            if (v.size() != 16) throw py::value_error("a Matrix is sixteen doubles");
            QvGeMatrix out;
            // Overwrites the identity element by element in storage order.
            std::copy(v.begin(), v.end(), static_cast<double*>(out));
            return out;
          }))
      .def("__copy__", [](const QvGeMatrix& a) { return a; })
      .def("__deepcopy__", [](const QvGeMatrix& a, py::dict) { return a; })
      .def("__repr__", [](const QvGeMatrix& a) {
        // "Matrix([" is eight characters, so the eight spaces after each later line break put
        // every row's bracket under the first one.
        std::string s = "Matrix([";
        for (unsigned i = 0; i < 4; ++i) {
          // The first row opens straight after "Matrix([", and every later row starts on a new
          // line.
          s += i ? ",\n        [" : "[";
          // a(i, j) is storage element 4i + j, so the text is the storage row by row, which the 4
          // x 4 constructor reads back unchanged.
          for (unsigned j = 0; j < 4; ++j) s += (j ? ", " : "") + num(a(i, j));
          s += "]";
        }
        // Closes the outer list and the call.
        return s + "])";
      });
  // A Python copy of the library's identity constant.
  matrix.attr("IDENTITY") = QvGeMatrix::kIdentity;

  // --- Quaternion ---------------------------------------------------------------------
  py::class_<QvGeQuaternion>(m, "Quaternion",
                             "A rotation quaternion (w, x, y, z). Nothing normalises unless it "
                             "says so. a * b applies a first, then b.")
      .def(py::init<>(), "The identity rotation (1, 0, 0, 0).")
      .def(py::init<double, double, double, double>(), py::arg("w"), py::arg("x"), py::arg("y"),
           py::arg("z"))
      .def(py::init<const QvGeMatrix&>(), py::arg("m"),
           "The rotation of the upper-left 3 x 3 block of m, read in the current form.")
      .def_static(
          "from_axis_angle",
          [](const QvGeVector& axis, double angle) {
            // Starts as the identity and is fully replaced by setToRotateAboutAxis.
            QvGeQuaternion q;
            // The library takes axis then angle, the same order as the Python arguments.
            q.setToRotateAboutAxis(axis, angle);
            // The axis is normalised with the global tolerance inside the library, not with a
            // tolerance passed here.
            return q;
          },
          py::arg("axis"), py::arg("angle"),
          "(cos(angle/2), n sin(angle/2)), n = axis normalised with the current tolerance.")
      .def_readwrite("w", &QvGeQuaternion::w)
      .def_readwrite("x", &QvGeQuaternion::x)
      .def_readwrite("y", &QvGeQuaternion::y)
      .def_readwrite("z", &QvGeQuaternion::z)
      .def(py::self * py::self, "a * b applies a first, then b (the Hamilton product b a).")
      .def(
          "normalized",
          [](QvGeQuaternion q) {
            // q is a by-value copy, so the Quaternion passed in keeps its length.
            q.normalize();
            // The normalised copy becomes a new Python object.
            return q;
          },
          "Divided by its length; a zero or NaN length gives the identity.")
      .def("rotation_angle", &QvGeQuaternion::getRotationAngle, "2 acos(w) in [0, 2 pi].")
      .def("rotation_axis", &QvGeQuaternion::getRotationAxis,
           "(x, y, z) / sqrt(1 - w^2), or (1, 0, 0) when |w| >= 1.")
      .def("to_matrix", &QvGeQuaternion::ToMatrix, "The rotation matrix in the current form.")
      .def(
          "conjugate", [](const QvGeQuaternion& q) { return conjugate(q); }, "(w, -x, -y, -z).")
      .def(
          "dot", [](const QvGeQuaternion& a, const QvGeQuaternion& b) { return dotProduct(a, b); },
          py::arg("q"), "a.x b.x + a.w b.w + a.y b.y + a.z b.z, in that order.")
      .def(
          "__pow__", [](const QvGeQuaternion& q, double e) { return pow(q, e); }, py::is_operator(),
          "The rotation angle scaled by e (see the library's pow).")
      .def_static(
          "slerp",
          [](const QvGeQuaternion& a, const QvGeQuaternion& b, double t) { return slerp(a, b, t); },
          py::arg("start"), py::arg("end"), py::arg("t"),
          "Spherical interpolation along the shorter arc; linear above a cosine of 0.9999f.")
      .def(
          "__array__",
          [](const QvGeQuaternion& q, py::object dtype) {
            // Reads four doubles starting at w, in the order w, x, y, z that the docstring gives.
            py::array a = vectorArray(&q.w, 4);
            return dtype.is_none() ? a : a.attr("astype")(dtype).cast<py::array>();
          },
          py::arg("dtype") = py::none(), "A float64 array [w, x, y, z] (a copy).")
      .def("__copy__", [](const QvGeQuaternion& q) { return q; })
      .def("__deepcopy__", [](const QvGeQuaternion& q, py::dict) { return q; })
      .def(py::pickle([](const QvGeQuaternion& q) { return py::make_tuple(q.w, q.x, q.y, q.z); },
                      [](py::tuple t) {
                        // The pickled state is (w, x, y, z) in constructor order.
                        return QvGeQuaternion(t[0].cast<double>(), t[1].cast<double>(),
                                              t[2].cast<double>(), t[3].cast<double>());
                      }))
      .def("__repr__", [](const QvGeQuaternion& q) {
        // Components in constructor order, so the text evaluates back to an equal quaternion.
        return "Quaternion(" + num(q.w) + ", " + num(q.x) + ", " + num(q.y) + ", " + num(q.z) + ")";
      });

  // --- Line ---------------------------------------------------------------------------
  py::class_<QvGeLine>(m, "Line",
                       "An infinite line through two stored points; its direction is "
                       "second - base, never normalised or checked.")
      .def(py::init<const QvGePoint&, const QvGePoint&>(), py::arg("base"), py::arg("second"))
      .def_static(
          "from_point_vector",
          [](const QvGePoint& p, const QvGeVector& v) { return QvGeLine(p, v); }, py::arg("p"),
          py::arg("v"), "Base p, second p + 100 v.")
      .def_property_readonly("base_point", &QvGeLine::basePoint)
      .def_property_readonly("second_point", &QvGeLine::secondPoint)
      .def("direction", &QvGeLine::getVector,
           "Unit direction (second - base) / |second - base|; no guard for coincident points.")
      .def("on_line", &QvGeLine::onLine, py::arg("p"),
           "p lies on the line under the current tolerance.")
      .def(py::pickle(
          [](const QvGeLine& l) { return py::make_tuple(l.basePoint(), l.secondPoint()); },
          [](py::tuple t) { return QvGeLine(t[0].cast<QvGePoint>(), t[1].cast<QvGePoint>()); }))
      .def("__copy__", [](const QvGeLine& l) { return l; })
      .def("__deepcopy__", [](const QvGeLine& l, py::dict) { return l; })
      .def("__repr__", [](const QvGeLine& l) {
        // Taken as copies from the accessors; only x, y, z are printed.
        const QvGePoint a = l.basePoint();
        const QvGePoint b = l.secondPoint();
        // Printed as two tuples, which the Point implicit conversions accept, so Line((0.0, 0.0,
        // 0.0), (1.0, 0.0, 0.0)) reads back.
        return "Line((" + num(a.x) + ", " + num(a.y) + ", " + num(a.z) + "), (" + num(b.x) + ", " +
               num(b.y) + ", " + num(b.z) + "))";
      });

  // --- Plane --------------------------------------------------------------------------
  py::class_<QvGePlane>(m, "Plane",
                        "An infinite plane stored as an origin and two axes U, V; the normal is "
                        "U x V. The default is the XY plane.")
      .def(py::init<>())
      .def(py::init<const QvGePoint&, const QvGeVector&>(), py::arg("point"), py::arg("normal"),
           "Origin point, U = normal.perp_vector(), V = normal x U (U x V = normal).")
      .def_static(
          "from_points",
          [](const QvGePoint& a, const QvGePoint& b, const QvGePoint& c) {
            // These constructors are named static functions and not further __init__ overloads:
            // with tuples converting implicitly to both Point and Vector, three bare tuples could
            // otherwise match more than one overload.
            return QvGePlane(a, b, c);
          },
          py::arg("p1"), py::arg("p2"), py::arg("p3"), "Origin p2, U = p1 - p2, V = p3 - p2.")
      .def_static(
          "from_frame",
          [](const QvGePoint& p, const QvGeVector& u, const QvGeVector& v) {
            // U and V are stored as given: no normalising, and no check that they are independent.
            return QvGePlane(p, u, v);
          },
          py::arg("origin"), py::arg("u"), py::arg("v"), "Origin, U and V as given.")
      .def_static(
          "from_coefficients",
          [](double a, double b, double c, double d) { return QvGePlane(a, b, c, d); },
          py::arg("a"), py::arg("b"), py::arg("c"), py::arg("d"), "The plane ax + by + cz + d = 0.")
      .def("point_on_plane", &QvGePlane::pointOnPlane, "The origin.")
      .def("normal", &QvGePlane::normal, "U x V normalised (zero for a degenerate plane).")
      .def(
          "coefficients",
          [](const QvGePlane& p) {
            // Out-parameters, filled by getCoefficients and returned as one tuple.
            double a, b, c, d;
            p.getCoefficients(a, b, c, d);
            return py::make_tuple(a, b, c, d);
          },
          "(a, b, c, d): (a, b, c) = U x V, d = -(n . origin).")
      .def(
          "frame",
          [](const QvGePlane& p) {
            // The stored frame, copied out field by field through get().
            QvGePoint o;
            QvGeVector u, v;
            p.get(o, u, v);
            // Same order and types as from_frame takes, so Plane.from_frame(*pl.frame()) rebuilds
            // the plane.
            return py::make_tuple(o, u, v);
          },
          "(origin, U, V) as stored.")
      .def("signed_distance_to", &QvGePlane::signedDistanceTo, py::arg("p"),
           "(U x V)/|U x V| . (p - origin).")
      .def(
          "intersect_line",
          [](const QvGePlane& pl, const QvGeLine& l, const OptTol& tol) -> py::object {
            // The return type is py::object so one lambda can return either None or a Point.
            QvGePoint r;
            // The C++ flag becomes None instead of a tuple, so callers test with "is None".
            if (!pl.intersectWith(l, r, tolOr(tol))) return py::none();
            // py::cast makes a Python copy of the local result.
            return py::cast(r);
          },
          py::arg("line"), py::arg("tol") = py::none(),
          "Where the line meets the plane, or None when |n . (second - base)| < equal_point.")
      .def(
          "intersect_plane",
          [](const QvGePlane& pl, const QvGePlane& other, const OptTol& tol) -> py::object {
            // Starts as a default line and is overwritten only when intersectWith succeeds.
            QvGeLine r;
            if (!pl.intersectWith(other, r, tolOr(tol))) return py::none();
            // A copy of the common line, wrapped as a Python Line.
            return py::cast(r);
          },
          py::arg("other"), py::arg("tol") = py::none(),
          "The common line, or None for parallel or degenerate planes.")
      .def(
          "param_of",
          [](const QvGePlane& pl, const QvGePoint& p, const OptTol& tol) {
            // Uses the given tol, or the global one when None.
            return pl.paramOf(p, tolOr(tol));
          },
          py::arg("p"), py::arg("tol") = py::none(),
          "Plane coordinates (alpha, beta, 0) of p, in units of U and V.")
      .def("projected_point", &QvGePlane::projectedPointOnPlane, py::arg("p"),
           "Orthogonal projection of p onto the plane.")
      .def(py::pickle(
          [](const QvGePlane& pl) {
            // The state is the stored frame, not the coefficients, so U and V come back exactly;
            // from_coefficients would build a different frame for the same plane.
            QvGePoint o;
            QvGeVector u, v;
            pl.get(o, u, v);
            return py::make_tuple(o, u, v);
          },
          [](py::tuple t) {
            // The three-argument frame constructor, which stores U and V as given.
            return QvGePlane(t[0].cast<QvGePoint>(), t[1].cast<QvGeVector>(),
                             t[2].cast<QvGeVector>());
          }))
      .def("__copy__", [](const QvGePlane& pl) { return pl; })
      .def("__deepcopy__", [](const QvGePlane& pl, py::dict) { return pl; })
      .def("__repr__", [](const QvGePlane& pl) {
        // Printed from the stored frame so the text matches Plane.from_frame, which rebuilds the
        // same U and V.
        QvGePoint o;
        QvGeVector u, v;
        pl.get(o, u, v);
        // The origin, U and V each print as a tuple of three, which the implicit conversions
        // accept.
        return "Plane.from_frame((" + num(o.x) + ", " + num(o.y) + ", " + num(o.z) + "), (" +
               num(u.x) + ", " + num(u.y) + ", " + num(u.z) + "), (" + num(v.x) + ", " + num(v.y) +
               ", " + num(v.z) + "))";
      });

  // --- Ray ----------------------------------------------------------------------------
  py::class_<QvGeRay>(m, "Ray", "A start point and a direction (not normalised).")
      .def(py::init<>(), "From the origin along +Z.")
      .def(py::init<const QvGePoint&, const QvGeVector&>(), py::arg("origin"), py::arg("direction"))
      .def_readwrite("origin", &QvGeRay::origin)
      .def_readwrite("direction", &QvGeRay::direction)
      .def(
          "triangle_intersection",
          [](QvGeRay& r, const QvGePoint& a, const QvGePoint& b, const QvGePoint& c,
             const OptTol& tol) -> py::object {
            // Filled only on a hit; on a miss, None is returned and this point is never read.
            QvGePoint hit;
            // The tolerance passed on is the one whose parallel_vector bounds the determinant.
            if (!r.getTriangleIntersection(a, b, c, hit, tolOr(tol))) return py::none();
            // The hit point goes to Python as a copy.
            return py::cast(hit);
          },
          py::arg("p0"), py::arg("p1"), py::arg("p2"), py::arg("tol") = py::none(),
          "Two-sided Moller-Trumbore test of the ray's whole line against the triangle: "
          "the hit point, or None (determinant below tol.parallel_vector, or a miss).")
      .def("__repr__", [](const QvGeRay& r) {
        // Origin then direction, the order the two-argument constructor takes.
        return "Ray((" + num(r.origin.x) + ", " + num(r.origin.y) + ", " + num(r.origin.z) +
               "), (" + num(r.direction.x) + ", " + num(r.direction.y) + ", " + num(r.direction.z) +
               "))";
      });

  // --- Box ----------------------------------------------------------------------------
  py::class_<QvGeBox>(m, "Box",
                      "An axis-aligned box by its min and max corners; the constructors order "
                      "each axis. The null box (all zero) stands for an empty result.")
      .def(py::init<>(), "The null box.")
      .def(py::init<const QvGePoint&, const QvGePoint&>(), py::arg("p1"), py::arg("p2"))
      .def(py::init<double, double, double, double, double, double>(), py::arg("x1"), py::arg("y1"),
           py::arg("z1"), py::arg("x2"), py::arg("y2"), py::arg("z2"))
      .def_readwrite("min_x", &QvGeBox::minX)
      .def_readwrite("min_y", &QvGeBox::minY)
      .def_readwrite("min_z", &QvGeBox::minZ)
      .def_readwrite("max_x", &QvGeBox::maxX)
      .def_readwrite("max_y", &QvGeBox::maxY)
      .def_readwrite("max_z", &QvGeBox::maxZ)
      .def_property_readonly("min_corner", &QvGeBox::Nearest)
      .def_property_readonly("max_corner", &QvGeBox::Furthest)
      .def(
          "is_empty", [](const QvGeBox& b, const OptTol& tol) { return b.IsBoxEmpty(tolOr(tol)); },
          py::arg("tol") = py::none(), "Some extent is below equal_point.")
      .def(
          "is_null", [](const QvGeBox& b, const OptTol& tol) { return b.IsBoxNull(tolOr(tol)); },
          py::arg("tol") = py::none(), "All six coordinates below equal_point in magnitude.")
      .def(
          "corners",
          [](const QvGeBox& b) {
            // Filled by GetCornerPointArray; the conversion below keeps only x, y, z.
            std::vector<QvGePoint> c;
            b.GetCornerPointArray(c);
            // pointsArray builds the N x 3 float64 array declared in bindings.h, eight rows here.
            return pointsArray(c);
          },
          "The eight corners as an 8 x 3 array, bottom face then top face.")
      .def(
          "contains_point",
          [](const QvGeBox& b, const QvGePoint& p, const OptTol& tol) {
            // The tolerance widens each side of the box: on every axis, min - e <= p <= max + e.
            return b.FpInBox(p, tolOr(tol));
          },
          py::arg("p"), py::arg("tol") = py::none(), "min - e <= p <= max + e on every axis.")
      .def(
          "point_on_box",
          [](const QvGeBox& b, const QvGePoint& p, const OptTol& tol) {
            // The given tol, or the global one when None.
            return b.FpOnBox(p, tolOr(tol));
          },
          py::arg("p"), py::arg("tol") = py::none(), "In the box and within e of a face.")
      .def(
          "contains",
          [](const QvGeBox& b, const QvGeBox& o, const OptTol& tol) {
            // The given tol, or the global one when None.
            return b.Contains(o, tolOr(tol));
          },
          py::arg("other"), py::arg("tol") = py::none(), "All eight corners of other in the box.")
      .def(
          "intersection",
          [](const QvGeBox& b, const QvGeBox& o) { return b.IntersectBox(o, QvGeContext::gTol); },
          py::arg("other"), "The closed overlap, or the null box when an axis does not overlap.")
      .def("union", &QvGeBox::UnionBox, py::arg("other"), "The box around both.")
      .def(
          "inflated",
          [](QvGeBox b, double dx, double dy, double dz) {
            // b is a by-value copy, so inflated() leaves the Box passed in unchanged. A negative d
            // shrinks the box, and nothing reorders min and max if they cross.
            b.Inflect(dx, dy, dz);
            // The inflated copy becomes a new Python Box.
            return b;
          },
          py::arg("dx"), py::arg("dy"), py::arg("dz"), "min -= d, max += d.")
      .def(py::pickle(
          [](const QvGeBox& b) {
            // The six coordinates in the order the six-number constructor takes, but they are read
            // back field by field below.
            return py::make_tuple(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ);
          },
          [](py::tuple t) {
            // Assigned field by field: a box keeps its coordinates as they were.
            QvGeBox b;
            // A box whose min exceeds its max on some axis, set through the attributes, survives a
            // pickle round trip unchanged.
            b.minX = t[0].cast<double>();
            b.minY = t[1].cast<double>();
            b.minZ = t[2].cast<double>();
            b.maxX = t[3].cast<double>();
            b.maxY = t[4].cast<double>();
            b.maxZ = t[5].cast<double>();
            return b;
          }))
      .def("__copy__",
           [](const QvGeBox& b) {
             // The default (null) box, overwritten whole by the assignment.
             QvGeBox c;
             c = b;  // assignment copies as is; the copy constructor would order the axes
             return c;
           })
      .def("__repr__", [](const QvGeBox& b) {
        // Six numbers in constructor order; the constructor orders each axis, so an unordered box
        // would read back ordered.
        return "Box(" + num(b.minX) + ", " + num(b.minY) + ", " + num(b.minZ) + ", " + num(b.maxX) +
               ", " + num(b.maxY) + ", " + num(b.maxZ) + ")";
      });

  // Tuples, lists and arrays of three numbers stand for vectors and points in arguments
  // (not in the point and matrix operators, where p - (1, 2, 3) would be ambiguous).
  py::implicitly_convertible<py::tuple, QvGeVector>();
  // Each conversion builds a Vector through its constructors, reaching the sequence overload, so
  // v.dot([0, 1, 0]) works; a sequence of any other length fails the conversion. Registered after
  // both classes exist, which pybind11 requires.
  py::implicitly_convertible<py::list, QvGeVector>();
  // Arrays of other dtypes go through forcecast in triple, so a numpy int array also converts.
  py::implicitly_convertible<py::array, QvGeVector>();
  // A converted Point gets w = 1, since sequences carry only three numbers.
  py::implicitly_convertible<py::tuple, QvGePoint>();
  // Lists convert to points the same way as tuples.
  py::implicitly_convertible<py::list, QvGePoint>();
  // Only for arguments without noconvert; the point and matrix operators declare it and keep to
  // Point and Vector objects.
  py::implicitly_convertible<py::array, QvGePoint>();
}

}  // namespace rezarizede_python
