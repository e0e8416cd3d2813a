#pragma once
// The page of target 21, Salesforce Personal CSV: the file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Exporter_SalesForcePersonal.h"

class TSalesForcePersonalCSVSubwizard : public TSimpleTargetFileSubwizardOf<TSalesForcePersonalCSVConfiguration> {
  Q_OBJECT
public:
  explicit TSalesForcePersonalCSVSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
