/*
 * Supplies the Akken page with the CSV file's caption, default path, filter, extension and step
 * text, and moves its two settings, the path and the open-folder box, between the page and an
 * Akken configuration.
 */
#include "exporter/targets/files/pages/AkkenSubwiz.h"

#include "exporter/targets/files/Exporter_Akken.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

TAkkenSubwizard::TAkkenSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("AkkenSubwizard");
}

std::string TAkkenSubwizard::GetPathCaption() { return "CSV Filename"; }
std::string TAkkenSubwizard::GetDefaultPath() { return FixedLayoutDocumentsPath("VelmoraToAkken.csv"); }
std::string TAkkenSubwizard::GetFilter() { return "CSV Files (*.csv)|*.csv"; }
std::string TAkkenSubwizard::GetDefaultExt() { return "csv"; }
std::string TAkkenSubwizard::GetStepDescription() { return "Specify CSV Filename"; }

// Any other configuration type is ignored and the page keeps what it already shows.
void TAkkenSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TAkkenExportConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->CSVPath->Value);
  SetAutoOpen(config->CSVAutoOpenFolder->Value);
}

// The path is stored as the page holds it; nothing here checks that it is set or writable.
void TAkkenSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TAkkenExportConfiguration*>(Configuration);
  if (!config) return;
  config->CSVPath->Value = GetPath();
  config->CSVAutoOpenFolder->Value = GetAutoOpen();
}
