/*
 * Implements the wizard host and the sub-wizard base. A TSubWizardForm moves between pages by
 * pushing the page it leaves onto a fixed array stack and counting steps. The PageLeave and
 * PageEnter hooks run before ShowPage activates the new page, tells the host and defers focus to
 * the event loop. Finish pushes the last page so that Resume can pop back to it, and AutoAdvance
 * repeats NextPage while pages are complete. Recent values of registered combo boxes and
 * history-list controls are read from and written to registry subkeys under HistoryKey.
 * WaitForServer runs a blocking call on a worker while a modal box pumps events and watches for
 * Cancel.
 */
#include "exporter/forms/zanSubwizard.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "platform/workercall.h"
#include "ui/kvrAsyncModal.h"
#include "ui/IHistoryListControl.h"
#include "ui/uiStrings.h"

// ---- TWizardHostForm ------------------------------------------------------------------------

TWizardHostForm::TWizardHostForm(QWidget* Parent) : QWidget(Parent) {}
TWizardHostForm::~TWizardHostForm() = default;

std::string TWizardHostForm::GetParameter(const std::string& Name) const {
  // Without a list, every name gives an empty string; with one, the lookup is left to the list's
  // Values.
  return Parameters ? Parameters->Values(Name) : std::string();
}

// These default notifications do nothing, so a sub-wizard whose Host is a plain TWizardHostForm
// simply carries on.
void TWizardHostForm::SubWizardFinished(TSubWizardForm*) {}
void TWizardHostForm::SubWizardStateChanged(TSubWizardForm*) {}
void TWizardHostForm::SubWizardPageShown(TSubWizardForm*) {}
void TWizardHostForm::SubWizardStepChanged(TSubWizardForm*) {}
void TWizardHostForm::BeginBusy(const std::string&) {}
void TWizardHostForm::EndBusy() {}
void TWizardHostForm::RequestNext(QObject*) {}

// ---- TSubWizardForm -------------------------------------------------------------------------

TSubWizardForm::TSubWizardForm(QWidget* Owner) : TWizardHostForm(Owner) {
  // Host is set only when the owner is itself a wizard host. With any other owner it stays null,
  // and every Notify, Busy and RequestNext call then does nothing. Parameters copies the host's
  // pointer, so both forms share one list.
  Host = dynamic_cast<TWizardHostForm*>(Owner);
  if (Host && !Parameters) Parameters = Host->Parameters;
  StepNumber = 1;
}

TSubWizardForm::~TSubWizardForm() = default;

// Runs from Create after the most-derived constructor has finished, so these virtual calls reach
// the derived overrides, which they would not do inside the base constructor.
void TSubWizardForm::AfterConstruction() {
  AfterLoaded();
  // The font is taken from the parent after AfterLoaded, and Qt passes it on to the child controls
  // already built.
  if (parentWidget()) setFont(parentWidget()->font());
  ConstructionDone();
  FormCreate();
}

void TSubWizardForm::ConstructionDone() {}
void TSubWizardForm::FormCreate() {}

QWidget* TSubWizardForm::StackPage(int Index) const {
  // Slot 0 is never filled because Push pre-increments, so pages sit at 1..FStackCount. For
  // example, after two pushes StackPage(2) is the latest page and StackPage(3) is null.
  return Index >= 1 && Index <= FStackCount ? FStack[static_cast<size_t>(Index)] : nullptr;
}

void TSubWizardForm::BeginBusy(const std::string& Text) {
  if (Host) Host->BeginBusy(Text);
}

void TSubWizardForm::EndBusy() {
  if (Host) Host->EndBusy();
}

void TSubWizardForm::WaitForServer(const std::string& Text, const std::function<void()>& Call) {
  // The host shows its busy state as for any step that takes a while.
  BeginBusy(Text);
  // The guard's destructor ends the busy state on every exit, normal or by exception, including
  // EAbort.
  struct TBusyEnd {
    TSubWizardForm* Page;
    ~TBusyEnd() { Page->EndBusy(); }
  } busyEnd{this};
  // The box is shown without exec(). The wait below pumps events itself, so this frame stays here
  // until the worker ends.
  TAsyncModalDialog box(nullptr, window());
  box.SetMessage(Text);
  box.setWindowModality(Qt::ApplicationModal);
  bool cancelled = false;
  // Rejecting the box (its Cancel) only sets the flag; workercall::Run learns of it through
  // wait.Cancel.
  connect(&box, &QDialog::rejected, &box, [&cancelled] { cancelled = true; });
  box.show();
  workercall::TWait wait;
  // The worker's end and its questions come through the main thread's queue; window events and
  // bus calls are handled at most a few milliseconds late.
  wait.Pump = [] {
    QCoreApplication::processEvents();
    mainthread::WaitForPending(20);
  };
  wait.Cancel = [&cancelled] { return cancelled; };
  try {
    workercall::Run(Call, wait);
  } catch (...) {
    box.hide();
    if (cancelled) throw EAbort();
    throw;
  }
  // A call that completed normally after Cancel was pressed still ends in EAbort.
  box.hide();
  if (cancelled) throw EAbort();
}

