// Targets 27, 28 and 32 beyond the golden files: the mapped text target's errors and cells,
// the mapped Excel target and Mobile Marketer through the automation class (a recording fake
// for the order of the calls, the stand-in for the workbook it leaves), and their settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/files/Exporter_CustomMap.h"
#include "exporter/targets/files/Exporter_MobileMarketerExcel.h"
#include "exporter/targets/files/tests/ExcelRecordingFixture.h"
#include "exporter/targets/files/tests/ExcelStandInRun.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/automation/comobj.h"
#include "platform/stream.h"
#include "testing/support/olecalls.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/raised.h"
#include "testing/support/recordingdispatch.h"
#include "tovaconn/ExcelApplication.h"
#include "testing/support/missingpackage.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Raised;

// ---- the mapped text target ------------------------------------------------------------------

TEST(MappedTextExport, AMissingMapFailsBeforeAnyFileAndAnUnwritableTargetFailsAtTheEnd) {
  // No map file exists yet, so the run must raise EFOpenError. The check that follows shows the
  // map is read before the output file is created.
  ostest::TempDir dir;
  auto config = TPersistentConfiguration::Create<TCustomMappedTextConfiguration>();
  config->MapFile->Value = dir.path() + "/missing.cxm";
  config->Filename->Value = dir.path() + "/out.txt";
  {
    TMappedTextFileExporter e;
    EXPECT_THROW(filetargets::RunExport(e, config.get(), "person Ann Smith\n"), EFOpenError);
  }
  EXPECT_FALSE(fs::exists(config->Filename->Value));

  // With a readable one-column map, the failure moves to the output. The folder doesn't exist, so
  // creating the file raises EFCreateError at the end of the run.
  config->MapFile->Value = dir.path() + "/map.cxm";
  ostest::WriteFile(config->MapFile->Value, "[COLUMNS]\nfullname\n");
  config->Filename->Value = dir.path() + "/no such folder/out.txt";
  TMappedTextFileExporter e;
  EXPECT_THROW(filetargets::RunExport(e, config.get(), "person Ann Smith\n"), EFCreateError);
}

TEST(MappedTextExport, CellsNeverBreakTheirLineAndQuotingFollowsTheDelimiter) {
  TMappedTextFileExporter e;
  // FormatCell reads ForceQuotes through Map, so a bare TOutputMap must exist before the first
  // call. Both ForceQuotes and ColumnDelimiter are set on every pass, so no case inherits the
  // settings of the one before.
  e.Map = std::make_unique<TOutputMap>();
  struct TCase {
    const char* Delimiter;
    bool Force;
    std::string Value, Cell;
  };
  // Traces: "a\tb\r\nc" becomes "a b  c", each tab, CR and LF giving one space. With a comma
  // delimiter, a value holding quotes has them doubled and is wrapped in quotes, and Force wraps
  // even an empty value. A tab, space or empty delimiter leaves commas, quotes and spaces bare.
  // The two-character delimiter "::" inside the value gets it quoted.
  const TCase cases[] = {
      {",", false, "a\tb\r\nc", "a b  c"},
      {",", false, "say \"hi\"", "\"say \"\"hi\"\"\""},
      {",", false, "x\ny", "x y"},
      {",", true, "", "\"\""},
      {"\t", false, "a, \"b\"", "a, \"b\""},
      {" ", false, "two words", "two words"},
      {"", false, "a,b", "a,b"},
      {"::", false, "a::b", "\"a::b\""},
  };
  for (const TCase& c : cases) {
    e.Map->ForceQuotes = c.Force;
    e.ColumnDelimiter = c.Delimiter;
    EXPECT_EQ(e.FormatCell(c.Value), c.Cell) << c.Value;
  }
}

// ---- Excel: the recording fake ---------------------------------------------------------------

class MappedExcelAutomation : public filetargets::TExcelRecordingTest {
protected:
  // Writes the map into the fixture's own folder, always under the same name, so a second call
  // replaces the first map.
  std::string MapFile(const std::string& Text) {
    const std::string file = Dir.path() + "/map.cxm";
    ostest::WriteFile(file, Text);
    return file;
  }
  // Lives as long as the test, so a map written by MapFile is still there when the exporter reads
  // it.
  ostest::TempDir Dir;
};

// Ann's ZIP 02134 has a leading zero, while Bob's is the single digit 0. The two are written
// differently.
const char* const ZipPeople =
    "person Ann Smith\n"
    "  Address: 1 Main St | | Boston | MA | 02134 | USA\n"
    "person Bob Jones\n"
    "  Address: 2 Side Rd | | Nowhere | XX | 0 | USA\n";

