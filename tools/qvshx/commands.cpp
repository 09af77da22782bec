#include "commands.h"

#include <sys/stat.h>

#include "file_io.h"
#include "shp_source.h"

namespace qvshx {

namespace {

void printDiagnostics(const std::string& file, const std::vector<Diagnostic>& diagnostics,
                      std::FILE* err) {
  for (const Diagnostic& d : diagnostics) {
    std::fprintf(err, "%s\n", formatDiagnostic(file, d).c_str());
  }
}

std::size_t errorCount(const std::vector<Diagnostic>& diagnostics) {
  std::size_t n = 0;
  for (const Diagnostic& d : diagnostics) {
    n += d.warning ? 0 : 1;
  }
  return n;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int fail(std::FILE* err, const std::string& message) {
  std::fprintf(err, "qvshx: %s\n", message.c_str());
  return 1;
}

}  // namespace

int runCompile(const std::string& source, const std::string& output, std::FILE* err) {
  if (sameFile(source, output)) {
    return fail(err, "the output '" + output + "' is the source file itself");
  }
  std::string text;
  std::string error;
  if (!readFile(source, text, error)) {
    removeStaleOutput(output);
    return fail(err, error);
  }
  const ParsedSource parsed = parseShapeSource(text);
  printDiagnostics(source, parsed.diagnostics, err);
  const std::size_t errors = errorCount(parsed.diagnostics);
  if (errors > 0) {
    removeStaleOutput(output);
    return fail(err, std::to_string(errors) + (errors == 1 ? " error" : " errors") + "; '" +
                         output + "' not written");
  }
  if (!writeFile(output, compileFont(parsed.font), error)) {
    return fail(err, error);
  }
  return 0;
}

int runDump(const std::string& fontPath, const std::string& output, std::FILE* out,
            std::FILE* err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readFile(fontPath, bytes, error)) {
    return fail(err, error);
  }
  ShapeFont font;
  if (!readCompiledFont(bytes, font, error)) {
    return fail(err, "'" + fontPath + "': " + error);
  }
  std::vector<Diagnostic> warnings;
  const std::string kind = font.kind == FontKind::kText ? "text font" : "ideograph (big) font";
  const std::string source =
      writeShapeSource(font,
                       {"qvshx dump of " + baseName(fontPath) + ": " + kind + ", " +
                        std::to_string(font.shapes.size()) + " shapes"},
                       {}, &warnings);
  // A dump is meant to compile back to the same bytes; say so when it cannot.
  const ParsedSource again = parseShapeSource(source);
  if (hasErrors(again.diagnostics) || compileFont(again.font) != bytes) {
    warnings.push_back({0, true,
                        "this file is not in the layout qvshx writes; compiling the dump gives a "
                        "different file"});
  }
  printDiagnostics(fontPath, warnings, err);
  if (output.empty()) {
    std::fwrite(source.data(), 1, source.size(), out);
    return 0;
  }
  if (!writeFile(output, source, error)) {
    return fail(err, error);
  }
  return 0;
}

int runImportLff(const std::string& sourcePath, const ImportOptions& options,
                 const std::string& output, std::FILE* out, std::FILE* err) {
  if (sameFile(sourcePath, output)) {
    return fail(err, "the output '" + output + "' is the source file itself");
  }
  std::string text;
  std::string error;
  if (!readFile(sourcePath, text, error)) {
    removeStaleOutput(output);
    return fail(err, error);
  }
  LffFont lff;
  std::vector<Diagnostic> diagnostics;
  const bool parsed = parseLff(text, lff, diagnostics);
  printDiagnostics(sourcePath, diagnostics, err);
  if (!parsed) {
    removeStaleOutput(output);
    return fail(err,
                "'" + sourcePath + "' is not a readable LFF font; '" + output + "' not written");
  }
  ImportOptions o = options;
  if (o.sourceName.empty()) {
    o.sourceName = baseName(sourcePath);
  }
  ImportResult result;
  const bool imported = importLff(lff, o, result);
  printDiagnostics(sourcePath, result.diagnostics, err);
  if (!imported) {
    removeStaleOutput(output);
    return fail(err, "'" + output + "' not written");
  }
  const std::string source =
      writeShapeSource(result.font, result.headerComments, result.shapeComments);
  if (!writeFile(output, source, error)) {
    return fail(err, error);
  }
  std::fprintf(out, "%s: %s\n", baseName(sourcePath).c_str(), result.summary.c_str());
  return 0;
}

}  // namespace qvshx
