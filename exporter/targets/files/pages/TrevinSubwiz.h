#pragma once
// The page of target 44, Trevin: the CSV file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TTrevinSubwizard : public TSimpleTargetFileSubwizard {
  Q_OBJECT
public:
  explicit TTrevinSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  // Only the target's own configuration is read or written.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
