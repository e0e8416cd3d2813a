#pragma once
// The ground of every target's settings pages. A TWizardHostForm hosts sub-wizards and hands
// them a shared parameter list; a TSubWizardForm is one target's pages: a stack of the pages
// left by Next (so Back can return to them), a step counter, the Next/Back/finish protocol with
// its validation hooks, the unattended AutoWizard run, focusing a page's first control once
// the current event has been handled, and lists of recently used values per control, kept
// under the sub-wizard's history key in the registry.
//
// A page is whatever the concrete page control uses as a page; this form only keeps and
// passes them. Sub-wizards are made with Create<T>(owner): the form's constructor builds its
// controls, then the after-construction steps run with the derived class complete (AfterLoaded
// registers the history controls there).

#include <QWidget>

#include <functional>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exporter/core/XELTExporterFactory.h"

class QComboBox;
class TConnectorConfiguration;
class TRegistry;
class TStringList;
class TSubWizardForm;

class TWizardHostForm : public QWidget {
  Q_OBJECT
public:
  explicit TWizardHostForm(QWidget* Parent = nullptr);
  ~TWizardHostForm() override;

  // The name=value list of whoever created the wizard; not owned.
  void SetParameters(TStringList* List) { Parameters = List; }
  TStringList* Parameters = nullptr;
  // The value of a parameter; "" without a list.
  std::string GetParameter(const std::string& Name) const;

  // What a hosted sub-wizard tells its host; all empty here.
  virtual void SubWizardFinished(TSubWizardForm* SubWizard);
  virtual void SubWizardStateChanged(TSubWizardForm* SubWizard);
  virtual void SubWizardPageShown(TSubWizardForm* SubWizard);
  virtual void SubWizardStepChanged(TSubWizardForm* SubWizard);
  virtual void BeginBusy(const std::string& Text);
  virtual void EndBusy();
  // A sub-wizard asks the host to perform its Next action.
  virtual void RequestNext(QObject* Sender);
};

inline constexpr int SubWizardPageStackSize = 256;

class TSubWizardForm : public TWizardHostForm {
  Q_OBJECT
public:
  // The sub-wizard, its after-construction steps done. Owner becomes its parent and, when it
  // is a wizard host, its Host, whose parameters it takes when it has none of its own.
  template <class T, class... Args>
  static T* Create(QWidget* Owner, Args&&... args) {
    T* form = new T(Owner, std::forward<Args>(args)...);
    static_cast<TSubWizardForm*>(form)->AfterConstruction();
    return form;
  }
  ~TSubWizardForm() override;

  std::string TargetName;
  bool HistoryEnabled() const { return FHistoryEnabled; }
  void SetHistoryEnabled(bool Value) { FHistoryEnabled = Value; }
  std::string HistoryKey;
  int32_t TargetID = 0;
  TWizardHostForm* Host = nullptr;
  int StepNumber = 1;
  bool Finished = false;
  bool HistoryLoaded = false;
  // Pages on the stack (0 = empty).
  int StackCount() const { return FStackCount; }
  QWidget* StackPage(int Index) const;  // 1-based, as the stack counts

  // Passed on to the host.
  void BeginBusy(const std::string& Text) override;
  void EndBusy() override;
  using TWizardHostForm::RequestNext;
  // A sign-in or another call that waits for a server, run on a worker (platform/workercall)
  // while the windows keep painting and the program serves its clients. Meanwhile the host is
  // busy with Text (BeginBusy) and a modal "Please wait..." box shows Text with Cancel; Cancel stops the call's web requests and ends
  // the wait with EAbort, leaving the user on the page. The call's own error is raised again.
  // The call must not touch the page's controls: it runs off the main thread.
  void WaitForServer(const std::string& Text, const std::function<void()>& Call);

  // ---- history of combo boxes and other controls ----
  // A plain combo box: its current text and its items, true; any other control false.
  virtual bool GetComboHistory(QWidget* Control, std::string& Text, TStringList& Items);
  virtual void SelectComboItem(QWidget* Control, int Index);
  // The key is open: a combo box reads its items, a history-list control its entries.
  virtual void LoadControlHistory(TRegistry& Reg, QWidget* Control);
  virtual void SaveControlHistory(TRegistry& Reg, QWidget* Control, int MaxCount);

