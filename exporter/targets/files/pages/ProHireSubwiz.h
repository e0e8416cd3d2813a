#pragma once
// The page of target 14, ProHire: which import template to write, then the CSV file. The
// company description box is kept hidden; its value stays in the settings and the history.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TkvrFilenameCombo;

class TProHireSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TProHireSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsTemplate;
  QLabel* lblTemplate;
  QGroupBox* rgTemplate;
  QRadioButton* rbCandidates;
  QRadioButton* rbClients;
  QWidget* tsPath;
  QLabel* lblFilename;
  TkvrFilenameCombo* ebFilename;
  QLabel* lblCompanyDescription;
  TkvrFilenameCombo* ebCompanyDescription;

  // 0 Candidates, 1 Clients/Contacts/Offices.
  int TemplateIndex() const;
  void SetTemplateIndex(int Index);

  void AfterLoaded() override;
  void Start() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  // Only a ProHire configuration is read or written.
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
