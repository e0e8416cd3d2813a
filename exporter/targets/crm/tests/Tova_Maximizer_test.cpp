// Finding Maximizer, its database lists and the process's cache of them, the list worker and the
// target's settings, on the stand-in installation.
#include "exporter/targets/crm/Tova_Maximizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "MaximizerStandIn.h"
#include "components/base/settings/zanPersistent.h"
#include "platform/ado/fakeprovider.h"
#include "platform/ado/odbcprovider.h"
#include "platform/registry.h"
#include "testing/support/raised.h"

namespace maximizer_test {

using maximizertest::TMaximizerStandIn;

std::string DataFile(const std::string& Name) {
  // When VELMORA_TEST_DATA is unset, the relative folder "data" is used, so "shared.ini" resolves
  // to "data/maximizer/shared.ini".
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/maximizer/" + Name;
}

// "Name|Server|FriendlyName|DSN|SQL" per node.
std::vector<std::string> Describe(const TMaximizerPreQueryNode* Node) {
  // Databases are visited in list order, so the expected vectors also check the order in which
  // each list was built.
  std::vector<std::string> out;
  for (int i = 0; i < Node->Databases.Count(); i++) {
    const TMaximizerDatabaseNode* n = Node->Databases.Items(i);
    out.push_back(n->Name + "|" + n->Server + "|" + n->FriendlyName + "|" + n->DSN + "|" + (n->IsSQL ? "SQL" : "local"));
  }
  return out;
}

// Results in this file read as the exception class, a space, then the message, for example
// "ETovaConnector Could not find list of Maximizer databases".
std::string Raised(const std::function<void()>& Body) { return testsupport::Raised(Body, " ", ""); }

class Maximizer : public ::testing::Test {
protected:
  void SetUp() override {
    // Several tests read MaConfig over ODBC, so a missing SQLite driver fails SetUp instead of
    // failing those tests one by one.
    ASSERT_FALSE(testsupport::TOdbcTestEnvironment::DriverLibrary("libsqlite3odbc.so").empty())
        << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // The database lists are cached for the whole process. Clearing the cache before and after
    // each test keeps a list kept by one test from being returned in another.
    MaximizerPreQueryCache().Clear();
  }
  void TearDown() override { MaximizerPreQueryCache().Clear(); }

  TMaximizerStandIn max;
};

TEST_F(Maximizer, VersionAndDatabaseKindFromTheInstallation) {
  // Result is GetMaximizerVersion's return value. Kind 9 means the out value kept the 9 it started
  // with.
  struct Case {
    const char* What;
    const char* Version;  // null: no installation at all
    const char* Type;     // null: no installation type
    std::string Key;
    bool Result, IsVersion8;
    int Kind;  // 9: left as it was
  } cases[] = {
      {"Maximizer 8 on SQL", "8.0.1", " 40 ", "Software\\Maximizer Software\\Maximizer", true, true, 2},
      {"another version still tells the kind", "9.0", "20", "Software\\Maximizer Software\\Maximizer", false, true, 1},
      {"no installation type counts as 0", "7.5", nullptr, "Software\\Maximizer Software\\Maximizer", true, false, 0},
      {"the type is compared as text", "7.5", "040", "Software\\Maximizer Software\\Maximizer", true, false, 0},
      {"an empty version", "", "51", "Software\\Maximizer Software\\Maximizer", false, true, 2},
      {"only the Multiactive key", "7.0", "31", "Software\\Multiactive Software\\Maximizer", true, false, 1},
      {"no Maximizer", nullptr, nullptr, "", false, true, 9},
  };
  // Each case starts from Uninstall, with isVersion8 true and kind 9. This lets a case show which
  // out values the call left untouched: with no installation both keep their start values and the
  // call returns false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    max.Uninstall();
    if (c.Version) max.Install(c.Version, c.Type, c.Key);
    bool isVersion8 = true;
    uint8_t kind = 9;
    // The version decides the result: "8.0.1", "7.5" and "7.0" give true, while "9.0" and "" give
    // false. The kind is still set either way. " 40 " gives 2 but "040" gives 0, so the type is
    // not read as a number.
    EXPECT_EQ(GetMaximizerVersion(isVersion8, kind), c.Result);
    EXPECT_EQ(isVersion8, c.IsVersion8);
    EXPECT_EQ(kind, c.Kind);
    std::string key;
    // With nothing installed the "Maximizer Software" key is still returned. Only the case with
    // just the Multiactive key returns that key.
    GetMaximizerRegistryKey(key);
    EXPECT_EQ(key, c.Key.empty() ? "Software\\Maximizer Software\\Maximizer" : c.Key);
  }
}

