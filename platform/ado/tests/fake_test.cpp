// The layer's objects on the recording fake provider: exact statements and parameters, the
// errors collection, the rules of ADO's objects, and the data sets' statements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ado/fakeprovider.h"
#include "platform/registry.h"

namespace {

using namespace ado;

// The ADO error number and text that a call raised; "" when it raised nothing.
std::string Raised(const std::function<void()>& call) {
  // Only the three exception types below are turned into text. Any other type escapes and fails
  // the calling test.
  try {
    call();
  } catch (const EOleException& e) {
    // The low 16 bits of the HRESULT are shown in decimal. E_FAIL's low word 0x4005 gives 16389,
    // and an ADO code such as 3265 shows as itself.
    return std::to_string(static_cast<uint32_t>(e.ErrorCode) & 0xFFFF) + " " + e.Message;
  } catch (const EDatabaseError& e) {
    return "EDatabaseError " + e.Message;
  } catch (const EVariantError& e) {
    return std::string(e.ClassName()) + " " + e.Message;
  }
  return "";
}

// The fake is registered under a provider name for the life of each test. Members are destroyed in
// reverse order, so the connection goes before the registration and the fake it uses.
class FakeProvider : public ::testing::Test {
protected:
  // The password given here is the one later tests look for in error texts and in the fake's log.
  void SetUp() override { connection.Open("Provider=Velmora.Fake;User ID=sa;Password=Sesame42"); }

