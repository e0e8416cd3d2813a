#pragma once
// The settings page of the QNXML file target: the output file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"

class TQNXMLFileSubwizard : public TSimpleTargetFileSubwizard {
  Q_OBJECT
public:
  explicit TQNXMLFileSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  // "Contacts.qnxml" in the user's documents folder.
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
  // Only the target's own configuration is read or written; any other is left alone.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
