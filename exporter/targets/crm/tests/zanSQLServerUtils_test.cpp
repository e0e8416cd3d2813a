// The SQL Server lists: the states of the process's enumeration against a SQL Server Browser on
// 127.0.0.1 and against fake enumerators, and the database lists of a PostgreSQL server of the
// test's own, reached through an ODBC data source that the provider setting maps "SQLOLEDB" to.
#include "exporter/targets/crm/zanSQLServerUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/enumerator.h"
#include "platform/ado/testsupport/odbcTestEnvironment.h"
#include "platform/ado/testsupport/ssrpResponder.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "testing/support/pgserver.h"

namespace {

using ServerNames = std::vector<std::string>;
using testsupport::TSsrpResponder;
using namespace std::chrono_literals;

// The name EnumerateSQLServers asks ado::CreateEnumerator for, and the name each fake is
// registered and unregistered under, so the enumeration under test can reach a fake.
const char kSqlEnumeratorProgID[] = "SQLOLEDB Enumerator";

// Copies the list into a vector, so gtest can compare whole lists and print both on a mismatch.
ServerNames ListStrings(const TStringList& list) {
  ServerNames out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Replaces the whole list, so each call starts from the caller's names and a list "left as it was"
// can be told apart from an empty one.
void FillList(TStringList& list, const ServerNames& names) {
  list.Clear();
  for (const std::string& n : names) list.Add(n);
}

// An enumerator of fixed rows that counts its enumerations; with Hang it waits until released
// (at most 30 s) before it answers; with Fail it raises.
class TFakeSqlEnumerator : public ado::TSourcesEnumerator {
public:
  TFakeSqlEnumerator(std::vector<ado::TSourceRow> rows, bool hang, bool fail)
      : rows_(std::move(rows)), hang_(hang), fail_(fail) {}
  ado::TRowSet GetSourcesRowset() override {
    // Counted before the wait, so a call that is still stuck in the wait already counts as an
    // enumeration.
    ++calls_;
    if (hang_) {
      std::unique_lock lock(lock_);
      // The predicate covers a Release that came before the wait and guards against spurious
      // wake-ups; after 30 s the call goes on and answers anyway, so a worker left behind always
      // ends.
      released_.wait_for(lock, 30s, [this] { return release_; });
    }
    // Raised after any wait, so an enumerator that both hangs and fails would wait first and then
    // raise.
    if (fail_) throw EOleException("The enumerator failed", E_FAIL_HRESULT, kSqlEnumeratorProgID);
    return ado::SourcesRowset(rows_);
  }
  void Release() {
    // The flag is set under the lock before the notify, so a waiter that checks its predicate
    // afterwards still sees it.
    std::lock_guard guard(lock_);
    release_ = true;
    released_.notify_all();
  }
  // Atomic because the worker thread counts while the test thread reads.
  int Calls() const { return calls_; }

private:
  std::vector<ado::TSourceRow> rows_;
  bool hang_, fail_;
  std::atomic<int> calls_{0};
  std::mutex lock_;
  std::condition_variable released_;
  bool release_ = false;
};

// What a case enumerates with: a browser on 127.0.0.1 or a fake, and how often it was asked.
struct TSqlSource {
  // Each maker sets only one of the two; Enumerations picks by Browser and dereferences Fake
  // otherwise, so one of them must be set.
  std::unique_ptr<TSsrpResponder> Browser;
  std::shared_ptr<TFakeSqlEnumerator> Fake;
  int Enumerations() const {
    // For a browser, the count is the requests it received; for a fake, the count is its calls.
    return Browser ? static_cast<int>(Browser->Requests().size()) : Fake->Calls();
  }
  void Release() {
    // Only a fake can hang, so only a fake has anything to release.
    if (Fake) Fake->Release();
  }
};

class SQLServerList : public ::testing::Test {
protected:
  // A fresh "not tried" state, so the enumeration of an earlier test decides nothing here.
  void SetUp() override { ResetSQLServerList(); }
  void TearDown() override {
    // The wait allows 30 s, the longest a hanging fake holds its worker; the reset afterwards
    // leaves the next test a fresh state, because a late worker still holds the old one.
    ado::UnregisterEnumerator(kSqlEnumeratorProgID);
    EXPECT_TRUE(WaitForSQLServerWorkers(30000));
    ResetSQLServerList();
  }
};

TEST_F(SQLServerList, StatesOfTheEnumeration) {
  using Rows = std::vector<ado::TSourceRow>;
  const ServerNames callers = {"kept", "by the caller"};
  // Each maker returns a factory, so the source is built inside the loop after ResetSQLServerList
  // and not when the table is built.
  auto browser = [](std::vector<std::string> answers) {
    return [answers] {
      TSqlSource s;
      s.Browser = std::make_unique<TSsrpResponder>(answers);
      return s;
    };
  };
  auto fake = [](Rows rows, bool hang, bool fail) {
    return [rows, hang, fail] {
      TSqlSource s;
      s.Fake = std::make_shared<TFakeSqlEnumerator>(rows, hang, fail);
      // Registered when the source is made; the loop unregisters it at the end of each case, so
      // one case's fake never serves the next.
      ado::RegisterEnumerator(kSqlEnumeratorProgID, s.Fake);
      return s;
    };
  };
  struct Case {
    const char* What;
    std::function<TSqlSource()> Make;
    // A time-out of 0 is a call made without a time-out, whose failure leaves the state "not
    // tried".
    int FirstTimeout;
    TSQLServerListState State;
    ServerNames First;       // the list after the first call
    int LaterTimeout;  // the two later calls
    ServerNames Later;
    // The enumerations up to the last call; in the state "not tried" that last call enumerates
    // once more, which the final check adds.
    int Enumerations;
  } cases[] = {
      {"names in answer order, duplicates kept",
       browser({TSsrpResponder::Response(TSsrpResponder::Instance("ALPHA", "MSSQLSERVER") +
                                         TSsrpResponder::Instance("ALPHA", "HR")),
                TSsrpResponder::Response(TSsrpResponder::Instance("BETA", "MSSQLSERVER")),
                TSsrpResponder::Response(TSsrpResponder::Instance("ALPHA", "MSSQLSERVER"))}),
       500, slsReady, {"ALPHA", "ALPHA\\HR", "BETA", "ALPHA"}, 2000, {"ALPHA", "ALPHA\\HR", "BETA", "ALPHA"}, 1},
      {"no server answers: ready and empty, never enumerated again", browser({}), 2000, slsReady, {}, 2000, {}, 1},
      {"rows of no name or another type are no servers",
       fake({{"", "", "", ado::DBSOURCETYPE_DATASOURCE, false},
             {"ONE", "ONE", "", ado::DBSOURCETYPE_DATASOURCE, false},
             {"Enumerator", "E", "", ado::DBSOURCETYPE_ENUMERATOR, true},
             {"Cube", "C", "", ado::DBSOURCETYPE_DATASOURCE_MDP, false},
             {"Binder", "B", "", ado::DBSOURCETYPE_BINDER, false},
             {"ONE", "ONE", "", ado::DBSOURCETYPE_DATASOURCE, false}},
            false, false),
       2000, slsReady, {"ONE", "ONE"}, 500, {"ONE", "ONE"}, 1},
      {"a hanging enumerator times out; later calls leave the list alone, even waiting longer",
       fake({{"LATE", "LATE", "", ado::DBSOURCETYPE_DATASOURCE, false}}, true, false), 200, slsTimedOut, callers, 5000,
       callers, 1},
      {"a failing enumerator counts as timed out", fake({}, false, true), 500, slsTimedOut, callers, 2000, callers, 1},
      {"a failure of a call made without a time-out leaves it to be tried again", fake({}, false, true), 0,
       slsNotTried, {}, 0, {}, 3},
  };
  // For the first case, the first answer names the default instance and the HR instance of ALPHA,
  // and the next two answers name BETA and ALPHA again, so the list reads ALPHA, ALPHA\HR, BETA,
  // ALPHA, with the duplicate kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Reset before the source is made, so every case starts from "not tried" whatever the case
    // before it left.
    ResetSQLServerList();
    TSqlSource source = c.Make();
    TStringList list;
    FillList(list, callers);
    GetSQLServerList(&list, c.FirstTimeout);
    EXPECT_EQ(SQLServerListState(), c.State);
    EXPECT_EQ(ListStrings(list), c.First);
    // Two later calls: once the state is decided they must return at once whatever time-out they
    // pass.
    for (int i = 0; i < 2; ++i) {
      FillList(list, callers);
      const auto start = std::chrono::steady_clock::now();
      GetSQLServerList(&list, c.LaterTimeout);
      // In the state "not tried" each call enumerates again, so there is no bound on its time.
      if (c.State != slsNotTried) {
        EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);  // at once
      }
      EXPECT_EQ(ListStrings(list), c.Later);
    }
    EXPECT_EQ(SQLServerListState(), c.State);
    // A worker left behind that finishes now changes nothing.
    source.Release();
    // The released fake's worker hands over its rows only now; since a time-out is recorded, the
    // state must not change (the hanging case stays timed out and never reads LATE).
    ASSERT_TRUE(WaitForSQLServerWorkers(30000));
    EXPECT_EQ(SQLServerListState(), c.State);
    FillList(list, callers);
    GetSQLServerList(&list, c.LaterTimeout);
    // In the state "not tried" the call enumerates and fails again, and the empty cache is then
    // copied over the caller's names, so the list ends empty.
    EXPECT_EQ(ListStrings(list), c.State == slsNotTried ? ServerNames{} : c.Later);
    // For the failing case without a time-out: 1 first call + 2 later calls = 3, plus 1 for the
    // call just made = 4.
    EXPECT_EQ(source.Enumerations(), c.Enumerations + (c.State == slsNotTried ? 1 : 0));
    ado::UnregisterEnumerator(kSqlEnumeratorProgID);
  }
}

