// The Excel stand-in driven by late binding as a client drives Excel, its workbook read back by
// openpyxl (python3-openpyxl), and what it refuses.

#include "tovaconn/ExcelApplication.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/automation/comobj.h"
#include "testing/support/olecalls.h"
#include "testing/support/os_test_helpers.h"
#include "testing/support/missingpackage.h"

namespace {

namespace fs = std::filesystem;

// The private temporary folder inside a scratch folder, and every workbook the stand-in opens.
class ExcelStandIn : public ::testing::Test {
protected:
  // Sends every saved workbook's path to Opened instead of the desktop's "open", so a test run
  // launches no spreadsheet window and can check exactly which files were handed over.
  void SetUp() override {
    SetExcelWorkbookOpener([this](const std::string& Path) { Opened.push_back(Path); });
  }
  // An empty function puts the shell's "open" back, so no later test or code inherits this
  // fixture's recorder.
  void TearDown() override { SetExcelWorkbookOpener({}); }

  // What read_xlsx.py prints for the workbook; "<no openpyxl>" when it cannot run.
  static std::string ReadBack(const std::string& Path) {
    // A nonzero status means either python3 or its openpyxl module is missing; the caller then
    // skips instead of failing on an output it could never get.
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) return "<no openpyxl>";
    // Tests run in the tests folder.
    const std::string script = fs::absolute("scripts/read_xlsx.py").string();
    // Standard error is merged into the pipe, so a failing script's traceback ends up in the
    // compared text and in the message of the failed expectation.
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" + script + "' '" + Path + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      // pclose gives the script's wait status; zero only when it exited normally with status 0,
      // and the output so far is attached to the failure.
      EXPECT_EQ(::pclose(pipe), 0) << out;
    }
    return out;
  }

  // Declared before RuntimeEnv, so the scratch folder exists before the variable points at it and
  // outlives the variable's restoration on destruction, since members are destroyed in reverse
  // order.
  ostest::TempDir Runtime;
  ostest::ScopedEnv RuntimeEnv{"XDG_RUNTIME_DIR", Runtime.path()};
  std::vector<std::string> Opened;
};

