/*
 * Supplies the fixed strings of the export-state XML page: its caption, default file, filter and
 * extension. These are overrides that the TSimpleTargetFileSubwizardOf base calls. Loading and
 * saving of the path are not overridden here, so they come from that base, which is typed to
 * TExportStateXMLConfiguration.
 */
#include "exporter/targets/files/pages/ExportStateXMLSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "platform/fileutils.h"

TExportStateXMLSubwizard::TExportStateXMLSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("ExportStateXMLSubwizard");
}

std::string TExportStateXMLSubwizard::GetPathCaption() { return "Filename"; }

std::string TExportStateXMLSubwizard::GetDefaultPath() {
  // IncludeTrailingPathDelimiter puts a separator after the folder, whether or not the folder path
  // already ends in one, before the file name is appended.
  return fileutils::IncludeTrailingPathDelimiter(GetSpecialFolderPath(5)) + "XELTExportState.xml";
}

std::string TExportStateXMLSubwizard::GetFilter() { return "XML File (*.xml)|*.xml"; }

std::string TExportStateXMLSubwizard::GetDefaultExt() { return "xml"; }

TSubWizardForm* CreateExportStateXMLSubwizard(QWidget* Owner) {
  return TSubWizardForm::Create<TExportStateXMLSubwizard>(Owner);
}
