/*
 * Gives access to a Tamrin data folder: registry checks that find and validate it, a database
 * object that opens its SEARCH and JOB tables on demand, and a per-folder cache of open databases.
 * SearchTable and JobTable each open their table once and bind every column into FSearch or FJob.
 * The folder walk (FirstFolder, HasFolder, ReadFolder, NextFolder, EndFolders) filters SEARCH to
 * folder rows and needs EndFolders to drop the filter afterwards. GetTamrinDatabase opens a
 * database through OpenTamrinDatabase and keeps it in a static map until FreeTamrinDatabases, so
 * the pointers it returns stay owned by the cache. The export settings of target 71 are four
 * persisted properties.
 */
#include "exporter/targets/recruiting/Tova_Tamrin.h"

#include <map>

#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/fileutils.h"
#include "platform/localdb/dbftable.h"
#include "platform/registry.h"

namespace tova_tamrin {

// The open databases by folder key; "" is the registry's folder.
std::map<std::string, std::unique_ptr<TTamrinDatabase>>& DatabaseCache() {
  // A function-local static is built on first call, so the cache exists before any use whatever
  // the order of static initialization.
  static std::map<std::string, std::unique_ptr<TTamrinDatabase>> cache;
  return cache;
}

}  // namespace tova_tamrin

// ---- The database -------------------------------------------------------------------------------

TTamrinDatabase::TTamrinDatabase() = default;
TTamrinDatabase::~TTamrinDatabase() = default;

// ReadTamrinDataFolder leaves folder empty when the key or the value is missing, and DataPath then
// becomes empty.
void TTamrinDatabase::LoadDefaultDataPath() {
  std::string folder;
  ReadTamrinDataFolder(folder);
  DataPath = folder;
}

void TTamrinDatabase::NotifyProduct() { NotifyRunningTamrin(); }

localdb::TAdsTable* TTamrinDatabase::SearchTable() {
  if (FSearchTable) return FSearchTable.get();
  Open();
  std::unique_ptr<localdb::TAdsTable> table = NewTable("SEARCH");
  table->Open();
  localdb::TAdsTable* t = table.get();
  FSearch.DBID = FindTableField(t, "DBID");
  FSearch.CAT_ID = FindTableField(t, "CAT_ID");
  FSearch.PARENT_ID = FindTableField(t, "PARENT_ID");
  FSearch.LABEL = FindTableField(t, "LABEL");
  FSearch.SEARCH_TYPE = FindTableField(t, "SEARCH_TYPE");
  FSearch.KEYWORDS_IN_TITLE = FindTableField(t, "KEYWORDS_IN_TITLE");
  FSearch.RESULTS_TS = FindTableField(t, "RESULTS_TS");
  FSearch.RESULTS_ALL = FindTableField(t, "RESULTS_ALL");
  FSearch.RESULTS_NEW = FindTableField(t, "RESULTS_NEW");
  FSearch.CITY = FindTableField(t, "CITY");
  FSearch.STATE = FindTableField(t, "STATE");
  FSearch.KEYWORDS = FindTableField(t, "KEYWORDS");
  FSearch.RESULTS_RUNS = FindTableField(t, "RESULTS_RUNS");
  FSearch.RESULTS_TS_FIRST = FindTableField(t, "RESULTS_TS_FIRST");
  FSearch.FILTER_RECRUITERS = FindTableField(t, "FILTER_RECRUITERS");
  // The table is stored only after it has opened and every column is bound. An exception before
  // this point drops the table, and the next call tries again.
  FSearchTable = std::move(table);
  return t;
}

