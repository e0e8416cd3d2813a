#pragma once
// The settings page of the Gopher target: the import database file, by default the one in
// Gopher's folder under the program files.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TGopherSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TGopherSubwizard(QWidget* Owner);

  std::string GetStepDescription() override;
  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  int GetPathKind() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