TEST_F(Maximizer, DatabaseServerOfTheInstallation) {
  std::string server = "kept";
  // When DB_SERVER is not set, the argument is left as it was, so "kept" survives this call.
  GetMaximizerDBServer(server);
  EXPECT_EQ(server, "kept");
  max.SetCommonSys("DB_SERVER", "maxsql\\inst");
  GetMaximizerDBServer(server);
  EXPECT_EQ(server, "maxsql\\inst");
}

TEST_F(Maximizer, LocalListFromBothWorkspaceFiles) {
  max.Install("8.0", "20");
  max.SetCommonSys("WORKSPACES_PATH", DataFile("shared.ini"));
  max.SetCommonSys("LOCAL_WORKSPACES_PATH", DataFile("local.ini"));
  TMaximizerPreQueryNode* list = GetMaximizerLocalDatabases();
  // SalesDB is in both files: once, as the shared file has it; a section without DB_SERVER
  // stays with an empty server.
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"SalesDB|PVSW1|Sales Team||local", "Archive||Archive||local",
                                                      "Personal|HOMEPC|My contacts||local"}));
  // The second call returns the same pointer, so the list is kept rather than rebuilt.
  EXPECT_EQ(GetMaximizerLocalDatabases(), list);
  // The lookups ignore letter case: "SALESDB" finds SalesDB, and "personal" with "homepc" finds
  // Personal on HOMEPC. A matching name on another server finds nothing.
  EXPECT_EQ(list->Databases.FindByName("SALESDB"), list->Databases.Items(0));
  EXPECT_EQ(list->Databases.FindByNameAndServer("personal", "homepc"), list->Databases.Items(2));
  EXPECT_EQ(list->Databases.FindByNameAndServer("Personal", "PVSW1"), nullptr);
  EXPECT_EQ(list->Databases.FindByName("Nameless"), nullptr);
  // An index past Count raises EListError rather than returning null.
  EXPECT_EQ(Raised([&] { list->Databases.Items(3); }).substr(0, 10), "EListError");
}

TEST_F(Maximizer, NoDatabaseAnywhereFailsAndIsNotKept) {
  const std::string failed = "ETovaConnector Could not find list of Maximizer databases";
  // With neither workspace path set, the call fails with ETovaConnector.
  EXPECT_EQ(Raised([] { GetMaximizerLocalDatabases(); }), failed);
  max.SetCommonSys("WORKSPACES_PATH", max.Folder() + "/missing.ini");
  // A missing shared file plus a local section holding only DB_SERVER still yields no database, so
  // a section needs DB_NAME to be listed.
  max.SetCommonSys("LOCAL_WORKSPACES_PATH", max.WriteWorkspaceFile("local.ini", "[A]\r\nDB_SERVER=x\r\n"));
  EXPECT_EQ(Raised([] { GetMaximizerLocalDatabases(); }), failed);
  // The next request reads the files again.
  max.WriteWorkspaceFile("local.ini", "[A]\r\nDB_NAME=Later\r\n");
  // The failure was not cached, and the friendly name falls back to DB_NAME: [A] with
  // DB_NAME=Later becomes "Later||Later||local".
  EXPECT_EQ(Describe(GetMaximizerLocalDatabases()), std::vector<std::string>{"Later||Later||local"});
}

