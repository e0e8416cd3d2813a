/*
 * Collects the contact sets and user fields of a GoldMine database, either by opening its dBASE
 * tables read only or by logging in through the GoldMine library and walking its tables.
 * QueryMetadata fills an alias node on demand, and GetContactSets and GetUserFields call it
 * lazily. The pre-query functions fill a process-wide cache, keyed by directory or by login texts,
 * and the Find functions look paths up in it. The wizard's thread runs the same node read on a
 * worker, on a clone when a time-out is set, and hands the lists over only on success.
 */
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"

#include <mutex>
#include <thread>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/zanFunctionTimeout.h"
#include "exporter/targets/crm/Tova_GoldMineDLL.h"
#include "exporter/targets/crm/Tova_GoldMineParams.h"
#include "exporter/targets/web/Tova_IniOverrides.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"

namespace goldmine_meta {

// Trims and upper-cases first, so " mssql " counts as SQL while "MSSQL2" does not.
bool DriverIsSQL(const std::string& Driver) { return AnsiUpperCase(Trim(Driver)) == "MSSQL"; }

bool HasFile(const std::string& Dir, const std::string& Name) {
  return !fileutils::ExistingFileIgnoringCase(fileutils::IncludeTrailingPathDelimiter(Dir) + Name).empty();
}

void OpenReadOnly(localdb::TAdsConnection& Connection, localdb::TAdsTable& Table, const std::string& Dir,
                  const std::string& TableName) {
  // The connection is connected before the table is attached to it, and the table type and
  // read-only flag are set before Open.
  Connection.ConnectPath = Dir;
  Connection.Connect();
  Table.SetConnection(Connection);
  Table.TableName = TableName;
  Table.TableType = localdb::ttAdsCDX;
  Table.ReadOnly = true;
  Table.Open();
}

// Every record of "spfiles.dbf" of the directory.
void ReadLocalContactSets(const std::string& Dir, TGoldMineContactSetList& List) {
  TLocalGoldMineConn conn(Dir);
  // DIRPATH is stored as read; lookups compare it only after NormalizeDirPath.
  for (conn.Table.First(); !conn.Table.Eof(); conn.Table.Next())
    List.Add(conn.Table.FieldByName("DIRNAME").AsString(), conn.Table.FieldByName("DIRPATH").AsString(),
             DriverIsSQL(conn.Table.FieldByName("DRIVER").AsString()));
}

// The user fields of one contact set's "contudef.dbf"; an error ends that table's read, what
// was appended before it stays.
void ReadLocalUserFields(const TGoldMineContactSetNode& ContactSet, TGoldMineUserFieldList& List) {
  try {
    // A missing directory or file returns quietly with nothing appended, so one contact set
    // without user fields does not stop the others.
    if (!fileutils::DirectoryExists(ContactSet.Path) || !HasFile(ContactSet.Path, "contudef.dbf")) return;
    TContUDef udef(ContactSet.Path);
    // TContUDef leaves Table null when the open raised.
    if (!udef.Table) return;
    localdb::TAdsTable& t = *udef.Table;
    for (t.First(); !t.Eof(); t.Next()) {
      // Upper-cased before the test because IsUserFieldName only matches upper-case names.
      // DBFNAME, unlike in the API read, is stored as read.
      const std::string field = AnsiUpperCase(t.FieldByName("FIELD_NAME").AsString());
      if (!IsUserFieldName(field)) continue;
      std::string label = t.FieldByName("LOCALLABEL").AsString();
      if (label.empty()) label = t.FieldByName("FIELDDESC").AsString();
      List.Add(t.FieldByName("DBFNAME").AsString(), field, label);
    }
  } catch (const std::exception&) {
  }
}

// Logs out and frees the library in every case.
class TLoggedInLibrary {
public:
  explicit TLoggedInLibrary(const std::string& SysDir) : DLL(SysDir) {}
  ~TLoggedInLibrary() {
    try {
      // A destructor must not let an exception out, or leaving it during unwinding would end the
      // program, so unload errors are dropped.
      DLL.Unload();
    } catch (...) {
    }
  }
  TGoldMineDLL DLL;
};

// Contact sets from the library's "SPFiles" table; false when it does not open.
bool ReadAPIContactSets(TGoldMineDLL& DLL, TGoldMineContactSetList& List) {
  // A zero handle means the table did not open.
  const int32_t table = DLL.GMW_DB_Open("SPFiles");
  if (!table) return false;
  if (DLL.GMW_DB_Top(table) != 0) {
    std::string name, path, driver;
    do {
      // A record whose DIRNAME read returns below 1 ends the walk and is not added.
      if (GoldMineReadField(DLL, table, "DIRNAME", name) < 1) break;
      GoldMineReadField(DLL, table, "DIRPATH", path);
      GoldMineReadField(DLL, table, "DRIVER", driver);
      List.Add(name, path, DriverIsSQL(driver));
    } while (DLL.GMW_DB_Skip(table, 1) == 1);
  }
  // The table is closed and true returned even when no record was read, so an empty SPFiles gives
  // an empty list, not an error.
  DLL.GMW_DB_Close(table);
  return true;
}

// User fields from the library's "CONTUDEF" table; WithDescription takes FIELDDESC where
// LOCALLABEL is empty.
void ReadAPIUserFields(TGoldMineDLL& DLL, TGoldMineUserFieldList& List, bool WithDescription) {
  const int32_t table = DLL.GMW_DB_Open("CONTUDEF");
  // Unlike the contact sets, a CONTUDEF that does not open is no error; the list just stays as it
  // was.
  if (!table) return;
  if (DLL.GMW_DB_Top(table) != 0) {
    std::string field, dbf, label, description;
    do {
      if (GoldMineReadField(DLL, table, "FIELD_NAME", field) < 1) break;
      field = AnsiUpperCase(field);
      if (IsUserFieldName(field)) {
        GoldMineReadField(DLL, table, "DBFNAME", dbf);
        GoldMineReadField(DLL, table, "LOCALLABEL", label);
        // FIELDDESC is read only when it will be used.
        if (WithDescription && label.empty()) {
          GoldMineReadField(DLL, table, "FIELDDESC", description);
          label = description;
        }
        List.Add(AnsiUpperCase(dbf), field, label);
      }
    } while (DLL.GMW_DB_Skip(table, 1) == 1);
  }
  DLL.GMW_DB_Close(table);
}

void SetSQLLogin(TGoldMineDLL& DLL, const std::string& SQLUserName, const std::string& SQLPassword) {
  // A zero return means the login was rejected; the message carries no "Error connecting" prefix.
  if (DLL.GMW_SetSQLUserPass(SQLUserName.c_str(), SQLPassword.c_str()) == 0)
    throw ETovaConnector("Invalid SQL username or password");
}

}  // namespace goldmine_meta