// Builds a header row and two data rows the way an exporter does, then checks that letting go
// saves and opens one file whose cells all read back as text with the formats, border and links
// given.
TEST_F(ExcelStandIn, AVisibleWorkbookIsSavedAsTextCellsAndOpenedWhenLetGo) {
  {
    TInterfaceRef<IDispatch> app = NewExcelStandInApplication();
    EXPECT_FALSE(DispGet(app.Get(), "Visible").AsBoolean());
    // Without this the application stays invisible and its workbook would be dropped instead of
    // saved.
    DispPut(app.Get(), "Visible", true);
    Variant book = DispCall(DispGet(app.Get(), "Workbooks").AsDispatch(), "Add");
    Variant sheet = DispGet(book.AsDispatch(), "Worksheets", {1});
    IDispatch* s = sheet.AsDispatch();
    EXPECT_TRUE(DispGet(app.Get(), "ScreenUpdating").AsBoolean());
    DispPut(app.Get(), "ScreenUpdating", false);
    // Setting "@" on columns 1 to 4 is what gives every cell in the expected output its fmt=@.
    for (int col = 1; col <= 4; ++col) DispPut(DispGet(s, "Columns", {col}).AsDispatch(), "NumberFormat", "@");
    Variant header = DispGet(s, "Rows", {1});
    DispPut(DispGet(header.AsDispatch(), "Font").AsDispatch(), "Bold", true);
    // Border 9 with -4119 asks for a double bottom edge, which the readback shows as bottom=double
    // on the row 1 cells only.
    DispPut(DispGet(header.AsDispatch(), "Borders", {9}).AsDispatch(), "LineStyle", -4119);
    const char* labels[] = {"Name", "Zip", "Web", "Note"};
    for (int col = 1; col <= 4; ++col) DispInvoke(s, "Cells", DISPATCH_PROPERTYPUT, {1, col, labels[col - 1]});
    DispInvoke(s, "Cells", DISPATCH_PROPERTYPUT, {2, 1, "Zo\xEB"});
    DispInvoke(s, "Cells", DISPATCH_PROPERTYPUT, {2, 2, "02134"});
    DispCall(DispGet(s, "Hyperlinks").AsDispatch(), "Add", {DispGet(s, "Cells", {2, 3}), "www.example.com"});
    // Stays the text "=1+2", not a formula that would compute 3.
    DispInvoke(s, "Cells", DISPATCH_PROPERTYPUT, {2, 4, "=1+2"});
    // The integer 42 is stored as the text '42'.
    DispInvoke(s, "Cells", DISPATCH_PROPERTYPUT, {3, 1, 42});
    DispPut(DispGet(s, "Cells", {3, 2}).AsDispatch(), "Value", "@home");
    DispInvoke(s, "Cells", DISPATCH_PROPERTYPUT, {3, 4, "bell\x07tab\t"});
    DispCall(DispGet(s, "Hyperlinks").AsDispatch(), "Add", {DispGet(s, "Cells", {3, 3}), "http://acme.example/a b"});
    // A value put after the link replaces only the shown text; the link stays, its space written
    // as %20.
    DispPut(DispGet(s, "Cells", {3, 3}).AsDispatch(), "Value", "Acme");
    EXPECT_EQ(DispGet(DispGet(s, "Cells", {2, 2}).AsDispatch(), "Value").AsString(), "02134");
    EXPECT_EQ(DispGet(s, "Name").AsString(), "Sheet1");
    EXPECT_TRUE(Opened.empty());
    // Dropping the application saves nothing yet, because book and sheet still reference the
    // workbook; the save happens when they go out of scope at the closing brace.
    app.Reset();
    EXPECT_TRUE(Opened.empty()) << "the sheet still holds the workbook";
  }
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], Runtime.path() + "/velmora/Excel/Book1.xlsx");
  EXPECT_EQ(LastExcelStandInResult().Path, Opened[0]);
  EXPECT_EQ(LastExcelStandInResult().Error, "");
  // No ".part" file may be left beside the saved workbook.
  EXPECT_FALSE(fs::exists(Opened[0] + ".part"));
  const std::string out = ReadBack(Opened[0]);
  if (out == "<no openpyxl>")
    VELMORA_SKIP_WITHOUT_PACKAGE("python3-openpyxl", "the workbook is read back with openpyxl");
  EXPECT_EQ(out,
            "#Sheet1\n"
            "A1 s bold bottom=double fmt=@ ='Name'\n"
            "B1 s bold bottom=double fmt=@ ='Zip'\n"
            "C1 s bold bottom=double fmt=@ ='Web'\n"
            "D1 s bold bottom=double fmt=@ ='Note'\n"
            "A2 s fmt=@ ='Zoë'\n"
            "B2 s fmt=@ ='02134'\n"
            "C2 s fmt=@ link=http://www.example.com ='www.example.com'\n"
            "D2 s fmt=@ ='=1+2'\n"
            "A3 s fmt=@ ='42'\n"
            "B3 s fmt=@ ='@home'\n"
            "C3 s fmt=@ link=http://acme.example/a%20b ='Acme'\n"
            // A control character goes into the file in the format's escape, which Excel reads
            // back as the character and openpyxl leaves as it stands; the XML stays well formed.
            "D3 s fmt=@ ='bell_x0007_tab\\t'\n");
}

TEST_F(ExcelStandIn, TwoWorkbooksTwoFilesAndAnInvisibleApplicationSavesNothing) {
  {
    TInterfaceRef<IDispatch> app = NewExcelStandInApplication();
    Variant books = DispGet(app.Get(), "Workbooks");
    (void)DispCall(books.AsDispatch(), "Add");
  }
  EXPECT_TRUE(Opened.empty());
  {
    RegisterExcelStandIn();
    TInterfaceRef<IDispatch> app = CreateOleObject("Excel.Application");
    DispPut(app.Get(), "Visible", true);
    Variant books = DispGet(app.Get(), "Workbooks");
    (void)DispCall(books.AsDispatch(), "Add");
    (void)DispCall(books.AsDispatch(), "Add");
    // Unregistering while app is still held does not stop the save; both workbooks are saved when
    // the block ends.
    UnregisterOleClass("Excel.Application");
  }
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_NE(Opened[0], Opened[1]);
  for (const std::string& path : Opened) EXPECT_TRUE(fs::exists(path)) << path;
}