  std::shared_ptr<TFakeProvider> fake = std::make_shared<TFakeProvider>();
  TFakeProviderRegistration registration{"Velmora.Fake", fake};
  Connection connection;
};

TEST_F(FakeProvider, CommandSendsEachParameterTypeExactly) {
  Command cmd;
  cmd.SetActiveConnection(&connection);
  cmd.SetCommandType(adCmdText);
  cmd.SetPrepared(false);
  cmd.SetCommandText("INSERT INTO sysdba.ADDRESS (ADDRESSID, CITY, CREATEDATE, COUNTY, LATITUDE, ISPRIMARY) VALUES (?, ?, ?, ?, ?, ?)");
  Parameters& p = cmd.Parameters();
  p.Append(cmd.CreateParameter("ADDRESSID", adChar, adParamInput, 12, Variant("aVLMRA000007")));
  p.Append(cmd.CreateParameter("CITY", adVarChar, adParamInput, 7, Variant("Z\xFCrich's")));
  p.Append(cmd.CreateParameter("CREATEDATE", adDate, adParamInput, 0, Variant::Date(EncodeOleDate(2024, 3, 1, 9, 30))));
  p.Append(cmd.CreateParameter("COUNTY", adVarChar, adParamInput, 1, Variant::Null()));
  p.Append(cmd.CreateParameter("LATITUDE", adDouble, adParamInput, 0, Variant(47.5)));
  p.Append(cmd.CreateParameter("ISPRIMARY", adInteger, adParamInput, 0, Variant(1)));
  // Preset to 99 to show that Execute overwrites the count. With no reply set, the fake reports -1
  // and a closed recordset.
  int64_t affected = 99;
  std::unique_ptr<Recordset> rs = cmd.Execute(&affected);
  EXPECT_EQ(rs->State(), adStateClosed);
  EXPECT_EQ(affected, -1);

  // Inspectable by name (any case) and by order.
  EXPECT_EQ(p.Item("city").Size(), 7);
  EXPECT_EQ(p.Item(4).Name(), "LATITUDE");
  EXPECT_EQ(Raised([&] { (void)p.Item("STATE"); }),
            "3265 Item cannot be found in the collection corresponding to the requested name or ordinal.");

  // Each parameter is listed with its ordinal, name, type, a size only for character types, and
  // its value. Text is quoted with inner quotes doubled, Null shows as NULL, and dates use an
  // ISO-like form.
  EXPECT_EQ(FormatStatements(fake->Statements()),
            "INSERT INTO sysdba.ADDRESS (ADDRESSID, CITY, CREATEDATE, COUNTY, LATITUDE, ISPRIMARY) VALUES (?, ?, ?, ?, ?, ?)\n"
            "  1 ADDRESSID adChar(12) = 'aVLMRA000007'\n"
            "  2 CITY adVarChar(7) = 'Z\xFCrich''s'\n"
            "  3 CREATEDATE adDate = 2024-03-01 09:30:00\n"
            "  4 COUNTY adVarChar(1) = NULL\n"
            "  5 LATITUDE adDouble = 47.5\n"
            "  6 ISPRIMARY adInteger = 1\n");

  // Values handed to Execute take the place of the parameters' own, in order.
  fake->ClearStatements();
  // A prefix test (rfind at 0) makes every INSERT reply with one affected row.
  fake->ReplyWhen([](const TFakeStatement& s) { return s.Text.rfind("INSERT", 0) == 0; }, TFakeReply::Affected(1));
  const std::vector<Variant> values = {Variant("aVLMRA000008")};
  cmd.Execute(&affected, &values);
  EXPECT_EQ(affected, 1);
  EXPECT_EQ(fake->Statements().at(0).Parameters.at(0).Value, Variant("aVLMRA000008"));
  EXPECT_EQ(fake->Statements().at(0).Parameters.at(1).Value, Variant("Z\xFCrich's"));
}

// Parameters are validated at Append. Character types need a positive size, adEmpty is refused,
// and output direction is unsupported. Only the two valid cases are appended, giving a count of 2.
TEST_F(FakeProvider, ParametersAreCheckedWhenAppended) {
  Command cmd;
  struct Case {
    DataTypeEnum type;
    ParameterDirectionEnum direction;
    int32_t size;
    const char* raised;
  };
  const std::vector<Case> cases = {
      {adVarChar, adParamInput, 0,
       "3708 Parameter object is improperly defined. Inconsistent or incomplete information was provided."},
      {adChar, adParamInput, -1,
       "3708 Parameter object is improperly defined. Inconsistent or incomplete information was provided."},
      {adEmpty, adParamInput, 4,
       "3708 Parameter object is improperly defined. Inconsistent or incomplete information was provided."},
      {adInteger, adParamOutput, 0, "3251 Object or provider is not capable of performing requested operation."},
      {adInteger, adParamInput, 0, ""},
      {adVarChar, adParamInput, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Raised([&] { cmd.Parameters().Append(cmd.CreateParameter("P", c.type, c.direction, c.size)); }), c.raised)
        << c.type;
  EXPECT_EQ(cmd.Parameters().Count(), 2);
}

TEST_F(FakeProvider, RecordsetIsClientSideAndExact) {
  // ReplyTo matches the exact statement text.
  fake->ReplyTo("slx_dbids('CONTACT', 1)", TFakeReply::Rows({{"ID", adChar, 12}}, {{Variant("CVLMRA000001")}}));
  fake->ReplyTo("SELECT * FROM PLUGIN",
                TFakeReply::Rows({{"PLUGINID", adChar, 12}, {"Name", adVarChar, 64}, {"DATA", adLongVarBinary, 0}},
                                 {{Variant("p1"), Variant("Hot"), Variant::Bytes("xAdHocGroupy")},
                                  {Variant("p2"), Variant::Null(), Variant::Null()}}));
  std::unique_ptr<Recordset> key = connection.Execute("slx_dbids('CONTACT', 1)", nullptr, -1);
  EXPECT_EQ(VarToStr(key->Fields().Item(0).Value()), "CVLMRA000001");
  key->Close();
  // After Close, any access to the recordset raises 3704.
  EXPECT_EQ(Raised([&] { (void)key->Eof(); }), "3704 Operation is not allowed when the object is closed.");

  // With adCmdTable, the table name is sent as "SELECT * FROM PLUGIN", which is why the reply
  // above matches.
  std::unique_ptr<Recordset> rs = connection.Execute("PLUGIN", nullptr, adCmdTable);
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_FALSE(rs->Bof());
  EXPECT_EQ(rs->Fields().Item("name").Value(), Variant("Hot"));
  EXPECT_EQ(rs->Fields().Item("DATA").Value().AsBytes(), "xAdHocGroupy");
  // ActualSize is the byte length of the stored value, 12 for "xAdHocGroupy".
  EXPECT_EQ(rs->Fields().Item(2).ActualSize(), 12);
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields().Item("NAME").Value().IsNull());
  // VarToStr maps Null to "", while AsString on Null raises, as the next check shows.
  EXPECT_EQ(VarToStr(rs->Fields().Item("NAME").Value()), "");
  EXPECT_EQ(Raised([&] { (void)rs->Fields().Item("NAME").Value().AsString(); }),
            "EVariantTypeCastError Could not convert variant of type (Null) into type (OleStr)");
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  const std::string noRecord =
      "3021 Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
      "current record.";
  // At EOF, reading a value and moving forward both raise 3021.
  EXPECT_EQ(Raised([&] { (void)rs->Fields().Item(0).Value(); }), noRecord);
  EXPECT_EQ(Raised([&] { rs->MoveNext(); }), noRecord);
  EXPECT_EQ(Raised([&] { (void)rs->Fields().Item("MISSING"); }),
            "3265 Item cannot be found in the collection corresponding to the requested name or ordinal.");
  rs->MoveFirst();
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  // MovePrevious from the first record lands on BOF without raising.
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());

