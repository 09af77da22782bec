// qvshx: compile, inspect, import, measure and render SHX shape fonts.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "commands.h"
#include "render_commands.h"

int main(int argc, char** argv) {
  CLI::App app{"qvshx: compile, inspect, import, measure and render SHX shape fonts", "qvshx"};
  app.require_subcommand(1);

  std::string source;
  std::string output;

  CLI::App* compile =
      app.add_subcommand("compile", "Compile shape source (.shp) into a font (.shx)");
  compile->add_option("source", source, "Shape source file (.shp)")->required();
  compile->add_option("-o,--output", output, "Compiled font to write (.shx)")->required();
  compile->footer(
      "Text fonts and ideograph fonts (*BIGFONT with lead bytes 0xA1..0xFE) are written in the "
      "layouts\n"
      "the library's SetTxtFont and SetHzFont read. Errors are reported as file:line: message; on "
      "any\n"
      "error nothing is written.");

  CLI::App* dump = app.add_subcommand("dump", "Print a compiled font as shape source");
  std::string font;
  dump->add_option("font", font, "Compiled font (.shx)")->required();
  dump->add_option("-o,--output", output, "Write the source here instead of standard output");
  dump->footer(
      "The source compiles back to the identical bytes for fonts in the layouts qvshx writes.");

  CLI::App* import =
      app.add_subcommand("import-lff", "Convert an LFF stroke font into shape source");
  qvshx::ImportOptions options;
  std::string arcs = "bulge";
  import->add_option("source", source, "LFF font file (.lff)")->required();
  import
      ->add_option(
          "--encoding", options.encoding,
          "Character encoding known to iconv: single-byte (ISO-8859-1, ...) gives a text font, "
          "double-byte (EUC-JP, GB2312) an ideograph font")
      ->required();
  import->add_option("-o,--output", output, "Shape source to write (.shp)")->required();
  import
      ->add_option("--scale", options.scale,
                   "Shape units per LFF unit (capitals are 9 LFF units high)")
      ->capture_default_str();
  import->add_option("--arcs", arcs, "Arcs as bulge arcs (codes 12, 13) or as short line segments")
      ->check(CLI::IsMember({"bulge", "lines"}))
      ->capture_default_str();
  import->footer(
      "Glyphs whose code point has no code of the right form in the encoding are left out and\n"
      "counted in the summary line.");

  qvshx::TextOptions text;
  auto addTextOptions = [&](CLI::App* sub) {
    sub->add_option("--font", text.textFont, "Text font (.shx), loaded with SetTxtFont")
        ->required();
    sub->add_option("--bigfont", text.bigFont,
                    "Ideograph font (.shx), loaded with SetHzFont; without it two-byte characters "
                    "draw the text font's '?' twice");
    sub->add_option("--height", text.height, "Text height (the height of the fonts' capitals)")
        ->capture_default_str();
    sub->add_option("--width-factor", text.widthFactor, "Horizontal stretch")
        ->capture_default_str();
    sub->add_option(
        "--encoding", text.encoding,
        "Convert the UTF-8 text into this encoding (iconv name) before measuring or drawing; "
        "without it the bytes are used as they are");
    sub->add_option("text", text.text, "The text (UTF-8); '-' or none: read standard input");
  };

  CLI::App* render = app.add_subcommand("render", "Draw text with getLineStripe into an SVG");
  addTextOptions(render);
  render->add_flag(
      "--flip-y", text.flipY,
      "Stroke with flipY (y pointing down); the SVG then shows the points as they are, "
      "so the picture looks the same");
  render->add_option("-o,--output", text.output, "SVG file to write")->required();
  render->footer(
      "Every getLineStripe polyline becomes one <polyline> in drawing coordinates, inside a group "
      "that\n"
      "turns y up. A line feed in the text starts a new line.");

  CLI::App* measure = app.add_subcommand("measure", "Print GetTxtWidth and GetHzWidth of text");
  addTextOptions(measure);
  measure->footer(
      "GetHzWidth is printed when --bigfont is given; the last line gives the strokes' box.");

  CLI::App* specimen =
      app.add_subcommand("specimen", "Draw every glyph of a font in a labelled grid");
  qvshx::SpecimenOptions specimenOptions;
  specimen->add_option("font", specimenOptions.font, "Compiled font (.shx)")->required();
  specimen->add_flag("--bigfont", specimenOptions.big,
                     "The font is an ideograph font (else its layout tells)");
  specimen->add_option("-o,--output", specimenOptions.output, "SVG file to write")->required();
  specimen
      ->add_option("--columns", specimenOptions.columns,
                   "Cells a row (default 16 for text fonts, 32 for ideographs)")
      ->check(CLI::Range(1, 256));
  specimen->footer(
      "Each cell shows the glyph, its baseline as far as its advance, and its code in hex.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  if (compile->parsed()) {
    return qvshx::runCompile(source, output, stderr);
  }
  if (dump->parsed()) {
    return qvshx::runDump(font, output, stdout, stderr);
  }
  if (import->parsed()) {
    options.arcs = arcs == "lines" ? qvshx::ArcMode::kLines : qvshx::ArcMode::kBulge;
    return qvshx::runImportLff(source, options, output, stdout, stderr);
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
