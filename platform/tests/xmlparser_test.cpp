/*
 * Tests the pull parser by scanning short documents and comparing what each step delivers. Parts
 * turns a whole scan into one text, one line per part with its kind, byte offset, name, attributes
 * and content, so a single comparison checks both order and offsets. Parts calls StartScan first,
 * so the same loaded document can be scanned again. The other tests cover reference replacement,
 * attribute whitespace, encoding chosen by the declaration, and a content hook in a subclass. They
 * also cover error messages with offsets, name rules, loading from the current stream position,
 * and finding where a declaration ends.
 */
#include "platform/xmlparser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line per part: kind, name and content, so a whole scan reads as one expected text.
std::string Parts(TXmlParser& p) {
  // The names are indexed by the value of CurPartType, so their order follows the numbering of the
  // part types.
  static const char* kinds[] = {"none",  "prolog", "comment", "pi",      "dtd",
                                "start", "empty",  "end",     "content", "cdata"};
  std::string out;
  p.StartScan();
  while (p.Scan()) {
    out += kinds[p.CurPartType()];
    out += "@" + std::to_string(p.CurStart());
    if (!p.CurName().empty()) out += " " + p.CurName();
    for (int i = 0; i < p.AttrCount(); ++i) out += " " + p.AttrName(i) + "=[" + p.AttrValue(i) + "]";
    // Only text and CDATA parts have their content shown.
    if (p.CurPartType() == ptContent || p.CurPartType() == ptCData) out += " [" + p.CurContent() + "]";
    out += "\n";
  }
  return out;
}

std::string Scan(std::string_view doc) {
  TXmlParser p;
  p.LoadFromBuffer(doc);
  return Parts(p);
}

TEST(XmlParser, DeliversEveryKindOfPartWithItsOffset) {
  // Offsets are bytes from the start of the buffer; the '>' inside the quoted entity value does
  // not end the doctype, which is why the comment starts at 52.
  EXPECT_EQ(Scan("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x>\">]><!-- c --><?pi d?>"
                 "<r a='1' b = \"2\">t<e/><![CDATA[<raw> &amp;]]></r>"),
            "prolog@0 xml\n"
            "dtd@21 DOCTYPE\n"
            "comment@52\n"
            "pi@62 pi\n"
            "start@70 r a=[1] b=[2]\n"
            "content@87 [t]\n"
            "empty@88 e\n"
            "cdata@92 [<raw> &amp;]\n"
            "end@115 r\n");
}

TEST(XmlParser, ReplacesReferences) {
  struct Case {
    const char* doc;
    const char* content;
  } cases[] = {
      {"<a>&amp;&lt;&gt;&quot;&apos;</a>", "&<>\"'"},
      {"<a>&#65;&#x42;&#X43;</a>", "AB&#X43;"},          // only a lower-case x marks hex
      {"<a>&#8364;&#233;&#x9;</a>", "\x80\xE9\t"},       // to the Windows-1252 byte
      {"<a>&#x4E2D;</a>", "?"},                          // no such byte
      {"<a>&#0;&#x110000;&bogus;& x</a>", "&#0;&#x110000;&bogus;& x"},  // left as written
      {"<a>&#129;</a>", "\x81"},
  };
  // The first Scan delivers the start tag, the second the text inside it.
  for (const auto& c : cases) {
    TXmlParser p;
    p.LoadFromBuffer(c.doc);
    ASSERT_TRUE(p.Scan());
    ASSERT_TRUE(p.Scan()) << c.doc;
    EXPECT_EQ(p.CurPartType(), ptContent);
    EXPECT_EQ(p.CurContent(), c.content) << c.doc;
  }
}

TEST(XmlParser, AttributeWhitespaceBecomesSpacesButReferencesKeepTheirCharacter) {
  TXmlParser p;
  // A literal tab, CR and LF each become a space, so CR-LF gives two spaces, while character
  // references keep the tab, newline and carriage return.
  p.LoadFromBuffer("<a v=\"x\ty\r\nz&#9;&#10;&#13;&amp;\"/>");
  ASSERT_TRUE(p.Scan());
  ASSERT_EQ(p.AttrCount(), 1);
  EXPECT_EQ(p.AttrValue(0), "x y  z\t\n\r&");
}

