#pragma once
// The settings page of the sample evaluator report: the report file, with the box that opens
// it after the export.

#include <string>

#include "exporter/forms/SimplePathSubwiz.h"
#include "exporter/targets/files/Tova_SampleEvaluator.h"

class TSampleEvaluatorSubwizard : public TSimpleTargetFileSubwizardOf<TSampleEvaluatorConfiguration> {
  Q_OBJECT
public:
  explicit TSampleEvaluatorSubwizard(QWidget* Owner);

  // "XELT Sample Evaluator Report.txt" in the user's documents folder.
  std::string GetDefaultPath() override;
  bool GetAutoOpenCaption(std::string& Caption) override;
  std::string GetDefaultExt() override;
  std::string GetFilter() override;
};

// The page made for the wizard (owner), its construction steps done.
TSubWizardForm* CreateSampleEvaluatorSubwizard(QWidget* Owner);