TEST_F(MappedExcelAutomation, CallsInOrderWithALeadingZeroKeptAsText) {
  auto config = TPersistentConfiguration::Create<TCustomMappedExcelConfiguration>();
  config->MapFile->Value = MapFile("[DOCUMENT]\nHEADERS=YES\n[COLUMNS]\nfirstname+lastname, Name\nzip, Zip\n");
  TMappedExcelExporter e;
  filetargets::RunExport(e, config.get(), ZipPeople);
  // Every automation call is listed in order. The workbook is made visible and added, and the
  // header row is bolded and bordered before any cell is set. Cells then go row by row, left to
  // right. The log wraps each value in quotes, so ''02134' is the value '02134 with a leading
  // apostrophe. Bob's 0 goes in without one.
  EXPECT_EQ(Log(),
            "Visible := True\n"
            "Workbooks\n"
            "Workbooks.Add\n"
            "Sheet\n"
            "Sheet.Rows(1)\n"
            "Sheet.Rows(1).Font\n"
            "Sheet.Rows(1).Font.Bold := True\n"
            "Sheet.Rows(1).Borders(9)\n"
            "Sheet.Rows(1).Borders(9).LineStyle := -4119\n"
            "Sheet.Cells(1, 1) := 'Name'\n"
            "Sheet.Cells(1, 2) := 'Zip'\n"
            "Sheet.Cells(2, 1) := 'Ann Smith'\n"
            "Sheet.Cells(2, 2) := ''02134'\n"
            "Sheet.Cells(3, 1) := 'Bob Jones'\n"
            "Sheet.Cells(3, 2) := '0'\n");
  // Only the two people are counted; the header row is not.
  EXPECT_EQ(e.PeopleExported, 2);
}

TEST_F(MappedExcelAutomation, NoMapNoExcelAndAnEmptyObjectIsCantConnect) {
  auto config = TPersistentConfiguration::Create<TCustomMappedExcelConfiguration>();
  config->MapFile->Value = Dir.path() + "/missing.cxm";
  {
    TMappedExcelExporter e;
    EXPECT_THROW(filetargets::RunExport(e, config.get(), "person Ann Smith\n"), EFOpenError);
  }
  // The recorder saw no call at all, so a missing map stops the run before Excel is reached.
  EXPECT_TRUE(Recorder->Log().empty()) << "Excel is not started without a map";

  config->MapFile->Value = MapFile("[COLUMNS]\nfullname\n");
  // The class is registered, but its factory yields an empty interface. The exporter reports this
  // with its own can't-connect message.
  RegisterOleClass("Excel.Application", [] { return TInterfaceRef<IDispatch>(); });
  TMappedExcelExporter e;
  EXPECT_EQ(Raised([&] { filetargets::RunExport(e, config.get(), "person Ann Smith\n"); }),
            "EMappedExcelExporter: Can't connect to MS Excel");
  // With the class unregistered, creation fails in the OLE layer itself. That EOleSysError comes
  // through unchanged instead of becoming the can't-connect message.
  UnregisterOleClass("Excel.Application");
  TMappedExcelExporter missing;
  EXPECT_EQ(Raised([&] { filetargets::RunExport(missing, config.get(), "person Ann Smith\n"); }),
            "EOleSysError: Invalid class string.");
}

TEST(MappedExcelStandIn, TheWorkbookReadsBackWithTheMappedCells) {
  filetargets::TStandInRuntime runtime;
  const std::string map = runtime.Dir.path() + "/map.cxm";
  ostest::WriteFile(map, "[DOCUMENT]\nHEADERS=YES\n[COLUMNS]\nfirstname+lastname, Name\nzip, Zip\ncity, City\n");
  auto config = TPersistentConfiguration::Create<TCustomMappedExcelConfiguration>();
  config->MapFile->Value = map;
  // StandInWorkbookCells runs the exporter and reads the saved workbook back with
  // XLSX_READBACK_SCRIPT. An empty result means the reader couldn't run, and the test is then
  // skipped rather than failed.
  const std::optional<std::string> cells =
      filetargets::StandInWorkbookCells<TMappedExcelExporter>(config.get(), ZipPeople, XLSX_READBACK_SCRIPT);
  if (!cells) VELMORA_SKIP_WITHOUT_PACKAGE("python3-openpyxl", "the workbook is read back with openpyxl");
  // The header row reads back bold with a double bottom border. B2 holds 02134 with its leading
  // zero and without the apostrophe that the automation log showed.
  EXPECT_EQ(*cells,
            "#Sheet1\n"
            "A1 s bold bottom=double ='Name'\n"
            "B1 s bold bottom=double ='Zip'\n"
            "C1 s bold bottom=double ='City'\n"
            "A2 s ='Ann Smith'\n"
            "B2 s ='02134'\n"
            "C2 s ='Boston'\n"
            "A3 s ='Bob Jones'\n"
            "B3 s ='0'\n"
            "C3 s ='Nowhere'\n");
}

