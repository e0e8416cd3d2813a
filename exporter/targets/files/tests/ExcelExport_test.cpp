// Target 4's two exporters: straight into Excel through the automation class (a recording fake
// for the order of the calls, the stand-in for the workbook it leaves), and into an .xls file
// read back by xlrd with its formatting.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/files/Exporter_Excel.h"
#include "exporter/targets/files/tests/ExcelRecordingFixture.h"
#include "exporter/targets/files/tests/ExcelStandInRun.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/automation/comobj.h"
#include "platform/xls.h"
#include "testing/support/olecalls.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/recordingdispatch.h"
#include "tovaconn/ExcelApplication.h"
#include "testing/support/missingpackage.h"
#include "testing/support/calendartime.h"

namespace {

namespace fs = std::filesystem;

// A web address, a ZIP with its leading zero, a text that looks like a formula, blanks around.
const char* const People =
    "person Ann Smith\n"
    "  Website: www.example.com\n"
    "  Address: 1 Main St | | Boston | MA | 02134 | USA\n"
    "  Notes: =1+2\n"
    "person Bob Jones\n"
    "  Website: not a site\n"
    "  Notes: \"  padded  \"\n";
// Four field|caption pairs separated by ';', giving the four columns and header captions that
// appear in the expected logs below.
const char* const Layout = "FullName|Name;Website|Web;ZipCode|Zip;Notes|Note";

// Builds a configuration with the shared layout; an empty filename makes the switch choose the
// direct exporter, and a filename chooses the file exporter.
std::unique_ptr<TExcelExportConfiguration> Config(const std::string& Filename = "") {
  auto c = TPersistentConfiguration::Create<TExcelExportConfiguration>();
  c->GridLayout->Value = Layout;
  c->Filename->Value = Filename;
  return c;
}

TEST(ExcelExporterSwitch, AFileNameTakesTheFileExporter) {
  TExcelExporterSwitch s;
  auto direct = Config();
  auto file = Config("/data/book.xls");
  EXPECT_EQ(s.SelectExporterClass(direct.get()).NewExporter, ExporterClassOf<TExcelExporter>().NewExporter);
  EXPECT_EQ(s.SelectExporterClass(file.get()).NewExporter, ExporterClassOf<TExcelFileExporter>().NewExporter);
  auto other = TPersistentConfiguration::Create<TGridMappedExportConfiguration>();
  // A configuration of another type, or a null one, selects no exporter class.
  EXPECT_TRUE(s.SelectExporterClass(other.get()).IsNone());
  EXPECT_TRUE(s.SelectExporterClass(nullptr).IsNone());
}

TEST(ExcelCellText, TrimmedAndCut) {
  // Surrounding whitespace and control characters are trimmed, but inner spaces stay.
  EXPECT_EQ(ExcelCellText("  a b \t\x01"), "a b");
  // Longer text is cut to 32767 characters, so 40000 characters become 32767.
  EXPECT_EQ(ExcelCellText(std::string(40000, 'x')).size(), 32767u);
  EXPECT_EQ(ExcelCellText(""), "");
}

// ---- straight into Excel -------------------------------------------------------------------------

class ExcelAutomation : public filetargets::TExcelRecordingTest {
protected:
  // Revoking here also covers a test that stops before its own revoke, so no registered object is
  // left behind for the next test.
  void TearDown() override {
    TExcelRecordingTest::TearDown();
    RevokeActiveObject("Excel.Application");
  }
};

// Every column is set to text format before any cell is written, so the ZIP keeps its leading zero
// and '=1+2' stays text. Only Ann's web address becomes a hyperlink. Bob's missing ZIP is written
// as an empty cell, and his padded note is trimmed. Screen updating is off while cells are written
// and turned back on at the end.
TEST_F(ExcelAutomation, CallsInOrderLinksForWebAddressesTextElsewhere) {
  TExcelExporter e;
  auto config = Config();
  filetargets::RunExport(e, config.get(), People);
  std::string expected =
      "Visible := True\n"
      "Workbooks\n"
      "Workbooks.Add\n"
      "Sheet\n"
      "ScreenUpdating\n"
      "ScreenUpdating := False\n";
  // One pair of lines per layout column, 1 to 4.
  for (int col = 1; col <= 4; ++col) {
    const std::string column = "Sheet.Columns(" + std::to_string(col) + ")";
    expected += column + "\n" + column + ".NumberFormat := '@'\n";
  }
  expected +=
      "Sheet.Rows(1)\n"
      "Sheet.Rows(1).Font\n"
      "Sheet.Rows(1).Font.Bold := True\n"
      "Sheet.Rows(1).Borders(9)\n"
      "Sheet.Rows(1).Borders(9).LineStyle := -4119\n"
      "Sheet.Cells(1, 1) := 'Name'\n"
      "Sheet.Cells(1, 2) := 'Web'\n"
      "Sheet.Cells(1, 3) := 'Zip'\n"
      "Sheet.Cells(1, 4) := 'Note'\n"
      "Sheet.Cells(2, 1) := 'Ann Smith'\n"
      "Sheet.Hyperlinks\n"
      "Sheet.Cells(2, 2)\n"
      "Sheet.Hyperlinks.Add(<Sheet.Cells(2, 2)>, 'www.example.com')\n"
      "Sheet.Cells(2, 3) := '02134'\n"
      "Sheet.Cells(2, 4) := '=1+2'\n"
      "Sheet.Cells(3, 1) := 'Bob Jones'\n"
      "Sheet.Cells(3, 2) := 'not a site'\n"
      "Sheet.Cells(3, 3) := ''\n"
      "Sheet.Cells(3, 4) := 'padded'\n"
      "ScreenUpdating := True\n";
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(e.PeopleExported, 2);
}

TEST_F(ExcelAutomation, ScreenUpdatingIsGivenBackAfterAnError) {
  // With headers off, Ann is row 1, so the failing write is her ZIP cell (1, 3).
  Recorder->FailOn("Workbooks.Add.Worksheets(1).Cells(1, 3) := ");
  TExcelExporter e;
  auto config = Config();
  config->ExportHeaders->Value = false;
  EXPECT_EQ(OleCallRaised([&] { filetargets::RunExport(e, config.get(), People); }),
            "EOleException 80004005: Recorded failure");
  const std::vector<std::string> log = Recorder->Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Workbooks.Add.Worksheets(1).Cells(1, 3) := '02134'");
  // The last call restores screen updating, even though the export failed part way through.
  EXPECT_EQ(log.back(), "ScreenUpdating := True");
  // No Rows( call appears, because the header row is neither written nor formatted.
  EXPECT_EQ(Log().find("Rows("), std::string::npos) << "no header row without headers";
}

TEST_F(ExcelAutomation, TheRunningExcelFirstAndNoObjectIsCantConnect) {
  // The running object starts with screen updating off, so the test can show the exporter puts it
  // back to that state.
  auto running = std::make_shared<recording::TRecorder>();
  running->Preset("ScreenUpdating", false);
  TInterfaceRef<IDispatch> root = recording::NewRecordingRoot(running);
  RegisterActiveObject("Excel.Application", root.Get());
  {
    TExcelExporter e;
    auto config = Config();
    filetargets::RunExport(e, config.get(), "person Ann Smith\n");
  }
  // The exporter used the registered running object and never created a new one, so the fixture's
  // recorder saw no calls.
  EXPECT_TRUE(Recorder->Log().empty());
  EXPECT_EQ(running->Log().back(), "ScreenUpdating := False") << "given back as it was found";
  RevokeActiveObject("Excel.Application");

  struct TCase {
    const char* What;
    TOleClassCreate Create;
    std::string Raised;
  };
  // A factory that returns no object gives the exporter's own connect error; with the class
  // unregistered, creating it fails first with the system error.
  const TCase cases[] = {
      {"no object", [] { return TInterfaceRef<IDispatch>(); }, "EExcelExporter: Can't connect to MS Excel"},
      {"not installed", nullptr, "EOleSysError: Invalid class string."},
  };
  for (const TCase& c : cases) {
    // Each case registers its factory or unregisters the class, so one case does not carry over
    // into the next.
    if (c.Create) RegisterOleClass("Excel.Application", c.Create);
    else UnregisterOleClass("Excel.Application");
    TExcelExporter e;
    auto config = Config();
    std::string raised;
    try {
      filetargets::RunExport(e, config.get(), "person Ann Smith\n");
    } catch (const Exception& x) {
      raised = std::string(x.ClassName()) + ": " + x.Message;
    }
    EXPECT_EQ(raised, c.Raised) << c.What;
  }
}

TEST(ExcelStandInExport, TheWorkbookLeftInTheStandInReadsBackWithTheSameCells) {
  filetargets::TStandInRuntime runtime;
  auto config = Config();
  const std::optional<std::string> cells =
      filetargets::StandInWorkbookCells<TExcelExporter>(config.get(), People, XLSX_READBACK_SCRIPT);
  // The test is skipped rather than failed when openpyxl is missing; the cells are compared only
  // after the read-back succeeds.
  if (!cells) VELMORA_SKIP_WITHOUT_PACKAGE("python3-openpyxl", "the workbook is read back with openpyxl");
  EXPECT_EQ(*cells,
            "#Sheet1\n"
            "A1 s bold bottom=double fmt=@ ='Name'\n"
            "B1 s bold bottom=double fmt=@ ='Web'\n"
            "C1 s bold bottom=double fmt=@ ='Zip'\n"
            "D1 s bold bottom=double fmt=@ ='Note'\n"
            "A2 s fmt=@ ='Ann Smith'\n"
            "B2 s fmt=@ link=http://www.example.com ='www.example.com'\n"
            "C2 s fmt=@ ='02134'\n"
            "D2 s fmt=@ ='=1+2'\n"
            "A3 s fmt=@ ='Bob Jones'\n"
            "B3 s fmt=@ ='not a site'\n"
            "D3 s fmt=@ ='padded'\n");
}

// ---- into an .xls file -------------------------------------------------------------------------

// The date of every default name, 14 December 2026, and the files opened instead of the shell.
class TTestFileExporter : public TExcelFileExporter {
public:
  // A fixed day makes the default file names predictable, and opening a workbook is only recorded,
  // not done.
  std::tm Today() const override { return testsupport::CalendarTime(2026, 12, 14); }
  void OpenWorkbookFile(const std::string& Path) override { Opened.push_back(Path); }
  std::vector<std::string> Opened;
};

class ExcelFile : public ::testing::Test {
protected:
  std::string ReadBack(const fs::path& File) {
    // The script reads cells, formatting and column widths; when xlrd is not available it returns
    // the "<no xlrd>" marker, so the caller skips instead of failing.
    filetargets::TPythonResult r = filetargets::RunPython("read_xls_format.py", {File.string()}, "xlrd");
    if (!r.Available) return "<no xlrd>";
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    return r.Output;
  }
  ostest::TempDir Dir;
};

TEST_F(ExcelFile, CellsHeaderFormatWidthsAndTheLongCellReadBackByXlrd) {
  const fs::path file = Dir / "contacts.xls";
  TTestFileExporter e;
  auto config = Config(file.string());
  config->AutoOpen->Value = false;
  config->GridLayout->Value = "FullName|Name;Notes|Note;Title|T";
  filetargets::RunExport(e, config.get(),
                         "person Ann Smith\n  Title: " + std::string(200, 't') + "\n"
                         "person Bob Jones\n  Notes: \"  www.example.com  \"\n"
                         "person Cy Young\n  Title: " + std::string(40000, 'u') + "\n");
  // A named file with AutoOpen off is never opened.
  EXPECT_TRUE(e.Opened.empty());
  // Four rows are written: the header and three people.
  EXPECT_EQ(e.RowsWritten, 4);
  const std::string out = ReadBack(file);
  if (out == "<no xlrd>") VELMORA_SKIP_WITHOUT_PACKAGE("python3-xlrd", "the workbook is read back with xlrd");
  // Bob's padded note is trimmed to the bare address with no link; the 40000-character title is
  // cut to 32767 characters; the long columns are wider than the first.
  EXPECT_EQ(out,
            "#Sheet1\n"
            "0,0=Name bold bottom=6/8\n"
            "0,1=Note bold bottom=6/8\n"
            "0,2=T bold bottom=6/8\n"
            "1,0=Ann Smith\n"
            "1,2=<200 characters>\n"
            "2,0=Bob Jones\n"
            "2,1=www.example.com\n"
            "3,0=Cy Young\n"
            "3,2=<32767 characters>\n"
            "width 0=64\n"
            "width 1=105\n"
            "width 2=320\n");
}

TEST_F(ExcelFile, TwoRunsWithoutAFileNameTwoDatedWorkbooksBothOpened) {
  // The variable points into the test's temporary directory only while this test runs.
  ostest::ScopedEnv env("XDG_RUNTIME_DIR", Dir.path());
  std::vector<std::string> names;
  for (int run = 0; run < 2; ++run) {
    TTestFileExporter e;
    e.SourceName = "Acme";
    auto config = Config();
    // With no file name the workbook is opened even though AutoOpen is off, as each run's single
    // Opened entry shows.
    config->AutoOpen->Value = false;  // no file name: opened all the same
    filetargets::RunExport(e, config.get(), "person Ann Smith\n");
    ASSERT_EQ(e.Opened.size(), 1u);
    EXPECT_TRUE(fs::exists(e.Opened[0]));
    names.push_back(fs::path(e.Opened[0]).filename().string());
    EXPECT_EQ(fs::path(e.Opened[0]).parent_path().filename(), "XELT");
  }
  // The second run gets " 1" added to the dated name instead of overwriting the first workbook.
  EXPECT_EQ(names, (std::vector<std::string>{"Acme Export 12-14-2026.xls", "Acme Export 12-14-2026 1.xls"}));
}

// With no program to open the workbook (no opener on the path), asking to open it says so in
// one information box, and only the first time.
TEST_F(ExcelFile, NoProgramToOpenTheWorkbookIsToldOnce) {
  ostest::TempDir bin;
  // PATH holds only an empty directory, so no program is found to open the workbook.
  ostest::ScopedEnv path{"PATH", bin.path()};
  std::vector<std::string> told;
  // Information messages are collected instead of shown; the hook is cleared below so later tests
  // are not affected.
  SetShowInformationHook([&](const std::string& Message) { told.push_back(Message); });
  // The using declaration makes OpenWorkbookFile callable from the test, and it runs the real
  // opening code rather than the recording override.
  struct TOpener : TExcelFileExporter {
    using TExcelFileExporter::OpenWorkbookFile;
  } exporter;
  exporter.OpenWorkbookFile(bin.path() + "/a.xls");
  exporter.OpenWorkbookFile(bin.path() + "/b.xls");
  SetShowInformationHook(nullptr);
  // Two open requests give one message, and it names the first file.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "No program is installed that opens \"" + bin.path() +
                         "/a.xls\". The file is written; open it with a program that reads Excel workbooks.");
}

