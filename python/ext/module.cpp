// rezarizede._core: the C++ library for Python. Every rule stays in the library; this
// layer converts arguments and results, turns refusals into exceptions and releases the
// GIL around long work.
#include <cstring>

#include "bindings.h"
#include "rezarizede/version.h"

namespace rezarizede_python {

py::array_t<double> pointsArray(const std::vector<QvGePoint>& points) {
  py::array_t<double> out({static_cast<py::ssize_t>(points.size()), static_cast<py::ssize_t>(3)});
  auto view = out.mutable_unchecked<2>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto row = static_cast<py::ssize_t>(i);
    view(row, 0) = points[i].x;
    view(row, 1) = points[i].y;
    view(row, 2) = points[i].z;
  }
  return out;
}

py::array_t<std::int32_t> startsArray(const std::vector<int>& starts) {
  py::array_t<std::int32_t> out(static_cast<py::ssize_t>(starts.size()));
  if (!starts.empty()) {
    std::memcpy(out.mutable_data(), starts.data(), starts.size() * sizeof(std::int32_t));
  }
  return out;
}

}  // namespace rezarizede_python

PYBIND11_MODULE(_core, m) {
  static_assert(sizeof(int) == sizeof(std::int32_t), "polyline starts are 32-bit");
  m.doc() =
      "The compiled part of rezarizede: the ReZarizede C++ library's geometry values, SHX "
      "fonts and text layout. Import rezarizede, not this module.";
  m.attr("__version__") = REZARIZEDE_VERSION;
  m.def(
      "library_version", [] { return std::string(qvge_version()); },
      "The version of the compiled library (qvge_version()); equals __version__.");
  rezarizede_python::bindGeometry(m);
  rezarizede_python::bindText(m);
}
