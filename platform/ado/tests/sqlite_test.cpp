// The layer on unixODBC with Debian's SQLite ODBC driver: typed parameters both ways, text
// through the code page, errors of the driver, schema rowsets, data sets, the installer and
// the provider settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ado/odbcinstaller.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/registry.h"

namespace {

using namespace ado;

// Each test gets its own data sources file, one SQLite data source in it and an open connection to
// that source. SetUp stops with a message when the driver library is missing.
class SqliteOdbc : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // The returned path is the database file in the test's folder.
    file = odbc.AddSqliteDataSource("VelmoraTest");
    connection.Open("Provider=MSDASQL.1;Persist Security Info=False;Data Source=VelmoraTest");
  }

  // Used for statements that return no rows.
  void Run(const std::string& sql) { connection.Execute(sql, nullptr, adCmdText | adExecuteNoRecords); }

  testsupport::TOdbcTestEnvironment odbc;
  std::string file;
  Connection connection;
};

TEST_F(SqliteOdbc, EachParameterTypeRoundTrips) {
  Run("CREATE TABLE ITEMS (ID CHAR(12) PRIMARY KEY, NAME VARCHAR(40), MADE TIMESTAMP, QTY INTEGER, "
      "PRICE DOUBLE, NOTE VARCHAR(10), SMALL SMALLINT, FLAG BIT)");
  struct Row {
    Variant id, name, made, qty, price, note, small, flag;
  };
  const double made = EncodeOleDate(2024, 2, 29, 23, 59, 58);
  // Three rows: typical values; edge values (empty text, the largest 32-bit integer, the largest
  // smallint); and values of other types that must convert.
  const std::vector<Row> rows = {
      {Variant("I1"), Variant("Caf\xE9 \x80 \x93"), Variant::Date(made), Variant(-42), Variant(1234.5), Variant::Null(),
       Variant::Smallint(-7), Variant(true)},
      {Variant("I2"), Variant(""), Variant::Date(EncodeOleDate(1999, 1, 1)), Variant(2147483647), Variant(-0.25),
       Variant("x"), Variant::Smallint(32767), Variant(false)},
      // Values of another type convert to the parameter's type on the way.
      {Variant("I3"), Variant(17), Variant("2001-05-06 07:08:09"), Variant("12"), Variant("2.5"), Variant(3.0),
       Variant("5"), Variant("True")},
  };
  Command insert;
  insert.SetActiveConnection(&connection);
  insert.SetCommandText("INSERT INTO ITEMS (ID, NAME, MADE, QTY, PRICE, NOTE, SMALL, FLAG) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  Parameters& p = insert.Parameters();
  // The parameters carry no values; each Execute below supplies them in order.
  p.Append(insert.CreateParameter("ID", adChar, adParamInput, 12));
  p.Append(insert.CreateParameter("NAME", adVarChar, adParamInput, 40));
  p.Append(insert.CreateParameter("MADE", adDate, adParamInput, 0));
  p.Append(insert.CreateParameter("QTY", adInteger, adParamInput, 0));
  p.Append(insert.CreateParameter("PRICE", adDouble, adParamInput, 0));
  // NOTE takes one character: null, then "x", then 3.0, which is stored as "3".
  p.Append(insert.CreateParameter("NOTE", adVarChar, adParamInput, 1));
  p.Append(insert.CreateParameter("SMALL", adSmallInt, adParamInput, 0));
  p.Append(insert.CreateParameter("FLAG", adBoolean, adParamInput, 0));
  for (const Row& r : rows) {
    const std::vector<Variant> values = {r.id, r.name, r.made, r.qty, r.price, r.note, r.small, r.flag};
    int64_t affected = 0;
    insert.Execute(&affected, &values);
    EXPECT_EQ(affected, 1);
  }

  Command select;
  select.SetActiveConnection(&connection);
  select.SetCommandText("SELECT * FROM ITEMS WHERE ID = ?");
  // ID is CHAR(12) but is bound with the two-character "I1", and it still finds the row.
  select.Parameters().Append(select.CreateParameter("ID", adChar, adParamInput, 12, Variant("I1")));
  std::unique_ptr<Recordset> rs = select.Execute();
  ASSERT_EQ(rs->RecordCount(), 1);
  const Fields& f = rs->Fields();
  // Bytes above 127 pass through the code page and come back unchanged.
  EXPECT_EQ(f.Item("NAME").Value().AsString(), "Caf\xE9 \x80 \x93");
  EXPECT_NEAR(f.Item("MADE").Value().AsDate(), made, 1e-8);
  EXPECT_EQ(f.Item("QTY").Value().AsInteger(), -42);
  EXPECT_DOUBLE_EQ(f.Item("PRICE").Value().AsDouble(), 1234.5);
  EXPECT_TRUE(f.Item("NOTE").Value().IsNull());
  EXPECT_EQ(f.Item("SMALL").Value().AsInteger(), -7);
  EXPECT_TRUE(f.Item("FLAG").Value().AsBoolean());
  // DefinedSize takes the declared VARCHAR(40).
  EXPECT_EQ(f.Item("NAME").DefinedSize(), 40);

  // Ordered by ID, the first MoveNext lands on I2 and the second on I3.
  rs = connection.Execute("SELECT NAME, QTY, PRICE, NOTE, SMALL, FLAG FROM ITEMS ORDER BY ID");
  rs->MoveNext();
  EXPECT_EQ(VarToStr(rs->Fields().Item("NAME").Value()), "");
  EXPECT_EQ(rs->Fields().Item("QTY").Value().AsInteger(), 2147483647);
  EXPECT_FALSE(rs->Fields().Item("FLAG").Value().AsBoolean());
  rs->MoveNext();
  // The integer 17 was stored as the text "17" for the VARCHAR parameter, while "12" and "5"
  // became numbers.
  EXPECT_EQ(rs->Fields().Item("NAME").Value().AsString(), "17");
  EXPECT_EQ(rs->Fields().Item("QTY").Value().AsInteger(), 12);
  EXPECT_EQ(rs->Fields().Item("NOTE").Value().AsString(), "3");
  EXPECT_EQ(rs->Fields().Item("SMALL").Value().AsInteger(), 5);

  // A value the parameter's type cannot take fails before anything runs.
  const std::vector<Variant> bad = {Variant("I4"), Variant("n"), Variant::Date(made), Variant("many")};
  // "many" cannot become an integer for QTY, so the throw comes from conversion before the
  // statement runs, and I4 is never inserted.
  EXPECT_THROW(insert.Execute(nullptr, &bad), EVariantTypeCastError);

  int64_t affected = -5;
  connection.Execute("UPDATE ITEMS SET QTY = QTY + 1 WHERE QTY > 0", &affected);
  // QTY is -42 for I1, 2147483647 for I2 and 12 for I3, so two rows match. affected starts at -5
  // to show that it is written.
  EXPECT_EQ(affected, 2);
  connection.Execute("DELETE FROM ITEMS WHERE ID = 'none'", &affected);
  // affected is overwritten with 0 when nothing matches.
  EXPECT_EQ(affected, 0);
}

TEST_F(SqliteOdbc, DriverErrorsFillTheCollection) {
  try {
    connection.Execute("SELECT * FROM NO_SUCH_TABLE");
    ADD_FAILURE() << "no error";
  } catch (const EOleException& e) {
    EXPECT_NE(e.Message.find("no such table"), std::string::npos) << e.Message;
  }
  ASSERT_GE(connection.Errors().Count(), 1);
  EXPECT_FALSE(connection.Errors().Item(0).SQLState().empty());
  // The error's source is the provider name with the version, as the connection string gave it.
  EXPECT_EQ(connection.Errors().Item(0).Source(), "MSDASQL.1");

  Connection missing;
  try {
    // Unquoted, the ";" ends the password value at "Hidden" and the rest reads as another key;
    // only the failure is checked here.
    missing.Open("Provider=MSDASQL;Data Source=NoSuchSource;User ID=u;Password=Hidden;Pw0rd");
    ADD_FAILURE() << "opened";
  } catch (const EOleException&) {
  }
  try {
    // Quoted, the whole "Hidden;Pw0rd" is one password, and none of it may show in the message.
    missing.Open("Provider=MSDASQL;Data Source=NoSuchSource;User ID=u;Password=\"Hidden;Pw0rd\"");
    ADD_FAILURE() << "opened";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message.find("Hidden"), std::string::npos);
  }
  ASSERT_GE(missing.Errors().Count(), 1);
  // IM002 is the ODBC SQLSTATE for a data source that is not found.
  EXPECT_EQ(missing.Errors().Item(0).SQLState(), "IM002");
  EXPECT_EQ(missing.State(), adStateClosed);
}

