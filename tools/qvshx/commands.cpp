/*
 * The compile, dump and LFF-import commands. Each one first checks that the output path is not one
 * of its inputs, then reads its input. Diagnostics go to err, output is written only after they
 * show no error, and the return is 0 or the 1 that fail gives. dumpFont turns compiled font bytes
 * into shape source and checks that the source compiles back to the same bytes. printDiagnostics
 * caps how much any command prints.
 */
#include "commands.h"

#include <algorithm>

#include "cli_util.h"
#include "file_io.h"
#include "font_check.h"
#include "shp_source.h"
#include "shx_layout.h"

namespace qvshx {

namespace {

// Diagnostics name the file as the user gave it.
std::string displayName(const std::string& path) {
  return isStandardStream(path) ? "<stdin>" : path;
}

// The first kMaxDiagnosticLines messages, then one line counting the rest: a binary file
// given as source has an error on nearly every line, and thousands of them help no one.
void printDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      std::FILE* err) {
  // With a cap of N and N + 1 messages, N are printed and then "... and 1 more message".
  const std::size_t shown = std::min(diagnostics.size(), kMaxDiagnosticLines);
  for (std::size_t i = 0; i < shown; ++i) {
    std::fprintf(err, "%s\n", formatDiagnostic(displayName(file), diagnostics[i]).c_str());
  }
  if (shown < diagnostics.size()) {
    const std::size_t rest = diagnostics.size() - shown;
    std::fprintf(err, "%s: ... and %zu more %s, not shown\n", displayName(file).c_str(), rest,
                 rest == 1 ? "message" : "messages");
  }
}

// Warnings are printed but do not count as errors, so a source with only warnings still compiles.
std::size_t errorCount(const std::vector<Diagnostic>& diagnostics) {
  std::size_t n = 0;
  for (const Diagnostic& d : diagnostics) {
    n += d.warning ? 0 : 1;
  }
  return n;
}

}  // namespace

int runCompile(const std::string& source, const std::string& output, std::FILE* err) {
  std::string text;
  std::string error;
  // The output check runs before anything is read. The || stops at the first failure, and error
  // holds that failure's reason.
  if (!checkNotAnInput(output, {source}, error) || !readInput(source, text, error)) {
    return fail(err, error);
  }
  const ParsedSource parsed = parseShapeSource(text);
  // Diagnostics are printed before the error count decides whether to stop, so the user sees what
  // failed.
  printDiagnostics(source, parsed.diagnostics, err);
  const std::size_t errors = errorCount(parsed.diagnostics);
  if (errors > 0) {
    return fail(
        err, std::to_string(errors) + (errors == 1 ? " error" : " errors") + "; nothing written");
  }
  if (!writeOutput(output, compileFont(parsed.font), error)) {
    return fail(err, error);
  }
  return 0;
}

bool dumpFont(const std::vector<std::uint8_t>& bytes, const std::string& name, std::string& source,
              std::vector<Diagnostic>& warnings, std::string& error) {
  ShapeFont font;
  if (!readCompiledFont(bytes, font, error)) {
    return false;
  }
  // An ideograph font is labelled as such whatever its Unicode flag says.
  const std::string kind = font.kind == FontKind::kIdeograph ? "ideograph font"
                           : font.unicode                    ? "text font numbered by Unicode"
                                                             : "text font";
  // The header comment names the file, its kind and its shape count. The pointer collects the
  // warnings from writing.
  source = writeShapeSource(font,
                            {"qvshx dump of " + name + ": " + kind + ", " +
                             std::to_string(font.shapes.size()) + " shapes"},
                            {}, &warnings);
  // A dump is meant to compile back to the same bytes; say so when it cannot.
  const ParsedSource again = parseShapeSource(source);
  // The round trip parses and compiles the generated source, then compares the result byte for
  // byte with the input. A mismatch only adds a warning, so the dump is still written.
  if (hasErrors(again.diagnostics) || compileFont(again.font) != bytes) {
    warnings.push_back({0, true,
                        "this file is not in the layout qvshx writes; compiling the dump gives a "
                        "different file"});
  }
  return true;
}

int runDump(const std::string& fontPath, const std::string& output, std::FILE* err) {
  std::vector<std::uint8_t> bytes;
  ShapeFont font;
  std::string error;
  if (!checkNotAnInput(output, {fontPath}, error) || !readFontFile(fontPath, bytes, font, error)) {
    return fail(err, error);
  }
  std::string source;
  std::vector<Diagnostic> warnings;
  if (!dumpFont(bytes, baseName(fontPath), source, warnings, error)) {
    // The reason is prefixed with the font's name, since dumpFont's errors do not name the file.
    return fail(err, fontName(fontPath) + ": " + error);
  }
  printDiagnostics(fontPath, warnings, err);
  if (!writeOutput(output, source, error)) {
    return fail(err, error);
  }
  return 0;
}

int runImportLff(const std::string& sourcePath, const ImportOptions& options,
                 const std::string& output, std::FILE* out, std::FILE* err) {
  std::string text;
  std::string error;
  if (!checkNotAnInput(output, {sourcePath}, error) || !readInput(sourcePath, text, error)) {
    return fail(err, error);
  }
  LffFont lff;
  std::vector<Diagnostic> diagnostics;
  // Parse diagnostics are printed whether or not parsing succeeded.
  const bool parsed = parseLff(text, lff, diagnostics);
  printDiagnostics(sourcePath, diagnostics, err);
  if (!parsed) {
    return fail(err, displayName(sourcePath) + " is not a readable LFF font; nothing written");
  }
  // A copy of the options gets the file's base name as its default sourceName without changing the
  // caller's options.
  ImportOptions o = options;
  if (o.sourceName.empty()) {
    o.sourceName = baseName(sourcePath);
  }
  ImportResult result;
  const bool imported = importLff(lff, o, result);
  // Import diagnostics are printed before the success check, so a failed import still shows its
  // reasons.
  printDiagnostics(sourcePath, result.diagnostics, err);
  if (!imported) {
    return 1;  // the error diagnostic above says why
  }
  const std::string source =
      writeShapeSource(result.font, result.headerComments, result.shapeComments);
  if (!writeOutput(output, source, error)) {
    return fail(err, error);
  }
  // The one-line summary goes to whichever stream summaryStream picks for this output path.
  std::fprintf(summaryStream(output, out, err), "%s: %s\n", baseName(sourcePath).c_str(),
               result.summary.c_str());
  return 0;
}

}  // namespace qvshx
