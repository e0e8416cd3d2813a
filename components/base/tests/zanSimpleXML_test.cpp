/*
 * Tests the small XML library: escaping and attribute formatting, the TElement tree with its
 * searches and pruning, the compact, pretty and line writers, the scanner's options, limits,
 * callbacks and error texts, and loading and saving files. Documents are mostly built in memory or
 * parsed from literal strings with ParseXMLString, and written output is often parsed again to
 * prove it round trips. Format errors arrive as EXML, and the Message helper turns such a throw
 * into its text so tables of cases can compare messages. File tests read documents from a data
 * directory and write only under per-test temporary directories.
 */
#include "components/base/settings/zanSimpleXML.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "components/base/codecs/zanStreamUtils.h"
#include "platform/codepage.h"
#include "testing/support/missingpackage.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so line endings are compared byte for byte.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// VELMORA_TEST_DATA, when set, replaces the relative "data" directory; documents live in its xml
// subdirectory.
fs::path DataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data") / "xml";
}

class XmlTempDir {
public:
  // mkdtemp replaces the XXXXXX in the buffer in place and creates the directory; path takes the
  // returned name.
  XmlTempDir() {
    std::string t = (fs::temp_directory_path() / "zanxml.XXXXXX").string();
    path = mkdtemp(t.data());
  }
  // Removes the directory with everything the test wrote into it.
  ~XmlTempDir() { fs::remove_all(path); }
  fs::path path;
};

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Returns the list so it can be filled and passed in one expression.
TStringList& Fill(TStringList& list, std::initializer_list<const char*> lines) {
  for (const char* l : lines) list.Add(l);
  return list;
}

// Only EXML is caught; other exceptions pass through to the test, and no throw at all gives "(no
// EXML)" so a message comparison fails visibly.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const EXML& e) {
    return e.Message;
  }
  return "(no EXML)";
}

// ------------------------------------------------------------------------------------------
// Escaping

std::string ExpectedEscape(int b) {
  // The five markup characters become named entities, and tab, line feed and carriage return
  // become numeric references, so XML attribute normalisation cannot turn them into blanks.
  switch (b) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
  }
  // XML cannot carry the other controls: a blank keeps the words around them apart.
  if (b < 32) return " ";
  // Printable ASCII and 127 pass unchanged; bytes from 128 up are read as Windows-1252 and written
  // as a numeric reference to their Unicode code point.
  if (b < 128) return std::string(1, static_cast<char>(b));
  return "&#" + std::to_string(codepage::Cp1252ToUnicode(static_cast<unsigned char>(b))) + ";";
}

TEST(EscapeXMLText, EveryByteValue) {
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(EscapeXMLText(std::string(1, static_cast<char>(b))), ExpectedEscape(b)) << "byte " << b;
  EXPECT_EQ(EscapeXMLText("\x80\xE9\x7F"), "&#8364;&#233;\x7F");
  EXPECT_EQ(EscapeXMLText(""), "");
  EXPECT_EQ(EncodeXMLText("a<b"), "a&lt;b");
  // Each of the 1000 bytes becomes the same seven-character reference as in the mixed case, 7000
  // characters in all.
  EXPECT_EQ(EscapeXMLText(std::string(1000, '\x80')).size(), 7000u);
}

TEST(EscapeXMLText, EveryByteRoundTripsThroughTextAndAttributes) {
  std::string all;
  // Every byte XML can carry: 1 to 255 except the controls below 32 other than tab, line feed and
  // carriage return.
  for (int b = 1; b < 256; ++b)
    if (b >= 32 || b == '\t' || b == '\n' || b == '\r') all += static_cast<char>(b);
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    TElement e("a");
    e.Text = "x" + one + "y";
    e.Attributes.SetValues("v", e.Text);
    // xoKeepContent stops the scanner from collapsing the whitespace characters under test.
    auto back = ParseXMLString(e.GetXML(false), xoKeepContent);
    // A control written as a blank reads back as "x y", byte 0 included; every other byte must
    // return unchanged in both text and attribute.
    std::string expected = ExpectedEscape(b) == " " ? "x y" : e.Text;
    EXPECT_EQ(back->Text, expected) << "byte " << b;
    EXPECT_EQ(back->Attributes.Values("v"), expected) << "byte " << b;
  }
  TElement e("a", all);
  e.Attributes.SetValues("v", "x" + all + "x");  // attribute values are trimmed on output
  auto back = ParseXMLString(e.GetXML(true), xoKeepContent);
  EXPECT_EQ(back->Text, all);
  EXPECT_EQ(back->Attributes.Values("v"), "x" + all + "x");
}