// The SQL Server provider name answered by the recording fake, with a login check in front:
// only the password "Right;pw" gets in.
class TCheckedLogin : public ado::TProvider {
public:
  explicit TCheckedLogin(std::shared_ptr<ado::TProvider> Inner) : FInner(std::move(Inner)) {}
  std::unique_ptr<ado::TProviderSession> Connect(const ado::TConnectionString& Properties,
                                                 const ado::TConnectOptions& Options) override {
    // Counts every attempt, refused ones included. A cached list makes no new attempt, so this
    // count separates cache hits from fresh logins.
    Connects++;
    // Any value for Integrated Security skips the check. Otherwise only exactly "Right;pw" passes,
    // and letter case counts. The thrown error reaches the list call as EOleException carrying
    // this text.
    if (Properties.Value("Integrated Security").empty() && Properties.Value("Password") != "Right;pw")
      throw ado::EProviderError({{E_FAIL_HRESULT, "Login failed for user 'sa'.", "28000", 18456, "SQLOLEDB"}});
    return FInner->Connect(Properties, Options);
  }
  int Connects = 0;

private:
  std::shared_ptr<ado::TProvider> FInner;
};

// Builds a one-row, one-column result shaped like an eValue lookup.
ado::TFakeReply Value(const char* Text) {
  return ado::TFakeReply::Rows({{"eValue", ado::adVarChar, 255}}, {{Variant(Text)}});
}

// Matches on the bound section and key rather than the SQL text, so each lookup in the list walk
// is answered by its key.
void ReplyFor(ado::TFakeProvider& Fake, const std::string& Section, const std::string& Key, const char* Text) {
  Fake.ReplyWhen(
      [=](const ado::TFakeStatement& s) {
        return s.Parameters.size() == 2 && s.Parameters[0].Value.AsString() == Section &&
               s.Parameters[1].Value.AsString() == Key;
      },
      Value(Text));
}

// The single parameterised statement that every MaConfig value lookup is expected to use.
const char kLookUp[] = "SELECT eValue FROM MaConfig WHERE eSection = ? AND eKey = ?";

TEST_F(Maximizer, SQLListThroughTheRecordingProvider) {
  auto fake = std::make_shared<ado::TFakeProvider>();
  auto login = std::make_shared<TCheckedLogin>(fake);
  ado::TFakeProviderRegistration reg("SQLOLEDB.1", login);
  ado::TFakeReply none = ado::TFakeReply::Rows({{"eValue", ado::adVarChar, 255}}, {});
  // "One, ,Two,Three," names three workspaces. The blank entry and the trailing comma make no
  // lookups.
  ReplyFor(*fake, "Global Settings", "COMMON_WORKSPACES", "One, ,Two,Three,");
  ReplyFor(*fake, "One", "DB_SERVER", "SRV1");
  ReplyFor(*fake, "One", "DB_NAME", "Alpha");
  ReplyFor(*fake, "One", "SERVICE_WORKSPACE_PATH", "DSN:AlphaSource");
  ReplyFor(*fake, "Two", "DB_SERVER", "SRV2");
  ReplyFor(*fake, "Two", "DB_NAME", " Beta ");
  ReplyFor(*fake, "Two", "DB_USERFRIENDLY_NAME", "Beta Company");
  ReplyFor(*fake, "Three", "DB_NAME", "Gamma");
  // Registered last, this rule answers every other lookup with no rows, which reads as an absent
  // value.
  fake->ReplyWhen([](const ado::TFakeStatement&) { return true; }, none);

  TMaximizerPreQueryNode* list = GetMaximizerSQLDatabases("maxsql", false, "sa", "Right;pw");
  // A blank entry and the trailing comma name nothing; Three has no server and is left out;
  // values stay untrimmed.
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"Alpha|SRV1|Alpha|AlphaSource|SQL",
                                                      " Beta |SRV2|Beta Company|MAS_ Beta |SQL"}));
  const std::vector<ado::TFakeStatement> statements = fake->Statements();
  // 13 statements are 1 list query plus 4 keys for each of One, Two and Three. Three is queried
  // fully even though it is left out. "DSN:AlphaSource" loses its prefix, and Two, with no
  // workspace path, gets "MAS_" before its untrimmed name.
  ASSERT_EQ(statements.size(), 13u);
  for (const ado::TFakeStatement& s : statements) {
    EXPECT_EQ(s.Text, kLookUp);
    ASSERT_EQ(s.Parameters.size(), 2u);
  }
  // The parameters are bound as adVarChar sized to their values: 15 for "Global Settings" and 17
  // for "COMMON_WORKSPACES".
  EXPECT_EQ(ado::FormatStatement(statements[0]),
            std::string(kLookUp) + "\n  1 eSection adVarChar(15) = 'Global Settings'\n"
                                   "  2 eKey adVarChar(17) = 'COMMON_WORKSPACES'\n");
  EXPECT_EQ(statements[1].Parameters[0].Value.AsString() + "/" + statements[1].Parameters[1].Value.AsString(),
            "One/DB_SERVER");
  EXPECT_EQ(statements[12].Parameters[0].Value.AsString() + "/" + statements[12].Parameters[1].Value.AsString(),
            "Three/SERVICE_WORKSPACE_PATH");
  // All 13 lookups share one connection, and the recorded connect string does not contain the
  // password.
  ASSERT_EQ(fake->Connects().size(), 1u);
  EXPECT_EQ(fake->Connects()[0].find("Right"), std::string::npos);

  // The server and the user name in other letter cases: the same list, no second query.
  EXPECT_EQ(GetMaximizerSQLDatabases("MAXSQL", false, "SA", "Right;pw"), list);
  EXPECT_EQ(fake->Statements().size(), 13u);
  // The password in another case is another login: it is asked of the server, which refuses it.
  EXPECT_EQ(Raised([] { GetMaximizerSQLDatabases("maxsql", false, "sa", "RIGHT;PW"); }),
            "EOleException Login failed for user 'sa'.");
  // The refused attempt counts, so the earlier list was reached with one connect and this call
  // made the second.
  EXPECT_EQ(login->Connects, 2);
  // Integrated security is a list of its own.
  EXPECT_NE(GetMaximizerSQLDatabases("maxsql", true, "", ""), list);
  // 26 is the first list's 13 lookups plus 13 fresh ones for the integrated-security list.
  EXPECT_EQ(fake->Statements().size(), 26u);
}

