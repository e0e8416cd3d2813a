/*
 * Gives a CSV target's file step a fixed caption, filter and extension. Its default path is looked
 * up in machine-wide registry keys. When any key or value along the way is missing, the default is
 * empty.
 */
#include "exporter/targets/files/pages/OrganizerCSVSubwiz.h"

#include "platform/fileutils.h"
#include "platform/registry.h"

std::string LocateOrganizerDefaultPath() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The first key only names a version: its RegKey value is the name of a second key, below the
  // same parent, that holds the folder.
  if (!reg.OpenKeyReadOnly("Software\\Lotus\\Organizer\\Current") || !reg.ValueExists("RegKey")) return {};
  const std::string version = reg.ReadString("RegKey");
  // The first key is closed before the same registry object opens the second one.
  reg.CloseKey();
  if (version.empty()) return {};
  if (!reg.OpenKeyReadOnly("Software\\Lotus\\Organizer\\" + version) || !reg.ValueExists("Path")) return {};
  const std::string folder = reg.ReadString("Path");
  if (folder.empty()) return {};
  return fileutils::IncludeTrailingPathDelimiter(folder) + "ContactsToImport.csv";
}

TOrganizerCSVSubwizard::TOrganizerCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("OrganizerCSVSubwizard");
}

std::string TOrganizerCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TOrganizerCSVSubwizard::GetDefaultPath() { return LocateOrganizerDefaultPath(); }
std::string TOrganizerCSVSubwizard::GetFilter() {
  return "Lotus Organizer CSV (Comma delimited) (*.txt; *.csv)|*.txt;*.csv";
}
std::string TOrganizerCSVSubwizard::GetDefaultExt() { return "csv"; }
