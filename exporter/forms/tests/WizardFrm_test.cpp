/*
 * Tests for TWizardForm, the export wizard: its target list, the hosted sub-wizard pages, the
 * reseller and preferred-target modes, keyboard handling, and a whole export run. Registrations
 * adds three targets to the exporter factory. Text (5) and Excel (4) get TTwoStepPage, a page with
 * a required text box and a confirm step; Notepad (15) has settings but no page. Only Text has an
 * exporter, TCountingExporter. PageLog and PrepareRefuses are globals that those pages write to
 * and read, and SetUp resets them. The fixture sends the registry, HOME and XDG folders to a temp
 * directory and collects error messages in a vector. Modal runs are driven from timers that act
 * once the wizard is visible.
 */
#include "exporter/forms/WizardFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "exporter/core/CLS_ContactExport1.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/forms/ProgressFrm2.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/CustomizeTargetsFrm.h"
#include "exporter/forms/WizardBase_cxPC.h"
#include "platform/classes.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrMemTableModel.h"

namespace {

// A target's settings: one text.
class TPageConfiguration : public TConnectorConfiguration {
public:
  // The macro's expansion is not shown here. The factory is given
  // ConfigurationClassOf<TPageConfiguration>() for each target in Registrations.
  VELMORA_NEW_INSTANCE(TPageConfiguration)
  TPersistentStringProperty* Value = nullptr;

protected:
  // "Value" is the one stored setting. The pages load it into ebValue and save it back from there.
  void CreateProperties() override { CreateProperty(Value, "Value"); }
};

// What the pages did, by target id.
struct TPageLog {
  int Loads = 0;
  int Saves = 0;
  int Prepares = 0;
};
// Keyed by the hosted page's TargetID, so Excel's and Text's instances of the same page class keep
// separate counts.
std::map<int32_t, TPageLog> PageLog;
// Read by every TTwoStepPage::Prepare. While it is true, any attempt to open a page is refused.
bool PrepareRefuses = false;

// Two steps: a text that must be filled in, then a last step that finishes.
class TTwoStepPage : public TcxPageControlSubwizard {
public:
  // Both steps live in one QStackedWidget. The textChanged connection lets the wizard re-check
  // IsPageComplete as the user types, so Next turns on as soon as the box has text.
  explicit TTwoStepPage(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
    pcMain = new QStackedWidget(this);
    Steps[0] = new QWidget(pcMain);
    Steps[1] = new QWidget(pcMain);
    pcMain->addWidget(Steps[0]);
    pcMain->addWidget(Steps[1]);
    ebValue = new QLineEdit(Steps[0]);
    ebValue->setObjectName("ebValue");
    btnPick = new QPushButton("&Pick...", Steps[0]);
    btnPick->setObjectName("btnPick");
    connect(ebValue, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  }
  // Every call is counted, including refused ones. Returning false makes the wizard stay on its
  // list, as APageThatRefusesToPrepareKeepsTheList checks.
  bool Prepare() override {
    ++PageLog[TargetID].Prepares;
    return !PrepareRefuses;
  }
  // Reset comes before ShowPage, so a page reopened from the list starts again at step one.
  void Start() override {
    Reset();
    ShowPage(Steps[0]);
  }
  // The first step moves on to the confirm step; from the confirm step the page finishes, and the
  // wizard then moves to tsDone.
  void NextPage() override {
    if (CurrentPage() == Steps[0])
      GoToPage(Steps[1]);
    else
      Finish();
  }
  // Only step one can be incomplete, and only while ebValue is empty. The confirm step is always
  // complete.
  bool IsPageComplete(QWidget* Page) override { return Page != Steps[0] || !ebValue->text().isEmpty(); }
  std::string GetStepDescription() override { return CurrentPage() == Steps[0] ? "Enter a value" : "Confirm"; }
  // Each load is counted, so a test can tell that choosing the target again reloads its settings
  // (Loads 2).
  void LoadConfiguration(TConnectorConfiguration* Configuration) override {
    ++PageLog[TargetID].Loads;
    ebValue->setText(QString::fromStdString(static_cast<TPageConfiguration*>(Configuration)->Value->Value));
  }
  void SaveConfiguration(TConnectorConfiguration* Configuration) override {
    ++PageLog[TargetID].Saves;
    static_cast<TPageConfiguration*>(Configuration)->Value->Value = ebValue->text().toStdString();
  }
  QStackedWidget* pcMain;
  QWidget* Steps[2];
  QLineEdit* ebValue;
  QPushButton* btnPick;
};

// Counts the records of a run and reports them, with a cancel the user can reach.
int ExportedRecords = 0;
class TCountingExporter : public TXELT1_ExporterBase {
public:
  // Each record is counted before DoProgress reports it. CheckContinue is asked after the report,
  // so a cancel stops the loop only after the current record has been reported.
  void Export() override {
    DoStage(esExporting, true);
    for (int i = 0; i < ContactTree->Count(); ++i) {
      ++PeopleExported;
      ++ExportedRecords;
      DoProgress(i + 1, ProgressKindRecords);
      if (!CheckContinue()) break;
    }
  }
};

// Text (5) and Excel (4) have pages; Notepad (15) has settings but no page.
void Registrations(TExporterFactory& Factory) {
  // Only Text gets a real exporter class. Excel and Notepad pass an empty TExporterClass{}.
  Factory.RegisterExporter(5, ConfigurationClassOf<TPageConfiguration>(), SubwizardClassOf<TTwoStepPage>(), "Text",
                           nullptr, ExporterClassOf<TCountingExporter>());
  Factory.RegisterExporter(4, ConfigurationClassOf<TPageConfiguration>(), SubwizardClassOf<TTwoStepPage>(), "Excel",
                           nullptr, TExporterClass{});
  // Passing nullptr as the sub-wizard class gives a target with settings but no page.
  // ATargetWithoutAPageGoesStraightToTheDonePage relies on this.
  Factory.RegisterExporter(15, ConfigurationClassOf<TPageConfiguration>(), nullptr, "Notepad", nullptr,
                           TExporterClass{});
}

std::string ValueOf(const TExportConfiguration& C, int32_t ID) {
  // The cast is sound only because every target registered here uses TPageConfiguration.
  return static_cast<TPageConfiguration*>(C.Find(ID))->Value->Value;
}

// Runs Action once the wizard shows, from the modal loop.
void WhenShown(TWizardForm& Form, std::function<void()> Action) {
  // The timer is a child of the form, so it goes away with the form. Polling every 5 ms until the
  // form is visible lets Action run inside the modal loop that the Run methods start. Stopping the
  // timer and scheduling its deletion before Action means Action runs only once, even if it spins
  // the event loop.
  auto* timer = new QTimer(&Form);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, &Form, [timer, &Form, Action] {
    if (!Form.isVisible()) return;
    timer->stop();
    timer->deleteLater();
    Action();
  });
  timer->start();
}

void Key(QWidget* To, int KeyCode, Qt::KeyboardModifiers Modifiers, const QString& Text = {}) {
  // Only a key press is sent, with no release, and sendEvent delivers it to the widget at once,
  // before the function returns.
  QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers, Text);
  QApplication::sendEvent(To, &press);
}

