#pragma once
// The page of target 11, RezKeeper CSV: the file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Exporter_RezKeeper.h"

class TRezKeeperCSVSubwizard : public TSimpleTargetFileSubwizardOf<TRezKeeperCSVConfiguration> {
  Q_OBJECT
public:
  explicit TRezKeeperCSVSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
