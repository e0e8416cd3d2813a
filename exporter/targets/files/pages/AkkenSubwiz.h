#pragma once
// The page of target 61, Akken: the CSV file, by default "VelmoraToAkken.csv" in the documents
// folder, with the box that opens its folder after the export.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TAkkenSubwizard : public TSimpleTargetFileSubwizard {
  Q_OBJECT
public:
  explicit TAkkenSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  std::string GetStepDescription() override;
  // Only an Akken configuration is read or written: "CSVPath" and "CSVAutoOpenFolder".
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