  // ---- pages ----
  virtual QWidget* CurrentPage() = 0;
  virtual void ActivatePage(QWidget* Page) = 0;
  virtual void PageEnter(QWidget* Page, bool GoingBack);
  virtual void PageShown(QWidget* Page);
  virtual void PageLeave(QWidget* Page, bool GoingBack);
  // May change the text or refuse a value that is not yet in the history; accepts here.
  virtual void AcceptHistoryItem(QWidget* Control, std::string& Text, bool& Accept);
  // The controls are built: sub-wizards register their history controls here.
  virtual void AfterLoaded();
  virtual void Finish();
  virtual void NotifyPageShown();
  virtual void NotifyStateChanged();
  virtual void NotifyStepChanged();
  virtual void RequestNext();
  // May replace the control that takes the focus when a page shows.
  virtual void ResolveFocusControl(QWidget* Page, QWidget*& Control);
  virtual void AfterHistoryLoaded();
  virtual void Reset();
  virtual void NextPage() = 0;
  virtual void PreviousPage();
  virtual bool CanGoBack();
  virtual bool IsAtFirstPage();
  // False refuses to show the sub-wizard.
  virtual bool Prepare();
  virtual void Start() = 0;
  // Back from the host's final page.
  virtual void Resume();
  // The unattended run: from the first page on while pages are complete and may be passed.
  virtual void AutoAdvance();
  // Whether the page's input allows Next; quick and silent, the host asks it often.
  virtual bool IsPageComplete(QWidget* Page);
  virtual bool CanAutoAdvance(QWidget* Page);
  // Why the page's input does not allow Next yet, in one line the host shows while Next is
  // disabled. Here: the first empty box of the page named by its label, or a plain line when
  // the page has none; pages with further rules tell their own.
  virtual std::string GetIncompleteReason(QWidget* Page);
  virtual std::string GetStepDescription();
  virtual int GetStepNumber();
  virtual void LoadConfiguration(TConnectorConfiguration* Configuration);
  virtual void SaveConfiguration(TConnectorConfiguration* Configuration);
  virtual void LoadHistory();
  virtual void SaveHistory();

  void ShowPage(QWidget* Page);
  // Next: the current page goes on the stack. Refused (nothing changes) with a full stack.
  void GoToPage(QWidget* Page);
  bool ValidateCurrentPage();
  // Focuses the control once the current event has been handled.
  void FocusControlLater(QWidget* Control);
  void RegisterHistoryControl(QWidget* Control, const std::string& Name, int MaxCount);
  void UpdateComboStyles();
  virtual std::string GetPrepareMessage();

  // The names some pages call these by.
  void ReturnFromFinish() { Resume(); }
  bool IsFirstPage() { return IsAtFirstPage(); }
  void ResetPages() { Reset(); }
  // Asks the host to refresh its buttons.
  void UpdateButtons() { NotifyStateChanged(); }

protected:
  explicit TSubWizardForm(QWidget* Owner);
  // The steps after the constructor: AfterLoaded and the parent's font, then the finishing
  // steps of the derived bases, then FormCreate.
  void AfterConstruction();
  virtual void ConstructionDone();
  // The form's own set-up once everything else is in place; empty here.
  virtual void FormCreate();
  // The first control of the page that takes the focus with Tab; none when none does.
  QWidget* FindFirstControl(QWidget* Page);
  // Writes Items back into a combo box.
  void StoreComboItems(QComboBox* Combo, const TStringList& Items);

private:
  void FocusPageLater(QWidget* Page);
  void FocusPage(QWidget* Page);
  void FocusControl(QWidget* Control);
  bool Push(QWidget* Page);
  std::string ControlKey(const std::string& Name) const;

  bool FHistoryEnabled = false;
  std::array<QWidget*, SubWizardPageStackSize + 1> FStack{};  // entries 1 to 256
  int FStackCount = 0;
  struct THistoryRegistration {
    QWidget* Control;
    std::string Name;
    int MaxCount;
  };
  std::vector<THistoryRegistration> FHistoryControls;
};

// The exporter factory's page class for a page type: the page made by Create, then the
// factory's set-up applied in its order (target id, label, history switch, history key).
template <class T>
TSubwizardClass SubwizardClassOf() {
  return [](TWizardHostForm* Owner, const TSubwizardSetup& Setup) -> TSubWizardForm* {
    T* page = TSubWizardForm::Create<T>(Owner);
    page->TargetID = Setup.TargetID;
    page->TargetName = Setup.TargetLabel;
    page->SetHistoryEnabled(Setup.HistoryEnabled);
    page->HistoryKey = Setup.HistoryKey;
    return page;
  };
}