class WizardForm : public ::testing::Test {
protected:
  ostest::TempDir dir;
  ostest::ScopedEnv registry{"VELMORA_REGISTRY_DIR", dir.path()};
  ostest::ScopedEnv home{"HOME", dir.path()};
  ostest::ScopedEnv data{"XDG_DATA_HOME", dir.path() + "/data"};
  ostest::ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "/config"};
  std::unique_ptr<TWizardForm> form;
  std::vector<std::string> errors;

  // Runs before each test. The factory is rebuilt from Registrations, and both globals are reset,
  // because they would otherwise carry state from one test to the next. The error hook collects
  // messages in errors, so no message box opens.
  void SetUp() override {
    InitExporterFactory(Registrations);
    GetExporterFactory();
    PageLog.clear();
    PrepareRefuses = false;
    SetShowErrorHook([this](const std::string& m) { errors.push_back(m); });
    form = std::make_unique<TWizardForm>();
  }
  void TearDown() override {
    // The form is destroyed while the error hook still points at this fixture. Only after that is
    // the hook cleared.
    form.reset();
    SetShowErrorHook(nullptr);
  }
  // Lists only the given targets.
  void FillWith(std::vector<int32_t> IDs) {
    // Each call replaces the filter and then refills the list. Calling it twice therefore leaves
    // only the second set of ids listed.
    form->SetOnFilterTarget([IDs](IExportWizard*, const TExportTargetInfo& T, bool&, bool& Listed) {
      Listed = std::find(IDs.begin(), IDs.end(), T.GlobalID) != IDs.end();
    });
    form->FillTargetList();
  }
  std::vector<int32_t> ShownIDs() {
    std::vector<int32_t> ids;
    auto* model = static_cast<TMemTableModel*>(form->gridModes->model());
    // Only top-level rows are read. In sort mode 0 these are the targets themselves.
    for (int r = 0; r < model->rowCount(); ++r) ids.push_back(model->Value(model->index(r, 0), "ID").AsInteger());
    return ids;
  }
  // Returns null when no TTwoStepPage is hosted, for example for a target with no page.
  TTwoStepPage* Page() { return dynamic_cast<TTwoStepPage*>(form->HostedPage()); }
  QString Tab() { return form->ActiveTab()->objectName(); }
  // Two client ids with matching names. The empty second argument means no client is selected at
  // first.
  void Reseller() {
    TStringList ids, names;
    ids.Add("c1");
    ids.Add("c2");
    names.Add("Client One");
    names.Add("Client Two");
    form->SetResellerMode(true, "", ids, names, "Reseller Ltd");
  }
};

// With complete stored settings the run never shows the wizard. It goes straight to tsDone, saves
// the page once, and hands both the target and the stored value back.
TEST_F(WizardForm, RunToEndWithCompleteSettingsNeverShows) {
  int shows = 0;
  form->OnCallback = [&] { ++shows; };
  FillWith({4, 5});
  TExportConfiguration c;
  static_cast<TPageConfiguration*>(c.Find(5))->Value->Value = "stored";
  c.CurrentTarget = 5;
  form->SetConfiguration(c);
  EXPECT_EQ(form->RunToEnd(5, false), mrWizardExport);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Tab(), "tsDone");
  EXPECT_EQ(PageLog[5].Saves, 1);
  TExportConfiguration out;
  form->GetConfiguration(out);
  EXPECT_EQ(out.CurrentTarget, 5);
  EXPECT_EQ(ValueOf(out, 5), "stored");
}