// ---- history --------------------------------------------------------------------------------

bool TSubWizardForm::GetComboHistory(QWidget* Control, std::string& Text, TStringList& Items) {
  auto* combo = qobject_cast<QComboBox*>(Control);
  if (!combo) return false;
  Text = FromQString(combo->currentText());
  Items.Clear();
  // Items are copied in combo order, and index 0 holds the most recent value after a save.
  for (int i = 0; i < combo->count(); i++) Items.Add(FromQString(combo->itemText(i)));
  return true;
}

void TSubWizardForm::SelectComboItem(QWidget* Control, int Index) {
  if (auto* combo = qobject_cast<QComboBox*>(Control)) combo->setCurrentIndex(Index);
}

// clear() would lose the typed text, so it is captured first and put back, but only for editable
// combos.
void TSubWizardForm::StoreComboItems(QComboBox* Combo, const TStringList& Items) {
  const QString text = Combo->currentText();
  Combo->clear();
  for (int i = 0; i < Items.Count(); i++) Combo->addItem(ToQString(Items.Strings(i)));
  if (Combo->isEditable()) Combo->setEditText(text);
}

// The combo test comes first, so a combo that also implements IHistoryListControl is handled as a
// combo. A control of neither kind is left alone.
void TSubWizardForm::LoadControlHistory(TRegistry& Reg, QWidget* Control) {
  TStringList items;
  if (auto* combo = qobject_cast<QComboBox*>(Control)) {
    ReadRegistryStringList(Reg, items);
    StoreComboItems(combo, items);
  } else if (auto* history = dynamic_cast<IHistoryListControl*>(Control)) {
    ReadRegistryStringList(Reg, items);
    history->LoadHistory(items);
  }
}

// The current text is moved to the front. With items [a,b,c] and text "b", at is 1 and the list
// becomes [b,a,c]. Text "a" (at 0) keeps the order. A new text "d" goes through AcceptHistoryItem
// and, if accepted, gives [d,a,b,c]. MaxCount is handed to the registry writer.
void TSubWizardForm::SaveControlHistory(TRegistry& Reg, QWidget* Control, int MaxCount) {
  std::string text;
  TStringList items;
  if (GetComboHistory(Control, text, items)) {
    // An empty text leaves the list as it is, but the list is still written back.
    if (!text.empty()) {
      const int at = items.IndexOf(text);
      bool accept = true;
      if (at > 0) {
        items.Delete(at);
        items.Insert(0, text);
      } else if (at < 0) {
        // The hook may rewrite text before it is inserted, or refuse it.
        AcceptHistoryItem(Control, text, accept);
        if (accept) items.Insert(0, text);
      }
      if (auto* combo = qobject_cast<QComboBox*>(Control)) StoreComboItems(combo, items);
      // Selecting index 0 shows the entry just moved or added. A refused value leaves the
      // selection as StoreComboItems left it.
      if (accept) SelectComboItem(Control, 0);
    }
    WriteRegistryStringList(Reg, items, MaxCount);
  } else if (auto* history = dynamic_cast<IHistoryListControl*>(Control)) {
    // The history-list control fills items itself before they are written.
    history->SaveHistory(items);
    WriteRegistryStringList(Reg, items, MaxCount);
  }
}

// Joins the parts with exactly one backslash. "Root\Sub" and "Root\Sub\" with Name "Email" both
// give "Root\Sub\Email".
std::string TSubWizardForm::ControlKey(const std::string& Name) const {
  std::string key = HistoryKey;
  if (key.empty() || key.back() != '\\') key += '\\';
  return key + Name;
}

// HistoryLoaded, AfterHistoryLoaded and the combo styles run even when history is off, no key is
// set or nothing is registered.
void TSubWizardForm::LoadHistory() {
  if (FHistoryEnabled && !HistoryKey.empty() && !FHistoryControls.empty()) {
    for (const THistoryRegistration& r : FHistoryControls) {
      TRegistry reg;
      // A missing key is skipped, and the key is opened read-only, so loading never creates
      // registry entries.
      if (!reg.OpenKeyReadOnly(ControlKey(r.Name))) continue;
      LoadControlHistory(reg, r.Control);
      reg.CloseKey();
    }
  }
  HistoryLoaded = true;
  AfterHistoryLoaded();
  UpdateComboStyles();
}

