/*
 * Table-driven tests fix how StripHtmlTags and StripTagsForContext turn HTML into plain text:
 * which tags become a CR, a space or nothing, which entities and numeric references are decoded,
 * and how white space collapses. BuildHitContext and BuildTrailingContext are checked for the
 * markers around a hit, a width floor of a hundred, stopping at a block of line breaks, and
 * stripping tags from a side that holds them. The rest pin down small character, case, name-shape,
 * reverse-search and state/ZIP helpers. Each table row carries a name that is streamed into the
 * failure message, so a failing row names itself.
 */
#include "capture/parser/titles/zanHtmlTextUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Kept as a std::string so that expressions like "x" + CR + "y" compile; adding two string
// literals would not.
const std::string CR = "\r";

// One row of a strip table: Name labels the failure, Html is the input and Text the exact expected
// output.
struct TStripCase {
  const char* Name;
  std::string Html;
  std::string Text;
};

TEST(StripHtmlTags, Table) {
  // The rows show that a <br> with attributes breaks the line only when self-closed, while <p>
  // with attributes always does; tag names match in any case; an entity is decoded once and needs
  // at least two characters before ';'; named accents drop to the base letter unless the whole
  // word is in capitals; numeric references below 32 and hexadecimal ones stay as text, references
  // above 255 stay unless typographic; and a '<' followed by a blank or digit is kept as text.
  const TStripCase cases[] = {
      {"inline tags vanish", "a <b>bold</b> word", "a bold word"},
      {"other tags become a space", "a<span>b</span>c", "a b c"},
      {"self-closing break", "x<br/>y", "x" + CR + "y"},
      {"break with a blank", "x<br />y", "x" + CR + "y"},
      {"break with attributes", "x<br class=a />y", "x" + CR + "y"},
      {"break with attributes, not self-closing", "x<br class=a>y", "x y"},
      {"paragraph with attributes", "x<P class=a>y", "x" + CR + "y"},
      {"paragraph start cut by a tag", "x<p <b>y", "x y"},
      {"table cell and row", "a</td>b</tr>c", "a" + CR + "b" + CR + "c"},
      // A header cell ends as a data cell does.
      {"header cells", "<tr><th>Name</th><th>City</th></tr>", "Name" + CR + " City" + CR + CR},
      {"table head", "a</thead>b", "a b"},
      {"heading end", "a</h2>b", "a" + CR + "b"},
      {"link end", "<a href=x>link</a> after", "link after"},
      {"tags in upper case", "A<BR>B</DIV>C<Small>d</SMALL>e", "A" + CR + "B" + CR + "Cde"},
      {"script dropped", "<script>if (a<b) x='</scr'+'ipt>';</script>after", "after"},
      {"style dropped", "<style>p{}</style>text", "text"},
      {"unclosed script", "before<script>var x;", "before"},
      {"unclosed tag", "before<span class=", "before"},
      {"pipe and white space", "  a |\t b\r\n\r\nc  ", "a b c"},
      {"entity becomes a tag as text", "&lt;b&gt;", "<b>"},
      {"entity decoded once", "&lt;amp;", "<amp;"},
      {"bare ampersand", "R&D team", "R&D team"},
      {"too short for an entity", "a&b;", "a&b;"},
      {"named entities", "&amp;&quot;&nbsp;x&copy;&reg;&deg;", "&\" x\xA9\xAE\xB0"},
      {"bullet", "a&bull;b", "a\x95" "b"},
      {"wide reference left as text", "&#8226;", "&#8226;"},
      {"typographic quotes", "&#8220;quoted&#8221;", "\"quoted\""},
      {"dashes and apostrophes", "a&#8211b&#8217;s", "a-b's"},
      {"accents", "caf&eacute; &uuml; &Ccedil;a &ocirc &Oslash;", "cafe u Ca o O"},
      {"accent word in capitals stays", "&EACUTE;", "&EACUTE;"},
      {"punctuation entities", "&mdash;&pound&laquo;&raquo&rsquo;", "-\xA3\xAB\xBB'"},
      {"numeric references", "&#64;&#039;&#160;&65;&174;", "@'\xA0" "A\xAE"},
      {"control reference refused", "&#07;x", "&#07;x"},
      {"hexadecimal reference left", "&#x41;", "&#x41;"},
      // A '<' that opens no tag is text, and the text after it stays.
      {"stray '<' before a blank", "3 < 5 and more<br>x", "3 < 5 and more" + CR + "x"},
      {"stray '<' before a digit", "a<3 b", "a<3 b"},
      {"stray '<' at the end", "a <", "a <"},
      {"comment and declaration are tags", "a<!-- c -->b<?x?>c", "a b c"},
  };
  // The row's Name goes into the message, so a failure reports which case broke.
  for (const TStripCase& c : cases) EXPECT_EQ(StripHtmlTags(c.Html), c.Text) << c.Name;
}