TEST_F(SqliteOdbc, SchemaRowsetsHaveOleDbColumns) {
  Run("CREATE TABLE CONTACT (CONTACTID CHAR(12) NOT NULL, LASTNAME VARCHAR(32), REVENUE NUMERIC(12,2))");
  // The restrictions are catalog, schema and table, in that order; the lower-case "contact" still
  // finds CONTACT.
  std::unique_ptr<Recordset> rs = connection.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant("contact")});
  ASSERT_EQ(rs->RecordCount(), 3);
  std::vector<std::string> names;
  for (; !rs->Eof(); rs->MoveNext()) {
    names.push_back(rs->Fields().Item("COLUMN_NAME").Value().AsString());
    EXPECT_EQ(rs->Fields().Item("TABLE_NAME").Value().AsString(), "CONTACT");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CONTACTID", "LASTNAME", "REVENUE"}));
  // Back to the first row, then on to the second, LASTNAME.
  rs->MoveFirst();
  rs->MoveNext();
  EXPECT_EQ(rs->Fields().Item("CHARACTER_MAXIMUM_LENGTH").Value().AsSmallint(), 32);
  EXPECT_EQ(rs->Fields().Item("ORDINAL_POSITION").Value().AsInteger(), 2);
  EXPECT_EQ(rs->Fields().Item("DATA_TYPE").Value().AsInteger(), adVarChar);
  EXPECT_TRUE(rs->Fields().Item("IS_NULLABLE").Value().AsBoolean());
  rs->MoveNext();
  // REVENUE is NUMERIC, so it has no character length and the field is null.
  EXPECT_TRUE(rs->Fields().Item("CHARACTER_MAXIMUM_LENGTH").Value().IsNull());

  rs = connection.OpenSchema(adSchemaTables);
  bool found = false;
  for (; !rs->Eof(); rs->MoveNext()) found |= rs->Fields().Item("TABLE_NAME").Value().AsString() == "CONTACT";
  EXPECT_TRUE(found);
  rs = connection.OpenSchema(adSchemaCatalogs);
  // Only the column name is checked, so this holds even when no rows come back.
  EXPECT_EQ(rs->Fields().Item(0).Name(), "CATALOG_NAME");
}