// ---- lists ---------------------------------------------------------------------------------------

TGoldMineContactSetNode* TGoldMineContactSetList::Add(std::string Name, std::string Path, bool IsSQL) {
  // Nodes are held by unique_ptr, so the returned pointer stays valid when the vector grows, for
  // as long as the list lives.
  auto node = std::make_unique<TGoldMineContactSetNode>();
  node->Name = std::move(Name);
  node->Path = std::move(Path);
  node->IsSQL = IsSQL;
  FItems.push_back(std::move(node));
  return FItems.back().get();
}

TGoldMineUserFieldNode* TGoldMineUserFieldList::Add(std::string TableName, std::string FieldName, std::string Label) {
  auto node = std::make_unique<TGoldMineUserFieldNode>();
  node->TableName = std::move(TableName);
  node->FieldName = std::move(FieldName);
  node->Label = std::move(Label);
  FItems.push_back(std::move(node));
  return FItems.back().get();
}

TGoldMinePreQueryCache& GetGoldMinePreQueryCache() {
  // A function-local static, built on first call; the language makes that construction itself
  // thread-safe.
  static TGoldMinePreQueryCache cache;
  return cache;
}

TLocalGoldMineConn::TLocalGoldMineConn(const std::string& Dir) {
  goldmine_meta::OpenReadOnly(Connection, Table, Dir, "spfiles.dbf");
}

TContUDef::TContUDef(const std::string& Dir) {
  try {
    Table = std::make_unique<localdb::TAdsTable>();
    goldmine_meta::OpenReadOnly(Connection, *Table, Dir, "contudef.dbf");
  } catch (const std::exception&) {
    Table.reset();
  }
}