// The first tab shown is tsResellerDone with Next disabled. Choosing row 1 enables Next, labelled
// Export. Row 1 maps to id "c2", and the comment typed here is returned.
TEST_F(WizardForm, ResellerRunOpensOnTheResellerPageUntilAClientIsChosen) {
  FillWith({4, 5});
  Reseller();
  TExportConfiguration c;
  static_cast<TPageConfiguration*>(c.Find(5))->Value->Value = "stored";
  form->SetConfiguration(c);
  bool exportEnabledAtFirst = true;
  QString tabShown;
  WhenShown(*form, [&] {
    tabShown = Tab();
    exportEnabledAtFirst = form->btnNext->isEnabled();
    form->lbResellerClient->setCurrentRow(1);
    EXPECT_TRUE(form->btnNext->isEnabled());
    EXPECT_EQ(form->btnNext->text(), "&Export");
    form->ebResellerComment->setText("batch 7");
    form->btnNext->click();
  });
  EXPECT_EQ(form->RunToEnd(5, false), mrWizardExport);
  EXPECT_EQ(tabShown, "tsResellerDone");
  EXPECT_FALSE(exportEnabledAtFirst);
  EXPECT_EQ(form->GetSelectedResellerClientID(), "c2");
  EXPECT_EQ(form->GetResellerComment(), "batch 7");
}

TEST_F(WizardForm, ResellerModeSelectsTheLastClientAndHidesQuickExport) {
  form->EnableTestMode();
  FillWith({5});
  TStringList ids, names;
  ids.Add("A1");
  ids.Add("B2");
  // With two ids but one name, "b2" leads to no selection. "a1" selects "A1", so an id with a name
  // entry is matched without regard to case.
  names.Add("Ann");  // one name fewer than ids: the second id has no entry
  form->SetResellerMode(true, "b2", ids, names, "R");
  EXPECT_EQ(form->GetSelectedResellerClientID(), "");
  form->SetResellerMode(true, "a1", ids, names, "R");
  EXPECT_EQ(form->GetSelectedResellerClientID(), "A1");
  EXPECT_TRUE(form->pnlFastForward->isHidden());
}

// Only target 5 is listed, so asking for 4 still opens 5's page. Prev on the first step cannot
// return to the list.
TEST_F(WizardForm, ExactlyOneListedTargetOpensItsPagesLocked) {
  FillWith({5});
  EXPECT_EQ(form->ListedCount(), 1);
  QString tabShown;
  bool stayed = false;
  WhenShown(*form, [&] {
    tabShown = Tab();
    form->btnPrev->click();  // on the first step: the list is locked away
    stayed = Tab() == "tsSubwizard";
    form->btnCancel->click();
  });
  EXPECT_EQ(form->RunChooseTarget(4), mrWizardCancel);
  EXPECT_EQ(tabShown, "tsSubwizard");
  EXPECT_TRUE(stayed);
}