TEST(StripHtmlTags, LineBreakThenWhiteSpace) {
  // A block end is a character of its own: white space after it still gives one space.
  EXPECT_EQ(StripHtmlTags("a<br> b"), "a" + CR + " b");
  // Empty input gives empty output and no line break.
  EXPECT_EQ(StripHtmlTags(""), "");
}

TEST(StripTagsForContext, Table) {
  // Compared with StripHtmlTags, the context stripper breaks at </a>, gives two breaks per <p>,
  // does not know <br/> or </td>, turns no-break spaces into plain spaces, needs the ';' on
  // typographic references and lacks &bull; and &ocirc;. Text up to a leading '>' is dropped
  // because it began inside a tag, and a removed script leaves its space.
  const TStripCase cases[] = {
      {"link end breaks the line", "x</a>y", "x" + CR + "y"},
      {"image link gives no break", "<a href=q><img src=i></a>y", "y"},
      {"text begun inside a tag", "class=x>Hello", "Hello"},
      {"paragraphs give two breaks", "a<p>b</p>c", "a" + CR + CR + "b" + CR + CR + "c"},
      {"self-closing break unknown", "x<br/>y", "x y"},
      {"table cell end unknown", "a</td>b", "a b"},
      {"no-break space", "a\xA0\xA0" "b&nbsp;&nbsp;c", "a b c"},
      {"reference 160 is a space", "a&#160;b", "a b"},
      {"doubled spaces dropped", "a  <b> </b>  b", "a b"},
      {"typographic forms need the semicolon", "&#8220;q&#8221", "\"q&#8221"},
      {"no bullet, no circumflex", "&bull;&ocirc;", "&bull;&ocirc;"},
      {"accents and umlauts", "&eacute;&Uuml;", "eU"},
      {"script dropped, its space kept", "<script>x<y</script>z", " z"},
      {"wide reference left as text", "&#8226;", "&#8226;"},
      {"stray '<' kept with what follows", "3 < 5 > 2 <b>x</b>", "3 < 5 > 2 x"},
  };
  for (const TStripCase& c : cases) EXPECT_EQ(StripTagsForContext(c.Html), c.Text) << c.Name;
  EXPECT_EQ(StripTagsForContext(""), "");
}

// Counts matches with the search restarting one past each hit, so overlaps count: "aa" in "aaa"
// gives 2.
int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(BuildHitContext, MarksTheValueAndMapsLineBreaks) {
  const std::string text = "Call Jane Roe\r\nat the office";
  // Positions are 1-based and inclusive: "Call " is five characters, so 6..13 covers the
  // eight-character value.
  const std::string c = BuildHitContext(text, 6, 13, 120);
  // The expected text shows one space added on each side of the marked value and each of CR and LF
  // turned into \a.
  EXPECT_EQ(c, "Call  " + std::string(HitOpenMarker) + "Jane Roe" + std::string(HitCloseMarker) +
                   " \a\aat the office");
  EXPECT_EQ(Count(c, std::string(HitOpenMarker)), 1);
  // No CR survives, since every line break became \a.
  EXPECT_EQ(c.find('\r'), std::string::npos);
}

