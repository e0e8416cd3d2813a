#pragma once
// The settings page of the vCard target, in three steps: one file or one file per record,
// then the folder or the file.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TSelectFolderDialog;
class TkvrFilenameCombo;

class TvCardSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TvCardSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsGrouping;
  QLabel* lblGroupingNote;
  QGroupBox* rgGrouping;
  QRadioButton* rbMultiple;  // index 0
  QRadioButton* rbSingle;    // index 1
  QWidget* tsDirectory;
  QLabel* lblDirectory;
  TkvrFilenameCombo* cbDirectory;
  // The message naming a typed folder that does not exist; hidden otherwise.
  QLabel* lblDirectoryMissing;
  QWidget* tsFile;
  QLabel* lblFilename;
  TkvrFilenameCombo* cbFilename;
  TSelectFolderDialog* FolderDialog;
  QFileDialog* SaveDialog;
  // The desktop folder with a trailing delimiter, upper-cased.
  std::string DesktopFolder;

  int GroupingIndex() const;
  void SetGroupingIndex(int Index);

  void AfterLoaded() override;
  void Start() override;
  void NextPage() override;
  void AutoAdvance() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // Asks before many files land on the desktop; true to go on.
  bool ConfirmDesktop();

private:
  QWidget* PageAfterGrouping();
};
