// What the binding's translation units share: their entry points and the conversions
// between the library's values and numpy arrays.
#ifndef REZARIZEDE_PYTHON_BINDINGS_H
#define REZARIZEDE_PYTHON_BINDINGS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <vector>

#include "rezarizede/point.h"

namespace rezarizede_python {

namespace py = pybind11;

// The geometry classes and the process-wide context (geometry.cpp).
void bindGeometry(py::module_& m);
// Fonts, measuring, stroking and the text layout (text.cpp).
void bindText(py::module_& m);

// Points as an N x 3 float64 array of their x, y, z (w is not carried).
py::array_t<double> pointsArray(const std::vector<QvGePoint>& points);
// Polyline starts as an int32 array.
py::array_t<std::int32_t> startsArray(const std::vector<int>& starts);

}  // namespace rezarizede_python

#endif  // REZARIZEDE_PYTHON_BINDINGS_H
