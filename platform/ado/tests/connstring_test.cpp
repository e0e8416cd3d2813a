/*
 * Checks the connection-string text handling and the statement rewrites applied before SQL runs,
 * each as a table of literal inputs and expected outputs. TConnectionString parses text into keys
 * and values, looks keys up ignoring case, and raises EOleException with one fixed message on bad
 * text. Set followed by Text must parse back to the same values. MaskedText, Secrets and
 * ScrubSecrets keep passwords out of any shown text. BuildOdbcConnectionString turns a parsed
 * string into an ODBC one according to a TOdbcMapping, and three Apply*Shim functions rewrite SQL
 * text.
 */
#include "platform/ado/connstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ado/odbcprovider.h"
#include "platform/automation/oleerror.h"

namespace {

using ado::TConnectionString;

// Spaces around keys and values are trimmed, but inner spaces are kept ("Sales db"). A quoted
// value may hold ';' and '=', and keeps its padding. The quote character is doubled to stand for
// itself. "==" inside a key stands for one '='. When a key repeats, the later value wins
// ("Key=first;key=second" gives "second" for "KEY").
TEST(ConnectionString, Parses) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"Provider=SQLOLEDB.1;Data Source=srv", "data source", "srv"},
      {"  Provider = SQLOLEDB.1 ; Initial Catalog =  Sales db  ;", "Initial Catalog", "Sales db"},
      {"Password=\"a;b\"\"c\";User Id=x", "Password", "a;b\"c"},
      {"Password='it''s';User Id=x", "password", "it's"},
      {"Extended Properties='PORT=1706;LOG=ON'", "Extended Properties", "PORT=1706;LOG=ON"},
      {"Password=\" padded \"", "Password", " padded "},
      {"Password=;User Id=x", "Password", ""},
      {"A==B=c", "A=B", "c"},
      {"Key=first;key=second", "KEY", "second"},
      {"Password=\"=x\"", "Password", "=x"},
  };
  for (const Case& c : cases) {
    TConnectionString cs(c.text);
    // The case text is streamed so that a failure names the input that broke.
    EXPECT_EQ(cs.Value(c.key), c.value) << c.text;
  }
  // Has is how presence is asked, since a present key may hold an empty value, as the "Password=;"
  // case shows.
  EXPECT_FALSE(TConnectionString("A=1").Has("B"));
}

// The inputs are, in order: an unclosed quote, text between a closing quote and ';', a key with no
// '=', an empty key, and a segment with no '=' after an empty one. ADD_FAILURE is reached only if
// the constructor returns. An exception of another type escapes and fails the test.
TEST(ConnectionString, RefusesMalformedText) {
  for (const char* text : {"Password=\"open", "Password=\"a\"b;", "JustAKey", "=value", "A=1;;Lonely"}) {
    try {
      TConnectionString cs(text);
      ADD_FAILURE() << text;
    } catch (const EOleException& e) {
      EXPECT_EQ(e.Message, "Format of the initialization string does not conform to the OLE DB specification.");
    }
  }
}

// A value stays bare unless it holds ';' or a quote, has leading or trailing space, or starts with
// '='. Otherwise it is wrapped in double quotes with inner double quotes doubled, e.g. say "hi"
// becomes "say ""hi""". "a=b" stays bare because only a leading '=' is special.
TEST(ConnectionString, QuotesAndRoundTrips) {
  struct Case {
    const char* value;
    const char* quoted;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},     {"", ""},           {"a;b", "\"a;b\""},     {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"it's", "\"it's\""},   {" lead", "\" lead\""}, {"trail ", "\"trail \""}, {"=x", "\"=x\""},
      {"a=b", "a=b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ado::QuoteConnectionValue(c.value), c.quoted) << c.value;
    TConnectionString cs;
    cs.Set("Provider", "MSDASQL");
    cs.Set("Password", c.value);
    cs.Set("User ID", "u");
    // Reparsing the serialized text catches bad quoting. A value quoted wrongly either throws here
    // or spills into the next key, which is why "User ID" is checked as well.
    TConnectionString again(cs.Text());
    EXPECT_EQ(again.Value("Password"), c.value) << cs.Text();
    EXPECT_EQ(again.Value("User ID"), "u");
  }
}

