// GoldMine's system directories and databases on fixture folders: the checks of a directory,
// the base-directory rule by file dates, the aliases of "dbalias.ini" and "GM.ini", the alias
// nodes' texts and setters, the shared objects and the login of OpenAPI.
#include "exporter/targets/crm/Tova_GoldMineParams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_GoldMineDLL.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "goldminestub/GoldMineTestSupport.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace goldmine_params_test {

using goldmine_test::ErrorOf;
using goldmine_test::SetFileTime;
using goldmine_test::TInstalledStub;
using goldmine_test::TTableFake;
using goldmine_test::WriteText;

// A system directory with its licence file.
struct TSysDirFixture {
  // Path adds the trailing "/" that the code under test returns for system directories.
  ostest::TempDir dir;
  std::string Path() const { return dir.path() + "/"; }
  TSysDirFixture() { WriteText(dir / "LICENSE.DBF", "x"); }
  TGoldmineParameterSysDir* SysDir() const { return GetSysDirParameter(dir.path()); }
};

// A system directory is recognised by license.dbf, License.bin or LICENSEGM.BIN in any case. A
// database directory needs both CAL.DBF and spfiles.dbf, also in any case; either file alone is
// not enough.
TEST(GoldMineDirectories, SystemAndDatabaseDirectoriesAreRecognisedByTheirFiles) {
  struct Case {
    std::vector<std::string> files;
    bool system, database;
  } cases[] = {
      {{"license.dbf"}, true, false},
      {{"License.bin"}, true, false},
      {{"LICENSEGM.BIN"}, true, false},
      {{"licence.dbf"}, false, false},
      {{"CAL.DBF", "spfiles.dbf"}, false, true},
      {{"cal.dbf"}, false, false},
      {{"SPFILES.dbf"}, false, false},
      {{"license.dbf", "Cal.dbf", "SpFiles.DBF"}, true, true},
  };
  for (const Case& c : cases) {
    ostest::TempDir dir;
    for (const std::string& f : c.files) WriteText(dir / f, "x");
    EXPECT_EQ(IsValidSystemDir(dir.path()), c.system) << c.files[0];
    // The database check takes the path with a trailing "/".
    EXPECT_EQ(IsValidDatabaseDir(dir.path() + "/"), c.database) << c.files[0];
  }
  EXPECT_FALSE(IsValidSystemDir(""));
  EXPECT_FALSE(IsValidDatabaseDir("/no/such/velmora/folder"));
}

// The system directory is the base only when it has its own cal.dbf and GMBase/CAL.DBF is either
// missing or strictly newer. A tie, an older GMBase calendar, or no calendar in the system
// directory gives the GMBase folder. For example, 1000000 against 1000100 gives the system
// directory, while two dates of 1000000 give GMBase.
TEST(GoldMineDirectories, BaseDirectoryFollowsTheDatesOfTheCalendarFiles) {
  struct Case {
    const char* what;
    long long a, b;  // 0: the file is missing
    bool systemDir;
  } cases[] = {
      {"GMBase newer", 1000000, 1000100, true},
      {"same date", 1000000, 1000000, false},
      {"GMBase older", 1000100, 1000000, false},
      {"no calendar in the system directory", 0, 1000000, false},
      {"no calendar in GMBase", 1000000, 0, true},
  };
  for (const Case& c : cases) {
    TSysDirFixture sys;
    ASSERT_EQ(mkdir((sys.dir / "GMBase").c_str(), 0700), 0);
    if (c.a) {
      WriteText(sys.dir / "cal.dbf", "x");
      SetFileTime(sys.dir / "cal.dbf", c.a);
    }
    if (c.b) {
      WriteText(sys.dir / "GMBase/CAL.DBF", "x");
      SetFileTime(sys.dir / "GMBase/CAL.DBF", c.b);
    }
    // The system directory keeps its trailing "/", but the GMBase path has none.
    const std::string expected = c.systemDir ? sys.Path() : sys.Path() + "GMBase";
    // DefaultBaseDirPath takes the folder without "/", and DefaultBaseDir takes it with "/"; both
    // give the same name.
    EXPECT_EQ(DefaultBaseDirPath(sys.dir.path()), expected) << c.what;
    TGoldmineParameterGoldDir* base = DefaultBaseDir(sys.Path());
    EXPECT_EQ(base->Name, expected) << c.what;
    EXPECT_TRUE(base->IsLocalDir);
    // Base directories are shared by name, so a later lookup returns the same object.
    EXPECT_EQ(GetGoldDirParameter(expected), base);
  }
}