TEST(FormatXMLAttributes, PairsOfLinesWithAnEqualsSign) {
  TStringList list;
  // Each line is split at its first equals sign, name and value are trimmed, the value is escaped,
  // and lines without an equals sign are skipped; an empty list gives an empty string.
  EXPECT_EQ(FormatXMLAttributes(list), "");
  EXPECT_EQ(FormatXMLAttributes(Fill(list, {" a = 1 ", "skipped", "b=x\"<y", "c=="})),
            "a=\"1\" b=\"x&quot;&lt;y\" c=\"=\"");
}

TEST(FormatXMLAttributes, NamesADocumentCannotHoldAreRefused) {
  // Each message ends with the name as given, bytes outside printable ASCII shown as \x and two
  // hex digits.
  struct Case {
    std::vector<const char*> lines;
    const char* message;
  } cases[] = {
      {{"1a=v"}, "Invalid attribute name: 1a"},
      {{"=v"}, "Invalid attribute name: "},
      {{"a b=v"}, "Invalid attribute name: a b"},
      {{"a&b=v"}, "Invalid attribute name: a&b"},
      {{"caf\xE9=v"}, "Invalid attribute name: caf\\xE9"},
      {{"a=1", "b=2", "a=3"}, "Duplicate attribute name: a"},
      {{" a=1", "a =2"}, "Duplicate attribute name: a"},  // the same once trimmed
  };
  for (const auto& c : cases) {
    TStringList list;
    for (const char* l : c.lines) list.Add(l);
    EXPECT_EQ(Message([&] { FormatXMLAttributes(list); }), c.message) << c.lines[0];
  }
  // Names in another case are other names; a long list is checked as well as a short one.
  TStringList list;
  // a and A are different names here, unlike in the scanner, which matches repeated attribute
  // names without case.
  Fill(list, {"a=1", "A=2"});
  EXPECT_EQ(FormatXMLAttributes(list), "a=\"1\" A=\"2\"");
  for (int i = 0; i < 20; ++i) list.Add("n" + std::to_string(i) + "=v");
  EXPECT_NO_THROW(FormatXMLAttributes(list));
  // The repeat is found as the 23rd line, far from the first n13.
  list.Add("n13=again");
  EXPECT_EQ(Message([&] { FormatXMLAttributes(list); }), "Duplicate attribute name: n13");
}

TEST(XMLSpace, Tests) {
  // IsXMLSpace counts carriage return as space and IsXMLSpaceNoCR does not.
  EXPECT_TRUE(IsXMLSpace('\r'));
  EXPECT_FALSE(IsXMLSpaceNoCR('\r'));
  EXPECT_TRUE(IsXMLSpaceNoCR('\t'));
  EXPECT_FALSE(ContainsNonWhitespace(" \t\r\n"));
  EXPECT_TRUE(ContainsNonWhitespace(" x "));
}

// ------------------------------------------------------------------------------------------
// Tree

TEST(TElement, ChildrenAndSearches) {
  TElement root("root");
  EXPECT_EQ(root.ChildCount(), 0);
  root.AddElement("Item", "1");
  root.AddElement("other", "x");
  // Names are stored as given; this child differs from the first only in case.
  TElement* second = root.AddElement("ITEM", "2");
  EXPECT_EQ(second->Parent, &root);
  EXPECT_TRUE(root.HasChild("Item"));
  // Searches compare with case unless xfIgnoreCase is passed.
  EXPECT_FALSE(root.HasChild("item"));
  EXPECT_TRUE(root.HasChild("item", xfIgnoreCase));
  // With two matches, the first child in order supplies the text.
  EXPECT_EQ(root.GetChildText("item", xfIgnoreCase), "1");
  std::string text = "stale";
  // On failure the out parameter is emptied, not left stale.
  EXPECT_FALSE(root.TryGetChildText("none", text));
  EXPECT_EQ(text, "");

  std::vector<std::string> found;
  // FindFirst starts a search whose position the element itself keeps, FindNext continues it until
  // null, and a later FindFirst on the same element starts over.
  for (TElement* e = root.FindFirst("item", xfIgnoreCase); e; e = root.FindNext()) found.push_back(e->Text);
  EXPECT_EQ(found, (std::vector<std::string>{"1", "2"}));
  // Once exhausted, FindNext keeps returning null.
  EXPECT_EQ(root.FindNext(), nullptr);
  EXPECT_EQ(root.FindFirst("ITEM"), second);

  // Indices outside 0 to ChildCount()-1 throw EListError on either side.
  EXPECT_THROW(root.GetChild(3), EListError);
  EXPECT_THROW(root.GetChild(-1), EListError);

  // ExtractChild hands over ownership and closes the gap, leaving two children.
  std::unique_ptr<TElement> taken = root.ExtractChild(0);
  EXPECT_EQ(taken->Text, "1");
  EXPECT_EQ(root.ChildCount(), 2);
  TElement other("other");
  // AppendChild takes ownership and sets Parent to the new owner.
  other.AppendChild(std::move(taken));
  EXPECT_EQ(other.GetChild(0)->Parent, &other);

  // Detach removes the element from its parent and returns ownership of that same object, clearing
  // Parent.
  std::unique_ptr<TElement> detached = second->Detach();
  EXPECT_EQ(detached.get(), second);
  EXPECT_EQ(second->Parent, nullptr);
  EXPECT_EQ(root.ChildCount(), 1);
  // An element without a parent has nothing to leave and returns null.
  EXPECT_EQ(TElement("lone").Detach(), nullptr);
}

