#pragma once
// The page of target 35, Jigsaw CSV: the file, by default "ContactsToImport.csv" in the
// documents folder, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Exporter_Jigsaw.h"

class TJigsawCSVSubwizard : public TSimpleTargetFileSubwizardOf<TJigsawCSVConfiguration> {
  Q_OBJECT
public:
  explicit TJigsawCSVSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};