// Names starting with "mssql" in any case are SQL and not local. "GoldMine:Sales" is neither local
// nor SQL, and plain paths and bare names are local.
TEST(GoldMineDirectories, DatabaseNamesAreClassifiedAndShared) {
  struct Case {
    const char* name;
    bool local, sql;
  } cases[] = {
      {"MSSQL:GoldSQL", false, true}, {"mssqlx", false, true}, {"GoldMine:Sales", false, false},
      {"/gm/GMBase", true, false},     {"Sales", true, false},
  };
  for (const Case& c : cases) {
    TGoldmineParameterGoldDir* p = GetGoldDirParameter(c.name);
    EXPECT_EQ(p->Name, c.name);
    EXPECT_EQ(p->IsLocalDir, c.local) << c.name;
    EXPECT_EQ(p->IsSQL, c.sql) << c.name;
    // Every non-local name is valid here. Local names are invalid because no such folder exists.
    EXPECT_EQ(p->IsValid(), !c.local) << c.name;  // no such local folder
  }
  EXPECT_EQ(GetGoldDirParameter("goldmine:sales"), GetGoldDirParameter("GoldMine:Sales"));
}

TEST(GoldMineDirectories, SystemDirectoryTypedInOtherCaseSharesOneObject) {
  TSysDirFixture sys;
  // The path without "/" is stored with "/" added.
  TGoldmineParameterSysDir* first = GetSysDirParameter(sys.dir.path());
  EXPECT_EQ(first->Path, sys.Path());
  std::string other = sys.Path();
  for (char& ch : other) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The upper-case spelling returns the first object, and Path keeps the spelling that was given
  // first.
  EXPECT_EQ(GetSysDirParameter(other), first);
  EXPECT_EQ(GetSysDirParameter(sys.Path()), first);
  EXPECT_EQ(first->Path, sys.Path());  // as first given
  EXPECT_TRUE(first->Placeholder->IsPlaceholder);
  EXPECT_EQ(first->Placeholder->Owner, first);
  EXPECT_TRUE(first->IsValid());
}

TEST(GoldMineDirectories, GmIniNamesTheDatabaseElseTheBaseDirectory) {
  TSysDirFixture sys;
  // With no GM.INI, and so no calendars, the base directory is GMBase.
  EXPECT_EQ(GoldDirOfSysDir(*sys.SysDir())->Name, sys.Path() + "GMBase");
  // The key name matches without case, and the value is trimmed before lookup.
  WriteText(sys.dir / "GM.INI", "[GoldMine]\r\ngolddir = MSSQL:GoldSQL \r\n");
  EXPECT_EQ(GoldDirOfSysDir(*sys.SysDir()), GetGoldDirParameter("MSSQL:GoldSQL"));
  // An empty GoldDir falls back to the base directory.
  WriteText(sys.dir / "GM.INI", "[GoldMine]\r\nGoldDir=\r\n");
  EXPECT_EQ(GoldDirOfSysDir(*sys.SysDir())->Name, sys.Path() + "GMBase");
}