TEST(TElement, FindPath) {
  auto root = ParseXMLString("<r><a><x><b>1</b></x></a><c/></r>", 0);
  // Steps are separated by ";" and each moves down one child; an empty step takes the first child,
  // so "a;;b" goes to a, then x, then b.
  EXPECT_EQ(root->FindPath("a;;b")->Text, "1");
  EXPECT_EQ(root->FindPath("")->Name, "a");
  EXPECT_EQ(root->FindPath("A;X", xfIgnoreCase)->Name, "x");
  EXPECT_EQ(root->FindPath("a;nope"), nullptr);
  EXPECT_EQ(root->FindPath("c;;b"), nullptr);  // an empty step at an element without children
  EXPECT_EQ(root->FindPath("c;")->Name, "c");   // a trailing ";" adds no step
  // An empty path also takes the first child, so an element with none gives null.
  EXPECT_EQ(TElement("e").FindPath(""), nullptr);
}

TEST(TElement, RemoveEmptyChildrenPrunesDepthFirst) {
  auto root = ParseXMLString("<r><a k=\"v\"/><b><c/><d></d></b><e>x</e><f><g>y</g></f></r>", 0);
  // Pruning works bottom up: b becomes empty once c and d are gone and is removed itself, and a
  // goes despite its attribute, so only text and children keep an element.
  root->RemoveEmptyChildren();
  EXPECT_EQ(root->GetXML(false), "<r><e>x</e><f><g>y</g></f></r>");
}

TEST(TElement, ClearAndEstimate) {
  TElement e("ab", "xyz");
  e.Attributes.SetValues("k", "v");
  e.AddElement("c");
  // The expected 28 reads as 4 plus 5 for the name "ab" twice with its markup, 6 each for the
  // three characters of the text and of the attribute line "k=v", and 7 for the child "c".
  EXPECT_EQ(e.EstimateXMLSize(), 2 * 2 + 5 + 2 * 3 + 2 * 3 + (2 * 1 + 5));
  EXPECT_FALSE(e.IsEmpty());
  // Clear resets name, text, attributes and children, after which IsEmpty holds.
  e.Clear();
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.Name, "");
  EXPECT_EQ(e.Attributes.Count(), 0);
  EXPECT_EQ(e.ChildCount(), 0);
}

// ------------------------------------------------------------------------------------------
// Writers

class UpperText : public TElement {
public:
  using TElement::TElement;
  // Wraps the text in brackets so the tests can see that writers pass element text through
  // FormatText.
  std::string FormatText(const std::string& text) const override { return "[" + text + "]"; }
};

