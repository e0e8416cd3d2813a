#pragma once
// What a GoldMine database holds that the exporter asks about: its contact sets (the "SPFiles"
// table) and the user fields of their "CONTUDEF" tables. A local dBASE database is read straight
// from its tables, read only; a server alias through GoldMine's API library. The metadata of a
// database is kept on its alias node; the settings check asks a cache of pre-queries; the
// wizard reads on a worker thread under a time-out.
//
// A read fills lists of its own and hands them over only when the whole read succeeded, so a
// node never holds half a read counted as done; a read given up at its time-out changes
// nothing, and the next attempt reads again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/localdb/localdb.h"

class TGoldmineAliasNode;

class TGoldMineContactSetNode : public TObject {
public:
  std::string Name;  // DIRNAME
  std::string Path;  // DIRPATH
  bool IsSQL = false;  // DRIVER, trimmed and upper-cased, is "MSSQL"
};

class TGoldMineContactSetList : public TObject {
public:
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TGoldMineContactSetNode* Item(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TGoldMineContactSetNode* Add(std::string Name, std::string Path, bool IsSQL);

private:
  std::vector<std::unique_ptr<TGoldMineContactSetNode>> FItems;
};

class TGoldMineUserFieldNode : public TObject {
public:
  std::string TableName;  // DBFNAME
  std::string FieldName;  // FIELD_NAME, upper-cased
  std::string Label;      // LOCALLABEL, or FIELDDESC where that is empty
};

class TGoldMineUserFieldList : public TObject {
public:
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TGoldMineUserFieldNode* Item(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TGoldMineUserFieldNode* Add(std::string TableName, std::string FieldName, std::string Label);

private:
  std::vector<std::unique_ptr<TGoldMineUserFieldNode>> FItems;
};

class TGoldMinePreQueryNode : public TObject {
public:
  TGoldMineContactSetList ContactSets;
  TGoldMineUserFieldList UserFields;
};

// The pre-queries of the run: by database directory, and by the six texts of an SQL login;
// both keys compared without regard to case. Entries stay until the program ends.
class TGoldMinePreQueryCache : public TObject {
public:
  std::map<std::string, std::unique_ptr<TGoldMinePreQueryNode>> LocalQueries;
  std::map<std::string, std::unique_ptr<TGoldMinePreQueryNode>> SQLQueries;
};
TGoldMinePreQueryCache& GetGoldMinePreQueryCache();

// "spfiles.dbf" of a database directory, opened read only by the constructor.
class TLocalGoldMineConn : public TObject {
public:
  explicit TLocalGoldMineConn(const std::string& Dir);
  localdb::TAdsConnection Connection;
  localdb::TAdsTable Table;
};

// "contudef.dbf" of a contact-set directory; Table is null when it cannot be opened.
class TContUDef : public TObject {
public:
  explicit TContUDef(const std::string& Dir);
  localdb::TAdsConnection Connection;
  std::unique_ptr<localdb::TAdsTable> Table;
};

// KEY0 to KEY9, or nine characters beginning with USERDEF (on the upper-cased name).
bool IsUserFieldName(const std::string& UpperName);
// Upper-cased, trimmed, one trailing delimiter removed.
std::string NormalizeDirPath(const std::string& Path);

// Reads the node's metadata unless it has it: local tables or the API, then EnsureSourceField.
void QueryMetadata(TGoldmineAliasNode& Node);
void QueryLocalMetadata(TGoldmineAliasNode& Node);
void QueryAPIMetadata(TGoldmineAliasNode& Node);
// Appends CONTACT1 "SOURCE" ("Source") when no user field is named SOURCE.
void EnsureSourceField(TGoldmineAliasNode& Node);
TGoldMineContactSetList* GetContactSets(TGoldmineAliasNode& Node);
TGoldMineUserFieldList* GetUserFields(TGoldmineAliasNode& Node);
TGoldMineContactSetNode* FindContactSet(TGoldmineAliasNode& Node, const std::string& Path);
// The node has user fields already read; reads nothing.
bool HasUserFields(const TGoldmineAliasNode& Node);
TGoldMineContactSetNode* FindContactSetByPath(const TGoldMineContactSetList* List, const std::string& Path);

// The extra contact sets of "XELT_goldmine.ini" (read from the folder of the overrides file);
// every error is swallowed.
void ReadExtraDatabases(TGoldMineContactSetList& List);

// The pre-query cache, for the settings check; a fill that raises stores nothing.
TGoldMinePreQueryNode& GetLocalContactSets(const std::string& Dir);
TGoldMinePreQueryNode& GetSQLContactSets(const std::string& SysDir, const std::string& GoldDir,
                                         const std::string& UserName, const std::string& Password,
                                         const std::string& SQLUserName, const std::string& SQLPassword);
bool FindPreQueriedContactSet(const std::string& DatabaseDir, const std::string& ContactSetPath, std::string& Path,
                              bool& IsSQL);
bool FindPreQueriedSQLContactSet(const std::string& SysDir, const std::string& GoldDir,
                                 const std::string& ContactSetPath, const std::string& UserName,
                                 const std::string& Password, const std::string& SQLUserName,
                                 const std::string& SQLPassword, std::string& Path, bool& IsSQL);

// The wizard's read of a node's metadata on a thread of its own; it frees itself when it ends.
// With a time-out above 0 the read runs under it on a copy of the node, whose lists the node
// takes only when the read ended in time and succeeded. OnDone runs on the worker.
class TGoldmineAliasQueryMetaDataThread : public std::enable_shared_from_this<TGoldmineAliasQueryMetaDataThread> {
public:
  using TOnDone = std::function<void(bool Success, TGoldmineAliasNode* AliasNode, const std::string& Message)>;
  TGoldmineAliasQueryMetaDataThread(TGoldmineAliasNode* Node, int TimeOut, TOnDone OnDone);
  void Start();

  int TimeOut;
  TGoldmineAliasNode* AliasNode;
  bool Success = false;
  std::string Message;
  TOnDone OnDone;

private:
  void Execute();
  std::shared_ptr<TGoldmineAliasNode> FCopy;
};

inline constexpr char GoldMineQueryTimedOutMessage[] = "Could not read GoldMine database list.  Operation timed out.";

void StartAliasQueryThread(TGoldmineAliasNode* Node, int TimeOut, TGoldmineAliasQueryMetaDataThread::TOnDone OnDone);