  // An empty result is at BOF and EOF at once; MoveFirst needs a record.
  std::unique_ptr<Recordset> none = connection.Execute("SELECT * FROM PLUGIN WHERE 1=0");
  // No reply is set for this text, so the fake returns a closed recordset, not an empty open one.
  EXPECT_EQ(none->State(), adStateClosed);
  fake->ReplyTo("SELECT 1 WHERE 1=0", TFakeReply::Rows({{"X", adInteger, 4}}, {}));
  // With columns but no rows, the recordset is open and sits at BOF and EOF together.
  std::unique_ptr<Recordset> empty = connection.Execute("SELECT 1 WHERE 1=0");
  EXPECT_TRUE(empty->Bof());
  EXPECT_TRUE(empty->Eof());
  EXPECT_EQ(empty->RecordCount(), 0);
  EXPECT_EQ(Raised([&] { empty->MoveFirst(); }), noRecord);
}

TEST_F(FakeProvider, ErrorsCollectionKeepsTheDatabaseErrors) {
  TFakeReply twoErrors = TFakeReply::Error("Violation of PRIMARY KEY constraint", "23000", 2627);
  // Error builds a reply holding one error, so the second error is taken from another reply and
  // appended.
  twoErrors.Errors.push_back(TFakeReply::Error("The statement has been terminated.", "01000", 3621).Errors[0]);
  fake->ReplyTo("INSERT INTO T VALUES (1)", twoErrors);
  try {
    connection.Execute("INSERT INTO T VALUES (1)");
    ADD_FAILURE() << "no error";
  } catch (const EOleException& e) {
    // The first error becomes the exception's message, and every error carries E_FAIL_HRESULT.
    EXPECT_EQ(e.Message, "Violation of PRIMARY KEY constraint");
    EXPECT_EQ(e.ErrorCode, E_FAIL_HRESULT);
  }
  ASSERT_EQ(connection.Errors().Count(), 2);
  EXPECT_EQ(connection.Errors().Item(0).SQLState(), "23000");
  EXPECT_EQ(connection.Errors().Item(0).NativeError(), 2627);
  EXPECT_EQ(connection.Errors().Item(0).Number(), E_FAIL_HRESULT);
  EXPECT_EQ(connection.Errors().Item(1).Description(), "The statement has been terminated.");
  EXPECT_EQ(Raised([&] { (void)connection.Errors().Item(2); }),
            "3265 Item cannot be found in the collection corresponding to the requested name or ordinal.");

  // Later successful calls keep the errors; errors of the layer itself do not touch them.
  connection.Execute("SELECT 1");
  EXPECT_EQ(connection.Errors().Count(), 2);
  // This 3705 comes from the layer itself, so the collection still holds the two database errors
  // afterwards.
  EXPECT_EQ(Raised([&] { connection.SetConnectionString("Provider=X"); }),
            "3705 Operation is not allowed when the object is open.");
  EXPECT_EQ(connection.Errors().Count(), 2);
  connection.Errors().Clear();
  EXPECT_EQ(connection.Errors().Count(), 0);

  // The fake refuses a statement whose markers and parameters differ, as a driver does.
  Command cmd;
  cmd.SetActiveConnection(&connection);
  // The text holds three '?' but one is inside a literal, so two markers meet one parameter and
  // the fake answers with SQLSTATE 07002.
  cmd.SetCommandText("UPDATE T SET A = ? WHERE B = ? AND C = '?'");
  cmd.Parameters().Append(cmd.CreateParameter("A", adInteger, adParamInput, 0, Variant(1)));
  EXPECT_EQ(Raised([&] { cmd.Execute(); }), "16389 COUNT field incorrect or syntax error");
  EXPECT_EQ(connection.Errors().Item(0).SQLState(), "07002");
}