TEST(Writers, CompactPrettyAndLines) {
  TElement root("r");
  root.Attributes.SetValues("a", "x&y");
  root.Attributes.SetValues("b", "2");
  root.AddElement("c", "t<");
  root.AddElement("d");
  root.AppendChild(std::make_unique<UpperText>("u", "v"));
  // Set on purpose: the writers skip the text of an element with children.
  root.Text = "not written";

  // Compact output has no whitespace between tags and closes an empty element as <d/>.
  EXPECT_EQ(root.GetXML(false), "<r a=\"x&amp;y\" b=\"2\"><c>t&lt;</c><d/><u>[v]</u></r>");
  // Pretty output indents one tab per level and ends every line, the last included, with CR LF.
  EXPECT_EQ(root.GetXML(true),
            "<r a=\"x&amp;y\" b=\"2\">\r\n\t<c>t&lt;</c>\r\n\t<d/>\r\n\t<u>[v]</u>\r\n</r>\r\n");

  TStringList lines;
  lines.Add("kept");
  // RenderToStrings appends after the existing line, one tag per line without line endings,
  // starting at the given level, and spells an empty element as an open and close pair.
  root.RenderToStrings(lines, 1);
  EXPECT_EQ(Lines(lines), (std::vector<std::string>{"kept", "\t<r a=\"x&amp;y\" b=\"2\">", "\t\t<c>t&lt;</c>",
                                             "\t\t<d></d>", "\t\t<u>[v]</u>", "\t</r>"}));

  // Settings made with true give the pretty layout; the two-space unit and starting level 1 shift
  // every line by two blanks.
  TElementRenderSettings settings(true);
  settings.IndentUnit = "  ";
  TStringStream out;
  root.RenderToStream(out, &settings, 1);
  EXPECT_EQ(out.DataString(), "  <r a=\"x&amp;y\" b=\"2\">\r\n    <c>t&lt;</c>\r\n    <d/>\r\n    <u>[v]</u>\r\n  </r>\r\n");
  TStringStream compact;
  root.WriteToStream(compact);
  EXPECT_EQ(compact.DataString(), root.GetXML(false));
}

TEST(Writers, NamesADocumentCannotHoldAreRefused) {
  struct Case {
    std::string name;
    const char* message;
  } cases[] = {
      {std::string("b\0c", 3), "Invalid element name: b\\x00c"},
      {"", "Invalid element name: "},
      {"1a", "Invalid element name: 1a"},
      {"-a", "Invalid element name: -a"},
      {"a b", "Invalid element name: a b"},
      {"a&b", "Invalid element name: a&b"},
      {"a\x7F", "Invalid element name: a\\x7F"},
      {"caf\xE9", "Invalid element name: caf\\xE9"},  // the output is ASCII and declares nothing
  };
  XmlTempDir tmp;
  const fs::path target = tmp.path / "kept.xml";
  { std::ofstream(target) << "<old/>"; }
  // Each case puts the bad name on the second child, after a valid one, so the error comes partway
  // through writing.
  for (const auto& c : cases) {
    TElement root("root");
    root.AddElement("fine", "text");
    root.AddElement(c.name);
    EXPECT_EQ(Message([&] { root.GetXML(false); }), c.message) << c.name;
    EXPECT_EQ(Message([&] { root.GetXML(true); }), c.message) << c.name;
    TStringList lines;
    EXPECT_EQ(Message([&] { root.RenderToStrings(lines, 0); }), c.message) << c.name;
    // The save fails before the target is replaced; the check after the loop shows the old content
    // survived every attempt.
    EXPECT_EQ(Message([&] { SaveXMLFile(root, target.string(), true); }), c.message) << c.name;
  }
  EXPECT_EQ(ReadFile(target), "<old/>");
  // Every name XML allows in ASCII is written.
  TElement root("_r.1-x:y");
  root.AddElement("A")->Attributes.SetValues("x:a.b-c_1", "v");
  EXPECT_EQ(root.GetXML(false), "<_r.1-x:y><A x:a.b-c_1=\"v\"/></_r.1-x:y>");
}

TEST(Writers, OnlyAnEmptyRoot) {
  auto root = ParseXMLString("<only/>", 0);
  EXPECT_EQ(root->ChildCount(), 0);
  EXPECT_EQ(root->Text, "");
  EXPECT_EQ(root->GetXML(false), "<only/>");
  TStringList lines;
  root->RenderToStrings(lines, 0);
  // The line writer spells even an empty root as an open and close pair, while GetXML uses the
  // short form.
  EXPECT_EQ(Lines(lines), std::vector<std::string>{"<only></only>"});
}

TEST(RenderSettings, IndentIsCachedAndFollowsTheUnit) {
  TElementRenderSettings s(true);
  // Level n is the unit repeated n times; level 0 is empty.
  EXPECT_EQ(s.GetIndent(0), "");
  EXPECT_EQ(s.GetIndent(2), "\t\t");
  EXPECT_EQ(s.GetIndent(12), std::string(12, '\t'));
  s.IndentUnit = "--";
  // Changing IndentUnit after levels were cached still gives the new unit.
  EXPECT_EQ(s.GetIndent(1), "--");
}

