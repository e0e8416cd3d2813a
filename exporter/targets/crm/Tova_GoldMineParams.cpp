/*
 * Keeps one object per GoldMine system directory and per database name in a locked, process-wide
 * registry, so callers asking for the same folder share one object and its cached aliases. A
 * system directory reads its aliases from dbalias.ini and GM.ini once, on first use, and FindAlias
 * falls back to a placeholder node. Alias node setters drop the node's metadata when a value it
 * depends on changes, and OpenAPI logs the library in for one contact set. The remaining functions
 * find system directories through the Windows registry and judge directories by the files they
 * hold.
 */
#include "exporter/targets/crm/Tova_GoldMineParams.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <optional>

#include "components/base/containers/kvrHashMaps.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/crm/Tova_GoldMineDLL.h"
#include "exporter/targets/crm/Tova_GoldMineMetadata.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace goldmine_params {

std::mutex RegistryLock;
std::unique_ptr<TStringToObjectHash> Registry;

TStringToObjectHash& ParameterRegistry() {
  // Built on first use; every caller shown holds RegistryLock around it.
  if (!Registry) Registry = std::make_unique<TStringToObjectHash>();
  return *Registry;
}

// The file of that name in the folder, found without regard to letter case; empty when missing.
std::string FileIn(const std::string& Folder, const std::string& Name) {
  // An empty folder gives "" without a lookup, so a bare file name is never probed.
  if (Folder.empty()) return "";
  return fileutils::ExistingFileIgnoringCase(fileutils::IncludeTrailingPathDelimiter(Folder) + Name);
}

// The modification time of a file in seconds; none when it is missing.
std::optional<long long> FileDate(const std::string& File) {
  if (File.empty()) return std::nullopt;
  struct stat st {};
  // A failed stat gives no date.
  if (stat(fileutils::ToSystemName(File).c_str(), &st) != 0) return std::nullopt;
  return static_cast<long long>(st.st_mtime);
}

std::string WithoutTrailingColon(const std::string& Text) {
  // Only one colon goes: "Sales::" becomes "Sales:".
  if (!Text.empty() && Text.back() == ':') return Text.substr(0, Text.size() - 1);
  return Text;
}

std::string WithoutTrailingDelimiter(const std::string& Text) {
  if (!Text.empty() && Text.back() == fileutils::PathDelim) return Text.substr(0, Text.size() - 1);
  return Text;
}

// The ini file's contents; empty when it is missing or cannot be read.
std::unique_ptr<TkvrMemIniFile> LoadIni(const std::string& File) {
  auto ini = std::make_unique<TkvrMemIniFile>();
  if (!File.empty()) {
    try {
      ini->LoadFromFile(File);
    } catch (const std::exception&) {
      // Cleared so a half-read file counts as empty; callers always get an object to read from.
      ini->Clear();
    }
  }
  return ini;
}

// The value of the first "Name=value" line of the file whose name matches (letter case
// ignored), trimmed; empty when there is none.
std::string ValueOfLines(const std::string& File, const std::string& Name) {
  std::ifstream in(fileutils::ToSystemName(File), std::ios::binary);
  std::string line;
  // An unopened file ends the loop at once and gives "". Sections are ignored, so a matching line
  // in any section counts.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // "  GoldDir = C:\GM " gives "C:\GM".
    if (AnsiSameText(Trim(line.substr(0, eq)), Name)) return Trim(line.substr(eq + 1));
  }
  return "";
}

}  // namespace goldmine_params

// ---- the parameter registry ---------------------------------------------------------------------

TGoldmineParameterSysDir* GetSysDirParameter(const std::string& Dir) {
  // The trailing delimiter makes "C:\GM" and "C:\GM\" one key; the prefix keeps system-directory
  // and database entries apart in one hash.
  const std::string path = fileutils::IncludeTrailingPathDelimiter(Dir);
  const std::string key = "SysDir\t" + AnsiUpperCase(path);
  std::lock_guard lock(goldmine_params::RegistryLock);
  TStringToObjectHash& registry = goldmine_params::ParameterRegistry();
  if (auto* found = dynamic_cast<TGoldmineParameterSysDir*>(registry.GetObject(key))) return found;
  // The new object stays in the registry, and later calls with the same folder get this same
  // pointer.
  auto* made = new TGoldmineParameterSysDir(path);
  registry.SetValue(key, static_cast<TObject*>(made));
  return made;
}

