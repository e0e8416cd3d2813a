#pragma once
// The settings page of the QNXML file target: the output file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Tova_QNXMLFile.h"

class TQNXMLFileSubwizard : public TSimpleTargetFileSubwizardOf<TQNXMLFileConfiguration> {
  Q_OBJECT
public:
  explicit TQNXMLFileSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  // "Contacts.qnxml" in the user's documents folder.
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
