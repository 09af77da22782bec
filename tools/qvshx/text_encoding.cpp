/*
 * Wraps iconv for three jobs: telling what kind of codes an encoding gives, decoding one font code
 * to a code point, and encoding one code point to bytes. Every converter goes to or from UTF-32LE,
 * so one character is exactly four bytes on the Unicode side. decodeBytes resets the shift state
 * on each call, which lets classify reuse one converter for thousands of trials. probeEncoding
 * opens a converter only for a name it has not seen and closes it at once, while CodeDecoder and
 * CodePointEncoder each own one for their lifetime. The UTF-8 helpers and printable need no iconv.
 */
#include "text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

namespace qvshx {

namespace {

// iconv_open reports failure with (iconv_t)-1; this is that value, compared against each result of
// iconv_open here.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// cd_ is held as void* so that the header does without iconv.h; this turns it back into a
// converter.
iconv_t toIconv(void* p) { return static_cast<iconv_t>(p); }

enum class Decoded { kOne, kMore, kIncomplete, kInvalid };

// What `n` bytes decode to, from the initial shift state.
Decoded decodeBytes(iconv_t cd, const unsigned char* bytes, std::size_t n, std::uint32_t& cp) {
  // Null input resets the converter, so shift state left by an earlier trial cannot change what
  // these bytes mean.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[8];
  std::memcpy(in, bytes, n);
  char out[16];
  char* ip = in;
  char* op = out;
  std::size_t il = n;
  std::size_t ol = sizeof out;
  // EINVAL means the bytes stop inside a character, and EILSEQ or anything else means they are not
  // a character at all.
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
    return errno == EINVAL  ? Decoded::kIncomplete
           : errno == E2BIG ? Decoded::kMore
                            : Decoded::kInvalid;
  }
  // Four output bytes are one UTF-32 character. No output counts as incomplete and more than four
  // as several characters.
  if (op - out != 4) {
    return op == out ? Decoded::kIncomplete : Decoded::kMore;
  }
  // UTF-32LE puts the low byte first: 'A' comes out as 41 00 00 00 and gives cp 0x41.
  cp = static_cast<std::uint32_t>(static_cast<unsigned char>(out[0])) |
       static_cast<std::uint32_t>(static_cast<unsigned char>(out[1])) << 8 |
       static_cast<std::uint32_t>(static_cast<unsigned char>(out[2])) << 16 |
       static_cast<std::uint32_t>(static_cast<unsigned char>(out[3])) << 24;
  return Decoded::kOne;
}

// Single-byte: byte 0x41 is a character, and no byte starts a longer one. Double-byte:
// ASCII 'A' is a character of its own, some pair of bytes 0xA1..0xFE is one character,
// and none of those pairs starts a longer one (as in UTF-8, whose 0xE3 0xA1 needs a third
// byte).
EncodingKind classify(iconv_t cd) {
  std::uint32_t cp = 0;
  const unsigned char letter = 0x41;
  // The letter is tried before the loop because `lone` starts from it. The loop never tries byte
  // 0, and it stops at the first byte that needs a follower.
  const bool oneByteLetter = decodeBytes(cd, &letter, 1, cp) == Decoded::kOne;
  const bool asciiLetter = oneByteLetter && cp == 'A';
  bool lone = oneByteLetter;
  for (unsigned b = 1; b <= 0xFF && lone; ++b) {
    const unsigned char byte = static_cast<unsigned char>(b);
    lone = decodeBytes(cd, &byte, 1, cp) != Decoded::kIncomplete;
  }
  if (lone) {
    return EncodingKind::kSingleByte;
  }
  // An encoding whose 0x41 is not 'A' cannot be one of the double-byte kinds, so the slow pair
  // scan is skipped.
  if (!asciiLetter) {
    return EncodingKind::kOther;
  }
  // A pair that gives one character counts for double-byte, and an invalid pair is only a gap. Any
  // other result, such as a pair that needs more bytes, ends the scan as kOther.
  bool anyPair = false;
  for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail)};
      const Decoded d = decodeBytes(cd, pair, 2, cp);
      if (d == Decoded::kOne) {
        anyPair = true;
      } else if (d != Decoded::kInvalid) {
        return EncodingKind::kOther;
      }
    }
  }
  return anyPair ? EncodingKind::kDoubleByte : EncodingKind::kOther;
}

}  // namespace

EncodingKind probeEncoding(const std::string& encoding) {
  // iconv reads "" as the locale's encoding, which is no name the user gave.
  if (encoding.empty()) {
    // Returned before the cache, so the empty name is never stored.
    return EncodingKind::kUnknown;
  }
  // A name iconv cannot open is stored as kUnknown too, so a failed name is not tried again.
  static std::map<std::string, EncodingKind> known;
  const auto it = known.find(encoding);
  if (it != known.end()) {
    return it->second;
  }
  EncodingKind kind = EncodingKind::kUnknown;
  iconv_t cd = iconv_open("UTF-32LE", encoding.c_str());
  if (cd != kNoConverter) {
    kind = classify(cd);
    iconv_close(cd);
  }
  known[encoding] = kind;
  return kind;
}