TEST_F(FakeProvider, PasswordsNeverReachErrorTexts) {
  // A driver that echoes the password must not carry it into the collection or the exception.
  fake->ReplyTo("SELECT 1", TFakeReply::Error("login with Sesame42 refused (Sesame42)", "28000"));
  const std::string raised = Raised([&] { connection.Execute("SELECT 1"); });
  EXPECT_EQ(raised, "16389 login with ******** refused (********)");
  EXPECT_EQ(connection.Errors().Item(0).Description(), "login with ******** refused (********)");

  // A refused connect: the password given to Open itself, in quoted form too.
  Connection other;
  TFakeReply refused = TFakeReply::Error("bad password 'pa;ss\"word' for sa", "28000");
  fake->FailNextConnect(refused.Errors);
  // The password here is passed as Open's third argument, not in the string, and is still treated
  // as a secret. It holds ';' and a quote, so it would be quoted in connection-string form.
  const std::string text = Raised([&] { other.Open("Provider=Velmora.Fake;User ID=sa", "", "pa;ss\"word"); });
  EXPECT_EQ(text, "16389 bad password '********' for sa");
  // A refused connect leaves the connection closed, with the driver's errors kept.
  EXPECT_EQ(other.State(), adStateClosed);
  EXPECT_EQ(other.Errors().Item(0).Description(), "bad password '********' for sa");
  EXPECT_EQ(other.Errors().Item(0).SQLState(), "28000");
  for (const std::string& c : fake->Connects()) EXPECT_EQ(c.find("Sesame42"), std::string::npos) << c;
}

TEST_F(FakeProvider, ObjectStatesFollowAdo) {
  Connection closed;
  const std::string invalid =
      "3709 The connection cannot be used to perform this operation. It is either closed or invalid in this context.";
  // A closed connection, a command with no connection, and a command on a closed connection all
  // raise 3709.
  EXPECT_EQ(Raised([&] { closed.Execute("SELECT 1"); }), invalid);
  EXPECT_EQ(Raised([&] { closed.Close(); }), "3704 Operation is not allowed when the object is closed.");
  Command cmd;
  cmd.SetCommandText("SELECT 1");
  EXPECT_EQ(Raised([&] { cmd.Execute(); }), invalid);
  cmd.SetActiveConnection(&closed);
  EXPECT_EQ(Raised([&] { cmd.Execute(); }), invalid);

  // Opening an open connection raises 3705 and leaves exactly one session on the fake.
  EXPECT_EQ(Raised([&] { connection.Open(); }), "3705 Operation is not allowed when the object is open.");
  EXPECT_EQ(fake->OpenSessions(), 1);
  connection.Close();
  EXPECT_EQ(fake->OpenSessions(), 0);
  EXPECT_EQ(connection.State(), adStateClosed);
  // Reopening uses the connection string that was set.
  connection.Open();
  EXPECT_EQ(fake->Connects().back(), "Provider=Velmora.Fake;User ID=sa;Password=********");

  // An unregistered provider raises 3706, while a malformed string surfaces as E_FAIL (16389) with
  // the parser's message.
  EXPECT_EQ(Raised([&] { closed.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\a.mdb"); }),
            "3706 Provider cannot be found. It may not be properly installed.");
  EXPECT_EQ(Raised([&] { closed.Open("Provider=Velmora.Fake;Password=\"unclosed"); }),
            "16389 Format of the initialization string does not conform to the OLE DB specification.");
  // Asking for a schema this fixture never set raises 3251.
  EXPECT_EQ(Raised([&] { connection.OpenSchema(static_cast<SchemaEnum>(28)); }),
            "3251 Object or provider is not capable of performing requested operation.");
}

TEST_F(FakeProvider, SchemaRestrictionsKeepMatchingRows) {
  TRowSet columns;
  columns.Columns = {{"TABLE_CATALOG", adVarWChar, 128},
                     {"TABLE_SCHEMA", adVarWChar, 128},
                     {"TABLE_NAME", adVarWChar, 128},
                     {"COLUMN_NAME", adVarWChar, 128},
                     {"CHARACTER_MAXIMUM_LENGTH", adInteger, 4}};
  columns.Rows = {{Variant("slx"), Variant("SYSDBA"), Variant("CONTACT"), Variant("LASTNAME"), Variant(32)},
                  {Variant("slx"), Variant("SYSDBA"), Variant("ACCOUNT"), Variant("ACCOUNT"), Variant(128)},
                  {Variant("slx"), Variant("SYSDBA"), Variant("CONTACT"), Variant("TYPE"), Variant(64)}};
  fake->SetSchema(adSchemaColumns, columns);
  EXPECT_EQ(connection.OpenSchema(adSchemaColumns)->RecordCount(), 3);
  std::unique_ptr<Recordset> rs =
      connection.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant("contact")});
  EXPECT_EQ(rs->RecordCount(), 2);
  rs = connection.OpenSchema(adSchemaColumns, {Variant(), Variant::Null(), Variant("CONTACT"), Variant("TYPE")});
  ASSERT_EQ(rs->RecordCount(), 1);
  // The integer column converts to a smallint, giving 64 for the TYPE row.
  EXPECT_EQ(rs->Fields().Item("CHARACTER_MAXIMUM_LENGTH").Value().AsSmallint(), 64);
}

