/*
 * Gives the FILEFINDER target's path page its caption, CSV filter and extension. It also moves the
 * single path between the page and the CSVPath setting of TFilefinderExportConfiguration. No
 * default path is overridden, so whatever an unset path shows comes from TSimplePathSubwizard.
 */
#include "exporter/targets/files/pages/FilefinderSubwiz.h"

#include "exporter/targets/files/Exporter_Filefinder.h"

TFilefinderSubwizard::TFilefinderSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) {
  setObjectName("FilefinderSubwizard");
}

std::string TFilefinderSubwizard::GetPathCaption() { return "Filename"; }

std::string TFilefinderSubwizard::GetFilter() { return "CSV files (Comma Separated Values) (*.csv)|*.csv"; }

std::string TFilefinderSubwizard::GetDefaultExt() { return "csv"; }

void TFilefinderSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // The dynamic_cast makes any other configuration type a no-op, so the shown path stays as it
  // was.
  if (auto* config = dynamic_cast<TFilefinderExportConfiguration*>(Configuration)) SetPath(config->CSVPath->Value);
}

void TFilefinderSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  // Mirror of LoadConfiguration: the path is written only into a TFilefinderExportConfiguration,
  // and any other type is left untouched.
  if (auto* config = dynamic_cast<TFilefinderExportConfiguration*>(Configuration)) config->CSVPath->Value = GetPath();
}
