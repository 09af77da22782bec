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
#include "layout_render.h"
#include "render_commands.h"
#include "rezarizede/version.h"

namespace {

// Exit status of a command line that cannot be understood, as usual for command-line
// tools (1 is kept for runs that fail).
constexpr int kUsageError = 2;

// One line: what is wrong, and where the help is.
int usageError(const CLI::App& app, const std::string& message) {
  // The command path names the parsed commands after the program name, so a mistake in `qvshx
  // render --width x` is reported as coming from "qvshx render".
  std::string command = "qvshx";
  for (const CLI::App* sub : app.get_subcommands()) {
    command += " " + sub->get_name();
  }
  // CLI11's messages can span lines; newlines become spaces and trailing spaces are trimmed so
  // that the whole report stays on one line of standard error.
  std::string line = message;
  for (char& c : line) {
    if (c == '\n') {
      c = ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  // The command path appears twice: once as the prefix of the message and once in the help hint.
  std::fprintf(stderr, "%s: %s (see '%s --help')\n", command.c_str(), line.c_str(),
               command.c_str());
  // Every usage mistake ends here with status 2, so a script can tell a misunderstood command line
  // (2) from a run that failed (1).
  return kUsageError;
}

// An option that is not one of the command's, named alone: CLI11 lists every argument it
// could not place, the "--" and the user's text among them.
int unknownOptionError(const CLI::App& app, const CLI::ExtrasError& e) {
  // The last parsed command is the one whose leftover arguments matter; with no command parsed,
  // the program's own leftovers are read.
  const CLI::App* command = &app;
  for (const CLI::App* sub : app.get_subcommands()) {
    command = sub;
  }
  std::string options;
  int count = 0;
  // remaining() holds every argument CLI11 could not place, both stray words and unknown options.
  for (const std::string& arg : command->remaining()) {
    // Only arguments that look like options are kept. A lone "-" (the name of standard input) and
    // the separator "--" are skipped. For example, leftovers {"--", "--foo", "x"} give "unknown
    // option '--foo'".
    if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      options += (count++ == 0 ? "'" : ", '") + arg + "'";
    }
  }
  // When nothing option-like is left, such as a surplus positional word, CLI11's own message is
  // used instead.
  if (count == 0) {
    return usageError(app, e.what());
  }
  // Several names are joined with commas: "--a" and "-b" give "unknown options '--a', '-b'".
  return usageError(app, (count == 1 ? "unknown option " : "unknown options ") + options);
}

// A number option that the library takes as a float: a value beyond its range would
// become infinity, and one too close to zero would become 0 or lose its digits.
const CLI::Validator kFitsFloat(
    [](std::string& value) {
      // checkFloatOption leaves problem empty when the value fits. A CLI11 validator accepts an
      // empty return and shows any other text as the error.
      std::string problem;
      qvshx::checkFloatOption(value, problem);
      return problem;
    },
    "FLOAT");

// A name (of an encoding) that may not be empty: iconv would read "" as the locale's.
const CLI::Validator kNotEmpty(
    [](std::string& value) {
      // An empty return accepts the value; only the empty name is refused.
      return value.empty() ? std::string("the name is empty") : std::string();
    },
    "NAME");

int run(int argc, char** argv) {
  // The second argument is the program name that CLI11 uses in usage lines.
  CLI::App app{"Compiles, inspects, imports and draws SHX stroke fonts.", "qvshx"};
  // The library's own version, read at run time from the library qvshx runs with.
  app.set_version_flag("--version", std::string("qvshx ") + qvge_version(),
                       "Print the version of qvshx and exit");
  // Exactly one command must be given. The branches after parsing rely on this, since they test
  // each command in turn.
  app.require_subcommand(1);
  // The footer quotes kMaxInputText, so the stated limit follows the constant.
  app.footer(
      "Every command has --help. A file name '-' means standard input where a command reads\n"
      "a file and standard output where it writes one; standard output is written as a stream\n"
      "under any name (/dev/stdout). Outputs are written only when the command succeeds, never\n"
      "over one of its inputs. A file is replaced by a new one, renamed over it once complete:\n"
      "it keeps the old one's permission bits but belongs to whoever ran qvshx, and other hard\n"
      "links to the old file keep the old contents. Each input may hold at most " +
      std::string(qvshx::kMaxInputText) + ".");

  // source and output are shared by compile and import-lff. Only one command is parsed per run, so
  // the fields never receive two values.
  std::string source;
  std::string output;

  // "help" is a command of its own. It is handled after parsing, not through CLI11's --help flag.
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
  // dump is the only command whose output is optional; the "-" default sends the source to
  // standard output.
  std::string dumpOutput = "-";
  dump->add_option("font", font, "Font file to read ('-': standard input)")->required();
  dump->add_option("-o,--output", dumpOutput, "Shape source to write (default: standard output)");
  dump->footer(
      "Compiling the source gives back the very same file for fonts qvshx wrote; for others a\n"
      "warning says where it differs.");

  CLI::App* import = app.add_subcommand(
      "import-lff", "Turn an LFF stroke font (LibreCAD's format) into shape source");
  // The import options are filled directly by CLI11, except the arc mode.
  qvshx::ImportOptions options;
  // arcs is held as text so that IsMember can check it; it is mapped to ArcMode once parsing is
  // done.
  std::string arcs = "bulge";
  import->add_option("source", source, "LFF font to read ('-': standard input)")->required();
  // The option object is kept so that --unicode can exclude it: a font is numbered either by an
  // encoding or by Unicode, never both.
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

  // render and measure bind the same TextOptions. Only one of them is parsed, so they never
  // overwrite each other.
  qvshx::TextOptions text;
  auto addTextOptions = [&](CLI::App* sub) {
    sub->add_option("--font", text.textFont,
                    "Text font (.shx) for letters, digits and signs (required)");
    // The --bigfont option object is kept so that --bigfont-encoding can require it.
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
  // The style and placement of the library's text layout; each bad value names its option.
  const auto check = [](std::string (*f)(const std::string&), const char* what) {
    return CLI::Validator([f](std::string& v) { return f(v); }, what);
  };
  // number builds a range validator. The bounds go to checkNumberText, which decides what the
  // error says.
  const auto number = [](double low, double high) {
    return CLI::Validator(
        [low, high](std::string& v) { return qvshx::checkNumberText(v, low, high); }, "NUMBER");
  };
  // direction selects the point form. The normal (true) needs all three components "X,Y,Z", while
  // an alignment point may leave out Z.
  const auto point = [](bool direction) {
    return CLI::Validator(
        [direction](std::string& v) { return qvshx::checkPointText(v, direction); },
        direction ? "X,Y,Z" : "X,Y[,Z]");
  };
  // addLayoutOptions returns the options that imply multi-line text. After parsing, run uses them
  // to turn on multiLine when any of them was given.
  auto addLayoutOptions = [&](CLI::App* sub) {
    qvshx::LayoutFields& f = text.layout;
    sub->add_option("--oblique", f.oblique, "Slant of the characters in degrees, -85..85")
        ->check(number(-85.0, 85.0));
    sub->add_option("--rotation", f.rotation, "Angle of the baseline in degrees, counter-clockwise")
        ->check(number(-1e9, 1e9));
    sub->add_option("--first", f.first,
                    "First alignment point (where left text starts), or the insertion point of "
                    "multi-line text (default 0,0)")
        ->check(point(false));
    sub->add_option("--normal", f.normal,
                    "Extrusion direction: the text lies in the plane of this normal, placed by "
                    "the arbitrary-axis rule (default 0,0,1)")
        ->check(point(true));
    sub->add_flag("--dxf-escapes", f.dxfEscapes,
                  "Read \\U+XXXX, \\M+nXXXX and caret controls as drawing files write them");
    // These options only make sense for single-line TEXT layout.
    const std::vector<CLI::Option*> single = {
        sub->add_option("--justify", f.justify,
                        "Justification: L C R (left, center, right on the baseline), A (aligned "
                        "between the points), M (middle), F (fit), or TL TC TR ML MC MR BL BC BR "
                        "(top, middle, bottom row); default L")
            ->check(check(qvshx::checkJustification, "NAME")),
        sub->add_option("--second", f.second,
                        "Second alignment point: the reference point of every justification "
                        "but L, the other end of A and F (default: the first point)")
            ->check(point(false)),
        sub->add_flag("--backward", f.backward, "Mirror the text in x (generation flag 2)"),
        sub->add_flag("--upside-down", f.upsideDown, "Mirror the text in y (generation flag 4)"),
        sub->add_flag("--vertical", f.vertical,
                      "Write the text top to bottom (fonts whose modes byte is 2)"),
    };
    const std::vector<CLI::Option*> multi = {
        sub->add_flag("--mtext", f.multiLine,
                      "Multi-line text: paragraphs at \\P and line feeds, inline codes such as "
                      "\\H, \\W, \\Q, \\T, \\L"),
        sub->add_option("--width", f.width,
                        "Reference width of multi-line text: lines wrap at spaces within it "
                        "(0: no wrapping; implies --mtext)")
            ->check(number(0.0, 1e300)),
        sub->add_option("--attachment", f.attachment,
                        "Attachment point of multi-line text: TL TC TR ML MC MR BL BC BR "
                        "(default TL; implies --mtext)")
            ->check(check(qvshx::checkAttachment, "NAME")),
        sub->add_option("--line-spacing", f.lineSpacing,
                        "Line spacing factor of multi-line text, 0.25..4 (implies --mtext)")
            ->check(number(0.25, 4.0)),
        sub->add_option("--line-spacing-style", f.lineSpacingStyle,
                        "at-least (lines make room for taller characters) or exact "
                        "(implies --mtext)")
            ->check(check(qvshx::checkLineSpacingStyle, "STYLE")),
    };
    // Each single-line option excludes each multi-line one, 5 × 5 pairs, so `--justify C --width
    // 40` is refused as a usage error.
    for (CLI::Option* a : single) {
      for (CLI::Option* b : multi) {
        a->excludes(b);
      }
    }
    return multi;
  };

  // The footer text is shared by render and measure.
  const std::string textFooter =
      "The text is UTF-8. Each character is looked up in the ideograph font first, then in the\n"
      "text font, each through its own encoding; a line feed starts a new line. Characters\n"
      "that neither font has are listed in one warning and drawn as the text font's '?' (with\n"
      "--strict they are an error). Text from standard input ends at its end (at most " +
      std::string(qvshx::kMaxInputText) +
      ")\nwithout its last newline; standard input can carry the text or one font, not both.";

  CLI::App* render = app.add_subcommand("render", "Draw text with the fonts as an SVG picture");
  addTextOptions(render);
  // renderMulti is used after parsing, where any of these options sets multiLine.
  const std::vector<CLI::Option*> renderMulti = addLayoutOptions(render);
  render->add_flag("--flip-y", text.flipY,
                   "Draw with y pointing down, as screens do; the picture looks the same");
  render->add_flag("--guides", text.layout.guides,
                   "Also draw the first and second points, the ink box and the font lines "
                   "(baseline, cap line, descender line)");
  // entities is kept so that the loop below can make it exclude the single-text options.
  CLI::Option* entities = render->add_option(
      "--entities", text.layout.entities,
      "Draw the text entities of a JSON Lines file ('-': standard input) instead of one text");
  render->add_option("-o,--output", text.output, "SVG to write ('-': standard output)")->required();
  // With --entities, each entity brings its own text, fonts and layout. Every render option is
  // excluded except --help, --flip-y, --guides, --strict, --output and --entities itself.
  for (CLI::Option* o : render->get_options()) {
    bool shared = o == entities;
    for (const char* name : {"--help", "--flip-y", "--guides", "--strict", "--output"}) {
      shared = shared || o->check_name(name);
    }
    if (!shared) {
      entities->excludes(o);
    }
  }
  render->footer(
      std::string(textFooter) +
      "\nThe text is laid out as a drawing's TEXT entity (MTEXT with --mtext): with %%d %%p %%c\n"
      "%%% %%nnn and the toggles %%o %%u %%k, the justification from the first or second\n"
      "point, oblique, rotation and mirrors. Each stroke becomes one <polyline> in drawing\n"
      "coordinates, written as it is laid out.\n"
      "--entities reads one JSON object per line, with the fields type (\"text\" or\n"
      "\"mtext\"), text, font, bigfont (relative to the file's directory), encoding,\n"
      "bigfont_encoding, height, width_factor, oblique, rotation (degrees), backward,\n"
      "upside_down, vertical, justify (mtext: the attachment), first, second, insert,\n"
      "normal ([x, y] or [x, y, z]), width, line_spacing, line_spacing_style, dxf_escapes.\n"
      "Every font pair is loaded once; an error names the line and the field, and nothing\n"
      "is written.");

  // measure shares the text and layout options with render. In place of render's output options it
  // has --flip-y and --json.
  CLI::App* measure =
      app.add_subcommand("measure", "Print how wide text is and the box its strokes fill");
  addTextOptions(measure);
  const std::vector<CLI::Option*> measureMulti = addLayoutOptions(measure);
  // flipMeasure is kept so that --json can exclude it.
  CLI::Option* flipMeasure =
      measure->add_flag("--flip-y", text.flipY, "Measure with y pointing down");
  measure
      ->add_flag("--json", text.layout.json,
                 "Print one JSON object: status, notes, advance, span, height, width_factor, "
                 "rotation, ink, ink_unsheared, font_lines, reference, reference_point, "
                 "first_point, lines, polylines, points, missing")
      ->excludes(flipMeasure);
  measure->footer(std::string(textFooter) +
                  "\nThe text is laid out as render lays it out, without keeping its points. "
                  "Boxes and\nfont lines are in the first line's frame (x along its baseline "
                  "from where it starts);\nthe points are in the entity's coordinates.");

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

  // Parsing fills the bound variables and marks the parsed command. Errors come back as
  // exceptions.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // --help and --version arrive as CLI::Success; app.exit prints the text and returns status 0.
    return app.exit(e);  // --help, --version
  } catch (const CLI::ExtrasError& e) {
    // The handler is caught before ParseError because ExtrasError is one of its kinds.
    return unknownOptionError(app, e);
  } catch (const CLI::ParseError& e) {
    // Before a command is recognised CLI11 only knows that one is missing.
    if (app.get_subcommands().empty()) {
      // first is empty when no argument was given or when argv[1] is itself empty; both read as a
      // missing command.
      const std::string first = argc > 1 ? argv[1] : "";
      return usageError(app, first.empty()     ? std::string("a command is required")
                             : first[0] == '-' ? "'" + first + "' is not an option of qvshx"
                                               : "'" + first + "' is not a qvshx command");
    }
    // Once a command is known, CLI11's own message is precise enough.
    return usageError(app, e.what());
  }

  // The commands are dispatched in order. Exactly one is parsed, so at most one branch runs.
  if (help->parsed()) {
    if (helpTopic.empty()) {
      // The help is written to standard output with status 0, as --help would be.
      std::fputs(app.get_formatter()->make_help(&app, "qvshx", CLI::AppFormatMode::Normal).c_str(),
                 stdout);
      return 0;
    }
    // An empty filter lists every command, not only the parsed ones. help itself is skipped, so
    // "help help" is refused.
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == helpTopic && sub != help) {
        std::fputs(sub->help("qvshx").c_str(), stdout);
        return 0;
      }
    }
    // A fresh app has no parsed commands, so the message names "qvshx" alone rather than "qvshx
    // help".
    return usageError(CLI::App("", "qvshx"), "'" + helpTopic + "' is not a qvshx command");
  }
  if (compile->parsed()) {
    return qvshx::runCompile(source, output, stderr);
  }
  if (dump->parsed()) {
    return qvshx::runDump(font, dumpOutput, stderr);
  }
  if (import->parsed()) {
    // Any value other than "lines" maps to bulge. IsMember has already limited the text to the two
    // names.
    options.arcs = arcs == "lines" ? qvshx::ArcMode::kLines : qvshx::ArcMode::kBulge;
    return qvshx::runImportLff(source, options, output, stdout, stderr);
  }
  if (render->parsed() || measure->parsed()) {
    // render and measure share the checks below and differ only in the final call.
    CLI::App* sub = render->parsed() ? render : measure;
    // --font cannot be required by CLI11 because --entities excludes it: each entity names its own
    // font. Without entities, the font is checked here.
    if (text.textFont.empty() && text.layout.entities.empty()) {
      return usageError(app, "--font is required");
    }
    // Standard input can feed only one of the fonts or the text; checkOneStandardInput names the
    // conflicting pair in conflict.
    std::string conflict;
    if (!qvshx::checkOneStandardInput({{"the text font (--font -)", text.textFont},
                                       {"the ideograph font (--bigfont -)", text.ideographFont},
                                       {"the text", text.text}},
                                      conflict)) {
      return usageError(app, conflict);
    }
    // Giving any multi-line option turns on --mtext. For example, `--width 40` alone lays out
    // MTEXT wrapped at 40.
    for (const CLI::Option* o : render->parsed() ? renderMulti : measureMulti) {
      if (o->count() > 0) {
        text.layout.multiLine = true;
      }
    }
    // The entity file supplies everything else, so only the output and drawing flags are passed
    // on.
    if (!text.layout.entities.empty()) {
      return qvshx::runRenderEntities(text.layout.entities, text.output, text.flipY,
                                      text.layout.guides, text.strict, stdout, stderr);
    }
    return sub == render ? qvshx::runRender(text, stdin, stdout, stderr)
                         : qvshx::runMeasure(text, stdin, stdout, stderr);
  }
  if (specimen->parsed()) {
    return qvshx::runSpecimen(specimenOptions, stdout, stderr);
  }
  // This is reached only if no branch matched, which require_subcommand(1) is meant to rule out.
  return 1;
}

}  // namespace

// main prepares the standard streams and the cleanup of temporary files, runs the command line,
// and then makes sure that output written to standard output actually arrived.
int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream would otherwise be taken over
  // by the next file opened, and output meant for it would land there.
  qvshx::openStandardDescriptors();
  // This is installed before any command runs, so that an interrupt mid-write leaves no
  // half-written temporary file behind.
  qvshx::removeTemporaryFilesOnInterrupt();
  // status starts at failure. If run throws std::bad_alloc, the handler replaces it with fail's
  // result.
  int status = 1;
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Unwinding has removed the temporary file of an output being written.
    status = qvshx::fail(stderr, "out of memory");
  }
  // A failed command has said what went wrong, standard output among it.
  std::string error;
  // Standard output is finished only after a success. A write error that shows up only when the
  // stream is flushed or closed then turns the success into a failure with its own message.
  if (status == 0 && !qvshx::finishStandardOutput(error)) {
    status = qvshx::fail(stderr, error);
  }
  // The process exits with 0, 1 for failed runs, or 2 for usage errors.
  return status;
}