TGoldmineParameterGoldDir* GetGoldDirParameter(const std::string& Name) {
  // Only case is ignored; unlike system directories, a trailing delimiter makes another key.
  const std::string key = "GoldDir\t" + AnsiUpperCase(Name);
  std::lock_guard lock(goldmine_params::RegistryLock);
  TStringToObjectHash& registry = goldmine_params::ParameterRegistry();
  if (auto* found = dynamic_cast<TGoldmineParameterGoldDir*>(registry.GetObject(key))) return found;
  auto* made = new TGoldmineParameterGoldDir();
  made->SetName(Name);
  registry.SetValue(key, static_cast<TObject*>(made));
  return made;
}

// ---- TGoldmineParameterSysDir ---------------------------------------------------------------------

TGoldmineParameterSysDir::TGoldmineParameterSysDir(const std::string& Dir)
    : Placeholder(std::make_unique<TGoldmineAliasNode>(this, true)),
      Path(fileutils::IncludeTrailingPathDelimiter(Dir)) {}

TGoldmineParameterSysDir::~TGoldmineParameterSysDir() = default;

bool TGoldmineParameterSysDir::IsValid() const { return IsValidSystemDir(Path); }

TGoldmineAliasList* TGoldmineParameterSysDir::GetAliases() {
  // An invalid directory gives null without reading aliases. Once read, the list is kept and never
  // read again.
  if (!IsValid()) return nullptr;
  if (!Aliases) Aliases = ReadAliasList(*this);
  return Aliases.get();
}

TGoldmineAliasNode* TGoldmineParameterSysDir::FindAlias(const std::string& Name) {
  if (TGoldmineAliasList* aliases = GetAliases())
    for (const auto& node : *aliases)
      if (node->NameMatches(Name)) return node.get();
  // No match, or an invalid directory, gives the placeholder, so callers always get a node.
  return Placeholder.get();
}

// ---- TGoldmineParameterGoldDir --------------------------------------------------------------------

void TGoldmineParameterGoldDir::SetName(const std::string& Value) {
  Name = Value;
  // "MSSQL:Sales" is an SQL server, "GOLDMINE:x" a non-SQL server alias, anything else a local
  // directory.
  if (StartsWithText("MSSQL", Value, false)) {
    IsLocalDir = false;
    IsSQL = true;
  } else if (StartsWithText("GOLDMINE", Value, false)) {
    IsLocalDir = false;
    IsSQL = false;
  } else {
    IsLocalDir = true;
    IsSQL = false;
  }
}

bool TGoldmineParameterGoldDir::IsValid() const { return !IsLocalDir || IsValidDatabaseDir(Name); }

// ---- TGoldmineAliasNode ------------------------------------------------------------------------

TGoldmineAliasNode::TGoldmineAliasNode(TGoldmineParameterSysDir* AOwner, bool AIsPlaceholder)
    : Owner(AOwner), IsPlaceholder(AIsPlaceholder) {}

TGoldmineAliasNode::~TGoldmineAliasNode() = default;

// Copies the name, type, database and Login only; credentials and metadata stay behind, which is
// why CloneForQuery copies the credentials itself.
void TGoldmineAliasNode::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TGoldmineAliasNode*>(Source)) {
    Name = other->Name;
    ServerType = other->ServerType;
    FDatabase = other->FDatabase;
    Login = other->Login;
    return;
  }
  TPersistent::Assign(Source);
}

bool TGoldmineAliasNode::IsValid() const { return !IsLocal() || IsValidDatabaseDir(FDatabase); }

std::string TGoldmineAliasNode::DisplayText() const {
  if (FDatabase.empty()) return Name;
  return Name + " [" + FDatabase + "]";
}

bool TGoldmineAliasNode::NameMatches(const std::string& Text) const {
  return AnsiSameText(goldmine_params::WithoutTrailingColon(Name), goldmine_params::WithoutTrailingColon(Text));
}

std::string TGoldmineAliasNode::GoldDirArgument() const {
  if (IsLocal()) return FDatabase;
  // "Sales" becomes "Sales:"; a name already holding a colon is passed unchanged.
  if (Name.find(':') != std::string::npos) return Name;
  return Name + ":";
}

void TGoldmineAliasNode::SetDatabase(const std::string& Value) {
  // An ordinary node assigns without clearing. The placeholder clears only on a real change:
  // "C:\GM\" after "c:\gm" keeps its metadata.
  if (!IsPlaceholder) {
    FDatabase = Value;
    return;
  }
  using goldmine_params::WithoutTrailingDelimiter;
  if (AnsiUpperCase(WithoutTrailingDelimiter(FDatabase)) != AnsiUpperCase(WithoutTrailingDelimiter(Value))) {
    FDatabase = Value;
    ClearMetadata();
  }
}