TEST(GoldMineAliases, AliasSectionsOfDbaliasIniBecomeNodes) {
  TSysDirFixture sys;
  // Section names match without case, and spaces around "=" are trimmed. [Other] is not an alias
  // section, and [Alias3] has no Name, so two nodes remain.
  WriteText(sys.dir / "DBALIAS.INI",
            "[Alias1]\r\nName=Sales\r\nServerType=GOLDMINE\r\nDatabase=SalesDB\r\n"
            "[alias2]\r\nName = GMSQL:\r\nServerType = MSSQL\r\nDatabase = gmsql\r\nLogin = sa\r\n"
            "[Other]\r\nName=Not an alias\r\n"
            "[Alias3]\r\nServerType=MSSQL\r\n");
  TGoldmineAliasList* aliases = sys.SysDir()->GetAliases();
  ASSERT_NE(aliases, nullptr);
  ASSERT_EQ(aliases->size(), 2u);
  const TGoldmineAliasNode& sales = *(*aliases)[0];
  const TGoldmineAliasNode& sql = *(*aliases)[1];
  EXPECT_EQ(sales.Name, "Sales");
  EXPECT_EQ(sales.ServerType, "GOLDMINE");
  EXPECT_EQ(sales.Database(), "SalesDB");
  EXPECT_FALSE(sales.IsLocal());
  EXPECT_FALSE(sales.IsSQL());
  EXPECT_TRUE(sales.IsValid());
  // DisplayText shows the database in brackets. GoldDirArgument adds a colon unless the name
  // already ends in one.
  EXPECT_EQ(sales.DisplayText(), "Sales [SalesDB]");
  EXPECT_EQ(sales.GoldDirArgument(), "Sales:");
  // Sales has no Login, so its SQL user name is empty.
  EXPECT_EQ(sales.SQLUserName(), "");
  EXPECT_EQ(sql.Name, "GMSQL:");
  EXPECT_TRUE(sql.IsSQL());
  EXPECT_EQ(sql.Login, "sa");
  EXPECT_EQ(sql.SQLUserName(), "sa");
  EXPECT_EQ(sql.GoldDirArgument(), "GMSQL:");
  EXPECT_EQ(sql.Owner, sys.SysDir());
  // Read once and kept.
  EXPECT_EQ(sys.SysDir()->GetAliases(), aliases);
  // Named aliases only: an empty name and an unknown one find the Placeholder.
  EXPECT_EQ(sys.SysDir()->FindAlias("gmsql"), &sql);
  EXPECT_EQ(sys.SysDir()->FindAlias("SALES:"), &sales);
  EXPECT_EQ(sys.SysDir()->FindAlias(""), sys.SysDir()->Placeholder.get());
  EXPECT_EQ(sys.SysDir()->FindAlias("Nobody"), sys.SysDir()->Placeholder.get());
}

TEST(GoldMineAliases, GmIniChoosesTheDefaultAlias) {
  struct Case {
    const char* goldDir;
    int index;
  } cases[] = {{"gmbase", 0}, {"Sales", 1}, {"SALES:", 1}, {"Nobody", 0}, {"", 0}};
  for (const Case& c : cases) {
    TSysDirFixture sys;
    WriteText(sys.dir / "dbalias.ini", "[Alias1]\nName=GMBase:\n[Alias2]\nName=Sales\n");
    WriteText(sys.dir / "gm.ini", std::string("[GoldMine]\nGoldDir=") + c.goldDir + "\n");
    ASSERT_EQ(sys.SysDir()->GetAliases()->size(), 2u);
    EXPECT_EQ(sys.SysDir()->DefaultAliasIndex, c.index) << c.goldDir;
  }
}

