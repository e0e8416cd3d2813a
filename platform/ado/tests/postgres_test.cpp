// The layer on a PostgreSQL server started by the test: the SalesLogix stand-in with its
// dialect and shims, each parameter type, and refused logins that must not show the password.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ado/testsupport/slxStandIn.h"

namespace {

using namespace ado;

// Every parameter made here is an input parameter, and the value is moved into CreateParameter.
std::unique_ptr<Parameter> Param(Command& cmd, const char* name, DataTypeEnum type, int32_t size, Variant value) {
  return cmd.CreateParameter(name, type, adParamInput, size, std::move(value));
}

TEST(SalesLogixStandIn, DialectAndShims) {
  testsupport::TOdbcTestEnvironment odbc;
  testsupport::TSlxStandIn slx(odbc);
  // The password holds ";" and a double quote, both special in a connection string, so opening
  // with it checks that the value reaches the server whole.
  slx.AddLogin("admin", "Adm1n;\"pw");
  slx.Execute(
      "CREATE TABLE sysdba.ADDRESS (ADDRESSID CHAR(12) PRIMARY KEY, ENTITYID CHAR(12), CITY VARCHAR(32), "
      "CREATEDATE TIMESTAMP, ISPRIMARY CHAR(1), REVENUE NUMERIC(17,4), EMPLOYEES INTEGER, WEIGHT DOUBLE PRECISION);"
      "CREATE TABLE sysdba.SECCODE (SECCODEID CHAR(12), SECCODEDESC VARCHAR(64), SECCODETYPE CHAR(1));"
      "INSERT INTO sysdba.SECCODE VALUES ('F6UJ9A000001', 'Sales Team', 'G'), ('F6UJ9A000002', 'sales team', 'U');");

  Connection c;
  c.SetCursorLocation(adUseClient);
  c.Open(slx.ConnectionString("admin", "Adm1n;\"pw"));
  EXPECT_EQ(c.State(), adStateOpen);

  // The bare key request; keys never repeat.
  std::set<std::string> keys;
  // ADDRESS is asked for twice on purpose, and the set must still grow to four, so two requests
  // for one table give two different keys. Each key is 12 characters and starts with the table's
  // first letter, for example "A" for ACCOUNT.
  for (const char* table : {"ADDRESS", "ADDRESS", "CONTACT", "ACCOUNT"}) {
    // A bare function call, with no SELECT around it, must still give a one-row result.
    std::unique_ptr<Recordset> rs = c.Execute(std::string("slx_dbids('") + table + "', 1)", nullptr, -1);
    const std::string key = VarToStr(rs->Fields().Item(0).Value());
    EXPECT_EQ(key.size(), 12u) << key;
    EXPECT_EQ(key[0], table[0]);
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 4u);

  // An insertion with every parameter type, as the row objects write them.
  const std::string id = *keys.begin();
  // An OLE date holds days as a double. The tolerance of 1e-8 days used on reading is under a
  // millisecond, so a timestamp off by one second (about 1.16e-5 days) fails.
  const double created = EncodeOleDate(2025, 11, 30, 17, 45, 12);
  Command insert;
  insert.SetActiveConnection(&c);
  insert.SetCommandType(adCmdText);
  insert.SetPrepared(false);
  insert.SetCommandText(
      "INSERT INTO sysdba.ADDRESS (ADDRESSID, ENTITYID, CITY, CREATEDATE, ISPRIMARY, REVENUE, EMPLOYEES, WEIGHT) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  insert.Parameters().Append(Param(insert, "ADDRESSID", adChar, 12, Variant(id)));
  insert.Parameters().Append(Param(insert, "ENTITYID", adChar, 1, Variant::Null()));
  insert.Parameters().Append(Param(insert, "CITY", adVarChar, 8, Variant("Saint-\xC9tienne")));
  insert.Parameters().Append(Param(insert, "CREATEDATE", adDate, 0, Variant::Date(created)));
  insert.Parameters().Append(Param(insert, "ISPRIMARY", adChar, 1, Variant("T")));
  insert.Parameters().Append(Param(insert, "REVENUE", adDouble, 0, Variant(1234567.25)));
  insert.Parameters().Append(Param(insert, "EMPLOYEES", adInteger, 0, Variant(-12)));
  insert.Parameters().Append(Param(insert, "WEIGHT", adDouble, 0, Variant(0.5)));
  int64_t affected = 0;
  insert.Execute(&affected);
  EXPECT_EQ(affected, 1);

  // Reading it back: a key compared without regard to case, isnull, and every type.
  Command load;
  load.SetActiveConnection(&c);
  load.SetCommandText(
      "SELECT ADDRESSID, ENTITYID, CITY, CREATEDATE, ISPRIMARY, isnull(REVENUE, 0) AS REVENUE, "
      "isnull(EMPLOYEES, 0) AS EMPLOYEES, WEIGHT FROM ADDRESS WHERE ADDRESSID = ?");
  std::string lower = id;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The key is bound in lower case, so the row is found only because the comparison ignores case.
  load.Parameters().Append(Param(load, "ADDRESSID", adChar, 12, Variant(lower)));
  std::unique_ptr<Recordset> row = load.Execute();
  ASSERT_EQ(row->RecordCount(), 1);
  EXPECT_FALSE(row->Bof() || row->Eof());
  const Fields& f = row->Fields();
  // The field is looked up as AddressId, so field names also match without regard to case.
  EXPECT_EQ(f.Item("AddressId").Value().AsString(), id);
  EXPECT_TRUE(f.Item("ENTITYID").Value().IsNull());
  EXPECT_EQ(f.Item("CITY").Value().AsString(), "Saint-\xC9tienne");
  EXPECT_NEAR(f.Item("CREATEDATE").Value().AsDate(), created, 1e-8);
  EXPECT_EQ(f.Item("ISPRIMARY").Value().AsString(), "T");
  EXPECT_DOUBLE_EQ(f.Item("REVENUE").Value().AsDouble(), 1234567.25);
  EXPECT_EQ(f.Item("EMPLOYEES").Value().AsInteger(), -12);
  EXPECT_DOUBLE_EQ(f.Item("WEIGHT").Value().AsDouble(), 0.5);

  // Updates and deletions report the rows they touched.
  Command update;
  update.SetActiveConnection(&c);
  update.SetCommandText("UPDATE sysdba.ADDRESS SET CITY = ?, REVENUE = NULL WHERE ADDRESSID = ?");
  update.Parameters().Append(Param(update, "CITY", adVarChar, 4, Variant("Lyon")));
  update.Parameters().Append(Param(update, "ADDRESSID", adChar, 12, Variant(id)));
  update.Execute(&affected);
  EXPECT_EQ(affected, 1);
  // REVENUE was set to NULL, so isnull turns it into 0; the table holds only the one row.
  row = c.Execute("SELECT isnull(REVENUE, 0) FROM ADDRESS");
  EXPECT_EQ(row->Fields().Item(0).Value().AsInteger(), 0);
  const std::vector<Variant> none = {Variant("x"), Variant("NOSUCHKEY000")};
  // The values given here replace the parameters' own for this run. A key that no row has updates
  // nothing and reports 0 rather than failing.
  update.Execute(&affected, &none);
  EXPECT_EQ(affected, 0);

  // LIKE and = ignore case, as the SalesLogix database's collation does.
  Command owners;
  owners.SetActiveConnection(&c);
  owners.SetCommandText("SELECT SECCODEID FROM SECCODE WHERE SECCODEDESC LIKE ?");
  // "SALES TEAM" matches both 'Sales Team' and 'sales team'.
  owners.Parameters().Append(Param(owners, "SECCODEDESC", adVarChar, 10, Variant("SALES TEAM")));
  EXPECT_EQ(owners.Execute()->RecordCount(), 2);
  // 'g' matches the stored 'G' and 'U' matches the other row, so both rows come back.
  EXPECT_EQ(c.Execute("SELECT Seccodeid,seccodedesc,seccodetype from SYSDBA.SECCODE WHERE seccodetype='g' or "
                      "seccodetype='U'")
                ->RecordCount(),
            2);
  // Both descriptions begin with "sales" once case is ignored, so NOT LIKE leaves none.
  EXPECT_EQ(c.Execute("SELECT * FROM SECCODE WHERE SECCODEDESC NOT LIKE 'sales%'")->RecordCount(), 0);

  // The column catalogue in upper case, with the declared lengths.
  std::unique_ptr<Recordset> columns = c.OpenSchema(adSchemaColumns);
  int seen = 0;
  for (; !columns->Eof(); columns->MoveNext()) {
    const Fields& cf = columns->Fields();
    if (VarToStr(cf.Item("TABLE_NAME").Value()) != "ADDRESS") continue;
    EXPECT_EQ(VarToStr(cf.Item("TABLE_SCHEMA").Value()), "SYSDBA");
    const std::string column = VarToStr(cf.Item("COLUMN_NAME").Value());
    if (column == "CITY") {
      EXPECT_EQ(cf.Item("CHARACTER_MAXIMUM_LENGTH").Value().AsSmallint(), 32);
      seen++;
    }
    if (column == "ADDRESSID") {
      EXPECT_EQ(cf.Item("CHARACTER_MAXIMUM_LENGTH").Value().AsSmallint(), 12);
      seen++;
    }
    if (column == "EMPLOYEES") {
      // An INTEGER column has no character length, and the value there cannot be read as a
      // smallint.
      EXPECT_THROW(cf.Item("CHARACTER_MAXIMUM_LENGTH").Value().AsSmallint(), EVariantTypeCastError);
      seen++;
    }
  }
  // Three shows that the checked columns were reached and not all skipped by a differing
  // TABLE_NAME.
  EXPECT_EQ(seen, 3);
  std::unique_ptr<Recordset> catalogs = c.OpenSchema(adSchemaCatalogs);
  bool found = false;
  for (; !catalogs->Eof(); catalogs->MoveNext()) found |= VarToStr(catalogs->Fields().Item("CATALOG_NAME").Value()) == "saleslogix";
  EXPECT_TRUE(found);

  // A data set on the stand-in finds its row by the primary key.
  TADOTable table;
  table.SetConnection(&c);
  table.SetTableName("sysdba.ADDRESS");
  table.Open();
  EXPECT_EQ(table.FieldByName("CITY").Size(), 32);
  table.Edit();
  table.FieldByName("EMPLOYEES").SetAsInteger(40);
  // Post writes the row back, found by its primary key ADDRESSID. The direct query then shows the
  // earlier city with the new count, as "Lyon|40".
  table.Post();
  EXPECT_EQ(slx.Query("SELECT city, employees FROM address"), "Lyon|40\n");

  // A failing statement fills the collection with the server's SQLSTATE.
  EXPECT_THROW(c.Execute("INSERT INTO sysdba.ADDRESS (ADDRESSID) VALUES ('" + id + "')"), EOleException);
  ASSERT_GE(c.Errors().Count(), 1);
  EXPECT_EQ(c.Errors().Item(0).SQLState(), "23505");
  c.Close();
}

TEST(SalesLogixStandIn, RefusedLoginReportsWithoutThePassword) {
  testsupport::TOdbcTestEnvironment odbc;
  testsupport::TSlxStandIn slx(odbc);
  slx.AddLogin("admin", "right");
  // The second wrong password equals the user name, so that text may not appear anywhere in the
  // message, not even as the user name.
  for (const std::string& password : {std::string("Wr0ng;Secret"), std::string("admin")}) {
    Connection c;
    try {
      c.Open(slx.ConnectionString("admin", password));
      ADD_FAILURE() << "opened with a wrong password";
    } catch (const EOleException& e) {
      EXPECT_NE(e.Message.find("password authentication failed"), std::string::npos) << e.Message;
      EXPECT_EQ(e.Message.find(password), std::string::npos) << e.Message;
    }
    // A refused Open leaves the connection closed, while its errors are still held.
    EXPECT_EQ(c.State(), adStateClosed);
    ASSERT_GE(c.Errors().Count(), 1);
    for (int i = 0; i < c.Errors().Count(); i++)
      EXPECT_EQ(c.Errors().Item(i).Description().find(password), std::string::npos) << c.Errors().Item(i).Description();
    // 08001 is the SQLSTATE for a connection that could not be established.
    EXPECT_EQ(c.Errors().Item(0).SQLState(), "08001");
  }
  Connection good;
  good.Open(slx.ConnectionString("admin", "right"));
  EXPECT_EQ(good.State(), adStateOpen);
}

// Over TCP on 127.0.0.1, with a password whose ";" and "}" must reach the server whole.
TEST(PostgresOverTcp, QuotedPasswordReachesTheServer) {
  testsupport::TOdbcTestEnvironment odbc;
  testsupport::TPostgresServer server(testsupport::TPostgresServer::TOptions{true});
  server.Start();
  // Inside the SQL single quotes a double quote needs no escape, so the role's password is exactly
  // a;b}c"d.
  server.Execute("postgres", "CREATE DATABASE crm; CREATE ROLE \"sa\" LOGIN PASSWORD 'a;b}c\"d';");
  odbc.AddPostgresDataSource("CRM", server, "crm");
  Connection c;
  // The password comes as Open's third argument, outside the string, and must reach the driver
  // intact with its ";" and "}".
  c.Open("Provider=MSDASQL.1;Data Source=CRM;User ID=sa", "", "a;b}c\"d");
  std::unique_ptr<Recordset> rs = c.Execute("SELECT current_user, inet_server_addr()::text");
  EXPECT_EQ(rs->Fields().Item(0).Value().AsString(), "sa");
  EXPECT_EQ(rs->Fields().Item(1).Value().AsString().rfind("127.0.0.1", 0), 0u);
  c.Close();
  server.Stop();
  EXPECT_FALSE(server.Running());
}

}  // namespace
