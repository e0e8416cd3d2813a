// Locate, Insert, Edit and Post on both kinds of table: the engine's own (SQLite) and the
// ".dbf" tables of the FoxPro kind (shapelib), with the refusals of the latter.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/fileutils.h"
#include "platform/localdb/dbftable.h"
#include "platform/localdb/localdb.h"
#include "testing/support/os_test_helpers.h"

using namespace localdb;

namespace {

std::string ErrorOf(const std::function<void()>& f, int* code = nullptr) {
  try {
    f();
  } catch (const EADSDatabaseError& e) {
    if (code) *code = e.ACEErrorCode;
    return e.what();
  }
  return "";
}

// A dBase III table of a name, a number and a date field; Extra adds a field of another type.
void CreateDbf(const std::string& path, char Extra = 0) {
  DBFHandle h = DBFCreate(path.c_str());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "NUMBER", FTString, 10, 0);
  DBFAddField(h, "NAME", FTString, 8, 0);
  DBFAddField(h, "QTY", FTInteger, 5, 0);
  DBFAddField(h, "PRICE", FTDouble, 8, 2);
  if (Extra) DBFAddNativeFieldType(h, "NOTES", Extra, 10, 0);
  DBFWriteStringAttribute(h, 0, 0, "100");
  DBFWriteStringAttribute(h, 0, 1, "Acme");
  DBFWriteIntegerAttribute(h, 0, 2, 3);
  DBFWriteDoubleAttribute(h, 0, 3, 1.5);
  DBFClose(h);
}

void PatchByte(const std::string& path, long offset, unsigned char value) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.put(static_cast<char>(value));
}

// The table names a ".dbf" file of the FoxPro kind in the folder.
void AsFoxProTable(TAdsTable& t, const std::string& folder, const std::string& name) {
  t.DatabaseName = folder;
  t.TableName = name;
  t.TableType = ttAdsCDX;
}

TEST(TableEdit, EngineTableInsertsEditsAndLocates) {
  ostest::TempDir dir;
  AdsCreateTable(dir / "Comp", "", ADS_ADT, ADS_ANSI, ADS_PROPRIETARY_LOCKING, ADS_IGNORERIGHTS, 512,
                 "COMPANY_ID,AUTOINC,0,0;COMPANY,CHARACTER,40,0;CITY,CHARACTER,40,0;");
  TAdsTable t;
  t.DatabaseName = dir.path();
  t.TableName = "Comp.ADT";
  t.Open();
  EXPECT_THROW(t.FieldByName("CITY").SetAsString("x"), EDatabaseError);  // not editing
  for (const char* name : {"Acme", "Bolt"}) {
    t.Insert();
    EXPECT_EQ(t.State(), dsInsert);
    t.FieldByName("COMPANY").SetAsString(name);
    t.Post();
  }
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.FieldByName("COMPANY").AsString(), "Bolt");
  EXPECT_EQ(t.FieldByName("COMPANY_ID").AsInteger(), 2);  // the posted row, with its number

  ASSERT_TRUE(t.Locate("COMPANY", {"ACME"}, loCaseInsensitive));
  EXPECT_EQ(t.FieldByName("COMPANY_ID").AsInteger(), 1);
  EXPECT_FALSE(t.Locate("COMPANY", {"ACME"}));
  EXPECT_EQ(t.FieldByName("COMPANY_ID").AsInteger(), 1);  // the cursor stays
  t.Edit();
  t.FieldByName("CITY").SetAsString("Leeds");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("COMPANY_ID").AsInteger(), 1);
  EXPECT_EQ(t.FieldByName("CITY").AsString(), "Leeds");
  ASSERT_TRUE(t.Locate("COMPANY_ID;COMPANY", {"2", "bolt"}, loCaseInsensitive));
  EXPECT_TRUE(t.FieldByName("CITY").IsNull());
  EXPECT_TRUE(t.Locate("CITY", {""}));  // a null field matches the empty value
  EXPECT_TRUE(t.Locate("COMPANY", {"Bo"}, loPartialKey));
  EXPECT_THROW(t.Locate("NOPE", {"x"}), EDatabaseError);

  t.ReadOnly = true;
  EXPECT_THROW(t.Insert(), EDatabaseError);
}