TEST_F(WizardForm, CtrlPGives63OnTheListOnly) {
  FillWith({4, 5});
  form->show();
  // Ctrl+P works on the target list. The second form shows that it does not work on a page, where
  // ModalResult stays 0, while Escape on a page still cancels.
  Key(form->gridModes, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(form->ModalResult(), mrWizardPseudoExport);

  auto other = std::make_unique<TWizardForm>();
  form = std::move(other);
  FillWith({4, 5});
  form->FocusTarget(5);
  form->btnNext->click();
  ASSERT_EQ(Tab(), "tsSubwizard");
  form->show();
  Key(Page()->ebValue, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(form->ModalResult(), 0);
  Key(Page()->ebValue, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(form->ModalResult(), mrWizardCancel);
}

TEST_F(WizardForm, UnlockSequenceListsTheStateTargetOnce) {
  FillWith({4, 5});
  form->SetSortMode(1);
  form->show();
  // Counts the rows with id 39 in the form's backing target table.
  auto rowsOf39 = [&] {
    int n = 0;
    for (form->tblTargetsBack.First(); !form->tblTargetsBack.Eof(); form->tblTargetsBack.Next())
      n += form->tblTargetsBack.FieldByName("ID").AsInteger() == 39;
    return n;
  };
  // Shift let go between the letters: nothing.
  for (int k : {Qt::Key_Q, Qt::Key_Z, Qt::Key_V}) {
    // A fresh Shift press comes before each letter, which counts as Shift being let go in between,
    // so nothing is unlocked.
    Key(form->gridModes, Qt::Key_Shift, Qt::ShiftModifier);
    Key(form->gridModes, k, Qt::ShiftModifier);
  }
  EXPECT_EQ(rowsOf39(), 0);
  // Held through the three letters: listed, name sort, and on to its (empty) settings.
  Key(form->gridModes, Qt::Key_Shift, Qt::ShiftModifier);
  // One Shift press, then the three letters with Shift held, adds target 39. It also switches to
  // sort mode 0 and moves on to tsDone. Going back and typing the sequence again must not add a
  // second row.
  for (int k : {Qt::Key_Q, Qt::Key_Z, Qt::Key_V}) Key(form->gridModes, k, Qt::ShiftModifier);
  EXPECT_EQ(rowsOf39(), 1);
  EXPECT_EQ(form->GetSortMode(), 0);
  EXPECT_EQ(Tab(), "tsDone");
  EXPECT_EQ(form->GetSelectedTargetID(), 39);
  form->btnPrev->click();
  Key(form->gridModes, Qt::Key_Shift, Qt::ShiftModifier);
  for (int k : {Qt::Key_Q, Qt::Key_Z, Qt::Key_V}) Key(form->gridModes, k, Qt::ShiftModifier);
  EXPECT_EQ(rowsOf39(), 1);
}

// Typing on the list finds the target whose label begins with the typed letters, a capital
// typed with Shift held as a person types it, whichever cell of the row has the focus mark and
// in either sort.
TEST_F(WizardForm, TypingOnTheListFindsTheLabelThatBeginsSo) {
  FillWith({4, 5, 17, 25, 36});
  form->show();
  struct Case {
    int SortMode;
    int Column;
    const char* Typed;
    const char* Label;
  } cases[] = {
      {0, 0, "Text", "Text/CSV File"}, {0, 2, "Text", "Text/CSV File"}, {0, 1, "Max", "Maximizer Enterprise SQL"},
      {0, 2, "vc", "vCard File(s)"},   {1, 2, "Text", "Text/CSV File"}, {1, 0, "Eu", "Eudora Address Book"},
  };
  auto* model = static_cast<TMemTableModel*>(form->gridModes->model());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    form->SetSortMode(c.SortMode);
    // The search starts from the first record, in the column this case chooses.
    form->gridModes->setCurrentIndex(model->FirstRecordIndex().siblingAtColumn(c.Column));
    // An empty keyboardSearch call resets the view's search so far, so earlier letters don't run
    // into this case's letters.
    form->gridModes->keyboardSearch(QString());  // a new search, as after a pause
    for (const char* p = c.Typed; *p; ++p) {
      const QChar ch = QChar::fromLatin1(*p);
      // Key_A plus the letter's offset from 'A' gives the letter's key code. Shift is added only
      // for upper-case characters, the way a person would type them.
      Key(form->gridModes, Qt::Key_A + (ch.toUpper().unicode() - 'A'), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
          QString(ch));
    }
    EXPECT_EQ(model->Text(form->gridModes->currentIndex(), "LABEL"), c.Label);
  }
}

// The rows marked private (the testing slots, the makers' own formats) or planned (Taleo) are
// not offered, nor found by typing; the state target behind the typed sequence and an export
// that asks for a target by its id still reach them.
TEST_F(WizardForm, PrivateAndPlannedTargetsAreNotOffered) {
  const struct {
    int32_t ID;
    bool Offered;
  } cases[] = {{5, true},  {4, true},  {72, false}, {73, false}, {74, false}, {75, false},
               {53, false}, {13, false}, {81, false}, {36, true},  {39, false}};
  std::vector<int32_t> all, offered;
  for (const auto& c : cases) {
    all.push_back(c.ID);
    if (c.Offered) offered.push_back(c.ID);
  }
  FillWith(all);
  std::vector<int32_t> shown = ShownIDs();
  std::sort(shown.begin(), shown.end());
  std::sort(offered.begin(), offered.end());
  // Both lists are sorted, so only the set of ids is compared, not the order shown.
  EXPECT_EQ(shown, offered);
  form->show();
  auto* model = static_cast<TMemTableModel*>(form->gridModes->model());
  for (const char* typed : {"Tal", "Testing"}) {
    SCOPED_TRACE(typed);
    form->gridModes->setCurrentIndex(model->FirstRecordIndex());
    form->gridModes->keyboardSearch(QString());
    for (const char* p = typed; *p; ++p) {
      const QChar ch = QChar::fromLatin1(*p);
      Key(form->gridModes, Qt::Key_A + (ch.toUpper().unicode() - 'A'), Qt::NoModifier, QString(ch));
    }
    // Typing the start of a hidden label must not land on a row whose label starts with those
    // letters.
    EXPECT_FALSE(QString::fromStdString(model->Text(form->gridModes->currentIndex(), "LABEL"))
                     .startsWith(QString::fromLatin1(typed), Qt::CaseInsensitive));
  }
  // The typed sequence still lists the state target.
  Key(form->gridModes, Qt::Key_Shift, Qt::ShiftModifier);
  for (int k : {Qt::Key_Q, Qt::Key_Z, Qt::Key_V}) Key(form->gridModes, k, Qt::ShiftModifier);
  EXPECT_EQ(form->GetSelectedTargetID(), 39);
  form->hide();
  // A testing slot asked for by its id: its (empty) settings and the done page.
  auto fresh = std::make_unique<TWizardForm>();
  // FillTargetList with no filter. Target 72 is reached only because RunLockedTarget asks for it
  // by id.
  fresh->FillTargetList();
  WhenShown(*fresh, [&] {
    EXPECT_EQ(fresh->ActiveTab()->objectName(), "tsDone");
    EXPECT_EQ(fresh->GetSelectedTargetID(), 72);
    fresh->btnCancel->click();
  });
  EXPECT_EQ(fresh->RunLockedTarget(72), mrWizardCancel);
}

TEST_F(WizardForm, NoListedTargetLeavesNextDisabled) {
  // With an empty list, GetSelectedTargetID returns 0 and both Next and Prev are disabled. Filling
  // the list selects its one row.
  FillWith({});
  EXPECT_EQ(form->GetSelectedTargetID(), 0);
  EXPECT_FALSE(form->btnNext->isEnabled());
  EXPECT_FALSE(form->btnPrev->isEnabled());
  FillWith({4});
  EXPECT_EQ(form->GetSelectedTargetID(), 4);
  EXPECT_TRUE(form->btnNext->isEnabled());
}

TEST_F(WizardForm, RowsOfTheList) {
  FillWith({5, 4});
  form->UnlockStateXMLTarget();
  auto& t = form->tblTargetsBack;
  std::map<int32_t, int32_t> images;
  for (t.First(); !t.Eof(); t.Next()) images[t.FieldByName("ID").AsInteger()] = t.FieldByName("IMAGE_INDEX").AsInteger();
  // The state target uses image index 2. Target 5 takes its image index from its export target
  // entry, which is above 2.
  EXPECT_EQ(images[39], 2);  // no picture of its own
  EXPECT_EQ(images[5], GetExportTargets()->FindTarget(5)->ImageIndex);
  EXPECT_GT(images[5], 2);
  // By name: sorted by label; by category: groups by caption, targets by label inside.
  EXPECT_EQ(ShownIDs(), (std::vector<int32_t>{4, 5, 39}));
  // In category mode the top-level rows are group captions, and the targets are children of those
  // rows. The first group holds two targets.
  form->SetSortMode(1);
  auto* model = static_cast<TMemTableModel*>(form->gridModes->model());
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(0, 0)).toString(), "Common Formats");
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), "Internal Testing");
  EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
  // An unknown sort mode (5) leaves the current mode, 1, in place.
  form->SetSortMode(5);
  EXPECT_EQ(form->GetSortMode(), 1);
}

