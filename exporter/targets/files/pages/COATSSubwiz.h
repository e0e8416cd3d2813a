#pragma once
// The settings page of the COATS target: the customer table "Arcustmr.dbf" of the COATS data
// folder (the exporter uses the folder that holds it). No default path.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TCOATSSubwizard : public TSimplePathSubwizard {
  Q_OBJECT
public:
  explicit TCOATSSubwizard(QWidget* Owner);

  std::string GetStepDescription() override;
  std::string GetPathCaption() override;
  int GetPathKind() override;
  std::string GetFilter() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
