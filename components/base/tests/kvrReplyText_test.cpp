/*
 * Tests the helpers that turn an unexpected HTTP reply into a message. HttpStatusText builds the
 * status part from the code and the raw status line, and ReplyExcerpt picks the first line of
 * readable text from the body. UnexpectedReplyMessage joins the two and uses a fallback only when
 * no excerpt is found. The two HTML decoders are checked side by side on the same inputs.
 */
#include "components/base/process/kvrReplyText.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyText, TheStatusWithItsReasonPhrase) {
  const struct {
    long status;
    const char* line;
    const char* text;
  } cases[] = {
      {500, "HTTP/1.1 500 Internal Server Error", "HTTP status 500 (Internal Server Error)"},
      {200, "HTTP/1.1 200 OK\r\n", "HTTP status 200 (OK)"},
      {404, "HTTP/2 404", "HTTP status 404"},
      {502, "", "HTTP status 502"},
  };
  // The reason phrase is whatever follows the code on the status line, with the line break
  // dropped. A line with no phrase, or an empty one, leaves just the number from the status
  // argument.
  for (const auto& c : cases) EXPECT_EQ(HttpStatusText(c.status, c.line), c.text) << c.line;
}

TEST(ReplyText, TheExcerptIsTheFirstLineOfTextWithoutMarkup) {
  const std::string longLine(200, 'x');
  const struct {
    const char* name;
    std::string body;
    std::string excerpt;
  } cases[] = {
      {"an error page", "<!DOCTYPE html><html><head><title>502 Bad Gateway</title><style>p{color:red}</style>"
                        "</head><body><h1>Bad Gateway</h1></body></html>",
       "502 Bad Gateway"},
      {"references resolved, inline tags kept in the line",
       "<html><body><p>Import failed &amp; <b>stopped</b> &lt;now&gt;</p><p>next</p></body></html>",
       "Import failed & stopped <now>"},
      {"script and comments left out", "<script>var a = '<p>x</p>';</script><!-- note --><div>  Site\tdown  </div>",
       "Site down"},
      {"plain text, first line that holds text", "\r\n   \r\nService unavailable\r\nRetry later",
       "Service unavailable"},
      {"a line break tag ends the line", "Line one<br>Line two", "Line one"},
      {"controls become blanks", "a\x01\x02" "b", "a b"},
      {"XML with text", "<?xml version=\"1.0\"?><Error><Message>Denied</Message></Error>", "Denied"},
      {"no text at all", "<Whatever/>", ""},
      {"empty", "", ""},
      {"a long line is cut", longLine, std::string(120, 'x') + "..."},
      {"UTF-8 becomes Windows-1252", "<p>Caf\xC3\xA9 ferm\xC3\xA9</p>", "Caf\xE9 ferm\xE9"},
      {"Windows-1252 stays", "<p>Caf\xE9</p>", "Caf\xE9"},
  };
  // The 200-character line is cut to 120 characters followed by three dots.
  for (const auto& c : cases) EXPECT_EQ(ReplyExcerpt(c.body), c.excerpt) << c.name;
}

TEST(ReplyText, TheMessageNamesTheStatusAndTheStart) {
  EXPECT_EQ(UnexpectedReplyMessage(200, "HTTP/1.1 200 OK", "<html><title>Sign in</title></html>"),
            "Unexpected response from the server (HTTP status 200 (OK)): Sign in");
  EXPECT_EQ(UnexpectedReplyMessage(200, "HTTP/1.1 200 OK", ""),
            "Unexpected response from the server (HTTP status 200 (OK))");
  // The fallback text is used when the body yields no excerpt; with an empty body and no fallback,
  // the message ends after the status.
  EXPECT_EQ(UnexpectedReplyMessage(200, "HTTP/1.1 200 OK", "<a><b>", "Unterminated markup"),
            "Unexpected response from the server (HTTP status 200 (OK)): Unterminated markup");
  // An excerpt from the body wins over the fallback.
  EXPECT_EQ(UnexpectedReplyMessage(201, "HTTP/1.1 201 Created", "done", "unused"),
            "Unexpected response from the server (HTTP status 201 (Created)): done");
}

TEST(ReplyText, TextAndAttributeValuesOfHtml) {
  const struct {
    const char* html;
    const char* text;
    const char* attribute;
  } cases[] = {
      {"R&amp;D &lt;Engine&gt;", "R&D <Engine>", "R&D <Engine>"},
      {"&quot;Labs&quot; &#39;x&#39; &#x41;", "\"Labs\" 'x' A", "\"Labs\" 'x' A"},
      {"Caf&eacute; &euro;", "Caf\xE9 \x80", "Caf\xE9 \x80"},
      {"a <b>bold</b> word", "a bold word", "a <b>bold</b> word"},
      {"/s?a=1&copy=2&amp;b=3", "/s?a=1\xA9=2&b=3", "/s?a=1&copy=2&b=3"},
      {"both \" and ' marks", "both \" and ' marks", "both \" and ' marks"},
      {"plain", "plain", "plain"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // Text decoding drops tags and also decodes &copy without its semicolon. Attribute decoding
    // keeps tags and leaves that name undecoded. Both decode &amp; and numeric references.
    EXPECT_EQ(DecodeHtmlText(c.html), c.text) << c.html;
    EXPECT_EQ(DecodeHtmlAttribute(c.html), c.attribute) << c.html;
  }
}

}  // namespace
