#pragma once
// A small module that checks whether a stored Orvant plan still exists: a connection on the
// data folder of the chosen generation and its plan table. It is made for one check and freed at
// once. The module also keeps the current row's PARENT_ID and DBID, so that a row appended
// through it becomes a sibling of the current row.

#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "platform/localdb/localdb.h"

class TdmVelmoraPlan : public TObject {
public:
  TdmVelmoraPlan();
  ~TdmVelmoraPlan() override;

  // Disconnects, finds the data folders, takes the one of the version ("2..." Orvant 2, else
  // Orvant 3; possibly empty), connects there and opens its plan table. Errors of the table
  // layer propagate.
  void OpenPlanDatabase(const std::string& TargetVersion);
  // True when the plan table has a row with that DBID and exactly that FOLDER text.
  bool LocatePlan(const std::string& Name, int32_t Id);

  // After the table was opened, a row posted or the current row changed: the current row's
  // PARENT_ID and DBID are kept (unless the table's controls are disabled).
  void tblFolderAfterScroll();
  // A new row takes the kept PARENT_ID.
  void tblFolderNewRecord();
  // Appends a row through the module (the new row's PARENT_ID is the kept one); Post writes it.
  void Append();
  void Post();

  localdb::TAdsConnection conn;
  localdb::TAdsTable tblFolder;
  bool ControlsDisabled = false;
  int Version = 3;
  std::string DataPath;
  int32_t CurrentParentId = 0;
  int32_t CurrentId = 0;
};
