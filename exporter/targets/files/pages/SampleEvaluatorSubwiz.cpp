#include "exporter/targets/files/pages/SampleEvaluatorSubwiz.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/targets/files/Tova_SampleEvaluator.h"

TSampleEvaluatorSubwizard::TSampleEvaluatorSubwizard(QWidget* Owner) : TSimpleTargetFileSubwizard(Owner) {
  setObjectName("SampleEvaluatorSubwizard");
}

std::string TSampleEvaluatorSubwizard::GetDefaultPath() {
  return GetMyDocumentsPath() + "XELT Sample Evaluator Report.txt";
}

bool TSampleEvaluatorSubwizard::GetAutoOpenCaption(std::string& Caption) {
  Caption = "&Automatically open";
  return true;
}

std::string TSampleEvaluatorSubwizard::GetDefaultExt() { return "txt"; }

std::string TSampleEvaluatorSubwizard::GetFilter() { return "Text files (*.txt)|*.txt|All Files (*.*)|*.*"; }

void TSampleEvaluatorSubwizard::LoadConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSampleEvaluatorConfiguration*>(Configuration);
  if (!config) return;
  SetPath(config->Path->Value);
  SetAutoOpen(config->AutoOpen->Value);
}

void TSampleEvaluatorSubwizard::SaveConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSampleEvaluatorConfiguration*>(Configuration);
  if (!config) return;
  config->Path->Value = GetPath();
  config->AutoOpen->Value = GetAutoOpen();
}

TSubWizardForm* CreateSampleEvaluatorSubwizard(QWidget* Owner) {
  return TSubWizardForm::Create<TSampleEvaluatorSubwizard>(Owner);
}
