/*
 * Asks for a single path, the export map file, and reads or writes it through the custom-mapped
 * export configuration. The generic path page supplies the box and its browse dialog. This page
 * sets the caption, the filter, the starting folder and the history key.
 */
#include "exporter/targets/files/pages/MappedExcelSubwiz.h"

#include "exporter/targets/files/Exporter_CustomMap.h"
#include "exporter/targets/files/pages/MappedTextSubwiz.h"
#include "ui/kvrFilenameCombo.h"

TMappedExcelSubwizard::TMappedExcelSubwizard(QWidget* Owner) : TSimplePathSubwizard(Owner) {
  setObjectName("MappedExcelSubwizard");
}

void TMappedExcelSubwizard::AfterLoaded() {
  // The generic page's own step only registers its "Path" history, replaced here.
  TcxPageControlSubwizard::AfterLoaded();
  RegisterHistoryControl(cbPath, "Map Definition File", 24);
}

std::string TMappedExcelSubwizard::GetPathCaption() { return "Map Definition File"; }

std::string TMappedExcelSubwizard::GetFilter() {
  return "Velmora Custom Export Maps (*.cxm)|*.cxm|All Files (*.*)|*.*";
}

std::string TMappedExcelSubwizard::GetInitialFolder() { return CustomMapsFolder(); }

std::string TMappedExcelSubwizard::GetStepDescription() { return "Specify map definition"; }

void TMappedExcelSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  // A configuration of any other type leaves the box as it is, and SaveConfiguration likewise
  // writes nothing for one.
  if (auto* config = dynamic_cast<TCustomMappedExportConfiguration*>(Configuration)) SetPath(config->MapFile->Value);
}

void TMappedExcelSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TCustomMappedExportConfiguration*>(Configuration)) config->MapFile->Value = GetPath();
}
