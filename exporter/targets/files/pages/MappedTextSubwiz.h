#pragma once
// The page of target 27, the mapped text file: the export map to follow and the text file to
// write, one sheet.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QFileDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class TkvrFilenameCombo;

// The folder "Custom Maps" beside the program, where maps are looked for first; empty when
// there is none.
std::string CustomMapsFolder();

class TMappedTextSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TMappedTextSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsPath;
  QLabel* Label1;
  TkvrFilenameCombo* ebMapFile;
  QPushButton* btnMapFileBrowse;
  QLabel* Label2;
  TkvrFilenameCombo* ebTargetFile;
  QPushButton* btnTargetFileBrowse;
  QFileDialog* SaveDialog;

  void AfterLoaded() override;
  void Start() override;
  void NextPage() override;
  // Both paths hold something other than blanks.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void PageShown(QWidget* Page) override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  // The shared dialog: in the path's folder with its name when that folder exists, else in
  // PreferredFolder (when it exists) with no name. True with the chosen file in Path.
  bool BrowseFor(std::string& Path, const std::string& PreferredFolder, const std::string& Filter);
};