void TSubWizardForm::SaveHistory() {
  if (FHistoryEnabled && !HistoryKey.empty() && !FHistoryControls.empty()) {
    for (const THistoryRegistration& r : FHistoryControls) {
      TRegistry reg;
      // The true argument creates the key when it is absent. A key that cannot be opened skips
      // that control without an error.
      if (!reg.OpenKey(ControlKey(r.Name), true)) continue;
      SaveControlHistory(reg, r.Control, r.MaxCount);
      reg.CloseKey();
    }
  }
  UpdateComboStyles();
}

// Controls are loaded and saved in registration order. A control registered twice is handled
// twice.
void TSubWizardForm::RegisterHistoryControl(QWidget* Control, const std::string& Name, int MaxCount) {
  FHistoryControls.push_back({Control, Name, MaxCount});
}

void TSubWizardForm::UpdateComboStyles() {
  // A combo that remembers values stays editable; Qt has no always-open list for an empty one.
  for (const THistoryRegistration& r : FHistoryControls)
    if (auto* combo = qobject_cast<QComboBox*>(r.Control)) combo->setEditable(true);
}

// ---- hooks with a default ---------------------------------------------------------------------

void TSubWizardForm::PageEnter(QWidget*, bool) {}
void TSubWizardForm::PageShown(QWidget*) {}
void TSubWizardForm::PageLeave(QWidget*, bool) {}
// By default every new value is accepted unchanged.
void TSubWizardForm::AcceptHistoryItem(QWidget*, std::string&, bool& Accept) { Accept = true; }
void TSubWizardForm::AfterLoaded() {}
void TSubWizardForm::ResolveFocusControl(QWidget*, QWidget*&) {}
void TSubWizardForm::AfterHistoryLoaded() {}
// By default the sub-wizard may be shown, and every page counts as complete and passable.
bool TSubWizardForm::Prepare() { return true; }
bool TSubWizardForm::IsPageComplete(QWidget*) { return true; }
bool TSubWizardForm::CanAutoAdvance(QWidget*) { return true; }

namespace {

// The label that a layout puts before Field: the cell to its left or above it in a grid, the
// item before it in a row or column; null when there is none.
QLabel* LabelBefore(QLayout* Layout, QWidget* Field) {
  // First searches Layout itself for the field. If the field is not directly in it, the search
  // recurses into the nested layouts in order and returns the first label found.
  if (!Layout) return nullptr;
  const int at = Layout->indexOf(Field);
  if (at >= 0) {
    if (auto* grid = qobject_cast<QGridLayout*>(Layout)) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
      // In a grid, the cell to the left wins over the cell above. A field at row 2, column 1
      // checks (2,0), then (1,1). Negative coordinates are skipped.
      for (auto [r, c] : {std::pair{row, column - 1}, std::pair{row - 1, column}})
        if (r >= 0 && c >= 0)
          if (QLayoutItem* item = grid->itemAtPosition(r, c))
            if (auto* label = qobject_cast<QLabel*>(item->widget())) return label;
      return nullptr;
    }
    // Only the nearest item before the field that is not a spacer is examined: either a label, or
    // the last label inside a nested layout.
    for (int i = at - 1; i >= 0; --i) {
      QLayoutItem* item = Layout->itemAt(i);
      if (item->spacerItem()) continue;
      if (auto* label = qobject_cast<QLabel*>(item->widget())) return label;
      if (item->layout()) {
        // The row before holds the label as its last widget ("Username:" [box] rows).
        QLayout* inner = item->layout();
        for (int k = inner->count() - 1; k >= 0; --k)
          if (auto* label = qobject_cast<QLabel*>(inner->itemAt(k)->widget())) return label;
      }
      // Any other widget between the label and the field means no label is found.
      return nullptr;
    }
    return nullptr;
  }
  // Widget items give a null layout, which the first check turns into null.
  for (int i = 0; i < Layout->count(); ++i)
    if (QLabel* label = LabelBefore(Layout->itemAt(i)->layout(), Field)) return label;
  return nullptr;
}

