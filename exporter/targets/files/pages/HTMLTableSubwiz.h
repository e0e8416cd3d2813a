#pragma once
// The settings page of the HTML table target: the column grid, then the clipboard or a file.

#include "exporter/targets/files/pages/GridDestinationSubwiz.h"

class THTMLTableSubwizard : public TGridDestinationSubwizard {
  Q_OBJECT
public:
  explicit THTMLTableSubwizard(QWidget* Owner);

  // Only an HTML table configuration is read or written; any other is left alone.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
