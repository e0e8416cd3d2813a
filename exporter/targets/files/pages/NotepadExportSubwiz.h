#pragma once
// The page of target 15, Notepad: only the column-layout steps; their finish is the page's.

#include "exporter/targets/files/pages/GridBasedExportSubwiz.h"

class TNotepadExportSubwizard : public TGridBasedExportSubwizard {
  Q_OBJECT
public:
  explicit TNotepadExportSubwizard(QWidget* Owner);

  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
