#pragma once
// The settings page of the Exact target: Exact's install folder, proposed from the folder of
// the program Exact registered for the user.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

// The folder of Exact's program from HKEY_CURRENT_USER "Software\Dorrance\LocalExact" value
// "exe", with a trailing delimiter; empty when the key cannot be opened.
std::string LocateExactFolder();

class TExactSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TExactSubwizard(QWidget* Owner);

  std::string GetStepDescription() override;
  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  int GetPathKind() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
