// Text entities laid out by the library's text layout (QvGeTextLayout), drawn into an SVG
// as the polylines come, or measured without keeping their points.
#ifndef QVSHX_LAYOUT_RENDER_H
#define QVSHX_LAYOUT_RENDER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "svg.h"
#include "text_entity.h"

namespace qvshx {

// One text to lay out: its loaded fonts, its entity, and its text as the layout's codes.
struct TextJob {
  const QvGeShx* fonts = nullptr;
  TextEntity entity;                   // entity.text: the text as given (UTF-8)
  std::vector<std::uint32_t> codes;    // FontCoder::codeForLayout of the text
  std::vector<std::uint32_t> missing;  // code points neither font has (coded as '?')
};

// Lays the job out with layoutCodes (single-line text) or layoutParagraphCodes.
bool layOut(const TextJob& job, const QvGeTextOptions& options, QvGeTextLayout& out);

// The job's missing characters, in the order they appear in its text: the code points
// the coder could not code and the codes the layout could not draw (an ASCII code, or
// any code of a font numbered by Unicode, is its code point). "" when there are none.
std::string describeMissingOf(const TextJob& job, const QvGeTextLayout& laidOut);

// Names for measures and messages: "ok", "bad-height", ...; "missing-characters", ...
const char* statusName(QvTextStatus status);
std::vector<std::string> noteNames(unsigned notes);

// What --guides draws for a laid-out job, in world x and y (y negated with flipY).
std::vector<SvgGuide> guidesOf(const TextJob& job, const QvGeTextLayout& laidOut, bool flipY);

struct RenderSettings {
  std::string output;  // "-": standard output
  bool flipY = false;
  bool guides = false;
  bool strict = false;       // missing characters are an error
  std::string comment;       // the SVG's comment; the polyline count is added
  bool groupPerJob = false;  // each job in a group of its own stroke width
};

// Draws the jobs into one SVG, streamed to the output: a first pass lays every job out to
// find the picture's box, what is missing and any refusal (then nothing is written and
// the result is 1), the second writes the polylines as the layout places them. Messages of
// job k start with prefixes[k] when given. Prints the summary line as the other commands.
int renderJobs(const std::vector<TextJob>& jobs, const RenderSettings& settings,
               const std::vector<std::string>& prefixes, std::FILE* out, std::FILE* err);
inline int renderJobs(const std::vector<TextJob>& jobs, const RenderSettings& settings,
                      std::FILE* out, std::FILE* err) {
  return renderJobs(jobs, settings, {}, out, err);
}

// The measures of a laid-out job as one JSON object (see measureJob).
std::string measuresJson(const TextJob& job, const QvGeTextLayout& laidOut);

// Lays the job out without keeping its points and prints its measures: lines of text, or
// with `json` one JSON object. A refused layout is 1 (its JSON still printed).
int measureJob(const TextJob& job, bool json, bool flipY, bool strict, std::FILE* out,
               std::FILE* err);

// The entities of a JSON Lines file ("-": standard input) drawn into one SVG, each with its
// fonts (loaded once for each pair of font paths). Errors name the line and the field;
// with any, nothing is written and the result is 1.
// (In qvshx_json, beside the JSON Lines reader.)
int runRenderEntities(const std::string& path, const std::string& output, bool flipY, bool guides,
                      bool strict, std::FILE* out, std::FILE* err);

}  // namespace qvshx

#endif  // QVSHX_LAYOUT_RENDER_H
