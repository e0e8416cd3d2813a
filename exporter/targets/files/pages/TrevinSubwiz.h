#pragma once
// The page of target 44, Trevin: the CSV file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Exporter_Trevin.h"

class TTrevinSubwizard : public TSimpleTargetFileSubwizardOf<TTrevinExportConfiguration> {
  Q_OBJECT
public:
  explicit TTrevinSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
