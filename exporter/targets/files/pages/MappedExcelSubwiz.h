#pragma once
// The page of target 28, the mapped Excel sheet: the export map to follow. An unattended run
// stops on it, so the user confirms the map.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TMappedExcelSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TMappedExcelSubwizard(QWidget* Owner);

  // The history is kept under "Map Definition File", not the generic page's "Path".
  void AfterLoaded() override;
  std::string GetPathCaption() override;
  std::string GetFilter() override;
  // "Custom Maps" beside the program when it exists.
  std::string GetInitialFolder() override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
