#include "cli_util.h"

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
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qvshx
