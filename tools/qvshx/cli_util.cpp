/*
 * Helpers shared by the qvshx commands. They print a failure message and give the failing exit
 * status, shorten a path to its file name, and check that a number option fits in a float. One
 * more rejects a command line that names standard input for more than one input.
 */
#include "cli_util.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "file_io.h"

namespace qvshx {

int fail(std::FILE* err, const std::string& message) {
  std::fprintf(err, "qvshx: %s\n", message.c_str());
  return 1;
}

std::string baseName(const std::string& path) {
  if (isStandardStream(path)) {
    return "standard input";
  }
  // Only '/' separates directories here, so a path ending in '/' yields an empty name.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool checkFloatOption(const std::string& value, std::string& problem) {
  const char* begin = value.c_str();
  char* end = nullptr;
  // errno is cleared first, so an ERANGE seen below can only come from this strtod call.
  errno = 0;
  const double v = std::strtod(begin, &end);
  // Trailing characters after the number make the text count as no number, as does an empty
  // string.
  if (end == begin || *end != '\0' || std::isnan(v)) {
    return true;
  }
  // strtod says ERANGE both for overflow and for a value below the smallest double.
  const double magnitude = std::fabs(v);
  // For example, "1e39" is finite as a double but above FLT_MAX.
  if (magnitude > static_cast<double>(FLT_MAX) || std::isinf(v)) {
    problem = value + " is beyond the range of a float (largest 3.40282347e+38)";
    return false;
  }
  // strtod returning 0 with ERANGE means a nonzero number below any double, such as "1e-400". A
  // nonzero magnitude under FLT_MIN, such as "1e-39", fits only as a subnormal float. Plain "0"
  // sets no ERANGE and passes.
  if ((magnitude == 0.0 && errno == ERANGE) ||
      (magnitude != 0.0 && magnitude < static_cast<double>(FLT_MIN))) {
    problem = value + " is too close to zero for a float (smallest 1.17549435e-38)";
    return false;
  }
  return true;
}

bool checkOneStandardInput(const std::vector<std::pair<std::string, std::string>>& inputs,
                           std::string& problem) {
  // The first "-" input is kept so that the message can name both of the inputs that claim
  // standard input.
  const std::pair<std::string, std::string>* first = nullptr;
  for (const auto& input : inputs) {
    if (!isStandardStream(input.second)) {
      continue;
    }
    if (first != nullptr) {
      problem = "standard input cannot be both " + first->first + " and " + input.first;
      return false;
    }
    first = &input;
  }
  return true;
}

}  // namespace qvshx
