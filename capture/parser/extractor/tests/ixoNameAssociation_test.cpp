// The association of title, company and e-mail with each recorded name. The names are given by
// the test as the names pass records them (Names, NamePositions and the "name<n>=" contexts, or
// the result names), so the step is tested on its own. Golden files: every
// extractor/tests/data/association/NAME.txt marks its names with [[ and ]]; the dump of the
// per-name lists in both output modes, and of the titles pass over the same text, is compared
// with NAME.expected. VELMORA_REGENERATE=1 writes the .expected files on purpose.
#include "capture/parser/extractor/ixoNameAssociation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/parser/titles/zanHtmlTextUtils.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;

struct TMarkedName {
  std::string Text;
  int Start;  // first character
  int End;    // the character after the name
};

// Records the names as the names pass does: the context highlights StartPos .. EndPos.
void RecordNames(TixoParser& P, const std::string& Text, const std::vector<TMarkedName>& Names) {
  TixoParserOutputEx& x = P.OutputEx();
  for (const TMarkedName& n : Names) {
    if (P.OutputType == ixootEx2) {
      auto r = std::make_unique<TixoResultName>();
      r->Text = n.Text;
      r->Start = n.Start;
      r->Length = n.End - n.Start + 1;
      r->Score = 100;
      P.OutputEx2().NameResults.Add(std::move(r));
      continue;
    }
    const int k = x.Names.AddObject(n.Text, ObjectFromInt(100));
    x.NamePositions.Add(std::to_string(n.Start) + ":" + std::to_string(n.End));
    x.Context.Add("name" + std::to_string(k) + "=" + BuildHitContext(Text, n.Start, n.End, 120));
  }
}

// The text without the [[ ]] marks, and the marked names.
std::string Unmark(const std::string& Marked, std::vector<TMarkedName>& Names) {
  std::string text;
  size_t i = 0;
  while (i < Marked.size()) {
    if (Marked.compare(i, 2, "[[") == 0) {
      const size_t close = Marked.find("]]", i);
      const std::string name = Marked.substr(i + 2, close - i - 2);
      const int start = static_cast<int>(text.size()) + 1;
      text += name;
      Names.push_back({name, start, start + static_cast<int>(name.size())});
      i = close + 2;
    } else {
      text += Marked[i++];
    }
  }
  return text;
}

using ostest::Visible;

std::string DumpAssociation(const TixoParser& P) {
  const TixoParserOutputEx& x = P.OutputEx();
  const int n = x.NameTitles.Count();
  std::ostringstream out;
  for (int k = 0; k < n; ++k) {
    out << "name " << k << "\n";
    const std::pair<const char*, const TStringList*> lists[] = {
        {"Title", &x.NameTitles},      {"Short", &x.TitleShort},           {"TitlePos", &x.TitlePositions},
        {"Kind", &x.TitleClassify},    {"Company", &x.Companies},          {"CompanyPos", &x.CompanyPositions},
        {"Email", &x.NameEmails}};
    for (const auto& [label, list] : lists)
      out << "  " << label << ": " << (k < list->Count() ? Visible(list->Strings(k)) : "<missing>") << "\n";
  }
  return out.str();
}

std::string Associate(const std::string& Text, const std::vector<TMarkedName>& Names, TixoParserOutputType Type) {
  TixoParser p;
  p.OutputType = Type;
  RecordNames(p, Text, Names);
  AssociateNameDetails(p, Text);
  return DumpAssociation(p);
}

