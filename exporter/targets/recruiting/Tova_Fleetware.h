#pragma once
// Fleetware: the target stays in the list and keeps its settings, but Fleetware no longer
// takes imports from us, so every export and every visit of its pages ends with the
// end-of-support message. No connection to Fleetware is ever made.

#include <cstdint>
#include <string>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorConfig.h"

inline constexpr int32_t FleetwareTargetID = 30;

class TFleetwareExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TFleetwareExportConfiguration)
  // The seven settings from another Fleetware configuration; else the base copy.
  void Assign(const TPersistent* Source) override;
  // DBPath holds the database, DBID and SiteID are not blank, and (unless ForReuse) a source
  // description with text is remembered.
  bool IsComplete(bool ForReuse) const override;

  TPersistentStringProperty* DBPath = nullptr;
  TPersistentStringProperty* DBID = nullptr;
  TPersistentStringProperty* SiteID = nullptr;
  // "Candidate", or "Client" for client records.
  TPersistentStringProperty* RecordType = nullptr;
  // 0 none, 1 standard check, 2 level 2, 3 level 3.
  TPersistentIntegerProperty* DuplicateCheck = nullptr;
  TPersistentBooleanProperty* ProcessContacts = nullptr;
  TPersistentStringBoolProperty* SourceDescription = nullptr;

protected:
  void CreateProperties() override;
};

// Path is not empty, names a folder, and that folder holds "itsgen.mdb" (letter case ignored).
bool CheckFleetwareDatabasePath(const std::string& Path);

// Raises ETovaConnector with the end-of-support message.
[[noreturn]] void RaiseFleetwareEndOfSupport();
