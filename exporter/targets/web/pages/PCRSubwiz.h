#pragma once
// The settings page of the desktop PCRecruiter target: the database file, which need not exist
// yet when the page is left. No auto-open box and no note.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TPCRecruiterSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TPCRecruiterSubwizard(QWidget* Owner);

  std::string GetStepDescription() override;
  std::string GetPathCaption() override;
  int GetPathKind() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
