// What the qvshx commands share in talking to the user.
#ifndef QVSHX_CLI_UTIL_H
#define QVSHX_CLI_UTIL_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qvshx {

// Prints "qvshx: message" to err and returns 1, the exit status of a failed command.
int fail(std::FILE* err, const std::string& message);

// The file name of a path without its directories, for comments and titles; "standard
// input" for "-".
std::string baseName(const std::string& path);

// For a number option the library takes as a float: false with a reason when `value`
// reads as a number that no float holds, beyond the largest in magnitude (it would become
// infinity) or closer to zero than the smallest normal one (it would become 0, or keep
// only some of its digits). Zero fits; text that is no number is left to the parser.
bool checkFloatOption(const std::string& value, std::string& problem);

// Standard input can be read once: false with a reason when more than one of the inputs
// (what the input is, and its path) is "-".
bool checkOneStandardInput(const std::vector<std::pair<std::string, std::string>>& inputs,
                           std::string& problem);

}  // namespace qvshx

#endif  // QVSHX_CLI_UTIL_H
