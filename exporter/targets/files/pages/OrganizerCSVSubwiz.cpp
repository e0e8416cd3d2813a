#include "exporter/targets/files/pages/OrganizerCSVSubwiz.h"

#include "exporter/targets/files/Exporter_Organizer.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

std::string LocateOrganizerDefaultPath() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly("Software\\Lotus\\Organizer\\Current") || !reg.ValueExists("RegKey")) return {};
  const std::string version = reg.ReadString("RegKey");
  reg.CloseKey();
  if (version.empty()) return {};
  if (!reg.OpenKeyReadOnly("Software\\Lotus\\Organizer\\" + version) || !reg.ValueExists("Path")) return {};
  const std::string folder = reg.ReadString("Path");
  if (folder.empty()) return {};
  return fileutils::IncludeTrailingPathDelimiter(folder) + "ContactsToImport.csv";
}

TOrganizerCSVSubwizard::TOrganizerCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("OrganizerCSVSubwizard");
}

std::string TOrganizerCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TOrganizerCSVSubwizard::GetDefaultPath() { return LocateOrganizerDefaultPath(); }
std::string TOrganizerCSVSubwizard::GetFilter() {
  return "Lotus Organizer CSV (Comma delimited) (*.txt; *.csv)|*.txt;*.csv";
}
std::string TOrganizerCSVSubwizard::GetDefaultExt() { return "csv"; }

void TOrganizerCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOrganizerCSVConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TOrganizerCSVSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOrganizerCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