TEST(TableEdit, EngineTableFileNamesIgnoreLetterCase) {
  ostest::TempDir dir;
  AdsCreateTable(dir / "contact", "", ADS_ADT, ADS_ANSI, ADS_PROPRIETARY_LOCKING, ADS_IGNORERIGHTS, 512,
                 "FIRST,CHARACTER,20,0;");
  std::rename((dir / "contact.adt").c_str(), (dir / "CONTACT.ADT").c_str());
  TAdsTable t;
  t.DatabaseName = dir.path();
  t.TableName = "contact.ADT";
  EXPECT_NO_THROW(t.Open());
  // A file of another program under the name is recognised as no table of this layer.
  std::ofstream(dir / "group.ADT") << std::string(512, '\x01');
  TAdsTable g;
  g.DatabaseName = dir.path();
  g.TableName = "group.ADT";
  int code = 0;
  ErrorOf([&] { g.Open(); }, &code);
  EXPECT_EQ(code, AE_TABLE_CORRUPT);
}

TEST(TableEdit, FoxProTableAppendsEditsAndReadsBack) {
  ostest::TempDir dir;
  CreateDbf(dir / "Arcustmr.dbf");
  {
    TAdsTable t;
    AsFoxProTable(t, dir.path(), "ARCUSTMR.DBF");  // the file's own name differs in case
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "Acme");
    EXPECT_EQ(t.FieldByName("QTY").AsInteger(), 3);
    t.Insert();
    t.FieldByName("NUMBER").SetAsString("200");
    t.FieldByName("NAME").SetAsString("Longer than eight");
    t.FieldByName("QTY").SetAsString("42");
    t.FieldByName("PRICE").SetAsString("7");
    t.Post();
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "Longer than eight");  // as posted, until read again
    ASSERT_TRUE(t.Locate("NUMBER", {"100"}, loCaseInsensitive));
    t.Edit();
    t.FieldByName("NAME").SetAsString("Acme Co");
    t.Post();
    // A value a numeric field cannot hold is refused, naming the field, and nothing is written.
    t.Insert();
    t.FieldByName("QTY").SetAsString("many");
    int code = 0;
    EXPECT_NE(ErrorOf([&] { t.Post(); }, &code).find("QTY"), std::string::npos);
    EXPECT_EQ(code, AE_INVALID_FIELD);
    t.Cancel();
    t.Insert();
    t.FieldByName("QTY").SetAsString("123456");
    EXPECT_THROW(t.Post(), EADSDatabaseError);
    t.Cancel();
  }
  DBFHandle h = DBFOpen((dir / "Arcustmr.dbf").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(DBFGetRecordCount(h), 2);
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 1), "Acme Co");
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 0), "200");
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 1), "Longer t");  // cut at the field's width
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, 2), 42);
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 3), "7.00");
  DBFClose(h);
}

