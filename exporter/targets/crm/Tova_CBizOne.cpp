/*
 * Finds the target application's installation and its "cbizone.ini" files, reads from the first
 * ini file that names a data source whether the database is reached through ODBC or through a
 * database file, and builds the matching connection string. The configuration classes store that
 * choice in DatabaseType on each save and check it again in IsComplete, so saved settings stop
 * counting as complete once the machine switches. TCBizOneDatabase opens one connection and then
 * fills per-table lookup lists from the Lookup table. GetCBizOneDatabase and GetCBizOneMetaData
 * each keep one instance per key in the shared connection cache, created under its lock. Captions
 * come from an XML file in the installation, and user values come from a per-user registry key.
 */
#include "exporter/targets/crm/Tova_CBizOne.h"

#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/ado/ado.h"
#include "platform/ado/connstring.h"
#include "platform/ansicase.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace cbizone {

const char AppPathsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\cBizOne.exe";
const char SettingsKey[] = "Software\\VB and VBA Program Settings\\cBizOne\\General";

// Reads the default value of the App Paths key under HKLM and returns the folder part of that
// executable path. A missing key, an empty value or a read that throws all give an empty string,
// so callers only need to test for empty.
std::string AppPathsFolder() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(AppPathsKey)) return {};
  try {
    const std::string exe = reg.ReadString("");
    return exe.empty() ? std::string() : fileutils::ExtractFilePath(exe);
  } catch (const std::exception&) {
    return {};
  }
}

bool HoldsCBizOne(const std::string& Folder) {
  // An empty folder and a folder without the executable both count as no installation. The
  // delimiter is added so a folder given without one still forms a full file path.
  return !Folder.empty() && fileutils::FileExists(fileutils::IncludeTrailingPathDelimiter(Folder) + "cBizOne.exe");
}

}  // namespace cbizone

// Example: TargetTableName(TargetTableIndex(" consultants ")) gives "Consultants" and prefix "CS",
// while "Leads" gives 0 and so "Contacts" and "CN".
int TargetTableIndex(std::string_view Name) {
  const std::string name = Trim(Name);
  if (AnsiSameText(name, "Consultants")) return 1;
  return 0;
}

std::string TargetTableName(int Index) { return Index == 1 ? "Consultants" : "Contacts"; }

std::string TargetTablePrefix(int Index) { return Index == 1 ? "CS" : "CN"; }

// ---- TCBizOneConfiguration -------------------------------------------------------------------

void TCBizOneConfiguration::CreateProperties() {
  // The export subclass calls this first from its own CreateProperties, so these six properties
  // exist before its five are added.
  CreateProperty(Database, "Database");
  CreateProperty(SU, "SU");
  CreateProperty(SP, "SP");
  CreateProperty(Server, "Server");
  CreateProperty(SQLDatabase, "SQLDatabase");
  CreateProperty(DatabaseType, "DatabaseType");
}

// FindCBizOneDSN runs on every call, so the answer follows the ini files as they are now. Example:
// saved DatabaseType "Access" while an ini file now names a data source makes the comparison with
// "SQL" fail, and false is returned whatever ForReuse is.
bool TCBizOneConfiguration::IsComplete(bool ForReuse) const {
  std::string dsn;
  const bool usesDSN = FindCBizOneDSN(dsn);
  if (!AnsiSameText(DatabaseType->Value, usesDSN ? "SQL" : "Access")) return false;
  if (ForReuse) return usesDSN ? SP->Remember : true;
  if (!usesDSN) return fileutils::FileExists(Database->Value);
  return SP->Remember && !SU->IsBlank();
}

// SP is copied through its own Assign rather than through Value like the other five. Any source
// that is not a cBizOne configuration goes to the base class instead.
void TCBizOneConfiguration::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TCBizOneConfiguration*>(Source);
  if (!other) {
    TConnectorConfiguration::Assign(Source);
    return;
  }
  Database->Value = other->Database->Value;
  SU->Value = other->SU->Value;
  SP->Assign(other->SP);
  Server->Value = other->Server->Value;
  SQLDatabase->Value = other->SQLDatabase->Value;
  DatabaseType->Value = other->DatabaseType->Value;
}

// The base class runs first. DatabaseType is then overwritten from the current ini files, so the
// next IsComplete compares against the mode in use at save time.
void TCBizOneConfiguration::BeforeSave() {
  TConnectorConfiguration::BeforeSave();
  std::string dsn;
  DatabaseType->Value = FindCBizOneDSN(dsn) ? "SQL" : "Access";
}

