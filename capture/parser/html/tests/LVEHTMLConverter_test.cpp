#include "capture/parser/html/LVEHTMLConverter.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/parser/html/LVEHTMLAnchors.h"

namespace {

std::string Convert(std::string_view html) {
  THTMLToTextConverter c;
  return c.Convert(html);
}

struct Case {
  const char* html;
  const char* text;
};

TEST(HTMLToText, LineStructure) {
  const Case cases[] = {
      {"a<br>b", "a\rb"},
      {"a<br/>b</br>c", "a\rb\rc"},
      {"<p>x</p>", "\rx"},  // the p end tag adds nothing
      {"<table><tr><td>John</td><td>Smith</td></tr></table>", "John\rSmith\r\r"},
      {"<ul><li>a</li><li>b</ul>", "\ra\r\rb"},
      {"<center>c</center><div>d</div><h2>e</h2><h6>f</h6>", "\rcd\re\rf\r"},
      {"<select><option>x</option><option>y</select>", "x\ry"},
      // Starts of div, tr, th, table, hr and headings add nothing; a th end, like a td end,
      // ends its line: a header row's labels stay apart.
      {"<div><table><tr><th>h</th></tr></table><hr><h1>t", "h\r\rt"},
      {"<table><tr><th>Name</th><th>City</th></tr></table>", "Name\rCity\r\r"},
      {"<p/>x<li/>y", "xy"},  // empty-element forms of p and li are no breaks
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.html), c.text) << c.html;
}

TEST(HTMLToText, WhiteSpaceCollapsesWithinAPiece) {
  const Case cases[] = {
      {"a &nbsp; b", "a b"},
      {"  x  ", " x "},
      {"a\r\n\t b", "a b"},
      {"a <b> b </b> c", "a  b  c"},  // each piece keeps its own leading and trailing space
      {"a<br> b", "a\r b"},           // nothing collapses around a tag's break
      {"a\xC2\xA0" "b", "a b"},       // the no-break space as UTF-8 read byte by byte
      {"a\xE2\x80\x8E" "b", "a b"},   // the left-to-right mark in that form
      {"a\xE2\x80\x8E", "a "},
      {"\xC2\xA0\xC2\xA0x", " x"},
      {"&#8206;x", "?x"},             // a referenced mark is a character outside the code page
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.html), c.text) << c.html;
}

