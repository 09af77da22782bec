// Whole-file reading and writing for the qvshx commands.
#ifndef QVSHX_FILE_IO_H
#define QVSHX_FILE_IO_H

#include <cstdint>
#include <string>
#include <vector>

namespace qvshx {

// False with a one-line reason (the system's message) when the file cannot be read.
bool readFile(const std::string& path, std::string& contents, std::string& error);
bool readFile(const std::string& path, std::vector<std::uint8_t>& contents, std::string& error);

// Writes through a temporary file next to `path` and renames it into place, so that a
// failed write never leaves a partial file behind.
bool writeFile(const std::string& path, const std::string& contents, std::string& error);
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& contents,
               std::string& error);

// Removes `path` if it is a regular file (a stale output of an earlier run).
void removeStaleOutput(const std::string& path);

}  // namespace qvshx

#endif  // QVSHX_FILE_IO_H
