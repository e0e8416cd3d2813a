// The COATS target on dBase tables that the test makes with shapelib, read back by Python's
// dbfread.
#include "exporter/targets/files/Exporter_COATS.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "testing/support/missingpackage.h"

using namespace filetargets;

namespace {

// Creates an empty dBase table with text columns only, of the given widths and no decimals. A
// failed ASSERT returns from this helper only, not from the calling test.
void CreateTable(const std::string& Path, const std::vector<std::pair<const char*, int>>& Fields) {
  DBFHandle h = DBFCreate(Path.c_str());
  ASSERT_NE(h, nullptr);
  for (const auto& [name, width] : Fields) DBFAddField(h, name, FTString, width, 0);
  DBFClose(h);
}

// The two tables of a COATS data folder, with the columns the target writes.
void CreateCOATSFolder(const std::string& Folder) {
  // The companies go into Arcustmr.dbf and the contacts into Arcldept.dbf; a contact row carries
  // its company's NUMBER, as the expected rows below show.
  CreateTable(Folder + "/Arcustmr.dbf", {{"NUMBER", 10}, {"NAME", 40}, {"WEBSITE", 60}, {"ADDRESS1", 40},
                                         {"ADDRESS2", 40}, {"CITY", 20}, {"STATE", 4}, {"ZIPCODE", 10}});
  CreateTable(Folder + "/Arcldept.dbf", {{"NUMBER", 10}, {"CONTACT", 40}, {"TITLE", 30}, {"PHONE", 20}, {"EXT", 6},
                                         {"FAX", 20}, {"EMAIL", 50}, {"DEPTNAME", 20}, {"NOTES", 60}});
}

// Runs read_dbf.py and splits its output at newlines, dropping any last piece with no newline.
// Without dbfread it returns the single marker line "no dbfread"; a nonzero exit is appended as
// "exit N", so it shows up in the comparison.
std::vector<std::string> ReadTable(const std::string& Path) {
  const TPythonResult result = RunPython("read_dbf.py", {Path}, "dbfread");
  if (!result.Available) return {"no dbfread"};
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = result.Output.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(result.Output.substr(start, end - start));
  if (result.ExitCode != 0) lines.push_back("exit " + std::to_string(result.ExitCode));
  return lines;
}

// The number the target draws first after the same seed.
std::string DrawnNumber() { return std::to_string(200000 + std::rand() % 90000000); }

// Each test gets a fresh folder holding both empty tables, and a configuration whose Path names
// the customer table file; the target has to derive the folder from that file.
class COATSTarget : public ::testing::Test {
protected:
  void SetUp() override {
    CreateCOATSFolder(dir.path());
    config = TPersistentConfiguration::Create<TCOATSConfiguration>();
    config->Path->Value = dir / "Arcustmr.dbf";  // the page's choice: the file itself
  }
  ostest::TempDir dir;
  std::unique_ptr<TCOATSConfiguration> config;
};

TEST_F(COATSTarget, CustomersAndContactsWithTheirNumbersAndPhoneRules) {
  // Reading the still-empty table serves as a probe: only the "no dbfread" marker skips the test,
  // and it does so before anything is exported.
  if (ReadTable(dir / "Arcustmr.dbf") == std::vector<std::string>{"no dbfread"})
    VELMORA_SKIP_WITHOUT_PACKAGE("python3-dbfread", "the tables are read back with dbfread");
  // A fixed seed gives fixed numbers: the first drawn, then counting up.
  std::srand(75);
  // Drawing here after srand(75) and seeding again before the export lets the test predict the
  // target's first number; the second company counts up to first + 1.
  const std::string first = DrawnNumber();
  const std::string second = std::to_string(std::stoll(first) + 1);
  std::srand(75);
  TCOATSExporter exporter;
  RunExport(exporter, config.get(),
            "company Acme\n"
            "  Website: acme.example\n"
            "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 | UK\n"
            "  person Ann Lee\n"
            "    Title: Buyer\n"
            "    Department: Sales\n"
            "    Notes: met in May\n"
            "    Email: ann@acme.example\n"
            "    Email: other@acme.example\n"
            "    Phone: 3 | 555 1234\n"
            "    Phone: 0 | 800 555 0123 x 22\n"
            "    Phone: 1 | 555 9998\n"
            "    Phone: 1 | 555 9999\n"
            "  person Bo Ek\n"
            "    Phone: 2 | 555 7777 x 5\n"
            "    Phone: 0 | 555 6666\n"
            "  person Cy Dee\n"
            "company Bolt\n"
            "  ReferenceOnly: yes\n"  // written like any other
            "person Solo Person\n"
            "  CompanyName: Own Co\n");
  // DataPath is the folder even though Path named the file. Bolt is counted despite ReferenceOnly,
  // and Solo Person is among the four people even though their contact row below has no NUMBER.
  EXPECT_EQ(exporter.DataPath, dir.path());
  EXPECT_EQ(exporter.CompaniesExported, 2);
  EXPECT_EQ(exporter.PeopleExported, 4);
  EXPECT_EQ(ReadTable(dir / "Arcustmr.dbf"),
            (std::vector<std::string>{
                "NUMBER=" + first + " | NAME=Acme | WEBSITE=acme.example | ADDRESS1=1 High St | ADDRESS2=Floor 2 | "
                "CITY=Leeds | STATE=WY | ZIPCODE=LS1",
                "NUMBER=" + second + " | NAME=Bolt",
                "records: 2",
            }));
  // Ann's row shows the phone rules. Her type-0 number "800 555 0123 x 22" becomes PHONE
  // "(800)555-0123" with EXT "22", the second of her two type-1 numbers ends up in FAX, the type-3
  // number is dropped, and only her first e-mail address is kept. Bo's type-2 number with its
  // extension is dropped, and his type-0 number gives "555-6666".
  EXPECT_EQ(ReadTable(dir / "Arcldept.dbf"),
            (std::vector<std::string>{
                "NUMBER=" + first + " | CONTACT=Ann Lee | TITLE=Buyer | PHONE=(800)555-0123 | EXT=22 | "
                "FAX=555-9999 | EMAIL=ann@acme.example | DEPTNAME=Sales | NOTES=met in May",
                "NUMBER=" + first + " | CONTACT=Bo Ek | PHONE=555-6666",
                "NUMBER=" + first + " | CONTACT=Cy Dee",
                "CONTACT=Solo Person",
                "records: 4",
            }));
}

// A customer row holding first + 1 is planted before the export. Acme still gets first, but Bolt
// must get a number different from both, so existing numbers are checked before one is used.
TEST_F(COATSTarget, ATakenNumberIsNotUsedAgain) {
  std::srand(75);
  const long long first = std::stoll(DrawnNumber());
  // A customer already holds the number after the first: the second company draws afresh.
  DBFHandle h = DBFOpen((dir / "Arcustmr.dbf").c_str(), "rb+");
  // Fields 0 and 1 of record 0 are NUMBER and NAME, in the column order set by CreateCOATSFolder.
  DBFWriteStringAttribute(h, 0, 0, std::to_string(first + 1).c_str());
  DBFWriteStringAttribute(h, 0, 1, "Existing");
  DBFClose(h);
  std::srand(75);
  TCOATSExporter exporter;
  RunExport(exporter, config.get(), "company Acme\ncompany Bolt\n");
  h = DBFOpen((dir / "Arcustmr.dbf").c_str(), "rb");
  // Three records: the planted one at index 0, then Acme and Bolt appended after it.
  ASSERT_EQ(DBFGetRecordCount(h), 3);
  EXPECT_EQ(std::string(DBFReadStringAttribute(h, 1, 0)), std::to_string(first));
  const std::string third = DBFReadStringAttribute(h, 2, 0);
  DBFClose(h);
  EXPECT_NE(third, std::to_string(first + 1));
  EXPECT_NE(third, std::to_string(first));
}

// A table with an index beside it is refused before anything is written: both tables stay
// byte for byte as they were.
TEST_F(COATSTarget, AnIndexedTableIsRefusedAndLeftUnchanged) {
  // Only the presence of the upper-case ARCLDEPT.CDX beside Arcldept.dbf matters, not its content,
  // and the message names each file as it is spelled on disk.
  std::ofstream(dir / "ARCLDEPT.CDX") << "a FoxPro index";
  // Both tables are read before the run, so the later comparison proves that neither was touched,
  // including the customer table, which has no index.
  const std::string customers = ostest::ReadFile(dir / "Arcustmr.dbf");
  const std::string contacts = ostest::ReadFile(dir / "Arcldept.dbf");
  TCOATSExporter exporter;
  try {
    RunExport(exporter, config.get(), "company Acme\n  person Ann Lee\n");
    FAIL() << "the export ran";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "The table Arcldept.dbf cannot be written: it has an index file (ARCLDEPT.CDX) that cannot be kept up "
              "to date here");
  }
  EXPECT_EQ(ostest::ReadFile(dir / "Arcustmr.dbf"), customers);
  EXPECT_EQ(ostest::ReadFile(dir / "Arcldept.dbf"), contacts);
}

// An existing folder names itself, and a file in an existing folder names that folder even before
// the file exists; a path whose parent is missing comes back unchanged. The export then runs
// against a fresh folder that holds no tables and must throw.
TEST(COATSDataFolder, AFileNamesItsFolder) {
  ostest::TempDir dir;
  EXPECT_EQ(COATSDataFolder(dir.path()), dir.path());
  EXPECT_EQ(COATSDataFolder(dir / "ARCUSTMR.DBF"), dir.path());  // not there yet, still the file
  EXPECT_EQ(COATSDataFolder("/nowhere/coats"), "/nowhere/coats");
  TCOATSExporter exporter;
  auto config = TPersistentConfiguration::Create<TCOATSConfiguration>();
  config->Path->Value = dir / "missing";
  EXPECT_THROW(RunExport(exporter, config.get(), "company Acme\n"), Exception);
}

}  // namespace
