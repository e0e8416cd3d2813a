/*
 * Adapts the grid-and-destination page to the MediaWiki table configuration. The grid page's
 * second option is reused as the sortable switch. Loading and saving move the grid settings, the
 * destination, the filename, the auto-open box and the sortable flag between the controls and the
 * configuration.
 */
#include "exporter/targets/files/pages/MediaWikiSubwiz.h"

#include <QCheckBox>

#include "exporter/targets/files/Exporter_MediaWiki.h"
#include "exporter/targets/files/pages/GridConfigSubwiz.h"

TMediaWikiSubwizard::TMediaWikiSubwizard(QWidget* Owner)
    : TGridDestinationSubwizard(Owner, {"Where would you like to export the MediaWiki code to?", "rbDestTextFile",
                                        "To a text file: ", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt"}) {
  setObjectName("MediaWikiSubwizard");
  // The table always has its header row, so the grid page's second option becomes the
  // sortable switch.
  GridPage->SetOptionCaption(1, "Make grid sortable");
  GridPage->SetOptionVisible(1, true);
}

bool TMediaWikiSubwizard::GetSortable() const { return GridPage->GetOptionChecked(1); }

void TMediaWikiSubwizard::SetSortable(bool Value) { GridPage->SetOptionChecked(1, Value); }

void TMediaWikiSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMediaWikiTableExportConfiguration*>(Configuration);
  if (!config) return;
  LoadGridSettings(config);
  // Only the text-file destination selects the file option; a null destination or any other value
  // means the clipboard.
  SetToFile(config->Destination->Value != nullptr && config->Destination->Value == seDestinationTextFile);
  SetFilename(config->Filename->Value);
  chkAutoOpen->setChecked(config->AutoOpen->Value);
  SetSortable(config->Sortable->Value);
}

void TMediaWikiSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TMediaWikiTableExportConfiguration*>(Configuration);
  if (!config) return;
  // The header setting stays as it was: this page does not own it.
  const bool headers = config->ExportHeaders->Value;
  // Whatever SaveGridSettings leaves in the header flag is replaced by the value read just before
  // it, so the stored header setting survives a save unchanged.
  SaveGridSettings(config);
  config->ExportHeaders->Value = headers;
  // The destination is written by name; ToFile false always stores "Clipboard".
  config->Destination->SetAsString(ToFile() ? "Text File" : "Clipboard");
  config->Filename->Value = GetFilename();
  config->AutoOpen->Value = chkAutoOpen->isChecked();
  config->Sortable->Value = GetSortable();
}
