// The qvshx subcommands, apart from their command-line parsing (main.cpp). Each returns
// the process exit status and writes its messages to `err`.
#ifndef QVSHX_COMMANDS_H
#define QVSHX_COMMANDS_H

#include <cstdio>
#include <string>

#include "lff_import.h"

namespace qvshx {

// Shape source to compiled font. Errors as "file:line: message"; on failure no output
// file is left (a stale one from an earlier run is removed).
int runCompile(const std::string& source, const std::string& output, std::FILE* err);

// Compiled font to shape source, on `out` when `output` is empty.
int runDump(const std::string& font, const std::string& output, std::FILE* out, std::FILE* err);

// LFF font to shape source; the summary line goes to `out`.
int runImportLff(const std::string& source, const ImportOptions& options, const std::string& output,
                 std::FILE* out, std::FILE* err);

}  // namespace qvshx

#endif  // QVSHX_COMMANDS_H
