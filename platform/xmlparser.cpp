/*
 * Scans an XML document held whole in FBuffer, one part per Scan call. Scan either decodes the
 * text up to the next '<' as content or passes to ScanMarkup, which picks the tag, end-tag,
 * processing-instruction, comment, CDATA or declaration scanner by the byte after '<'. Each
 * scanner sets FPartType, FName, FContent and the attributes, then moves FPos past the part. FUtf8
 * is set only when an xml declaration is scanned, so text before it is taken byte for byte and
 * text after it is converted from UTF-8. A loader, or StartScan, must reset the scan before
 * parsing a new buffer.
 */
#include "platform/xmlparser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ansicase.h"
#include "platform/codepage.h"

namespace {

bool IsSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A name runs until one of these bytes, so in <a/> it stops at '/' and in x="1" at '='. Any other
// byte stays in the name for ScanCheckedName to judge.
bool IsNameEnd(char c) {
  return IsSpaceByte(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'' ||
         c == '?';
}

bool HasHighBytes(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// The longest reference we replace, "&#x10FFFF;" with a few leading zeros to spare.
constexpr size_t kMaxReference = 16;

// Appends the replacement of the reference that starts at s[i] (an "&") and returns how many
// bytes it took, or 0 when there is no reference we know there (the "&" then stands as written).
size_t ReplaceReference(std::string_view s, size_t i, std::string& out) {
  // The ';' is looked for only within kMaxReference bytes. A '&' with no ';' in that window is
  // left as text.
  size_t limit = std::min(s.size(), i + kMaxReference);
  size_t semi = i + 1;
  while (semi < limit && s[semi] != ';') ++semi;
  if (semi >= limit) return 0;
  std::string_view ref = s.substr(i + 1, semi - i - 1);
  char ch = 0;
  if (ref == "amp") ch = '&';
  else if (ref == "lt") ch = '<';
  else if (ref == "gt") ch = '>';
  else if (ref == "quot") ch = '"';
  else if (ref == "apos") ch = '\'';
  else if (ref.size() >= 2 && ref[0] == '#') {
    // Only a lowercase 'x' marks hex: in "&#X41;" the 'X' is not a decimal digit, so the reference
    // stays as written.
    bool hex = ref[1] == 'x';
    size_t k = hex ? 2 : 1;
    // "&#x;" has no digits and is left as text.
    if (k >= ref.size()) return 0;
    uint32_t cp = 0;
    for (; k < ref.size(); ++k) {
      char d = ref[k];
      uint32_t v;
      if (d >= '0' && d <= '9') v = static_cast<uint32_t>(d - '0');
      else if (hex && d >= 'a' && d <= 'f') v = static_cast<uint32_t>(d - 'a' + 10);
      else if (hex && d >= 'A' && d <= 'F') v = static_cast<uint32_t>(d - 'A' + 10);
      else return 0;
      cp = cp * (hex ? 16 : 10) + v;
      // Checked after each digit, so a long run of digits stops before cp can wrap.
      if (cp > 0x10FFFF) return 0;
    }
    // "&#0;" is left as text.
    if (cp == 0) return 0;
    // A negative result means the character has no Windows-1252 byte and it becomes '?'. "&#65;"
    // gives 'A'.
    int b = codepage::UnicodeToCp1252(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
    // Counts the '&' through the ';': for "&#65;" at i = 0, semi is 4, so 5 bytes.
    return semi - i + 1;
  } else {
    return 0;
  }
  out += ch;
  return semi - i + 1;
}

}  // namespace

bool IsXmlNameStartByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsXmlNameByte(unsigned char c) {
  return IsXmlNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Quotes hide brackets and '>', and a stray ']' never takes the count below 0. In <!DOCTYPE a
// [<!ENTITY b 'x>'>]> only the last '>' ends it.
size_t FindDeclarationEnd(std::string_view text, size_t from) {
  int brackets = 0;
  char quote = 0;
  for (size_t p = from; p < text.size(); ++p) {
    const char c = text[p];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      if (brackets > 0) --brackets;
    } else if (c == '>' && brackets == 0) {
      return p;
    }
  }
  return std::string_view::npos;
}

void TXmlParser::LoadFromBuffer(std::string_view text) {
  FBuffer.assign(text);
  StartScan();
}

void TXmlParser::LoadFromStream(TStream& stream) {
  // A stream at or past its end gives an empty buffer. A short read ends the loop, and the buffer
  // keeps only the bytes that came.
  int64_t left = stream.Size() - stream.Position();
  FBuffer.resize(left > 0 ? static_cast<size_t>(left) : 0);
  size_t got = 0;
  while (got < FBuffer.size()) {
    int64_t n = stream.Read(FBuffer.data() + got, static_cast<int64_t>(FBuffer.size() - got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  FBuffer.resize(got);
  StartScan();
}

void TXmlParser::StartScan() {
  FPos = 0;
  FUtf8 = false;
  FPartType = ptNone;
  FName.clear();
  FContent.clear();
  FStart = 0;
  FAttrCount = 0;
}

void TXmlParser::NormalizeContent(std::string&) {}

void TXmlParser::Fail(const char* what, size_t offset) const {
  throw EXmlParserError(std::string(what) + std::to_string(offset));
}

bool TXmlParser::Scan() {
  for (;;) {
    // Cleared for each part, so content and end parts report no attributes or name left from the
    // tag before.
    FAttrCount = 0;
    FName.clear();
    if (FPos >= FBuffer.size()) {
      FPartType = ptNone;
      FContent.clear();
      return false;
    }
    FStart = FPos;
    if (FBuffer[FPos] == '<') {
      ScanMarkup();
      return true;
    }
    const char* base = FBuffer.data();
    // Content runs to the next '<' or, when there is none, to the end of the buffer.
    const void* lt = std::memchr(base + FPos, '<', FBuffer.size() - FPos);
    size_t end = lt ? static_cast<size_t>(static_cast<const char*>(lt) - base) : FBuffer.size();
    DecodeText(std::string_view(base + FPos, end - FPos), FContent, false);
    FPos = end;
    FPartType = ptContent;
    if (Normalize) {
      NormalizeContent(FContent);
      // FPos has already moved past the text, so skipping a part the hook empties cannot loop
      // forever.
      if (FContent.empty()) continue;
    }
    return true;
  }
}

void TXmlParser::ScanMarkup() {
  std::string_view rest(FBuffer.data() + FPos, FBuffer.size() - FPos);
  // A lone '<' as the buffer's last byte is unterminated.
  if (rest.size() < 2) Fail("Unterminated markup at ", FStart);
  char c = rest[1];
  if (c == '/') {
    ScanEndTag();
  } else if (c == '?') {
    ScanProcessingInstruction();
  } else if (c == '!') {
    // Comment text is kept raw. CDATA is converted from UTF-8 when FUtf8 is set, but its
    // references are not replaced.
    if (rest.starts_with("<!--")) {
      size_t end = rest.find("-->", 4);
      if (end == std::string_view::npos) Fail("Unterminated markup at ", FStart);
      FContent.assign(rest.substr(4, end - 4));
      FPartType = ptComment;
      // end counts from rest, which begins at FPos, so 3 more bytes step over "-->".
      FPos += end + 3;
    } else if (rest.starts_with("<![CDATA[")) {
      size_t end = rest.find("]]>", 9);
      if (end == std::string_view::npos) Fail("Unterminated markup at ", FStart);
      std::string_view raw = rest.substr(9, end - 9);
      if (FUtf8 && HasHighBytes(raw)) FContent = codepage::Utf8ToCp1252(raw);
      else FContent.assign(raw);
      FPartType = ptCData;
      FPos += end + 3;
    } else {
      ScanDeclaration();
    }
  } else {
    ScanTag();
  }
}

void TXmlParser::SkipSpaces(size_t& pos) const {
  while (pos < FBuffer.size() && IsSpaceByte(FBuffer[pos])) ++pos;
}

size_t TXmlParser::ScanName(size_t pos, std::string& name) {
  size_t start = pos;
  while (pos < FBuffer.size() && !IsNameEnd(FBuffer[pos])) ++pos;
  std::string_view raw(FBuffer.data() + start, pos - start);
  if (FUtf8 && HasHighBytes(raw)) name = codepage::Utf8ToCp1252(raw);
  else name.assign(raw);
  return pos;
}

size_t TXmlParser::ScanCheckedName(size_t pos, std::string& name) {
  const size_t end = ScanName(pos, name);
  for (size_t i = pos; i < end; ++i) {
    const auto c = static_cast<unsigned char>(FBuffer[i]);
    // The offset reported is the offending byte, not the start of the tag.
    if (!(i == pos ? IsXmlNameStartByte(c) : IsXmlNameByte(c))) Fail("Invalid name at ", i);
  }
  return end;
}

void TXmlParser::ScanTag() {
  const size_t size = FBuffer.size();
  // The name must follow '<' at once: in "< a>" the space ends an empty name and the tag is
  // refused.
  size_t p = ScanCheckedName(FPos + 1, FName);
  if (FName.empty()) Fail("Invalid tag at ", FStart);
  for (;;) {
    SkipSpaces(p);
    if (p >= size) Fail("Unterminated markup at ", FStart);
    char c = FBuffer[p];
    if (c == '>') {
      FPartType = ptStartTag;
      FPos = p + 1;
      break;
    }
    if (c == '/') {
      if (p + 1 >= size) Fail("Unterminated markup at ", FStart);
      if (FBuffer[p + 1] != '>') Fail("Invalid tag at ", FStart);
      FPartType = ptEmptyTag;
      FPos = p + 2;
      break;
    }
    // FAttrs grows only when a tag has more attributes than any before it. Entries past FAttrCount
    // keep old strings until they are overwritten.
    if (FAttrCount == FAttrs.size()) FAttrs.emplace_back();
    TAttr& attr = FAttrs[FAttrCount];
    p = ScanCheckedName(p, attr.Name);
    if (attr.Name.empty()) Fail("Invalid tag at ", FStart);
    SkipSpaces(p);
    if (p >= size) Fail("Unterminated markup at ", FStart);
    if (FBuffer[p] != '=') Fail("Invalid tag at ", FStart);
    ++p;
    SkipSpaces(p);
    if (p >= size) Fail("Unterminated markup at ", FStart);
    char quote = FBuffer[p];
    if (quote != '"' && quote != '\'') Fail("Invalid tag at ", FStart);
    // The value runs to the next matching quote, so a '>' inside it is part of the value. No space
    // is required before the next attribute, so a="1"b="2" is read as two attributes.
    size_t end = FBuffer.find(quote, p + 1);
    if (end == std::string::npos) Fail("Unterminated markup at ", FStart);
    DecodeText(std::string_view(FBuffer.data() + p + 1, end - p - 1), attr.Value, true);
    ++FAttrCount;
    p = end + 1;
  }
  FContent.clear();
}

void TXmlParser::ScanEndTag() {
  size_t p = ScanCheckedName(FPos + 2, FName);
  // "</" at the buffer's end is unterminated, while "</>" is an invalid tag.
  if (FName.empty()) {
    if (p >= FBuffer.size()) Fail("Unterminated markup at ", FStart);
    Fail("Invalid tag at ", FStart);
  }
  SkipSpaces(p);
  if (p >= FBuffer.size()) Fail("Unterminated markup at ", FStart);
  if (FBuffer[p] != '>') Fail("Invalid tag at ", FStart);
  FPartType = ptEndTag;
  FContent.clear();
  FPos = p + 1;
}

void TXmlParser::ScanProcessingInstruction() {
  size_t end = FBuffer.find("?>", FPos + 2);
  if (end == std::string::npos) Fail("Unterminated markup at ", FStart);
  // The content keeps the text after the target, leading space included: <?xml version="1.0"?>
  // gives " version="1.0"".
  size_t p = ScanName(FPos + 2, FName);
  if (p > end) p = end;
  FContent.assign(FBuffer, p, end - p);
  // Only the exact lowercase target "xml" reads the encoding, and FUtf8 then holds for the rest of
  // the scan.
  if (FName == "xml") {
    FPartType = ptXmlProlog;
    ReadEncoding(FContent);
  } else {
    FPartType = ptPI;
  }
  FPos = end + 2;
}

// <!DOCTYPE ...> with an internal subset in brackets, or any other <!...> declaration.
void TXmlParser::ScanDeclaration() {
  const size_t p = FindDeclarationEnd(FBuffer, FPos + 2);
  if (p == std::string_view::npos) Fail("Unterminated markup at ", FStart);
  // For <!DOCTYPE html> the name is "DOCTYPE" and the content "DOCTYPE html".
  ScanName(FPos + 2, FName);
  FContent.assign(FBuffer, FPos + 2, p - FPos - 2);
  FPartType = ptDtdc;
  FPos = p + 1;
}

void TXmlParser::ReadEncoding(std::string_view declaration) {
  FUtf8 = true;  // a declaration without an encoding means UTF-8
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return;
  // If "encoding" is not followed by '=' and a quoted name, the method returns and FUtf8 stays
  // true.
  size_t p = at + 8;
  while (p < declaration.size() && IsSpaceByte(declaration[p])) ++p;
  if (p >= declaration.size() || declaration[p] != '=') return;
  ++p;
  while (p < declaration.size() && IsSpaceByte(declaration[p])) ++p;
  if (p >= declaration.size()) return;
  char quote = declaration[p];
  if (quote != '"' && quote != '\'') return;
  size_t end = declaration.find(quote, p + 1);
  if (end == std::string_view::npos) return;
  std::string_view name = declaration.substr(p + 1, end - p - 1);
  // The names are compared with AsciiSameText, so only UTF-8 or UTF8 keep the conversion on. Any
  // other name turns it off.
  FUtf8 = AsciiSameText(name, "UTF-8") || AsciiSameText(name, "UTF8");
}

void TXmlParser::DecodeText(std::string_view raw, std::string& out, bool attribute) {
  std::string_view src = raw;
  if (FUtf8 && HasHighBytes(raw)) {
    // src points into FScratch until the method returns. ReplaceReference writes only to out, so
    // the view stays valid.
    FScratch = codepage::Utf8ToCp1252(raw);
    src = FScratch;
  }
  out.clear();
  if (!attribute) {
    // Copy the runs between references in one piece each.
    size_t i = 0;
    while (i < src.size()) {
      size_t amp = src.find('&', i);
      if (amp == std::string_view::npos) {
        out.append(src.substr(i));
        break;
      }
      out.append(src.substr(i, amp - i));
      size_t used = ReplaceReference(src, amp, out);
      if (used == 0) {
        // An unknown reference keeps its '&' and the scan moves on one byte, so "&foo;" stays
        // literal.
        out += '&';
        used = 1;
      }
      i = amp + used;
    }
    return;
  }
  out.reserve(src.size());
  for (size_t i = 0; i < src.size();) {
    char c = src[i];
    if (c == '&') {
      // A replaced character is appended directly and skips the whitespace mapping below, so
      // "&#10;" stays LF.
      size_t used = ReplaceReference(src, i, out);
      if (used) {
        i += used;
        continue;
      }
    } else if (c == '\t' || c == '\n' || c == '\r') {
      c = ' ';
    }
    out += c;
    ++i;
  }
}
