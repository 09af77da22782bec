/// @file
/// Text as drawings place it: one line of SHX text (a TEXT entity of a drawing) laid out
/// with its style and placement, in world coordinates, with the measures writers of
/// drawings need.
///
/// The steps, in order (each in double precision):
///  1. The text becomes font codes: `%%` codes are decoded first (`%%d %%p %%c %%% %%nnn`,
///     and the toggles `%%o %%u %%k`), then, on request, drawing-file escapes (`\M+nXXXX`,
///     caret controls); bytes are paired into ideograph codes only when an ideograph font
///     is loaded, and a byte 10 is never a trail byte.
///  2. Each code is traced in shape units of its font (code 14 runs its command in
///     vertical text), scaled by s = height / above of that font, x by the width factor.
///  3. Per line: the advance, the ink box and the span [0, R] (R = the ink box's right
///     edge, or the advance as an option; a line without ink uses its advance) give the
///     reference point of the justification.
///  4. Shear x' = x + tan(oblique) * (y - baseline), about each line's baseline.
///  5. Mirror about the reference point: backward x -> -x, upside down y -> -y.
///  6. Rotate about the reference point and move it onto its placement point.
///  7. From the entity's coordinate system to world coordinates by the arbitrary-axis rule
///     of drawing files, through the library's own points and matrices (the same world
///     points in both matrix forms).
///
/// Vertical text (a style flag; honoured only when every font that draws a character has
/// modes 2): characters start at their top centre and follow downwards along the line
/// frame's x axis, each glyph turned by +90 degrees, so that a rotation of 270 degrees
/// gives upright glyphs; each glyph is sheared about its own start; further lines stack
/// towards +y of the line frame.
#ifndef REZARIZEDE_TEXT_LAYOUT_H
#define REZARIZEDE_TEXT_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rezarizede/export.h"
#include "rezarizede/point.h"
#include "rezarizede/shx.h"
#include "rezarizede/vector.h"

/// Horizontal justification, numbered as drawing files number it (group 72).
enum class QvTextHorizontal : int {
  kLeft = 0,
  kCenter = 1,
  kRight = 2,
  /// Between the two points: the height is scaled so that the span fills them.
  kAligned = 3,
  /// Centred on both axes: x at R/2, y at the centre of the first line's ink box.
  kMiddle = 4,
  /// Between the two points: the width factor is scaled so that the span fills them.
  kFit = 5,
};

/// Vertical justification, numbered as drawing files number it (group 73). Ignored for
/// aligned, middle and fit; top, middle and bottom act as the baseline in vertical text.
enum class QvTextVertical : int {
  kBaseline = 0,
  /// The descender line, -below * s.
  kBottom = 1,
  /// Half the height.
  kMiddle = 2,
  /// The cap line, at the height.
  kTop = 3,
};

/// What ends the span [0, R] that every justification measures.
enum class QvTextSpan : int {
  /// The right edge of the ink box (trailing spaces do not count).
  kInk = 0,
  /// The pen's advance (every character's closing move counts).
  kAdvance = 1,
};

/// How text looks: the style part of a TEXT entity.
struct QvGeTextStyle {
  /// Cap height in drawing units; finite and > 0.
  double height = 1.0;
  /// Relative x scale; finite and > 0.
  double widthFactor = 1.0;
  /// Slant from the vertical in radians, positive to the right; within +-85 degrees.
  double oblique = 0.0;
  /// Mirrored in x about the reference point (generation flag 2).
  bool backward = false;
  /// Mirrored in y about the reference point (generation flag 4).
  bool upsideDown = false;
  /// Drawn vertically (only with fonts whose modes byte is 2; otherwise reported and
  /// drawn horizontally).
  bool vertical = false;
};