TEST_F(FakeProvider, DataSetWritesOnlyWhatWasAssigned) {
  fake->ReplyTo("SELECT * FROM COMPANY",
                TFakeReply::Rows({{"Client_Id", adVarChar, 12}, {"Contact_Number", adInteger, 4}, {"Company_Name", adVarChar, 60},
                                  {"Phone_1", adVarChar, 20}},
                                 {{Variant("KV1"), Variant(0), Variant("Acme"), Variant::Null()}}));
  fake->ReplyWhen([](const TFakeStatement& s) { return s.Text.rfind("UPDATE", 0) == 0; }, TFakeReply::Affected(1),
                  /*once=*/true);
  // The primary key supplies the WHERE columns of the UPDATE.
  fake->SetPrimaryKey("COMPANY", {"Client_Id", "Contact_Number"});
  TADOTable table;
  table.SetConnection(&connection);
  table.SetTableName("COMPANY");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  // Field sizes and types come from the column metadata of the reply, and field names match
  // ignoring case.
  EXPECT_EQ(table.FieldByName("company_name").Size(), 60);
  EXPECT_EQ(table.FieldByName("Contact_Number").DataType(), ftInteger);
  EXPECT_EQ(Raised([&] { table.FieldByName("Fax"); }), "EDatabaseError Field 'Fax' not found");
  EXPECT_EQ(Raised([&] { table.FieldByName("Phone_1").SetAsString("x"); }),
            "EDatabaseError Dataset not in edit or insert mode");

  table.Append();
  table.FieldByName("Client_Id").SetAsString("KV2");
  table.FieldByName("Company_Name").SetAsString("-");
  // The INSERT lists only the two assigned columns. Unassigned Contact_Number and Phone_1 are left
  // out, and the new record becomes the last one.
  table.Post();
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_TRUE(table.FieldByName("Phone_1").IsNull());

  // Case-insensitive Locate also converts the string "0" to match the integer column.
  ASSERT_TRUE(table.Locate("Client_Id;Contact_Number", {Variant("kv1"), Variant("0")}, loCaseInsensitive));
  table.Edit();
  table.FieldByName("Phone_1").SetAsString("555-0100");
  table.Post();
  EXPECT_EQ(table.FieldByName("Phone_1").AsString(), "555-0100");

  // s[0] is the table's SELECT, s[1] the INSERT and s[2] the UPDATE.
  std::vector<TFakeStatement> s = fake->Statements();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(FormatStatement(s[1]),
            "INSERT INTO COMPANY (Client_Id, Company_Name) VALUES (?, ?)\n"
            "  1 Client_Id adVarChar(12) = 'KV2'\n"
            "  2 Company_Name adVarChar(60) = '-'\n");
  // The UPDATE sets only the changed column and finds the row by the primary-key values read
  // earlier.
  EXPECT_EQ(FormatStatement(s[2]),
            "UPDATE COMPANY SET Phone_1 = ? WHERE Client_Id = ? AND Contact_Number = ?\n"
            "  1 Phone_1 adVarChar(20) = '555-0100'\n"
            "  2 Client_Id adVarChar(12) = 'KV1'\n"
            "  3 Contact_Number adInteger = 0\n");

  // An update that finds no row fails and keeps the record in the edit state.
  fake->ReplyWhen([](const TFakeStatement& st) { return st.Text.rfind("UPDATE", 0) == 0; }, TFakeReply::Affected(0));
  table.Edit();
  table.FieldByName("Phone_1").SetAsString("555-0199");
  // No row was affected, so Post raises 16389 and the record stays in dsEdit. Cancel then restores
  // the last posted value.
  EXPECT_EQ(Raised([&] { table.Post(); }),
            "16389 Row cannot be located for updating. Some values may have been changed since it was last read.");
  EXPECT_EQ(table.State(), dsEdit);
  table.Cancel();
  EXPECT_EQ(table.FieldByName("Phone_1").AsString(), "555-0100");
  // Assigning converts at once: a wrong value fails there.
  table.Edit();
  // Assignment converts at once, so "one" fails here rather than at Post.
  EXPECT_EQ(Raised([&] { table.FieldByName("Contact_Number").SetAsString("one"); }),
            "EVariantTypeCastError Could not convert variant of type (OleStr) into type (Integer)");
  table.Cancel();
}