TEST(BuildHitContext, WidthBelowAHundredCountsAsAHundred) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
  // find gives a 0-based index, so +1 makes it 1-based; to = from + 5 covers the six characters of
  // "word30".
  const int from = static_cast<int>(text.find("word30")) + 1, to = from + 5;
  const std::string narrow = BuildHitContext(text, from, to, 50);
  // A width of 50 must give exactly the text a width of 100 gives.
  EXPECT_EQ(narrow, BuildHitContext(text, from, to, 100));
  // The value's last character occurs once, inside the markers.
  const std::string value = text.substr(from - 1, to - from + 1);
  EXPECT_EQ(Count(narrow, value), 1);
  const size_t open = narrow.find(HitOpenMarker);
  EXPECT_EQ(narrow.substr(open + HitOpenMarker.size(), value.size()), value);
  // Upper bound: the 100-character width, the value, both markers and a few added spaces.
  EXPECT_LE(narrow.size(), 102 + value.size() + HitOpenMarker.size() + HitCloseMarker.size() + 2);
}

TEST(BuildHitContext, StopsAtABlockOfLineBreaks) {
  const std::string text = "old part\r\n\r\n\r\n\r\nJane Roe\r\nfirst\r\n\r\n\r\n\r\n\r\nnext part";
  // "old part" (8) plus four CR LF pairs (8) make 16 characters, so the value starts at position
  // 17 and ends at 24.
  const int from = 17, to = 24;
  ASSERT_EQ(text.substr(from - 1, to - from + 1), "Jane Roe");
  // Four or more line breaks in a row count as a block the context does not cross; the single
  // break after the value does not stop it.
  const std::string c = BuildHitContext(text, from, to, 120);
  EXPECT_EQ(c.find("old part"), std::string::npos);
  EXPECT_EQ(c.find("next part"), std::string::npos);
  EXPECT_NE(c.find("first"), std::string::npos);
}

TEST(BuildHitContext, StripsTagsFromASideThatHoldsThem) {
  const std::string text = "<td><b>Name:</b></td><td>Jane Roe</td><td>CEO</td>";
  const int from = static_cast<int>(text.find("Jane")) + 1;
  // from + 7 ends the range on the eighth character of the value.
  const std::string c = BuildHitContext(text, from, from + 7, 120);
  EXPECT_EQ(c.find("<td>"), std::string::npos);
  EXPECT_NE(c.find("Name:"), std::string::npos);
  EXPECT_NE(c.find("CEO"), std::string::npos);
}

TEST(BuildTrailingContext, HalfTheWidthFromTheStart) {
  std::string text = "x<b>y</b>\r\n";
  for (int i = 0; i < 40; ++i) text += "abcde";
  // With a width of 120 the trailing context is 60 characters, half the width.
  const std::string t = BuildTrailingContext(text, 99, 1, 120);
  EXPECT_EQ(t.size(), 60u);
  // With tags on that side the context stripper took the line break for a space.
  EXPECT_EQ(t.substr(0, 5), "xy ab");
  // The default variant gives 100 characters from the same text.
  EXPECT_EQ(BuildDefaultTrailingContext(text, 0, 1).size(), 100u);
}

// Bytes above 127 are neither ASCII digits nor letters, and HasNoUpperCase/HasNoLowerCase ignore
// them. TrimToLetters strips non-letters from both ends but keeps an inner apostrophe;
// ProperCaseHyphenated capitalises each hyphen part of the first word only, lowering the rest.
TEST(HtmlTextUtilities, CharacterAndCaseTests) {
  EXPECT_TRUE(IsAsciiDigit('7'));
  EXPECT_FALSE(IsAsciiDigit('\xB2'));
  EXPECT_TRUE(IsAsciiLetter('q') && IsAsciiLetter('Q'));
  EXPECT_FALSE(IsAsciiLetter('\xE9'));
  EXPECT_EQ(TrimToLetters("  (O'Brien), "), "O'Brien");
  EXPECT_EQ(TrimToLetters("123 -"), "");
  EXPECT_EQ(ProperCaseHyphenated("ANN-MARIE SMITH"), "Ann-Marie smith");
  EXPECT_EQ(ProperCaseHyphenated("jean-luc"), "Jean-Luc");
  EXPECT_TRUE(HasNoUpperCase("abc 1\xC9"));
  EXPECT_FALSE(HasNoUpperCase("abC"));
  EXPECT_TRUE(HasNoLowerCase("ABC 1\xE9"));
  EXPECT_FALSE(HasNoLowerCase("ABc"));
}

