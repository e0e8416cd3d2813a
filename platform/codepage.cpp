/*
 * Every conversion passes through Unicode code points. Only bytes 0x80-0x9F need the table; every
 * other byte equals its code point. UnicodeToCp1252 reverses this through the identity ranges and
 * then a linear search of the table. DecodeSequence validates one multi-byte UTF-8 sequence, and
 * Utf8ToCp1252 and IsUtf8 both use it, so they agree on what counts as malformed.
 */
#include "platform/codepage.h"

namespace codepage {
namespace {

// 0x80-0x9F; the undefined slots hold their own value (C1 controls).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char b) {
  // Outside 0x80-0x9F the byte is its code point, e.g. 0xE9 gives U+00E9.
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

int UnicodeToCp1252(char32_t cp) {
  // Code points 0x80-0x9F fall outside both identity ranges and map back only if some table slot
  // holds them.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// One branch per encoded length. For cp 0xE9 the two-byte branch gives 0xC0|(0xE9>>6)=0xC3, then
// 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // Only a lower bound, since each byte from 0x80 up expands to two or three UTF-8 bytes.
  out.reserve(text.size());
  for (unsigned char b : text) AppendUtf8(out, Cp1252ToUnicode(b));
  return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence at text[i] (not ASCII) and its length;
// false for a malformed one.
bool DecodeSequence(std::string_view text, size_t i, char32_t& cp, int& len) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  char32_t min = 0;
  len = 0;
  // A continuation byte or a byte from 0xF8 up matches no lead pattern and leaves len 0, so it is
  // rejected.
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
  if (len == 0 || i + len > text.size()) return false;
  for (int k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values above U+10FFFF and
  // surrogate code points.
  return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    int len = 0;
    if (!DecodeSequence(text, i, cp, len)) {
      // Skip the lead byte and its continuation bytes as one bad character.
      out += '?';
      ++i;
      while (i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    // A well-formed character outside the code page still consumes its whole sequence and yields a
    // single "?".
    int c = UnicodeToCp1252(cp);
    out += c < 0 ? '?' : static_cast<char>(c);
    i += len;
  }
  return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out += static_cast<char>(u);
      continue;
    }
    char32_t cp = u;
    if (u >= 0xD800 && u <= 0xDFFF) {
      // Only a high surrogate followed by a low one is a character (outside the code page).
      if (u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
      out += '?';
      continue;
    }
    const int c = UnicodeToCp1252(cp);
    out += c < 0 ? '?' : static_cast<char>(c);
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    int len = 0;
    // The same validation as the converter; empty text counts as UTF-8.
    if (!DecodeSequence(text, i, cp, len)) return false;
    i += len;
  }
  return true;
}

}  // namespace codepage