// 80070057 is the invalid-argument code and 80020006 the unknown-name code; the cases show rows 1
// to 1048576, columns 1 to 16384, only border 9 and only a cell as a hyperlink anchor are
// accepted. This application is never visible, so nothing is saved.
TEST_F(ExcelStandIn, RefusesWhatItDoesNotHold) {
  TInterfaceRef<IDispatch> app = NewExcelStandInApplication();
  Variant book = DispCall(DispGet(app.Get(), "Workbooks").AsDispatch(), "Add");
  Variant sheet = DispGet(book.AsDispatch(), "Worksheets", {1});
  IDispatch* s = sheet.AsDispatch();
  struct TCase {
    const char* What;
    std::function<void()> Call;
    const char* Raised;
  };
  const TCase cases[] = {
      {"second sheet", [&] { DispGet(book.AsDispatch(), "Worksheets", {2}); },
       "EOleException 80070057: Worksheet 2 does not exist"},
      {"row 0", [&] { DispGet(s, "Cells", {0, 1}); }, "EOleException 80070057: Row 0 is outside the sheet"},
      {"past the last row", [&] { DispGet(s, "Rows", {1048577}); },
       "EOleException 80070057: Row 1048577 is outside the sheet"},
      {"column 16385", [&] { DispGet(s, "Columns", {16385}); },
       "EOleException 80070057: Column 16385 is outside the sheet"},
      {"left edge", [&] { DispGet(DispGet(s, "Rows", {1}).AsDispatch(), "Borders", {7}); },
       "EOleException 80070057: Only the bottom edge of a range has a border here"},
      {"unknown line style",
       [&] { DispPut(DispGet(DispGet(s, "Rows", {1}).AsDispatch(), "Borders", {9}).AsDispatch(), "LineStyle", 99); },
       "EOleException 80070057: Unable to set the LineStyle property of the Border class"},
      {"row anchor",
       [&] { DispCall(DispGet(s, "Hyperlinks").AsDispatch(), "Add", {DispGet(s, "Rows", {1}), "www.example.com"}); },
       "EOleException 80070057: The anchor of a hyperlink is a cell of its sheet"},
      {"a member Excel has but the stand-in does not", [&] { DispCall(app.Get(), "Quit"); },
       "EOleSysError 80020006: Method 'Quit' not supported by automation object"},
  };
  // OleCallRaised gives the class, code and message of what the call raised; What names the
  // failing case.
  for (const TCase& c : cases) EXPECT_EQ(OleCallRaised(c.Call), c.Raised) << c.What;
}

TEST_F(ExcelStandIn, TextBeyondACellsLengthIsCut) {
  {
    TInterfaceRef<IDispatch> app = NewExcelStandInApplication();
    DispPut(app.Get(), "Visible", true);
    Variant book = DispCall(DispGet(app.Get(), "Workbooks").AsDispatch(), "Add");
    Variant sheet = DispGet(book.AsDispatch(), "Worksheets", {1});
    DispInvoke(sheet.AsDispatch(), "Cells", DISPATCH_PROPERTYPUT, {1, 1, std::string(40000, 'x')});
    // 40000 characters are cut to the 32767 a cell holds.
    EXPECT_EQ(DispGet(DispGet(sheet.AsDispatch(), "Cells", {1, 1}).AsDispatch(), "Value").AsString().size(), 32767u);
    // Excel's text mark: one leading "'" is dropped, a second one is text.
    DispInvoke(sheet.AsDispatch(), "Cells", DISPATCH_PROPERTYPUT, {2, 1, std::string("'02134")});
    // Only the first apostrophe is dropped, so A3 stores "'x"; Python's repr then prints it in
    // double quotes, as the expected text shows.
    DispInvoke(sheet.AsDispatch(), "Cells", DISPATCH_PROPERTYPUT, {3, 1, std::string("''x")});
    EXPECT_EQ(DispGet(DispGet(sheet.AsDispatch(), "Cells", {2, 1}).AsDispatch(), "Value").AsString(), "02134");
  }
  ASSERT_EQ(Opened.size(), 1u);
  const std::string out = ReadBack(Opened[0]);
  if (out == "<no openpyxl>")
    VELMORA_SKIP_WITHOUT_PACKAGE("python3-openpyxl", "the workbook is read back with openpyxl");
  const std::string expected = "#Sheet1\nA1 s ='" + std::string(32767, 'x') + "'\nA2 s ='02134'\nA3 s =\"'x\"\n";
  // Compared with EXPECT_TRUE so a failure prints two lengths rather than two strings of over 32
  // KB.
  EXPECT_TRUE(out == expected) << out.size() << " characters instead of " << expected.size();
}

}  // namespace
