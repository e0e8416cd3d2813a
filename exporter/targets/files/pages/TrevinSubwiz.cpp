#include "exporter/targets/files/pages/TrevinSubwiz.h"

#include "exporter/targets/files/Exporter_Trevin.h"

TTrevinSubwizard::TTrevinSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("TrevinSubwizard");
}

std::string TTrevinSubwizard::GetPathCaption() { return "Filename"; }
std::string TTrevinSubwizard::GetFilter() { return "CSV files (Comma delimited) (*.csv)|*.csv"; }
std::string TTrevinSubwizard::GetDefaultExt() { return "csv"; }

void TTrevinSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTrevinExportConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TTrevinSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TTrevinExportConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
