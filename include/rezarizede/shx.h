/// @file
/// QvGeShx: SHX shape fonts (a single-byte text font and a two-byte ideograph font),
/// text measurement and stroke generation.
#ifndef REZARIZEDE_SHX_H
#define REZARIZEDE_SHX_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "rezarizede/export.h"
#include "rezarizede/point.h"

/// Holds at most one text font and one ideograph font, each loaded once and kept until the
/// object is destroyed. Loaded fonts are immutable and shared between copies (reference
/// counted), so copying an object is cheap and never duplicates or double-frees font data.
/// The public fields show the loaded fonts to a host that wants to inspect them; they are
/// read only, as the tables and blocks are shared with the copies.
///
/// Threads: measuring and stroking only read the object, so any number of threads may
/// measure and stroke with one loaded object at the same time, and get the results a
/// single thread gets. Copies may be made on any thread (also of an object that other
/// threads are using), handed to other threads and destroyed there: the reference count
/// is atomic, and the fonts are freed once, by whichever copy goes last. Loading
/// (SetTxtFont, SetHzFont) and assigning to an object change it: no other thread may use
/// that object meanwhile.
///
/// Text is a NUL-terminated byte string. In the mixed-text members (GetHzWidth,
/// getLineStripe) a byte of 0xA1 or more starts a two-byte character: lead byte, then
/// trail byte, both in 0xA1..0xFE for a character of the ideograph font.
///
/// Every character is interpreted from its shape bytes with the pen up, scale 1 and an
/// empty four-entry position stack. The interpreter never reads outside the loaded shape
/// block, follows subshapes (code 7) at most 8 levels deep and interprets at most 16384
/// commands per character, so any file, however malformed, is measured and stroked in
/// bounded time.
class REZARIZEDE_API QvGeShx {
 public:
  /// Both heights 0, no font loaded.
  QvGeShx() noexcept;
  /// Shares the fonts of other.
  QvGeShx(const QvGeShx& other) noexcept;
  /// Releases this object's share of its fonts (freed with their last user).
  ~QvGeShx();
  /// Shares other's fonts and releases the ones held before; self-assignment is a no-op.
  QvGeShx& operator=(const QvGeShx& other) noexcept;

  /// Load the text font directory + separator + fileName ("\" on Windows, "/" elsewhere;
  /// none after an empty directory or one already ending in it). 1 on success; 0 when a
  /// text font is already loaded (the file is not opened), when the file cannot be opened
  /// or read whole, when memory runs out, or when the file is too short for its header,
  /// index and info shape, has fewer than one index entry or an info shape shorter than 4
  /// bytes. On 0 the object is unchanged. Index entries whose shape would start outside
  /// the shape block are ignored.
  /// @param directory Folder of the font file; null or "" for the file name alone.
  /// @param fileName Name of the font file in that folder.
  /// @return 1 when the font was loaded, 0 otherwise.
  int SetTxtFont(const char* directory, const char* fileName);
  /// Load the ideograph font; path, results and rejections as for SetTxtFont.
  int SetHzFont(const char* directory, const char* fileName);

  /// @name Fonts from bytes
  /// For hosts that hold a font file in memory (read from an archive, a drawing, the
  /// network): the `size` bytes at `data` are taken as the whole font file and copied, so
  /// the caller may free them as soon as the call returns. Results and rejections are
  /// exactly those of SetTxtFont and SetHzFont for a file with these bytes; null data
  /// with a non-zero size is 0.
  ///@{
  /// Load the text font from the bytes of its file.
  int SetTextFontFromBytes(const void* data, std::size_t size);
  /// Load the ideograph font from the bytes of its file.
  int SetIdeographFontFromBytes(const void* data, std::size_t size);
  ///@}

  /// What a font's description shape (shape 0) says, in shape units, and a text font's
  /// line spacing.
  struct FontMetrics {
    /// False when the font is not loaded (every other field is then 0).
    bool loaded;
    /// How far capitals rise above the baseline, the description's unsigned byte (0 when
    /// the font leaves it 0; the measuring members then take 6 for a text font and 16 for
    /// an ideograph font).
    int above;
    /// How far descenders reach below the baseline, an unsigned byte.
    int below;
    /// 2 for a font that can also be drawn vertically (code 14 honoured), 0 otherwise.
    int modes;
    /// True for a text font numbered by Unicode code point (a description in the
    /// Unicode form, above, below, modes, encoding 0, type, 0).
    bool unicode;
    /// Text font: the downward pen travel of its line-feed shape (code 10), positive
    /// downwards; 0 when it has none or its shape does not move down. 0 for an ideograph
    /// font.
    double lineFeed;
  };
  /// The text font's metrics.
  FontMetrics textFontMetrics() const noexcept;
  /// The ideograph font's metrics.
  FontMetrics ideographFontMetrics() const noexcept;
  /// Whether the text font has a shape of its own numbered `code` (0..65535: codes above
  /// 255 are the signs 256..258 of a non-Unicode font, or any character of a Unicode
  /// one). False when no text font is loaded.
  bool hasTextShape(std::uint32_t code) const noexcept;

