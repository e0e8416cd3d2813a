#include "exporter/targets/files/pages/JigsawCSVSubwiz.h"

#include "exporter/targets/files/Exporter_Jigsaw.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

TJigsawCSVSubwizard::TJigsawCSVSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("JigsawCSVSubwizard");
}

std::string TJigsawCSVSubwizard::GetPathCaption() { return "Filename"; }
std::string TJigsawCSVSubwizard::GetDefaultPath() { return FixedLayoutDocumentsPath("ContactsToImport.csv"); }
std::string TJigsawCSVSubwizard::GetFilter() { return "Jigsaw Importable CSV (Comma delimited) (*.csv)|*.csv"; }
std::string TJigsawCSVSubwizard::GetDefaultExt() { return "csv"; }

void TJigsawCSVSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TJigsawCSVConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TJigsawCSVSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TJigsawCSVConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