TEST_F(Maximizer, AWrongPasswordIsNotKept) {
  auto fake = std::make_shared<ado::TFakeProvider>();
  auto login = std::make_shared<TCheckedLogin>(fake);
  ado::TFakeProviderRegistration reg("SQLOLEDB.1", login);
  ReplyFor(*fake, "Global Settings", "COMMON_WORKSPACES", "");
  EXPECT_EQ(Raised([] { GetMaximizerSQLDatabases("maxsql", false, "sa", "wrong"); }),
            "EOleException Login failed for user 'sa'.");
  // Asking again logs in again, so a refused login is never kept.
  EXPECT_EQ(Raised([] { GetMaximizerSQLDatabases("maxsql", false, "sa", "wrong"); }),
            "EOleException Login failed for user 'sa'.");
  EXPECT_EQ(login->Connects, 2);
  // A list row that names nothing is an empty list, not an error.
  EXPECT_EQ(GetMaximizerSQLDatabases("maxsql", false, "sa", "Right;pw")->Databases.Count(), 0);
  EXPECT_EQ(login->Connects, 3);
}

TEST(MaximizerKeys, SQLListKeyComparesOnlyServerAndUserWithoutCase) {
  using C = TMaximizerPreQueryCache;
  // Keys ignore letter case only in the server and user, while the password must match exactly.
  // Under integrated security the user and password do not count, but the flag itself does.
  EXPECT_EQ(C::SQLListKey("maxsql", false, "sa", "Pw"), C::SQLListKey("MAXSQL", false, "SA", "Pw"));
  EXPECT_NE(C::SQLListKey("maxsql", false, "sa", "Pw"), C::SQLListKey("maxsql", false, "sa", "PW"));
  EXPECT_EQ(C::SQLListKey("maxsql", true, "sa", "Pw"), C::SQLListKey("MaxSql", true, "", ""));
  EXPECT_NE(C::SQLListKey("maxsql", true, "", ""), C::SQLListKey("maxsql", false, "", ""));
  // The parts stay apart whatever they hold.
  EXPECT_NE(C::SQLListKey("s", false, "a|b", "c"), C::SQLListKey("s", false, "a", "b|c"));
}

