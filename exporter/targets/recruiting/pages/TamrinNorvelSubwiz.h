#pragma once
// The pages of target 70, the Norvel company report: the posting-date filter, the region
// filter, the minimum postings and people per company, and an optional file for the workbook.
// The date and region texts change when their pages are left and go into the settings when the
// wizard finishes; the date texts use the user's short date format.

#include <functional>
#include <string>
#include <vector>

#include "exporter/forms/WizardBase_cxPC.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

class TTamrinNorvelSubwizard : public TcxPageControlSubwizard {
  Q_OBJECT
public:
  explicit TTamrinNorvelSubwizard(QWidget* Owner);
  ~TTamrinNorvelSubwizard() override;

  QStackedWidget* pcMain;

  QWidget* tsDateFilter;
  QLabel* lblDateFilter;
  QRadioButton* rbDateAny;
  QRadioButton* rbDateAge;
  QComboBox* cbDateAge;
  QRadioButton* rbDateSpecific;
  QDateEdit* dtpSpecificDate;

  QWidget* tsRegionFilter;
  QLabel* lblRegionFilter;
  QRadioButton* rbRegionAll;
  QRadioButton* rbRegionSelect;
  QFrame* Panel4;
  QListWidget* clbRegionFilters;
  QMenu* popRegionFilters;
  QAction* actResetRegionFilters;

  QWidget* tsCompanyFilters;
  QLabel* lblCompanyFilters;
  QLabel* lblMinimumPostings;
  QSpinBox* seMinimumPostings;
  QLabel* lblMinimumContacts;
  QSpinBox* seMinimumContacts;

  QWidget* tsOutputFile;
  QLabel* lblOutputFile;
  QLabel* lblOutputFileNote;
  QRadioButton* rbFilenameNo;
  QRadioButton* rbFilenameYes;
  QGroupBox* grpFilename;
  QLineEdit* ebFilename;
  QPushButton* btnFileBrowse;
  QAction* actFileBrowse;
  QCheckBox* chkAutoOpen;
  QFileDialog* SaveDialog;
  // Shows the save dialog; true when the user confirmed a name (tests answer it themselves).
  std::function<bool(QFileDialog& Dialog)> ExecuteDialog;

  // The texts in force; changed when their pages are left.
  std::string DateFilter;
  std::string RegionFilter;
  // The age choices, shown and stored as they stand.
  std::vector<std::string> DateAges;

  // Tamrin is installed and has been run; otherwise its message is shown and the pages do not
  // start.
  bool Prepare() override;
  std::string GetPrepareMessage() override;
  void Start() override;
  void PageEnter(QWidget* Page, bool GoingBack) override;
  void PageLeave(QWidget* Page, bool GoingBack) override;
  // On the file page with a file chosen, a locked existing file stops here with its message.
  void NextPage() override;
  // The file page with "Yes" needs a file name.
  bool IsPageComplete(QWidget* Page) override;
  std::string GetStepDescription() override;
  void LoadConfiguration(TConnectorConfiguration* Configuration) override;
  void SaveConfiguration(TConnectorConfiguration* Configuration) override;

  void FillDateAges();
  void LoadDateFilter();
  void SaveDateFilter();
  void LoadRegionFilter();
  void SaveRegionFilter();
  void UpdateDateControls();
  void UpdateRegionControls();
  void UpdateFileControls();
  // A date after today becomes today.
  void SpecificDateChanged();
  void ResetRegionFilters();
  void actFileBrowseExecute();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
