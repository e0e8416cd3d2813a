#include "exporter/targets/files/pages/QNXMLFileSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_QNXMLFile.h"
#include "platform/fileutils.h"

TQNXMLFileSubwizard::TQNXMLFileSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("QNXMLFileSubwizard");
}

std::string TQNXMLFileSubwizard::GetPathCaption() { return "Filename"; }

std::string TQNXMLFileSubwizard::GetDefaultPath() {
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(5)) + "Contacts.qnxml";
}

std::string TQNXMLFileSubwizard::GetFilter() { return "QNXML File (*.qnxml)|*.qnxml"; }

std::string TQNXMLFileSubwizard::GetDefaultExt() { return "qnxml"; }

void TQNXMLFileSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TQNXMLFileConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TQNXMLFileSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TQNXMLFileConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}
