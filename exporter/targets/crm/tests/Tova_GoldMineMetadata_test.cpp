// The contact sets and user fields of GoldMine databases: local tables read through the dBase
// layer (with their index files beside them), server aliases through the stand-in library,
// the extra contact sets of "XELT_goldmine.ini", the pre-query cache and the worker's read
// under a time-out.
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"
#include "exporter/targets/web/Tova_IniOverrides.h"
#include "goldminestub/GoldMineTestSupport.h"
#include "testing/support/os_test_helpers.h"

namespace goldmine_meta_test {

using goldmine_test::MakeContUDef;
using goldmine_test::MakeSPFiles;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;
using goldmine_test::WriteText;

// The message of any Exception, not only of a connector error.
std::string ErrorOf(const std::function<void()>& f) { return goldmine_test::ErrorOf<Exception>(f); }

// Joins the list as "Table:Field=Label" entries separated by ";", so one string comparison checks
// both order and content. A null list gives "" because the loop condition tests List before it
// calls Count.
std::string FieldsOf(const TGoldMineUserFieldList* List) {
  std::string out;
  for (int i = 0; List && i < List->Count(); ++i) {
    const TGoldMineUserFieldNode* f = List->Item(i);
    out += (out.empty() ? "" : ";") + f->TableName + ":" + f->FieldName + "=" + f->Label;
  }
  return out;
}

// Builds "Name=Path" entries separated by ";", adding " (SQL)" to each set whose IsSQL is set. The
// path is kept exactly as stored, so trailing delimiters show up in the expectations. A null list
// gives "".
std::string SetsOf(const TGoldMineContactSetList* List) {
  std::string out;
  for (int i = 0; List && i < List->Count(); ++i) {
    const TGoldMineContactSetNode* s = List->Item(i);
    out += (out.empty() ? "" : ";") + s->Name + "=" + s->Path + (s->IsSQL ? " (SQL)" : "");
  }
  return out;
}

// Points the folder of the overrides file (and of "XELT_goldmine.ini") at a test folder.
class TExtraDatabasesFolder {
public:
  // The member dir is built before this body runs, so its path exists when it is handed over. The
  // destructor resets the folder to nullopt before dir is removed, so later tests never read this
  // folder's ini.
  TExtraDatabasesFolder() { SetOverridesIniFolder(dir.path()); }
  ~TExtraDatabasesFolder() { SetOverridesIniFolder(std::nullopt); }
  // Each call replaces the whole file, so a test can swap the ini contents between reads.
  void Write(const std::string& Text) { WriteText(dir / "XELT_goldmine.ini", Text); }
  ostest::TempDir dir;
};

// A local database: the system directory holds the licence, the database folder its calendar
// and "spfiles.dbf" with an index file beside it, and two contact sets, the first with user
// fields.
struct TLocalDatabase {
  // sys gets the licence; db gets the calendar and the contact-set table. sales and other are
  // contact-set folders, and only sales holds a ContUDef table.
  ostest::TempDir sys, db, sales, other;
  TLocalDatabase() {
    WriteText(sys / "license.dbf", "x");
    WriteText(db / "CAL.DBF", "x");
    // Other's driver is padded and lower case, yet the read below reports it as SQL. Gone names a
    // folder that does not exist; it is still listed, but it contributes no fields.
    MakeSPFiles(db / "SPFILES.dbf", {{"Sales", sales.path() + "/", "dbase"},
                                     {"Other", other.path(), " mssql "},
                                     {"Gone", "/no/such/velmora/folder", ""}});
    WriteText(db / "SPFILES.CDX", "index");
    // The third column is the label and the fourth the description. The read keeps KEY1 as
    // "Region" and upper-cases key5, which falls back to "Fifth key" because its label is empty.
    // KEYA, USERDEF1 and UCOMPANY fail IsUserFieldName, so they are dropped.
    MakeContUDef(sales / "ContUDef.dbf", {{"KEY1", "CONTACT1", "Region", "Sales region"},
                                          {"key5", "CONTACT1", "", "Fifth key"},
                                          {"KEYA", "CONTACT1", "A", ""},
                                          {"USERDEF01", "CONTACT2", "Hobby", ""},
                                          {"USERDEF1", "CONTACT2", "Short", ""},
                                          {"UCOMPANY", "CONTACT2", "Company", ""}});
    WriteText(sales / "CONTUDEF.CDX", "index");
  }
  // Uses the system directory's Placeholder alias and points its database at db. The node comes
  // from GetSysDirParameter, so repeated calls in one test return the same node and its cached
  // lists.
  TGoldmineAliasNode& Node() {
    TGoldmineAliasNode& node = *GetSysDirParameter(sys.path())->Placeholder;
    node.SetDatabase(db.path());
    return node;
  }
};

// Accepts only upper-case KEY followed by exactly one digit, or USERDEF followed by exactly two
// characters. USERDEFXY passes, so those two characters need not be digits.
TEST(GoldMineMetadata, UserFieldNamesAreKeysAndUserdefFields) {
  for (const char* yes : {"KEY0", "KEY1", "KEY9", "USERDEF01", "USERDEFXY"}) EXPECT_TRUE(IsUserFieldName(yes)) << yes;
  for (const char* no : {"KEYA", "KEY10", "KEY", "USERDEF1", "USERDEF001", "key1", "SOURCE", ""})
    EXPECT_FALSE(IsUserFieldName(no)) << no;
}

TEST(GoldMineMetadata, LocalDatabaseIsReadThroughItsIndexedTables) {
  TLocalDatabase local;
  TGoldmineAliasNode& node = local.Node();
  ASSERT_TRUE(node.IsLocal());
  TGoldMineContactSetList* sets = GetContactSets(node);
  EXPECT_EQ(SetsOf(sets), "Sales=" + local.sales.path() + "/;Other=" + local.other.path() +
                              " (SQL);Gone=/no/such/velmora/folder");
  // SOURCE is appended after the fields read from the tables. Other and Gone have no ContUDef
  // table, so only Sales supplies fields.
  EXPECT_EQ(FieldsOf(GetUserFields(node)),
            "CONTACT1:KEY1=Region;CONTACT1:KEY5=Fifth key;CONTACT2:USERDEF01=Hobby;CONTACT1:SOURCE=Source");
  EXPECT_TRUE(HasUserFields(node));
  // Read once: the lists stay while nothing changes.
  MakeSPFiles(local.db / "SPFILES.dbf", {});
  EXPECT_EQ(GetContactSets(node), sets);
  // The query path has a trailing "/" and the stored Other path has none, yet the lookup still
  // finds the second set.
  EXPECT_EQ(FindContactSet(node, local.other.path() + "/"), sets->Item(1));
  // A new base directory drops them, and the next read finds what is there now.
  node.SetDatabase(local.sales.path());
  EXPECT_EQ(node.ContactSets, nullptr);
  EXPECT_FALSE(HasUserFields(node));
  // The sales folder has no spfiles.dbf, so the read fails with the connect-error text. It stores
  // neither list, even a partial one.
  EXPECT_EQ(ErrorOf([&] { QueryMetadata(node); }), "Error connecting to GoldMine:\r\n\r\nspfiles.dbf not found");
  EXPECT_EQ(node.ContactSets, nullptr);
  EXPECT_EQ(node.UserFields, nullptr);
  node.SetDatabase(local.db.path());
  // Back on db, a fresh read sees the emptied table: there are no contact sets, but SOURCE is
  // still added.
  EXPECT_EQ(SetsOf(GetContactSets(node)), "");
  EXPECT_EQ(FieldsOf(node.UserFields.get()), "CONTACT1:SOURCE=Source");
  // Releases the lists held by the node before the fixture's folders are removed.
  node.ClearMetadata();
}

// A contact set whose "contudef.dbf" cannot be read adds no fields and stops nothing.
TEST(GoldMineMetadata, UnreadableUserFieldTablesArePassedOver) {
  TLocalDatabase local;
  // Other comes first in the table below, so its unreadable ContUDef is met before Sales. Sales
  // still contributes all of its fields.
  WriteText(local.other / "contudef.dbf", "not a table at all, but long enough for a header");
  MakeSPFiles(local.db / "SPFILES.dbf", {{"Other", local.other.path(), ""}, {"Sales", local.sales.path(), ""}});
  TGoldmineAliasNode& node = local.Node();
  EXPECT_EQ(FieldsOf(GetUserFields(node)),
            "CONTACT1:KEY1=Region;CONTACT1:KEY5=Fifth key;CONTACT2:USERDEF01=Hobby;CONTACT1:SOURCE=Source");
  node.ClearMetadata();
  // A damaged "spfiles.dbf" is an error, and the node keeps no half read.
  WriteText(local.db / "SPFILES.dbf", std::string(40, '\x03'));
  // Only checks that some message comes back, not its wording.
  EXPECT_NE(ErrorOf([&] { QueryMetadata(node); }), "");
  EXPECT_EQ(node.ContactSets, nullptr);
  EXPECT_EQ(node.UserFields, nullptr);
}

// A node with no owner is enough, because EnsureSourceField works on UserFields alone.
TEST(GoldMineMetadata, SourceFieldIsAppendedOnlyWhenMissing) {
  TGoldmineAliasNode node(nullptr);
  EnsureSourceField(node);
  EXPECT_EQ(FieldsOf(node.UserFields.get()), "CONTACT1:SOURCE=Source");
  // A second call finds the existing SOURCE entry and appends nothing.
  EnsureSourceField(node);
  EXPECT_EQ(node.UserFields->Count(), 1);
  node.UserFields = std::make_unique<TGoldMineUserFieldList>();
  node.UserFields->Add("CONTACT2", "Source", "Where from");
  // A field named "Source" in CONTACT2 counts as present. The check ignores case and the table, so
  // no CONTACT1:SOURCE is added.
  EnsureSourceField(node);
  EXPECT_EQ(FieldsOf(node.UserFields.get()), "CONTACT2:Source=Where from");
}

// Both the stored path and the query are trimmed and compared without case, with one trailing
// delimiter dropped. So " /data/other" matches "/data/other/", but "//" still leaves one "/" and
// does not match. A path that is only a prefix, such as "/data", never matches, and a null list
// gives null.
TEST(GoldMineMetadata, ContactSetPathsMatchWithoutCaseAndTrailingDelimiter) {
  TGoldMineContactSetList list;
  list.Add("Sales", "/data/Sales/", false);
  list.Add("Other", " /data/other", true);
  EXPECT_EQ(FindContactSetByPath(&list, "/DATA/SALES"), list.Item(0));
  EXPECT_EQ(FindContactSetByPath(&list, "/data/sales/ "), list.Item(0));
  EXPECT_EQ(FindContactSetByPath(&list, "/data/other/"), list.Item(1));
  EXPECT_EQ(FindContactSetByPath(&list, "/data/sales//"), nullptr);
  EXPECT_EQ(FindContactSetByPath(&list, "/data"), nullptr);
  EXPECT_EQ(FindContactSetByPath(nullptr, "/data"), nullptr);
  // Shows the normal form directly: trimmed, upper-cased, and without the trailing "/".
  EXPECT_EQ(NormalizeDirPath(" /Data/x/ "), "/DATA/X");
}

TEST(GoldMineMetadata, ExtraDatabasesComeFromTheIniBesideTheOverridesFile) {
  TExtraDatabasesFolder folder;
  TGoldMineContactSetList list;
  // With no ini file present, the list stays empty.
  ReadExtraDatabases(list);
  EXPECT_EQ(list.Count(), 0);
  // Count=3 reads Database1 to Database3. Database2 is missing, so it is skipped, and Database4
  // lies beyond Count, so it is ignored. Only Remote's exact "MSSQL" marks a set as SQL: Third's
  // lower-case "mssql" leaves it non-SQL.
  folder.Write("[Databases]\r\nCount=3\r\n"
               "[Database1]\r\nDirName=Remote\r\nDirPath=/remote/\r\nDriver=MSSQL\r\n"
               "[Database3]\r\nDirName=Third\r\nDirPath=/third\r\nDriver=mssql\r\n"
               "[Database4]\r\nDirName=Beyond\r\nDirPath=/beyond\r\n");
  // The extra sets are appended after the sets already in the list; the list is not cleared first.
  list.Add("Own", "/own", false);
  ReadExtraDatabases(list);
  EXPECT_EQ(SetsOf(&list), "Own=/own;Remote=/remote/ (SQL);Third=/third");
  // Without a path a section adds nothing; without a count nothing is read.
  folder.Write("[Databases]\r\nCount=2\r\n[Database1]\r\nDirName=NoPath\r\n[Database2]\r\nDirPath=/nameless\r\n");
  list.Clear();
  ReadExtraDatabases(list);
  EXPECT_EQ(list.Count(), 0);
  // With no [Databases] Count, no section is read at all.
  folder.Write("[Database1]\r\nDirName=A\r\nDirPath=/a\r\n");
  ReadExtraDatabases(list);
  EXPECT_EQ(list.Count(), 0);
}

// A server alias: the server's system directory with the stand-in library and a fake GoldMine
// holding SPFiles and CONTUDEF.
struct TServerDatabase {
  ostest::TempDir sys;
  TTableFake fake;
  std::unique_ptr<TInstalledStub> stub;
  explicit TServerDatabase(const char* ServerType = "GOLDMINE") {
    WriteText(sys / "License.dbf", "x");
    // The alias section has no Database key. Its Login "sa" becomes the SQL user name that the
    // failure cases below expect.
    WriteText(sys / "dbalias.ini", std::string("[Alias1]\nName=Server\nServerType=") + ServerType + "\nLogin=sa\n");
    // The read trims names and paths and treats "mssql" as SQL. The third row has no DIRNAME, so
    // it is dropped.
    fake.Tables["SPFILES"] = {{{"DIRNAME", " Sales "}, {"DIRPATH", " /srv/sales/ "}, {"DRIVER", "mssql"}},
                              {{"DIRNAME", "Support"}, {"DIRPATH", "/srv/support"}, {"DRIVER", ""}},
                              {{"DIRPATH", "/srv/never"}}};
    // " key2 " is trimmed and upper-cased. Its blank LOCALLABEL falls back to the trimmed
    // FIELDDESC in the alias read. UCITY fails IsUserFieldName.
    fake.Tables["CONTUDEF"] = {{{"FIELD_NAME", " key2 "}, {"DBFNAME", "contact1"}, {"LOCALLABEL", " "}, {"FIELDDESC", " Desc "}},
                               {{"FIELD_NAME", "USERDEF07"}, {"DBFNAME", "Contact2"}, {"LOCALLABEL", " Hobby "}},
                               {{"FIELD_NAME", "UCITY"}, {"DBFNAME", "Contact2"}, {"LOCALLABEL", "City"}}};
    stub = std::make_unique<TInstalledStub>(GOLDMINE_STUB_V8, sys.path(), "libgm8s32.so", &fake);
  }
  // FindAlias looks up the dbalias.ini section by Name. The setters give the library login and the
  // SQL password; the SQL user comes from the alias's Login.
  TGoldmineAliasNode& Node() {
    TGoldmineAliasNode& node = *GetSysDirParameter(sys.path())->FindAlias("Server");
    node.SetUserName("JOHN");
    node.SetPassword("pw");
    node.SetSQLPassword("sqlpw");
    return node;
  }
};

TEST(GoldMineMetadata, ServerAliasIsReadThroughTheLibrary) {
  TServerDatabase server;
  TGoldmineAliasNode& node = server.Node();
  ASSERT_FALSE(node.IsLocal());
  EXPECT_EQ(SetsOf(GetContactSets(node)), "Sales=/srv/sales/ (SQL);Support=/srv/support");
  // User fields arrive in the same read as the contact sets, so UserFields is filled without a
  // separate call.
  EXPECT_EQ(FieldsOf(node.UserFields.get()), "CONTACT1:KEY2=Desc;CONTACT2:USERDEF07=Hobby;CONTACT1:SOURCE=Source");
  // The GoldDir and CommonDir arguments are both the alias name with a colon added. The system
  // directory is passed with a trailing "/".
  EXPECT_EQ(server.fake.LastGoldDir, "Server:");
  EXPECT_EQ(server.fake.LastCommonDir, "Server:");
  EXPECT_EQ(server.fake.LastSysDir, server.sys.path() + "/");
  EXPECT_EQ(server.fake.LastUser + "/" + server.fake.LastPassword, "JOHN/pw");
  // With server type GOLDMINE, no SQL login is attempted.
  EXPECT_EQ(server.fake.SQLCalls.load(), 0);  // no SQL database
  EXPECT_EQ(server.fake.UnloadAPICalls.load(), 1);
  // The second call is served from the cache, so LoadAPICalls stays at 1.
  GetContactSets(node);
  EXPECT_EQ(server.fake.LoadAPICalls.load(), 1);
  node.ClearMetadata();
}

TEST(GoldMineMetadata, FailedServerReadsLeaveTheNodeUnread) {
  struct Case {
    const char* what;
    const char* serverType;
    std::function<void(TTableFake&)> spoil;
    std::string error;
    // The number of UnloadAPI calls the case expects: none when a login is refused, one when
    // SPFiles fails to open.
    int unloads;
  } cases[] = {
      {"SQL login refused", "MSSQL", [](TTableFake& f) { f.SQLAnswer = 0; }, "Invalid SQL username or password", 0},
      {"login refused", "MSSQL", [](TTableFake& f) { f.LoginCode = -4; }, "GoldMine: Invalid username or password", 0},
      {"no SPFiles on SQL", "MSSQL", [](TTableFake& f) { f.Tables.erase("SPFILES"); },
       "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.\r\n\r\n"
       "Make sure your SQL username and password are correct.",
       1},
      {"no SPFiles", "GOLDMINE", [](TTableFake& f) { f.Tables.erase("SPFILES"); },
       "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.", 1},
  };
  // Each case builds a fresh fixture so the fake's counters start at zero.
  for (const Case& c : cases) {
    TServerDatabase server(c.serverType);
    c.spoil(server.fake);
    TGoldmineAliasNode& node = server.Node();
    // For server type MSSQL, the SPFiles message adds the hint about the SQL user name and
    // password.
    EXPECT_EQ(ErrorOf([&] { QueryMetadata(node); }), c.error) << c.what;
    EXPECT_EQ(node.ContactSets, nullptr) << c.what;
    EXPECT_EQ(node.UserFields, nullptr) << c.what;
    EXPECT_EQ(server.fake.UnloadAPICalls.load(), c.unloads) << c.what;
    // The SQL login always uses the alias's Login together with the SQL password set on the node.
    if (std::string(c.serverType) == "MSSQL") {
      EXPECT_EQ(server.fake.LastSQLUser + "/" + server.fake.LastSQLPassword, "sa/sqlpw") << c.what;
    }
  }
}

TEST(GoldMineMetadata, LocalPreQueryReadsOnceAndAddsTheExtraDatabases) {
  TExtraDatabasesFolder folder;
  // Remote is read from the ini beside the overrides file. The local pre-query adds it to the sets
  // read from the table.
  folder.Write("[Databases]\nCount=1\n[Database1]\nDirName=Remote\nDirPath=/remote\nDriver=MSSQL\n");
  TLocalDatabase local;
  std::string path;
  bool isSQL = true;
  // The set is found by a path without its trailing "/", and path receives the stored form with
  // the "/". isSQL starts as true to show it is overwritten with false.
  ASSERT_TRUE(FindPreQueriedContactSet(local.db.path(), local.sales.path(), path, isSQL));
  EXPECT_EQ(path, local.sales.path() + "/");
  EXPECT_FALSE(isSQL);
  // The query "/REMOTE/" and the stored "/remote" match once both are normalized. The MSSQL driver
  // from the ini sets isSQL.
  ASSERT_TRUE(FindPreQueriedContactSet(local.db.path(), "/REMOTE/", path, isSQL));
  EXPECT_TRUE(isSQL);
  // The pre-query reads contact sets only, so the user-field list stays empty.
  EXPECT_EQ(GetLocalContactSets(local.db.path()).UserFields.Count(), 0);  // not read here
  // Read once: the table's later contents are not seen; the same directory in other case
  // shares the entry.
  MakeSPFiles(local.db / "SPFILES.dbf", {});
  std::string upper = local.db.path();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The database directory in upper case returns the very same entry object.
  EXPECT_EQ(&GetLocalContactSets(upper), &GetLocalContactSets(local.db.path()));
  EXPECT_TRUE(FindPreQueriedContactSet(local.db.path(), local.other.path(), path, isSQL));
  // Without "spfiles.dbf" the list stays empty, extra databases included.
  ostest::TempDir empty;
  // Without spfiles.dbf, even the ini's Remote set is not added, so "/remote" is not found.
  EXPECT_FALSE(FindPreQueriedContactSet(empty.path(), "/remote", path, isSQL));
  EXPECT_EQ(GetLocalContactSets(empty.path()).ContactSets.Count(), 0);
}

TEST(GoldMineMetadata, SQLPreQueryReadsOncePerLogin) {
  TServerDatabase server;
  const std::string sys = server.sys.path() + "/";
  std::string path;
  bool isSQL = false;
  // The alias text is passed unchanged as both GoldDir and CommonDir. "/SRV/SALES" matches the
  // trimmed "/srv/sales/" without case.
  ASSERT_TRUE(FindPreQueriedSQLContactSet(sys, "GoldMine:Server", "/SRV/SALES", "JOHN", "pw", "sa", "sqlpw", path, isSQL));
  EXPECT_EQ(path, "/srv/sales/");
  EXPECT_TRUE(isSQL);
  EXPECT_EQ(server.fake.LastGoldDir + "|" + server.fake.LastCommonDir, "GoldMine:Server|GoldMine:Server");
  EXPECT_EQ(server.fake.SQLCalls.load(), 1);  // whatever the database
  TGoldMinePreQueryNode& entry = GetSQLContactSets(sys, "GoldMine:Server", "JOHN", "pw", "sa", "sqlpw");
  // Only LOCALLABEL is used here: KEY2's blank label stays "" with no fallback to FIELDDESC. No
  // SOURCE entry is appended.
  EXPECT_EQ(FieldsOf(&entry.UserFields), "CONTACT1:KEY2=;CONTACT2:USERDEF07=Hobby");  // labels only
  // A miss on a cached entry returns false without loading the library again.
  EXPECT_FALSE(FindPreQueriedSQLContactSet(sys, "GoldMine:Server", "/srv/none", "JOHN", "pw", "sa", "sqlpw", path, isSQL));
  EXPECT_EQ(server.fake.LoadAPICalls.load(), 1);
  EXPECT_EQ(server.fake.UnloadAPICalls.load(), 1);
  // Another login reads again; a read that fails stores nothing, so the next one tries again.
  server.fake.SQLAnswer = 0;
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ErrorOf([&] { GetSQLContactSets(sys, "GoldMine:Server", "JOHN", "other", "sa", "sqlpw"); }),
              "Invalid SQL username or password");
  EXPECT_EQ(server.fake.SQLCalls.load(), 3);
  server.fake.SQLAnswer = 1;
  // The read succeeds without SPFILES and caches an empty list. Only this read adds a LoadAPI
  // call; the two refused logins added none.
  server.fake.Tables.erase("SPFILES");  // a table that does not open is passed over here
  EXPECT_EQ(GetSQLContactSets(sys, "GoldMine:Server", "JOHN", "other", "sa", "sqlpw").ContactSets.Count(), 0);
  EXPECT_EQ(server.fake.LoadAPICalls.load(), 2);
}