void TCBizOneExportConfiguration::CreateProperties() {
  TCBizOneConfiguration::CreateProperties();
  CreateProperty(TargetTable, "TargetTable");
  CreateProperty(Categories, "Categories");
  CreateProperty(Groups, "Groups");
  CreateProperty(Owners, "Owners");
  CreateProperty(MakePrivate, "MakePrivate");
}

// The export fields are copied only when Source is an export configuration. The base Assign runs
// for every source, so a plain TCBizOneConfiguration still passes its six connection settings and
// anything else reaches TConnectorConfiguration::Assign.
void TCBizOneExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TCBizOneExportConfiguration*>(Source)) {
    TargetTable->Value = other->TargetTable->Value;
    Categories->Value = other->Categories->Value;
    Groups->Value = other->Groups->Value;
    Owners->Value = other->Owners->Value;
    MakePrivate->Value = other->MakePrivate->Value;
  }
  TCBizOneConfiguration::Assign(Source);
}

// This class derives straight from TConnectorConfiguration, so only these two properties are
// created, without any connection settings.
void TCBizOneCSVExportConfiguration::CreateProperties() {
  CreateProperty(Filename, "Filename");
  CreateProperty(IncludeHeaderLine, "IncludeHeaderLine");
}

void TCBizOneCSVExportConfiguration::Assign(const TPersistent* Source) {
  auto* other = dynamic_cast<const TCBizOneCSVExportConfiguration*>(Source);
  if (!other) {
    TConnectorConfiguration::Assign(Source);
    return;
  }
  Filename->Value = other->Filename->Value;
  IncludeHeaderLine->Value = other->IncludeHeaderLine->Value;
}

// ---- the installation and its ini files -----------------------------------------------------

std::string GetCBizOneAppPathsFolder() { return cbizone::AppPathsFolder(); }

// An empty Program Files path skips straight to the App Paths fallback. The first candidate that
// holds the executable wins.
std::string GetCBizOneInstallFolder() {
  const std::string programFiles = GetSpecialFolderPath(shell::CSIDL_PROGRAM_FILES);
  if (!programFiles.empty()) {
    for (const char* name : {"cBiz", "cBizOne"}) {
      const std::string folder = fileutils::IncludeTrailingPathDelimiter(programFiles) + name;
      if (cbizone::HoldsCBizOne(folder)) return fileutils::IncludeTrailingPathDelimiter(folder);
    }
  }
  const std::string folder = cbizone::AppPathsFolder();
  if (cbizone::HoldsCBizOne(folder)) return fileutils::IncludeTrailingPathDelimiter(folder);
  return {};
}

// The list is cleared and set to sorted with dupIgnore before anything is added. The same file
// reached from both folders is therefore listed once, and FindCBizOneDSN tries files in path
// order, not folder order.
void ListCBizOneIniFiles(TStringList& List) {
  List.Clear();
  List.SetSorted(true);
  List.SetDuplicates(dupIgnore);
  std::vector<std::string> folders;
  // The all-users desktop and the fixed "C:\Users\Public" folder have no counterpart here.
  const std::string common = GetSpecialFolderPath(shell::CSIDL_COMMON_APPDATA);
  if (!common.empty())
    folders.push_back(fileutils::ExpandFileName(fileutils::IncludeTrailingPathDelimiter(common) + "../cbiz"));
  const std::string install = GetCBizOneInstallFolder();
  if (!install.empty()) folders.push_back(install);
  for (const std::string& folder : folders) {
    const std::string file = fileutils::IncludeTrailingPathDelimiter(folder) + "cbizone.ini";
    if (fileutils::FileExists(file)) List.Add(file);
  }
}

// The prefix is tested on the upper-cased copy, and positions are taken from the trimmed text.
// Example: "dsn =Sales;UID=x" matches "DSN", skips the blank, finds "=", trims "Sales;UID=x" and
// cuts it at ";" to "Sales". "DSNX=..." fails because the next non-blank character is not "=". A
// file path fails the prefix test. A bare "DSN=" returns true with an empty name. DSN is written
// only when true is returned.
bool ParseCBizOneDSN(std::string_view Value, std::string& DSN) {
  const std::string t = Trim(Value);
  const std::string u = AnsiUpperCase(t);
  if (u.size() < 3 || u.compare(0, 3, "DSN") != 0) return false;
  size_t i = 3;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) i++;
  if (i >= t.size() || t[i] != '=') return false;
  std::string name = Trim(std::string_view(t).substr(i + 1));
  const size_t semicolon = name.find(';');
  if (semicolon != std::string::npos) name.resize(semicolon);
  DSN = name;
  return true;
}