// ---- Mobile Marketer -------------------------------------------------------------------------

std::unique_ptr<TMobileMarketerExcelConfiguration> MobileConfig(const std::string& Code, const std::string& Keywords) {
  // Only the two texts are set; Remember keeps its default. The configuration test below starts
  // from that state.
  auto c = TPersistentConfiguration::Create<TMobileMarketerExcelConfiguration>();
  c->Code->Text = Code;
  c->Keywords->Text = Keywords;
  return c;
}

TEST_F(MappedExcelAutomation, MobileMarketerRowsEveryCellAsTextAndScreenUpdatingGivenBack) {
  // The recorder answers false when ScreenUpdating is read. The final assignment in the log
  // therefore shows the exporter writing back the value it found, not a fixed true.
  Recorder->Preset("ScreenUpdating", false);
  auto config = MobileConfig("SPRING", "trade show");
  TMobileMarketerExcelExporter e;
  filetargets::RunExport(e, config.get(),
                         "company Acme\n"
                         "  Address: 1 Main St | Suite 5 | Boston | MA | 02134 | USA\n"
                         "  Phone: 1 | 617-555-0199\n"
                         "  person Ann Smith\n"
                         "    Title: Director\n"
                         "    Email: ann@acme.example\n"
                         "    Email: second@acme.example\n"
                         "    Phone: 6 | 555-0000\n"
                         "    Phone: 0 | 555-0101 ext 12\n"
                         "    Phone: 0 | 555-0102\n"
                         "    Phone: 3 | 555-0103\n");
  std::string expected =
      "Visible := True\n"
      "Workbooks\n"
      "Workbooks.Add\n"
      "Sheet\n"
      "ScreenUpdating\n"
      "ScreenUpdating := False\n"
      "Sheet.Rows(1)\n"
      "Sheet.Rows(1).Font\n"
      "Sheet.Rows(1).Font.Bold := True\n";
  // Builds the expected assignments for one row. Each non-empty cell gets a leading apostrophe, so
  // Cells(...) := ''Acme'. Empty cells are still assigned, as ''.
  const auto row = [&](int Row, const std::vector<std::string>& Cells) {
    for (size_t i = 0; i < Cells.size(); ++i)
      expected += "Sheet.Cells(" + std::to_string(Row) + ", " + std::to_string(i + 1) + ") := '" +
                  (Cells[i].empty() ? "" : "'" + Cells[i]) + "'\n";
  };
  // The header row goes through the same helper, so its cells carry the apostrophe too. Unlike the
  // mapped target, no border is drawn here.
  row(1, {"firstname", "lastname", "Title", "Company", "Address1", "Address2", "City", "State", "ZIP", "Phone",
          "Fax", "Email", "Code", "Keywords"});
  // The company gets a row of its own with empty name fields. Its kind-1 phone lands in Fax, and
  // its Phone cell stays empty.
  row(2, {"", "", "", "Acme", "1 Main St", "Suite 5", "Boston", "MA", "02134", "", "617-555-0199", "", "SPRING",
          "trade show"});
  // Ann's row repeats the company, code and keywords but not the address. Of her four phones, only
  // the first of kind 0 fills Phone, with "ext" written as "ext.". Of her emails, only the first
  // is used.
  row(3, {"Ann", "Smith", "Director", "Acme", "", "", "", "", "", "555-0101 ext. 12", "", "ann@acme.example",
          "SPRING", "trade show"});
  // ScreenUpdating is given back last, after every cell has been written.
  expected += "ScreenUpdating := False\n";
  EXPECT_EQ(Log(), expected);
}

TEST_F(MappedExcelAutomation, MobileMarketerCantConnectAndItsOwnSettingsOnly) {
  // The empty interface again makes the class yield nothing. Mobile Marketer reports this through
  // ETovaConnector, in wording of its own.
  RegisterOleClass("Excel.Application", [] { return TInterfaceRef<IDispatch>(); });
  auto config = MobileConfig("", "");
  TMobileMarketerExcelExporter e;
  EXPECT_EQ(Raised([&] { filetargets::RunExport(e, config.get(), "person Ann Smith\n"); }),
            "ETovaConnector: Can't connect to Microsoft Excel");

  // The connector accepts only its own configuration type. A mapped Excel configuration raises
  // instead of being copied or ignored.
  TMobileMarketerExcelExportConnector connector;
  auto other = TPersistentConfiguration::Create<TCustomMappedExcelConfiguration>();
  EXPECT_EQ(Raised([&] { connector.SetConfiguration(other.get()); }), "Exception: Tova connector: Invalid settings type");
}

