/*
 * Gives the destination page its HTML texts and maps an HTML-table export configuration onto it
 * and back: the grid settings through the base page, then the destination, filename and auto-open
 * choice.
 */
#include "exporter/targets/files/pages/HTMLTableSubwiz.h"

#include <QCheckBox>

#include "exporter/targets/files/Exporter_HTMLTable.h"

THTMLTableSubwizard::THTMLTableSubwizard(QWidget* Owner)
    : TGridDestinationSubwizard(Owner, {"Where would you like to export the HTML code to?", "rbDestFile", "To a file:",
                                        "HTML Documents (*.html; *.htm)|*.html;*.htm|All Files (*.*)|*.*", "html"}) {
  setObjectName("HTMLTableSubwizard");
}

void THTMLTableSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<THTMLTableExportConfiguration*>(Configuration);
  // A configuration of any other type leaves the page unchanged.
  if (!config) return;
  LoadGridSettings(config);
  // A null destination counts as the clipboard, as does any value other than seDestinationFile.
  SetToFile(config->Destination->Value != nullptr && config->Destination->Value == seDestinationFile);
  SetFilename(config->Filename->Value);
  chkAutoOpen->setChecked(config->AutoOpen->Value);
}

void THTMLTableSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<THTMLTableExportConfiguration*>(Configuration);
  if (!config) return;
  SaveGridSettings(config);
  // The destination is stored by name, "File" or "Clipboard".
  config->Destination->SetAsString(ToFile() ? "File" : "Clipboard");
  config->Filename->Value = GetFilename();
  config->AutoOpen->Value = chkAutoOpen->isChecked();
}
