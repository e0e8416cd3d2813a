/*
 * Connects the inherited column-layout steps to this target's own configuration type. Loading and
 * saving hand that configuration to the base's grid helpers. A configuration of any other type is
 * left untouched.
 */
#include "exporter/targets/files/pages/NotepadExportSubwiz.h"

#include "exporter/targets/files/Exporter_Notepad.h"

TNotepadExportSubwizard::TNotepadExportSubwizard(QWidget* Owner) : TGridBasedExportSubwizard(Owner) {
  setObjectName("NotepadExportSubwizard");
}

void TNotepadExportSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TNotepadExportConfiguration*>(Configuration)) LoadGridSettings(config);
}

void TNotepadExportSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  if (auto* config = dynamic_cast<TNotepadExportConfiguration*>(Configuration)) SaveGridSettings(config);
}