TEST_F(MappedExcelAutomation, MobileMarketerWithoutContactsLeavesTheNewWorkbookEmpty) {
  auto config = MobileConfig("", "");
  TMobileMarketerExcelExporter e;
  filetargets::RunExport(e, config.get(), "");
  // With no records, Excel is still made visible and a workbook is added. No header row is
  // written, and ScreenUpdating is never read or set.
  EXPECT_EQ(Log(), "Visible := True\nWorkbooks\nWorkbooks.Add\nSheet\n");
}

TEST(MappedExcelStandIn, MobileMarketerCellsReadBackWithoutTheTextMark) {
  filetargets::TStandInRuntime runtime;
  auto config = MobileConfig("", "vip");
  const std::optional<std::string> cells = filetargets::StandInWorkbookCells<TMobileMarketerExcelExporter>(
      config.get(), "person Ann Smith\n  Address: 1 Main St | | Boston | MA | 02134 | USA\n", XLSX_READBACK_SCRIPT);
  if (!cells) VELMORA_SKIP_WITHOUT_PACKAGE("python3-openpyxl", "the workbook is read back with openpyxl");
  std::string expected = "#Sheet1\n";
  const char* const header[] = {"firstname", "lastname", "Title", "Company", "Address1", "Address2", "City",
                                "State",     "ZIP",      "Phone", "Fax",     "Email",    "Code",     "Keywords"};
  // Fourteen header cells, columns A to N, are bold with no border.
  for (int i = 0; i < 14; ++i)
    expected += std::string(1, static_cast<char>('A' + i)) + "1 s bold ='" + header[i] + "'\n";
  // Only non-empty cells are read back, and none of them keeps the apostrophe the automation log
  // showed.
  expected += "A2 s ='Ann'\nB2 s ='Smith'\nE2 s ='1 Main St'\nG2 s ='Boston'\nH2 s ='MA'\nI2 s ='02134'\nN2 s ='vip'\n";
  EXPECT_EQ(*cells, expected);
}

TEST(MobileMarketerExcelConfiguration, TheRememberedCodeSkipsThePage) {
  auto c = MobileConfig("", "");
  ASSERT_EQ(c->PropertyCount(), 2);
  EXPECT_EQ(c->Properties(0)->Name, "Code");
  EXPECT_EQ(c->Properties(1)->Name, "Keywords");
  // With both texts empty, IsComplete(false) fails but IsComplete(true) passes.
  EXPECT_FALSE(c->IsComplete(false));
  EXPECT_TRUE(c->IsComplete(true)) << "no code to ask for";
  c->Code->Text = "X";
  // A code that isn't remembered makes IsComplete(true) fail.
  EXPECT_FALSE(c->IsComplete(true));
  c->Code->Remember = true;
  c->Keywords->Text = "k";
  // Once Code is remembered and Keywords are set, both calls pass.
  EXPECT_TRUE(c->IsComplete(false));
  EXPECT_TRUE(c->IsComplete(true));
  auto copy = MobileConfig("", "");
  // Assign carries the Remember flag along with both texts.
  copy->Assign(c.get());
  EXPECT_EQ(copy->Code->Text, "X");
  EXPECT_TRUE(copy->Code->Remember);
  EXPECT_EQ(copy->Keywords->Text, "k");
}

TEST(CustomMappedConfigurations, PropertiesAssignAndNeverComplete) {
  auto text = TPersistentConfiguration::Create<TCustomMappedTextConfiguration>();
  ASSERT_EQ(text->PropertyCount(), 2);
  EXPECT_EQ(text->Properties(0)->Name, "Map File");
  EXPECT_EQ(text->Properties(1)->Name, "Filename");
  text->MapFile->Value = "/maps/a.cxm";
  text->Filename->Value = "/out/a.txt";
  // The text configuration never reports complete, even with both paths set, whichever argument is
  // passed.
  EXPECT_FALSE(text->IsComplete(false));
  EXPECT_FALSE(text->IsComplete(true));
  auto excel = TPersistentConfiguration::Create<TCustomMappedExcelConfiguration>();
  // The Excel configuration has only the map property. Even so, Assign from the text configuration
  // takes MapFile across, and a text-to-text Assign copies Filename too.
  ASSERT_EQ(excel->PropertyCount(), 1);
  excel->Assign(text.get());
  EXPECT_EQ(excel->MapFile->Value, "/maps/a.cxm");
  auto again = TPersistentConfiguration::Create<TCustomMappedTextConfiguration>();
  again->Assign(text.get());
  EXPECT_EQ(again->Filename->Value, "/out/a.txt");
}

}  // namespace