TEST(GoldMineMetadata, SQLPreQueryKeysComparePasswordsExactly) {
  TServerDatabase server;
  const std::string sys = server.sys.path() + "/";
  // The SQL user holds a "|" to test how the parts of the key are kept apart.
  TGoldMinePreQueryNode& first = GetSQLContactSets(sys, "GoldMine:Server", "ANN", "Secret", "Sa|x", "SqlPw");
  std::string upperSys = sys;
  for (char& ch : upperSys) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const struct {
    const char* what;
    std::string sysDir, alias, user, password, sqlUser, sqlPassword;
    bool same;
  } cases[] = {
      {"the same login", sys, "GoldMine:Server", "ANN", "Secret", "Sa|x", "SqlPw", true},
      {"folders, alias and user in other case", upperSys, "GOLDMINE:SERVER", "ann", "Secret", "Sa|x",
       "SqlPw", true},
      {"the password in other case", sys, "GoldMine:Server", "ANN", "secret", "Sa|x", "SqlPw", false},
      {"the SQL password in other case", sys, "GoldMine:Server", "ANN", "Secret", "Sa|x", "sqlpw", false},
      {"the SQL login in other case", sys, "GoldMine:Server", "ANN", "Secret", "sa|X", "SqlPw", false},
      {"a bar moved from one part to the next", sys, "GoldMine:Server", "ANN", "Secret", "Sa", "x|SqlPw", false},
  };
  for (const auto& c : cases) {
    // A case that finds the existing entry adds no load; every other case adds exactly one.
    const int loads = server.fake.LoadAPICalls.load();
    TGoldMinePreQueryNode& node = GetSQLContactSets(c.sysDir, c.alias, c.user, c.password, c.sqlUser, c.sqlPassword);
    EXPECT_EQ(&node == &first, c.same) << c.what;
    EXPECT_EQ(server.fake.LoadAPICalls.load(), loads + (c.same ? 0 : 1)) << c.what;
  }
}