// While Next is disabled a line under the page says why, and Alt with Next's letter does
// nothing: it neither goes on nor types its letter into the box that has the keyboard.
TEST_F(WizardForm, ADisabledNextSaysWhyAndItsLetterTypesNothing) {
  // isVisibleTo(form) tests visibility relative to the form, so the check works before the form is
  // shown as well. A hidden reason counts as no text.
  auto reason = [&] { return form->lblNextReason->isVisibleTo(form.get()) ? form->lblNextReason->text() : QString(); };
  FillWith({});
  EXPECT_EQ(reason(), "No export target is listed.");
  FillWith({5});
  form->show();
  EXPECT_EQ(reason(), "");
  form->btnNext->click();
  ASSERT_EQ(Tab(), "tsSubwizard");
  ASSERT_FALSE(form->btnNext->isEnabled());
  EXPECT_EQ(reason(), "Fill in the empty box to go on.");
  // Alt+N while Next is disabled must neither type "n" nor change the step. A plain "x" afterwards
  // types normally, and that enables Next.
  Key(Page()->ebValue, Qt::Key_N, Qt::AltModifier, "n");
  EXPECT_EQ(Page()->ebValue->text(), "");
  EXPECT_EQ(Page()->CurrentPage(), Page()->Steps[0]);
  Key(Page()->ebValue, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(Page()->ebValue->text(), "x");
  EXPECT_TRUE(form->btnNext->isEnabled());
  EXPECT_EQ(reason(), "");
  Reseller();
  // The first click moves on to the confirm step, and the second finishes the page; reseller mode
  // then shows tsResellerDone, where no client is chosen yet.
  form->btnNext->click();
  form->btnNext->click();
  ASSERT_EQ(Tab(), "tsResellerDone");
  EXPECT_EQ(reason(), "Select the client this export batch is intended for.");
}

// The step line follows the page shown, forward and back.
TEST_F(WizardForm, TheStepLineFollowsThePageShown) {
  FillWith({5});
  form->show();
  // The step number label and the description label are joined with a space, to match the text
  // shown on screen.
  auto line = [&] { return form->lblSubwizardStep->text() + " " + form->lblStepDescription->text(); };
  form->btnNext->click();
  EXPECT_EQ(line(), "Step 1. Enter a value");
  Page()->ebValue->setText("v");
  form->btnNext->click();
  EXPECT_EQ(line(), "Step 2. Confirm");
  form->btnPrev->click();
  EXPECT_EQ(line(), "Step 1. Enter a value");
}

TEST_F(WizardForm, QuickExportInTestMode) {
  form->EnableTestMode();
  FillWith({4, 5, 15});
  const struct {
    int32_t id;
    bool shown;
  } rows[] = {{5, true}, {4, false}, {15, true}};
  // Expected quick-export panel per target: shown for 5 and 15, hidden for 4.
  for (auto r : rows) {
    form->FocusTarget(r.id);
    EXPECT_EQ(!form->pnlFastForward->isHidden(), r.shown) << r.id;
  }
  form->FocusTarget(5);
  EXPECT_EQ(form->lblQuickTarget->text(), "Text/CSV");
}

// Leaving tsDone and coming back saves the page a second time. Going back to the list keeps the
// page cached, but choosing the target again reloads its settings. The edit made earlier is the
// value in the final configuration.
TEST_F(WizardForm, BackAndForthSavesThePageAgainAndKeepsEdits) {
  FillWith({4, 5});
  TExportConfiguration c;
  static_cast<TPageConfiguration*>(c.Find(5))->Value->Value = "first";
  form->SetConfiguration(c);
  form->FocusTarget(5);
  form->btnNext->click();
  ASSERT_EQ(Tab(), "tsSubwizard");
  EXPECT_EQ(form->lblSubwizardHeader->text(), "Export to Text/CSV File");
  EXPECT_EQ(form->lblSubwizardStep->text(), "Step 1.");
  Page()->ebValue->setText("edited");
  form->btnNext->click();
  form->btnNext->click();
  ASSERT_EQ(Tab(), "tsDone");
  EXPECT_EQ(PageLog[5].Saves, 1);
  form->btnPrev->click();
  EXPECT_EQ(Tab(), "tsSubwizard");
  form->btnPrev->click();
  form->btnPrev->click();  // back on the list; the page stays cached
  EXPECT_EQ(Tab(), "tsMode");
  form->btnNext->click();  // chosen again: its settings are loaded again
  EXPECT_EQ(PageLog[5].Loads, 2);
  EXPECT_EQ(Page()->ebValue->text(), "edited");
  form->btnNext->click();
  form->btnNext->click();
  EXPECT_EQ(Tab(), "tsDone");
  EXPECT_EQ(PageLog[5].Saves, 2);
  TExportConfiguration out;
  form->GetConfiguration(out);
  EXPECT_EQ(ValueOf(out, 5), "edited");
}

// Enter is Next wherever the keyboard is on a page, a page's own button included; Next itself
// answers it once.
TEST_F(WizardForm, EnterGoesOnFromAnyControlOfThePage) {
  FillWith({5});
  form->show();
  form->FocusTarget(5);
  form->btnNext->click();
  ASSERT_EQ(Tab(), "tsSubwizard");
  Page()->ebValue->setText("typed");
  // Return on the page's own button moves the page to its second step. Return on Next then moves
  // only one step, to tsDone, which shows Next handles the key once.
  Key(Page()->btnPick, Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(Page()->CurrentPage(), Page()->Steps[1]);
  Key(form->btnNext, Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(Tab(), "tsDone");
}

// A page that refuses to prepare keeps the wizard on tsMode, and the prep message stays empty.
TEST_F(WizardForm, APageThatRefusesToPrepareKeepsTheList) {
  FillWith({4, 5});
  PrepareRefuses = true;
  form->FocusTarget(4);
  form->btnNext->click();
  EXPECT_EQ(Tab(), "tsMode");
  EXPECT_EQ(form->lblPrepMessage->text(), "");
}

TEST_F(WizardForm, AProhibitedTargetShowsItsMessageAndStays) {
  FillWith({4, 5});
  TTargetSelectHookManager hooks;
  // The rule text gives target 4's id before ';' and the message after it. The message comes back
  // through the error hook, and the list stays shown.
  hooks.AddProhibitRule("4;Not for you");
  form->SetTargetSelectHooks(&hooks);
  form->FocusTarget(4);
  form->btnNext->click();
  EXPECT_EQ(Tab(), "tsMode");
  EXPECT_EQ(errors, std::vector<std::string>{"Not for you"});
}

// In test mode Go exports at once. GetConfiguration then changes only the caller's CurrentTarget;
// the caller's own value for 5 stays as it was.
TEST_F(WizardForm, GoLeavesTheConfigurationAloneApartFromItsTarget) {
  form->EnableTestMode();
  FillWith({4, 5});
  TExportConfiguration c;
  static_cast<TPageConfiguration*>(c.Find(5))->Value->Value = "working";
  form->SetConfiguration(c);
  WhenShown(*form, [&] {
    form->FocusTarget(5);
    form->btnGo->click();
  });
  EXPECT_EQ(form->RunChooseTarget(4), mrWizardExport);
  TExportConfiguration caller;
  static_cast<TPageConfiguration*>(caller.Find(5))->Value->Value = "caller's";
  caller.CurrentTarget = 4;
  form->GetConfiguration(caller);
  EXPECT_EQ(caller.CurrentTarget, 5);
  EXPECT_EQ(ValueOf(caller, 5), "caller's");
}

TEST_F(WizardForm, ARequestedTargetThatIsNotListedKeepsItsOwnSettings) {
  FillWith({5});  // 4 is not listed; the only row is 5
  // This call replaces the filter above, so 5 and 15 are listed and 4 is not.
  FillWith({5, 15});
  TExportConfiguration c;
  static_cast<TPageConfiguration*>(c.Find(4))->Value->Value = "for four";
  static_cast<TPageConfiguration*>(c.Find(5))->Value->Value = "for five";
  form->SetConfiguration(c);
  WhenShown(*form, [&] {
    Page()->ebValue->setText("four edited");
    form->btnNext->click();
    form->btnNext->click();
    // The clicks are step one to confirm, confirm to done, then Export. The settings edited belong
    // to target 4, and 5's stored value comes back unchanged.
    form->btnNext->click();  // Export
  });
  EXPECT_EQ(form->RunLockedTarget(4), mrWizardExport);
  TExportConfiguration out;
  form->GetConfiguration(out);
  EXPECT_EQ(out.CurrentTarget, 4);
  EXPECT_EQ(ValueOf(out, 4), "four edited");
  EXPECT_EQ(ValueOf(out, 5), "for five");
}

// A target with no page goes from the list straight to tsDone, where Next is labelled Export, and
// Prev returns to the list.
TEST_F(WizardForm, ATargetWithoutAPageGoesStraightToTheDonePage) {
  FillWith({4, 15});
  form->FocusTarget(15);
  form->btnNext->click();
  EXPECT_EQ(Tab(), "tsDone");
  EXPECT_EQ(form->btnNext->text(), "&Export");
  form->btnPrev->click();
  EXPECT_EQ(Tab(), "tsMode");
}

TEST_F(WizardForm, CallbackTicksWhileShownAndTheWizardIsListedAsOpen) {
  FillWith({4, 5});
  int ticks = 0;
  // OnCallback keeps being called while the wizard is shown modally. Cancel on the third call ends
  // the run, and target 5 is selected.
  form->OnCallback = [&] {
    if (++ticks == 3) form->btnCancel->click();
  };
  EXPECT_EQ(form->RunChooseTarget(5), mrWizardCancel);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(form->GetSelectedTargetID(), 5);
  TWizardForm::BringNewestWizardToFront();  // none open any more: nothing happens
}

TEST_F(WizardForm, AnExportRunsThroughTheRealWindows) {
  // The fixture's form is dropped, so the only wizard on screen is the one the export opens.
  form.reset();
  InstallExportWindowFactories();
  ExportedRecords = 0;
  bool progressShown = false;
  int progressMade = 0;
  TExportRunHooks hooks = GetExportRunHooks();
  auto newProgress = hooks.NewProgress;
  // The wrapper counts the progress windows made, then passes the call on to the original factory.
  hooks.NewProgress = [&] {
    ++progressMade;
    return newProgress();
  };
  SetExportRunHooks(hooks);
  QTimer watch;
  watch.setInterval(5);
  int step = 0;
  // Every 5 ms this walks the top-level widgets. It notes any visible progress window, and drives
  // the visible wizard from its page to the done tab. The step counter makes each action happen
  // once.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* progress = qobject_cast<TProgressForm2*>(w); progress && progress->isVisible()) progressShown = true;
      auto* wizard = qobject_cast<TWizardForm*>(w);
      if (!wizard || !wizard->isVisible()) continue;
      if (step == 0 && wizard->ActiveTab() == wizard->tsSubwizard) {
        dynamic_cast<TTwoStepPage*>(wizard->HostedPage())->ebValue->setText("typed");
        wizard->btnNext->click();
        wizard->btnNext->click();
        step = 1;
      } else if (step == 1 && wizard->ActiveTab() == wizard->tsDone) {
        wizard->btnNext->click();
        step = 2;
      }
    }
  });
  watch.start();
  auto* object = new TContactExport1();
  // The reference holds the export object. Setting it to nullptr below releases the object before
  // the hooks are cleared.
  TInterfaceRef<XELT::IContactExport1> ref(object);
  object->Get_ContactList()->AddPersonEx("Ann Lee");
  object->Get_ContactList()->AddPersonEx("Bob Ray");
  object->Set_ExportTargetID(5);
  object->Export();
  watch.stop();
  EXPECT_EQ(object->Get_ErrorCode(), 0) << object->Get_ErrorMessage();
  // Step 1 means the page was driven, but the done-tab branch never ran, because the run ended
  // when the page finished.
  EXPECT_EQ(step, 1);  // the automatic run ends when the page finishes
  EXPECT_EQ(ExportedRecords, 2);
  EXPECT_EQ(object->Get_PeopleExported(), 2);
  ref = nullptr;
  SetExportRunHooks({});
  EXPECT_EQ(progressMade, 1);
  EXPECT_FALSE(progressShown);  // hidden while the wizard shows
}