TEST(HTMLToText, CircumflexLettersStay) {
  // A 194 or 226 that starts no no-break space or mark is a letter of Windows-1252.
  const Case cases[] = {
      {"\xC2ngela Moreira", "\xC2ngela Moreira"},
      {"Ch\xE2teau", "Ch\xE2teau"},
      {"p\xE2te \xC2 la", "p\xE2te \xC2 la"},
      {"\xE2\x80" "x", "\xE2\x80" "x"},
      {"\xE2", "\xE2"},
      {"\xC2", "\xC2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.html), c.text) << c.html;
}

TEST(HTMLToText, LabelLinks) {
  const Case cases[] = {
      // The link starts the text and nothing follows it.
      {"<a href=\"u1\">My Blog</a>", "My Blog: u1"},
      // Not at a line start, and no label line before it: plain text.
      {"Visit my <a href=u>blog</a> today", "Visit my blog today"},
      // The separator after the first link goes with it; the second starts after it.
      {"<br><a href=u1>website</a> | <a href=u2>text/sms</a>",
       "\rwebsite: u1\r\n \r\ntext/sms: u2"},
      {"<a href=\"\">blog</a>", "blog"},
      {"<a>blog</a>", "blog"},
      {"<a name=x href=\"\" href=u>blog</a>", "blog"},  // the first href counts
      {"<a href=u>blogs</a>", "blogs"},
      {"<a href=u>my blog.</a>", "my blog."},
      {"<a href=u>Blog 2</a>", "Blog 2"},
      // Never closed: the link runs to the end.
      {"<br><a href=u>my blog", "\rmy blog: u"},
      // Its text may span tags; blanks around it stay inside the line.
      {"x:<a href=u> my <b>blog</b> </a>", "x:\r\n my blog : u"},
      // After a ':' and a line break it starts a line; text after it moves down a line.
      {"Blog:<a href=http://b.example>LinkedIn</a> more",
       "Blog:\r\nLinkedIn: http://b.example\r\n more"},
      // A CR in text is white space; then only the first character stands before the link,
      // and that one is never looked at.
      {"x\r<a href=u>Facebook</a>", "x Facebook: u"},
      {"x<br><a href=u>Facebook</a>\r<br>", "x\rFacebook: u \r"},
      // A nested start tag ends the outer link; the end tags then end nothing.
      {"<br><a href=u1>Twitter<a href=u2>Skype</a></a>", "\rTwitter: u1\r\nSkype"},
      {"<a href=u1 />blog", "blog"},  // an empty-element a opens no link
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.html), c.text) << c.html;
}

TEST(HTMLToText, LinksFollowingALabelLine) {
  const Case cases[] = {
      // One character and blanks after a label line: the next link follows it.
      {"<br><a href=1>blog</a>, <a href=2>twitter</a>, <a href=3>skype</a>",
       "\rblog: 1\r\n, twitter: 2\r\n, skype"},
      // Nothing between them: the second does not follow.
      {"<br><a href=1>blog</a><a href=2>twitter</a>", "\rblog: 1\r\ntwitter"},
      // More than ten characters between them.
      {"<br><a href=1>blog</a> and also: <a href=2>twitter</a>",
       "\rblog: 1\r\n and also: \r\ntwitter: 2"},
      {"<br><a href=1>blog</a> and also <a href=2>twitter</a>",
       "\rblog: 1\r\n and also twitter"},
      // Separators between all of them: each starts its own line.
      {"<a href=1>bebo</a> - <a href=2>orkut</a> \xB7 <a href=3>hi5</a>",
       "bebo: 1\r\n \r\norkut: 2\r\n \r\nhi5: 3"},
      // A link that is no label between two that are.
      {"<br><a href=1>blog</a> | <a href=x>Home</a> | <a href=2>flickr</a>",
       "\rblog: 1\r\n Home | \r\nflickr: 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.html), c.text) << c.html;
}

TEST(HTMLToText, ASeparatorIsSwallowedOnlyBeforeTheNextLink) {
  // The separator at the end of the text is the last character: never swallowed.
  EXPECT_EQ(Convert("<br><a href=u>myspace</a> |"), "\rmyspace: u |");
  // Swallowed; what follows is the text's last character, which asks for no break.
  EXPECT_EQ(Convert("<br><a href=u>myspace</a> | x"), "\rmyspace: u x");
  EXPECT_EQ(Convert("<br><a href=u>myspace</a> | xy"), "\rmyspace: u\r\n xy");
  // The next link starts right after the separator: it is swallowed all the same.
  EXPECT_EQ(Convert("<br><a href=1>blog</a>|<a href=2>skype</a>"), "\rblog: 1\r\n\r\nskype: 2");
}

TEST(HTMLToText, StepsOnTheirOwn) {
  const std::string text = "ab\r  x, y";
  TAnchor first;
  first.Start = 6;
  first.Length = 1;
  TAnchor second;
  second.Start = 9;
  second.Length = 1;
  EXPECT_TRUE(TConverter::AnchorStartsLine(text, first));   // blanks, then a CR
  EXPECT_FALSE(TConverter::AnchorStartsLine(text, second));
  EXPECT_TRUE(TConverter::AnchorFollows(text, second, first));
  second.Start = 7;
  EXPECT_FALSE(TConverter::AnchorFollows(text, second, first));  // no character between
  TAnchor atStart;
  atStart.Start = 2;
  EXPECT_TRUE(TConverter::AnchorStartsLine("xy", atStart));  // the first character is never read
  TAnchor far;
  far.Start = 17;
  TAnchor near;
  near.Start = 1;
  near.Length = 5;
  const std::string spaced = std::string(15, ' ') + "xxxxx";
  EXPECT_FALSE(TConverter::AnchorFollows(spaced, far, near));  // 11 apart
  far.Start = 16;
  EXPECT_TRUE(TConverter::AnchorFollows(spaced, far, near));

  TAnchor a;
  a.Start = 3;
  a.Length = 2;
  a.Text = "ab";
  a.Href = "h";
  EXPECT_EQ(TConverter::FormatAnchorLine("x ab y", a), "ab: h");  // P stops at 1: no break
  a.Start = 4;
  EXPECT_EQ(TConverter::FormatAnchorLine("xx ab y", a), "\r\nab: h");
  EXPECT_EQ(TConverter::FormatAnchorLine("xx ab yz", a), "\r\nab: h\r\n");
  a.FollowsPrevious = true;
  EXPECT_EQ(TConverter::FormatAnchorLine("xx ab\r\nz", a), "ab: h");
}

TEST(HTMLToText, StreamsConvertFromTheirPosition) {
  TStringStream stream("<b>a<br>b");
  stream.SetPosition(3);
  THTMLToTextConverter c;
  EXPECT_EQ(c.ConvertStream(stream), "a\rb");
}

// A table of data with a header row becomes tab-separated lines; anything else is no such table
// and the capture converts it to text lines as before.
TEST(HTMLToText, TablesOfDataBecomeTabSeparatedLines) {
  const Case tables[] = {
      {"<table><tr><th>Name</th><th>City</th></tr><tr><td>Ann Lee</td><td>Austin</td></tr></table>",
       "Name\tCity\r\nAnn Lee\tAustin\r\n"},
      // Blanks between the tags, a table head and body, and a caption, which names no one.
      {"\n<table>\n <caption>Staff</caption>\n <thead><tr>\n  <th> Name </th>\n  <th>City</th>\n </tr></thead>\n"
       " <tbody><tr><td>Ann\n Lee</td><td>Austin</td></tr></tbody>\n</table>\n",
       "Name\tCity\r\nAnn Lee\tAustin\r\n"},
      // Column labels the table parser knows make a header row without header cells.
      {"<table><tr><td>Name</td><td>E-mail</td><td>City</td></tr><tr><td>Ann Lee</td><td>ann@x.com</td><td>Austin</td>"
       "</tr></table>",
       "Name\tE-mail\tCity\r\nAnn Lee\tann@x.com\tAustin\r\n"},
      // Header cells with labels it does not know: the row is left out, it is no contact.
      {"<table><tr><th>Person</th><th>Where</th></tr><tr><td>Ann Lee</td><td>Austin</td></tr></table>",
       "Ann Lee\tAustin\r\n"},
      // Empty cells keep their columns; a short row is padded; a span leaves empty cells.
      {"<table><tr><th>Name</th><th>Title</th><th>City</th></tr><tr><td></td><td>CEO</td><td>Austin</td></tr>"
       "<tr><td>Bo Ray</td></tr><tr><td colspan=\"2\">Cy Day</td><td>Waco</td></tr></table>",
       "Name\tTitle\tCity\r\n\tCEO\tAustin\r\nBo Ray\t\t\r\nCy Day\t\tWaco\r\n"},
      // A line break inside a cell, and entities.
      {"<table><tr><th>Name</th><th>Address</th></tr><tr><td>Ann&nbsp;Lee</td><td>1 Main St<br>Austin, TX</td></tr>"
       "</table>",
       "Name\tAddress\r\nAnn Lee\t1 Main St Austin, TX\r\n"},
      // A spreadsheet's clipboard fragment: rows without a table tag.
      {"<tr><td>Name</td><td>City</td></tr><tr><td>Ann Lee</td><td>Austin</td></tr>",
       "Name\tCity\r\nAnn Lee\tAustin\r\n"},
  };
  for (const Case& c : tables) EXPECT_EQ(ConvertHTMLForCapture(c.html, ""), c.text) << c.html;
  const char* const others[] = {
      // No header row.
      "<table><tr><td>Ann Lee</td><td>Austin</td></tr><tr><td>Bo Ray</td><td>Waco</td></tr></table>",
      // One row, or one column (a signature laid out in a table).
      "<table><tr><th>Name</th><th>City</th></tr></table>",
      "<table><tr><th>Name</th></tr><tr><td>Ann Lee</td></tr><tr><td>Sales Manager</td></tr></table>",
      // One person's record laid out as labels and values.
      "<table><tr><th>Name</th><td>Ann Lee</td></tr><tr><th>Phone</th><td>555-0100</td></tr>"
      "<tr><th>Email</th><td>ann@x.com</td></tr></table>",
      "<table><tr><td>Name</td><td>Ann Lee</td></tr><tr><td>Title</td><td>Sales Manager</td></tr></table>",
      // Words beside the table, a second table, a table inside a cell.
      "<p>Our staff</p><table><tr><th>Name</th><th>City</th></tr><tr><td>Ann Lee</td><td>Austin</td></tr></table>",
      "<table><tr><th>Name</th><th>City</th></tr><tr><td>Ann Lee</td><td>Austin</td></tr></table>"
      "<table><tr><td>x</td><td>y</td></tr></table>",
      "<table><tr><th>Name</th><th>City</th></tr><tr><td><table><tr><td>Ann</td></tr></table></td><td>Austin</td></tr>"
      "</table>",
  };
  for (const char* html : others) EXPECT_EQ(ConvertHTMLForCapture(html, ""), Convert(html)) << html;
  // Spans and short rows that would pad out to many times the source are no table of data.
  std::string wide = "<table><tr><th colspan=64>Name</th><th colspan=64>City</th></tr>";
  for (int i = 0; i < 100; ++i) wide += "<tr><td>a";
  wide += "</table>";
  EXPECT_EQ(ConvertHTMLForCapture(wide, ""), Convert(wide));
}

TEST(AnchorLabels, WholeTextsOfTheList) {
  struct LabelCase {
    const char* text;
    bool label;
  } cases[] = {
      {"blog", true},          {" My Blog ", true},      {"\tLinkedIn Profile\r\n", true},
      {"TEXT/SMS", true},      {"im-msn", true},         {"hi5", true},
      {"youmeo", true},        {"ere", true},            {"blogs", false},
      {"my blog.", false},     {"blog 2", false},        {"", false},
      {"  ", false},           {"web", false},           {"my  blog", false},
      {"facebook page", false}, {"linked", false},
  };
  for (const LabelCase& c : cases) EXPECT_EQ(IsAnchorLabel(c.text), c.label) << c.text;
}

TEST(AnchorLabels, Matcher) {
  struct MatchCase {
    const char* text;
    int pos;
    int code;
    int posOut;
  } cases[] = {
      {"my blog", 1, 1, 8},
      {"my blogx", 1, 0, 3},        // "my" is no entry: the miss skips the word
      {"my home page here", 1, 1, 13},
      {"facebook", 1, 2, 9},
      {"see facebook", 5, 2, 13},
      {"facebook!", 1, 2, 9},
      {"facebooks", 1, 0, 10},
      {"-x", 1, 0, 2},              // a non-word character: one on
      {"Blog", 1, 0, 5},            // case-sensitive
      {"blog", 0, 0, 0},
      {"blog", 9, 0, 9},
  };
  for (const MatchCase& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchAnchorLabel(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
  }
}

TEST(AnchorLabels, Separators) {
  for (int c = 0; c < 256; ++c) {
    const bool expected = c == '-' || c == '|' || c == 166 || c == 172 || c == 173 || c == 183;
    EXPECT_EQ(IsAnchorSeparator(static_cast<char>(c)), expected) << c;
  }
}

}  // namespace
