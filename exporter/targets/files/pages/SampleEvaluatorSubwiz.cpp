/*
 * Sets up the report file step: a default report name under the documents path, a txt extension
 * with an all-files alternative, and a caption for the auto-open box.
 */
#include "exporter/targets/files/pages/SampleEvaluatorSubwiz.h"

#include "components/base/process/kvrSysUtils.h"

TSampleEvaluatorSubwizard::TSampleEvaluatorSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizardOf(Owner) {
  setObjectName("SampleEvaluatorSubwizard");
}

std::string TSampleEvaluatorSubwizard::GetDefaultPath() {
  return GetMyDocumentsPath() + "XELT Sample Evaluator Report.txt";
}

bool TSampleEvaluatorSubwizard::GetAutoOpenCaption(std::string& Caption) {
  // The caption is returned with true; the & marks A as the box's keyboard mnemonic.
  Caption = "&Automatically open";
  return true;
}

std::string TSampleEvaluatorSubwizard::GetDefaultExt() { return "txt"; }

std::string TSampleEvaluatorSubwizard::GetFilter() { return "Text files (*.txt)|*.txt|All Files (*.*)|*.*"; }

// Create builds the page for the owner and runs its construction steps.
TSubWizardForm* CreateSampleEvaluatorSubwizard(QWidget* Owner) {
  return TSubWizardForm::Create<TSampleEvaluatorSubwizard>(Owner);
}