TEST_F(Maximizer, SQLListFromMaConfig) {
  max.CreateMaConfig({{"Global Settings", "COMMON_WORKSPACES", "Main,Old,Bare"},
                      {"Main", "DB_SERVER", "SQL1\\MAX"},
                      {"Main", "DB_NAME", "Escritorio"},
                      {"Main", "DB_USERFRIENDLY_NAME", "Main office"},
                      {"Main", "SERVICE_WORKSPACE_PATH", "DSN:MAS_Escritorio"},
                      {"Old", "DB_NAME", "Former"},
                      {"Bare", "DB_SERVER", "SQL2"},
                      {"Bare", "DB_NAME", "Bare"},
                      {"Bare", "SERVICE_WORKSPACE_PATH", "BareSource"}});
  // Old has no DB_SERVER and is left out. "DSN:MAS_Escritorio" loses its prefix, while Bare's
  // path, which has no prefix, is used as it stands.
  EXPECT_EQ(Describe(GetMaximizerSQLDatabases("sql1\\max", true, "", "")),
            (std::vector<std::string>{"Escritorio|SQL1\\MAX|Main office|MAS_Escritorio|SQL", "Bare|SQL2|Bare|BareSource|SQL"}));
}

TEST_F(Maximizer, MaConfigWithoutTheListRow) {
  max.CreateMaConfig({{"Main", "DB_NAME", "Escritorio"}});
  // Without the Global Settings COMMON_WORKSPACES row, the call raises the same ETovaConnector
  // message as an empty local list.
  EXPECT_EQ(Raised([] { GetMaximizerSQLDatabases("sql1", true, "", ""); }),
            "ETovaConnector Could not find list of Maximizer databases");
}

TEST(MaximizerConnectionStrings, MaConfigLogins) {
  // Integrated security drops User ID and Password entirely.
  EXPECT_EQ(MaximizerConfigConnectionString("SQL1\\MAX", true, "sa", "pw"),
            "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=MaConfig;"
            "Data Source=SQL1\\MAX");
  // A value holding ";" or '"' is wrapped in double quotes with inner quotes doubled, so a;b"c
  // becomes "a;b""c".
  EXPECT_EQ(MaximizerConfigConnectionString("SQL1", false, "sa", "a;b\"c"),
            "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=\"a;b\"\"c\";Initial Catalog=MaConfig;"
            "Data Source=SQL1");
  // Leading or trailing spaces also cause quoting, as in " SQL1" and "my user ". An empty password
  // stays bare as "Password=;".
  EXPECT_EQ(MaximizerConfigConnectionString(" SQL1", false, "my user ", ""),
            "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=\"my user \";Password=;Initial Catalog=MaConfig;"
            "Data Source=\" SQL1\"");
}

// Waits for a worker's answer.
struct TAnswer {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Done = false, Success = false;
  TMaximizerPreQueryNode* List = nullptr;
  std::string Message;

  TMaximizerPreQueryDone Receiver() {
    // All three values are stored under the lock, with Done set last before waking Wait. The
    // lambda captures this, so the TAnswer must outlive the worker's call.
    return [this](bool success, TMaximizerPreQueryNode* list, const std::string& message) {
      std::lock_guard<std::mutex> guard(Lock);
      Success = success;
      List = list;
      Message = message;
      Done = true;
      Changed.notify_all();
    };
  }
  bool Wait() {
    std::unique_lock<std::mutex> guard(Lock);
    // Returns false after 30 seconds without an answer, so ASSERT_TRUE fails instead of the test
    // hanging.
    return Changed.wait_for(guard, std::chrono::seconds(30), [this] { return Done; });
  }
};

