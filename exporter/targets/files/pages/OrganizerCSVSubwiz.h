#pragma once
// The page of target 22, Lotus Organizer CSV: the file, by default "ContactsToImport.csv" in the
// folder where Lotus Organizer is installed, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Exporter_Organizer.h"

// Organizer's folder from its machine-wide registry keys, with its separator, followed by
// "ContactsToImport.csv": "Software\Lotus\Organizer\Current" names the installed version's key
// (value "RegKey") and that key below "Software\Lotus\Organizer" holds the folder (value
// "Path"). Empty when a key or value is missing or the folder is empty, as on every machine
// without Organizer.
std::string LocateOrganizerDefaultPath();

class TOrganizerCSVSubwizard : public TSimpleTargetFileSubwizardOf<TOrganizerCSVConfiguration> {
  Q_OBJECT
public:
  explicit TOrganizerCSVSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