TEST_F(WizardForm, BusyStepsStackTheStepCaption) {
  FillWith({4, 5});
  form->FocusTarget(5);
  form->btnNext->click();
  EXPECT_EQ(form->lblStepDescription->text(), "Enter a value");
  // Busy captions stack: an empty caption keeps the one shown, and the step description comes back
  // only after the second EndBusy.
  form->BeginBusy("Connecting...");
  EXPECT_EQ(form->lblStepDescription->text(), "Connecting...");
  form->BeginBusy("");
  EXPECT_EQ(form->lblStepDescription->text(), "Connecting...");
  form->EndBusy();
  EXPECT_EQ(form->lblStepDescription->text(), "Connecting...");
  form->EndBusy();
  EXPECT_EQ(form->lblStepDescription->text(), "Enter a value");
  EXPECT_EQ(form->WindowHandle(), 0);  // offscreen: no X11 window
}

// Under X11 with VELMORA_SCREENSHOT_DIR set: pictures of the list by name and by category.
TEST_F(WizardForm, Screenshots) {
  const char* env = getenv("VELMORA_SCREENSHOT_DIR");
  std::string dirName = env ? env : "";
  // Skipped unless the variable names a folder. This fixture does not set it.
  if (dirName.empty()) GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
  form->FillTargetList();
  form->resize(640, 520);
  form->show();
  form->grab().save(QString::fromStdString(dirName + "/wizard-by-name.png"));
  form->SetSortMode(1);
  form->grab().save(QString::fromStdString(dirName + "/wizard-by-category.png"));
}

