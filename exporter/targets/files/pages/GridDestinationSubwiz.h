#pragma once
// The two-sheet page of the targets that write a grid of columns as markup (HTML table,
// MediaWiki table): first the column grid (tsGrid, the grid-configuration page embedded on
// it), then where the result goes (tsDest: the clipboard, or a file with the option to open it
// when done). The derived pages give the texts and move their own configuration.
//
// The grid step is passed on to the embedded page: Next and Back walk its steps while it has
// any, its validation and caption are the sheet's, and its state and step notifications reach
// this page's host. Without an embedded page the grid sheet is a plain page.

#include <string>

#include "exporter/forms/WizardBase_cxPC.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TGridConfigSubwizardWithCustomFields;
class TGridMappedExportConfiguration;
class TkvrFilenameCombo;

class TGridDestinationSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  // The texts of the destination sheet.
  struct TDestinationTexts {
    std::string Question;        // Label1
    std::string FileRadioName;   // the objectName of the file radio button
    std::string FileRadioText;
    std::string Filter;          // the save dialog's filter, "Name|patterns|..."
    std::string DefaultExt;
  };

  QStackedWidget* pcMain;
  QWidget* tsGrid;
  QWidget* tsDest;
  QLabel* Label1;
  QRadioButton* rbDestClipboard;
  QRadioButton* rbDestFile;
  QGroupBox* grpFilename;
  TkvrFilenameCombo* ebFilename;
  QCheckBox* chkAutoOpen;
  // The grid-configuration page on tsGrid; owned as a child of this page.
  TGridConfigSubwizardWithCustomFields* GridPage = nullptr;

  bool ToFile() const;
  void SetToFile(bool Value);
  std::string GetFilename() const;
  void SetFilename(const std::string& Name);

  // ---- the sub-wizard protocol ----
  void AfterLoaded() override;
  void Start() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void NextPage() override;
  void PreviousPage() override;
  bool CanGoBack() override;
  bool IsAtFirstPage() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  // Shows tsGrid and starts the embedded page; when its settings are to be used as they are,
  // passes its steps so that tsDest shows, and stops there.
  void AutoAdvance() override;

  // ---- what the embedded page tells its host (this page) ----
  void SubWizardFinished(TSubWizardForm* SubWizard) override;
  void SubWizardStateChanged(TSubWizardForm* SubWizard) override;
  void SubWizardStepChanged(TSubWizardForm* SubWizard) override;

  // Both radio buttons: the file controls follow the choice, the host's buttons too.
  void DestRadioButtonClick();
  void EditBoxChange();

protected:
  TGridDestinationSubwizard(QWidget* Owner, const TDestinationTexts& Texts);
  void FormCreate() override;

  // The grid settings into and out of the embedded page.
  void LoadGridSettings(TGridMappedExportConfiguration* Configuration);
  void SaveGridSettings(TGridMappedExportConfiguration* Configuration);
  // Whether the embedded page's "use grid settings in future exports" is ticked.
  virtual bool GridAutoUseSettings();
  void UpdateDestControls();

private:
  void CreateGridPage();
  TDestinationTexts FTexts;
};