bool IsUserFieldName(const std::string& UpperName) {
  // "KEY5" passes, "KEYA" and "KEY10" do not; "USERDEF01" passes, "USERDEF1" does not.
  if (UpperName.size() == 4 && UpperName.compare(0, 3, "KEY") == 0) return UpperName[3] >= '0' && UpperName[3] <= '9';
  return UpperName.size() == 9 && UpperName.compare(0, 7, "USERDEF") == 0;
}

std::string NormalizeDirPath(const std::string& Path) {
  std::string s = Trim(AnsiUpperCase(Path));
  if (!s.empty() && s.back() == fileutils::PathDelim) s.pop_back();
  return s;
}

// ---- alias metadata ------------------------------------------------------------------------------

void QueryMetadata(TGoldmineAliasNode& Node) {
  // A node that already has contact sets returns at once, so EnsureSourceField runs only after a
  // fresh read.
  if (Node.ContactSets) return;
  if (Node.IsLocal())
    QueryLocalMetadata(Node);
  else
    QueryAPIMetadata(Node);
  EnsureSourceField(Node);
}

void QueryLocalMetadata(TGoldmineAliasNode& Node) {
  const std::string dir = Node.Database();
  // The raise leaves the node untouched.
  if (!goldmine_meta::HasFile(dir, "spfiles.dbf")) RaiseGoldMineConnectError("spfiles.dbf not found");
  auto sets = std::make_unique<TGoldMineContactSetList>();
  goldmine_meta::ReadLocalContactSets(dir, *sets);
  auto fields = std::make_unique<TGoldMineUserFieldList>();
  for (int i = 0; i < sets->Count(); ++i) goldmine_meta::ReadLocalUserFields(*sets->Item(i), *fields);
  // Both lists are handed over only after every contact set was read.
  Node.ContactSets = std::move(sets);
  Node.UserFields = std::move(fields);
}

void QueryAPIMetadata(TGoldmineAliasNode& Node) {
  auto sets = std::make_unique<TGoldMineContactSetList>();
  auto fields = std::make_unique<TGoldMineUserFieldList>();
  // Cleared before the read, so a login or SPFiles error leaves the node empty rather than stale,
  // and the next QueryMetadata reads again.
  Node.ContactSets.reset();
  Node.UserFields.reset();
  {
    // The block ends the library's life before the lists move to the node; its destructor also
    // runs when a raise leaves the block.
    goldmine_meta::TLoggedInLibrary library(Node.Owner->Path);
    TGoldMineDLL& dll = library.DLL;
    // The SQL login is set before Load, as OpenAPI does too.
    if (Node.IsSQL()) goldmine_meta::SetSQLLogin(dll, Node.SQLUserName(), Node.SQLPassword());
    const std::string goldDir = Node.GoldDirArgument();
    dll.Load(Node.Owner->Path, goldDir, goldDir, Node.UserName(), Node.Password());
    if (!goldmine_meta::ReadAPIContactSets(dll, *sets)) RaiseSPFilesError(Node.IsSQL());
    goldmine_meta::ReadAPIUserFields(dll, *fields, true);
  }
  Node.ContactSets = std::move(sets);
  Node.UserFields = std::move(fields);
}

void EnsureSourceField(TGoldmineAliasNode& Node) {
  if (!Node.UserFields) Node.UserFields = std::make_unique<TGoldMineUserFieldList>();
  TGoldMineUserFieldList& list = *Node.UserFields;
  for (int i = 0; i < list.Count(); ++i)
    if (AnsiSameText(list.Item(i)->FieldName, "SOURCE")) return;
  list.Add("CONTACT1", "SOURCE", "Source");
}

TGoldMineContactSetList* GetContactSets(TGoldmineAliasNode& Node) {
  // QueryMetadata returns early when ContactSets is set, so this can still return null.
  if (!Node.ContactSets) QueryMetadata(Node);
  return Node.ContactSets.get();
}

TGoldMineUserFieldList* GetUserFields(TGoldmineAliasNode& Node) {
  // When UserFields is null but ContactSets is set, QueryMetadata does nothing and null comes
  // back.
  if (!Node.UserFields) QueryMetadata(Node);
  return Node.UserFields.get();
}

TGoldMineContactSetNode* FindContactSet(TGoldmineAliasNode& Node, const std::string& Path) {
  return FindContactSetByPath(GetContactSets(Node), Path);
}

bool HasUserFields(const TGoldmineAliasNode& Node) { return Node.UserFields && Node.UserFields->Count() > 0; }