TEST(ConnectionString, PasswordsNeverShown) {
  TConnectionString cs;
  cs.Set("Provider", "X");
  cs.Set("User ID", "sa");
  cs.Set("Password", "p;w\"d");
  cs.Set("PWD", "second");
  // Password and PWD values are masked with eight asterisks whatever their length, and keys keep
  // the order in which Set added them.
  EXPECT_EQ(cs.MaskedText(), "Provider=X;User ID=sa;Password=********;PWD=********");
  // Secrets returns the raw values in key order, so they can be handed to ScrubSecrets.
  EXPECT_EQ(cs.Secrets(), (std::vector<std::string>{"p;w\"d", "second"}));
  // Every occurrence of every secret is replaced, including one that holds ';' and a quote.
  EXPECT_EQ(ado::ScrubSecrets("login p;w\"d failed, p;w\"d again; second", cs.Secrets()),
            "login ******** failed, ******** again; ********");
  EXPECT_EQ(ado::ScrubSecrets("nothing here", {}), "nothing here");
  // Fewer than four characters are left: masking them would cut into ordinary words.
  EXPECT_EQ(ado::ScrubSecrets("port 80 of sa refused", {"p", "sa", "80"}), "port 80 of sa refused");
  // At four characters a secret is long enough to be masked.
  EXPECT_EQ(ado::ScrubSecrets("user pwd1 refused", {"pwd1"}), "user ******** refused");
  // A Jet database's own password is one as well.
  TConnectionString jet("Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=\"a;b\"");
  // The whole quoted value is masked, and its quotes go with it.
  EXPECT_EQ(jet.MaskedText(), "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=********");
  EXPECT_EQ(jet.Secrets(), std::vector<std::string>{"a;b"});
}

// Kind selects the translation. kOdbc renames Data Source, User ID and Password to DSN, UID and
// PWD, drops Provider, and passes Extended Properties through as the whole string. A value holding
// ';' or '}' is braced with '}' doubled ("a;b}" gives {a;b}}}). kSqlServer splits "host,port" into
// Server and Port and maps "(local)" to localhost. Only the FreeTDS cases gain
// ClientCharset=UTF-8. kCatalogDsn uses Initial Catalog as the DSN and drops the empty password.
// kFile uses Data Source as Database.
TEST(OdbcConnectionString, MapsProviderProperties) {
  using ado::TOdbcMapping;
  struct Case {
    TOdbcMapping::TKind kind;
    const char* driver;
    const char* oledb;
    const char* odbc;
  };
  const std::vector<Case> cases = {
      {TOdbcMapping::kOdbc, "", "Provider=MSDASQL.1;Data Source=VelmoraDSNODBC;User ID=MASTER;Password=x",
       "DSN=VelmoraDSNODBC;UID=MASTER;PWD=x"},
      {TOdbcMapping::kOdbc, "", "DSN=\"Pay;roll \";UID=ann;PWD=\"a;b}\"", "DSN={Pay;roll };UID=ann;PWD={a;b}}}"},
      {TOdbcMapping::kOdbc, "", "Provider=MSDASQL;Extended Properties='DRIVER={SQLite3};Database=/tmp/a.db'",
       "DRIVER={SQLite3};Database=/tmp/a.db"},
      {TOdbcMapping::kSqlServer, "FreeTDS",
       "Provider=SQLOLEDB.1;Password=\"a;b}\";Persist Security Info=True;User ID=sa;Data Source=db1,1444",
       "DRIVER=FreeTDS;Server=db1;Port=1444;ClientCharset=UTF-8;UID=sa;PWD={a;b}}}"},
      {TOdbcMapping::kSqlServer, "FreeTDS",
       "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=OnContact;Data Source=HOST\\SQLEXPRESS",
       "DRIVER=FreeTDS;Server=HOST\\SQLEXPRESS;Database=OnContact;Trusted_Connection=Yes;ClientCharset=UTF-8"},
      {TOdbcMapping::kSqlServer, "ODBC Driver 18 for SQL Server", "Data Source=(local);User ID=sa",
       "DRIVER=ODBC Driver 18 for SQL Server;Server=localhost;UID=sa"},
      {TOdbcMapping::kCatalogDsn, "",
       "Provider=SLXOLEDB.1;Data Source=SLXSERVER;Initial Catalog=SALESLOGIX;User Id=admin;Password=;Extended "
       "Properties='PORT=1706;LOG=ON'",
       "DSN=SALESLOGIX;UID=admin"},
      {TOdbcMapping::kFile, "SQLite3", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Go4 Velmora.mdb",
       "DRIVER=SQLite3;Database=/data/Go4 Velmora.mdb"},
  };
  for (const Case& c : cases) {
    TOdbcMapping m;
    m.Kind = c.kind;
    m.Driver = c.driver;
    // The OLE DB text is parsed inline, so a parse error throws out of the test rather than
    // failing one case.
    EXPECT_EQ(ado::BuildOdbcConnectionString(m, TConnectionString(c.oledb)), c.odbc) << c.oledb;
  }
}

