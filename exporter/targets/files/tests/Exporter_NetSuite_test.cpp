// Target 50: the workbook read back by xlrd (python3-xlrd), the choice of exporter by the
// export method, and a cancelled run saving nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exporter/targets/files/Exporter_NetSuite.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/xls.h"
#include "testing/support/missingpackage.h"

namespace {

namespace fs = std::filesystem;

// Private to this process by pid. It is made on construction and removed with its contents on
// destruction.
struct TNetSuiteScratch {
  fs::path Folder = fs::temp_directory_path() / ("velmora_netsuite_" + std::to_string(::getpid()));
  TNetSuiteScratch() { fs::create_directories(Folder); }
  ~TNetSuiteScratch() { fs::remove_all(Folder); }
};

// Three companies (Acme, Beta, Lonely) and five people. Ed Free has no company. Ann has three
// kind-0 numbers and one kind-3.
const char* const TwoCompanies =
    "company Acme\n  Website: acme.example\n  Address: 1 Main St | | Springfield | IL | 62701 | USA\n"
    "  person Ann Smith\n    MiddleName: Quinn\n    Phone: 0 | A\n    Phone: 0 | B\n    Phone: 0 | C\n    Phone: 3 | D\n"
    "  person Bob Jones\n    Phone: 3 | D\n"
    "company Beta\n  person Cy Young\n  person Di Prince\n"
    "company Lonely\n"
    "person Ed Free\n";

// The export runs before the xlrd check, so E's counters are set even when "<no xlrd>" makes the
// caller skip.
std::string Read(const fs::path& File, const std::string& Kind, const std::string& Mapping, TNetSuiteXLSExporter& E) {
  auto config = TPersistentConfiguration::Create<TNetSuiteExportConfiguration>();
  config->ExportMethod->Value = "XLS";
  config->SpreadsheetFilename->Value = File.string();
  config->CompanyRecordType->Value = Kind;
  config->AddressMapping->Value = Mapping;
  config->BatchDescription->Text = "batch 7";
  filetargets::RunExport(E, config.get(), TwoCompanies);
  // Each output line is either "#Sheet" or "Sheet!row,col=value".
  filetargets::TPythonResult r = filetargets::RunPython("read_xls.py", {File.string()}, "xlrd");
  if (!r.Available) return "<no xlrd>";
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return r.Output;
}

// The match must end at a line break, so a value cannot match just a prefix of a longer cell.
bool Has(const std::string& Out, const std::string& Line) { return Out.find(Line + "\n") != std::string::npos; }

TEST(NetSuiteExport, WorkbookReadBackByXlrd) {
  TNetSuiteScratch scratch;
  TNetSuiteXLSExporter e;
  const std::string out = Read(scratch.Folder / "c.xls", "Customers", "Both", e);
  if (out == "<no xlrd>") VELMORA_SKIP_WITHOUT_PACKAGE("python3-xlrd", "the workbook is read back with xlrd");
  // The sheet names come first, in workbook order.
  EXPECT_EQ(out.substr(0, out.find("Instructions!")), "#Instructions\n#Contacts\n#Customers\n");
  EXPECT_TRUE(Has(out, "Instructions!9,0=Contacts"));
  EXPECT_TRUE(Has(out, "Instructions!10,0=Customers"));
  // Row 1 of Contacts holds the admin notes, so data starts at row 2 on both sheets.
  EXPECT_TRUE(Has(out, "Contacts!1,6=;Admin: this column references an item in the Customers sheet"));
  // Companies 1 to 3, people 1 to 5 in walk order, each pointing at its own company.
  EXPECT_TRUE(Has(out, "Customers!2,0=NewCustomer_1"));
  EXPECT_TRUE(Has(out, "Customers!3,0=NewCustomer_2"));
  EXPECT_TRUE(Has(out, "Customers!4,0=NewCustomer_3"));
  EXPECT_TRUE(Has(out, "Customers!2,10=acme.example"));
  // i from 1 to 4 checks rows 2 to 5, which hold NewContact_1 to NewContact_4.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Has(out, "Contacts!" + std::to_string(i + 1) + ",0=NewContact_" + std::to_string(i)));
  EXPECT_TRUE(Has(out, "Contacts!2,6=NewCustomer_1"));
  EXPECT_TRUE(Has(out, "Contacts!3,6=NewCustomer_1"));
  EXPECT_TRUE(Has(out, "Contacts!4,6=NewCustomer_2"));
  EXPECT_TRUE(Has(out, "Contacts!5,6=NewCustomer_2"));
  EXPECT_TRUE(Has(out, "Contacts!6,2=Ed"));
  EXPECT_EQ(out.find("Contacts!6,6="), std::string::npos);  // no company
  // Default A, B, C and Work D: Phone A, Alt. Phone B (people have no Alt. Phone column),
  // Office Phone D. Work D alone: Phone D and Office Phone D.
  EXPECT_TRUE(Has(out, "Contacts!2,9=A"));
  EXPECT_TRUE(Has(out, "Contacts!2,11=D"));
  EXPECT_TRUE(Has(out, "Contacts!3,9=D"));
  EXPECT_TRUE(Has(out, "Contacts!3,11=D"));
  // The middle name is not written anywhere.
  EXPECT_EQ(out.find("Quinn"), std::string::npos);
  // Both groups carry the company's address under its name; the batch text in "Comments".
  EXPECT_TRUE(Has(out, "Customers!2,11=Acme"));
  // Columns 11 and 18 both carry the company's name over its address.
  EXPECT_TRUE(Has(out, "Customers!2,18=Acme"));
  EXPECT_TRUE(Has(out, "Customers!2,25=batch 7"));
  EXPECT_TRUE(Has(out, "Customers!2,26=FALSE"));
  // Lonely counts although it has no people.
  EXPECT_EQ(e.CompaniesExported, 3);
  EXPECT_EQ(e.PeopleExported, 5);
}

TEST(NetSuiteExport, ProspectsHaveNoUrlAndShippingOnlyHasNoBillingColumns) {
  TNetSuiteScratch scratch;
  TNetSuiteXLSExporter e;
  // The record type is matched after trimming and ignoring case.
  const std::string out = Read(scratch.Folder / "p.xls", " prospects ", "Shipping", e);
  if (out == "<no xlrd>") VELMORA_SKIP_WITHOUT_PACKAGE("python3-xlrd", "the workbook is read back with xlrd");
  EXPECT_TRUE(Has(out, "#Prospects"));
  EXPECT_EQ(out.find("=Url"), std::string::npos);
  EXPECT_EQ(out.find("acme.example"), std::string::npos);
  EXPECT_EQ(out.find("=Bill to"), std::string::npos);
  // With Shipping only, the ship-to columns start at 10, where the Url column was.
  EXPECT_TRUE(Has(out, "Prospects!0,10=Ship to Address Name"));
}

TEST(NetSuiteExport, OnlyTheSpreadsheetMethodHasAnExporter) {
  TNetSuiteExporterSwitch s;
  auto config = TPersistentConfiguration::Create<TNetSuiteExportConfiguration>();
  EXPECT_EQ(config->ExportMethod->Value, "Direct");
  // The default Direct method has no exporter class. " xls " is matched after trimming and
  // ignoring case.
  EXPECT_TRUE(s.SelectExporterClass(config.get()).IsNone());
  config->ExportMethod->Value = " xls ";
  EXPECT_FALSE(s.SelectExporterClass(config.get()).IsNone());
  // Without a spreadsheet filename, the configuration is incomplete both ways.
  EXPECT_FALSE(config->IsComplete(true));
  EXPECT_FALSE(config->IsComplete(false));
}

TEST(NetSuiteExport, ACancelledRunSavesNothing) {
  TNetSuiteScratch scratch;
  auto config = TPersistentConfiguration::Create<TNetSuiteExportConfiguration>();
  config->ExportMethod->Value = "XLS";
  config->SpreadsheetFilename->Value = (scratch.Folder / "x.xls").string();
  TNetSuiteXLSExporter e;
  // The walk stops at the first question, and nothing is saved.
  e.OnContinue = [](TObject*, bool& goOn) { goOn = false; };
  filetargets::RunExport(e, config.get(), TwoCompanies);
  EXPECT_FALSE(fs::exists(scratch.Folder / "x.xls"));
}

}  // namespace

namespace {

TEST(NetSuiteExport, ASheetPastTheFormatsLastRowIsRefused) {
  TXLSWorkbook book;
  TNetSuiteXLSSheet sheet(book.Sheet(0), {"Contact"});
  // Rows count from 0, and 65535 is the last row this sheet accepts.
  sheet.Row = 65535;
  EXPECT_NO_THROW(sheet.SetValue("Contact", "last"));
  sheet.NextRow();
  // NextRow moves past the last row, so the next write throws EXLSError.
  EXPECT_THROW(sheet.SetValue("Contact", "one too many"), EXLSError);
}

}  // namespace
