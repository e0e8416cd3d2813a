#pragma once
// Tamrin, the maker's job-search program: where its data folder is, whether it is installed and
// has been run, its database (the tables SEARCH and JOB of that folder, and the folder tree
// kept in SEARCH), one open database per folder for the life of the program, and the settings
// of export target 71, which writes one saved search per company into a Tamrin folder.
//
// Tamrin keeps its tables in the local-table format of this program (one TABLE.adt file per
// table); the files of a Windows installation of Tamrin are no such tables and are refused by
// the table layer with error 7008 (AE_TABLE_CORRUPT), naming the file, when a table is opened.
//
// SEARCH rows: SEARCH_TYPE 0 marks a folder (its LABEL the folder's name, its DBID the folder
// Id), SEARCH_TYPE 4 a company search written by the export target.

#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/recruiting/Tova_VelmoraProducts.h"

inline constexpr char TamrinMachineKey[] = "Software\\Velmora Technologies\\Tamrin";
inline constexpr char TamrinUserKey[] = "Software\\Velmora Technologies\\Tamrin";
inline constexpr char TamrinDataFolderValue[] = "DataUser";
inline constexpr int32_t TamrinFolderSearchType = 0;
inline constexpr int32_t TamrinCompanySearchType = 4;

class TTamrinDatabase : public TVelmoraProductDatabaseWithFolders {
public:
  ~TTamrinDatabase() override;

  // The tables, opened on first use with their columns bound; errors of the table layer (a
  // missing file, a file that is no table) propagate and leave the table to be opened again.
  localdb::TAdsTable* SearchTable();
  localdb::TAdsTable* JobTable();

  struct TSearchFields {
    TTableField DBID, CAT_ID, PARENT_ID, LABEL, SEARCH_TYPE, KEYWORDS_IN_TITLE, RESULTS_TS, RESULTS_ALL, RESULTS_NEW,
        CITY, STATE, KEYWORDS, RESULTS_RUNS, RESULTS_TS_FIRST, FILTER_RECRUITERS;
  };
  struct TJobFields {
    TTableField DBID, SEARCH_ID, SOURCE, FOUND, POSTED, LABEL, URL, KEYWORD_IN_TITLE, KEYWORDS, COMPANY, CITY, STATE,
        URL0, DATA, COMPENSATION, JOB_TYPE, INDUSTRY, PHONE, FAX, EMAIL, CONTACT, ZIP, ADDRESS, WWW, COMPANY_ID,
        COMPANY_TYPE_ID, RECRUITER_ID, RECRUITER, SEARCH_SCOPE, DELETED, GUID;
  };
  // The bound columns; valid once the table is open.
  const TSearchFields& SearchFields() { SearchTable(); return FSearch; }
  const TJobFields& JobFields() { JobTable(); return FJob; }

  // DataPath := the registry's data folder (empty when it has none).
  void LoadDefaultDataPath() override;
  void NotifyProduct() override;

protected:
  friend class TVelmoraProductDatabaseCommon;
  TTamrinDatabase();

  void FirstFolder() override;
  std::unique_ptr<TPlanFolder> ReadFolder() override;
  bool HasFolder() override;
  void NextFolder() override;
  void EndFolders() override;
  // "Tamrin".
  std::unique_ptr<TPlanFolder> CreateRootFolder() override;
  // A SEARCH row: PARENT_ID the parent's Id, LABEL the name, SEARCH_TYPE 0, CAT_ID 0.
  void InsertFolderRow(TPlanFolder* Parent, const std::string& Name) override;

private:
  std::unique_ptr<localdb::TAdsTable> FSearchTable;
  std::unique_ptr<localdb::TAdsTable> FJobTable;
  TSearchFields FSearch;
  TJobFields FJob;
};

// ---- Registry and installation (read only) ----

// The machine key "Software\Velmora Technologies\Tamrin" exists.
bool IsTamrinInstalled();
// The user's key of that name opens and has the value "DataUser".
bool HasTamrinDataFolderSetting();
// The user's "DataUser" value as stored; false and empty when the key or the value is absent.
bool ReadTamrinDataFolder(std::string& Folder);
// Not empty, and "JOB.adt" (in any letter case) exists in it.
bool IsTamrinDataFolder(const std::string& Folder);
// Raises ETovaConnector at the first failing test: not installed, never run, no data folder
// value, no data folder there.
void CheckTamrinInstalled();

[[noreturn]] void RaiseTamrinNotInstalled();
[[noreturn]] void RaiseTamrinDatabaseNotFound();
// "Invalid Tamrin database path", and a line break and the folder when it is not empty.
[[noreturn]] void RaiseInvalidTamrinPath(const std::string& Folder);

// ---- Opening and the cache ----

// A new database on Path (with a trailing delimiter), or on the registry's folder as stored
// when Path is empty, opened. Raises the messages above for no folder or no data folder.
std::unique_ptr<TTamrinDatabase> OpenTamrinDatabase(const std::string& Path = std::string());
// The database of Path (empty: the registry's folder), opened on first request and kept until
// FreeTamrinDatabases. A failed opening keeps nothing. The key keeps the path's letter case,
// as two folders here may differ only in it.
TTamrinDatabase* GetTamrinDatabase(const std::string& Path = std::string());
// Frees every kept database; once, when the program ends.
void FreeTamrinDatabases();

// ---- The settings of target 71 ----

class TTamrinExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TTamrinExportConfiguration)
  // The four settings from another Tamrin configuration; else the base assignment.
  void Assign(const TPersistent* Source) override;
  // Never ready without the wizard (it runs before every export); always reusable.
  bool IsComplete(bool ForReuse) const override { return ForReuse; }

  TPersistentStringProperty* FolderID = nullptr;  // folder reference of the receiving folder
  TPersistentStringProperty* Keywords = nullptr;  // extra keywords of every search
  TPersistentBooleanProperty* ExportCityState = nullptr;
  TPersistentBooleanProperty* KeywordsOnlyInTitle = nullptr;

protected:
  void CreateProperties() override;
};