TEST_F(SqliteOdbc, DataSetsAppendEditLocateRefresh) {
  Run("CREATE TABLE PEOPLE (Client_Id VARCHAR(12), Contact_Number INTEGER PRIMARY KEY AUTOINCREMENT, "
      "Last_Name VARCHAR(30), First_Name VARCHAR(30), Title VARCHAR(30) DEFAULT 'none')");
  TADOTable people;
  people.SetConnection(&connection);
  people.SetTableName("PEOPLE");
  people.Open();
  EXPECT_TRUE(people.IsEmpty());
  EXPECT_TRUE(people.Eof());

  // Edit on an empty table inserts.
  people.Edit();
  EXPECT_EQ(people.State(), dsInsert);
  people.FieldByName("Last_Name").SetAsString("OMBREL0");
  people.FieldByName("First_Name").SetAsString("KV00124");
  people.Post();
  people.Append();
  people.FieldByName("Last_Name").SetAsString("OMBREL1");
  people.FieldByName("Client_Id").SetAsString("KV00124");
  people.Post();
  // Refresh reloads from the table, which is how the database's default Title and AUTOINCREMENT
  // numbers reach the data set.
  people.Refresh();
  ASSERT_EQ(people.RecordCount(), 2);
  // The database gave the columns that were not assigned their defaults and keys.
  ASSERT_TRUE(people.Locate("Last_Name;First_Name", {Variant("OMBREL0"), Variant("KV00124")}));
  EXPECT_EQ(people.FieldByName("Title").AsString(), "none");
  const int first = people.FieldByName("Contact_Number").AsInteger();
  EXPECT_GT(first, 0);
  // Locate compares with regard to case unless loCaseInsensitive is given.
  EXPECT_FALSE(people.Locate("Last_Name", {Variant("ombrel1")}));
  ASSERT_TRUE(people.Locate("Last_Name", {Variant("ombrel1")}, loCaseInsensitive));
  // AUTOINCREMENT numbered the rows in insertion order, so the second row is one above the first.
  EXPECT_EQ(people.FieldByName("Contact_Number").AsInteger(), first + 1);

  people.Edit();
  people.FieldByName("Last_Name").SetAsString("Smith");
  // Clear sets the field to null, which is written as NULL and not replaced by the default 'none'.
  people.FieldByName("Title").Clear();
  people.Post();
  std::unique_ptr<Recordset> rs = connection.Execute("SELECT Last_Name, Title FROM PEOPLE WHERE Contact_Number = " +
                                                     std::to_string(first + 1));
  EXPECT_EQ(rs->Fields().Item(0).Value().AsString(), "Smith");
  EXPECT_TRUE(rs->Fields().Item(1).Value().IsNull());
  // Editing a row leaves the count unchanged.
  EXPECT_EQ(people.RecordCount(), 2);
  people.Close();
  EXPECT_FALSE(people.Active());
}