const char* encodingKindName(EncodingKind kind) {
  switch (kind) {
    case EncodingKind::kUnknown:
      return "unknown";
    case EncodingKind::kSingleByte:
      return "single-byte";
    case EncodingKind::kDoubleByte:
      return "double-byte";
    case EncodingKind::kOther:
      break;
  }
  // kOther breaks out of the switch to reach this line, as does any value outside the enum.
  return "neither single-byte nor double-byte";
}

std::string codePointName(std::uint32_t cp) {
  char buf[32];
  // At least four hex digits: 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600".
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

std::string describeCodePoint(std::uint32_t cp) {
  std::string s = codePointName(cp);
  // C0 controls, DEL and the C1 range 0x80..0x9F get no quoted character: 0x0A gives only
  // "U+000A".
  if (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
    s += " '" + utf8(cp) + "'";
  }
  return s;
}

CodeDecoder::CodeDecoder(const std::string& encoding) {
  iconv_t cd = iconv_open("UTF-32LE", encoding.c_str());
  // When the name cannot be opened, cd_ stays null and valid_ false, so decode returns false and
  // the destructor closes nothing.
  valid_ = cd != kNoConverter;
  cd_ = valid_ ? static_cast<void*>(cd) : nullptr;
}

CodeDecoder::~CodeDecoder() {
  if (valid_) {
    iconv_close(toIconv(cd_));
  }
}

bool CodeDecoder::decode(const std::string& bytes, std::uint32_t& codePoint) {
  // Only one to four bytes are tried, which is the length a single font code takes here.
  if (!valid_ || bytes.empty() || bytes.size() > 4) {
    return false;
  }
  return decodeBytes(toIconv(cd_), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), codePoint) == Decoded::kOne;
}

CodePointEncoder::CodePointEncoder(const std::string& encoding) {
  // The reverse of CodeDecoder: from UTF-32LE into the named encoding.
  iconv_t cd = iconv_open(encoding.c_str(), "UTF-32LE");
  valid_ = cd != kNoConverter;
  cd_ = valid_ ? static_cast<void*>(cd) : nullptr;
}

CodePointEncoder::~CodePointEncoder() {
  if (valid_) {
    iconv_close(toIconv(cd_));
  }
}

bool CodePointEncoder::encode(std::uint32_t codePoint, std::string& bytes) {
  if (!valid_) {
    return false;
  }
  char in[4];
  // The code point is split low byte first to match UTF-32LE: 0x20AC becomes AC 20 00 00.
  for (int i = 0; i < 4; ++i) {
    in[i] = static_cast<char>((codePoint >> (8 * i)) & 0xFFu);
  }
  char out[32];
  char* ip = in;
  char* op = out;
  std::size_t il = sizeof in;
  std::size_t ol = sizeof out;
  iconv(toIconv(cd_), nullptr, nullptr, nullptr, nullptr);
  // Fails when the encoding has no form for the code point.
  if (iconv(toIconv(cd_), &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
    return false;
  }
  // Flush a shift state so that stateful encodings report their whole output.
  if (iconv(toIconv(cd_), nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) {
    return false;
  }
  bytes.assign(out, static_cast<std::size_t>(op - out));
  return true;
}

// pos must point inside text. On false, neither pos nor codePoint changes.
bool nextUtf8(const std::string& text, std::size_t& pos, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  // The lead byte gives the length, its payload bits and the smallest code point that length may
  // carry.
  if (b0 < 0x80) {
    len = 1;
    cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1Fu;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0Fu;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07u;
    min = 0x10000;
  } else {
    return false;
  }
  if (pos + len > text.size()) {
    return false;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      return false;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Rejects overlong forms (C0 80 gives 0, below 0x80), values past 0x10FFFF and UTF-16
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return false;
  }
  pos += len;
  codePoint = cp;
  return true;
}

std::string printable(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    std::uint32_t cp = 0;
    // Valid characters other than controls and the backslash are copied whole. The backslash is
    // always escaped so that the escapes read back without ambiguity.
    if (nextUtf8(text, pos, cp) && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) &&
        cp != '\\') {
      out.append(text, at, pos - at);
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(text[at]);
    // Only the failing byte is escaped and the scan resumes at the next byte. A C1 character such
    // as C2 85 thus becomes "\xC2\x85", and C3 28 becomes "\xC3(".
    pos = at + 1;
    switch (b) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", b);
        out += buf;
      }
    }
  }
  return out;
}

std::string utf8(std::uint32_t cp) {
  std::string s;
  // The branch is chosen by size: 0xE9 gives C3 A9 and 0x20AC gives E2 82 AC.
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace qvshx
