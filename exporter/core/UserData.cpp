/*
 * Finds or sets up the exporter's per-user folder and, for one target, a subfolder that holds a
 * small local table store. The folder's path is read from a per-user registry value; when that is
 * empty it falls back to the application-data folder and records the choice there. The subfolder
 * is created, and its tables checked, on every request.
 */
#include "exporter/core/UserData.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/ixoDBConnectorAds.h"
#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"
#include "platform/registry.h"

namespace {

constexpr char kPathsKey[] = "Software\\Velmora Technologies\\Exporter\\Paths";
constexpr int kAppData = 26;

void DefineProspectLists(TixoTable& t) {
  t.Fields.Add(TixoField("ServerID", ftInteger));
  t.Fields.Add(TixoField("ID", ftString, 36));
  t.Fields.Add(TixoField("Name", ftString, 50));
  t.Fields.Add(TixoField("ListType", ftString, 25));
  t.Fields.Add(TixoField("AssignedUserID", ftString, 36));
  t.Fields.Add(TixoField("CreatedBy", ftString, 36));
  t.Fields.Add(TixoField("Description", ftMemo, 0));
  t.Indexes.Add(TixoIndex("NAME", "ServerID;Name", false, false));
}

void DefineServers(TixoTable& t) {
  t.Fields.Add(TixoField("ID", ftAutoInc, 1));
  t.Fields.Add(TixoField("Name", ftString, 128));
}

// A table counts as present only when every file the local database names for it exists; a single
// missing file makes it be created again.
bool TableFilesExist(const std::string& folder, const std::string& table) {
  for (const std::string& file : localdb::TableFiles(folder, table))
    if (!fileutils::FileExists(file)) return false;
  return true;
}

}  // namespace

std::string GetExporterUserDataFolder() {
  std::string folder;
  {
    // The read-only key closes at the end of this block, before a second key is opened for
    // writing.
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(kPathsKey)) folder = reg.ReadString("UserData");
  }
  if (folder.empty()) {
    folder = fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(kAppData)) + "Velmora Technologies/Exporter";
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // A failed write is not reported; the fallback path is still created and returned.
    if (reg.OpenKey(kPathsKey, true)) reg.WriteString("UserData", folder);
  }
  fileutils::ForceDirectories(folder);
  return folder;
}

std::string GetSugarCRMDataFolder() {
  std::string folder = fileutils::IncludeTrailingPathDelimiter(GetExporterUserDataFolder()) + "SugarCRM/";
  fileutils::ForceDirectories(folder);
  EnsureUserDatabase(folder);
  return folder;
}

void EnsureUserDatabase(const std::string& Folder) {
  bool needLists = !TableFilesExist(Folder, "ProspectLists");
  bool needServers = !TableFilesExist(Folder, "Servers");
  if (!needLists && !needServers) return;
  TixoDBConnectorAds connector;
  TixoDBController controller;
  controller.SetConnector(&connector);
  controller.Path = Folder;
  controller.DBType = dbtAdvantage;
  // Only the missing tables: a table that exists keeps its rows.
  if (needLists) DefineProspectLists(*controller.AddTable("ProspectLists"));
  if (needServers) DefineServers(*controller.AddTable("Servers"));
  controller.CreateTables();
  controller.SetConnector(nullptr);
}
