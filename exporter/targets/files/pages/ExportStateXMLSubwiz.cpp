#include "exporter/targets/files/pages/ExportStateXMLSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"
#include "platform/fileutils.h"

TExportStateXMLSubwizard::TExportStateXMLSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("ExportStateXMLSubwizard");
}

std::string TExportStateXMLSubwizard::GetPathCaption() { return "Filename"; }

std::string TExportStateXMLSubwizard::GetDefaultPath() {
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(5)) + "XELTExportState.xml";
}

std::string TExportStateXMLSubwizard::GetFilter() { return "XML File (*.xml)|*.xml"; }

std::string TExportStateXMLSubwizard::GetDefaultExt() { return "xml"; }

void TExportStateXMLSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TExportStateXMLConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TExportStateXMLSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TExportStateXMLConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}

TSubWizardForm* CreateExportStateXMLSubwizard(QWidget* Owner) {
  return TSubWizardForm::Create<TExportStateXMLSubwizard>(Owner);
}