void TGoldmineAliasNode::SetUserName(const std::string& Value) {
  if (Value == FUserName) return;
  FUserName = Value;
  // Local reads use only the database directory, so GoldMine credentials matter only to server
  // aliases.
  if (!IsLocal()) ClearMetadata();
}

void TGoldmineAliasNode::SetPassword(const std::string& Value) {
  if (Value == FPassword) return;
  FPassword = Value;
  if (!IsLocal()) ClearMetadata();
}

void TGoldmineAliasNode::SetSQLUserName(const std::string& Value) {
  if (Value == FSQLUserName) return;
  FSQLUserName = Value;
  // SQL credentials clear the metadata even on a local node.
  ClearMetadata();
}

void TGoldmineAliasNode::SetSQLPassword(const std::string& Value) {
  if (Value == FSQLPassword) return;
  FSQLPassword = Value;
  ClearMetadata();
}

void TGoldmineAliasNode::ClearMetadata() {
  ContactSets.reset();
  UserFields.reset();
}

void TGoldmineAliasNode::OpenAPI(TGoldMineDLL& DLL, const TGoldMineContactSetNode& ContactSet) const {
  // The SQL login is needed when either the alias or the contact set is SQL.
  const bool sql = IsSQL() || ContactSet.IsSQL;
  if (sql && DLL.GMW_SetSQLUserPass(FSQLUserName.c_str(), FSQLPassword.c_str()) == 0)
    RaiseGoldMineConnectError("Invalid SQL username or password");
  DLL.Load(Owner->Path, GoldDirArgument(), ContactSet.Path, FUserName, FPassword);
  if (sql) {
    // For SQL, SPFiles is opened only to prove the login works, then closed again.
    const int32_t table = DLL.GMW_DB_Open("SPFiles");
    if (!table) RaiseSPFilesError(IsSQL());
    DLL.GMW_DB_Close(table);
  }
}

std::unique_ptr<TGoldmineAliasNode> TGoldmineAliasNode::CloneForQuery() const {
  // Same owner and placeholder flag, but no metadata, so a query on the clone always reads afresh.
  auto copy = std::make_unique<TGoldmineAliasNode>(Owner, IsPlaceholder);
  copy->Assign(this);
  copy->FUserName = FUserName;
  copy->FPassword = FPassword;
  copy->FSQLUserName = FSQLUserName;
  copy->FSQLPassword = FSQLPassword;
  return copy;
}

void TGoldmineAliasNode::TakeMetadataFrom(TGoldmineAliasNode& Other) {
  // The moves leave Other's lists null.
  ContactSets = std::move(Other.ContactSets);
  UserFields = std::move(Other.UserFields);
}

// ---- directories ------------------------------------------------------------------------------

void FindGoldMineSystemDirs(TStringList& Items, std::string& DefaultDir) {
  TStringList result;
  // Case-insensitive, so paths differing only in case are added once.
  result.SetCaseSensitive(false);
  std::string programPath;
  for (const char* program : {"GMW.exe", "GMW7.exe", "GMW6.exe", "GMW5.exe"}) {
    try {
      TRegistry reg(KEY_READ);
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      if (!reg.OpenKeyReadOnly(std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + program))
        continue;
      // The program path comes from the first key found, in the order listed.
      if (programPath.empty()) programPath = reg.ReadString("");
      std::vector<std::string> pieces;
      SplitIntoStrings(reg.ReadString("Path"), ';', pieces, 0);
      for (const std::string& piece : pieces)
        if (result.IndexOf(piece) < 0) result.Add(piece);
    } catch (const std::exception&) {
      // A key or value that cannot be read is passed over like a missing one.
    }
  }
  Items.Assign(&result);
  // A DefaultDir the caller already filled is kept.
  if (DefaultDir.empty()) DefaultDir = fileutils::ExtractFilePath(programPath);
}

bool IsValidSystemDir(const std::string& Dir) {
  using goldmine_params::FileIn;
  if (Dir.empty() || !fileutils::DirectoryExists(Dir)) return false;
  // Any one of the three license files is enough.
  return !FileIn(Dir, "license.dbf").empty() || !FileIn(Dir, "license.bin").empty() ||
         !FileIn(Dir, "licenseGM.bin").empty();
}

bool IsValidDatabaseDir(const std::string& Dir) {
  using goldmine_params::FileIn;
  if (Dir.empty() || !fileutils::DirectoryExists(Dir)) return false;
  // Both files must be present.
  return !FileIn(Dir, "CAL.dbf").empty() && !FileIn(Dir, "SPFILES.dbf").empty();
}