TEST_F(FakeProvider, LocateOptions) {
  fake->ReplyTo("SELECT * FROM PEOPLE",
                TFakeReply::Rows({{"Last_Name", adVarChar, 30}, {"First_Name", adVarChar, 30}, {"Address_Id", adInteger, 4}},
                                 {{Variant("OMBREL1"), Variant("KV1"), Variant(0)},
                                  {Variant("Smith"), Variant::Null(), Variant(3)},
                                  {Variant("smithers"), Variant("Ann"), Variant(4)}}));
  TADOTable people;
  people.SetConnection(&connection);
  people.SetTableName("PEOPLE");
  people.Open();
  struct Case {
    const char* fields;
    std::vector<Variant> values;
    TLocateOptions options;
    // Each case states the record number expected, with 0 meaning not found.
    int recNo;  // 0: not found
  };
  // Matching is exact and case-sensitive by default. loPartialKey matches a prefix, so "SMITHE"
  // finds "smithers", not "Smith". Null matches only Null, never "". "4" converts to match an
  // integer, while "four" fails to convert and simply finds nothing. Spaces around names in the
  // field list are ignored.
  const std::vector<Case> cases = {
      {"Last_Name", {Variant("Smith")}, 0, 2},
      {"Last_Name", {Variant("smith")}, 0, 0},
      {"Last_Name", {Variant("smith")}, loCaseInsensitive, 2},
      {"Last_Name", {Variant("smith")}, loPartialKey, 3},
      {"Last_Name", {Variant("SMITHE")}, loPartialKey | loCaseInsensitive, 3},
      {"Last_Name;First_Name", {Variant("Smith"), Variant::Null()}, 0, 2},
      {"Last_Name;First_Name", {Variant("Smith"), Variant("")}, 0, 0},
      {"Address_Id", {Variant("4")}, 0, 3},
      {"Address_Id", {Variant("four")}, 0, 0},
      {"Last_Name; Address_Id", {Variant("OMBREL1"), Variant(0)}, 0, 1},
  };
  for (const Case& c : cases) {
    // Starting from the last record shows that a failed search leaves the cursor where it was.
    people.Last();
    const int before = people.RecNo();
    const bool found = people.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.recNo != 0) << c.fields << " " << VarToStr(c.values[0]);
    EXPECT_EQ(people.RecNo(), found ? c.recNo : before) << c.fields;
  }
  // The number of values must equal the number of fields.
  EXPECT_EQ(Raised([&] { people.Locate("Last_Name;First_Name", {Variant("x")}); }),
            "EDatabaseError Locate needs one value for each of the fields Last_Name;First_Name");

  TADOQuery query;
  query.SetConnection(&connection);
  query.SetSQL("SELECT * FROM PEOPLE");
  query.Open();
  // A TADOQuery opens read-only, and a closed dataset refuses RecordCount.
  EXPECT_EQ(Raised([&] { query.Append(); }), "EDatabaseError Cannot modify a read-only dataset");
  query.Close();
  EXPECT_EQ(Raised([&] { (void)query.RecordCount(); }), "EDatabaseError Cannot perform this operation on a closed dataset");
}

}  // namespace