TEST_F(ExcelFile, ALockedFileAndARunPastTheLastRowWriteNothing) {
  const fs::path locked = Dir / "locked.xls";
  ostest::WriteFile(locked.string(), "old");
  ::chmod(locked.c_str(), 0444);
  {
    TTestFileExporter e;
    auto config = Config(locked.string());
    try {
      filetargets::RunExport(e, config.get(), "person Ann Smith\n");
      ADD_FAILURE() << "no error";
    } catch (const ETovaConnector& x) {
      EXPECT_EQ(x.Message, LockedWorkbookFileMessage);
    }
    EXPECT_EQ(ostest::ReadFile(locked.string()), "old");
  }
  // The header takes the sheet's last row; the first person would be row 65537.
  class TNearlyFull : public TTestFileExporter {
  public:
    // After the base start, RowsWritten is set one short of the sheet's limit, so the header fills
    // the last row and the first person overflows.
    void StartOutput() override {
      TTestFileExporter::StartOutput();
      RowsWritten = XLSMaxRows - 1;
    }
  };
  const fs::path full = Dir / "full.xls";
  TNearlyFull e;
  auto config = Config(full.string());
  try {
    filetargets::RunExport(e, config.get(), "person Ann Smith\n");
    ADD_FAILURE() << "no error";
  } catch (const EXLSError& x) {
    EXPECT_EQ(x.Message, "Row 65537 is beyond the 65536 rows of an .xls sheet.");
  }
  // The overflow leaves no file behind, and nothing is opened.
  EXPECT_FALSE(fs::exists(full));
  EXPECT_TRUE(e.Opened.empty());
}

}  // namespace