// ---- preferred targets ----

TEST_F(WizardForm, PreferredListsThatNameNoListedTargetChangeNothing) {
  // A null list, an empty list, and a list of ids none of which are listed all return false and
  // change nothing. All three rows stay, the customize panel stays hidden, and GetPreferredTargets
  // reports all targets with no list.
  FillWith({4, 5, 15});
  TPreferredList none;
  none.AddUnique(34);
  none.AddUnique(999);
  EXPECT_FALSE(form->SetPreferredTargets(nullptr));
  TPreferredList empty;
  EXPECT_FALSE(form->SetPreferredTargets(&empty));
  EXPECT_FALSE(form->SetPreferredTargets(&none));
  EXPECT_EQ(ShownIDs().size(), 3u);
  EXPECT_TRUE(form->pnlCustomize->isHidden());
  std::unique_ptr<TPreferredList> list;
  bool all = false;
  EXPECT_FALSE(form->GetPreferredTargets(list, all));
  EXPECT_TRUE(all);
  EXPECT_EQ(list, nullptr);
}

// Of 999, 15 and 34, only 15 is listed. It becomes the only row, is selected, shows the panel, and
// is returned as the text "15".
TEST_F(WizardForm, OneListedPreferredTargetIsAllThatShows) {
  FillWith({4, 5, 15});
  TPreferredList prefs;
  prefs.AddUnique(999);
  prefs.AddUnique(15);
  prefs.AddUnique(34);
  ASSERT_TRUE(form->SetPreferredTargets(&prefs));
  EXPECT_EQ(ShownIDs(), std::vector<int32_t>{15});
  EXPECT_FALSE(form->pnlCustomize->isHidden());
  EXPECT_EQ(form->GetSelectedTargetID(), 15);
  std::unique_ptr<TPreferredList> list;
  bool all = true;
  EXPECT_TRUE(form->GetPreferredTargets(list, all));
  EXPECT_FALSE(all);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ToText(), "15");
}