TEST(NameAssociationGolden, Texts) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("extractor/tests/data/association")) {
    const fs::path& input = entry.path();
    if (input.extension() != ".txt") continue;
    ++count;
    std::vector<TMarkedName> names;
    std::string text = Unmark(ostest::ReadFile(input.string()), names);
    std::ostringstream dump;
    dump << "[string lists]\n" << Associate(text, names, ixootEx);
    dump << "[result objects]\n" << Associate(text, names, ixootEx2);
    // The titles pass over the same text.
    TixoParser p;
    p.DocumentHasTags = false;
    p.ParserSettings().ParseNames = false;
    p.InputText = text;
    p.Parse();
    dump << "[Titles]\n";
    for (int i = 0; i < p.OutputEx().Titles.Count(); ++i)
      dump << Visible(p.OutputEx().Titles.Strings(i)) << " @" << IntFromObject(p.OutputEx().Titles.Objects(i))
           << "\n";
    dump << "Output.Title: " << Visible(p.Output().Title) << "\n";
    fs::path expected = input;
    expected.replace_extension(".expected");
    if (std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(expected, std::ios::binary) << dump.str();
      continue;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " is missing (VELMORA_REGENERATE=1 writes it)";
    EXPECT_EQ(dump.str(), ostest::ReadFile(expected.string())) << input;
  }
  EXPECT_GE(count, 3);
}

// Names recorded with exact spans (the highlight covers the name alone), so that the bounds of
// the pieces can be read from the title positions.
void RecordExact(TixoParser& P, const std::string& Text, const std::vector<TMarkedName>& Names) {
  TixoParserOutputEx& x = P.OutputEx();
  for (const TMarkedName& n : Names) {
    const int k = x.Names.Add(n.Text);
    x.NamePositions.Add(std::to_string(n.Start) + ":" + std::to_string(n.End));
    x.Context.Add("name" + std::to_string(k) + "=" + BuildHitContext(Text, n.Start, n.End - 1, 120));
  }
}

TEST(NameAssociation, NeighbouringNamesBoundThePieces) {
  const std::string between = ", Director, Acme Inc. Analyst ";
  ASSERT_EQ(between.size(), 30u);
  std::vector<TMarkedName> names;
  const std::string text = Unmark("[[John Smith]]" + between + "[[Jane Roe]], at home", names);
  TixoParser p;
  RecordExact(p, text, names);
  AssociateNameDetails(p, text);
  const TixoParserOutputEx& x = p.OutputEx();
  ASSERT_EQ(x.NameTitles.Count(), 2);
  EXPECT_EQ(x.NameTitles.Strings(0), "Director");
  EXPECT_EQ(x.Companies.Strings(0), "Acme Inc");
  EXPECT_EQ(x.NameTitles.Strings(1), "Analyst");
  // The first piece starts with its context; the second begins 30 characters before its opening
  // marker, so its positions count from there.
  const std::string c0 = x.Context.Values("name0");
  const std::string c1 = x.Context.Values("name1");
  const int director = static_cast<int>(c0.find("Director")) + 1;
  EXPECT_EQ(x.TitlePositions.Strings(0), std::to_string(director) + ":" + std::to_string(director + 8));
  const int open = static_cast<int>(c1.find("<b>")) + 1;
  const int analyst = static_cast<int>(c1.find("Analyst")) + 1 - (open - 1 - 30);
  EXPECT_EQ(x.TitlePositions.Strings(1), std::to_string(analyst) + ":" + std::to_string(analyst + 7));
}

TEST(NameAssociation, PieceStartsAfterTheLastSemicolonBeforeTheName) {
  std::vector<TMarkedName> names;
  const std::string text = Unmark("Sales; Marketing; [[Jane Roe]], Director", names);
  TixoParser p;
  RecordExact(p, text, names);
  AssociateNameDetails(p, text);
  EXPECT_EQ(p.OutputEx().NameTitles.Strings(0), "Director");
  // The piece starts right after the semicolon that ends "Marketing;".
  const std::string c = p.OutputEx().Context.Values("name0");
  const std::string piece = c.substr(c.find("Marketing;") + 10);
  const int director = static_cast<int>(piece.find("Director")) + 1;
  EXPECT_EQ(p.OutputEx().TitlePositions.Strings(0), std::to_string(director) + ":" + std::to_string(director + 8));
}

