// qvshx render --entities: many texts from JSON Lines in one picture. Beside the JSON Lines
// reader, in qvshx_json.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli_util.h"
#include "file_io.h"
#include "font_codes.h"
#include "layout_render.h"
#include "render_commands.h"
#include "text_encoding.h"

namespace qvshx {

namespace {

// The directory that relative font paths of a file are taken from: the file's own, so
// that a drawing and its fonts move together; the working directory for standard input.
std::string directoryOfFile(const std::string& path) {
  // Standard input gives an empty directory, the same result as a path with no slash.
  if (isStandardStream(path)) {
    return std::string();
  }
  // The trailing slash is kept, so "fonts/text.jsonl" gives "fonts/" and "text.jsonl" gives an
  // empty string.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Each pair of font files loaded once, however many entities use it.
class FontCache {
 public:
  // The fonts of `e`, or null with the field at fault and why.
  const QvGeShx* fonts(const TextEntity& e, std::string& field, std::string& error) {
    // The key is the exact pair of path strings, so one file spelled two ways loads twice, and the
    // same text font with another bigfont is a separate entry.
    const std::pair<std::string, std::string> key(e.font, e.ideographFont);
    const auto found = loaded_.find(key);
    if (found != loaded_.end()) {
      return found->second.get();
    }
    auto shx = std::make_unique<QvGeShx>();
    // The fonts load in two calls so that a failure names its field: the text font first, then the
    // ideograph font. A failed pair is never stored, so each later entity with that pair tries
    // again and reports its own error.
    if (!loadEntityFonts(*shx, e.font, std::string(), error)) {
      field = "font";
      return nullptr;
    }
    if (!loadEntityFonts(*shx, std::string(), e.ideographFont, error)) {
      field = "bigfont";
      return nullptr;
    }
    // The map owns the fonts through unique_ptr, so the returned pointer stays valid while the
    // cache lives, even as more pairs are inserted.
    return (loaded_[key] = std::move(shx)).get();
  }

 private:
  std::map<std::pair<std::string, std::string>, std::unique_ptr<QvGeShx>> loaded_;
};

// The encodings of `e` (the defaults where it names none); false with the field at fault.
bool encodingsOf(const TextEntity& e, std::string& text, std::string& ideograph,
                 std::string& field, std::string& error) {
  text = e.encoding.empty() ? kDefaultTextEncoding : e.encoding;
  ideograph = e.ideographEncoding.empty() ? kDefaultIdeographEncoding : e.ideographEncoding;
  const EncodingKind t = probeEncoding(text);
  if (t != EncodingKind::kSingleByte) {
    field = "encoding";
    error = t == EncodingKind::kUnknown ? "unknown encoding '" + text + "'"
                                        : text + " is " + encodingKindName(t) +
                                              "; a text font's codes are single bytes";
    return false;
  }
  const EncodingKind i = probeEncoding(ideograph);
  // The ideograph encoding is checked only when the entity names a bigfont, so an unusable
  // ideograph encoding on an entity without one goes unreported.
  if (!e.ideographFont.empty() && i != EncodingKind::kDoubleByte) {
    field = "bigfont_encoding";
    error = i == EncodingKind::kUnknown
                ? "unknown encoding '" + ideograph + "'"
                : ideograph + " is " + encodingKindName(i) +
                      "; an ideograph font's codes are pairs of bytes 0xA1..0xFE";
    return false;
  }
  return true;
}

}  // namespace

int runRenderEntities(const std::string& path, const std::string& output, bool flipY, bool guides,
                      bool strict, std::FILE* out, std::FILE* err) {
  const std::string name = isStandardStream(path) ? "standard input" : path;
  std::string error;
  std::string content;
  if (!readInput(path, content, error)) {
    return fail(err, error);
  }
  std::vector<TextEntity> entities;
  std::vector<std::string> errors;
  // Parse errors and per-entity errors collect in one list, so a single run reports every bad line
  // rather than stopping at the first.
  readTextEntities(content, directoryOfFile(path), entities, errors);
  // Swapping with an empty string releases the file's text, which is not needed once it is parsed.
  std::string().swap(content);

  FontCache cache;
  std::vector<TextJob> jobs;
  std::vector<std::string> prefixes;
  std::vector<std::string> inputs = {path};
  // Each entity passes three steps in order: encodings, fonts, then coding its text. The first
  // failure records "line: field: reason" and moves on to the next entity. Each entity is moved
  // into its job, so `e` is not used after that.
  for (TextEntity& e : entities) {
    const std::string at = std::to_string(e.line) + ": ";
    std::string field;
    std::string textEncoding;
    std::string ideographEncoding;
    if (!encodingsOf(e, textEncoding, ideographEncoding, field, error)) {
      errors.push_back(at + field + ": " + error);
      continue;
    }
    const QvGeShx* shx = cache.fonts(e, field, error);
    if (shx == nullptr) {
      errors.push_back(at + field + ": " + error);
      continue;
    }
    // Only the fonts of entities that load are added. Together with the JSON file, they are what
    // checkNotAnInput keeps the output from overwriting.
    for (const std::string* font : {&e.font, &e.ideographFont}) {
      if (!font->empty()) {
        inputs.push_back(*font);
      }
    }
    // Without a bigfont, the coder gets no ideograph encoding.
    FontCoder coder(*shx, textEncoding, e.ideographFont.empty() ? std::string() : ideographEncoding);
    CodedText coded;
    if (!coder.codeForLayout(e.text, e.dxfEscapes, coded, error)) {
      errors.push_back(at + "text: " + error);
      continue;
    }
    TextJob job;
    job.fonts = shx;
    job.entity = std::move(e);
    job.codes = std::move(coded.codes);
    job.missing = std::move(coded.missing);
    jobs.push_back(std::move(job));
    // `prefixes` runs parallel to `jobs`, index by index, with "file:line: " for that entity's
    // messages.
    prefixes.push_back(name + ":" + at);
  }
  // Any error stops the run before anything is drawn. All but the last error print here, and the
  // last goes through `fail`, which gives the return value. With three bad lines, two print and
  // the third fails.
  if (!errors.empty()) {
    for (std::size_t i = 0; i + 1 < errors.size(); ++i) {
      std::fprintf(err, "qvshx: %s:%s\n", name.c_str(), errors[i].c_str());
    }
    return fail(err, name + ":" + errors.back());
  }
  if (!checkNotAnInput(output, inputs, error)) {
    return fail(err, error);
  }
  RenderSettings settings;
  settings.output = output;
  settings.flipY = flipY;
  settings.guides = guides;
  settings.strict = strict;
  // Each text entity gets its own group in the picture.
  settings.groupPerJob = true;
  settings.comment = "qvshx render: " + std::to_string(jobs.size()) + " text entities from " +
                     baseName(path);
  return renderJobs(jobs, settings, prefixes, out, err);
}

}  // namespace qvshx