// The enumeration itself clears the list and raises what the enumerator raises.
TEST_F(SQLServerList, EnumerationClearsTheListAndRaises) {
  auto source = std::make_shared<TFakeSqlEnumerator>(
      std::vector<ado::TSourceRow>{{"ONE", "ONE", "", ado::DBSOURCETYPE_DATASOURCE, false}}, false, false);
  ado::RegisterEnumerator(kSqlEnumeratorProgID, source);
  TStringList list;
  FillList(list, {"old"});
  // A direct enumeration clears "old" before it adds the rows.
  EnumerateSQLServers(&list);
  EXPECT_EQ(ListStrings(list), ServerNames{"ONE"});
  // The fake registered under the same name now fails, so the next enumeration raises.
  ado::RegisterEnumerator(kSqlEnumeratorProgID, std::make_shared<TFakeSqlEnumerator>(std::vector<ado::TSourceRow>{}, false, true));
  EXPECT_THROW(EnumerateSQLServers(&list), EOleException);
  // A direct enumeration, raising or not, leaves the process's state alone.
  EXPECT_EQ(SQLServerListState(), slsNotTried);
}

// A PostgreSQL server stands in for SQL Server: the provider setting maps "SQLOLEDB" to ODBC, so
// the server name names a data source of the test's ODBC set-up.
class SQLServerDatabases : public ::testing::Test {
protected:
  void SetUp() override {
    server.Start();
    // The role's password holds a semicolon and a double quote, so a connection string only works
    // when the value is quoted.
    server.Execute("postgres",
                   "CREATE DATABASE crm; CREATE DATABASE \"Sales 2026\"; "
                   "CREATE ROLE \"sa\" LOGIN PASSWORD 'Pa;ss\"word=1';");
    odbc.AddPostgresDataSource("CRMSERVER", server, "crm");
    TRegistry reg;
    // The provider setting for SQLOLEDB set to ODBC makes "Data Source" name the ODBC data source
    // added just above.
    ASSERT_TRUE(reg.OpenKey(std::string(kProvidersKey) + "\\SQLOLEDB", true));
    reg.WriteString("Kind", "ODBC");
  }
  void TearDown() override {
    TRegistry reg;
    // Deletes the whole providers key, so no mapping outlives the test.
    reg.DeleteKey(kProvidersKey);
  }
  ServerNames ServerDatabases() {
    ServerNames out;
    // The query answers one database name per line.
    std::string rows = server.Query("postgres", "SELECT datname FROM pg_database ORDER BY datname");
    size_t start = 0;
    while (start < rows.size()) {
      size_t end = rows.find('\n', start);
      if (end == std::string::npos) end = rows.size();
      // Empty lines are skipped: "crm\npostgres\n" gives crm and postgres.
      if (end > start) out.push_back(rows.substr(start, end - start));
      // Steps past the newline; at the end of the text start becomes size + 1 and the loop ends.
      start = end + 1;
    }
    return out;
  }