TEST(Writers, FormatXMLStringDropsEverythingButElements) {
  // The declaration, comments and processing instructions are dropped and only the elements are
  // written again in pretty form.
  EXPECT_EQ(FormatXMLString("<?xml version=\"1.0\"?><!--c--><r><?pi x?><a>1</a><!--d--></r>"),
            "<r>\r\n\t<a>1</a>\r\n</r>\r\n");
  EXPECT_EQ(FormatXMLStringIndent("<r><a/></r>", " "), "<r>\r\n <a/>\r\n</r>\r\n");
  // An empty indent falls back to a tab.
  EXPECT_EQ(FormatXMLStringIndent("<r><a/></r>", ""), "<r>\r\n\t<a/>\r\n</r>\r\n");
}

// ------------------------------------------------------------------------------------------
// Scanner

TEST(Scanner, ContentNormalisation) {
  // By default text is trimmed and runs of whitespace become one blank; xoKeepContent keeps it
  // raw, and xoCRIsNotSpace treats carriage return as an ordinary character while still collapsing
  // the rest, so " x\r \t y\r" gives "x\r y\r". CDATA is kept verbatim under every option.
  struct Case {
    uint8_t options;
    const char* doc;
    const char* text;
  } cases[] = {
      {0, "<a>  x  y \t</a>", "x y"},
      {xoKeepContent, "<a>  x  y \t</a>", "  x  y \t"},
      {0, "<a>x\r\n\ty</a>", "x y"},
      {xoCRIsNotSpace, "<a> x\r \t y\r</a>", "x\r y\r"},
      {0, "<a><![CDATA[ x \r\n y ]]></a>", " x \r\n y "},
      {xoCRIsNotSpace, "<a><![CDATA[ x \r\n y ]]></a>", " x \r\n y "},
      {xoKeepContent, "<a><![CDATA[ x \r\n y ]]></a>", " x \r\n y "},
      {0, "<a>\n  <b/>\n</a>", ""},
      {xoKeepContent, "<a>\n  <b/>\n</a>", "\n"},   // the last whitespace part between children
      {0, "<a>one<b/>two</a>", "two"},               // a later part replaces an earlier one
  };
  for (const auto& c : cases) {
    auto root = ParseXMLString(c.doc, c.options);
    EXPECT_EQ(root->Text, c.text) << c.doc << " options " << int(c.options);
  }
  // The writers leave out the text of an element with children.
  EXPECT_EQ(ParseXMLString("<a>\n  <b/>\n</a>", xoKeepContent)->GetXML(false), "<a><b/></a>");
}

TEST(Scanner, ElementNamesAndAttributeNames) {
  // The options change element names only; the attribute keeps its prefix and case in every case.
  const char* doc = "<ns:Root xmlns:ns=\"u\"><ns:Child ns:Attr=\"v\"/></ns:Root>";
  struct Case {
    uint8_t options;
    const char* root;
    const char* child;
  } cases[] = {
      {0, "ns:Root", "ns:Child"},
      {xoUpperCaseNames, "NS:ROOT", "NS:CHILD"},
      {xoDropNamespace, "Root", "Child"},
      {xoUpperCaseNames | xoDropNamespace, "ROOT", "CHILD"},
  };
  for (const auto& c : cases) {
    auto root = ParseXMLString(doc, c.options);
    EXPECT_EQ(root->Name, c.root);
    EXPECT_EQ(root->GetChild(0)->Name, c.child);
    EXPECT_EQ(Lines(root->GetChild(0)->Attributes), std::vector<std::string>{"ns:Attr=v"});
  }
}

TEST(Scanner, EveryNameXMLAllowsIsRead) {
  auto root = ParseXMLString("<_r.1-x:y :a='1' B-2.c='2'><Caf\xC3\xA9/></_r.1-x:y>", 0);
  EXPECT_EQ(root->Name, "_r.1-x:y");
  EXPECT_EQ(Lines(root->Attributes), (std::vector<std::string>{":a=1", "B-2.c=2"}));
  EXPECT_EQ(root->GetChild(0)->Name, "Caf\xC3\xA9");  // taken byte for byte without a declaration
  // With an XML declaration, names are converted from UTF-8, so the two-byte sequence in each name
  // becomes a single byte.
  root = ParseXMLString("<?xml version=\"1.0\"?><Caf\xC3\xA9 \xC3\xA9t\xC3\xA9='x'/>", 0);
  EXPECT_EQ(root->Name, "Caf\xE9");
  EXPECT_EQ(root->Attributes.Values("\xE9t\xE9"), "x");
}

