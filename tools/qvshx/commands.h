// The qvshx subcommands, apart from their command-line parsing (main.cpp). Each returns
// the process exit status and writes its messages to `err`. Paths may be "-" for the
// standard streams; an output is written only once the run has succeeded, and never
// over one of the run's inputs (see file_io.h).
#ifndef QVSHX_COMMANDS_H
#define QVSHX_COMMANDS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lff_import.h"
#include "shape_font.h"

namespace qvshx {

// The most messages about one file that a command prints; a line then counts the rest.
constexpr std::size_t kMaxDiagnosticLines = 20;

// Shape source to compiled font. Errors as "file:line: message".
int runCompile(const std::string& source, const std::string& output, std::FILE* err);

// Compiled font to shape source; "-" output: standard output.
int runDump(const std::string& font, const std::string& output, std::FILE* err);

// LFF font to shape source; the summary line goes to `out` (to `err` when the source goes
// to standard output).
int runImportLff(const std::string& source, const ImportOptions& options, const std::string& output,
                 std::FILE* out, std::FILE* err);

// A compiled font as shape source, headed by a comment naming `name`. False with a
// reason when the bytes are not a font in either layout. A warning says so when the
// source does not compile back to the very same bytes (a file qvshx did not write).
bool dumpFont(const std::vector<std::uint8_t>& bytes, const std::string& name, std::string& source,
              std::vector<Diagnostic>& warnings, std::string& error);

}  // namespace qvshx

#endif  // QVSHX_COMMANDS_H
