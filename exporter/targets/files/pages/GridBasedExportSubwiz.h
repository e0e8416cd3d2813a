#pragma once
// The ground of the pages of the grid-based file targets (text file, Excel, Notepad): the two
// column-layout steps of an embedded grid-configuration page on tsGrid, then, where the target
// needs one, a file step. The page is the embedded page's host: its finish moves this page on,
// its state and step changes are passed on to the wizard.
//
// Steps count 1, 2, 3 through the grid steps and the file step. An unattended run passes the
// grid steps only when "Automatically use grid settings in future exports" was stored; it
// then stops on the file step (text file, Excel) or finishes (Notepad).

#include <string>

#include "exporter/forms/IGridFieldSetup.h"
#include "exporter/forms/WizardBase_cxPC.h"
#include "exporter/targets/files/pages/GridConfigSubwiz.h"

class QStackedWidget;
class TGridMappedExportConfiguration;

inline constexpr const char* TextFileFilter =
    "Text Files (*.txt)|*.txt|CSV (Comma delimited) (*.csv)|*.csv|All Files (*.*)|*.*";
inline constexpr const char* ExcelFileFilter = "Microsoft Excel Workbook (*.xls)|*.xls";

class TGridBasedExportSubwizard : public TcxPageControlSubwizard, public IGridFieldSetup {
  Q_OBJECT
public:
  explicit TGridBasedExportSubwizard(QWidget* Owner);

  QStackedWidget* pcMain;
  QWidget* tsGrid;
  TGridConfigSubwizardWithCustomFields* GridConfig;

  // ---- the embedded page as host ----
  void SubWizardFinished(TSubWizardForm* SubWizard) override;
  void SubWizardStateChanged(TSubWizardForm* SubWizard) override;
  void SubWizardStepChanged(TSubWizardForm* SubWizard) override;

  // ---- the page protocol ----
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void NextPage() override;
  void PreviousPage() override;
  bool CanGoBack() override;
  bool IsAtFirstPage() override;
  void Start() override;
  void AutoAdvance() override;
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;

  virtual std::string GetFileFilter() { return TextFileFilter; }
  virtual std::string GetDefaultExtension() { return "txt"; }
  virtual void SetFileName(const std::string& Name) { (void)Name; }
  virtual std::string GetFileName() { return {}; }

  // ---- IGridFieldSetup ----
  void SetAvailableFields(const std::string& Fields) override { GridConfig->SetAvailableFields(Fields); }
  std::string GetAvailableFields() override { return GridConfig->AvailableFieldsText(); }
  void SetDefaultLayout(const std::string& Layout) override { GridConfig->SetDefaultLayout(Layout); }
  std::string GetDefaultLayout() override { return GridConfig->DefaultLayout(); }

protected:
  // The four grid settings into or out of the embedded page.
  void LoadGridSettings(TGridMappedExportConfiguration* Configuration);
  void SaveGridSettings(TGridMappedExportConfiguration* Configuration);
  // The save dialog of "&Browse...": starts on GetFileName when its folder exists; on OK
  // SetFileName. The host is told in any case.
  void BrowseForFile();
  bool OnFileStep() { return CurrentPage() != tsGrid; }
};
