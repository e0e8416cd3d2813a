/*
 * Checks that the structure builder turns a tag stream into a tree of typed elements with parent
 * links and outer and inner spans. It also checks the class descriptors' end-tag rules and scope
 * chains, the attribute setters, the enumeration parsers, the list splitters and the stack that
 * the builder relies on. Most tree checks go through Dump, which renders the whole structure as
 * indented text, so one string comparison covers nesting, positions and closure together. Offsets
 * are byte positions in the source: the outer span covers the tags and the inner span covers only
 * what lies between them.
 */
#include "capture/parser/html/zanHTMLStructure.h"

#include <gtest/gtest.h>

#include <string>

#include "capture/parser/html/zanDataStructs.h"

namespace {

// The tree in document order, one element per line: depth by indentation, class name, outer
// and inner span as start+length, and "!" for an element that was never closed.
std::string Dump(const THTMLStructure& s) {
  // Elements are listed in storage order, which is start-tag order, so a child's line always comes
  // after its parent's line.
  std::string out;
  for (int i = 0; i < s.GetCount(); ++i) {
    const THTMLElement* e = s.GetElement(i);
    int depth = 0;
    // Depth comes from walking Parent links, so it shows the links that ResolveNesting set rather
    // than the Children lists.
    for (const THTMLElement* p = e->Parent; p; p = p->Parent) ++depth;
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + e->ClassName() + " " +
           std::to_string(e->OuterStart) + "+" + std::to_string(e->OuterLength) + " " +
           std::to_string(e->InnerStart) + "+" + std::to_string(e->InnerLength) +
           (e->Closed ? "" : "!") + "\n";
  }
  return out;
}

// The structure lives in a temporary unique_ptr and is freed once Dump has returned its text.
std::string Tree(std::string_view html) { return Dump(*BuildHTMLStructureFromString(html)); }

template <class T>
T* As(THTMLElement* e) {
  // A wrong class records a failure without stopping the test, and the caller then gets nullptr.
  T* t = dynamic_cast<T*>(e);
  EXPECT_NE(t, nullptr) << (e ? e->ClassName() : "null");
  return t;
}

// In "<div><p>a<p>b</div>" the div's start tag ends at 5. The first p runs from 5 to 9, where the
// second p starts, and its inner span is 8..9. The </div> at 13 closes the second p at 13 and the
// div at 19.
TEST(HTMLStructure, ParagraphsCloseOneAnother) {
  // <p>a<p>b: the second closes the first where it starts; both have the same parent.
  EXPECT_EQ(Tree("<div><p>a<p>b</div>"),
            "THTMLDiv 0+19 5+8\n"
            "  THTMLParagraph 5+4 8+1\n"
            "  THTMLParagraph 9+4 12+1\n");
  // With no enclosing element both paragraphs are roots. The second one is closed at the document
  // end, 8, so its outer length is 8 - 4 = 4.
  auto s = BuildHTMLStructureFromString("<p>a<p>b");
  ASSERT_EQ(s->Roots.size(), 2u);
  EXPECT_EQ(s->GetElement(0)->OuterLength, 4);
  EXPECT_EQ(s->GetElement(1)->OuterLength, 4);  // to the document's end
}

TEST(HTMLStructure, NestedListsBoundTheirItems) {
  // The inner li is bounded by the inner ul, so it is pushed instead of closing the outer li. The
  // first </ul>, at 18, closes the inner li at 18 and the inner ul at 23.
  EXPECT_EQ(Tree("<ul><li>a<ul><li>b</ul></ul>"),
            "THTMLUnorderedList 0+28 4+19\n"
            "  THTMLListItem 4+19 8+15\n"
            "    THTMLUnorderedList 9+14 13+5\n"
            "      THTMLListItem 13+5 17+1\n");
  auto s = BuildHTMLStructureFromString("<ul><li>a<ul><li>b</ul></ul>");
  // Indices follow start-tag order: 0 is the outer ul, 1 the outer li, 2 the inner ul and 3 the
  // inner li.
  THTMLElement* innerUl = s->GetElement(2);
  ASSERT_EQ(innerUl->Children.size(), 1u);
  EXPECT_EQ(innerUl->Children[0], s->GetElement(3));
  // The outer li's only child is the inner ul, because the inner li belongs to the inner ul.
  EXPECT_EQ(s->GetElement(1)->Children.size(), 1u);
}

TEST(HTMLStructure, CellsCloseEachOtherAndTheTableClosesWhatIsOpen) {
  // The second td closes the first at 16, giving an outer length of 16 - 11 = 5. The </table> at
  // 21 pops the td and the tr and ends both at 21, then ends the table at 29 with inner span
  // 7..21.
  EXPECT_EQ(Tree("<table><tr><td>a<td>b</table>"),
            "THTMLTable 0+29 7+14\n"
            "  THTMLTableRow 7+14 11+10\n"
            "    THTMLTableCell 11+5 15+1\n"
            "    THTMLTableCell 16+5 20+1\n");
}

TEST(HTMLStructure, StrayEndTagsAreIgnored) {
  // </b> matches no open element and is dropped. The bytes before the italics still count, so the
  // italics start at 5.
  EXPECT_EQ(Tree("a</b><i>x</i>"), "THTMLItalics 5+8 8+1\n");
  // The inner row bounds the search for a cell: the td end tag after it is ignored, and the
  // outer cell stays open until the outer table closes it.
  EXPECT_EQ(Tree("<table><tr><td><table><tr></td>x</table></table>"),
            "THTMLTable 0+48 7+33\n"
            "  THTMLTableRow 7+33 11+29\n"
            "    THTMLTableCell 11+29 15+25\n"
            "      THTMLTable 15+25 22+10\n"
            "        THTMLTableRow 22+10 26+6\n");
}

TEST(HTMLStructure, EmptyElementsGetNoChildren) {
  // <br/> and <div/> are full elements: each closes at its own tag's end with an inner length of
  // 0.
  EXPECT_EQ(Tree("<br/><div/>x<b>y</b>"),
            "THTMLLineBreak 0+5 5+0\n"
            "THTMLDiv 5+6 11+0\n"
            "THTMLBold 12+8 15+1\n");
  auto s = BuildHTMLStructureFromString("<div/><b>y</b>");
  EXPECT_TRUE(s->GetElement(0)->Children.empty());
  // The bold is a root, because the empty div was never pushed and so cannot be a parent.
  EXPECT_EQ(s->GetElement(1)->Parent, nullptr);
  // An element without an end tag never holds what follows it.
  EXPECT_EQ(Tree("<img src=a><b>c</b><hr>"),
            "THTMLImage 0+11 11+0\n"
            "THTMLBold 11+8 14+1\n"
            "THTMLHR 19+4 23+0\n");
}

TEST(HTMLStructure, ElementsLeftOpenRunToTheDocumentEnd) {
  // The end is the position after the last piece the tokenizer handed over: a trailing
  // comment does not count.
  EXPECT_EQ(Tree("<div><span>ab<!-- c -->"),
            "THTMLDiv 0+13 5+8\n"
            "  THTMLSpan 5+8 11+2\n");
  // Closed implicitly, an element ends where the tag that closed it begins.
  EXPECT_EQ(Tree("<div><b>x</div>"),
            "THTMLDiv 0+15 5+4\n"
            "  THTMLBold 5+4 8+1\n");
}

TEST(HTMLStructure, TagsWithoutAClassStillCountInThePositions) {
  // The span's outer range begins at 40, not 50: the comment before its start tag is passed over
  // in the same step and falls inside the span's range, which gives a length of 24.
  EXPECT_EQ(Tree("<center><embed><blink>x</blink></center><!-- c --><span>y</span>"),
            "THTMLSpan 40+24 56+1\n");
  // A tag with no class maps to null, and Build then makes neither an element nor a node for it.
  EXPECT_EQ(TagIdToElementClass(tagCenter), nullptr);
  EXPECT_EQ(TagIdToElementClass(tagUnknown), nullptr);
  for (THtmlTag t : {tagBdo, tagBgSound, tagEmbed, tagFieldSet, tagImage, tagLegend, tagLink,
                     tagNoBr, tagNoEmbed, tagParam})
    EXPECT_EQ(TagIdToElementClass(t), nullptr) << HtmlTagName(t);
  // Tags that share a class match one another's end tags, because ResolveNesting compares classes,
  // not tags.
  EXPECT_EQ(TagIdToElementClass(tagDir), &THTMLUnorderedList::StaticClass());
  EXPECT_EQ(TagIdToElementClass(tagMenu), &THTMLUnorderedList::StaticClass());
  EXPECT_EQ(TagIdToElementClass(tagS), &THTMLStrike::StaticClass());
  EXPECT_EQ(TagIdToElementClass(tagStrike), &THTMLStrike::StaticClass());
}

TEST(HTMLStructure, ClassRules) {
  struct Case {
    const THTMLElementClass& cls;
    int rule;
  } rules[] = {
      {THTMLTableCell::StaticClass(), 1},  {THTMLTableHead::StaticClass(), 1},
      {THTMLCol::StaticClass(), 2},        {THTMLColGroup::StaticClass(), 1},
      {THTMLTable::StaticClass(), 0},      {THTMLListItem::StaticClass(), 1},
      {THTMLDefinitionData::StaticClass(), 1}, {THTMLOption::StaticClass(), 1},
      {THTMLOptionGroup::StaticClass(), 0}, {THTMLInput::StaticClass(), 2},
      {THTMLBaseFont::StaticClass(), 2},   {THTMLFont::StaticClass(), 0},
      {THTMLMeta::StaticClass(), 2},       {THTMLHTML::StaticClass(), 1},
      {THTMLDiv::StaticClass(), 0},        {THTMLElement::StaticClass(), 0},
  };
  // Rule 0 means the end tag is required, 1 that it is optional and 2 that there is none. A class
  // without its own rule takes its parent's, so TableCell gets 1 from THTMLAlignableTableElement
  // and OptionGroup falls through to THTMLElement's 0.
  for (const Case& c : rules) EXPECT_EQ(c.cls.EndTagRule(), c.rule) << c.cls.Name;

  // The scope chains: a cell is bounded by a row, a section, a table and a form; a link and
  // a font element as a cell is, not by a cell; a list item by a list and then as a cell.
  const THTMLElementClass& td = THTMLTableCell::StaticClass();
  EXPECT_TRUE(td.IsScopedBy(THTMLTableRow::StaticClass()));
  EXPECT_TRUE(td.IsScopedBy(THTMLTableBody::StaticClass()));
  EXPECT_TRUE(td.IsScopedBy(THTMLTable::StaticClass()));
  EXPECT_TRUE(td.IsScopedBy(THTMLForm::StaticClass()));
  // A cell does not bound a cell, and this is what lets a td start tag close an open td.
  EXPECT_FALSE(td.IsScopedBy(THTMLTableCell::StaticClass()));
  EXPECT_FALSE(td.IsScopedBy(THTMLDiv::StaticClass()));
  const THTMLElementClass& a = THTMLAnchor::StaticClass();
  EXPECT_FALSE(a.IsScopedBy(THTMLTableCell::StaticClass()));
  EXPECT_TRUE(a.IsScopedBy(THTMLTableRow::StaticClass()));
  // A font's chain starts at the row, so a header cell, being a cell, does not bound it.
  EXPECT_FALSE(THTMLFont::StaticClass().IsScopedBy(THTMLTableHeaderCell::StaticClass()));
  const THTMLElementClass& li = THTMLListItem::StaticClass();
  EXPECT_TRUE(li.IsScopedBy(THTMLOrderedList::StaticClass()));
  EXPECT_TRUE(li.IsScopedBy(THTMLDefinitionList::StaticClass()));
  // TableCell derives from THTMLTableData, which is the list class's own scope, so an open cell
  // bounds a list item.
  EXPECT_TRUE(li.IsScopedBy(THTMLTableCell::StaticClass()));
  EXPECT_TRUE(li.IsScopedBy(THTMLForm::StaticClass()));
  EXPECT_FALSE(li.IsScopedBy(THTMLDiv::StaticClass()));
  const THTMLElementClass& option = THTMLOption::StaticClass();
  EXPECT_TRUE(option.IsScopedBy(THTMLOptionGroup::StaticClass()));
  EXPECT_TRUE(option.IsScopedBy(THTMLSelect::StaticClass()));
  EXPECT_TRUE(option.IsScopedBy(THTMLForm::StaticClass()));
  EXPECT_FALSE(option.IsScopedBy(THTMLTable::StaticClass()));
  EXPECT_TRUE(THTMLParagraph::StaticClass().IsScopedBy(THTMLTableHeaderCell::StaticClass()));
  // The root class has no scope chain, so no open class bounds it.
  EXPECT_FALSE(THTMLElement::StaticClass().IsScopedBy(THTMLForm::StaticClass()));
  EXPECT_TRUE(THTMLInput::StaticClass().InheritsFrom(THTMLFocusableFormControl::StaticClass()));
  EXPECT_FALSE(THTMLFocusableFormControl::StaticClass().InheritsFrom(THTMLInput::StaticClass()));
}

// The second li's search meets the open td first, and a cell bounds a list item, so the li is
// pushed inside the cell. The </table> at 29 then closes the li, td and tr at 29, and the </ul> at
// 37 closes the outer li.
TEST(HTMLStructure, ListItemsInACellDoNotReachOutOfIt) {
  // The open li outside the table is not closed by the li inside the cell.
  EXPECT_EQ(Tree("<ul><li>a<table><tr><td><li>b</table></ul>"),
            "THTMLUnorderedList 0+42 4+33\n"
            "  THTMLListItem 4+33 8+29\n"
            "    THTMLTable 9+28 16+13\n"
            "      THTMLTableRow 16+13 20+9\n"
            "        THTMLTableCell 20+9 24+5\n"
            "          THTMLListItem 24+5 28+1\n");
}

TEST(HTMLStructure, Attributes) {
  // Each tag is left open. The indices follow the order of the tags, and the first element of each
  // class is what the checks below read.
  auto s = BuildHTMLStructureFromString(
      "<td colspan=x rowspan=3 align=' Center ' valign=TOP axis='a,,b' headers='h1  h2'>"
      "<td colspan=' 2'>"
      "<table border=2 frame=box rules=bogus width=50% cellpadding=4>"
      "<a href=' u ' rel='nofollow  me' coords='1, 2,3' type=',x' shape=circle tabindex=5>"
      "<input type=Hidden checked=no maxlength=12 accept='a/b, c/d'>"
      "<div class='vcard  basics' id=d lang=en dir=RTL title='t' onclick='f()'>"
      "<font face='Arial, Helvetica' size=3 color=red>"
      "<br clear=all><option selected value=v label=l><col span=0>");
  ASSERT_EQ(s->GetCount(), 10);
  auto* td = As<THTMLTableCell>(s->GetElement(0));
  // "x" cannot be read as an integer, so the default 1 is kept.
  EXPECT_EQ(td->ColSpan, 1);
  EXPECT_EQ(td->RowSpan, 3);
  // ' Center ' is trimmed and lower-cased to the second align word, giving 2. TOP is the fourth
  // word, giving 4.
  EXPECT_EQ(td->Align, 2);
  EXPECT_EQ(td->VAlign, 4);
  // The comma splitter keeps the empty piece between the two commas.
  ASSERT_EQ(td->Axis.Count(), 3);
  EXPECT_EQ(td->Axis.Strings(1), "");
  EXPECT_EQ(td->Headers.Count(), 2);
  EXPECT_EQ(As<THTMLTableCell>(s->GetElement(1))->ColSpan, 2);

  auto* table = As<THTMLTable>(s->GetElement(2));
  EXPECT_EQ(table->Border, 2);
  // "box" is the eighth frame word. "bogus" matches no rules word, so Rules is 0.
  EXPECT_EQ(table->Frame, 8);
  EXPECT_EQ(table->Rules, 0);
  EXPECT_EQ(table->Width.Value, 0);  // lengths are accepted, not read
  EXPECT_EQ(table->CellPadding.Value, 0);

  auto* a = As<THTMLAnchor>(s->GetElement(3));
  EXPECT_EQ(a->Href, " u ");  // values are not trimmed
  EXPECT_EQ(a->Rel.Count(), 2);
  // The two spaces between the words produce no empty entry.
  EXPECT_EQ(a->Rel.Strings(1), "me");
  ASSERT_EQ(a->Coords.Count(), 3);
  // Coords pieces are trimmed, so " 2" becomes "2".
  EXPECT_EQ(a->Coords.Strings(1), "2");
  ASSERT_EQ(a->Type.Count(), 2);
  // A leading comma gives an empty first piece.
  EXPECT_EQ(a->Type.Strings(0), "");
  EXPECT_EQ(a->Shape, 2);
  EXPECT_EQ(a->TabIndex, 5);

  auto* input = As<THTMLInput>(s->GetElement(4));
  // "Hidden" lower-cases to the seventh input type.
  EXPECT_EQ(input->Type, 7);
  EXPECT_TRUE(input->Checked);  // a flag is set whatever its value
  EXPECT_EQ(input->MaxLength, 12);
  EXPECT_EQ(input->Accept.Count(), 2);

  auto* div = As<THTMLDiv>(s->GetElement(5));
  EXPECT_EQ(div->Id, "d");
  EXPECT_EQ(div->Lang, "en");
  // "RTL" lower-cases to the second direction word.
  EXPECT_EQ(div->Dir, 2);
  EXPECT_EQ(div->Title, "t");
  EXPECT_EQ(div->OnClick, "f()");
  // Runs of spaces are skipped, so "vcard  basics" gives exactly two entries.
  EXPECT_EQ(div->Classes.Count(), 2);
  EXPECT_TRUE(div->HasClass("vcard", true));
  EXPECT_TRUE(div->HasClass("basics", true));
  EXPECT_FALSE(div->HasClass("VCARD", true));
  EXPECT_TRUE(div->HasClass("VCARD", false));
  // HasClass compares whole words, so a prefix never matches, with or without case.
  EXPECT_FALSE(div->HasClass("vcar", false));

  auto* font = As<THTMLFont>(s->GetElement(6));
  EXPECT_EQ(font->Color, "red");
  ASSERT_EQ(font->Face.Count(), 2);
  EXPECT_EQ(font->Face.Strings(1), "Helvetica");
  // "all" is the fourth clear word.
  EXPECT_EQ(As<THTMLLineBreak>(s->GetElement(7))->Clear, 4);
  auto* option = As<THTMLOption>(s->GetElement(8));
  EXPECT_TRUE(option->Selected);
  EXPECT_EQ(option->Value, "v");
  EXPECT_EQ(option->Label, "l");
  // A 0 given in the source is kept; it is not replaced by the default of 1.
  EXPECT_EQ(As<THTMLCol>(s->GetElement(9))->Span, 0);
}

TEST(HTMLStructure, AttributesOfAnotherClassAreIgnored) {
  // href, colspan and align pass up the parent setters to THTMLElement, which ignores them. class
  // is taken by TCoreHTMLElement, which both bold and span derive from.
  auto s = BuildHTMLStructureFromString("<b href=x colspan=3 class=c><span align=left>");
  auto* b = As<THTMLBold>(s->GetElement(0));
  EXPECT_TRUE(b->HasClass("c", true));
  auto* span = As<THTMLSpan>(s->GetElement(1));
  EXPECT_EQ(span->Classes.Count(), 0);
  // A script's element is not a core element: its class goes nowhere.
  auto sc = BuildHTMLStructureFromString("<script class=x src=s defer></script>");
  auto* script = As<THTMLScript>(sc->GetElement(0));
  EXPECT_EQ(script->Src, "s");
  // defer carries no value and still sets the flag.
  EXPECT_TRUE(script->Defer);
}

TEST(HTMLStructure, EnumerationParsers) {
  // Each parser returns the 1-based position of the trimmed, lower-cased word in its list, and 0
  // when nothing matches.
  EXPECT_EQ(ParseAlign(" Center "), 2);
  EXPECT_EQ(ParseAlign("baseline"), 9);
  EXPECT_EQ(ParseAlign("centre"), 0);
  EXPECT_EQ(ParseAlign(""), 0);
  EXPECT_EQ(ParseFrame("BORDER"), 9);
  EXPECT_EQ(ParseScope("colgroup"), 4);
  EXPECT_EQ(ParseClear("none"), 1);
  EXPECT_EQ(ParseShape("default"), 4);
  EXPECT_EQ(ParseDir("\tltr\n"), 1);
  EXPECT_EQ(ParseMethod("POST"), 2);
  EXPECT_EQ(ParseScrolling("no"), 2);
  EXPECT_EQ(ParseButtonType("reset"), 2);
  // The button-type list holds only button and reset, so "submit" finds no match and gives 0.
  EXPECT_EQ(ParseButtonType("submit"), 0);
  EXPECT_EQ(ParseInputType("button"), 9);
  EXPECT_EQ(ParseInputType("text"), 0);
  EXPECT_EQ(ParseRules("all"), 4);
}

// The comma splitter trims each piece and keeps empty ones, except after a final comma. The space
// splitter breaks only at the space character, so tabs and commas stay inside words.
TEST(HTMLStructure, ListSplitters) {
  struct Case {
    const char* text;
    const char* comma;
    const char* space;
  } cases[] = {
      {"a,,b", "[a][][b]", "[a,,b]"},
      {",a", "[][a]", "[,a]"},
      {"a,", "[a]", "[a,]"},
      {" a , b ", "[a][b]", "[a][,][b]"},
      {"", "", ""},
      {",", "[]", "[,]"},
      {"vcard  basics", "[vcard  basics]", "[vcard][basics]"},
      {"a\tb c", "[a\tb c]", "[a\tb][c]"},
  };
  for (const Case& c : cases) {
    TStringList list;
    auto joined = [&list] {
      std::string out;
      for (int i = 0; i < list.Count(); ++i) out += "[" + list.Strings(i) + "]";
      return out;
    };
    // Each splitter clears the list first, so reusing one list between calls leaves no old
    // entries.
    SplitCommaList(c.text, list);
    EXPECT_EQ(joined(), c.comma) << c.text;
    SplitSpaceList(c.text, list);
    EXPECT_EQ(joined(), c.space) << c.text;
  }
}

TEST(HTMLStructure, EmptyAndMissingSources) {
  // A null stream gives the parser no source, and an empty structure comes back.
  EXPECT_EQ(BuildHTMLStructure(nullptr)->GetCount(), 0);
  auto s = BuildHTMLStructureFromString("");
  EXPECT_EQ(s->GetCount(), 0);
  EXPECT_TRUE(s->Roots.empty());
  // GetElement checks its range and raises instead of reading past the end.
  EXPECT_THROW(s->GetElement(0), EListError);
  TStringStream stream("xx<b>");
  // The two bytes before this position are skipped and never counted.
  stream.SetPosition(2);
  auto fromStream = BuildHTMLStructure(&stream);
  ASSERT_EQ(fromStream->GetCount(), 1);
  EXPECT_EQ(fromStream->GetElement(0)->OuterStart, 0);  // offsets from the stream's position
}

TEST(HTMLStructure, DescendantsFollowTheParentLinks) {
  auto s = BuildHTMLStructureFromString("<div><p><span>x</span></p></div><span>y</span>");
  THTMLElement* div = s->GetElement(0);
  THTMLElement* inner = s->GetElement(2);
  // An element counts as its own descendant.
  EXPECT_TRUE(inner->IsDescendantOf(inner));
  EXPECT_TRUE(inner->IsDescendantOf(div));
  EXPECT_FALSE(div->IsDescendantOf(inner));
  EXPECT_FALSE(s->GetElement(3)->IsDescendantOf(div));
  // A null ancestor never matches, because the walk stops when the parent is null.
  EXPECT_FALSE(inner->IsDescendantOf(nullptr));
  ASSERT_EQ(s->Roots.size(), 2u);
  // Roots keep document order, so the trailing span is the second root.
  EXPECT_EQ(s->Roots[1], s->GetElement(3));
}

TEST(HTMLStructure, CloseCountsOnce) {
  THTMLDiv d;
  d.OuterStart = 2;
  d.InnerStart = 7;
  // The first close gives an outer length of 20 - 2 = 18 and an inner length of 14 - 7 = 7. The
  // second call is ignored because Closed is already set.
  d.Close(20, 14);
  d.Close(30, 30);
  EXPECT_TRUE(d.Closed);
  EXPECT_EQ(d.OuterLength, 18);
  EXPECT_EQ(d.InnerLength, 7);
}

TEST(Stack, PushPopPeek) {
  TStack s;
  THTMLDiv a, b;
  // nullptr is an ordinary item here; the builder pushes one as its stack's bottom.
  s.Push(nullptr);
  s.Push(&a);
  s.Push(&b);
  // TopIndex is the count minus one: three items give 2.
  EXPECT_EQ(s.TopIndex(), 2);
  EXPECT_EQ(s.Peek(), &b);
  EXPECT_EQ(s.Pop(), &b);
  EXPECT_EQ(s.Pop(), &a);
  // The null item is still on the stack, so Peek returns it rather than raising.
  EXPECT_EQ(s.Peek(), nullptr);
  EXPECT_EQ(s.Pop(), nullptr);
  EXPECT_EQ(s.TopIndex(), -1);
  // Pop on an empty stack reads index -1, and the list's index check raises EListError.
  EXPECT_THROW(s.Pop(), EListError);
}

}  // namespace