TEST(GoldMineAliases, WithoutDbaliasIniOneNodeStandsForTheDatabase) {
  struct Case {
    const char* gmIni;  // null: no GM.ini
    // With no dbalias.ini, an upper-case MSSQL prefix gives a named SQL node. Other GoldDir values
    // are trimmed and taken as the database, so "mssql:lower" stays a database. GoldDir under
    // another section, or no GM.ini, gives the GMBase folder.
    std::string name, serverType, database;  // database "*": the base directory
  } cases[] = {
      {"[GoldMine]\nGoldDir=MSSQL:GoldSQL\n", "MSSQL:GoldSQL", "MSSQL", ""},
      {"[GoldMine]\nGoldDir= /data/gmbase \n", "", "", "/data/gmbase"},
      {"[GoldMine]\nGoldDir=mssql:lower\n", "", "", "mssql:lower"},
      {"[Other]\nGoldDir=/elsewhere\n", "", "", "*"},
      {nullptr, "", "", "*"},
  };
  for (const Case& c : cases) {
    TSysDirFixture sys;
    if (c.gmIni) WriteText(sys.dir / "GM.ini", c.gmIni);
    TGoldmineAliasList* aliases = sys.SysDir()->GetAliases();
    ASSERT_EQ(aliases->size(), 1u);
    const TGoldmineAliasNode& node = *(*aliases)[0];
    EXPECT_EQ(node.Name, c.name);
    EXPECT_EQ(node.ServerType, c.serverType);
    EXPECT_EQ(node.Database(), c.database == "*" ? sys.Path() + "GMBase" : c.database);
    // The nameless node answers the empty name; a named one leaves it to the Placeholder.
    EXPECT_EQ(sys.SysDir()->FindAlias(""), c.name.empty() ? &node : sys.SysDir()->Placeholder.get());
    if (!c.serverType.empty()) {
      EXPECT_EQ(sys.SysDir()->FindAlias(c.name), &node);
      EXPECT_TRUE(node.IsSQL());
      // The name already ends with a colon, so none is added.
      EXPECT_EQ(node.GoldDirArgument(), c.name);  // it has its colon
      EXPECT_EQ(node.DisplayText(), c.name);
    } else {
      EXPECT_EQ(node.GoldDirArgument(), node.Database());
    }
  }
  ostest::TempDir invalid;
  // A folder without a licence is not a system directory, so it has no alias list.
  EXPECT_EQ(GetSysDirParameter(invalid.path())->GetAliases(), nullptr);
}

TEST(GoldMineAliases, NamesMatchWithoutCaseAndTrailingColon) {
  TGoldmineAliasNode node(nullptr);
  node.Name = "GMBase:";
  for (const char* same : {"gmbase", "GMBASE:", "GMBase:"}) EXPECT_TRUE(node.NameMatches(same)) << same;
  // Only one trailing colon is ignored, and an empty name never matches.
  for (const char* other : {"GMBase::", "GMBase2", ""}) EXPECT_FALSE(node.NameMatches(other)) << other;
  TGoldmineAliasNode copy(nullptr);
  node.ServerType = "MSSQL";
  node.Login = "sa";
  node.SetDatabase("db");
  node.SetPassword("pw");
  // Assign copies the name, server type, database and login, but not the password.
  copy.Assign(&node);
  EXPECT_EQ(copy.Name + copy.ServerType + copy.Database() + copy.Login, "GMBase:MSSQLdbsa");
  EXPECT_EQ(copy.Password(), "");
  EXPECT_EQ(copy.DisplayText(), "GMBase: [db]");
}