TEST(NameAssociation, SwitchesDecideWhichListsGrow) {
  std::vector<TMarkedName> names;
  const std::string text = Unmark("[[Jane Roe]], Director, jane@roe.com; [[John Doe]], CTO", names);
  struct TCase {
    bool Titles, Emails, Phones;
    int TitleCount, EmailCount;
  } cases[] = {{false, false, true, 0, 0}, {false, true, false, 0, 2}, {true, false, false, 2, 0}, {true, true, true, 2, 2}};
  for (const TCase& c : cases) {
    TixoParser p;
    p.ParserSettings().ParseNameTitles = c.Titles;
    p.ParserSettings().ParseNameEmails = c.Emails;
    p.ParserSettings().ParseNamePhones = c.Phones;
    RecordExact(p, text, names);
    AssociateNameDetails(p, text);
    const TixoParserOutputEx& x = p.OutputEx();
    EXPECT_EQ(x.NameTitles.Count(), c.TitleCount);
    for (const TStringList* l : {&x.TitleShort, &x.TitlePositions, &x.TitleClassify, &x.Companies, &x.CompanyPositions})
      EXPECT_EQ(l->Count(), c.TitleCount);
    EXPECT_EQ(x.NameEmails.Count(), c.EmailCount);
    if (c.EmailCount) {
      EXPECT_EQ(x.NameEmails.Strings(0), "jane@roe.com");
      EXPECT_EQ(x.NameEmails.Strings(1), "");
    }
  }
}

TEST(NameAssociation, EveryNameOfALongTextFindsItsOwnContextLine) {
  // Many names, their context lines in reverse order behind lines of other kinds, one of them
  // written in capitals and one given twice: each name reads the first line of its own name, as
  // the list's Values would find it, and gets the title beside it.
  const char* titles[] = {"Director", "Analyst", "Engineer"};
  std::string marked;
  for (int k = 0; k < 3000; ++k)
    marked += std::string(k % 2 ? "[[John Doe]], " : "[[Jane Roe]], ") + titles[k % 3] + "; ";
  std::vector<TMarkedName> names;
  const std::string text = Unmark(marked, names);
  TixoParser p;
  TixoParserOutputEx& x = p.OutputEx();
  x.Context.Add("email0=<b>jane@roe.com</b>");
  x.Context.Add("phone0=<b>555-0100</b>");
  for (const TMarkedName& n : names) {
    x.Names.Add(n.Text);
    x.NamePositions.Add(std::to_string(n.Start) + ":" + std::to_string(n.End));
  }
  for (int k = static_cast<int>(names.size()) - 1; k >= 0; --k) {
    const TMarkedName& n = names[static_cast<size_t>(k)];
    const std::string context = BuildHitContext(text, n.Start, n.End - 1, 120);
    x.Context.Add((k == 7 ? "NAME" : "name") + std::to_string(k) + "=" + context);
    if (k == 4) x.Context.Add("name5=<b>Jane Roe</b>, Chairman");  // behind name5's own line
  }
  AssociateNameDetails(p, text);
  ASSERT_EQ(x.NameTitles.Count(), static_cast<int>(names.size()));
  for (int k = 0; k < x.NameTitles.Count(); ++k) EXPECT_EQ(x.NameTitles.Strings(k), titles[k % 3]) << k;
}

TEST(NameAssociation, NameSpanIsOneLengthInBothModes) {
  TixoParser p;
  p.OutputEx().NamePositions.Add("9:19");
  p.OutputEx().NamePositions.Add("x:12");
  auto r = std::make_unique<TixoResultName>();
  r->Start = 9;
  r->Length = 11;
  p.OutputEx2().NameResults.Add(std::move(r));
  int start = 0, len = 0;
  GetNameSpan(p, ixootEx, 0, start, len);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(len, 10);
  GetNameSpan(p, ixootEx2, 0, start, len);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(len, 10);
  GetNameSpan(p, ixootEx, 1, start, len);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(len, 12);
}

}  // namespace
