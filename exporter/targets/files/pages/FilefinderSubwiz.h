#pragma once
// The settings page of the FILEFINDER target: the CSV file to write. No default path.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TFilefinderSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TFilefinderSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