// The cached lists stay for the same text, and go when a login that the read used changes.
TEST(GoldMineAliases, SettersDropTheCachedListsByAliasKind) {
  struct Case {
    const char* what;
    bool local;
    std::function<void(TGoldmineAliasNode&)> change;
    bool dropped;
  } cases[] = {
      {"same password, server", false, [](TGoldmineAliasNode& n) { n.SetPassword("old"); }, false},
      {"other password, server", false, [](TGoldmineAliasNode& n) { n.SetPassword("new"); }, true},
      {"other password, local", true, [](TGoldmineAliasNode& n) { n.SetPassword("new"); }, false},
      {"other user, server", false, [](TGoldmineAliasNode& n) { n.SetUserName("other"); }, true},
      {"other user, local", true, [](TGoldmineAliasNode& n) { n.SetUserName("other"); }, false},
      {"same user", false, [](TGoldmineAliasNode& n) { n.SetUserName("old"); }, false},
      {"SQL user, local", true, [](TGoldmineAliasNode& n) { n.SetSQLUserName("sa"); }, true},
      {"same SQL password", true, [](TGoldmineAliasNode& n) { n.SetSQLPassword("old"); }, false},
      {"SQL password, local", true, [](TGoldmineAliasNode& n) { n.SetSQLPassword("new"); }, true},
      {"database of an alias", true, [](TGoldmineAliasNode& n) { n.SetDatabase("/other"); }, false},
  };
  for (const Case& c : cases) {
    TGoldmineAliasNode node(nullptr);
    // A node with no server type is local.
    if (!c.local) node.ServerType = "GOLDMINE";
    node.SetUserName("old");
    node.SetPassword("old");
    node.SetSQLPassword("old");
    node.ContactSets = std::make_unique<TGoldMineContactSetList>();
    node.UserFields = std::make_unique<TGoldMineUserFieldList>();
    c.change(node);
    EXPECT_EQ(node.ContactSets == nullptr, c.dropped) << c.what;
    EXPECT_EQ(node.UserFields == nullptr, c.dropped) << c.what;
  }
  // The Placeholder compares its directory without case and trailing delimiter.
  TSysDirFixture sys;
  TGoldmineAliasNode& placeholder = *sys.SysDir()->Placeholder;
  // Equal directories keep both the lists and the spelling first stored. Only a different
  // directory replaces the stored text and drops the lists.
  placeholder.SetDatabase("/data/GMBase/");
  struct Step {
    const char* dir;
    bool dropped;
    const char* kept;
  } steps[] = {{"/data/gmbase", false, "/data/GMBase/"}, {"/DATA/GMBASE/", false, "/data/GMBase/"},
               {"/data/Other", true, "/data/Other"}};
  for (const Step& s : steps) {
    placeholder.ContactSets = std::make_unique<TGoldMineContactSetList>();
    placeholder.SetDatabase(s.dir);
    EXPECT_EQ(placeholder.ContactSets == nullptr, s.dropped) << s.dir;
    EXPECT_EQ(placeholder.Database(), s.kept);
  }
  placeholder.ClearMetadata();
}

TEST(GoldMineAliases, ConnectErrorsCarryTheirTexts) {
  EXPECT_EQ(ErrorOf([] { RaiseGoldMineConnectError("spfiles.dbf not found"); }),
            "Error connecting to GoldMine:\r\n\r\nspfiles.dbf not found");
  EXPECT_EQ(ErrorOf([] { RaiseSPFilesError(false); }),
            "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.");
  EXPECT_EQ(ErrorOf([] { RaiseSPFilesError(true); }),
            "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.\r\n\r\n"
            "Make sure your SQL username and password are correct.");
}

