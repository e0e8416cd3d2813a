#pragma once
// The page of target 33, Outlook Express CSV: the file, by default "ContactsToImport.csv" in the
// documents folder, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TOutlookExpressCSVSubwizard : public TSimpleTargetFileSubwizard {
  Q_OBJECT
public:
  explicit TOutlookExpressCSVSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  // Only the target's own configuration is read or written.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