// A label's text as a name: without its mnemonic mark, a colon at its end and blanks.
std::string LabelName(const QLabel* Label) {
  QString text = Label->text();
  // Removes each single & mnemonic mark. The lookahead keeps one & of a doubled pair, so "&User &&
  // group:" becomes "User & group".
  text.remove(QRegularExpression("&(?!&)"));
  text = text.trimmed();
  if (text.endsWith(':')) text.chop(1);
  return FromQString(text.trimmed());
}

}  // namespace

// Only the first qualifying line edit, in findChildren order, is reported. Edits with any echo
// mode other than Normal, such as password boxes, are skipped even when empty.
std::string TSubWizardForm::GetIncompleteReason(QWidget* Page) {
  QWidget* root = Page ? Page : this;
  for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
    // Hidden, disabled or read-only edits cannot be filled in by the user, so they are passed
    // over.
    if (!edit->isVisibleTo(root) || !edit->isEnabled() || edit->isReadOnly()) continue;
    if (!edit->text().trimmed().isEmpty() || edit->echoMode() != QLineEdit::Normal) continue;
    // The box a person sees: the combo around the edit, the file-name panel around that.
    QWidget* field = edit;
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget())) {
      field = combo;
      // The IHistoryListControl wrapper counts only below root, so a page that is itself such a
      // control is never chosen as the field.
      if (combo->parentWidget() != root && dynamic_cast<IHistoryListControl*>(combo->parentWidget()))
        field = combo->parentWidget();
    }
    QLabel* label = nullptr;
    // A buddy set on either the field or the inner edit counts. When several labels match, the
    // last one found wins.
    for (QLabel* l : root->findChildren<QLabel*>())
      if (l->buddy() == field || l->buddy() == edit) label = l;
    // Without a buddy, the layout of the field's parent is searched for a label before the field.
    if (!label && field->parentWidget()) label = LabelBefore(field->parentWidget()->layout(), field);
    // For example, a label "&Server:" gives: Fill in "Server" to go on.
    if (label && !LabelName(label).empty()) return "Fill in \"" + LabelName(label) + "\" to go on.";
    return "Fill in the empty box to go on.";
  }
  return "Complete this step to go on.";
}
std::string TSubWizardForm::GetStepDescription() { return ""; }
// Reports StepNumber, which the constructor and Reset set to 1 and which GoToPage and PreviousPage
// move.
int TSubWizardForm::GetStepNumber() { return StepNumber; }
void TSubWizardForm::LoadConfiguration(TConnectorConfiguration*) {}
void TSubWizardForm::SaveConfiguration(TConnectorConfiguration*) {}
std::string TSubWizardForm::GetPrepareMessage() { return "Preparing..."; }

void TSubWizardForm::NotifyPageShown() {
  if (Host) Host->SubWizardPageShown(this);
}

void TSubWizardForm::NotifyStateChanged() {
  if (Host) Host->SubWizardStateChanged(this);
}

void TSubWizardForm::NotifyStepChanged() {
  if (Host) Host->SubWizardStepChanged(this);
}

void TSubWizardForm::RequestNext() {
  if (Host) Host->RequestNext(this);
}

// ---- the page protocol ----------------------------------------------------------------------

bool TSubWizardForm::Push(QWidget* Page) {
  // No target has that many steps; a push beyond the stack is refused, never written past it.
  if (FStackCount >= SubWizardPageStackSize) return false;
  // Pre-increment keeps slot 0 unused, so FStackCount is also the index of the top. After the
  // 256th push the count is 256 and slot 256 is the last valid one.
  FStack[static_cast<size_t>(++FStackCount)] = Page;
  return true;
}

// Slots above the new count are not cleared; later pushes overwrite them. HistoryLoaded is
// untouched.
void TSubWizardForm::Reset() {
  FStackCount = 0;
  StepNumber = 1;
  Finished = false;
}

// The page is activated before the hook and the host see it. Focus is deferred until the current
// event has been handled.
void TSubWizardForm::ShowPage(QWidget* Page) {
  ActivatePage(Page);
  PageShown(Page);
  NotifyPageShown();
  // The host's step line follows the page shown, whichever way it came.
  NotifyStepChanged();
  FocusPageLater(Page);
}

// With a full stack the method returns before any hook runs, so nothing changes.
void TSubWizardForm::GoToPage(QWidget* Page) {
  QWidget* current = CurrentPage();
  if (!Push(current)) return;
  // The step is raised before the hooks, so PageLeave and PageEnter already see the new number.
  StepNumber++;
  try {
    PageLeave(current, false);
    PageEnter(Page, false);
  } catch (...) {
    // A hook refused the move: the current page stays, with the stack and step as before.
    FStackCount--;
    StepNumber--;
    throw;
  }
  ShowPage(Page);
  NotifyStateChanged();
}