// OpenAPI logs in with the system directory, the GoldDir text and the contact set's path; on
// SQL the SQL login comes first and SPFiles must open afterwards.
TEST(GoldMineAliases, OpenAPILogsInForOneContactSet) {
  struct Case {
    const char* what;
    const char* serverType;
    bool contactSetOnSQL;
    int32_t sqlAnswer;
    bool spfiles;
    std::string error;
    int sqlCalls;
  } cases[] = {
      {"local dBASE", "", false, 1, false, "", 0},
      {"local with an SQL contact set", "", true, 1, true, "", 1},
      {"SQL login refused", "MSSQL", false, 0, true,
       "Error connecting to GoldMine:\r\n\r\nInvalid SQL username or password", 1},
      {"SPFiles does not open on SQL", "MSSQL", false, 1, false,
       "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.\r\n\r\n"
       "Make sure your SQL username and password are correct.",
       1},
      {"SPFiles does not open for a local SQL contact set", "", true, 1, false,
       "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.", 1},
  };
  for (const Case& c : cases) {
    TSysDirFixture sys;
    TTableFake fake;
    fake.SQLAnswer = c.sqlAnswer;
    // An empty SPFILES table is enough for SPFiles to open.
    if (c.spfiles) fake.Tables["SPFILES"] = {};
    TInstalledStub stub(GOLDMINE_STUB_V8, sys.dir.path(), "libgm8s32.so", &fake);
    TGoldmineAliasNode node(sys.SysDir());
    node.Name = "GMSQL";
    node.ServerType = c.serverType;
    node.SetDatabase("/data/base");
    node.SetUserName("JOHN");
    node.SetPassword("pw");
    node.SetSQLUserName("sa");
    node.SetSQLPassword("sqlpw");
    TGoldMineContactSetNode contactSet;
    contactSet.Path = "/data/sales/";
    contactSet.IsSQL = c.contactSetOnSQL;
    TGoldMineDLL dll(sys.dir.path());
    EXPECT_EQ(ErrorOf([&] { node.OpenAPI(dll, contactSet); }), c.error) << c.what;
    EXPECT_EQ(fake.SQLCalls.load(), c.sqlCalls) << c.what;
    if (c.sqlCalls) {
      EXPECT_EQ(fake.LastSQLUser + "/" + fake.LastSQLPassword, "sa/sqlpw");
    }
    if (c.sqlAnswer) {
      EXPECT_EQ(fake.LastSysDir, sys.Path()) << c.what;
      // GoldDir is the alias name with a colon for a server alias, and the database path for a
      // local one. CommonDir is always the contact set's path.
      EXPECT_EQ(fake.LastGoldDir, *c.serverType ? "GMSQL:" : "/data/base") << c.what;
      EXPECT_EQ(fake.LastCommonDir, "/data/sales/") << c.what;
      EXPECT_EQ(fake.LastUser + "/" + fake.LastPassword, "JOHN/pw");
    } else {
      EXPECT_EQ(fake.LoadAPICalls.load(), 0);
    }
    // Unloads the library before the next case installs its own.
    dll.Unload();
  }
}

// The Path values of the GMW7.exe and GMW5.exe App Paths keys are split on ";". Empty entries are
// dropped, and a folder already listed in any case is dropped as well, so "/srv/gm7/" appears
// once. The folders of GMW7 come first.
TEST(GoldMineDirectories, SystemDirectoriesComeFromTheProgramsAppPaths) {
  const std::string root = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\" + root + "GMW7.exe", true));
    reg.WriteString("", "/opt/goldmine/gmw7.exe");
    reg.WriteString("Path", "/opt/goldmine/;;/srv/gm7/;/OPT/GOLDMINE/");
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("\\" + root + "GMW5.exe", true));
    reg.WriteString("", "/old/gmw5.exe");
    reg.WriteString("Path", "/old/;/srv/gm7/");
    reg.CloseKey();
  }
  TStringList items;
  items.Add("stale");
  std::string defaultDir;
  // The old "stale" entry is removed. An empty defaultDir receives "/opt/goldmine/".
  FindGoldMineSystemDirs(items, defaultDir);
  EXPECT_EQ(items.CommaText(), "/opt/goldmine/,/srv/gm7/,/old/");
  EXPECT_EQ(defaultDir, "/opt/goldmine/");
  std::string typed = "/mine/";
  // A directory that is already filled in is left as it was.
  FindGoldMineSystemDirs(items, typed);
  EXPECT_EQ(typed, "/mine/");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.DeleteKey("\\" + root + "GMW7.exe");
  reg.DeleteKey("\\" + root + "GMW5.exe");
  std::string none;
  // With both keys deleted, the list comes back empty and the empty default stays empty.
  FindGoldMineSystemDirs(items, none);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(none, "");
}

}  // namespace goldmine_params_test
