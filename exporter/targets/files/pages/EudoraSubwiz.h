#pragma once
// The settings page of the Eudora target: the nickname folder, preset from Eudora's own
// settings when Eudora is installed, and a warning to close its address book first.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QGroupBox;
class QLabel;
class QStackedWidget;
class TSelectFolderDialog;
class TkvrFilenameCombo;

// Eudora's nickname folder: the "DataFolder" of "deudora.ini" in the folder its App Paths key
// names, followed by "Nickname\"; empty when any part is missing (always so on a system where
// Eudora never ran).
std::string LocateEudoraNicknameFolder();

class TEudoraSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TEudoraSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsPath;
  QLabel* lblPath;
  TkvrFilenameCombo* cbPath;
  QGroupBox* grpWarning;
  QLabel* lblWarning1;
  QLabel* lblWarning2;
  TSelectFolderDialog* FolderDialog;

  void AfterLoaded() override;
  void Start() override;
  void NextPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;
};