// The wizard's worker: with and without a time-out it hands its outcome to OnDone; a read
// that outlives its time-out leaves the node as it was, and a later read fills it.
class TDoneWaiter {
public:
  // The callback may run on the worker thread. It stores the outcome under the lock before it
  // signals, so Wait sees all three fields together.
  TGoldmineAliasQueryMetaDataThread::TOnDone Callback() {
    return [this](bool Success, TGoldmineAliasNode* Node, const std::string& Message) {
      std::lock_guard lock(FLock);
      FSuccess = Success;
      FNode = Node;
      FMessage = Message;
      FDone = true;
      FCondition.notify_all();
    };
  }
  // Waits at most 30 seconds and returns false on a time-out. It resets FDone so the same waiter
  // can serve a second read.
  bool Wait() {
    std::unique_lock lock(FLock);
    const bool done = FCondition.wait_for(lock, std::chrono::seconds(30), [this] { return FDone; });
    FDone = false;
    return done;
  }
  bool FSuccess = false;
  TGoldmineAliasNode* FNode = nullptr;
  std::string FMessage;

private:
  std::mutex FLock;
  std::condition_variable FCondition;
  bool FDone = false;
};

TEST(GoldMineMetadata, WorkerReadsUnderItsTimeOut) {
  TLocalDatabase local;
  TGoldmineAliasNode& node = local.Node();
  // A time-out of 0 and one of 20000 must both finish the read and report success.
  for (const int timeOut : {0, 20000}) {
    // Clearing first makes each pass a real read rather than a cache hit.
    node.ClearMetadata();
    TDoneWaiter done;
    StartAliasQueryThread(&node, timeOut, done.Callback());
    ASSERT_TRUE(done.Wait());
    EXPECT_TRUE(done.FSuccess) << timeOut;
    EXPECT_EQ(done.FNode, &node);
    EXPECT_EQ(done.FMessage, "");
    // The three sets are Sales, Other and Gone; -1 marks a node left without a list.
    EXPECT_EQ(node.ContactSets ? node.ContactSets->Count() : -1, 3) << timeOut;
  }
  // The sales folder has no spfiles.dbf, so the worker reports the connect error through OnDone
  // rather than throwing.
  node.SetDatabase(local.sales.path());
  TDoneWaiter failed;
  StartAliasQueryThread(&node, 20000, failed.Callback());
  ASSERT_TRUE(failed.Wait());
  EXPECT_FALSE(failed.FSuccess);
  EXPECT_EQ(failed.FMessage, "Error connecting to GoldMine:\r\n\r\nspfiles.dbf not found");
  node.ClearMetadata();
}