TGoldMineContactSetNode* FindContactSetByPath(const TGoldMineContactSetList* List, const std::string& Path) {
  if (!List) return nullptr;
  // Both sides are normalized, so "c:\gm\data\" finds an entry stored as "C:\GM\DATA"; the first
  // match wins.
  const std::string wanted = NormalizeDirPath(Path);
  for (int i = 0; i < List->Count(); ++i)
    if (NormalizeDirPath(List->Item(i)->Path) == wanted) return List->Item(i);
  return nullptr;
}

void ReadExtraDatabases(TGoldMineContactSetList& List) {
  try {
    const std::string folder = OverridesIniFolder();
    if (folder.empty()) return;
    // The folder is joined without a delimiter, so it must already end in one.
    const std::string file = folder + "XELT_goldmine.ini";
    if (!fileutils::FileExists(file)) return;
    TkvrMemIniFile ini;
    ini.LoadFromFile(file);
    // A missing Count gives -1 and no loop; Count 3 reads Database1 to Database3.
    const int count = ini.ReadInteger("Databases", "Count", -1);
    for (int n = 1; n <= count; ++n) {
      const std::string section = "Database" + std::to_string(n);
      TStringList names;
      ini.ReadSection(section, names);
      if (names.Count() == 0) continue;
      const std::string dirName = ini.ReadString(section, "DirName", "");
      const std::string dirPath = ini.ReadString(section, "DirPath", "");
      const std::string driver = ini.ReadString(section, "Driver", "");
      // Compared exactly, unlike DriverIsSQL: "mssql" here is not SQL.
      if (!dirName.empty() && !dirPath.empty()) List.Add(dirName, dirPath, driver == "MSSQL");
    }
  } catch (const std::exception&) {
  }
}

// ---- pre-queries ---------------------------------------------------------------------------------

TGoldMinePreQueryNode& GetLocalContactSets(const std::string& Dir) {
  auto& entries = GetGoldMinePreQueryCache().LocalQueries;
  // Upper-cased so directories differing only in case share one entry.
  const std::string key = AnsiUpperCase(Dir);
  if (auto found = entries.find(key); found != entries.end()) return *found->second;
  auto node = std::make_unique<TGoldMinePreQueryNode>();
  // A directory without spfiles.dbf still caches an empty node, so later calls do not look again.
  if (goldmine_meta::HasFile(Dir, "spfiles.dbf")) {
    goldmine_meta::ReadLocalContactSets(Dir, node->ContactSets);
    ReadExtraDatabases(node->ContactSets);
  }
  // Inserted only after the fill, and map entries do not move, so the returned reference stays
  // valid.
  return *entries.emplace(key, std::move(node)).first->second;
}

TGoldMinePreQueryNode& GetSQLContactSets(const std::string& SysDir, const std::string& GoldDir,
                                         const std::string& UserName, const std::string& Password,
                                         const std::string& SQLUserName, const std::string& SQLPassword) {
  auto& entries = GetGoldMinePreQueryCache().SQLQueries;
  // The folders, the alias and GoldMine's user name compare without regard to case; the
  // passwords, and the SQL login, which a server may hold case-sensitively, compare exactly. The
  // parts are escaped, so a "|" inside one cannot make two logins one key.
  const std::string key = MakeCacheKey6(AnsiUpperCase(SysDir), AnsiUpperCase(GoldDir), AnsiUpperCase(UserName),
                                        Password, SQLUserName, SQLPassword);
  if (auto found = entries.find(key); found != entries.end()) return *found->second;
  auto node = std::make_unique<TGoldMinePreQueryNode>();
  {
    goldmine_meta::TLoggedInLibrary library(SysDir);
    TGoldMineDLL& dll = library.DLL;
    goldmine_meta::SetSQLLogin(dll, SQLUserName, SQLPassword);
    dll.Load(SysDir, GoldDir, GoldDir, UserName, Password);
    // The false return of a failed SPFiles open is ignored here; the list just stays empty.
    goldmine_meta::ReadAPIContactSets(dll, node->ContactSets);
    ReadExtraDatabases(node->ContactSets);
    goldmine_meta::ReadAPIUserFields(dll, node->UserFields, false);
  }
  return *entries.emplace(key, std::move(node)).first->second;
}