TEST(Scanner, EmptyAndRepeatedAttributes) {
  auto root = ParseXMLString("<a e=\"\" k=\"1\" K=\"2\" m='3'/>", 0);
  // An empty value stores nothing, and k then K is one name matched without case: the line keeps
  // its place and takes the last spelling and value.
  EXPECT_EQ(Lines(root->Attributes), (std::vector<std::string>{"K=2", "m=3"}));
  EXPECT_EQ(root->Attributes.Values("k"), "2");
}

// A tag with many attributes keeps the lines storing them one by one would give: a repeated
// name keeps its first place with its last spelling and value, an empty value removes it.
TEST(Scanner, ManyAttributesKeepTheLinesOfStoringThemOneByOne) {
  // A fixed seed makes the 40 random documents the same on every run.
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const int count = 1 + static_cast<int>(rng() % 300);
    std::string doc = "<r";
    TStringList expected;
    for (int i = 0; i < count; ++i) {
      std::string name = "n" + std::to_string(rng() % 40);
      // About a third of the names get a capital N, so repeats differ in case as well as in value.
      if (rng() % 3 == 0) name[0] = 'N';
      // About one value in five is empty, which removes the name when stored.
      const std::string value = rng() % 5 == 0 ? "" : "v" + std::to_string(i);
      doc += " " + name + "=\"" + value + "\"";
      // SetValues applied one attribute at a time is the reference the single pass must reproduce.
      expected.SetValues(name, value);
    }
    doc += "/>";
    EXPECT_EQ(Lines(ParseXMLString(doc, 0)->Attributes), Lines(expected)) << doc;
  }
}