  static constexpr const char* kProvidersKey = "Software\\Velmora Technologies\\Database Providers";
  static constexpr const char* kPassword = "Pa;ss\"word=1";
  testsupport::TOdbcTestEnvironment odbc;
  testsupport::TPostgresServer server;
};

TEST_F(SQLServerDatabases, CatalogsAreAppendedBehindTheEntriesOfTheList) {
  ado::Connection connection;
  connection.SetLoginPrompt(false);
  // The password is quoted the way connection-string values must be, or its semicolon would end
  // the value.
  connection.Open("Provider=SQLOLEDB.1;Data Source=CRMSERVER;User ID=sa;Password=" +
                  ado::QuoteConnectionValue(kPassword));
  // What the provider answers for the catalogs (PostgreSQL's ODBC driver names the database of
  // the data source only), each of them a database of the server.
  ServerNames provider;
  for (auto rs = connection.OpenSchema(ado::adSchemaCatalogs); !rs->Eof(); rs->MoveNext())
    provider.push_back(VarToStr(rs->Fields().Item("CATALOG_NAME").Value()));
  ASSERT_FALSE(provider.empty());
  // The catalogs must at least name the data source's own database.
  EXPECT_NE(std::find(provider.begin(), provider.end(), "crm"), provider.end());
  const ServerNames databases = ServerDatabases();
  // Every catalog the provider names must be a real database of the server.
  for (const std::string& name : provider)
    EXPECT_NE(std::find(databases.begin(), databases.end(), name), databases.end()) << name;

  TStringList list;
  FillList(list, {"first", "second"});
  // The catalogs are appended behind the two existing entries and do not replace them.
  ListConnectionCatalogs(connection, &list);
  ServerNames expected = {"first", "second"};
  expected.insert(expected.end(), provider.begin(), provider.end());
  EXPECT_EQ(ListStrings(list), expected);
  // Called again, the names are appended once more.
  ListConnectionCatalogs(connection, &list);
  // A second call appends the provider's names again; nothing is cleared or made unique.
  EXPECT_EQ(list.Count(), static_cast<int>(expected.size() + provider.size()));
}

