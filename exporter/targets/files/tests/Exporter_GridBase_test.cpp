// The grid and row exporter bases: the walk, the tuple and the cell picker, through exporters
// that only record what they are asked to write.

#include "exporter/targets/files/Exporter_GridBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/tests/ContactSketch.h"

namespace {

// Each row as its cells joined by "|"; headers as "header"; the events in the same log.
class TRecordingGridExporter : public TCustomGridExporterBase {
 public:
  // The layout is a semicolon-separated list of column names. An empty string gives no columns.
  void LoadSettings() override { SetLayoutText(Layout); }
  void StartOutput() override { Log.push_back("start"); }
  void WriteHeaderRow() override { Log.push_back("header"); }
  // Cells holds the current row's values in layout order. With no columns the join is "".
  void WriteRow() override { Log.push_back(JoinStrings(Cells, "|", 0)); }
  void FinishOutput() override { Log.push_back("finish"); }
  // The base builds the tuple first, and a copy is kept. After the run, LastTuple is the tuple of
  // the last record walked.
  void FillTuple(IXELT1Adapter_Contact* Contact, TContactTuple& Tuple) override {
    TCustomGridExporterBase::FillTuple(Contact, Tuple);
    LastTuple = Tuple;
  }

  std::string Layout;
  std::vector<std::string> Log;
  TContactTuple LastTuple;
};

// The results are copied out of the exporter before RunGrid's owner releases it.
struct TGridRun {
  std::vector<std::string> Log;
  int32_t Companies = 0, People = 0;
  TContactTuple LastTuple;
};

// Extra edits the tree after the sketch fills it and before the adapter list is built from it.
// CancelAt 0 never cancels. Otherwise the CancelAt-th question is answered false: with 1, ++asked
// gives 1 and 1 < 1 is false, so the walk stops at its first question.
TGridRun RunGrid(const std::string& Sketch, const std::string& Layout, bool Companies = true, int CancelAt = 0,
                 const std::function<void(TTovaContactTree&)>& Extra = {}) {
  TTovaContactTree tree;
  contactsketch::Fill(Sketch, tree);
  if (Extra) Extra(tree);
  TInterfaceRef<IXELT1Adapter_ContactList> list = BuildAdapterContactList(tree);
  auto* exporter = new TRecordingGridExporter();
  // hold owns the exporter. The raw pointer is used only inside this call.
  TExporterPtr hold(exporter);
  exporter->Layout = Layout;
  exporter->ExportCompanies = Companies;
  int asked = 0;
  // Only the position is logged, between the rows, so tests can see where progress is reported.
  exporter->OnProgress = [exporter](TObject*, int32_t position, int32_t) {
    exporter->Log.push_back("progress " + std::to_string(position));
  };
  // asked and CancelAt are captured by reference, which holds because the export finishes before
  // RunGrid returns.
  exporter->OnContinue = [&](TObject*, bool& goOn) { goOn = CancelAt == 0 || ++asked < CancelAt; };
  exporter->SetAdapterList(list.Get());
  // The stages run in the order the export run uses: begin, threading set-up (off), the walk, then
  // cleanup, which logs "finish".
  exporter->RunBeginExport();
  exporter->PrepareThreading(false);
  exporter->StartExportStage();
  exporter->RunCleanup();
  return {exporter->Log, exporter->CompaniesExported, exporter->PeopleExported, exporter->LastTuple};
}

// Indentation nests the people under Acme. Bob has his own CompanyName and Website. Lonely Ltd has
// no people.
const char* const CompanyWithTwoPeople =
    "company Acme\n"
    "  Website: www.acme.example\n"
    "  SIC: 3599\n"
    "  Address: 1 Main St | | Springfield | IL | 62701 | USA\n"
    "  person Ann Smith\n"
    "  person Bob Jones\n"
    "    CompanyName: Jones & Co\n"
    "    Website: bob.example\n"
    "company Lonely Ltd\n";

TEST(CustomGridExporterBase, CompaniesComeFirstWithTheirPeople) {
  const std::string layout = "CompanyName;FullName;Website;SIC;CompanyCity";
  const TGridRun on = RunGrid(CompanyWithTwoPeople, layout);
  // Acme's company row has an empty FullName. Ann takes all the company cells from Acme. Bob's own
  // name and website win, but SIC and city still come from Acme. Four progress reports cover the
  // five records, and position 3 has no row of its own.
  const std::vector<std::string> expected = {"start",
                                             "header",
                                             "Acme||www.acme.example|3599|Springfield",
                                             "Acme|Ann Smith|www.acme.example|3599|Springfield",
                                             "progress 1",
                                             "Jones & Co|Bob Jones|bob.example|3599|Springfield",
                                             "progress 2",
                                             "progress 3",
                                             "Lonely Ltd||||",
                                             "progress 4",
                                             "finish"};
  EXPECT_EQ(on.Log, expected);
  EXPECT_EQ(on.Companies, 2);
  EXPECT_EQ(on.People, 2);

  // Without company rows, a company with people gets none; one without people keeps its row.
  const TGridRun off = RunGrid(CompanyWithTwoPeople, layout, false);
  // With ExportCompanies off, Acme's row is dropped, so index 2 is now Ann's row.
  EXPECT_EQ(off.Log[2], "Acme|Ann Smith|www.acme.example|3599|Springfield");
  // Lonely Ltd, having no people, still gets its row, which sits two entries before "finish".
  EXPECT_EQ(off.Log[off.Log.size() - 3], "Lonely Ltd||||");
  EXPECT_EQ(off.Log.size(), expected.size() - 1);
  // Only Lonely Ltd is counted as a company.
  EXPECT_EQ(off.Companies, 1);
  EXPECT_EQ(off.People, 2);
}

TEST(CustomGridExporterBase, ReferenceOnlyCompanyGivesNoRowButItsPeopleDo) {
  // The ReferenceOnly company writes no row and is not counted, yet Ann's row still shows its
  // name.
  const TGridRun run = RunGrid("company Acme\n  ReferenceOnly: yes\n  person Ann Smith\n", "CompanyName;FullName");
  const std::vector<std::string> expected = {"start", "header", "Acme|Ann Smith", "progress 1", "progress 2", "finish"};
  EXPECT_EQ(run.Log, expected);
  EXPECT_EQ(run.Companies, 0);
  EXPECT_EQ(run.People, 1);
}

TEST(CustomGridExporterBase, StopsWhenTheUserCancelsAndStillFinishes) {
  // Cancelling at the first question stops after Ann's row. Bob is never written, but "finish"
  // still comes.
  const TGridRun run = RunGrid("person Ann Smith\nperson Bob Jones\n", "FullName", true, 1);
  const std::vector<std::string> expected = {"start", "header", "Ann Smith", "progress 1", "finish"};
  EXPECT_EQ(run.Log, expected);
}

TEST(CustomGridExporterBase, CellsOfTheSpecialColumns) {
  const auto extra = [](TTovaContactTree& tree) {
    TTovaContact* ann = tree.GetContact(0);
    ann->EditExtra().Notes = "one\r\ntwo\nthree";
    ann->EditExtra().UserTags = "tagged";
    ann->ExtendedFields.SetValue("Score", "42");
    ann->ExtendedFields.SetValue("SearchSite", "site.example");
    ann->ExtendedFields.SetValue("Revenue", "5M");
  };
  const TGridRun run = RunGrid("person Ann Smith\n",
                               "Notes;UserTags;%Region;Score;SearchSite;Revenue;Position;RecordType", true, 0, extra);
  // In Notes, CR LF becomes two spaces and a lone LF one space. Score, SearchSite and Revenue come
  // from the extended fields. UserTags and the unset %Region are empty. A person's Position is 0
  // and RecordType is "Contact".
  EXPECT_EQ(run.Log[2], "one  two three|||42|site.example|5M|0|Contact");
  // No columns: rows of no cells.
  const TGridRun none = RunGrid("person Ann Smith\n", "");
  // An empty layout still writes a row, with no cells.
  EXPECT_EQ(none.Log[2], "");
}

TEST(TupleExporterBase, PhonesByKind) {
  struct Case {
    const char* Sketch;
    // The sketch lines read "Phone: kind | number".
    std::vector<std::string> Phones;  // the tuple's Phones list
    const char* Fields;               // Phone|Phone2|Phone3|Fax|CellPhone|WorkPhone|HomePhone
  };
  // Traced from the cases: kind-0 numbers come first in the list, in sketch order, and fill Phone,
  // Phone2 and Phone3. The first kind-1 number goes to Fax, so in the fifth case the list is 9 to
  // 4 and then f1, f2, and Fax is f1. With a lone kind-6 number, Phone, CellPhone and WorkPhone
  // all get 66. A fourth kind-0 number stays only in the list.
  const Case cases[] = {
      {"person A\n Phone: 1 | 11\n Phone: 0 | 22\n Phone: 2 | 33\n", {"22", "11", "33"}, "22|||11|33|22|"},
      {"person A\n Phone: 6 | 66\n", {"66"}, "66|||||66|66"},
      {"person A\n Phone: 6 | 66\n Phone: 3 | 33\n", {"66", "33"}, "33|||||33|66"},
      {"person A\n Phone: 0 | 1\n Phone: 0 | 2\n Phone: 0 | 3\n Phone: 0 | 4\n", {"1", "2", "3", "4"}, "1|2|3|||1|"},
      {"person A\n Phone: 1 | f1\n Phone: 1 | f2\n Phone: 0 | 9\n Phone: 0 | 8\n Phone: 0 | 7\n Phone: 0 | 6\n"
       " Phone: 0 | 5\n Phone: 0 | 4\n Phone: 0 | 3\n",
       {"9", "8", "7", "6", "5", "4", "f1", "f2"},
       "9|8|7|f1||9|"},
      {"person A\n", {}, "||||||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sketch);
    const TContactTuple t = RunGrid(c.Sketch, "FullName").LastTuple;
    // Phones is an array, and only its first PhoneCount entries are set.
    std::vector<std::string> phones(t.Phones, t.Phones + t.PhoneCount);
    EXPECT_EQ(phones, c.Phones);
    EXPECT_EQ(JoinStrings({t.Phone, t.Phone2, t.Phone3, t.Fax, t.CellPhone, t.WorkPhone, t.HomePhone}, "|", 0),
              c.Fields);
  }
}

TEST(TupleExporterBase, AddressesEmailsAndCompanyFields) {
  const TContactTuple company =
      RunGrid(
          "company Acme\n Address: 1 Main St | Suite 2 | Springfield | IL | 62701 | USA\n"
          " Address: PO Box 9 |  | Shelbyville | IL | 62565 | USA\n Email: a@x\n Email: b@x\n Email: c@x\n"
          " Phone: 1 | 555-9\n",
          "FullName")
          .LastTuple;
  EXPECT_EQ(company.Address, "1 Main St Suite 2");
  // The empty second line adds no trailing space.
  EXPECT_EQ(company.Address2, "PO Box 9");
  EXPECT_EQ(company.City2, "Shelbyville");
  EXPECT_EQ(company.Email + "|" + company.Email2, "a@x|b@x");
  EXPECT_EQ(company.RecordType, "Company");
  // A company record fills its own Company* fields from its first address, and takes CompanyFax
  // from its kind-1 phone.
  EXPECT_EQ(company.CompanyAddress, "1 Main St Suite 2");
  EXPECT_EQ(company.CompanyZipCode, "62701");
  EXPECT_EQ(company.CompanyFax, "555-9");
  const TContactTuple person = RunGrid("person Ann Smith\n Address: 1 Main St | | X | | | \n", "FullName").LastTuple;
  EXPECT_EQ(person.Address, "1 Main St");
  // A person with no company has empty company fields.
  EXPECT_EQ(person.CompanyAddress, "");
}

// ---- the row-based base ----

class TRecordingRowExporter : public TGenericRowBasedExporter {
 public:
  void LoadSettings() override { SetLayoutText(Layout); }
  void StartOutput() override { Log.push_back("start"); }
  void WriteHeaderRow() override { Log.push_back("header"); }
  // The row index counts only the rows written, so it restarts at 0 when company rows are off.
  void WriteRow(TTovaContact* Contact, int32_t RowIndex) override {
    std::string row = std::to_string(RowIndex) + ":";
    for (int32_t i = 0; i < Columns->Count(); ++i) row += (i ? "|" : "") + CellValue(Contact, Columns->Items(i));
    Log.push_back(row);
  }
  // The base tells FinishOutput whether the walk was cancelled.
  void FinishOutput(bool Cancelled) override { Log.push_back(Cancelled ? "finish cancelled" : "finish"); }

  std::string Layout;
  std::vector<std::string> Log;
};

TEST(GenericRowBasedExporter, WalksTheTreeInInsertionOrder) {
  for (const bool companies : {true, false}) {
    TTovaContactTree tree;
    auto* exporter = new TRecordingRowExporter();
    TExporterPtr hold(exporter);
    exporter->SetContactTree(&tree);
    // Insertion order: Acme 0, Ann 1, Ghost 2, Bob 3. Ghost is ReferenceOnly and gets no row.
    contactsketch::Fill(
        "company Acme\n Address: 1 Main St | | Springfield | IL | 1 | US\n person Ann Smith\n"
        "company Ghost\n ReferenceOnly: yes\nperson Bob Jones\n",
        tree);
    // The contacts Fill creates after SetContactTree must be TGenericRowBasedContact objects, so
    // the tree is attached before it is filled.
    EXPECT_NE(dynamic_cast<TGenericRowBasedContact*>(tree.GetContact(0)), nullptr);
    // Index 1 is Ann, so only her %Region cell reads North.
    tree.GetContact(1)->CustomFields.SetValue("Region", "North");
    exporter->Layout = "FullName;CompanyName;CompanyCity;%Region";
    exporter->ExportCompanies = companies;
    exporter->RunBeginExport();
    exporter->PrepareThreading(false);
    exporter->StartExportStage();
    std::vector<std::string> expected = {"start", "header"};
    if (companies) expected.push_back("0:|Acme|Springfield|");
    // Ann gets Acme's city but an empty CompanyName cell.
    expected.push_back(companies ? "1:Ann Smith||Springfield|North" : "0:Ann Smith||Springfield|North");
    expected.push_back(companies ? "2:Bob Jones|||" : "1:Bob Jones|||");
    expected.push_back("finish");
    EXPECT_EQ(exporter->Log, expected);
    EXPECT_EQ(exporter->CompaniesExported, companies ? 1 : 0);
    // Ghost is not counted, and Bob without a company counts as a person.
    EXPECT_EQ(exporter->PeopleExported, 2);
  }
}

}  // namespace
