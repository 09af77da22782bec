// qvshx: compile, inspect, import, measure and render SHX shape fonts.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "cli_util.h"
#include "commands.h"
#include "file_io.h"
#include "render_commands.h"
#include "rezarizede/version.h"

namespace {

// Exit status of a command line that cannot be understood, as usual for command-line
// tools (1 is kept for runs that fail).
constexpr int kUsageError = 2;

// One line: what is wrong, and where the help is.
int usageError(const CLI::App& app, const std::string& message) {
  std::string command = "qvshx";
  for (const CLI::App* sub : app.get_subcommands()) {
    command += " " + sub->get_name();
  }
  std::string line = message;
  for (char& c : line) {
    if (c == '\n') {
      c = ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  std::fprintf(stderr, "%s: %s (see '%s --help')\n", command.c_str(), line.c_str(),
               command.c_str());
  return kUsageError;
}

// An option that is not one of the command's, named alone: CLI11 lists every argument it
// could not place, the "--" and the user's text among them.
int unknownOptionError(const CLI::App& app, const CLI::ExtrasError& e) {
  const CLI::App* command = &app;
  for (const CLI::App* sub : app.get_subcommands()) {
    command = sub;
  }
  std::string options;
  int count = 0;
  for (const std::string& arg : command->remaining()) {
    if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      options += (count++ == 0 ? "'" : ", '") + arg + "'";
    }
  }
  if (count == 0) {
    return usageError(app, e.what());
  }
  return usageError(app, (count == 1 ? "unknown option " : "unknown options ") + options);
}

// A number option that the library takes as a float: a value beyond its range would
// become infinity, and one too close to zero would become 0 or lose its digits.
const CLI::Validator kFitsFloat(
    [](std::string& value) {
      std::string problem;
      qvshx::checkFloatOption(value, problem);
      return problem;
    },
    "FLOAT");

// A name (of an encoding) that may not be empty: iconv would read "" as the locale's.
const CLI::Validator kNotEmpty(
    [](std::string& value) {
      return value.empty() ? std::string("the name is empty") : std::string();
    },
    "NAME");

int run(int argc, char** argv) {
  CLI::App app{"Compiles, inspects, imports and draws SHX stroke fonts.", "qvshx"};
  // The library's own version, read at run time from the library qvshx runs with.
  app.set_version_flag("--version", std::string("qvshx ") + qvge_version(),
                       "Print the version of qvshx and exit");
  app.require_subcommand(1);
  app.footer(
      "Every command has --help. A file name '-' means standard input where a command reads\n"
      "a file and standard output where it writes one; standard output is written as a stream\n"
      "under any name (/dev/stdout). Outputs are written only when the command succeeds, never\n"
      "over one of its inputs. A file is replaced by a new one, renamed over it once complete:\n"
      "it keeps the old one's permission bits but belongs to whoever ran qvshx, and other hard\n"
      "links to the old file keep the old contents. Each input may hold at most " +
      std::string(qvshx::kMaxInputText) + ".");

  std::string source;
  std::string output;

  CLI::App* help = app.add_subcommand("help", "Describe qvshx, or one of its commands");
  std::string helpTopic;
  help->add_option("command", helpTopic, "The command to describe");

  CLI::App* compile =
      app.add_subcommand("compile", "Turn shape source (.shp) into a font file (.shx)");
  compile->add_option("source", source, "Shape source to read ('-': standard input)")->required();
  compile->add_option("-o,--output", output, "Font file to write ('-': standard output)")
      ->required();
  compile->footer(
      "A source starting with *BIGFONT becomes an ideograph font (codes of two bytes\n"
      "0xA1..0xFE), any other a text font. Every mistake is reported as file:line: message,\n"
      "with shapes named as the source writes them (the first " +
      std::to_string(qvshx::kMaxDiagnosticLines) +
      ", then a count of the rest);\nif there is any, nothing is written.");

  CLI::App* dump =
      app.add_subcommand("dump", "Turn a font file (.shx) back into shape source you can edit");
  std::string font;
  std::string dumpOutput = "-";
  dump->add_option("font", font, "Font file to read ('-': standard input)")->required();
  dump->add_option("-o,--output", dumpOutput, "Shape source to write (default: standard output)");
  dump->footer(
      "Compiling the source gives back the very same file for fonts qvshx wrote; for others a\n"
      "warning says where it differs.");

  CLI::App* import = app.add_subcommand(
      "import-lff", "Turn an LFF stroke font (LibreCAD's format) into shape source");
  qvshx::ImportOptions options;
  std::string arcs = "bulge";
  import->add_option("source", source, "LFF font to read ('-': standard input)")->required();
  CLI::Option* importEncoding =
      import->add_option("--encoding", options.encoding,
                         "Which codes the glyphs get: a single-byte encoding (ISO-8859-1, CP1252, "
                         "...) makes a text font, a double-byte one (EUC-JP, GB2312, EUC-KR, "
                         "BIG5) an ideograph font")
          ->check(kNotEmpty);
  import
      ->add_flag("--unicode", options.unicode,
                 "Number the glyphs by Unicode code point instead (a *UNIFONT text font): every "
                 "glyph up to U+FFFF is kept")
      ->excludes(importEncoding);
  import->add_flag("--dual-orientation", options.dualOrientation,
                   "Make the font drawable vertically too (modes 2; code 14 guards each glyph's "
                   "vertical start and end moves)");
  import->add_option("-o,--output", output, "Shape source to write ('-': standard output)")
      ->required();
  import
      ->add_option("--scale", options.scale,
                   "Shape units per LFF unit; capitals are 9 LFF units high, so 10 makes them "
                   "90 units")
      ->capture_default_str();
  import
      ->add_option("--arcs", arcs,
                   "Draw arcs as arcs ('bulge') or as short straight segments ('lines')")
      ->check(CLI::IsMember({"bulge", "lines"}))
      ->capture_default_str();
  import->footer(
      "Either --encoding or --unicode is needed. Glyphs without a code of the right form are\n"
      "left out and counted in the summary line. An encoding that gives no glyph, a number\n"
      "too large for a glyph to hold, or a file that is not LFF is an error.");

  qvshx::TextOptions text;
  auto addTextOptions = [&](CLI::App* sub) {
    sub->add_option("--font", text.textFont, "Text font (.shx) for letters, digits and signs")
        ->required();
    CLI::Option* bigfont =
        sub->add_option("--bigfont", text.ideographFont,
                        "Ideograph font (.shx), looked up first for every character");
    sub->add_option("--height", text.height,
                    "Height of the fonts' capitals in drawing units (the fonts' own height)")
        ->check(kFitsFloat)
        ->capture_default_str();
    sub->add_option("--width-factor", text.widthFactor, "Horizontal stretch of every character")
        ->check(kFitsFloat)
        ->capture_default_str();
    sub->add_option("--encoding", text.encoding, "Encoding of the text font's codes (single-byte)")
        ->check(kNotEmpty)
        ->capture_default_str();
    sub->add_option("--bigfont-encoding", text.ideographEncoding,
                    "Encoding of the ideograph font's codes (double-byte: EUC-JP, GB2312, "
                    "EUC-KR, BIG5)")
        ->needs(bigfont)
        ->check(kNotEmpty)
        ->capture_default_str();
    sub->add_flag("--strict", text.strict,
                  "Fail, writing nothing, when a character is in neither font");
    sub->add_option("text", text.text,
                    "The text, in UTF-8; '-' or none: standard input ('' is empty text)");
  };
  const std::string textFooter =
      "The text is UTF-8. Each character is looked up in the ideograph font first, then in the\n"
      "text font, each through its own encoding; a line feed starts a new line. Characters\n"
      "that neither font has are listed in one warning and drawn as the text font's '?' (with\n"
      "--strict they are an error). Text from standard input ends at its end (at most " +
      std::string(qvshx::kMaxInputText) +
      ")\nwithout its last newline; standard input can carry the text or one font, not both.";

  CLI::App* render = app.add_subcommand("render", "Draw text with the fonts as an SVG picture");
  addTextOptions(render);
  render->add_flag("--flip-y", text.flipY,
                   "Draw with y pointing down, as screens do; the picture looks the same");
  render->add_option("-o,--output", text.output, "SVG to write ('-': standard output)")->required();
  render->footer(textFooter + "\nEach stroke becomes one <polyline> in drawing coordinates.");

  CLI::App* measure =
      app.add_subcommand("measure", "Print how wide text is and the box its strokes fill");
  addTextOptions(measure);
  measure->add_flag("--flip-y", text.flipY, "Measure with y pointing down");
  measure->footer(textFooter);

  CLI::App* specimen =
      app.add_subcommand("specimen", "Draw every glyph of a font in a code chart (SVG)");
  qvshx::SpecimenOptions specimenOptions;
  specimen->add_option("font", specimenOptions.font, "Font file to read ('-': standard input)")
      ->required();
  specimen->add_flag("--bigfont", specimenOptions.ideograph,
                     "Insist that the font is an ideograph font (else its layout tells)");
  specimen
      ->add_option("--encoding", specimenOptions.encoding,
                   "Encoding of the font's codes, for the Unicode code points shown "
                   "(default: ISO-8859-1 for a text font, EUC-JP for an ideograph font)")
      ->check(kNotEmpty);
  specimen->add_option("-o,--output", specimenOptions.output, "SVG to write ('-': standard output)")
      ->required();
  specimen->footer(
      "An ideograph font gets a row of 94 cells for each lead byte it uses, a text font a row\n"
      "of 16 for each high hex digit: a cell's row and column give its code. Each cell shows\n"
      "the glyph on its baseline, as far as its advance, with its code in hex and the Unicode\n"
      "code point that code has in the encoding.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ExtrasError& e) {
    return unknownOptionError(app, e);
  } catch (const CLI::ParseError& e) {
    // Before a command is recognised CLI11 only knows that one is missing.
    if (app.get_subcommands().empty()) {
      const std::string first = argc > 1 ? argv[1] : "";
      return usageError(app, first.empty()     ? std::string("a command is required")
                             : first[0] == '-' ? "'" + first + "' is not an option of qvshx"
                                               : "'" + first + "' is not a qvshx command");
    }
    return usageError(app, e.what());
  }

  if (help->parsed()) {
    if (helpTopic.empty()) {
      std::fputs(app.get_formatter()->make_help(&app, "qvshx", CLI::AppFormatMode::Normal).c_str(),
                 stdout);
      return 0;
    }
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == helpTopic && sub != help) {
        std::fputs(sub->help("qvshx").c_str(), stdout);
        return 0;
      }
    }
    return usageError(CLI::App("", "qvshx"), "'" + helpTopic + "' is not a qvshx command");
  }
  if (compile->parsed()) {
    return qvshx::runCompile(source, output, stderr);
  }
  if (dump->parsed()) {
    return qvshx::runDump(font, dumpOutput, stderr);
  }
  if (import->parsed()) {
    options.arcs = arcs == "lines" ? qvshx::ArcMode::kLines : qvshx::ArcMode::kBulge;
    return qvshx::runImportLff(source, options, output, stdout, stderr);
  }
  if (render->parsed() || measure->parsed()) {
    std::string conflict;
    if (!qvshx::checkOneStandardInput({{"the text font (--font -)", text.textFont},
                                       {"the ideograph font (--bigfont -)", text.ideographFont},
                                       {"the text", text.text}},
                                      conflict)) {
      return usageError(app, conflict);
    }
  }
  if (render->parsed()) {
    return qvshx::runRender(text, stdin, stdout, stderr);
  }
  if (measure->parsed()) {
    return qvshx::runMeasure(text, stdin, stdout, stderr);
  }
  if (specimen->parsed()) {
    return qvshx::runSpecimen(specimenOptions, stdout, stderr);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would otherwise be taken over
  // by the next file opened, and output meant for it would land there.
  qvshx::openStandardDescriptors();
  qvshx::removeTemporaryFilesOnInterrupt();
  int status = 1;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary file of an output being written.
    status = qvshx::fail(stderr, "out of memory");
  }
  // A failed command has said what went wrong, standard output among it.
  std::string error;
  if (status == 0 && !qvshx::finishStandardOutput(error)) {
    status = qvshx::fail(stderr, error);
  }
  return status;
}