/// Where text goes: the placement part of a TEXT entity. Points are in the entity's
/// coordinate system, as drawing files store them; their z is the elevation (point 10's
/// z is used), and distances and directions between them use x and y only.
struct QvGeTextPlacement {
  /// First alignment point (group 10): the pen start of left text, one end of aligned
  /// and fit text.
  QvGePoint firstPoint = QvGePoint(0.0, 0.0, 0.0);
  /// Second alignment point (group 11): the reference point of every other
  /// justification, the other end of aligned and fit text.
  QvGePoint secondPoint = QvGePoint(0.0, 0.0, 0.0);
  /// Rotation of the baseline in radians, counter-clockwise; aligned and fit text take
  /// the direction from the first point to the second instead: its cosine and sine are
  /// dx / d and dy / d, with d = sqrt(dx * dx + dy * dy) (computed without overflow), so
  /// that their points do not depend on the C library's trigonometry.
  double rotation = 0.0;
  /// Horizontal justification (group 72).
  QvTextHorizontal horizontal = QvTextHorizontal::kLeft;
  /// Vertical justification (group 73).
  QvTextVertical vertical = QvTextVertical::kBaseline;
  /// Extrusion direction (group 210): the normal of the entity's coordinate system,
  /// any length of at least gTol.equalPoint().
  QvGeVector normal = QvGeVector(0.0, 0.0, 1.0);
};

/// Receives a layout's polylines as they are placed, so that a host can write them out
/// without holding every point of a long text (see QvGeTextOptions::sink).
class REZARIZEDE_API QvGeTextSink {
 public:
  virtual ~QvGeTextSink();
  /// One polyline: `count` points in world coordinates, valid during the call only.
  virtual void polyline(const QvGePoint* points, std::size_t count) = 0;
};

/// Choices where drawings leave room.
struct QvGeTextOptions {
  /// What ends the span [0, R].
  QvTextSpan span = QvTextSpan::kInk;
  /// Decode `\M+nXXXX` (the ideograph code lead * 256 + trail) and caret controls (`^J` a
  /// line feed, any other dropped and reported), as in strings read from drawing files.
  /// `\U+XXXX` is left as it stands and reported: mapping Unicode to a font's codes
  /// needs encoding tables, which hosts hold.
  bool drawingEscapes = false;
  /// Keep the stroke points; false measures only (every measure the same, no points).
  bool keepPoints = true;
  /// With keepPoints, hands the polylines to this sink instead of keeping them: the same
  /// points in the same order (glyphs, then decoration lines), each polyline once it is
  /// placed, and `points` and `starts` stay empty (`decorationStart` 0). Single-line text
  /// then holds a few thousand points at a time: each line is placed as it is traced (a
  /// line justified otherwise than left is measured first, which traces it twice).
  /// Multi-line text traces every line before it places any. Null: the points are kept in
  /// the result.
  QvGeTextSink* sink = nullptr;
  ///@{
  /// Heights of the decoration lines as fractions of the height used.
  double underline = -0.2;
  double overline = 1.2;
  double strikeThrough = 0.5;
  ///@}
};

/// Where a multi-line text's insertion point sits on the block (group 71 of an MTEXT
/// entity): top, middle or bottom, left, center or right. Top is the first line's cap line
/// (its tallest height), bottom the last line's baseline, middle halfway between; each
/// line is aligned left, centred or right at the insertion point's x.
enum class QvTextAttachment : int {
  kTopLeft = 1,
  kTopCenter = 2,
  kTopRight = 3,
  kMiddleLeft = 4,
  kMiddleCenter = 5,
  kMiddleRight = 6,
  kBottomLeft = 7,
  kBottomCenter = 8,
  kBottomRight = 9,
};

/// How multi-line text spaces its lines (group 73 of an MTEXT entity).
enum class QvTextLineSpacing : int {
  /// factor * 5/3 * the largest height used on a line or the line before it, never less
  /// than factor * 5/3 * the style's height.
  kAtLeast = 1,
  /// factor * 5/3 * the style's height, whatever the lines hold.
  kExact = 2,
};

