// The Exact target on stand-in tables of the local-table layer with Exact's columns and a
// COMPANY_ID the table assigns.
#include "exporter/targets/files/Exporter_Exact.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/targets/files/tests/FileTargetRun.h"
#include "platform/codepage.h"
#include "platform/localdb/localdb.h"
#include "testing/support/missingpackage.h"

using namespace filetargets;

namespace {

// The columns read back from each table, in table order; each row shows only the listed columns
// that are non-empty.
const char* const CompanyColumns[] = {"COMPANY_ID", "COMPANY", "WEBSITE", "ADDRESS1", "ADDRESS2", "CITY",
                                      "STATE",      "ZIP",     "FAX",     "PHONE1",   "PHONE2"};
const char* const ContactColumns[] = {"COMPANY_ID", "FIRST", "LAST",  "TITLE",  "ADDRESS1", "ADDRESS2", "CITY",
                                      "STATE",      "ZIP",   "CELL", "PHONE1", "EMAIL1",   "EMAIL2"};

// Creates an empty local table with a fixed set of options; Fields lists each column as a name, a
// type and two numbers, each entry ending in ';'.
void Create(const std::string& Path, const std::string& Fields) {
  localdb::AdsCreateTable(Path, "", localdb::ADS_ADT, localdb::ADS_ANSI, localdb::ADS_PROPRIETARY_LOCKING,
                          localdb::ADS_IGNORERIGHTS, 512, Fields);
}

// The non-empty fields of each row, NAME=value.
template <size_t N>
std::vector<std::string> Rows(const std::string& Folder, const std::string& Table, const char* const (&Columns)[N]) {
  // Opens the table by folder and file name, walks it from First to Eof, and joins the non-empty
  // columns in the given order with " | ". A column that is empty leaves no trace, and a row with
  // none gives an empty string.
  localdb::TAdsTable t;
  t.DatabaseName = Folder;
  t.TableName = Table;
  t.Open();
  std::vector<std::string> out;
  for (t.First(); !t.Eof(); t.Next()) {
    std::string row;
    for (const char* c : Columns) {
      const std::string v = t.FieldByName(c).AsString();
      if (!v.empty()) row += (row.empty() ? "" : " | ") + std::string(c) + "=" + v;
    }
    out.push_back(row);
  }
  return out;
}

// Builds a "data" subfolder with the four tables and points Path at its parent; Export checks that
// the target found the subfolder. Comp's COMPANY_ID is AUTOINC, so companies are numbered 1, 2, 3
// in the order they are added, and contact links to them through an INTEGER COMPANY_ID.
class ExactTarget : public ::testing::Test {
protected:
  void SetUp() override {
    data = dir / "data";
    // create_directory must create a new folder here, which is why the case loop below removes
    // data before it calls SetUp again.
    ASSERT_TRUE(fs::create_directory(data));
    Create(data + "/Comp", "COMPANY_ID,AUTOINC,0,0;COMPANY,CHARACTER,60,0;WEBSITE,CHARACTER,80,0;"
                           "ADDRESS1,CHARACTER,60,0;ADDRESS2,CHARACTER,60,0;CITY,CHARACTER,40,0;STATE,CHARACTER,20,0;"
                           "ZIP,CHARACTER,10,0;FAX,CHARACTER,30,0;PHONE1,CHARACTER,30,0;PHONE2,CHARACTER,30,0;");
    Create(data + "/contact", "COMPANY_ID,INTEGER,0,0;FIRST,CHARACTER,40,0;LAST,CHARACTER,40,0;TITLE,CHARACTER,40,0;"
                              "ADDRESS1,CHARACTER,60,0;ADDRESS2,CHARACTER,60,0;CITY,CHARACTER,40,0;"
                              "STATE,CHARACTER,20,0;ZIP,CHARACTER,10,0;CELL,CHARACTER,30,0;PHONE1,CHARACTER,30,0;"
                              "EMAIL1,CHARACTER,60,0;EMAIL2,CHARACTER,60,0;");
    Create(data + "/group", "GROUP_ID,AUTOINC,0,0;NAME,CHARACTER,40,0;");
    Create(data + "/group_company", "GROUP_ID,INTEGER,0,0;COMPANY_ID,INTEGER,0,0;");
    config = TPersistentConfiguration::Create<TExactConfiguration>();
    config->Path->Value = dir.path();
  }
  void Export(const std::string& Sketch) {
    TExactExporter exporter;
    RunExport(exporter, config.get(), Sketch);
    EXPECT_EQ(exporter.DataPath, data);
  }
  // The tables created as "Comp" and "contact" are opened as "Comp.ADT" and "contact.ADT".
  std::vector<std::string> Companies() { return Rows(data, "Comp.ADT", CompanyColumns); }
  std::vector<std::string> Contacts() { return Rows(data, "contact.ADT", ContactColumns); }

