#pragma once
// The settings page of the export-state XML target: the output file, with the auto-open box.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Tova_ExportStateXML.h"

class TExportStateXMLSubwizard : public TSimpleTargetFileSubwizardOf<TExportStateXMLConfiguration> {
  Q_OBJECT
public:
  explicit TExportStateXMLSubwizard(QWidget* Owner);

  std::string GetPathCaption() override;
  // "XELTExportState.xml" in the user's documents folder.
  std::string GetDefaultPath() override;
  std::string GetFilter() override;
  std::string GetDefaultExt() override;
};

// The page made for the wizard (owner), its construction steps done.
TSubWizardForm* CreateExportStateXMLSubwizard(QWidget* Owner);
