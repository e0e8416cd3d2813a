#include "exporter/targets/files/pages/RezKeeperCSVSubwiz.h"

#include "exporter/targets/files/Exporter_RezKeeper.h"

TRezKeeperCSVSubwizard::TRezKeeperCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("RezKeeperCSVSubwizard");
}

std::string TRezKeeperCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TRezKeeperCSVSubwizard::GetDefaultPath() { return ""; }
std::string TRezKeeperCSVSubwizard::GetFilter() { return "RezKeeper CSV (Comma delimited) (*.csv)|*.csv"; }
std::string TRezKeeperCSVSubwizard::GetDefaultExt() { return "csv"; }

void TRezKeeperCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TRezKeeperCSVConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TRezKeeperCSVSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TRezKeeperCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