TEST(IsProperCaseName, Table) {
  // All-capital names pass and all-lower ones fail, except the digit-only "123" and "mcDonald";
  // the prefixes Mc, Mac, Van, De, La, Di, Du, O' and D' allow a second capital, while "McD" and
  // mixed capitals elsewhere fail; trailing spaces are ignored.
  const struct {
    const char* Name;
    bool Proper;
  } cases[] = {
      {"Smith", true},     {"SMITH", true},       {"mary smith", false}, {"Mary Smith", true},
      {"McDonald", true},  {"McDONALD", false},   {"MacArthur", true},   {"VanBuren", true},
      {"O'Brien", true},   {"ONeil", true},       {"DeVito", true},      {"DeLaCruz", true},
      {"LaSalle", true},   {"JoHNson", false},    {"DiMaggio", true},    {"DuPont", true},
      {"D'Angelo", true},  {"McD", false},        {"smith", false},      {"Jones  ", true},
      {"123", true},       {"DeLaCRUZ", false},   {"mcDonald", true},    {"OBrIen", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProperCaseName(c.Name), c.Proper) << c.Name;
}

TEST(ReversePos, LastOccurrenceEnd) {
  // ReversePos returns the 1-based position of the last character of the last match: the spaces in
  // "Mary Ann Smith" stand at 5 and 9, giving 9. When the needle is absent, empty or longer than
  // the text, it returns the text's length plus one.
  EXPECT_EQ(ReversePos(" ", "Mary Ann Smith"), 9);
  EXPECT_EQ(ReversePos("ab", "xabyab"), 6);
  EXPECT_EQ(ReversePos("ab", "abxy"), 2);
  EXPECT_EQ(ReversePos("q", "abc"), 4);
  EXPECT_EQ(ReversePos("", "abc"), 4);
  EXPECT_EQ(ReversePos("a", ""), 1);
  EXPECT_EQ(ReversePos("abcd", "bcd"), 4);
}

TEST(FindStateZipPair, Table) {
  // The last pair in the text wins; state and ZIP must be split by a space or comma; the ZIP must
  // be exactly five digits, though a "-1234" suffix is cut off; case and unknown two-letter codes
  // are accepted.
  const struct {
    const char* Text;
    bool Found;
    const char* State;
    const char* Zip;
  } cases[] = {
      {"Suite 4, TX 78701, then MA 02134", true, "MA", "02134"},
      {"TX78701", false, "", ""},
      {"Austin, TX 787012", false, "", ""},
      {"Austin,TX,78701", true, "TX", "78701"},
      {"tx 78701", true, "tx", "78701"},
      {"TX 78701-1234", true, "TX", "78701"},
      {"QQ 12345", true, "QQ", "12345"},
      {"TX 7870", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    // Seeding both outputs with "old" shows they are cleared when nothing is found.
    std::string state = "old", zip = "old";
    EXPECT_EQ(FindStateZipPair(c.Text, state, zip), c.Found) << c.Text;
    EXPECT_EQ(state, c.State) << c.Text;
    EXPECT_EQ(zip, c.Zip) << c.Text;
  }
}

TEST(CleanNameWords, IsTheWordCaseRoutine) {
  // For these inputs CleanNameWords must give exactly what NormalizeWordCase gives.
  for (const char* s : {"ACME WIDGETS INC", "john  q. public", "v.p. of SALES"})
    EXPECT_EQ(CleanNameWords(s), NormalizeWordCase(s)) << s;
}

}  // namespace