localdb::TAdsTable* TTamrinDatabase::JobTable() {
  if (FJobTable) return FJobTable.get();
  Open();
  std::unique_ptr<localdb::TAdsTable> table = NewTable("JOB");
  table->Open();
  localdb::TAdsTable* t = table.get();
  // Member pointers and names are paired by position: columns[i] is bound to the column named
  // names[i]. An entry added to one array must go at the same place in the other.
  TTableField TJobFields::*const columns[] = {
      &TJobFields::DBID,         &TJobFields::SEARCH_ID,    &TJobFields::SOURCE,      &TJobFields::FOUND,
      &TJobFields::POSTED,       &TJobFields::LABEL,        &TJobFields::URL,         &TJobFields::KEYWORD_IN_TITLE,
      &TJobFields::KEYWORDS,     &TJobFields::COMPANY,      &TJobFields::CITY,        &TJobFields::STATE,
      &TJobFields::URL0,         &TJobFields::DATA,         &TJobFields::COMPENSATION, &TJobFields::JOB_TYPE,
      &TJobFields::INDUSTRY,     &TJobFields::PHONE,        &TJobFields::FAX,         &TJobFields::EMAIL,
      &TJobFields::CONTACT,      &TJobFields::ZIP,          &TJobFields::ADDRESS,     &TJobFields::WWW,
      &TJobFields::COMPANY_ID,   &TJobFields::COMPANY_TYPE_ID, &TJobFields::RECRUITER_ID, &TJobFields::RECRUITER,
      &TJobFields::SEARCH_SCOPE, &TJobFields::DELETED,      &TJobFields::GUID};
  const char* const names[] = {"DBID",     "SEARCH_ID",   "SOURCE",       "FOUND",        "POSTED",   "LABEL",
                               "URL",      "KEYWORD_IN_TITLE", "KEYWORDS", "COMPANY",      "CITY",     "STATE",
                               "URL0",     "DATA",        "COMPENSATION", "JOB_TYPE",     "INDUSTRY", "PHONE",
                               "FAX",      "EMAIL",       "CONTACT",      "ZIP",          "ADDRESS",  "WWW",
                               "COMPANY_ID", "COMPANY_TYPE_ID", "RECRUITER_ID", "RECRUITER", "SEARCH_SCOPE",
                               "DELETED",  "GUID"};
  // The assertion catches a mismatch in count, not a swapped pair.
  static_assert(std::size(columns) == 31 && std::size(names) == 31);
  for (size_t i = 0; i < std::size(columns); ++i) FJob.*columns[i] = FindTableField(t, names[i]);
  FJobTable = std::move(table);
  return t;
}

void TTamrinDatabase::FirstFolder() {
  localdb::TAdsTable* t = SearchTable();
  // The filter is switched off before it is replaced and back on afterwards, then First moves to
  // the first row that passes. With TamrinFolderSearchType 0 the filter reads "SEARCH_TYPE=0".
  t->SetFiltered(false);
  t->SetFilter("SEARCH_TYPE=" + std::to_string(TamrinFolderSearchType));
  t->SetFiltered(true);
  t->First();
}

bool TTamrinDatabase::HasFolder() { return !SearchTable()->Eof(); }
void TTamrinDatabase::NextFolder() { SearchTable()->Next(); }
// Dropping the filter lets later users of SEARCH see all rows again, not only folders.
void TTamrinDatabase::EndFolders() { SearchTable()->SetFiltered(false); }

std::unique_ptr<TPlanFolder> TTamrinDatabase::ReadFolder() {
  // Called for its binding: the FSearch fields read the current row only once the table is open.
  SearchTable();
  auto folder = std::make_unique<TPlanFolder>();
  // Integers from the table are narrowed to 32 bits.
  folder->Id = static_cast<int32_t>(FSearch.DBID.AsInteger());
  folder->ParentId = static_cast<int32_t>(FSearch.PARENT_ID.AsInteger());
  folder->Name = FSearch.LABEL.AsString();
  return folder;
}

std::unique_ptr<TPlanFolder> TTamrinDatabase::CreateRootFolder() {
  auto root = std::make_unique<TPlanFolder>();
  // The root has no table row, so its Id is left at TPlanFolder's default.
  root->Name = "Tamrin";
  return root;
}

void TTamrinDatabase::InsertFolderRow(TPlanFolder* Parent, const std::string& Name) {
  localdb::TAdsTable* t = SearchTable();
  t->Insert();
  try {
    // A null parent writes PARENT_ID 0, which makes a top-level folder.
    FSearch.PARENT_ID.SetAsInteger(Parent ? Parent->Id : 0);
    FSearch.LABEL.SetAsString(Name);
    FSearch.SEARCH_TYPE.SetAsInteger(TamrinFolderSearchType);
    FSearch.CAT_ID.SetAsInteger(0);
    t->Post();
  } catch (...) {
    // The table stays open for the life of the program: a refused row must not stay pending.
    t->Cancel();
    // The error still reaches the caller after the row has been discarded.
    throw;
  }
}

// ---- Registry and installation ------------------------------------------------------------------

bool IsTamrinInstalled() {
  TRegistry reg(KEY_READ);
  // Installation is looked for under HKEY_LOCAL_MACHINE, and only the existence of the key counts.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  return reg.KeyExists(TamrinMachineKey);
}

bool HasTamrinDataFolderSetting() {
  TRegistry reg(KEY_READ);
  return reg.OpenKeyReadOnly(TamrinUserKey) && reg.ValueExists(TamrinDataFolderValue);
}

bool ReadTamrinDataFolder(std::string& Folder) {
  Folder.clear();
  TRegistry reg(KEY_READ);
  // Both the key and the value must exist; the string is returned as stored, with no trailing
  // delimiter added.
  if (!reg.OpenKeyReadOnly(TamrinUserKey) || !reg.ValueExists(TamrinDataFolderValue)) return false;
  Folder = reg.ReadString(TamrinDataFolderValue);
  return true;
}

