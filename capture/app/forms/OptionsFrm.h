#pragma once
// The capture program's one settings window, "Lumivox Options": the program settings on check
// boxes, combo boxes and edits, four editor forms of other parts of the program on its pages
// (custom fields, preprocessor, normaliser schemes, user tags), the skin choice, and a page of
// resources (update check, the maker's web pages, the about box).
//
// The main window loads it before each modal run and takes the values back after OK; the
// dialog itself changes nothing in the program but what its resource buttons start.

#include <QDialog>

#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCustomFieldManageForm;
class TCustomFieldsManager;
class TNormalizerConfigForm;
class TNormalizerSettings;
class TPrepExpForm;
class TPreprocessorSetupForm;
class TProgramSettings;
class TUserTagManagerForm;
class TdmStyle;

namespace Lumivox {
class TAboutForm;
}

class TOptionsForm : public QDialog {
  Q_OBJECT
public:
  // The page flags of SelectPage; the lowest set flag wins.
  static constexpr int pfCustomFields = 1;
  static constexpr int pfNormalizer = 2;
  static constexpr int pfUserTags = 4;
  // The hot key when the settings or the selection have none.
  static constexpr int DefaultHotKey = 67;
  // Where "Go to Sample Page" leads on the maker's site.
  static constexpr const char* SamplePagePath = "/lumivox/lumivox.htm";

  // Style: the style module whose skin names the "Color Scheme" list offers (none: an empty
  // list). CustomFields: the custom-field manager whose slot count limits the custom-field
  // page. ExpForm: the program's instruction dialog for the preprocessor page (none: the page
  // makes its own). NormalizerSettings: what the scheme editor edits (none: the capture
  // program's own).
  explicit TOptionsForm(QWidget* Parent = nullptr, TdmStyle* Style = nullptr,
                        const TCustomFieldsManager* CustomFields = nullptr, TPrepExpForm* ExpForm = nullptr,
                        TNormalizerSettings* NormalizerSettings = nullptr);
  ~TOptionsForm() override;

  void LoadFromSettings(const TProgramSettings& Settings);
  // Writes every control into the settings inside one update; the change event fires once,
  // also when no value changed.
  void StoreToSettings(TProgramSettings& Settings);
  // pfCustomFields, else pfNormalizer, else pfUserTags; no flag: the resources page.
  void SelectPage(int Flags);
  void ResetVisited();
  std::string SkinName() const;
  bool RememberRecentCapturesChecked() const;
  // The exclusion group, edits and labels are usable exactly while exclusions are on.
  void UpdateExclusionControls();

  // Marks the hosted form of the page the user moves to as visited.
  void pcMainPageChanging(int NewIndex);
  // A visited user-tag page must hold a valid scheme first; then the dialog closes with OK.
  void btnOKClick();
  // Asks before changes of the custom-field or (visited) user-tag page are thrown away.
  void actCancelExecute();

  void btnCheckForUpdatesClick();
  void btnWebsiteClick();
  void btnSamplePageClick();
  void btnAboutClick();

  // The shell's "open" of a web address (ShellOpen unless a test records it).
  std::function<void(const std::string& Address)> Opener;
  // The about box is made on its first showing.
  Lumivox::TAboutForm* AboutForm() const { return FAboutForm; }

  TCustomFieldManageForm* CustomFieldManageForm;
  TPreprocessorSetupForm* PreprocessorSetupForm;
  TNormalizerConfigForm* NormalizerConfigForm;
  TUserTagManagerForm* UserTagManagerForm;

  QTabWidget* pcMain;
  QWidget* tsResources;
  QWidget* tsGeneral;
  QWidget* tsExclusions;
  QWidget* tsNormalizer;
  QWidget* tsUserTags;
  QWidget* tsCustomFields;
  QWidget* tsPreprocessor;
  QWidget* tsAddIns;
  QWidget* pnlBottom;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QAction* actCancel;

  // Resources
  QPushButton* btnCheckForUpdates;
  QPushButton* btnWebsite;
  QPushButton* btnSamplePage;
  QPushButton* btnAbout;
  QLabel* lblAboutDescription;

  // General
  QGroupBox* grpTopOptions;
  QCheckBox* chkConfirmOnDelete;
  QCheckBox* chkMinimizeOnStartup;
  QCheckBox* chkAutoStartProgram;
  QLabel* lblHotkey;
  QComboBox* cbHotkey;
  QLabel* lblSkin;
  QComboBox* cbSkin;
  QCheckBox* chkSortAfterCapture;
  QCheckBox* chkAutoSingleView;
  QCheckBox* chkAutoGridView;
  QCheckBox* chkRememberRecentCaptures;
  QGroupBox* grpAutoSave;
  QCheckBox* chkAutosaveContactList;
  QCheckBox* chkAutosaveGridLayout;
  QGroupBox* grpNotifications;
  QCheckBox* chkCheckForUpdatesOnStartup;
  QCheckBox* chkShowMessageAfterExport;
  QCheckBox* chkShowHotkeyReminder;

  // Exclusions
  QCheckBox* chkExclusionsEnabled;
  QGroupBox* grpExclusions;
  QLabel* lblNameExclusions;
  QLineEdit* ebNameExclusions;
  QLabel* lblEmailExclusions;
  QLineEdit* ebEmailExclusions;
  QLabel* lblPhoneExclusions;
  QLineEdit* ebPhoneExclusions;
  QLabel* lblCompanyExclusions;
  QLineEdit* ebCompanyExclusions;
  QLabel* lblExclusionsNote;

public slots:
  // Escape and the window's close button cancel as "Cancel" does.
  void reject() override;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void FormCreate(TNormalizerSettings* NormalizerSettings);
  void FormShow();
  void CreateResourcesPage();
  void CreateGeneralPage();
  void CreateExclusionsPage();
  void ShowError(const std::string& Message);

  TdmStyle* FStyle;
  const TCustomFieldsManager* FCustomFields;
  TPrepExpForm* FExpForm;
  Lumivox::TAboutForm* FAboutForm = nullptr;
};