/// Where multi-line text goes: the placement part of an MTEXT entity.
struct QvGeParagraphPlacement {
  /// Insertion point (group 10), in the entity's coordinate system; its z is the elevation.
  QvGePoint insertionPoint = QvGePoint(0.0, 0.0, 0.0);
  /// Rotation of the lines in radians, counter-clockwise.
  double rotation = 0.0;
  /// Which point of the text block lands on the insertion point (group 71).
  QvTextAttachment attachment = QvTextAttachment::kTopLeft;
  /// Lines wrap at spaces (not at `\~`) to stay within this width; 0 does not wrap. A word
  /// longer than the width stays whole on a line of its own. Finite and >= 0.
  double referenceWidth = 0.0;
  /// 0.25 to 4.
  double lineSpacingFactor = 1.0;
  /// Whether lines make room for taller characters (at least) or keep the spacing (exact).
  QvTextLineSpacing lineSpacingStyle = QvTextLineSpacing::kAtLeast;
  /// Extrusion direction (group 210), as for single-line text.
  QvGeVector normal = QvGeVector(0.0, 0.0, 1.0);
};

/// An axis-aligned rectangle in a line frame; empty when nothing was drawn.
struct QvGeTextBox {
  /// True when nothing was drawn; the coordinates are then 0.
  bool empty = true;
  ///@{
  /// The corners: the smallest and the largest x and y.
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 0.0;
  double maxY = 0.0;
  ///@}
};

/// What a layout could not do as asked.
enum class QvTextStatus : int {
  kOk = 0,
  /// Height NaN, infinite, zero or negative.
  kBadHeight,
  /// Width factor NaN, infinite, zero or negative.
  kBadWidthFactor,
  /// Oblique not finite or beyond +-85 degrees.
  kBadOblique,
  /// Rotation not finite.
  kBadRotation,
  /// Normal not finite or shorter than gTol.equalPoint().
  kBadNormal,
  /// First point not finite.
  kBadFirstPoint,
  /// Second point not finite where the justification uses it.
  kBadSecondPoint,
  /// Multi-line text: reference width negative or not finite, line spacing factor outside
  /// 0.25..4, or an attachment or spacing style out of range.
  kBadParagraph,
  /// Neither font loaded.
  kNoFont,
};

/// Flags of QvGeTextLayout::notes: what was honoured otherwise than asked.
enum QvTextNote : unsigned {
  /// A character was drawn with a default shape, or not at all (see `missing`).
  kTextNoteMissingCharacters = 1u << 0,
  /// Aligned or fit with coincident points or an empty span: laid out as left text at
  /// the first point with the style's height, width factor and rotation.
  kTextNoteAlignmentFallback = 1u << 1,
  /// Vertical text asked of a font that cannot be drawn vertically: laid out horizontally.
  kTextNoteVerticalRefused = 1u << 2,
  /// A caret control other than ^J was dropped.
  kTextNoteControlDropped = 1u << 3,
  /// A `\U+XXXX` escape was left as literal text.
  kTextNoteUnicodeEscapeLiteral = 1u << 4,
  /// Multi-line text: an inline code this layout does not draw (stacking `\S`, `\A`, font
  /// and colour switches, tabs) was skipped, or a value out of its range was clamped.
  kTextNoteCodeSkipped = 1u << 5,
};

/// One line's measures, in its line frame (origin at its pen start, x along the
/// baseline), after the width factor and any aligned or fit scaling.
struct QvGeTextLineMeasures {
  /// Pen travel along the line.
  double advance = 0.0;
  /// R: the end of the span [0, R] that justification uses.
  double span = 0.0;
  ///@{
  /// The strokes' extremes before the shear, and after it.
  QvGeTextBox ink;
  QvGeTextBox inkSheared;
  ///@}
};