bool IsTamrinDataFolder(const std::string& Folder) {
  if (Folder.empty()) return false;
  // A delimiter is added before "JOB.adt", so "/data/tamrin" and "/data/tamrin/" test the same
  // file. An empty result from ExistingFileIgnoringCase means no file matched.
  return !localdb::ExistingFileIgnoringCase(fileutils::IncludeTrailingPathDelimiter(Folder) + "JOB.adt").empty();
}

void RaiseTamrinNotInstalled() { throw ETovaConnector("Tamrin is not installed on this system."); }

void RaiseTamrinDatabaseNotFound() { throw ETovaConnector("Active Tamrin database could not be found."); }

void RaiseInvalidTamrinPath(const std::string& Folder) {
  std::string message = "Invalid Tamrin database path";
  // Example: the folder "/data/tamrin/" gives "Invalid Tamrin database path\r\n/data/tamrin/"; an
  // empty folder gives the first line alone.
  if (!Folder.empty()) message += "\r\n" + Folder;
  throw ETovaConnector(message);
}

void CheckTamrinInstalled() {
  if (!IsTamrinInstalled()) RaiseTamrinNotInstalled();
  if (!HasTamrinDataFolderSetting())
    throw ETovaConnector(
        "Tamrin database has not been initialized.\r\n"
        "This probably means Tamrin has never been run.\r\n"
        "Run Tamrin at least once and try this again later.");
  std::string folder;
  if (!ReadTamrinDataFolder(folder)) RaiseTamrinDatabaseNotFound();
  if (!IsTamrinDataFolder(folder)) RaiseInvalidTamrinPath(folder);
}

// ---- Opening and the cache ----------------------------------------------------------------------

std::unique_ptr<TTamrinDatabase> OpenTamrinDatabase(const std::string& Path) {
  std::string folder;
  // An explicit Path gets a trailing delimiter. The registry folder is used as stored, and
  // IsTamrinDataFolder adds its own delimiter for the check.
  if (!Path.empty())
    folder = fileutils::IncludeTrailingPathDelimiter(Path);
  else if (!ReadTamrinDataFolder(folder))
    RaiseTamrinDatabaseNotFound();
  if (!IsTamrinDataFolder(folder)) RaiseInvalidTamrinPath(folder);
  // The constructor is protected, so instances come from Create of TVelmoraProductDatabaseCommon,
  // which is a friend.
  std::unique_ptr<TTamrinDatabase> database = TVelmoraProductDatabaseCommon::Create<TTamrinDatabase>();
  database->DataPath = folder;
  database->Open();
  return database;
}

TTamrinDatabase* GetTamrinDatabase(const std::string& Path) {
  // An empty Path is cached under "" for the registry's folder. Other paths are keyed with a
  // trailing delimiter, so "/x" and "/x/" share one entry.
  const std::string key = Path.empty() ? std::string() : fileutils::IncludeTrailingPathDelimiter(Path);
  auto& cache = tova_tamrin::DatabaseCache();
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second.get();
  // If opening throws, nothing is inserted and the next call tries again.
  std::unique_ptr<TTamrinDatabase> database = OpenTamrinDatabase(Path);
  TTamrinDatabase* result = database.get();
  // The map owns the database; callers get a raw pointer that stays valid until
  // FreeTamrinDatabases.
  cache.emplace(key, std::move(database));
  return result;
}

// Clearing the map destroys every cached database, which leaves the pointers handed out by
// GetTamrinDatabase dangling.
void FreeTamrinDatabases() { tova_tamrin::DatabaseCache().clear(); }

// ---- Settings -----------------------------------------------------------------------------------

void TTamrinExportConfiguration::CreateProperties() {
  // These names are the keys under which the four settings are stored.
  CreateProperty(FolderID, "FolderID");
  CreateProperty(Keywords, "Keywords");
  CreateProperty(ExportCityState, "ExportCityState");
  CreateProperty(KeywordsOnlyInTitle, "KeywordsOnlyInTitle");
}

void TTamrinExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TTamrinExportConfiguration*>(Source)) {
    FolderID->Value = other->FolderID->Value;
    Keywords->Value = other->Keywords->Value;
    ExportCityState->Value = other->ExportCityState->Value;
    KeywordsOnlyInTitle->Value = other->KeywordsOnlyInTitle->Value;
    // A Tamrin source returns here without the base assignment; any other source goes to the base.
    return;
  }
  TConnectorConfiguration::Assign(Source);
}