bool FindPreQueriedContactSet(const std::string& DatabaseDir, const std::string& ContactSetPath, std::string& Path,
                              bool& IsSQL) {
  // May read and cache the directory on first use; Path and IsSQL change only on a match.
  TGoldMineContactSetNode* found = FindContactSetByPath(&GetLocalContactSets(DatabaseDir).ContactSets, ContactSetPath);
  if (!found) return false;
  Path = found->Path;
  IsSQL = found->IsSQL;
  return true;
}

bool FindPreQueriedSQLContactSet(const std::string& SysDir, const std::string& GoldDir,
                                 const std::string& ContactSetPath, const std::string& UserName,
                                 const std::string& Password, const std::string& SQLUserName,
                                 const std::string& SQLPassword, std::string& Path, bool& IsSQL) {
  TGoldMinePreQueryNode& node = GetSQLContactSets(SysDir, GoldDir, UserName, Password, SQLUserName, SQLPassword);
  TGoldMineContactSetNode* found = FindContactSetByPath(&node.ContactSets, ContactSetPath);
  if (!found) return false;
  Path = found->Path;
  IsSQL = found->IsSQL;
  return true;
}

// ---- the wizard's worker -------------------------------------------------------------------------

namespace goldmine_meta {

struct TQueryOutcome {
  bool Success = false;
  std::string Message;
};

// Any raised object ends the read as failed with its message, so the waiting window always
// hears back.
void RunQuery(TGoldmineAliasNode& Node, TQueryOutcome& Outcome) {
  // Reset first so a reused outcome never keeps an earlier message.
  Outcome.Success = false;
  Outcome.Message.clear();
  try {
    QueryMetadata(Node);
    Outcome.Success = true;
  } catch (const Exception& e) {
    Outcome.Message = e.Message;
  } catch (const std::exception& e) {
    Outcome.Message = e.what();
  } catch (...) {
    Outcome.Message = "Unknown error";
  }
}

}  // namespace goldmine_meta

TGoldmineAliasQueryMetaDataThread::TGoldmineAliasQueryMetaDataThread(TGoldmineAliasNode* Node, int ATimeOut,
                                                                     TOnDone AOnDone)
    : TimeOut(ATimeOut), AliasNode(Node), OnDone(std::move(AOnDone)) {
  // Taken now, on the caller's thread: a read under a time-out never touches the node itself.
  if (TimeOut > 0) FCopy = Node->CloneForQuery();
}

void TGoldmineAliasQueryMetaDataThread::Start() {
  // The captured shared pointer keeps the object alive until Execute returns. shared_from_this
  // requires that a shared_ptr already owns it; otherwise it throws std::bad_weak_ptr.
  std::thread([self = shared_from_this()] { self->Execute(); }).detach();
}

void TGoldmineAliasQueryMetaDataThread::Execute() {
  if (TimeOut > 0) {
    // Captured by value as shared pointers, so the query's objects live as long as the lambda
    // holds them, even past the time-out.
    auto outcome = std::make_shared<goldmine_meta::TQueryOutcome>();
    std::shared_ptr<TGoldmineAliasNode> copy = FCopy;
    const bool inTime = RunThreadWithTimeout(static_cast<uint32_t>(TimeOut),
                                             [copy, outcome] { goldmine_meta::RunQuery(*copy, *outcome); });
    if (inTime) {
      Success = outcome->Success;
      Message = outcome->Message;
      // Lists are taken only when the read succeeded in time; a failed read leaves the node as it
      // was.
      if (Success) AliasNode->TakeMetadataFrom(*copy);
    } else {
      Success = false;
      Message = GoldMineQueryTimedOutMessage;
    }
  } else {
    goldmine_meta::TQueryOutcome outcome;
    goldmine_meta::RunQuery(*AliasNode, outcome);
    Success = outcome.Success;
    Message = outcome.Message;
  }
  // Drops this object's hold on the clone; a lambda still running keeps its own.
  FCopy.reset();
  if (OnDone) OnDone(Success, AliasNode, Message);
}

void StartAliasQueryThread(TGoldmineAliasNode* Node, int TimeOut, TGoldmineAliasQueryMetaDataThread::TOnDone OnDone) {
  // The temporary shared_ptr dies at once; the thread's capture keeps the object alive.
  std::make_shared<TGoldmineAliasQueryMetaDataThread>(Node, TimeOut, std::move(OnDone))->Start();
}
