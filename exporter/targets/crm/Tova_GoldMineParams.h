#pragma once
// GoldMine installations as the exporter sees them: a system directory (the program and its
// licence files) offers databases, local dBASE directories or named aliases of a database
// server. One object per system directory and one per database name live for the whole run,
// so every part of the program that names the same directory shares its cached lists.
//
// GoldMine's folders come from a case-insensitive file system, so the files named here are
// found without regard to letter case; paths use the platform's delimiter.
//
// The objects are used from the main thread and from the metadata reader, never at once: the
// main thread waits while the reader runs. Nothing is locked.

#include <memory>
#include <string>
#include <vector>

#include "platform/classes.h"

class TGoldMineDLL;
class TGoldmineAliasNode;
class TGoldMineContactSetList;
class TGoldMineContactSetNode;
class TGoldMineUserFieldList;
class TStringList;

using TGoldmineAliasList = std::vector<std::unique_ptr<TGoldmineAliasNode>>;

class TGoldmineParameter : public TObject {};

class TGoldmineParameterSysDir : public TGoldmineParameter {
public:
  explicit TGoldmineParameterSysDir(const std::string& Dir);
  ~TGoldmineParameterSysDir() override;
  TGoldmineParameterSysDir(const TGoldmineParameterSysDir&) = delete;
  TGoldmineParameterSysDir& operator=(const TGoldmineParameterSysDir&) = delete;

  // IsValidSystemDir(Path).
  bool IsValid() const;
  // The databases: null when the directory is not valid; read once by ReadAliasList and kept.
  TGoldmineAliasList* GetAliases();
  // The first alias whose name matches, else the Placeholder. An empty name matches an alias
  // without a name.
  TGoldmineAliasNode* FindAlias(const std::string& Name);

  std::unique_ptr<TGoldmineAliasList> Aliases;
  // A local database directory the user types in.
  std::unique_ptr<TGoldmineAliasNode> Placeholder;
  // The directory as first given, with a trailing delimiter.
  std::string Path;
  int DefaultAliasIndex = 0;
};

class TGoldmineParameterGoldDir : public TGoldmineParameter {
public:
  // A name beginning with "MSSQL" is an SQL database, one beginning with "GOLDMINE" another
  // server alias, anything else a local directory (letter case ignored).
  void SetName(const std::string& Value);
  // A server database always; a local directory when it is a database directory.
  bool IsValid() const;

  std::string Name;
  bool IsLocalDir = false;
  bool IsSQL = false;
};

// One database of a system directory.
class TGoldmineAliasNode : public TPersistent {
public:
  explicit TGoldmineAliasNode(TGoldmineParameterSysDir* Owner, bool IsPlaceholder = false);
  ~TGoldmineAliasNode() override;
  TGoldmineAliasNode(const TGoldmineAliasNode&) = delete;
  TGoldmineAliasNode& operator=(const TGoldmineAliasNode&) = delete;

  // From another node: Name, ServerType, Database and Login; else the base assignment.
  void Assign(const TPersistent* Source) override;

  bool IsLocal() const { return ServerType.empty(); }
  bool IsSQL() const { return ServerType == "MSSQL"; }
  // A local database must be a database directory; a server alias is always valid.
  bool IsValid() const;
  // Name, and " [Database]" when there is a database text.
  std::string DisplayText() const;
  // Name and Text compared without regard to case, each without a trailing ":".
  bool NameMatches(const std::string& Text) const;
  // The GoldDir text for the library: the directory of a local database, else the name
  // ending in ":".
  std::string GoldDirArgument() const;

  // The setters drop the cached metadata when the value changes (see each).
  // On the Placeholder, compares upper-cased and without a trailing delimiter and clears on a
  // change; on any other node only sets the value.
  void SetDatabase(const std::string& Value);
  // Clear unless the database is local.
  void SetUserName(const std::string& Value);
  void SetPassword(const std::string& Value);
  // Always clear on a change.
  void SetSQLUserName(const std::string& Value);
  void SetSQLPassword(const std::string& Value);
  // Drops the contact sets and user fields, so that they are read again.
  void ClearMetadata();

  const std::string& Database() const { return FDatabase; }
  const std::string& UserName() const { return FUserName; }
  const std::string& Password() const { return FPassword; }
  const std::string& SQLUserName() const { return FSQLUserName; }
  const std::string& SQLPassword() const { return FSQLPassword; }

  // Logs the library into this database for one contact set; with SQL first the SQL login,
  // and afterwards a check that "SPFiles" opens.
  void OpenAPI(TGoldMineDLL& DLL, const TGoldMineContactSetNode& ContactSet) const;

  // A node of the same owner with the same database and logins and no metadata, for a read
  // that must not touch this node until it has succeeded.
  std::unique_ptr<TGoldmineAliasNode> CloneForQuery() const;
  // Takes the metadata the other node read.
  void TakeMetadataFrom(TGoldmineAliasNode& Other);

  TGoldmineParameterSysDir* Owner;
  // As read from "dbalias.ini"; ServerType is empty for a local dBASE directory.
  std::string Name;
  std::string ServerType;
  std::string Login;
  bool IsPlaceholder;
  // Null until read.
  std::unique_ptr<TGoldMineContactSetList> ContactSets;
  std::unique_ptr<TGoldMineUserFieldList> UserFields;

private:
  std::string FDatabase;
  std::string FUserName;
  std::string FPassword;
  std::string FSQLUserName;
  std::string FSQLPassword;
};

// The process-wide objects, made on first use. The system directory's key is its path
// upper-cased with a trailing delimiter, the database's its name upper-cased.
TGoldmineParameterSysDir* GetSysDirParameter(const std::string& Dir);
TGoldmineParameterGoldDir* GetGoldDirParameter(const std::string& Name);

// Replaces Items with the folders that GoldMine's programs name in their App Paths keys; when
// DefaultDir is empty, it becomes the folder of the first program found.
void FindGoldMineSystemDirs(TStringList& Items, std::string& DefaultDir);
// Dir holds "license.dbf", "license.bin" or "licenseGM.bin".
bool IsValidSystemDir(const std::string& Dir);
// Dir holds "CAL.dbf" and "SPFILES.dbf".
bool IsValidDatabaseDir(const std::string& Dir);
// The base directory by the dates of "CAL.dbf" in the system directory and in its "GMBase".
std::string DefaultBaseDirPath(const std::string& SysDir);
TGoldmineParameterGoldDir* DefaultBaseDir(const std::string& SysDir);
// The database "gm.ini" names, else the base directory.
TGoldmineParameterGoldDir* GoldDirOfSysDir(const TGoldmineParameterSysDir& SysDir);
// The databases of "dbalias.ini", else the one that "GM.ini" or the base directory gives;
// sets the system directory's DefaultAliasIndex.
std::unique_ptr<TGoldmineAliasList> ReadAliasList(TGoldmineParameterSysDir& SysDir);

// "Error connecting to GoldMine:", two line breaks and the text.
[[noreturn]] void RaiseGoldMineConnectError(const std::string& Text);
// SPFiles could not be opened; for a server alias with the hint on the SQL login.
[[noreturn]] void RaiseSPFilesError(bool ServerAlias);