// Sets the dialog's boxes, then presses OK or Cancel.
void AnswerCustomize(std::function<void(TCustomizeTargetsForm*)> Set, bool OK) {
  // The zero-delay shot runs once the dialog's modal loop is running, so the dialog is the active
  // modal widget by then.
  QTimer::singleShot(0, [Set, OK] {
    auto* dialog = qobject_cast<TCustomizeTargetsForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Set(dialog);
    dialog->findChild<QPushButton*>(OK ? "btnOK" : "btnCancel")->click();
  });
}

void Tick(TCustomizeTargetsForm* Dialog, int32_t ID, bool On) {
  auto* list = Dialog->findChild<QListWidget*>("clbTargets");
  // Items are matched by the target id stored under Qt::UserRole, not by their position in the
  // list.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).toInt() == ID) list->item(i)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
}

// Cancel leaves the shown rows as they were. OK with a tick cleared removes that target, and
// clearing the last tick leaves an empty list with Next disabled. Choosing "always all" brings
// back all three rows and keeps the panel visible.
TEST_F(WizardForm, CustomizeDialogChangesTheShownTargets) {
  FillWith({4, 5, 15});
  TPreferredList prefs;
  prefs.AddUnique(4);
  prefs.AddUnique(5);
  ASSERT_TRUE(form->SetPreferredTargets(&prefs));
  EXPECT_EQ(ShownIDs(), (std::vector<int32_t>{4, 5}));

  // Cancel keeps everything.
  AnswerCustomize([](TCustomizeTargetsForm* d) { Tick(d, 4, false); }, false);
  form->findChild<QPushButton*>("btnCustomize")->click();
  EXPECT_EQ(ShownIDs(), (std::vector<int32_t>{4, 5}));

  // A cleared tick leaves the list.
  AnswerCustomize(
      [](TCustomizeTargetsForm* d) {
        EXPECT_TRUE(d->IsTargetChecked(5));
        EXPECT_FALSE(d->IsTargetChecked(15));
        EXPECT_FALSE(d->IsTargetChecked(999));
        Tick(d, 4, false);
      },
      true);
  form->ShowCustomizeDialog();
  EXPECT_EQ(ShownIDs(), std::vector<int32_t>{5});

  // No tick at all: an empty list and no Next.
  AnswerCustomize([](TCustomizeTargetsForm* d) { Tick(d, 5, false); }, true);
  form->ShowCustomizeDialog();
  EXPECT_TRUE(ShownIDs().empty());
  EXPECT_FALSE(form->btnNext->isEnabled());
  std::unique_ptr<TPreferredList> list;
  bool all = true;
  EXPECT_TRUE(form->GetPreferredTargets(list, all));
  EXPECT_FALSE(all);
  EXPECT_EQ(list, nullptr);

  // Always all: every row, the panel stays.
  AnswerCustomize([](TCustomizeTargetsForm* d) { d->SetAlwaysEnableAll(true); }, true);
  form->ShowCustomizeDialog();
  EXPECT_EQ(ShownIDs().size(), 3u);
  EXPECT_FALSE(form->pnlCustomize->isHidden());
  EXPECT_TRUE(form->GetPreferredTargets(list, all));
  EXPECT_TRUE(all);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