TEST_F(SQLServerDatabases, ServerDatabasesWithAPasswordHoldingASemicolon) {
  TStringList list;
  FillList(list, {"stale"});
  // The password is passed unquoted; the function must quote it itself to log in.
  ListSQLServerDatabases("CRMSERVER", "sa", kPassword, &list);
  ServerNames got = ListStrings(list);
  EXPECT_NE(std::find(got.begin(), got.end(), "crm"), got.end());
  // The list is cleared before it is filled.
  EXPECT_EQ(std::find(got.begin(), got.end(), "stale"), got.end());
}

TEST_F(SQLServerDatabases, AWrongPasswordRaisesTheProvidersErrorWithoutIt) {
  // The wrong password also holds a semicolon and a quote, so a leak of the whole value, or of a
  // part cut at the semicolon, would show.
  const std::string wrong = "Wr0ng;Secret\"9";
  TStringList list;
  FillList(list, {"stale"});
  try {
    ListSQLServerDatabases("CRMSERVER", "sa", wrong, &list);
    ADD_FAILURE() << "listed with a wrong password";
  } catch (const EOleException& e) {
    EXPECT_NE(e.Message.find("password authentication failed"), std::string::npos) << e.Message;
    EXPECT_EQ(e.Message.find(wrong), std::string::npos) << e.Message;
    // The part before the semicolon is checked on its own, to catch a message that repeats only a
    // fragment of the password.
    EXPECT_EQ(e.Message.find("Wr0ng"), std::string::npos) << e.Message;
  }
  // List was cleared before the failed open, so the stale entry is gone even though the call
  // raised.
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