TEST_F(SqliteOdbc, InstallerWritesTheUsersDataSource) {
  const std::string db = odbc.Folder() + "/installed.sqlite";
  using namespace std::string_literals;
  const std::string attributes = "DSN=VelmoraDSNODBC\0Database="s + db + "\0Description=Velmora Export DSN\0\0"s;
  // No driver of this name is installed, so the add fails.
  EXPECT_FALSE(ConfigDataSource(odbcAddDsn, "Maximizer ODBC Driver", attributes));
  EXPECT_FALSE(ConfigDataSource(odbcRemoveDsn, "SQLite3", attributes));  // nothing to remove yet
  // A block without DSN names no data source and is refused.
  EXPECT_FALSE(ConfigDataSource(odbcAddDsn, "SQLite3", "Database=x\0\0"s));
  // A request number outside the known requests is refused.
  EXPECT_FALSE(ConfigDataSource(9, "SQLite3", attributes));
  ASSERT_TRUE(ConfigDataSource(odbcAddDsn, "SQLite3", attributes));

  // This string opens the user's data source named in the block.
  const std::string cs = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=VelmoraDSNODBC;Mode=ReadWrite;User ID=MASTER";
  Connection c;
  c.Open(cs);
  c.Execute("CREATE TABLE T (A INTEGER)");
  c.Close();

  // Removed and made again on another database, as each connect of an export does: the next
  // connection reaches the new one.
  EXPECT_TRUE(ConfigDataSource(odbcRemoveDsn, "SQLite3", attributes));
  // A configure request on the removed data source fails.
  EXPECT_FALSE(ConfigDataSource(odbcConfigDsn, "SQLite3", attributes));
  const std::string other = odbc.Folder() + "/other.sqlite";
  ASSERT_TRUE(ConfigDataSource(odbcAddDsn, "SQLite3", "DSN=VelmoraDSNODBC\0Database="s + other + "\0\0"s));
  c.Open(cs);
  // The new database file has no table T, which shows the connection reached it and not the
  // earlier file.
  EXPECT_THROW(c.Execute("SELECT * FROM T"), EOleException);
  c.Execute("CREATE TABLE T (A INTEGER)");
  c.Close();
  // Configuring an existing data source with only a Description succeeds.
  EXPECT_TRUE(ConfigDataSource(odbcConfigDsn, "SQLite3", "DSN=VelmoraDSNODBC\0Description=changed\0\0"s));
}

TEST_F(SqliteOdbc, ProviderSettingMapsAProviderName) {
  const std::string mdb = odbc.Folder() + "/Go4Velmora.mdb";
  Connection c;
  const std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + mdb;
  // With no provider setting the name is not known, so Open fails.
  EXPECT_THROW(c.Open(cs), EOleException);
  {
    // The setting maps the provider name to a file database through the SQLite3 driver, with Data
    // Source as the file. The block ends this registry object before the connection reads the
    // setting.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies\\Database Providers\\Microsoft.Jet.OLEDB.4.0", true));
    reg.WriteString("Kind", "File");
    reg.WriteString("Driver", "SQLite3");
  }
  c.Open(cs);
  c.Execute("CREATE TABLE CompanyContacts (Id INTEGER)");
  c.Close();
  TRegistry reg;
  // Deleting the whole settings key keeps the mapping away from later tests in the process.
  reg.DeleteKey("Software\\Velmora Technologies\\Database Providers");
}

// FreeTDS, the road to SQL Server: without a server only the refusal can be tested, and it
// must not show the password.
TEST(FreeTds, RefusedLoginHidesThePassword) {
  testsupport::TOdbcTestEnvironment odbc;
  ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libtdsodbc.so").empty())
      << "the FreeTDS ODBC driver (tdsodbc) is not installed";
  // A port that nothing listens on.
  Connection c;
  // Three seconds bound the wait on a port with no listener.
  c.SetConnectionTimeout(3);
  const std::string cs =
      "Provider=SQLOLEDB.1;Password=\"Tds;Secret\";Persist Security Info=True;User ID=sa;Data Source=127.0.0.1,1";
  try {
    c.Open(cs);
    ADD_FAILURE() << "connected";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message.find("Tds;Secret"), std::string::npos) << e.Message;
  }
  ASSERT_GE(c.Errors().Count(), 1);
  for (int i = 0; i < c.Errors().Count(); i++) EXPECT_EQ(c.Errors().Item(i).Description().find("Secret"), std::string::npos);
  // SQLSTATE class 08 marks a connection exception.
  EXPECT_EQ(c.Errors().Item(0).SQLState().substr(0, 2), "08");
}

}  // namespace