TEST(Scanner, AnElementOfTwoHundredThousandAttributesLoadsInOnePass) {
  constexpr int kCount = 200000;
  std::string doc = "<r";
  for (int i = 0; i < kCount; ++i) doc += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  // A7 changes the spelling and value of a7 in place; a9 is removed by its empty value and then
  // stored again, which puts it at the end.
  doc += " A7=\"seven\" a9=\"\" a9=\"nine\"/>";
  const auto started = std::chrono::steady_clock::now();
  auto root = ParseXMLString(doc, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const TStringList& attrs = root->Attributes;
  ASSERT_EQ(attrs.Count(), kCount);
  EXPECT_EQ(attrs.Strings(0), "a0=0");
  EXPECT_EQ(attrs.Strings(7), "A7=seven");
  EXPECT_EQ(attrs.Strings(9), "a10=10");  // a9 was removed, then stored again at the end
  EXPECT_EQ(attrs.Strings(kCount - 1), "a9=nine");
  // Storing them one by one took minutes; one pass takes a fraction of a second.
  EXPECT_LT(seconds, 10.0);
  // Writing and parsing again keeps all 200000 attributes.
  EXPECT_EQ(ParseXMLString(root->GetXML(false), 0)->Attributes.Count(), kCount);
}

TEST(Scanner, ByteOrderMarks) {
  // A UTF-8 byte order mark is skipped, and the line break after it is not content even with
  // xoKeepContent.
  EXPECT_EQ(ParseXMLString("\xEF\xBB\xBF<a>x</a>", 0)->Text, "x");
  EXPECT_EQ(ParseXMLString("\xEF\xBB\xBF\r\n<a>x</a>", 0)->Text, "x");
  EXPECT_EQ(ParseXMLString("\xEF\xBB\xBF\r\n<a>x</a>", xoKeepContent)->Text, "x");
  // A mark after a blank is not at the start and counts as content, reported at offset 0.
  EXPECT_EQ(Message([] { ParseXMLString(" \xEF\xBB\xBF<a/>", xoKeepContent); }), "Unexpected content at 0");
}

// Offsets are zero-based byte positions: in "<r a.b='1' 9='2'/>" the name 9 starts at byte 11, and
// in "<r><b\0c/></r>" the NUL is byte 5. Trailing content is reported where it begins, at 4 right
// after "<a/>", and input with no root element at all ends in the end-of-file error.
TEST(Scanner, EveryErrorText) {
  struct Case {
    std::string doc;
    const char* message;
  } cases[] = {
      {"<a/><b/>", "Document contains more than one root node"},
      {"<a></a><b></b>", "Document contains more than one root node"},
      {"<a>", "Unexpected end of file"},
      {"<a><b></b>", "Unexpected end of file"},
      {"", "Unexpected end of file"},
      {"  \r\n ", "Unexpected end of file"},
      {"<!-- only a comment -->", "Unexpected end of file"},
      {"</x>", "Unexpected end tag: x"},
      {"<a></a></a>", "Unexpected end tag: a"},
      {"<a><b></a></b>", "Unexpected end tag: a"},      // does not close the open tag
      {"<a><b></c></a>", "Unexpected end tag: c"},
      {"x<a/>", "Unexpected content at 0"},
      {"<a/>  tail", "Unexpected content at 4"},
      {"<a>x<", "Unterminated markup at 4"},         // from the pull scanner
      {"<a><b =\"1\"/></a>", "Invalid tag at 3"},
      // A name no XML document may hold, at the byte that cannot stand there.
      {std::string("<r><b\0c/></r>", 13), "Invalid name at 5"},
      {"<r a.b='1' 9='2'/>", "Invalid name at 11"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Message([&] { ParseXMLString(c.doc, 0); }), c.message) << c.doc;
}

TEST(Scanner, NestingIsBounded) {
  auto nested = [](int depth) {
    std::string doc;
    for (int i = 0; i < depth; ++i) doc += "<e>";
    for (int i = 0; i < depth; ++i) doc += "</e>";
    return doc;
  };
  // Exactly kMaxXMLDepth levels load; one more raises the depth error.
  EXPECT_NO_THROW(ParseXMLString(nested(kMaxXMLDepth), 0));
  EXPECT_EQ(Message([&] { ParseXMLString(nested(kMaxXMLDepth + 1), 0); }), "Elements nested too deeply");
  // Even when every subtree is skipped the depth is still counted, so skipping does not lift the
  // limit.
  auto skipAll = [](TSimpleXMLScanner&, TElement*, int, bool& skip) { skip = true; };
  EXPECT_EQ(Message([&] { ParseXMLString(nested(kMaxXMLDepth + 1), 0, {}, skipAll); }),
            "Elements nested too deeply");
}

TEST(Scanner, SkippedSubtree) {
  int calls = 0;
  // Runs at each element start with its depth, the root being 0; setting skip drops everything the
  // element contains.
  auto skipB = [&](TSimpleXMLScanner&, TElement* e, int depth, bool& skip) {
    ++calls;
    if (e->Name == "b") {
      EXPECT_EQ(depth, 1);
      skip = true;
    }
  };
  auto root = ParseXMLString("<a><b k=\"v\">text<c>1</c><d/><b><e/></b></b><f>2</f></a>", 0, {}, skipB);
  EXPECT_EQ(calls, 3);  // a, b and f; nothing inside the skipped b
  // The skipped b keeps its attribute but loses its text and children, and the inner b inside it
  // does not end the skip early.
  EXPECT_EQ(root->GetXML(false), "<a><b k=\"v\"/><f>2</f></a>");
  // Tags inside a skipped subtree are still checked.
  EXPECT_EQ(Message([&] { ParseXMLString("<a><b><c></b></a>", 0, {}, skipB); }), "Unexpected end tag: b");
  EXPECT_EQ(Message([&] { ParseXMLString("<a><b><c>", 0, {}, skipB); }), "Unexpected end of file");
}

TEST(Scanner, ProgressRisesWithinBounds) {
  std::string doc = "<r>";
  for (int i = 0; i < 300; ++i) doc += "<i>" + std::to_string(i) + "</i>";
  doc += "</r>";
  std::vector<int> seen;
  // The callback receives the share of the document read so far, in percent.
  ParseXMLString(doc, 0, [&](TSimpleXMLScanner&, int p) { seen.push_back(p); });
  ASSERT_FALSE(seen.empty());
  // Reports start at 0, rise strictly and end at 99 or 100.
  EXPECT_EQ(seen.front(), 0);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_LE(seen.back(), 100);
  EXPECT_GE(seen.back(), 99);
}

TEST(Scanner, ExceptionFromACallbackFreesTheTree) {
  TSimpleXMLScanner scanner;
  // The throw comes at the first stop element, with the tree half built.
  scanner.OnElementStart = [](TSimpleXMLScanner&, TElement* e, int, bool&) {
    if (e->Name == "stop") throw EAbort();
  };
  scanner.LoadFromBuffer("<a><b/><stop/><stop></stop></a>");
  EXPECT_THROW(scanner.Execute(), EAbort);
  // After the exception the scanner holds no root; the partial tree was freed, not kept.
  EXPECT_EQ(scanner.ExtractRoot(), nullptr);
}

TEST(Scanner, StreamFromItsCurrentPosition) {
  TStringStream in("x<a>1</a>");
  // Position 1 skips the "x" that would otherwise be unexpected content, showing that loading
  // starts at the current position.
  in.SetPosition(1);
  EXPECT_EQ(LoadXMLStream(in, 0)->Text, "1");
}

// ------------------------------------------------------------------------------------------
// Files

// Every document in data/xml: NAME.xml is loaded and saved again; it must come back byte for
// byte, or as NAME.expected when there is one (loaded with options 0 then). Files whose name
// holds "compact" are saved compact. VELMORA_REGENERATE=1 rewrites the .expected files.
TEST(Files, GoldenRoundTrips) {
  XmlTempDir tmp;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(DataDir())) {
    // Only .xml files are documents; .expected files beside them hold the wanted output.
    if (entry.path().extension() != ".xml") continue;
    ++count;
    fs::path expectedPath = entry.path();
    expectedPath.replace_extension(".expected");
    bool hasExpected = fs::exists(expectedPath);
    // Pretty unless the file name contains "compact".
    bool pretty = entry.path().filename().string().find("compact") == std::string::npos;
    // With an .expected file the document loads with normalised text; without one, xoKeepContent
    // must reproduce the input byte for byte.
    auto root = LoadXMLFile(entry.path().string(), hasExpected ? 0 : xoKeepContent);
    fs::path out = tmp.path / entry.path().filename();
    SaveXMLFile(*root, out.string(), pretty);
    std::string saved = ReadFile(out);
    // Regeneration writes the new output and skips the comparison for that file.
    if (hasExpected && std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(expectedPath, std::ios::binary) << saved;
      continue;
    }
    EXPECT_EQ(saved, ReadFile(hasExpected ? expectedPath : entry.path())) << entry.path();
  }
  // At least three documents must be found, so an empty data set cannot pass unnoticed.
  EXPECT_GE(count, 3);
}

TEST(Files, WriterOutputIsWellFormedForXmllint) {
  if (!fs::exists("/usr/bin/xmllint"))
    VELMORA_SKIP_WITHOUT_PACKAGE("libxml2-utils", "the document is checked with xmllint");
  XmlTempDir tmp;
  std::string all;
  // All 256 byte values, NUL and the controls included, go into an attribute and a text so every
  // escape path reaches the checker.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  TElement root("doc");
  root.Attributes.SetValues("all", all);
  root.AddElement("text", all)->Attributes.SetValues("k", "\"'<>&");
  root.AddElement("empty");
  // Names of every kind a document may hold, and many attributes on one element.
  TElement* names = root.AddElement("_n.1-x:y");
  for (const char* n : {"A", "z9", "_", "a.b", "a-b", "x:y", "xml_1"}) names->Attributes.SetValues(n, n);
  TElement* many = root.AddElement("many");
  for (int i = 0; i < 300; ++i) many->Attributes.SetValues("a" + std::to_string(i), std::to_string(i));
  for (const auto& entry : fs::directory_iterator(DataDir()))
    if (entry.path().extension() == ".xml") root.AppendChild(LoadXMLFile(entry.path().string(), 0));
  for (bool pretty : {false, true}) {
    fs::path out = tmp.path / (pretty ? "pretty.xml" : "compact.xml");
    SaveXMLFile(root, out.string(), pretty);
    // --noout prints nothing for a good document, and std::system returns 0 when xmllint exits
    // with status 0.
    std::string cmd = "/usr/bin/xmllint --noout '" + out.string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << out;
  }
}

TEST(Files, SaveReplacesThroughATemporaryFile) {
  XmlTempDir tmp;
  fs::path target = tmp.path / "out.xml";
  { std::ofstream(target) << "old"; }
  // Mode 0640 set on the old file must survive the replacement.
  chmod(target.c_str(), 0640);
  TElement e("new");
  SaveXMLFile(e, target.string(), false);
  EXPECT_EQ(ReadFile(target), "<new/>");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Only the target remains in the directory, so no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path), fs::directory_iterator()), 1);

  // A directory that does not exist makes the save fail with EFCreateError.
  EXPECT_THROW(SaveXMLFile(e, (tmp.path / "missing" / "x.xml").string(), false), EFCreateError);
}

TEST(Files, MissingFileRaisesTheOpenError) {
  try {
    LoadXMLFile("/nonexistent/file.xml", 0);
    FAIL();
  } catch (const EFOpenError& e) {
    // rfind from position 0 checks the prefix only; whatever follows the quoted name and full stop
    // is not compared.
    EXPECT_EQ(e.Message.rfind("Cannot open file \"/nonexistent/file.xml\". ", 0), 0u) << e.Message;
  }
}

}  // namespace