/// The result of laying out one TEXT entity. Reusable: each layout replaces everything
/// (the vectors keep their capacity).
class REZARIZEDE_API QvGeTextLayout {
 public:
  /// Lays out NUL-terminated text (bytes in the fonts' encodings). Returns true when
  /// status is kOk; otherwise nothing is drawn and every measure is 0.
  bool layout(const QvGeShx& fonts, const char* text, const QvGeTextStyle& style,
              const QvGeTextPlacement& placement,
              const QvGeTextOptions& options = QvGeTextOptions());
  /// Lays out font codes as QvGeShx::getCodeLineStripe takes them (code < 256 a text-font
  /// character, lead * 256 + trail with both bytes 0xA1 or more an ideograph, any other
  /// code a text-font shape numbered by it); `%%` codes and escapes are decoded from the
  /// codes of their characters. Null codes with a non-zero count draw nothing.
  bool layoutCodes(const QvGeShx& fonts, const std::uint32_t* codes, std::size_t count,
                   const QvGeTextStyle& style, const QvGeTextPlacement& placement,
                   const QvGeTextOptions& options = QvGeTextOptions());

  /// Lays out multi-line text (an MTEXT entity's string): paragraphs end at `\P` and at
  /// line feeds; lines wrap at the reference width; `{...}` groups keep what changes
  /// inside them; the inline codes `\H` (height, `x` for relative), `\W` (width factor),
  /// `\Q` (oblique, degrees), `\T` (tracking 0.75..4: each character's advance times it),
  /// `\L\l` `\O\o` `\K\k` (decorations), `\~` (a space that does not wrap) and
  /// `\\ \{ \}` are read; `%%` codes too. Other codes are skipped up to their `;` and
  /// noted. The style's flags backward and upside down do not apply (multi-line text has
  /// none), nor does vertical. Measures as for single-line text; referenceX/Y are the
  /// attachment point in the first line's frame.
  bool layoutParagraphs(const QvGeShx& fonts, const char* text, const QvGeTextStyle& style,
                        const QvGeParagraphPlacement& placement,
                        const QvGeTextOptions& options = QvGeTextOptions());
  /// The same for font codes, as layoutCodes takes them.
  bool layoutParagraphCodes(const QvGeShx& fonts, const std::uint32_t* codes, std::size_t count,
                            const QvGeTextStyle& style, const QvGeParagraphPlacement& placement,
                            const QvGeTextOptions& options = QvGeTextOptions());

  /// kOk, or why nothing was drawn.
  QvTextStatus status = QvTextStatus::kOk;
  /// QvTextNote flags.
  unsigned notes = 0;
  /// Codes drawn with a default shape or not at all, in order of appearance (each once).
  std::vector<std::uint32_t> missing;

  /// Stroke points in world coordinates.
  std::vector<QvGePoint> points;
  /// Index of each polyline's first point; glyphs first, then decoration lines.
  std::vector<int> starts;
  /// Index into `starts` of the first decoration line (== starts.size() without any).
  std::size_t decorationStart = 0;
  /// How many points were drawn (also when they are not kept).
  std::size_t pointCount = 0;
  /// How many polylines were drawn (also when they are not kept), decorations included.
  std::size_t polylineCount = 0;

  ///@{
  /// The height, width factor and rotation used (after aligned or fit; their rotation is
  /// atan2(dy, dx)).
  double height = 0.0;
  double widthFactor = 0.0;
  double rotation = 0.0;
  ///@}
  ///@{
  /// Font lines relative to a baseline: the cap line (+height) and the descender line
  /// (-below * s).
  double capLine = 0.0;
  double descenderLine = 0.0;
  ///@}
  /// Distance from one baseline to the next.
  double lineSpacing = 0.0;
  /// One entry per line.
  std::vector<QvGeTextLineMeasures> lines;
  ///@{
  /// The whole block in the first line's frame, before and after the shear.
  QvGeTextBox ink;
  QvGeTextBox inkSheared;
  ///@}
  ///@{
  /// The reference point of the justification, in the first line's frame.
  double referenceX = 0.0;
  double referenceY = 0.0;
  ///@}
  /// Where the first line's pen start lands, in the entity's coordinate system: the first
  /// alignment point a writer stores for text placed by its second point.
  QvGePoint firstPoint = QvGePoint(0.0, 0.0, 0.0);
  /// Where the reference point lands, in the entity's coordinate system.
  QvGePoint referencePoint = QvGePoint(0.0, 0.0, 0.0);
};

#endif  // REZARIZEDE_TEXT_LAYOUT_H