TEST_F(Maximizer, WorkerAnswersWithTheList) {
  max.CreateMaConfig({{"Global Settings", "COMMON_WORKSPACES", "Main"},
                      {"Main", "DB_SERVER", "SQL1"},
                      {"Main", "DB_NAME", "Escritorio"}});
  TAnswer answer;
  // The worker answers through the callback from its own thread, so the test must wait before
  // reading any field.
  StartMaximizerPreQueryThread("SQL1", true, "", "", answer.Receiver());
  ASSERT_TRUE(answer.Wait());
  EXPECT_TRUE(answer.Success);
  ASSERT_NE(answer.List, nullptr);
  EXPECT_EQ(Describe(answer.List), std::vector<std::string>{"Escritorio|SQL1|Escritorio|MAS_Escritorio|SQL"});
  EXPECT_EQ(answer.Message, "");
  // The worker's list goes into the same cache. Asking afterwards with the server in lower case
  // returns the same pointer.
  EXPECT_EQ(GetMaximizerSQLDatabases("sql1", true, "", ""), answer.List);
}

// A provider that fails with an exception of no class of this system.
class TForeignFailure : public ado::TProvider {
public:
  // Throws a plain std::runtime_error so the test can check that the worker reports even a foreign
  // exception through its message text.
  std::unique_ptr<ado::TProviderSession> Connect(const ado::TConnectionString&, const ado::TConnectOptions&) override {
    throw std::runtime_error("socket layer gave up");
  }
};

TEST_F(Maximizer, WorkerReportsEveryFailure) {
  {
    TAnswer answer;
    max.CreateMaConfig({});
    StartMaximizerPreQueryThread("SQL1", true, "", "", answer.Receiver());
    ASSERT_TRUE(answer.Wait());
    EXPECT_FALSE(answer.Success);
    EXPECT_EQ(answer.List, nullptr);
    // The message reaches the callback without the ETovaConnector class name.
    EXPECT_EQ(answer.Message, "Could not find list of Maximizer databases");
  }
  ado::TFakeProviderRegistration reg("SQLOLEDB.1", std::make_shared<TForeignFailure>());
  TAnswer answer;
  StartMaximizerPreQueryThread("SQL1", false, "sa", "pw", answer.Receiver());
  ASSERT_TRUE(answer.Wait());
  EXPECT_FALSE(answer.Success);
  EXPECT_EQ(answer.List, nullptr);
  EXPECT_EQ(answer.Message, "socket layer gave up");
}

TEST(MaximizerSettings, SevenPropertiesWithTheirDefaults) {
  auto config = TPersistentConfiguration::Create<TMaximizerConfiguration>();
  std::vector<std::string> names;
  for (int i = 0; i < config->PropertyCount(); i++) names.push_back(config->Properties(i)->Name);
  // The order of this list is the order the properties are registered in.
  EXPECT_EQ(names, (std::vector<std::string>{"DatabaseName", "DatabaseServer", "U", "P", "UseNTSecurity", "SU", "SP"}));
  // By default UseNTSecurity is on and neither password is remembered.
  EXPECT_TRUE(config->UseNTSecurity->Value);
  EXPECT_FALSE(config->P->Remember);
  EXPECT_FALSE(config->SP->Remember);

  config->DatabaseName->Value = "SalesDB";
  config->DatabaseServer->Value = "SQL1";
  config->U->Value = "ann";
  config->P->Password = "max pw";
  config->P->Remember = true;
  config->UseNTSecurity->Value = false;
  config->SU->Value = "sa";
  config->SP->Password = "sql pw";
  auto copy = TPersistentConfiguration::Create<TMaximizerConfiguration>();
  // Assign carries both passwords and the Remember flags, so P's true is copied and SP keeps
  // false.
  copy->Assign(config.get());
  EXPECT_EQ(copy->DatabaseName->Value + "|" + copy->DatabaseServer->Value + "|" + copy->U->Value + "|" +
                copy->P->Password + "|" + copy->SU->Value + "|" + copy->SP->Password,
            "SalesDB|SQL1|ann|max pw|sa|sql pw");
  EXPECT_TRUE(copy->P->Remember);
  EXPECT_FALSE(copy->SP->Remember);
  EXPECT_FALSE(copy->UseNTSecurity->Value);
}

