#pragma once
// The exporter's wizard: the window in which the user picks an export target from the list and
// walks through that target's settings pages to the done page, where the export is confirmed.
// It hosts the target pages (made through the exporter factory on first use and kept for the
// run), keeps a working copy of the settings, and answers its owner with a modal result.

#include <QEventLoop>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/XELTExportWindows.h"
#include "exporter/forms/zanSubwizard.h"
#include "platform/memtable/memtable.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeView;
class TMemTableModel;

class TWizardForm : public TWizardHostForm, public IExportWizard {
  Q_OBJECT
public:
  explicit TWizardForm(QWidget* Parent = nullptr);
  ~TWizardForm() override;

  // ---- what the export run calls ----
  void SetSortMode(int Mode) override;
  int GetSortMode() override;
  void SetTargetSelectHooks(TTargetSelectHookManager* Hooks) override { FTargetSelectHooks = Hooks; }
  void SetOnFilterTarget(TFilterTargetEvent Event) override { OnFilterTarget = std::move(Event); }
  void FillTargetList() override;
  void SetAvailableFields(const std::string& Fields) override;
  void SetDefaultGridLayout(const std::string& Layout) override;
  void SetParameterList(TStringList* List) override { SetParameters(List); }
  void SetResellerMode(bool On, const std::string& LastClientID, const TStringList& ClientIDs,
                       const TStringList& ClientNames, const std::string& ResellerName) override;
  bool SetPreferredTargets(const TPreferredList* List) override;
  void SetConfiguration(const TExportConfiguration& Configuration) override;
  void SetOnCallback(std::function<void()> Callback) override { OnCallback = std::move(Callback); }
  int64_t GetWindowHandle() override { return WindowHandle(); }
  int RunToEnd(int32_t TargetID, bool Locked) override;
  int RunChooseTarget(int32_t PreselectedID) override;
  int RunLockedTarget(int32_t TargetID) override;
  void GetConfiguration(TExportConfiguration& Configuration) override;
  int32_t GetSelectedTargetID() override;
  std::string GetSelectedResellerClientID() override;
  std::string GetResellerComment() override;
  bool GetPreferredTargets(std::unique_ptr<TPreferredList>& List, bool& AlwaysEnableAll) override;

  // ---- further operations ----
  // Quick Export offered for odd ids.
  void EnableTestMode() { FTestMode = true; }
  // Moves the focus to the target's row; an id not listed leaves it where it is.
  void FocusTarget(int32_t ID);
  // Lists the export-state target from then on.
  void UnlockStateXMLTarget();
  int ShowWizard() { return ShowModalWithCallback(); }
  // Modal, with OnCallback every 100 ms while it shows.
  int ShowModalWithCallback();
  void SetPreferredFilter(bool On);
  void ShowCustomizeDialog();
  void UpdateButtons();
  // The tab showing now.
  QWidget* ActiveTab() const;
  int ModalResult() const { return FModalResult; }
  // The working settings.
  TExportConfiguration& WorkingConfiguration() { return *FConfiguration; }
  TSubWizardForm* HostedPage() const { return FHostedPage; }
  int ListedCount() const { return FListedCount; }

  // The handle notifications carry: the X11 window id under X11, else 0.
  int64_t WindowHandle();

  std::function<void()> OnCallback;
  TFilterTargetEvent OnFilterTarget;

  // ---- host operations ----
  void SubWizardFinished(TSubWizardForm* SubWizard) override;
  void SubWizardStateChanged(TSubWizardForm* SubWizard) override;
  void SubWizardStepChanged(TSubWizardForm* SubWizard) override;
  void ShowStepCaption(TSubWizardForm* SubWizard);
  void BeginBusy(const std::string& Text) override;
  void EndBusy() override;
  void RequestNext(QObject* Sender) override;

  // Brings the most recently shown wizard that is still open to the front.
  static void BringNewestWizardToFront();
  // The test wizard: test mode, every target, nothing exported. OnExit runs when its Cancel
  // button is used (the program ends then).
  static void RunTestWizard(const std::function<void()>& OnExit);