TEST(XmlParser, EncodingFollowsTheDeclaration) {
  struct Case {
    const char* decl;
    const char* expected;
  } cases[] = {
      {"", "\xC3\xA9\xE2\x82\xAC"},                                      // none: byte for byte
      {"<?xml version=\"1.0\"?>", "\xE9\x80"},                             // no encoding: UTF-8
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", "\xE9\x80"},
      {"<?xml version='1.0' encoding = 'ISO-8859-1'?>", "\xC3\xA9\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    // The same bytes appear in an attribute, in text and in CDATA, and all three must decode
    // alike.
    std::string doc = std::string(c.decl) + "<a b=\"\xC3\xA9\xE2\x82\xAC\">\xC3\xA9\xE2\x82\xAC<![CDATA[\xC3\xA9\xE2\x82\xAC]]></a>";
    TXmlParser p;
    p.LoadFromBuffer(doc);
    std::vector<std::string> texts;
    while (p.Scan()) {
      if (p.CurPartType() == ptStartTag) texts.push_back(p.AttrValue(0));
      if (p.CurPartType() == ptContent || p.CurPartType() == ptCData) texts.push_back(p.CurContent());
    }
    // Three texts: the attribute value, the text and the CDATA.
    ASSERT_EQ(texts.size(), 3u) << c.decl;
    for (const auto& t : texts) EXPECT_EQ(t, c.expected) << c.decl;
  }
}

TEST(XmlParser, ByteOrderMarkIsContentAtOffsetZero) {
  // A byte-order mark before the declaration is delivered as ordinary content and shifts every
  // later offset by three.
  EXPECT_EQ(Scan("\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>"),
            "content@0 [\xEF\xBB\xBF]\nprolog@3 xml\nempty@24 a\n");
}

class TrimmingParser : public TXmlParser {
protected:
  // Strips trailing spaces only; content left empty is then not delivered by the parser.
  void NormalizeContent(std::string& content) override {
    while (!content.empty() && content.back() == ' ') content.pop_back();
  }
};

TEST(XmlParser, ContentThatTheHookEmptiesIsNotDelivered) {
  TrimmingParser p;
  p.LoadFromBuffer("<a>   <b>x </b>  </a>");
  EXPECT_EQ(Parts(p), "start@0 a\nstart@6 b\ncontent@9 [x]\nend@11 b\nend@17 a\n");
  // With Normalize off, the hook is not called, so whitespace-only text between tags is delivered
  // as it stands.
  p.Normalize = false;
  EXPECT_EQ(Parts(p),
            "start@0 a\ncontent@3 [   ]\nstart@6 b\ncontent@9 [x ]\nend@11 b\ncontent@15 [  ]\nend@17 a\n");
}

TEST(XmlParser, MalformedMarkupRaisesWithItsOffset) {
  struct Case {
    const char* doc;
    const char* message;
  } cases[] = {
      {"<a>x<", "Unterminated markup at 4"},
      {"<a b=\"1", "Unterminated markup at 0"},
      {"<a", "Unterminated markup at 0"},
      {"<!-- x", "Unterminated markup at 0"},
      {"<![CDATA[x", "Unterminated markup at 0"},
      {"<?pi x", "Unterminated markup at 0"},
      {"<!DOCTYPE x [", "Unterminated markup at 0"},
      {"</a", "Unterminated markup at 0"},
      {"a < b", "Invalid tag at 2"},
      {"<a b>", "Invalid tag at 0"},
      {"<a b=1>", "Invalid tag at 0"},
      {"<a /x>", "Invalid tag at 0"},
      {"</a b>", "Invalid tag at 0"},
      {"</>", "Invalid tag at 0"},
      // Element and attribute names, at the byte no name may hold there.
      {"<1a/>", "Invalid name at 1"},
      {"<-a/>", "Invalid name at 1"},
      {"<a&b/>", "Invalid name at 2"},
      {"<a\x01/>", "Invalid name at 2"},
      {"<a\x7F/>", "Invalid name at 2"},
      {"<r \x01x='v'/>", "Invalid name at 3"},
      {"<r x;y='v'/>", "Invalid name at 4"},
      {"<r .x='v'>", "Invalid name at 3"},
      {"<r></r!>", "Invalid name at 6"},
      {"</9>", "Invalid name at 2"},
  };
  for (const auto& c : cases) {
    TXmlParser p;
    p.LoadFromBuffer(c.doc);
    try {
      // The scan runs to the end, since the error may come at any part, not only the first.
      while (p.Scan()) {
      }
      ADD_FAILURE() << "no error for " << c.doc;
    } catch (const EXmlParserError& e) {
      // Messages end with the byte offset of the fault: the opening '<' for unterminated markup
      // and bad tags, and the offending byte for names.
      EXPECT_EQ(e.Message, c.message) << c.doc;
    }
  }
}

TEST(XmlParser, NamesXMLAllowsAreDelivered) {
  // A leading underscore or colon, digits, dots, dashes and colons after the first byte, and bytes
  // above 127 are all accepted in names.
  EXPECT_EQ(Scan("<_a.1-b:c :x='1' X-9.y='2'><\xE9t\xE9/></_a.1-b:c>"),
            "start@0 _a.1-b:c :x=[1] X-9.y=[2]\n"
            "empty@27 \xE9t\xE9\n"
            "end@33 _a.1-b:c\n");
  // Only the names of elements and attributes are checked.
  EXPECT_EQ(Scan("<?1pi x?><!DOCTYPE 1r><r/>"), "pi@0 1pi\ndtd@9 DOCTYPE\nempty@22 r\n");
}

TEST(XmlParser, LoadsTheRestOfAStream) {
  TStringStream in("skip<a>x</a>");
  // The parser takes only what is left from the stream's position, so offsets count from the first
  // byte after the four skipped.
  in.SetPosition(4);
  TXmlParser p;
  p.LoadFromStream(in);
  EXPECT_EQ(std::string(p.DocBuffer()), "<a>x</a>");
  // DocSize counts the eight bytes loaded, not the whole stream.
  EXPECT_EQ(p.DocSize(), 8u);
  EXPECT_EQ(Parts(p), "start@0 a\ncontent@3 [x]\nend@4 a\n");
}

// The end of a declaration is the first '>' outside quotes and the internal subset's brackets.
TEST(XmlDeclarationEnd, SkipsQuotesAndTheInternalSubset) {
  struct Case {
    const char* text;
    size_t from;
    size_t end;  // npos: the text ends first
  } cases[] = {
      {"<!DOCTYPE a>", 2, 11},
      {"<!DOCTYPE a SYSTEM \"x>y\">", 2, 24},
      {"<!DOCTYPE a SYSTEM 'x>\"'>", 2, 24},
      {"<!DOCTYPE a [<!ENTITY e \"v\">]>", 2, 29},
      {"<!DOCTYPE a [[]>]>", 2, 17},
      {"<!DOCTYPE a ]]>", 2, 14},  // a stray bracket does not count below none
      {"<!DOCTYPE a [>", 2, std::string_view::npos},
      {"<!DOCTYPE a \"x>", 2, std::string_view::npos},
      {"<!x>", 5, std::string_view::npos},
      {"", 0, std::string_view::npos},
  };
  // The from value is where the search starts, past the opening "<!". Brackets nest, so "[[]>"
  // does not end the declaration, and a from beyond the end of the text gives npos rather than
  // failing.
  for (const Case& c : cases) EXPECT_EQ(FindDeclarationEnd(c.text, c.from), c.end) << c.text;
}

}  // namespace