// Each table that cannot be written faithfully is refused at open, naming the table and the
// reason, and its file stays as it was.
TEST(TableEdit, FoxProTablesThatCannotBeWrittenAreRefusedUntouched) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir, const std::string& file)> make;
    const char* reason;
  } cases[] = {
      {"index file beside", [](const std::string& d, const std::string& f) {
         CreateDbf(f);
         std::ofstream(d + "/ARCLDEPT.CDX") << "index";
       }, "index file (ARCLDEPT.CDX)"},
      {"index flag", [](const std::string&, const std::string& f) {
         CreateDbf(f);
         PatchByte(f, 28, 0x01);
       }, "structural index"},
      {"FoxPro memo header", [](const std::string&, const std::string& f) {
         CreateDbf(f);
         PatchByte(f, 0, 0xF5);
       }, "0xF5"},
      {"memo field", [](const std::string&, const std::string& f) { CreateDbf(f, 'M'); }, "field NOTES is of type 'M'"},
      {"binary integer field", [](const std::string&, const std::string& f) { CreateDbf(f, 'I'); }, "type 'I'"},
  };
  for (const Case& c : cases) {
    ostest::TempDir dir;
    const std::string file = dir / "Arcldept.dbf";
    c.make(dir.path(), file);
    const std::string before = ostest::ReadFile(file);
    TAdsTable t;
    AsFoxProTable(t, dir.path(), "Arcldept.dbf");
    int code = 0;
    const std::string message = ErrorOf([&] { t.Open(); }, &code);
    EXPECT_EQ(code, AE_NOT_SUPPORTED) << c.what;
    EXPECT_NE(message.find("Arcldept.dbf"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(ostest::ReadFile(file), before) << c.what;
  }
  ostest::TempDir dir;
  TAdsTable t;
  AsFoxProTable(t, dir.path(), "Arcustmr.dbf");
  int code = 0;
  ErrorOf([&] { t.Open(); }, &code);
  EXPECT_EQ(code, AE_TABLE_NOT_FOUND);
}

// Read only, a table with an index (a file beside it, or the header's flag) is read through;
// nothing can be written into it, and opened for writing it is still refused.
TEST(TableEdit, FoxProTableWithIndexOpensReadOnly) {
  for (const bool flag : {false, true}) {
    ostest::TempDir dir;
    const std::string file = dir / "Spfiles.dbf";
    CreateDbf(file);
    if (flag) PatchByte(file, 28, 0x01);
    else std::ofstream(dir / "SPFILES.CDX") << "index";
    const std::string before = ostest::ReadFile(file);
    TAdsTable t;
    AsFoxProTable(t, dir.path(), "spfiles.dbf");
    t.ReadOnly = true;
    ASSERT_NO_THROW(t.Open()) << flag;
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "Acme");
    EXPECT_THROW(t.Insert(), EDatabaseError);
    EXPECT_THROW(t.Edit(), EDatabaseError);
    t.Close();
    TDbfTableFile direct(file, true);
    int code = 0;
    ErrorOf([&] { direct.WriteRecord(-1, {std::string("1")}); }, &code);
    EXPECT_EQ(code, AE_NOT_SUPPORTED);
    EXPECT_EQ(ostest::ReadFile(file), before);

    TAdsTable w;
    AsFoxProTable(w, dir.path(), "spfiles.dbf");
    code = 0;
    EXPECT_NE(ErrorOf([&] { w.Open(); }, &code).find("cannot be written"), std::string::npos);
    EXPECT_EQ(code, AE_NOT_SUPPORTED);
  }
}

// A header that disagrees with itself or with the file is a damaged table: never written to.
TEST(TableEdit, DamagedFoxProHeadersAreNoTable) {
  struct Case {
    const char* what;
    long offset;
    unsigned char value;
  } cases[] = {
      {"more records than the file holds", 4, 9},
      {"record length", 10, 7},
      {"header length", 8, 250},
      {"field width", 32 + 16, 0},
  };
  for (const Case& c : cases) {
    ostest::TempDir dir;
    const std::string file = dir / "Arcustmr.dbf";
    CreateDbf(file);
    PatchByte(file, c.offset, c.value);
    const std::string before = ostest::ReadFile(file);
    TAdsTable t;
    AsFoxProTable(t, dir.path(), "Arcustmr.dbf");
    int code = 0;
    ErrorOf([&] { t.Open(); }, &code);
    EXPECT_EQ(code, AE_TABLE_CORRUPT) << c.what;
    EXPECT_EQ(ostest::ReadFile(file), before) << c.what;
  }
}

}  // namespace
