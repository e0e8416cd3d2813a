#include "exporter/targets/files/pages/SalesForcePersonalCSVSubwiz.h"

#include "exporter/targets/files/Exporter_SalesForcePersonal.h"

TSalesForcePersonalCSVSubwizard::TSalesForcePersonalCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("SalesForcePersonalCSVSubwizard");
}

std::string TSalesForcePersonalCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TSalesForcePersonalCSVSubwizard::GetDefaultPath() { return ""; }
std::string TSalesForcePersonalCSVSubwizard::GetFilter() {
  return "SalesForce Personal CSV (Comma delimited) (*.csv)|*.csv";
}
std::string TSalesForcePersonalCSVSubwizard::GetDefaultExt() { return "csv"; }

void TSalesForcePersonalCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesForcePersonalCSVConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TSalesForcePersonalCSVSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSalesForcePersonalCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