  ostest::TempDir dir;
  std::string data;
  std::unique_ptr<TExactConfiguration> config;
};

// After both runs the company, matched as "ACME", keeps id 1 and its first spelling. The second
// run's type-1 phone replaced FAX. From the first run, the type-3 number stays in PHONE1 and the
// first type-0 number stays in PHONE2 with its extension written as "ext. 7"; the second type-0
// number is not kept.
TEST_F(ExactTarget, ASecondExportUpdatesTheCompanyAndKeepsItsId) {
  Export("company Acme\n"
         "  Website: acme.example\n"
         "  Address: 1 High St | Floor 2 | Leeds | WY | LS1 | UK\n"
         "  Phone: 3 | 555 0001\n"
         "  Phone: 1 | 555 0009\n"
         "  Phone: 0 | 555 0002 x 7\n"
         "  Phone: 0 | 555 0003\n"
         "  person Ann Lee\n"
         "    Title: Buyer\n"
         "    Email: ann@acme.example\n"
         "    Email: ann2@acme.example\n"
         "  person Bo Ek\n");
  // Again, with other letter case, fewer details and one e-mail address: empty values keep
  // what the rows hold, except EMAIL2.
  Export("company ACME\n"
         "  Phone: 1 | 555 0008\n"
         "  person ann LEE\n"
         "    Email: new@acme.example\n");
  EXPECT_EQ(Companies(), std::vector<std::string>{
                             "COMPANY_ID=1 | COMPANY=Acme | WEBSITE=acme.example | ADDRESS1=1 High St | "
                             "ADDRESS2=Floor 2 | CITY=Leeds | STATE=WY | ZIP=LS1 | FAX=555 0008 | PHONE1=555 0001 | "
                             "PHONE2=555 0002 ext. 7"});
  // "ann LEE" found Ann's row, which keeps its stored spelling and its TITLE, since that was left
  // empty.
  EXPECT_EQ(Contacts(), (std::vector<std::string>{
                            "COMPANY_ID=1 | FIRST=Ann | LAST=Lee | TITLE=Buyer | EMAIL1=new@acme.example",
                            "COMPANY_ID=1 | FIRST=Bo | LAST=Ek",
                        }));
}

// The same person details go into Solo's company row, because Solo has one person, but stay on
// Bo's contact row under Pair, which has two people. On the company row the second type-1 number
// becomes FAX, type 2 becomes PHONE1 and type 3 PHONE2; Ann's own row then holds neither the
// address nor the website.
TEST_F(ExactTarget, TheOnlyPersonOfACompanyWithoutAddressLendsItTheirDetails) {
  const std::string person =
      "    Website: ann.example\n"
      "    Address: 2 Lane |  | Bath | SO | BA1 | UK\n"
      "    Phone: 1 | 555 0100\n"
      "    Phone: 1 | 555 0101\n"
      "    Phone: 2 | 555 0102\n"
      "    Phone: 3 | 555 0103\n";
  Export("company Solo\n  person Ann Lee\n" + person + "company Pair\n  person Bo Ek\n" + person + "  person Cy Dee\n");
  EXPECT_EQ(Companies(), (std::vector<std::string>{
                             "COMPANY_ID=1 | COMPANY=Solo | WEBSITE=ann.example | ADDRESS1=2 Lane | CITY=Bath | "
                             "STATE=SO | ZIP=BA1 | FAX=555 0101 | PHONE1=555 0102 | PHONE2=555 0103",
                             "COMPANY_ID=2 | COMPANY=Pair",
                         }));
  // A fax before any other phone becomes the person's PHONE1.
  EXPECT_EQ(Contacts(), (std::vector<std::string>{
                            "COMPANY_ID=1 | FIRST=Ann | LAST=Lee | CELL=555 0102 | PHONE1=555 0100",
                            "COMPANY_ID=2 | FIRST=Bo | LAST=Ek | ADDRESS1=2 Lane | CITY=Bath | STATE=SO | ZIP=BA1 | "
                            "CELL=555 0102 | PHONE1=555 0100",
                            "COMPANY_ID=2 | FIRST=Cy | LAST=Dee",
                        }));
}

TEST_F(ExactTarget, APersonWithoutACompanyRowGetsOneNamedAfterThem) {
  Export("company Acme\n"
         "person Ann Lee\n  CompanyName: acme\n"
         "person Bo Ek\n  CompanyName: Nobody Ltd\n"
         "person Cy Dee\n");
  // Exported again, the people find their rows and their own company rows.
  Export("person Bo Ek\n  CompanyName: Nobody Ltd\n  Title: Boss\n");
  // Ann's CompanyName "acme" joins the existing Acme (id 1). Bo's "Nobody Ltd" matches no company
  // row, and Cy has no company at all, so each gets a new company named after the person (ids 2
  // and 3). Bo's second export finds that row again and adds no fourth company.
  EXPECT_EQ(Companies(), (std::vector<std::string>{"COMPANY_ID=1 | COMPANY=Acme", "COMPANY_ID=2 | COMPANY=Bo Ek",
                                                   "COMPANY_ID=3 | COMPANY=Cy Dee"}));
  EXPECT_EQ(Contacts(), (std::vector<std::string>{"COMPANY_ID=1 | FIRST=Ann | LAST=Lee",
                                                  "COMPANY_ID=2 | FIRST=Bo | LAST=Ek | TITLE=Boss",
                                                  "COMPANY_ID=3 | FIRST=Cy | LAST=Dee"}));
}

// The tables hold their text as UTF-8, as every SQLite reader expects: Python's sqlite3 reads
// the names back, and a second export finds the same rows by them whatever their letter case.
TEST_F(ExactTarget, TextIsStoredAsUtf8AndFoundAgain) {
  // The sketches use single-byte codes, and the second export gives the names in upper case, yet
  // it must match the same rows. The Python comparison converts the expected text with
  // codepage::Cp1252ToUtf8.
  Export("company Caf\xE9 M\xFCller\n"
         "  Address: 1 Stra\xDF" "e |  | K\xF6ln | NW | 50667 | DE\n"
         "  person Zo\xEB \xC5ngstr\xF6m\n"
         "    Title: Gesch\xE4" "ftsf\xFChrerin\n");
  Export("company CAF\xC9 M\xDCLLER\n  person ZO\xCB \xC5NGSTR\xD6M\n    Email: zoe@example.com\n");
  const std::string companies = "COMPANY_ID=1 | COMPANY=Caf\xE9 M\xFCller | ADDRESS1=1 Stra\xDF" "e | CITY=K\xF6ln | "
                                "STATE=NW | ZIP=50667";
  const std::string contacts = "COMPANY_ID=1 | FIRST=Zo\xEB | LAST=\xC5ngstr\xF6m | TITLE=Gesch\xE4" "ftsf\xFChrerin | "
                               "EMAIL1=zoe@example.com";
  EXPECT_EQ(Companies(), std::vector<std::string>{companies});
  EXPECT_EQ(Contacts(), std::vector<std::string>{contacts});
  // read_sqlite.py opens each table file directly, given the table name; it must print the same
  // row, in UTF-8, followed by a newline.
  for (auto [table, expected] : {std::pair{"Comp", companies}, std::pair{"contact", contacts}}) {
    TPythonResult r = RunPython("read_sqlite.py", {data + "/" + table + ".adt", table}, "sqlite3");
    if (!r.Available) VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the tables are read back with Python's sqlite3");
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(r.Output, codepage::Cp1252ToUtf8(expected) + "\n") << table;
  }
}

// Exact's own table files are not of this layer's kind, and a missing table or folder is no
// better: each is "Could not connect to Exact".
TEST_F(ExactTarget, TablesItCannotOpenCannotBeConnectedTo) {
  // Each case rebuilds the fixture and then damages it in one way. Only EExactExporter with "Could
  // not connect to Exact" may come out, and an export that runs through is a failure.
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"foreign files",
       [&] {
         // Each table is replaced by 400 filler bytes under the same base name with an ".ADT"
         // extension, so the names match but the content is not of this layer's kind.
         for (const char* name : {"Comp.adt", "contact.adt", "group.adt", "group_company.adt"}) {
           fs::remove(data + "/" + name);
           std::ofstream(data + "/" + std::string(name).substr(0, std::string(name).size() - 4) + ".ADT")
               << std::string(400, '\x10');
         }
       }},
      {"missing group table", [&] { fs::remove(data + "/group.adt"); }},
      {"missing data folder", [&] { config->Path->Value = dir / "elsewhere"; }},
  };
  // remove_all is needed because SetUp's create_directory requires a fresh "data" folder; SetUp
  // also replaces config, which undoes the Path changed by an earlier case.
  for (const Case& c : cases) {
    fs::remove_all(data);
    SetUp();
    c.make();
    TExactExporter exporter;
    try {
      RunExport(exporter, config.get(), "company Acme\n");
      ADD_FAILURE() << c.what;
    } catch (const EExactExporter& e) {
      EXPECT_STREQ(e.what(), "Could not connect to Exact") << c.what;
    }
  }
}

}  // namespace