// After leading spaces and a trailing ';' are trimmed, SELECT is prefixed only when the text
// starts with a call: a name, optionally qualified, then '('. Text starting with a statement
// keyword, a digit, or a name with no '(' is returned unchanged. A call followed by more
// expression ("f(1) + g(2)") still counts.
TEST(BareCallShim, TurnsOnlyBareCallsIntoSelects) {
  struct Case {
    const char* text;
    const char* runs;
  };
  const std::vector<Case> cases = {
      {"slx_dbids('CONTACT', 1)", "SELECT slx_dbids('CONTACT', 1)"},
      {"  sysdba.slx_dbids ('ADDRESS', 1) ;", "SELECT sysdba.slx_dbids ('ADDRESS', 1)"},
      {"SELECT slx_dbids('CONTACT', 1)", "SELECT slx_dbids('CONTACT', 1)"},
      {"VALUES(1)", "VALUES(1)"},
      {"UPDATE t SET a = f(1)", "UPDATE t SET a = f(1)"},
      {"f(1) + g(2)", "SELECT f(1) + g(2)"},
      {"1(2)", "1(2)"},
      {"noargs", "noargs"},
  };
  for (const Case& c : cases) EXPECT_EQ(ado::ApplyBareCallShim(c.text), c.runs) << c.text;
}

// Only the whole word, in any case, is replaced. Text inside single or double quotes is skipped,
// and a doubled '' does not end a literal. Longer identifiers that contain the word are left
// alone.
TEST(SystemUserShim, ReadsTheWordOutsideQuotesAsSessionUser) {
  struct Case {
    const char* text;
    const char* runs;
  };
  const std::vector<Case> cases = {
      {"SELECT a FROM t WHERE login_name = SYSTEM_USER", "SELECT a FROM t WHERE login_name = SESSION_USER"},
      {"select system_user", "select SESSION_USER"},
      {"SELECT 'SYSTEM_USER', \"SYSTEM_USER\" FROM t", "SELECT 'SYSTEM_USER', \"SYSTEM_USER\" FROM t"},
      {"SELECT my_system_user, system_user_id FROM t", "SELECT my_system_user, system_user_id FROM t"},
      {"SELECT 'it''s SYSTEM_USER' || SYSTEM_USER", "SELECT 'it''s SYSTEM_USER' || SESSION_USER"},
  };
  for (const Case& c : cases) EXPECT_EQ(ado::ApplySystemUserShim(c.text), c.runs) << c.text;
}

// Each [name] becomes "name", with "]]" read as one ']' and any double quote doubled. Brackets
// inside single-quoted literals, such as LIKE patterns, are kept. An unclosed bracket leaves the
// text unchanged.
TEST(BracketedNamesShim, QuotesBracketedNamesOutsideQuotes) {
  struct Case {
    const char* text;
    const char* runs;
  };
  const std::vector<Case> cases = {
      {"SELECT COUNT(*) FROM dbo.[filtered_contacts](?, 0) WHERE [contact_key] = ?",
       "SELECT COUNT(*) FROM dbo.\"filtered_contacts\"(?, 0) WHERE \"contact_key\" = ?"},
      {"SELECT [a]]b], [c\"d] FROM t", "SELECT \"a]b\", \"c\"\"d\" FROM t"},
      {"SELECT '[kept]' FROM t WHERE x LIKE '[a-z]%'", "SELECT '[kept]' FROM t WHERE x LIKE '[a-z]%'"},
      {"SELECT [open", "SELECT [open"},
  };
  for (const Case& c : cases) EXPECT_EQ(ado::ApplyBracketedNamesShim(c.text), c.runs) << c.text;
}

}  // namespace
