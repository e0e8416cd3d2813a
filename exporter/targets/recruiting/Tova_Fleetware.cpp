/*
 * Keeps the seven settings of the Fleetware target with their defaults, copies them between
 * configurations, and judges them complete when the folder holds itsgen.mdb and both ids are
 * filled. The path check and the end-of-support error are free functions, and the error is always
 * thrown, never returned.
 */
#include "exporter/targets/recruiting/Tova_Fleetware.h"

#include <filesystem>
#include <system_error>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_ConnectorBase.h"

// Defaults are DBID "DB", SiteID "SI", RecordType "Candidate", DuplicateCheck 1 (standard check)
// and ProcessContacts on; DBPath and SourceDescription start at their property defaults.
void TFleetwareExportConfiguration::CreateProperties() {
  CreateProperty(DBPath, "DBPath");
  CreateProperty(DBID, "DBID");
  DBID->Value = "DB";
  CreateProperty(SiteID, "SiteID");
  SiteID->Value = "SI";
  CreateProperty(RecordType, "RecordType");
  RecordType->Value = "Candidate";
  CreateProperty(DuplicateCheck, "DuplicateCheck");
  DuplicateCheck->Value = 1;
  CreateProperty(ProcessContacts, "ProcessContacts");
  ProcessContacts->Value = true;
  CreateProperty(SourceDescription, "SourceDescription");
}

void TFleetwareExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TFleetwareExportConfiguration*>(Source)) {
    DBPath->Value = other->DBPath->Value;
    DBID->Value = other->DBID->Value;
    SiteID->Value = other->SiteID->Value;
    RecordType->Value = other->RecordType->Value;
    DuplicateCheck->Value = other->DuplicateCheck->Value;
    ProcessContacts->Value = other->ProcessContacts->Value;
    // Copied through its own Assign rather than by Value, as this property also has a Remember
    // flag.
    SourceDescription->Assign(other->SourceDescription);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TFleetwareExportConfiguration::IsComplete(bool ForReuse) const {
  if (!CheckFleetwareDatabasePath(DBPath->Value)) return false;
  if (IsBlank(DBID->Value) || IsBlank(SiteID->Value)) return false;
  // Example: with ForReuse false, a description with text that is not remembered fails, while a
  // blank description passes either way.
  if (!ForReuse && !SourceDescription->IsBlank() && !SourceDescription->Remember) return false;
  return true;
}

bool CheckFleetwareDatabasePath(const std::string& Path) {
  namespace fs = std::filesystem;
  if (Path.empty()) return false;
  std::error_code ec;
  if (!fs::is_directory(Path, ec)) return false;
  // The error_code forms keep a missing or unreadable folder from throwing, and the first error
  // ends the scan with false.
  for (fs::directory_iterator it(Path, ec), end; !ec && it != end; it.increment(ec)) {
    // An entry named itsgen.mdb that is itself a folder does not count.
    if (SameText(it->path().filename().string(), "itsgen.mdb") && !it->is_directory(ec)) return true;
  }
  return false;
}

void RaiseFleetwareEndOfSupport() {
  throw ETovaConnector("Fleetware has ended support for importing data from Velmora applications.\r\n\r\n"
                       "Please contact Fleetware.");
}