// With an empty stack no hook runs and no page changes; only the host is told to refresh.
void TSubWizardForm::PreviousPage() {
  if (FStackCount > 0) {
    StepNumber--;
    PageLeave(CurrentPage(), true);
    // Post-decrement reads the top slot first. With FStackCount 3, slot 3 is popped and the count
    // drops to 2.
    QWidget* popped = FStack[static_cast<size_t>(FStackCount--)];
    PageEnter(popped, true);
    ShowPage(popped);
  }
  NotifyStateChanged();
}

bool TSubWizardForm::CanGoBack() { return FStackCount > 0; }
bool TSubWizardForm::IsAtFirstPage() { return FStackCount == 0; }

// The last page is pushed like a Next so that Resume has something to pop. Finished is set before
// PageLeave, so the hook and the host both see the pass as done.
void TSubWizardForm::Finish() {
  QWidget* current = CurrentPage();
  // With a full stack Resume would have nothing to return to: the pass cannot finish.
  if (!Push(current)) return;
  Finished = true;
  PageLeave(current, false);
  if (Host) Host->SubWizardFinished(this);
}

// The top entry is the page Finish pushed. PageEnter runs with GoingBack true before the count
// drops. StepNumber stays as it is, because Finish never raised it.
void TSubWizardForm::Resume() {
  if (FStackCount < 1) return;
  Finished = false;
  QWidget* top = FStack[static_cast<size_t>(FStackCount)];
  PageEnter(top, true);
  FStackCount--;
  ShowPage(top);
}

// Start shows the first page. The loop ends when a page's hooks decline, when NextPage finishes
// the pass, or when a Next changes nothing.
void TSubWizardForm::AutoAdvance() {
  Start();
  while (!Finished) {
    QWidget* page = CurrentPage();
    if (!CanAutoAdvance(page)) break;
    if (!IsPageComplete(page)) break;
    // The step, the depth and the page are captured so that a Next that changed nothing can be
    // detected below.
    const int before = StepNumber;
    const int stacked = FStackCount;
    NextPage();
    // A Next that moved nowhere (a full stack, a page that keeps itself) would loop for ever.
    if (!Finished && StepNumber == before && FStackCount == stacked && CurrentPage() == page) break;
  }
}

bool TSubWizardForm::ValidateCurrentPage() { return IsPageComplete(CurrentPage()); }

// ---- focus once the current event is done -----------------------------------------------------

QWidget* TSubWizardForm::FindFirstControl(QWidget* Page) {
  // The focus chain is circular: walking from Page's successor until Page comes round again visits
  // each widget once. Widgets outside Page are skipped, not stopped at, because the chain runs
  // through the whole window.
  if (!Page) return nullptr;
  // The page's controls in tab order: Qt keeps one chain through all of them.
  for (QWidget* w = Page->nextInFocusChain(); w && w != Page; w = w->nextInFocusChain()) {
    if (!Page->isAncestorOf(w)) continue;
    // isVisibleTo(Page) lets a page that is not yet on screen still find its control.
    if (w->isEnabled() && w->isVisibleTo(Page) && (w->focusPolicy() & Qt::TabFocus)) return w;
  }
  return nullptr;
}

// The QPointer catches a page deleted before the zero-delay timer fires. Tying the timer to this
// cancels it if the form goes first.
void TSubWizardForm::FocusPageLater(QWidget* Page) {
  QPointer<QWidget> page(Page);
  QTimer::singleShot(0, this, [this, page] {
    if (page) FocusPage(page);
  });
}

void TSubWizardForm::FocusPage(QWidget* Page) {
  try {
    QWidget* control = FindFirstControl(Page);
    if (!control) return;
    // The hook may swap the control or set it to null, and the check below covers both. isVisible
    // requires the control to be really shown by the time the timer fires.
    ResolveFocusControl(Page, control);
    if (control && control->isEnabled() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
  } catch (...) {
    // A page that cannot take the focus now stays as it is.
  }
}

void TSubWizardForm::FocusControlLater(QWidget* Control) {
  QPointer<QWidget> control(Control);
  QTimer::singleShot(0, this, [this, control] {
    if (control) FocusControl(control);
  });
}

// Any exception is swallowed, so a failed focus does not escape into the event loop.
void TSubWizardForm::FocusControl(QWidget* Control) {
  try {
    if (Control->isEnabled() && Control->isVisible()) Control->setFocus(Qt::OtherFocusReason);
  } catch (...) {
  }
}