// Files that fail to load are skipped. The first file whose [General] cBizOneDatabase parses as a
// data source ends the search, so later files are not read. DSN is left untouched when nothing
// matches.
bool FindCBizOneDSN(std::string& DSN) {
  TStringList files;
  ListCBizOneIniFiles(files);
  for (int i = 0; i < files.Count(); i++) {
    TkvrMemIniFile ini;
    try {
      ini.LoadFromFile(files.Strings(i));
    } catch (const std::exception&) {
      continue;
    }
    if (ParseCBizOneDSN(ini.ReadString("General", "cBizOneDatabase", ""), DSN)) return true;
  }
  return false;
}

// The keys always appear in the order DSN, UID, PWD, and an empty user name or password still
// yields its key.
std::string CBizOneDSNConnectionString(const std::string& DSN, const std::string& UserName,
                                       const std::string& Password) {
  return "DSN=" + ado::QuoteConnectionValue(DSN) + ";UID=" + ado::QuoteConnectionValue(UserName) +
         ";PWD=" + ado::QuoteConnectionValue(Password);
}

std::string CBizOneAccessConnectionString(const std::string& Path) {
  return "Provider = Microsoft.Jet.OLEDB.4.0;Data Source=" + ado::QuoteConnectionValue(Path) +
         ";Persist Security Info = False;User ID=Admin";
}

// ---- lookups ----------------------------------------------------------------------------------

TCBizGroupList::TCBizGroupList() {
  for (TStringList* list : {&Categories, &Groups, &Owners}) {
    list->SetCaseSensitive(false);
    list->SetDuplicates(dupAccept);
  }
}

TStringList& TCBizGroupList::List(int Kind) { return Kind == 1 ? Groups : Kind == 2 ? Owners : Categories; }

const TStringList& TCBizGroupList::List(int Kind) const { return Kind == 1 ? Groups : Kind == 2 ? Owners : Categories; }

void TCBizGroupList::Clear() {
  Categories.Clear();
  Groups.Clear();
  Owners.Clear();
}

// Walks backwards so that each Delete does not shift the indexes still to be visited.
void FilterByLookup(const TCBizGroupList* Groups, int Kind, TStringList& List) {
  for (int i = List.Count() - 1; i >= 0; i--)
    if (!Groups || Groups->List(Kind).IndexOf(List.Strings(i)) < 0) List.Delete(i);
}

TCBizOneDatabase::TCBizOneDatabase() = default;
TCBizOneDatabase::~TCBizOneDatabase() = default;

// Any old connection is released first, so a failed call leaves the object with no connection. For
// the database-file case, dsn stays empty and so DSN ends empty. The new connection is moved into
// FConnection only after Open succeeds. LoadLookups then runs against it, and if that throws, the
// connection stays while the lists are empty or partly filled.
void TCBizOneDatabase::Connect() {
  FConnection.reset();
  auto connection = std::make_unique<ado::Connection>();
  connection->SetLoginPrompt(false);
  connection->SetCommandTimeout(75);
  connection->SetConnectionTimeout(60);
  DSN.clear();
  std::string dsn;
  const std::string text = FindCBizOneDSN(dsn) ? CBizOneDSNConnectionString(dsn, UserName, Password)
                                               : CBizOneAccessConnectionString(DatabasePath);
  DSN = dsn;
  // Both exception kinds become ETovaConnector with the same prefix. The ": reason" part is added
  // only when the original message is non-empty.
  try {
    connection->Open(text);
  } catch (const Exception& e) {
    throw ETovaConnector("Could not connect to cBizOne database" + (e.Message.empty() ? "" : ": " + e.Message));
  } catch (const std::exception& e) {
    const std::string message = e.what();
    throw ETovaConnector("Could not connect to cBizOne database" + (message.empty() ? "" : ": " + message));
  }
  FConnection = std::move(connection);
  LoadLookups();
}

// Each Lookup row carries a "Table.List" name and a value, split at the first dot. Example: name "
// contacts . groups " with value "VIP" gives table "CONTACTS" and list "GROUPS", so "VIP" is
// appended to ContactsGroups.Groups. Rows are skipped when the value is empty, there is no dot or
// a leading dot, a part is empty, the table is unknown, or the list is not one of the three.
void TCBizOneDatabase::LoadLookups() {
  ContactsGroups.Clear();
  ConsultantsGroups.Clear();
  // Without a connection, the lists are only cleared.
  if (!FConnection) return;
  std::unique_ptr<ado::Recordset> lookup = FConnection->Execute("Lookup", nullptr, ado::adCmdTable);
  const ado::Field& fieldName = lookup->Fields().Item("LookupFieldName");
  const ado::Field& fieldValue = lookup->Fields().Item("LookupValue");
  for (; !lookup->Eof(); lookup->MoveNext()) {
    const std::string value = Trim(VarToStr(fieldValue.Value()));
    if (value.empty()) continue;
    const std::string name = VarToStr(fieldName.Value());
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) continue;
    const std::string table = AnsiUpperCase(Trim(std::string_view(name).substr(0, dot)));
    const std::string list = AnsiUpperCase(Trim(std::string_view(name).substr(dot + 1)));
    if (table.empty() || list.empty()) continue;
    TCBizGroupList* groups = GroupListOf(table);
    if (!groups) continue;
    if (list == "CATEGORIES")
      groups->Categories.Add(value);
    else if (list == "GROUPS")
      groups->Groups.Add(value);
    else if (list == "OWNERS")
      groups->Owners.Add(value);
  }
}

