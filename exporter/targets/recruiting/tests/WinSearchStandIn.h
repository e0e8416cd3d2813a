/*
 * Registers a SQLite ODBC data source, runs the schema into it, and for its own lifetime writes
 * the provider setting that points the target's connection at it; the destructor deletes that
 * setting again. Execute and Rows each open their own connection through ConnectionString, so no
 * connection is held between calls. Construct it before the target connects and keep it alive
 * until the target has finished.
 */
#pragma once
// A SQLite database standing in for a WinSearch SQL Server database: the tables and columns the
// WinSearch Desktop target reads and writes, and no more. The provider setting of the
// data-access layer maps "SQLOLEDB" to a data source named by the connection string's Initial
// Catalog, so the target connects with its own connection string, the database name being the
// data source. Text compares exactly, as a case-sensitive collation does.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/testsupport/adoQueryRows.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/registry.h"

namespace winsearchtest {

// This registry key is created by the constructor and deleted by the destructor.
inline constexpr const char* ProviderSettingKey = "Software\\Velmora Technologies\\Database Providers\\SQLOLEDB";

// Every statement ends with ";" followed by a line break, because Execute splits on exactly that;
// the value tables hold code and description pairs.
inline const char* const Schema = R"(
CREATE TABLE APPSTAT (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE PERCLASS (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE REFSRC (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE COMSTATUS (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE MARITALSTATUS (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE CITIZENSHIP (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE HONORIFICS (VAL VARCHAR(10), VAL_DESC VARCHAR(60));
CREATE TABLE UDFCONTROL (ID INTEGER PRIMARY KEY, ENTITYTYPE VARCHAR(5), CATEGORY INTEGER, DATATYPE INTEGER,
  DEFAULTVALUE VARCHAR(60), DEFAULTFLOAT FLOAT, DEFAULTDECIMAL FLOAT, DEFAULTDATE DATETIME, REQUIRED INTEGER);
CREATE TABLE COMPANY_ID (ID INTEGER);
CREATE TABLE PERSONS_ID (ID INTEGER);
CREATE TABLE REPLIC_ID (ID INTEGER);
CREATE TABLE COMPANY (ID INTEGER PRIMARY KEY, NAME VARCHAR(80), SIC VARCHAR(10), STATUS VARCHAR(10),
  ADDRESS_1 VARCHAR(60), ADDRESS_2 VARCHAR(60), CITY VARCHAR(40), STATE VARCHAR(20), ZIP VARCHAR(20),
  COUNTRY VARCHAR(40), NOTES TEXT, ANNUAL_SALES FLOAT, NUM_EMP INTEGER, COMLEVEL VARCHAR(10),
  CREATEDBY VARCHAR(20), UPDATEDBY VARCHAR(20), STAFF_REP VARCHAR(20), CREATE_DATE DATETIME, UPDATE_DATE DATETIME);
CREATE TABLE PERSONS (ID INTEGER PRIMARY KEY, HONORIFIC VARCHAR(10), FIRSTNAME VARCHAR(40), MIDDLE VARCHAR(40),
  LASTNAME VARCHAR(40), TITLE VARCHAR(60), SOURCE VARCHAR(60), CLASS VARCHAR(10), STATUS VARCHAR(10),
  CATEGORY INTEGER, COMID INTEGER, COMNAME VARCHAR(80), ADDRESS_1 VARCHAR(60), ADDRESS_2 VARCHAR(60),
  CITY VARCHAR(40), STATE VARCHAR(20), ZIP VARCHAR(20), COUNTRY VARCHAR(40), COMADDRESS_1 VARCHAR(60),
  COMADDRESS_2 VARCHAR(60), COMCITY VARCHAR(40), COMSTATE VARCHAR(20), COMZIP VARCHAR(20), COMCOUNTRY VARCHAR(40),
  NOTES TEXT, CREATEDBY VARCHAR(20), UPDATEDBY VARCHAR(20), STAFF_REP VARCHAR(20), CREATE_DATE DATETIME,
  UPDATE_DATE DATETIME, TRAVEL FLOAT, RELOCATE VARCHAR(10), CONTACTOK INTEGER, FIRSTAVAILABLE DATETIME,
  LASTAVAILABLE DATETIME, DATEOFBIRTH DATETIME, SPOUSE VARCHAR(60), ASSISTNAME VARCHAR(60), SEXCODE VARCHAR(1),
  CITIZENSHIP VARCHAR(10), MARITALSTATUS VARCHAR(10), REQ_SALARY FLOAT, END_SAL FLOAT, VERIFIED INTEGER,
  STDBILLRATE FLOAT, STDPAYRATE FLOAT, CURBILLRATE FLOAT, CURPAYRATE FLOAT, START_SAL FLOAT, STAFF_NEXT VARCHAR(20),
  OVERTIMEAFTER INTEGER, OVERTIMERATE INTEGER, CURGROSSMARGIN INTEGER, STDGROSSMARGIN INTEGER,
  OVERTIMEEXEMPT INTEGER, SALUTATION VARCHAR(60), HOMEPRIMARY INTEGER);
CREATE TABLE EMAILADDRESSES (REPLICID INTEGER PRIMARY KEY, EMAILADDRESS VARCHAR(80), ENTITYTYPE VARCHAR(5),
  EMAILTYPE INTEGER, BULKEMAILRESTRICT INTEGER, ISEXCLUDED INTEGER, ID INTEGER);
CREATE TABLE PHONENUMBERS (REPLICID INTEGER PRIMARY KEY, ID INTEGER, ENTITYTYPE VARCHAR(5), NUMBERTYPE INTEGER,
  LOCALNUMBER VARCHAR(30), AREACODE VARCHAR(10), COUNTRY VARCHAR(10), EXTENSION VARCHAR(10), DESCRIPTION VARCHAR(20));
CREATE TABLE CALLERIDLOOKUP (ID INTEGER, ENTITYTYPE VARCHAR(5), CALLERIDNUMBER VARCHAR(10), WSNAME VARCHAR(80),
  CALLCOUNT INTEGER, MANUALADD INTEGER, CREATEDATE DATETIME, LASTCALLDATE DATETIME);
CREATE TABLE UDFDATA (UDFID INTEGER, UDFENTID INTEGER, UDFENTITYTYPE VARCHAR(5), UDFDATATYPE INTEGER,
  UDFDATE DATETIME, UDFDECIMAL FLOAT, UDFFLOAT FLOAT, UDFSTRING VARCHAR(60));
CREATE TABLE RESTEXT (ID INTEGER PRIMARY KEY, REPLICID INTEGER, CREATE_DATE DATETIME, CREATEDBY VARCHAR(20),
  RESTEXT TEXT, UPDATE_DATE DATETIME, UPDATEDBY VARCHAR(20));
CREATE TABLE DFLTPERDATA (STAFF_REP VARCHAR(20), RELOCATE VARCHAR(10), TRAVEL FLOAT, CONTACTOK INTEGER,
  EMP_VERIFIED INTEGER);
)";

class TWinSearchStandIn {
public:
  // Order matters: the data source must exist before the schema runs through ConnectionString, and
  // the provider setting is written before any target connects.
  explicit TWinSearchStandIn(testsupport::TOdbcTestEnvironment& Odbc, std::string DataSource = "WinSearchStandIn")
      : FDataSource(std::move(DataSource)) {
    Odbc.AddSqliteDataSource(FDataSource);
    TRegistry reg;
    // The second argument creates the key when it is absent; on failure the data source has
    // already been added when the exception leaves.
    if (!reg.OpenKey(ProviderSettingKey, true)) throw std::runtime_error("the provider setting cannot be written");
    reg.WriteString("Kind", "Catalog DSN");
    Execute(Schema);
  }
  ~TWinSearchStandIn() {
    // The key is deleted whatever it held before construction.
    TRegistry reg;
    reg.DeleteKey(ProviderSettingKey);
  }
  TWinSearchStandIn(const TWinSearchStandIn&) = delete;
  TWinSearchStandIn& operator=(const TWinSearchStandIn&) = delete;

  // The data source, which is the database name the target connects to.
  const std::string& DataSource() const { return FDataSource; }

  // Runs statements separated by ";" at the end of a line.
  void Execute(const std::string& Sql) const {
    // A fresh connection is opened for every call.
    ado::Connection c;
    c.Open(ConnectionString());
    size_t start = 0;
    while (start < Sql.size()) {
      // Splitting example: "A;\nB;\n" yields "A", then start moves to 3 and yields "B", then start
      // reaches the size and the loop ends; a ";" at a line end inside a string literal would also
      // split.
      size_t end = Sql.find(";\n", start);
      // A last statement without a trailing ";\n" runs to the end, and start then passes the size,
      // which ends the loop.
      if (end == std::string::npos) end = Sql.size();
      const std::string statement = Sql.substr(start, end - start);
      start = end + 2;
      // Pieces made only of spaces, line breaks and semicolons, such as the gap in ";\n;\n", are
      // skipped rather than sent.
      if (statement.find_first_not_of(" \n;") == std::string::npos) continue;
      // The statements are schema or data changes, so no recordset is asked for.
      c.Execute(statement, nullptr, ado::adCmdText | ado::adExecuteNoRecords);
    }
    c.Close();
  }

  // The rows of a query, "|" between the columns, "-" for a null.
  std::vector<std::string> Rows(const std::string& Sql) const {
    // Each query opens its own connection inside AdoQueryRows, which also does the "|" and "-"
    // formatting.
    return testsupport::AdoQueryRows(ConnectionString(), Sql);
  }

  // MSDASQL is the ODBC provider; the data source is the one the constructor registered.
  std::string ConnectionString() const { return "Provider=MSDASQL.1;Data Source=" + FDataSource; }

private:
  std::string FDataSource;
};

}  // namespace winsearchtest
