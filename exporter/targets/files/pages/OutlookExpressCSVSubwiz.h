#pragma once
// The page of target 33, Outlook Express CSV: the file, by default "ContactsToImport.csv" in the
// documents folder, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Exporter_OutlookExpress.h"

class TOutlookExpressCSVSubwizard : public TSimpleTargetFileSubwizardOf<TOutlookExpressCSVConfiguration> {
  Q_OBJECT
public:
  explicit TOutlookExpressCSVSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