TEST(GoldMineMetadata, ReadGivenUpAtItsTimeOutChangesNothing) {
  TServerDatabase server;
  TGoldmineAliasNode& node = server.Node();
  // Hang keeps the fake's read blocked until Release, so the worker's time-out of 300 runs out
  // first.
  server.fake.Hang = true;
  TDoneWaiter done;
  StartAliasQueryThread(&node, 300, done.Callback());
  ASSERT_TRUE(done.Wait());
  EXPECT_FALSE(done.FSuccess);
  EXPECT_EQ(done.FMessage, "Could not read GoldMine database list.  Operation timed out.");
  // Frees the blocked read and waits until the fake is idle, so the late read can finish.
  server.fake.Release();
  ASSERT_TRUE(server.fake.WaitIdle());
  // The late read ended on its own copy: the node has no lists and reads again.
  for (int i = 0; i < 3000 && server.fake.UnloadAPICalls.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(node.ContactSets, nullptr);
  EXPECT_EQ(node.UserFields, nullptr);
  StartAliasQueryThread(&node, 20000, done.Callback());
  ASSERT_TRUE(done.Wait());
  EXPECT_TRUE(done.FSuccess);
  EXPECT_EQ(SetsOf(node.ContactSets.get()), "Sales=/srv/sales/ (SQL);Support=/srv/support");
  // Two loads: one for the read that was given up and one for this read.
  EXPECT_EQ(server.fake.LoadAPICalls.load(), 2);
  node.ClearMetadata();
}

}  // namespace goldmine_meta_test
