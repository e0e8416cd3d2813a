#pragma once
// The settings page of the Thunderbird LDIF target: the output file.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TThunderbirdLDIFSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TThunderbirdLDIFSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  // "ContactsToImport.ldif" in the user's documents folder.
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