TEST_F(Maximizer, IsCompleteAsked) {
  max.SetCommonSys("WORKSPACES_PATH", DataFile("shared.ini"));
  max.SetCommonSys("DB_SERVER", "sql1");
  max.CreateMaConfig({{"Global Settings", "COMMON_WORKSPACES", "Main"},
                      {"Main", "DB_SERVER", "SQL1"},
                      {"Main", "DB_NAME", "Escritorio"}});
  // The SQL lists behind the login check, over MaConfig on SQLite.
  ado::TOdbcMapping mapping;
  mapping.Name = "SQLOLEDB.1";
  mapping.Kind = ado::TOdbcMapping::kCatalogDsn;
  // SQLOLEDB.1 is routed to the ODBC provider over the MaConfig catalog, behind the same
  // "Right;pw" login check.
  ado::TFakeProviderRegistration reg("SQLOLEDB.1", std::make_shared<TCheckedLogin>(ado::MakeOdbcProvider(mapping)));

  struct Case {
    const char* What;
    const char* Type;  // null: Maximizer is not installed
    bool Remember;
    const char* U;
    bool NT;
    bool SQLRemember;
    const char* SU;
    const char* SP;
    const char* Name;
    const char* Server;
    // Quick is IsComplete(true) and Full is IsComplete(false). They differ only where the database
    // is missing from the list or the login is refused: "Gone", server SQL9, and the password
    // "RIGHT;PW".
    bool Quick, Full;
  } cases[] = {
      {"Pervasive, a listed database", "20", true, "ann", true, false, "", "", "salesdb", "", true, true},
      {"Pervasive, a database no longer listed", "20", true, "ann", true, false, "", "", "Gone", "", true, false},
      {"the Maximizer password not remembered", "20", false, "ann", true, false, "", "", "SalesDB", "", false, false},
      {"a blank user name", "20", true, " \t", true, false, "", "", "SalesDB", "", false, false},
      {"no database chosen", "20", true, "ann", true, false, "", "", "", "", false, false},
      {"Maximizer not installed", nullptr, true, "ann", true, false, "", "", "SalesDB", "", false, false},
      {"SQL, integrated security", "40", true, "ann", true, false, "", "", "escritorio", "sql1", true, true},
      {"SQL, no server chosen", "40", true, "ann", true, false, "", "", "Escritorio", " ", false, false},
      {"SQL, another server", "41", true, "ann", true, false, "", "", "Escritorio", "SQL9", true, false},
      {"SQL login, password remembered", "50", true, "ann", false, true, "sa", "Right;pw", "Escritorio", "SQL1", true,
       true},
      {"SQL login, password not remembered", "50", true, "ann", false, false, "sa", "Right;pw", "Escritorio", "SQL1",
       false, false},
      {"SQL login, blank user", "50", true, "ann", false, true, "", "Right;pw", "Escritorio", "SQL1", false, false},
      {"SQL login, the password in another case", "51", true, "ann", false, true, "sa", "RIGHT;PW", "Escritorio",
       "SQL1", true, false},
  };
  // Each case rebuilds the installation from Uninstall so that no earlier case's installation type
  // carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    max.Uninstall();
    max.SetCommonSys("WORKSPACES_PATH", DataFile("shared.ini"));
    max.SetCommonSys("DB_SERVER", "sql1");
    if (c.Type) max.Install("8.0", c.Type);
    auto config = TPersistentConfiguration::Create<TMaximizerConfiguration>();
    config->P->Remember = c.Remember;
    config->U->Value = c.U;
    config->UseNTSecurity->Value = c.NT;
    config->SP->Remember = c.SQLRemember;
    config->SU->Value = c.SU;
    config->SP->Password = c.SP;
    config->DatabaseName->Value = c.Name;
    config->DatabaseServer->Value = c.Server;
    // A blank-looking user such as " \t", an unremembered password, a blank server under SQL, or
    // no installation makes both checks false. Names are matched without case, so "salesdb" counts
    // as listed.
    EXPECT_EQ(config->IsComplete(true), c.Quick);
    EXPECT_EQ(config->IsComplete(false), c.Full);
  }
}

}  // namespace maximizer_test