TCBizGroupList* TCBizOneDatabase::GroupListOf(std::string_view TableName) {
  const std::string name = AnsiUpperCase(TableName);
  if (name == "CONTACTS") return &ContactsGroups;
  if (name == "CONSULTANTS") return &ConsultantsGroups;
  return nullptr;
}

TCBizOneDatabase* GetCBizOneDatabase(const std::string& Path, const std::string& UserName,
                                     const std::string& Password) {
  TConnectionCacheLock cache;
  // The key is built from path and login, so each distinct combination gets its own connection.
  // The lock is taken before the lookup, so two callers with the same key cannot both connect.
  const std::string key = MakeCacheKey5("CBizOne", Path, "", UserName, Password);
  if (auto* found = dynamic_cast<TCBizOneDatabase*>(cache->Find(key))) return found;
  auto database = std::make_unique<TCBizOneDatabase>();
  database->DatabasePath = Path;
  database->UserName = UserName;
  database->Password = Password;
  database->Connect();
  // The raw pointer is taken before the unique_ptr is moved into the cache, which then owns the
  // object; callers must not delete it.
  TCBizOneDatabase* result = database.get();
  cache->Add(key, std::move(database));
  return result;
}

// ---- captions and cBizOne's own settings ------------------------------------------------------

std::string TCBizMetaData::Caption(int Index) const { return Index == 1 ? ConsultantsCaption : ContactsCaption; }

// Each Entity under the first Entities element needs both an ID and a Caption child. The ID is
// compared upper-cased, so "contacts" matches, and other IDs are ignored. A later entity with the
// same ID overwrites an earlier caption.
void TCBizMetaData::Load(const std::string& InstallFolder) {
  // Without an installation there is no file of cBizOne's to read.
  if (InstallFolder.empty()) return;
  const std::string file = fileutils::IncludeTrailingPathDelimiter(InstallFolder) + "cbizData/Customize/cbizone.xml";
  if (!fileutils::FileExists(file)) return;
  try {
    std::unique_ptr<TElement> root = LoadXMLFile(file, 0);
    TElement* entities = root ? root->FindFirst("Entities", xfIgnoreCase) : nullptr;
    if (!entities) return;
    // FindNext is called on entities, continuing the search that FindFirst began on that element.
    for (TElement* entity = entities->FindFirst("Entity", xfIgnoreCase); entity; entity = entities->FindNext()) {
      std::string id, caption;
      if (!entity->TryGetChildText("ID", id, xfIgnoreCase) ||
          !entity->TryGetChildText("Caption", caption, xfIgnoreCase))
        continue;
      const std::string upper = AnsiUpperCase(id);
      if (upper == "CONTACTS")
        ContactsCaption = caption;
      else if (upper == "CONSULTANTS")
        ConsultantsCaption = caption;
    }
  } catch (const std::exception&) {
    // A broken file leaves the captions read so far.
  }
}

TCBizMetaData* GetCBizOneMetaData() {
  TConnectionCacheLock cache;
  const std::string key = MakeCacheKey1("CBizOneMetaData");
  if (auto* found = dynamic_cast<TCBizMetaData*>(cache->Find(key))) return found;
  auto data = std::make_unique<TCBizMetaData>();
  // The install folder is looked up only at the first call, so later changes to the installation
  // are not seen while the cached object lives.
  data->Load(GetCBizOneInstallFolder());
  TCBizMetaData* result = data.get();
  cache->Add(key, std::move(data));
  return result;
}

// A missing key, a missing value and any exception from the registry all give an empty string, so
// callers cannot tell missing from empty.
std::string ReadCBizOneSetting(const std::string& Name) {
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(cbizone::SettingsKey)) return {};
    return reg.ReadString(Name);
  } catch (const std::exception&) {
    return {};
  }
}

std::string GetCBizOneUserName() {
  std::string name = ReadCBizOneSetting("UserName");
  return name.empty() ? std::string("Admin") : name;
}

std::string GetCBizOneLoginName() { return ReadCBizOneSetting("SSUN"); }
