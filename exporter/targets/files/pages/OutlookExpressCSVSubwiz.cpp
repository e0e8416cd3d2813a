#include "exporter/targets/files/pages/OutlookExpressCSVSubwiz.h"

#include "exporter/targets/files/Exporter_OutlookExpress.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

TOutlookExpressCSVSubwizard::TOutlookExpressCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("OutlookExpressCSVSubwizard");
}

std::string TOutlookExpressCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TOutlookExpressCSVSubwizard::GetDefaultPath() { return FixedLayoutDocumentsPath("ContactsToImport.csv"); }
std::string TOutlookExpressCSVSubwizard::GetFilter() {
  return "Outlook Express Importable CSV (Comma delimited) (*.txt; *.csv)|*.txt;*.csv";
}
std::string TOutlookExpressCSVSubwizard::GetDefaultExt() { return "csv"; }

void TOutlookExpressCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOutlookExpressCSVConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TOutlookExpressCSVSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TOutlookExpressCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