std::string DefaultBaseDirPath(const std::string& SysDir) {
  using goldmine_params::FileDate;
  using goldmine_params::FileIn;
  const std::string p = fileutils::IncludeTrailingPathDelimiter(SysDir);
  const std::string base = p + "GMBase";
  // No CAL.dbf in the folder gives GMBase, and none in GMBase gives the folder. When both exist,
  // the folder wins only when GMBase's file is strictly newer; equal times give GMBase.
  const auto a = FileDate(FileIn(p, "CAL.dbf"));
  const auto b = FileDate(FileIn(base, "CAL.dbf"));
  if (!a) return base;
  if (!b) return p;
  return *b > *a ? p : base;
}

TGoldmineParameterGoldDir* DefaultBaseDir(const std::string& SysDir) {
  return GetGoldDirParameter(DefaultBaseDirPath(SysDir));
}

TGoldmineParameterGoldDir* GoldDirOfSysDir(const TGoldmineParameterSysDir& SysDir) {
  const std::string file = goldmine_params::FileIn(SysDir.Path, "gm.ini");
  // Takes any "GoldDir=" line, whatever its section, unlike ReadAliasList, which reads only
  // [GoldMine].
  const std::string value = file.empty() ? std::string() : goldmine_params::ValueOfLines(file, "GoldDir");
  if (!value.empty()) return GetGoldDirParameter(value);
  return DefaultBaseDir(SysDir.Path);
}

std::unique_ptr<TGoldmineAliasList> ReadAliasList(TGoldmineParameterSysDir& SysDir) {
  using goldmine_params::FileIn;
  auto list = std::make_unique<TGoldmineAliasList>();
  const std::string p = SysDir.Path;
  const std::string aliasFile = FileIn(p, "dbalias.ini");
  if (!aliasFile.empty()) {
    std::unique_ptr<TkvrMemIniFile> ini = goldmine_params::LoadIni(aliasFile);
    TStringList sections;
    ini->ReadSections(sections);
    for (int i = 0; i < sections.Count(); ++i) {
      const std::string& section = sections.Strings(i);
      // Only sections whose names begin with "Alias" count, and those without a Name are skipped.
      if (!StartsWithText("Alias", section, false)) continue;
      const std::string name = ini->ReadString(section, "Name", "");
      if (name.empty()) continue;
      auto node = std::make_unique<TGoldmineAliasNode>(&SysDir);
      node->Name = name;
      node->ServerType = ini->ReadString(section, "ServerType", "");
      node->SetDatabase(ini->ReadString(section, "Database", ""));
      node->Login = ini->ReadString(section, "Login", "");
      // For SQL aliases, Login becomes the SQL user name.
      if (node->IsSQL()) node->SetSQLUserName(node->Login);
      list->push_back(std::move(node));
    }
  }
  std::string goldDir;
  const std::string gmIni = FileIn(p, "GM.ini");
  if (!gmIni.empty()) goldDir = Trim(goldmine_params::LoadIni(gmIni)->ReadString("GoldMine", "GoldDir", ""));

  if (!list->empty()) {
    // A default index is set only when there are several aliases and one matches GoldDir; the
    // first match wins.
    if (list->size() > 1 && !goldDir.empty())
      for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i]->NameMatches(goldDir)) {
          SysDir.DefaultAliasIndex = static_cast<int>(i);
          break;
        }
    return list;
  }
  // With no aliases, a single node is made from GoldDir, or from the default base directory when
  // GoldDir is empty.
  auto node = std::make_unique<TGoldmineAliasNode>(&SysDir);
  if (!goldDir.empty()) {
    // Case-sensitive here, unlike SetName's test.
    if (goldDir.compare(0, 5, "MSSQL") == 0) {
      node->ServerType = "MSSQL";
      node->Name = goldDir;
    } else {
      node->SetDatabase(goldDir);
    }
  } else {
    node->SetDatabase(DefaultBaseDirPath(p));
  }
  list->push_back(std::move(node));
  return list;
}

void RaiseGoldMineConnectError(const std::string& Text) {
  // Every connect error carries this prefix before the caller's text.
  throw ETovaConnector("Error connecting to GoldMine:\r\n\r\n" + Text);
}

void RaiseSPFilesError(bool ServerAlias) {
  std::string text = "There was a problem connecting to GoldMine.\r\nSPFiles could not be opened.";
  // The hint about the SQL login is added only for server aliases.
  if (ServerAlias) text += "\r\n\r\nMake sure your SQL username and password are correct.";
  throw ETovaConnector(text);
}