  /// Advance width of text with every byte a text-font character:
  /// float(k * sum of shape widths), k = float(height * widthFactor / txtHeight).
  /// 0 when no text font is loaded or text is null.
  float GetTxtWidth(const char* text, float height, float widthFactor) const noexcept;
  /// Advance width of mixed text, scaled character by character (text font and ideograph
  /// font each by its own height). 0 unless both fonts are loaded, or when text is null.
  float GetHzWidth(const char* text, float height, float widthFactor) const noexcept;
  /// Appends the stroke polylines of mixed text, pen starting at (0, 0): the points to
  /// stripePoints as QvGePoint(x, y, 0), the index of each polyline's first point to
  /// stripeStarts. Neither vector is cleared. flipY negates every y offset. A line feed
  /// (byte 10) sets x to 0 and lowers y by 5/3 height before its own shape is stroked.
  /// Does nothing unless both fonts are loaded, or when text is null.
  void getLineStripe(const char* text, float height, float widthFactor,
                     std::vector<int>& stripeStarts, std::vector<QvGePoint>& stripePoints,
                     bool flipY) const;

  /// @name Font codes
  /// Font codes, for hosts that hold text as characters rather than bytes (Unicode text
  /// converted character by character into the fonts' encodings). Each of the `count`
  /// codes is one character:
  ///   code < 256: a text-font character; 10 is the line feed, as in getLineStripe. The
  ///     codes 0xA1..0xFF are text-font characters here too (Latin-1 letters and signs).
  ///   lead * 256 + trail, both bytes 0xA1 or more: an ideograph, drawn from the
  ///     ideograph font; when that font lacks it (a 0xFF byte included), the text font's
  ///     default shape twice.
  ///   any other code: the text font's default shape once.
  /// Splitting mixed text into codes as getLineStripe reads it (a byte below 0xA1, or a
  /// lead byte at the very end, is one code; any other lead byte takes the next byte as
  /// its trail) and passing them here gives bit for bit what the text members give. The
  /// count, not a 0 code, ends the sequence: code 0 is the text font's character 0.
  ///@{
  /// Advance width of the codes, scaled character by character as GetHzWidth does. 0
  /// unless both fonts are loaded, or when codes is null or count is 0.
  float GetCodeWidth(const std::uint32_t* codes, std::size_t count, float height,
                     float widthFactor) const noexcept;
  /// Appends the stroke polylines of the codes exactly as getLineStripe appends those of
  /// text: same pen, scales, flipY and line feed. Does nothing unless both fonts are
  /// loaded, or when codes is null or count is 0.
  void getCodeLineStripe(const std::uint32_t* codes, std::size_t count, float height,
                         float widthFactor, std::vector<int>& stripeStarts,
                         std::vector<QvGePoint>& stripePoints, bool flipY) const;
  ///@}

 protected:
  /// Strokes one shape definition from (x, y), leaving (x, y) where the shape ends. shape
  /// must point into txtShapes or hzShapes (subshapes come from the same font); anything
  /// else, or no text font loaded, does nothing.
  void getCharacterLineStripe(unsigned char* shape, float& x, float& y, float xScale, float yScale,
                              std::vector<int>& stripeStarts,
                              std::vector<QvGePoint>& stripePoints) const;
  /// Offset of a vector byte: length code >> 4 along direction code & 15, sixteen
  /// directions counter-clockwise from east on the square with corners (+-1, +-1).
  void GetXY(unsigned char code, float& dx, float& dy) const noexcept;
  /// Net horizontal pen travel of one shape in shape units (pen-up moves, arcs and
  /// subshapes included, before scaling by height or width factor). 0 when shape does
  /// not point into a loaded shape block.
  float GetWidth(unsigned char* shape) const noexcept;

 public:
  // The loaded fonts as a host may inspect them. Read only: the tables and blocks are
  // shared with copies of this object.

  /// Height value of the text font in shape units (6 when the font gives 0).
  float txtHeight;
  /// 256 offsets into txtShapes, one per byte value, every one valid (codes without a
  /// shape of their own hold txtDefaultOffset). Null while no text font is loaded.
  std::int32_t* txtIndex;
  /// The text font's shape definitions.
  unsigned char* txtShapes;
  /// Offset of the shape of code 63 ('?'), or 0 when the font has none.
  std::int32_t txtDefaultOffset;
  /// Height value of the ideograph font in shape units (16 when the font gives 0).
  float hzHeight;
  /// 94 rows (trail byte - 0xA1) of 94 offsets (lead byte - 0xA1) into hzShapes; -1 for a
  /// character the font does not define. Null while no ideograph font is loaded.
  std::int32_t** hzIndex;
  /// The ideograph font's shape definitions.
  unsigned char* hzShapes;
  ///@{
  /// True after a successful SetTxtFont / SetHzFont.
  bool txtLoaded;
  bool hzLoaded;
  ///@}
};

static_assert(std::is_standard_layout<QvGeShx>::value, "QvGeShx keeps its record layout");
static_assert(offsetof(QvGeShx, txtHeight) < offsetof(QvGeShx, txtIndex) &&
                  offsetof(QvGeShx, txtIndex) < offsetof(QvGeShx, txtShapes) &&
                  offsetof(QvGeShx, txtShapes) < offsetof(QvGeShx, txtDefaultOffset) &&
                  offsetof(QvGeShx, txtDefaultOffset) < offsetof(QvGeShx, hzHeight) &&
                  offsetof(QvGeShx, hzHeight) < offsetof(QvGeShx, hzIndex) &&
                  offsetof(QvGeShx, hzIndex) < offsetof(QvGeShx, hzShapes) &&
                  offsetof(QvGeShx, hzShapes) < offsetof(QvGeShx, txtLoaded) &&
                  offsetof(QvGeShx, txtLoaded) < offsetof(QvGeShx, hzLoaded),
              "QvGeShx fields are in record order");
static_assert(sizeof(std::int32_t) == 4 && sizeof(float) == 4, "32-bit offsets and floats");

#endif  // REZARIZEDE_SHX_H