  // The target table: the grid's cursor, and one that always sees every row.
  memtable::TMemTable tblTargets;
  memtable::TMemTable tblTargetsBack;

  // Controls, by their object names.
  QStackedWidget* pcMain;
  QWidget* tsMode;
  QWidget* tsSubwizard;
  QWidget* tsResellerDone;
  QWidget* tsDone;
  QLabel* lblPrepMessage;
  QComboBox* cbModeSort;
  QGroupBox* pnlFastForward;
  QLabel* lblQuickTarget;
  QPushButton* btnGo;
  QPushButton* btnUsePrevious;
  QWidget* pnlCustomize;
  QTreeView* gridModes;
  QLabel* lblURL;
  QLabel* lblSubwizardHeader;
  QLabel* lblSubwizardStep;
  QLabel* lblStepDescription;
  QWidget* pnlSubwizardHost;
  QLabel* lblResellerName;
  QListWidget* lbResellerClient;
  QLineEdit* ebResellerComment;
  QComboBox* cbNormalizerSchemes;
  // Under the pages: why Next is disabled, while it is.
  QLabel* lblNextReason;
  QPushButton* btnAbout;
  QPushButton* btnHelp;
  QPushButton* btnCancel;
  QPushButton* btnPrev;
  QPushButton* btnNext;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

private:
  void EndModal(int Result);
  void NextAction();
  void PrevAction();
  void UserAction(const std::function<void()>& Action);
  bool FilterTarget(const class TExportTargetInfo& Target, bool& QuickExport);
  void SelectTarget(int32_t ID, bool Jump);
  TSubWizardForm* GetTargetPage(int32_t ID);
  void StartPage(TSubWizardForm* Page, bool Jump);
  void HostPage(TSubWizardForm* Page);
  void UnhostPage();
  void ShowTab(QWidget* Tab);
  void ChooseDonePage();
  void SavePageSettings();
  bool IsDonePage(QWidget* Tab) const;
  void FocusedRowChanged();
  bool LocateBack(int32_t ID);
  void FillNormalizerSchemeCombo();
  int SelectedClientRow() const;
  void OnShown();

  TMemTableModel* FModel;
  std::vector<std::string> FStepCaptions;
  std::string FTypedKeys;
  // The key press the filter saw last and where: the same press reaching a parent is not new.
  struct TSeenKey {
    const QEvent* Event = nullptr;
    quint64 Time = 0;
    int Key = 0;
    int Modifiers = 0;
    bool operator==(const TSeenKey&) const = default;
  };
  TSeenKey FLastKey;
  QPointer<QWidget> FLastKeyReceiver;
  bool FStateXMLUnlocked = false;
  bool FResellerMode = false;
  std::vector<std::string> FResellerClientIDs;
  bool FPreferredFilter = false;
  std::vector<TSubWizardForm*> FPageCache;
  std::unique_ptr<TExportConfiguration> FConfiguration;
  TSubWizardForm* FHostedPage = nullptr;
  std::string FAvailableFields;
  std::string FDefaultGridLayout;
  bool FTestMode = false;
  bool FLocked = false;
  bool FUsePrevious = false;
  bool FAlwaysEnableAll = false;
  TTargetSelectHookManager* FTargetSelectHooks = nullptr;
  int FListedCount = 0;
  int32_t FFirstListedID = 0;
  bool FAuto = false;
  // The target whose pages the wizard works on; 0 while the list shows.
  int32_t FChosenID = 0;
  int32_t FNextDBID = 1;
  int FModalResult = 0;
  QEventLoop FLoop;
};

// Hooks the program sets: the tray icon shown from the first wizard on, the About window and
// the settings window opened on its normaliser page. Unset: nothing happens.
void SetWizardTrayIconHook(std::function<void()> Hook);
void SetWizardAboutHook(std::function<void(QWidget* Parent)> Hook);
void SetWizardNormalizerSettingsHook(std::function<void(QWidget* Parent)> Hook);

// The run's factories for the real windows.
void InstallExportWindowFactories();
