#pragma once
// Orvant, the maker's company-research program, in its two generations: where their data
// folders are, their user databases (whose folder tree is Orvant's plan tree), one open
// database per generation and folder for the life of the program, the refresh message to a
// running Orvant, and the settings and connector of export target 20, which writes companies
// (and for Orvant 3 their people) into one plan.
//
// Orvant 2 keeps its data in the folder "data/velmora" beside its program (the user's value
// "exe" names the program), its plans in PLAN_FOLDER and a plan's companies in PLAN. Orvant 3
// keeps its data in the folder its user value "DataUser" names, its plans in FOLDER and the
// companies, people and biographies in COMPANY, CONTACT and BIO. As with Tamrin, the tables are
// the local tables of this program; files of a Windows installation are refused when a table is
// opened.

#include <cstdint>
#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/recruiting/Tova_VelmoraProducts.h"

inline constexpr char Orvant2UserKey[] = "SOFTWARE\\Dorrance\\Velmora";
inline constexpr char Orvant2ProgramValue[] = "exe";
inline constexpr char Orvant3UserKey[] = "Software\\Velmora Technologies\\Orvant";
inline constexpr char Orvant3DataFolderValue[] = "DataUser";
// The data folder of Orvant 2, below its program's folder.
inline constexpr char Orvant2DataSubFolder[] = "data/velmora";
inline constexpr char Orvant2NotifyMappingName[] = "_ixo_kv_unique1234_";
inline constexpr char Orvant2AltNotifyMappingName[] = "_ixo_kv2_unique1234_";
inline constexpr char Orvant3NotifyMappingName[] = "_ixo_kv3_unique1234_";
inline constexpr char OrvantRootCaption[] = "Velmora Orvant";

// ---- Data folders (registry read only) ----

// Folder := the program's folder named by the user's "exe" value, followed by "data/velmora"
// (computed even when that folder does not exist); true when the value exists and so does the
// folder.
bool FindOrvant2DataFolder(std::string& Folder);
// Folder := the user's "DataUser" value; true when it exists and names an existing folder.
bool FindOrvant3DataFolder(std::string& Folder);
// Both of the above; true when either generation was found.
bool FindOrvantDataFolders(bool& Found2, bool& Found3, std::string& Folder2, std::string& Folder3);
// Not empty, and "PLAN.adt" / "COMPANY.adt" (in any letter case) exists in it.
bool IsOrvant2DataFolder(const std::string& Folder);
bool IsOrvant3DataFolder(const std::string& Folder);

// ---- User databases ----

class TOrvantUserDatabaseCommon : public TVelmoraProductDatabaseWithFolders {
public:
  ~TOrvantUserDatabaseCommon() override;

  // The plan table, opened on first use with its columns bound.
  localdb::TAdsTable* FolderTable();
  struct TFolderFields {
    TTableField DBID, PARENT_ID, FOLDER, TS_CREATED;  // TS_CREATED only in Orvant 3
  };
  const TFolderFields& FolderFields() { FolderTable(); return FFields; }

  virtual int Version() const = 0;

  void NotifyProduct() override;

protected:
  TOrvantUserDatabaseCommon();

  // Opens the generation's plan table and binds its columns.
  virtual void OpenFolderTable() = 0;
  void OpenFolderTableNamed(const std::string& TableName);

  void FirstFolder() override;
  std::unique_ptr<TPlanFolder> ReadFolder() override;
  bool HasFolder() override;
  void NextFolder() override;
  void EndFolders() override {}
  // "Velmora Orvant".
  std::unique_ptr<TPlanFolder> CreateRootFolder() override;
  // A plan row: PARENT_ID the parent's Id, FOLDER the name, and TS_CREATED the current local
  // time where the table has that column.
  void InsertFolderRow(TPlanFolder* Parent, const std::string& Name) override;

  std::unique_ptr<localdb::TAdsTable> FTable;
  TFolderFields FFields;
};

class TOrvant2UserDatabase : public TOrvantUserDatabaseCommon {
public:
  int Version() const override { return 2; }
  // DataPath := the folder FindOrvant2DataFolder computes.
  void LoadDefaultDataPath() override;

protected:
  friend class TVelmoraProductDatabaseCommon;
  TOrvant2UserDatabase() = default;
  // "PLAN_FOLDER".
  void OpenFolderTable() override;
};

