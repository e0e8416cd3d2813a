/*
 * A one-shot module that checks whether a stored plan still exists. OpenPlanDatabase must run
 * first: it closes any earlier table and connection, connects to the data folder of the chosen
 * generation and opens that generation's plan table. LocatePlan then searches by DBID and FOLDER
 * text together. tblFolderAfterScroll keeps the current row's PARENT_ID and DBID, and Append
 * copies the kept PARENT_ID into a new row.
 */
#include "exporter/targets/recruiting/Tova_VelmoraPlanDM.h"

#include "exporter/targets/recruiting/Tova_Orvant.h"

TdmVelmoraPlan::TdmVelmoraPlan() = default;
TdmVelmoraPlan::~TdmVelmoraPlan() = default;

void TdmVelmoraPlan::OpenPlanDatabase(const std::string& TargetVersion) {
  // The table is closed before the connection it reads through is dropped, so a second
  // OpenPlanDatabase call starts clean.
  tblFolder.Close();
  conn.Disconnect();
  bool found2 = false, found3 = false;
  std::string folder2, folder3;
  FindOrvantDataFolders(found2, found3, folder2, folder3);
  Version = OrvantVersionOf(TargetVersion);
  DataPath = Version == 2 ? folder2 : folder3;
  conn.ConnectPath = DataPath;
  conn.Connect();
  tblFolder.SetConnection(conn);
  // Version 2 keeps its plans in plan_folder; every other version keeps them in folder.
  tblFolder.TableName = Version == 2 ? "plan_folder" : "folder";
  tblFolder.Open();
  tblFolderAfterScroll();
}

bool TdmVelmoraPlan::LocatePlan(const std::string& Name, int32_t Id) {
  // Exact on both: a plan renamed in Orvant is no longer the stored plan.
  const bool found = tblFolder.Locate("DBID;FOLDER", {std::to_string(Id), Name});
  if (found) tblFolderAfterScroll();
  return found;
}

void TdmVelmoraPlan::tblFolderAfterScroll() {
  // Eof also covers an empty table; with no row to read, the kept ids keep their earlier values.
  if (ControlsDisabled || !tblFolder.Active() || tblFolder.Eof()) return;
  CurrentParentId = static_cast<int32_t>(tblFolder.FieldByName("PARENT_ID").AsInteger());
  CurrentId = static_cast<int32_t>(tblFolder.FieldByName("DBID").AsInteger());
}

void TdmVelmoraPlan::tblFolderNewRecord() { tblFolder.FieldByName("PARENT_ID").SetAsInteger(CurrentParentId); }

void TdmVelmoraPlan::Append() {
  tblFolder.Append();
  tblFolderNewRecord();
}

void TdmVelmoraPlan::Post() {
  tblFolder.Post();
  tblFolderAfterScroll();
}
