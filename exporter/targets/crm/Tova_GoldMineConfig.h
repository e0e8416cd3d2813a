#pragma once
// The settings of the GoldMine target: where GoldMine is, the database and contact set to write
// into, the GoldMine and SQL logins, and the fixed or mapped values of GoldMine user fields.
// Its settings check decides whether an export can run without the wizard; it looks GoldMine up
// through the pre-query cache, so the same check twice reads GoldMine once.

#include "exporter/core/Tova_ConnectorConfig.h"

class TGoldMineConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TGoldMineConfiguration)
  // From another GoldMine configuration: every property; else the base assignment.
  void Assign(const TPersistent* Source) override;
  // Raises nothing: every error inside the check answers false. With ForReuse false it also
  // keeps "BasePath" in step with the database that "gm.ini" names (emptied for a server
  // database, set to the alias name when a server alias's contact set is found).
  bool IsComplete(bool ForReuse) const override;
  // IsComplete reads GoldMine's folders and may sign in to its SQL server for the contact sets.
  bool IsCompleteSignsIn() const override { return true; }
  // The record jump needs no settings: always possible.
  int JumpMode() const override;

  TPersistentStringProperty* SysPath = nullptr;
  TPersistentStringProperty* BasePath = nullptr;
  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;
  TPersistentStringProperty* SU = nullptr;
  TConnectorPasswordProperty* SP = nullptr;
  // One line per user field: "TABLE:FIELD=value" (fixed) or "TABLE:FIELD<-ExporterField" (mapped).
  TPersistentStringListProperty* CustomFields = nullptr;
  TPersistentBooleanProperty* RememberCustomFieldSetup = nullptr;
  // Empty for the local database typed in by the user.
  TPersistentStringProperty* Alias = nullptr;
  // The contact set's DIRPATH.
  TPersistentStringProperty* ContactSet = nullptr;

protected:
  void CreateProperties() override;
};
