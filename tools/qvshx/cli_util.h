// What the qvshx commands share in talking to the user.
#ifndef QVSHX_CLI_UTIL_H
#define QVSHX_CLI_UTIL_H

#include <cstdio>
#include <string>

namespace qvshx {

// Prints "qvshx: message" to err and returns 1, the exit status of a failed command.
int fail(std::FILE* err, const std::string& message);

// The file name of a path without its directories, for comments and titles; "standard
// input" for "-".
std::string baseName(const std::string& path);

}  // namespace qvshx

#endif  // QVSHX_CLI_UTIL_H
