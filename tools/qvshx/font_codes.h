// Unicode text as the codes of two loaded fonts, for the library's getCodeLineStripe and
// GetCodeWidth.
#ifndef QVSHX_FONT_CODES_H
#define QVSHX_FONT_CODES_H

#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "text_encoding.h"

namespace qvshx {

// Code 63 ('?') always draws the text font's default shape: the loader makes the font's
// own '?' the default, or fills code 63 with the default when the font has none.
constexpr std::uint32_t kDefaultShapeCode = 63;

struct CodedText {
  std::vector<std::uint32_t> codes;
  // Code points that neither font defines, each once, in the order they first appear.
  // They are coded as kDefaultShapeCode.
  std::vector<std::uint32_t> missing;
};

// Converts text character by character, in the lookup order of the format: the
// ideograph font first, then the text font, each through its own encoding. A font can
// draw a character only when the character has a code in the font's encoding and the
// font defines that code: an ideograph font a pair of bytes 0xA1..0xFE whose cell is
// set, a text font a byte whose shape is not the default (or '?' itself). A line feed is
// code 10, whichever font has what; so is CR LF.
class FontCoder {
 public:
  // textEncoding must be single-byte and ideographEncoding double-byte (see probeEncoding);
  // ideographEncoding empty: the ideograph font is not looked at.
  FontCoder(const QvGeShx& shx, const std::string& textEncoding,
            const std::string& ideographEncoding);

  // False with a one-line reason when the text is not UTF-8.
  bool code(const std::string& utf8Text, CodedText& out, std::string& error);

  // The codes the library's text layout reads (QvGeTextLayout::layoutCodes): as `code`
  // gives them, except that ASCII characters keep their own codes whatever the fonts
  // hold, so that `%%` codes and the backslash codes of multi-line text reach the layout,
  // which reports any the font cannot draw; a text font numbered by Unicode takes each
  // code point as its code. With `dxfEscapes`, `\U+XXXX` becomes that character and
  // `\M+nXXXX` the character of those two bytes in code page n (1 = 932, 2 = 950,
  // 3 = 949, 4 = 1361, 5 = 936), each then coded as any other; an escape that does not
  // decode stays as written.
  bool codeForLayout(const std::string& utf8Text, bool dxfEscapes, CodedText& out,
                     std::string& error);

 private:
  bool fromIdeographFont(std::uint32_t codePoint, std::uint32_t& code);
  bool fromTextFont(std::uint32_t codePoint, std::uint32_t& code);
  bool codeText(const std::string& text, bool keepAscii, CodedText& out, std::string& error);

  const QvGeShx& shx_;
  CodePointEncoder text_;
  CodePointEncoder ideograph_;
  bool useIdeographFont_;
};

// "2 characters have no glyph in the fonts: U+00E9 'é', U+2603 '☃'".
std::string describeMissing(const std::vector<std::uint32_t>& missing);

}  // namespace qvshx

#endif  // QVSHX_FONT_CODES_H
