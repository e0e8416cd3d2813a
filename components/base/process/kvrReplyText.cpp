/*
 * Turns a server reply into short readable text for messages. SourceText cuts the body to its
 * first 64 KiB and converts UTF-8 to Windows-1252. ReplyExcerpt runs the HTML tokenizer over that
 * text to collect its first line, and UnexpectedReplyMessage joins the excerpt with
 * HttpStatusText. DecodeHtmlText and DecodeHtmlAttribute use the same tokenizer to resolve
 * references in text and in attribute values.
 */
#include "components/base/process/kvrReplyText.h"

#include "platform/codepage.h"
#include "platform/htmltok.h"

namespace {

// An error page tells what it is near its start; the rest is not read.
constexpr std::size_t kReadLimit = 64 * 1024;
constexpr std::size_t kExcerptLength = 120;

// These tags stay inside a line; any other tag, start or end, ends the excerpt's line once it
// holds text.
bool IsInlineTag(THtmlTag Tag) {
  switch (Tag) {
    case tagA: case tagAbbr: case tagAcronym: case tagB: case tagBig: case tagCite: case tagCode: case tagEm:
    case tagFont: case tagI: case tagKbd: case tagNoBr: case tagQ: case tagS: case tagSamp: case tagSmall:
    case tagSpan: case tagStrike: case tagStrong: case tagSub: case tagSup: case tagTt: case tagU: case tagVar:
    case tagLabel: case tagImg:
      return true;
    default:
      return false;
  }
}

// The source as Windows-1252: a reply in UTF-8 is converted first.
std::string SourceText(std::string_view Body) {
  std::string_view head = Body.substr(0, kReadLimit);
  // A cut may fall inside a character of several bytes.
  if (head.size() < Body.size())
    while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0x80) head.remove_suffix(1);
  // After a cut, a lead byte left last is dropped too: a three-byte character cut after two bytes
  // loses its continuation byte in the loop above and then its lead byte here.
  if (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0xC0 && head.size() < Body.size())
    head.remove_suffix(1);
  // Pure ASCII reads the same in both code pages, so only text with a high byte is tested for
  // UTF-8; text that is not UTF-8 is kept byte for byte as Windows-1252.
  bool ascii = true;
  for (unsigned char c : head) ascii = ascii && c < 0x80;
  if (!ascii && codepage::IsUtf8(head)) return codepage::Utf8ToCp1252(head);
  return std::string(head);
}

}  // namespace

std::string HttpStatusText(long Status, std::string_view StatusLine) {
  std::string text = "HTTP status " + std::to_string(Status);
  // In "HTTP/1.1 500 Internal Server Error" the reason starts after the second space, at index 13;
  // with no second space there is no phrase.
  const std::size_t first = StatusLine.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : StatusLine.find(' ', first + 1);
  if (second == std::string_view::npos) return text;
  std::string_view reason = StatusLine.substr(second + 1);
  // A status line passed with its CR LF still attached keeps none of it in the phrase.
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
    reason.remove_suffix(1);
  return reason.empty() ? text : text + " (" + std::string(reason) + ")";
}

std::string ReplyExcerpt(std::string_view Body) {
  THtmlTokenizer tokenizer;
  tokenizer.ShowText = true;
  tokenizer.ShowStartTags = true;
  tokenizer.ShowEndTags = true;
  tokenizer.ShowCData = true;
  tokenizer.SetSource(SourceText(Body));
  std::string line;
  // pendingBlank is written only before the next visible character, so leading and trailing blanks
  // never appear and a run of blanks gives one.
  bool pendingBlank = false;
  bool done = false;
  // A break before any text does not end the excerpt, so a page that opens with empty blocks still
  // yields its first real line.
  auto endLine = [&] {
    if (!line.empty()) done = true;
    pendingBlank = false;
  };
  // The length is checked only between pieces, so a long text piece is taken whole and cut after
  // the loop.
  while (!done && line.size() <= kExcerptLength && tokenizer.ParseNextPiece()) {
    if (tokenizer.PieceKind() == pkTag) {
      if (!IsInlineTag(tokenizer.TagId())) endLine();
      continue;
    }
    for (char ch : tokenizer.Text()) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\r' || c == '\n') {
        endLine();
        if (done) break;
      } else if (c <= ' ' || c == 0x7F || c == 0xA0) {
        pendingBlank = !line.empty();
      } else {
        if (pendingBlank) line += ' ';
        pendingBlank = false;
        line += ch;
      }
    }
  }
  // A 150-character line is cut to 120, blanks at the cut are dropped, and "..." follows, so at
  // most 123 characters come back.
  if (line.size() > kExcerptLength) {
    line.resize(kExcerptLength);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += "...";
  }
  return line;
}

std::string UnexpectedReplyMessage(long Status, std::string_view StatusLine, std::string_view Body,
                                   std::string_view Detail) {
  std::string excerpt = ReplyExcerpt(Body);
  if (excerpt.empty()) excerpt = Detail;
  std::string message = "Unexpected response from the server (" + HttpStatusText(Status, StatusLine) + ")";
  return excerpt.empty() ? message : message + ": " + excerpt;
}

std::string DecodeHtmlText(std::string_view Html) {
  THtmlTokenizer tokenizer;
  tokenizer.ShowText = true;
  tokenizer.ShowCData = true;
  tokenizer.SetSource(Html);
  std::string text;
  while (tokenizer.ParseNextPiece()) text += tokenizer.Text();
  return text;
}

std::string DecodeHtmlAttribute(std::string_view Value) {
  // The value inside a tag of its own, quoted by a mark it does not hold.
  const char quote = Value.find('"') == std::string_view::npos ? '"' : '\'';
  // For the value say "hi" it's the quote is an apostrophe, and its own apostrophe is written as
  // &#39;, which the tokenizer resolves back.
  std::string tag = "<a title=";
  tag += quote;
  for (char c : Value) {
    // Only a value that holds both marks needs one of them written as a reference.
    if (c == quote) tag += "&#39;";
    else tag += c;
  }
  tag += quote;
  tag += '>';
  THtmlTokenizer tokenizer;
  tokenizer.ShowStartTags = true;
  tokenizer.SetSource(tag);
  // A value the tokenizer does not read back as an attribute is returned undecoded.
  if (!tokenizer.ParseNextPiece() || tokenizer.PieceKind() != pkTag || tokenizer.AttributeCount() == 0)
    return std::string(Value);
  return tokenizer.Attribute(0).Value;
}