class TOrvant3UserDatabase : public TOrvantUserDatabaseCommon {
public:
  int Version() const override { return 3; }
  // DataPath := the folder FindOrvant3DataFolder computes.
  void LoadDefaultDataPath() override;

protected:
  friend class TVelmoraProductDatabaseCommon;
  TOrvant3UserDatabase() = default;
  // "FOLDER".
  void OpenFolderTable() override;
};

[[noreturn]] void RaiseOrvantDatabaseNotFound();
// "Invalid Orvant database path", a line break and the folder.
[[noreturn]] void RaiseInvalidOrvantPath(const std::string& Folder);

// A new database of the generation (2, any other number 3) on Path (with a trailing
// delimiter), or on the generation's default folder when Path is empty, opened. Raises the two
// messages above for no folder or no data folder of that generation.
std::unique_ptr<TOrvantUserDatabaseCommon> OpenOrvantDatabase(int Version, const std::string& Path = std::string());
// The database of the generation and Path (empty: the default folder), opened on first request
// and kept until FreeOrvantDatabases; a failed opening keeps nothing. The key keeps the path's
// letter case, as two folders here may differ only in it.
TOrvantUserDatabaseCommon* GetOrvantDatabase(int Version, const std::string& Path = std::string());
TOrvantUserDatabaseCommon* GetOrvant2Database();
TOrvantUserDatabaseCommon* GetOrvant3Database();
// Frees every kept database; once, when the program ends.
void FreeOrvantDatabases();

// The refresh message to a running Orvant: for Orvant 2 under its first name, or under the
// second when nothing listens under the first; for Orvant 3 under its own name.
void NotifyRunningOrvant(bool Version2);

// ---- The settings of target 20 ----

class TOrvantExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TOrvantExportConfiguration)
  // The five settings from another Orvant configuration; else the base assignment.
  void Assign(const TPersistent* Source) override;
  // Never reusable without asking. Ready for an export when a version, a plan id of 1 or more
  // and a plan name are stored and that plan still exists under that name; any error on the way
  // counts as not ready.
  bool IsComplete(bool ForReuse) const override;
  // IsComplete opens the plan table, whose file another program may hold.
  bool IsCompleteSignsIn() const override { return true; }

  TPersistentStringProperty* TargetVersion = nullptr;  // "2..." Orvant 2, anything else Orvant 3
  TPersistentIntegerProperty* PlanID = nullptr;
  TPersistentStringProperty* PlanName = nullptr;
  TPersistentBooleanProperty* ExportContacts = nullptr;
  TPersistentBooleanProperty* MergeDuplicateCompanies = nullptr;

protected:
  void CreateProperties() override;
};

// 2 for a version text that begins with "2", else 3.
int OrvantVersionOf(const std::string& TargetVersion);

// ---- The connector ----

class TOrvantExportConnector : public TTovaConnectorBase {
public:
  ~TOrvantExportConnector() override;

  // Finds the chosen generation, connects on its data folder, checks that the plan exists (by
  // its id) and opens the tables the exporter writes.
  void Connect() override;
  // Frees the tables and the connection.
  void Disconnect() override;
  // Only a TOrvantExportConfiguration: the version, the plan id and name.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  void ApplySettings(TConnectorConfiguration* Configuration) { SetConfiguration(Configuration); }

  void NotifyOrvant();
  [[noreturn]] void RaiseOrvantNotInstalled();
  [[noreturn]] void RaisePlanNotFound();

  int Version = 3;
  int32_t PlanId = 0;
  std::string PlanName;
  std::unique_ptr<localdb::TAdsConnection> Connection;
  std::unique_ptr<localdb::TAdsTable> PlanTable;     // Orvant 2: the plans' companies
  std::unique_ptr<localdb::TAdsTable> CompanyTable;  // Orvant 3
  std::unique_ptr<localdb::TAdsTable> ContactTable;
  std::unique_ptr<localdb::TAdsTable> BioTable;

private:
  std::unique_ptr<localdb::TAdsTable> OpenTable(const std::string& TableName);
};

inline constexpr char OrvantNotInstalledText[] = "Velmora Orvant is not installed";
inline constexpr char OrvantPlanNotFoundText[] = "Velmora Orvant plan does not exist";
