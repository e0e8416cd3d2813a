/*
 * Exercises the sub-wizard base classes through a host that records each notification and a
 * three-page wizard whose pages sit in a stack widget. A move forward pushes the page left onto a
 * bounded stack and raises StepNumber, and Back pops it. Finish pushes the last page and tells the
 * host, and Resume pops it while keeping the step. A leave or enter hook that throws leaves page,
 * stack and step as they were. Combo histories go to registry values Count and ItemN under
 * HistoryKey plus the registered name. The combo's text is put first and passed through
 * AcceptHistoryItem.
 */
#include "exporter/forms/zanSubwizard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exporter/forms/WizardBase_cxPC.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// A host that writes down what its sub-wizard tells it.
class TRecordingHost : public TWizardHostForm {
public:
  // Each override records a fixed word, with BeginBusy adding its text, so tests can compare the
  // exact sequence of notifications.
  void SubWizardFinished(TSubWizardForm*) override { Calls.push_back("finished"); }
  void SubWizardStateChanged(TSubWizardForm*) override { Calls.push_back("state"); }
  void SubWizardPageShown(TSubWizardForm*) override { Calls.push_back("shown"); }
  void SubWizardStepChanged(TSubWizardForm*) override { Calls.push_back("step"); }
  void BeginBusy(const std::string& Text) override { Calls.push_back("busy " + Text); }
  void EndBusy() override { Calls.push_back("idle"); }
  void RequestNext(QObject*) override { Calls.push_back("next"); }
  // Counts only exact matches, so "busy" alone never matches "busy Connecting".
  int Count(const std::string& what) const {
    int n = 0;
    for (const std::string& c : Calls) n += c == what;
    return n;
  }
  std::vector<std::string> Calls;
};

// Three pages in a stack; page 2 is complete only when its edit holds text; the last page
// finishes. A combo on page 1 keeps a history.
class TThreePageWizard : public TcxPageControlSubwizard {
public:
  // The edit on Pages[1] starts filled, so every page is complete until a test clears it.
  explicit TThreePageWizard(QWidget* Owner) : TcxPageControlSubwizard(Owner) {
    setObjectName("ThreePageWizard");
    pcMain = new QStackedWidget(this);
    for (int i = 0; i < 3; i++) {
      Pages[i] = new QWidget(pcMain);
      pcMain->addWidget(Pages[i]);
    }
    cbName = new QComboBox(Pages[0]);
    cbName->setObjectName("cbName");
    cbName->setEditable(true);
    ebValue = new QLineEdit(Pages[1]);
    ebValue->setObjectName("ebValue");
    ebValue->setText("filled");
  }
  // Registers cbName under the subkey Name with MaxNames as it stands when this runs. A limit of
  // 0, as in most tests, still stores every item, as the saving cases show.
  void AfterLoaded() override { RegisterHistoryControl(cbName, "Name", MaxNames); }
  // Reset empties the stack and sets the step back to 1 before the first page is shown, as the
  // restart check in the Finish test shows.
  void Start() override {
    Reset();
    ShowPage(Pages[0]);
  }
  // NextCalls counts calls for the auto-advance tests. The last page finishes; any other page
  // moves on with GoToPage, which pushes the current page.
  void NextPage() override {
    NextCalls++;
    QWidget* page = CurrentPage();
    if (page == Pages[2])
      Finish();
    else
      GoToPage(page == Pages[0] ? Pages[1] : Pages[2]);
  }
  // Only Pages[1] can be incomplete, and only while its edit is empty.
  bool IsPageComplete(QWidget* Page) override { return Page != Pages[1] || !ebValue->text().isEmpty(); }
  // Text comes by reference, so the hook may rewrite it as well as refuse it.
  void AcceptHistoryItem(QWidget*, std::string& Text, bool& Accept) override {
    Accept = Text != "refused";
    if (Text == "lower") Text = "LOWER";
  }

  // Static so a test can set it before the wizard is created.
  static inline int MaxNames = 0;
  QStackedWidget* pcMain;
  QWidget* Pages[3];
  QComboBox* cbName;
  QLineEdit* ebValue;
  int NextCalls = 0;
};

const std::string HistoryRoot = "Software\\Velmora Technologies\\Exporter\\History Lists\\Test";

std::vector<std::string> ComboItems(QComboBox* combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); i++) items.push_back(FromQString(combo->itemText(i)));
  return items;
}

class SubWizardTest : public ::testing::Test {
protected:
  // Parameters are set on the host before the wizard is created, in name=value form, which
  // GetParameter reads by name. Wizards are created with the host as owner, and TearDown deletes
  // only the host.
  void SetUp() override {
    TRegistry reg;
    // Deleting the key first means no stored list carries over between tests.
    reg.DeleteKey(HistoryRoot);
    TThreePageWizard::MaxNames = 0;
    host = new TRecordingHost;
    parameters.Add("Mode=quick");
    host->SetParameters(&parameters);
    wizard = TSubWizardForm::Create<TThreePageWizard>(host);
    wizard->HistoryKey = HistoryRoot;
    wizard->SetHistoryEnabled(true);
  }
  void TearDown() override { delete host; }

  // An absent key gives an empty list; ReadList skips any ItemN value that is missing below Count.
  std::vector<std::string> StoredNames() {
    TRegistry reg;
    std::vector<std::string> names;
    if (!reg.OpenKeyReadOnly(HistoryRoot + "\\Name")) return names;
    TStringList list;
    ReadList(reg, list);
    for (int i = 0; i < list.Count(); i++) names.push_back(list.Strings(i));
    return names;
  }
  static void ReadList(TRegistry& reg, TStringList& list) {
    const int count = reg.ReadInteger("Count");
    for (int i = 0; i < count; i++)
      if (reg.ValueExists("Item" + std::to_string(i))) list.Add(reg.ReadString("Item" + std::to_string(i)));
  }

  TStringList parameters;
  TRecordingHost* host = nullptr;
  TThreePageWizard* wizard = nullptr;
};

TEST_F(SubWizardTest, TheOwnerIsTheHostAndLendsItsParameters) {
  EXPECT_EQ(wizard->Host, host);
  EXPECT_EQ(wizard->GetParameter("Mode"), "quick");
  // The wizard's only stack widget is taken as its page control.
  EXPECT_EQ(wizard->PageControl, wizard->pcMain);
  EXPECT_EQ(wizard->GetPrepareMessage(), "Preparing...");
  wizard->BeginBusy("Connecting");
  wizard->EndBusy();
  wizard->RequestNext();
  EXPECT_EQ(host->Calls, (std::vector<std::string>{"busy Connecting", "idle", "next"}));
}

TEST_F(SubWizardTest, NextAndBackWalkTheStack) {
  wizard->Start();
  EXPECT_TRUE(wizard->IsAtFirstPage());
  host->Calls.clear();
  // Back on an empty stack changes nothing but still tells the host.
  wizard->PreviousPage();
  EXPECT_EQ(host->Calls, std::vector<std::string>{"state"});
  EXPECT_EQ(wizard->StepNumber, 1);
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[0]);

  wizard->NextPage();
  wizard->NextPage();
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[2]);
  EXPECT_EQ(wizard->StepNumber, 3);
  EXPECT_EQ(wizard->StackCount(), 2);
  // StackPage counts from 1 at the bottom, so with two pushes StackPage(2) is the latest, the page
  // left on the second Next.
  EXPECT_EQ(wizard->StackPage(2), wizard->Pages[1]);
  EXPECT_TRUE(wizard->CanGoBack());
  wizard->PreviousPage();
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[1]);
  EXPECT_EQ(wizard->StepNumber, 2);
  EXPECT_EQ(wizard->StackCount(), 1);
}

TEST_F(SubWizardTest, FinishKeepsTheLastPageAndResumeShowsItWithTheSameStep) {
  wizard->Start();
  wizard->NextPage();
  wizard->NextPage();
  host->Calls.clear();
  wizard->NextPage();  // on the last page: Finish
  EXPECT_TRUE(wizard->Finished);
  EXPECT_EQ(host->Calls, std::vector<std::string>{"finished"});
  // Finish pushed the last page, so the stack grows to 3 while the step stays 3; Resume pops it
  // again and shows the same page.
  EXPECT_EQ(wizard->StackCount(), 3);
  EXPECT_EQ(wizard->StackPage(3), wizard->Pages[2]);
  EXPECT_EQ(wizard->StepNumber, 3);
  wizard->Resume();
  EXPECT_FALSE(wizard->Finished);
  EXPECT_EQ(wizard->StackCount(), 2);
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[2]);
  EXPECT_EQ(wizard->StepNumber, 3);
  // Reset begins a fresh pass.
  wizard->Start();
  EXPECT_EQ(wizard->StepNumber, 1);
  EXPECT_EQ(wizard->StackCount(), 0);
}

TEST_F(SubWizardTest, APushBeyondTheStackIsRefused) {
  wizard->Start();
  // i alternates between pages 1 and 0, so each call is a real move and the loop fills the stack
  // to its size.
  for (int i = 0; i < SubWizardPageStackSize; i++) wizard->GoToPage(wizard->Pages[i % 2 ? 0 : 1]);
  EXPECT_EQ(wizard->StackCount(), SubWizardPageStackSize);
  QWidget* shown = wizard->CurrentPage();
  const int step = wizard->StepNumber;
  // With the stack full, both this push and the one Finish makes are refused without an exception,
  // leaving page, step and Finished as they were.
  wizard->GoToPage(wizard->Pages[2]);
  wizard->Finish();
  EXPECT_EQ(wizard->StackCount(), SubWizardPageStackSize);
  EXPECT_EQ(wizard->CurrentPage(), shown);
  EXPECT_EQ(wizard->StepNumber, step);
  EXPECT_FALSE(wizard->Finished);
}

// Pages whose leave or enter hook refuses a move forward, as a failed sign-in does.
class TRefusingWizard : public TThreePageWizard {
public:
  using TThreePageWizard::TThreePageWizard;
  // The base hook runs first, and only forward moves are refused, so Back still works.
  void PageLeave(QWidget* Page, bool GoingBack) override {
    TThreePageWizard::PageLeave(Page, GoingBack);
    if (RefuseLeave && !GoingBack) throw Exception("refused to leave");
  }
  void PageEnter(QWidget* Page, bool GoingBack) override {
    TThreePageWizard::PageEnter(Page, GoingBack);
    if (RefuseEnter && !GoingBack) throw Exception("refused to enter");
  }
  bool RefuseLeave = true;
  bool RefuseEnter = false;
};

TEST(SubWizardMoves, ARefusedMoveLeavesStackAndStepAsTheyWere) {
  TRecordingHost host;
  auto* wizard = TSubWizardForm::Create<TRefusingWizard>(&host);
  wizard->Start();
  // A refused leave changes nothing; once allowed, the same Next pushes page 0 and raises the step
  // to 2.
  EXPECT_THROW(wizard->NextPage(), Exception);
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[0]);
  EXPECT_EQ(wizard->StackCount(), 0);
  EXPECT_EQ(wizard->StepNumber, 1);
  wizard->RefuseLeave = false;
  wizard->NextPage();
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[1]);
  EXPECT_EQ(wizard->StackCount(), 1);
  EXPECT_EQ(wizard->StepNumber, 2);
}

TEST_F(SubWizardTest, AnAutoWizardRunStopsOnTheFirstIncompletePage) {
  wizard->ebValue->clear();
  // Each complete page gets a Next, so the run gets one call past page 0 and then stops on
  // Pages[1], whose edit is empty.
  wizard->AutoAdvance();
  EXPECT_FALSE(wizard->Finished);
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[1]);
  EXPECT_EQ(wizard->NextCalls, 1);
  EXPECT_FALSE(wizard->ValidateCurrentPage());

  wizard->ebValue->setText("x");
  wizard->AutoAdvance();
  EXPECT_TRUE(wizard->Finished);
  // The second run starts again from the first page: 1 call before plus three now (0 to 1, 1 to 2,
  // 2 to Finish) gives 4.
  EXPECT_EQ(wizard->NextCalls, 4);
}

TEST_F(SubWizardTest, AnAutoWizardRunWhoseFirstPageIsIncompleteCallsNoNext) {
  class TStuck : public TThreePageWizard {
  public:
    using TThreePageWizard::TThreePageWizard;
    bool IsPageComplete(QWidget*) override { return false; }
  };
  TStuck* stuck = TSubWizardForm::Create<TStuck>(host);
  stuck->AutoAdvance();
  EXPECT_EQ(stuck->NextCalls, 0);
  EXPECT_EQ(stuck->CurrentPage(), stuck->Pages[0]);
}

TEST_F(SubWizardTest, WithHistoryOffNoKeyIsTouched) {
  for (int variant = 0; variant < 2; variant++) {
    TThreePageWizard* w = TSubWizardForm::Create<TThreePageWizard>(host);
    // Variant 0 has a key but history off, variant 1 history on but an empty key; neither may
    // write the key or change the items.
    w->HistoryKey = variant == 0 ? HistoryRoot : "";
    w->SetHistoryEnabled(variant != 0);
    w->cbName->addItem("kept");
    w->cbName->setEditText("new");
    w->SaveHistory();
    w->LoadHistory();
    EXPECT_TRUE(w->HistoryLoaded);
    EXPECT_TRUE(w->cbName->isEditable());  // styles are still brought up to date
    EXPECT_EQ(ComboItems(w->cbName), std::vector<std::string>{"kept"});
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(HistoryRoot)) << variant;
  }
}

TEST_F(SubWizardTest, SavingAComboPutsItsTextFirst) {
  struct Case {
    std::vector<std::string> items;
    std::string text;
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, "a", {"a", "b", "c"}},          // already first: order kept
      {{"a", "b", "c"}, "c", {"c", "a", "b"}},          // further down: moved up
      {{"a", "b"}, "new", {"new", "a", "b"}},           // new: inserted
      {{"a", "b"}, "lower", {"LOWER", "a", "b"}},       // the hook may change the text
      {{"a", "b"}, "refused", {"a", "b"}},              // or refuse it
      {{"a", "b"}, "", {"a", "b"}},                     // an empty text: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    wizard->cbName->clear();
    for (const std::string& item : c.items) wizard->cbName->addItem(ToQString(item));
    wizard->cbName->setEditText(ToQString(c.text));
    wizard->SaveHistory();
    EXPECT_EQ(StoredNames(), c.saved);
    // The selection is checked only where the text was stored as the first item.
    if (!c.text.empty() && c.text != "refused") {
      EXPECT_EQ(wizard->cbName->currentIndex(), 0);
    }
  }
}

TEST_F(SubWizardTest, AHistoryLimitOf24WritesCount24) {
  TThreePageWizard::MaxNames = 24;
  TThreePageWizard* w = TSubWizardForm::Create<TThreePageWizard>(host);
  w->HistoryKey = HistoryRoot + "\\";  // a trailing backslash is not doubled
  w->SetHistoryEnabled(true);
  // Thirty items meet a limit of 24, so only Item0 to Item23 are written; the text item0 already
  // stands first, so item23 stays last.
  for (int i = 0; i < 30; i++) w->cbName->addItem(QString("item%1").arg(i));
  w->cbName->setEditText("item0");
  w->SaveHistory();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(HistoryRoot + "\\Name"));
  EXPECT_EQ(reg.ReadInteger("Count"), 24);
  EXPECT_EQ(reg.ReadString("Item23"), "item23");
  EXPECT_FALSE(reg.ValueExists("Item24"));
}

TEST_F(SubWizardTest, ACountOf5WithItem2MissingLoadsFourItems) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(HistoryRoot + "\\Name", true));
    reg.WriteInteger("Count", 5);
    // Item2 is left out, so the loader must skip the gap and keep the others in order.
    for (int i : {0, 1, 3, 4}) reg.WriteString("Item" + std::to_string(i), "v" + std::to_string(i));
  }
  wizard->LoadHistory();
  EXPECT_EQ(ComboItems(wizard->cbName), (std::vector<std::string>{"v0", "v1", "v3", "v4"}));
  EXPECT_TRUE(wizard->HistoryLoaded);
}

TEST_F(SubWizardTest, AShownPageFocusesItsFirstControlAfterTheCurrentEvent) {
  host->resize(400, 340);
  auto* outside = new QLineEdit(host);
  // The edit lies below the wizard's 300-pixel area, so it can hold focus away from the wizard's
  // pages.
  outside->setGeometry(0, 310, 100, 24);
  wizard->setGeometry(0, 0, 400, 300);
  wizard->pcMain->setGeometry(0, 0, 400, 300);
  host->show();
  host->activateWindow();
  // Focus checks need the host to be the active window first.
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return host->isActiveWindow(); }));
  wizard->Start();
  outside->setFocus();
  wizard->GoToPage(wizard->Pages[1]);
  EXPECT_TRUE(outside->hasFocus());  // not yet: after the current event
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return wizard->ebValue->hasFocus(); }));
  // FocusControlLater names the control to focus once the next page is shown.
  wizard->FocusControlLater(wizard->cbName);
  wizard->ShowPage(wizard->Pages[0]);
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return wizard->cbName->hasFocus(); }));
}

// ---- finding the page control ----

class TNoPages : public TcxPageControlSubwizard {
public:
  // No stack or tab widget is created, so no page control can be found.
  explicit TNoPages(QWidget* Owner) : TcxPageControlSubwizard(Owner) { setObjectName("NoPagesForm"); }
  void Start() override {}
  void NextPage() override {}
};

class TTwoPageControls : public TNoPages {
public:
  explicit TTwoPageControls(QWidget* Owner) : TNoPages(Owner) {
    setObjectName("TwoPagesForm");
    // Two stacks make the page control ambiguous.
    new QStackedWidget(this);
    new QStackedWidget(this);
  }
};

// A plain page-control wizard over a tab widget.
class TTabbed : public TPageControlSubWizard {
public:
  explicit TTabbed(QWidget* Owner) : TPageControlSubWizard(Owner) {
    setObjectName("TabbedForm");
    // Pages made without a parent are re-parented by addTab.
    tabs = new QTabWidget(this);
    for (QWidget*& p : pages) {
      p = new QWidget;
      tabs->addTab(p, "page");
    }
  }
  void Start() override { ShowPage(pages[0]); }
  void NextPage() override { GoToPage(pages[1]); }
  QTabWidget* tabs;
  QWidget* pages[2];
};

std::string CreationMessage(const std::function<void()>& create) {
  // Returns the text of the message box shown while create runs.
  return FromQString(testsupport::MessageBoxTextOf(create));
}

// A page that refuses Next names its first empty box by the label before it: in a grid, in
// a column, in the row before, or by the label's buddy; a file-name panel counts as one box.
TEST_F(SubWizardTest, TheReasonForARefusedNextNamesTheFirstEmptyBox) {
  // The buddy label stands after its edit, and a spacing separates the Filename label from its
  // panel; the last two edits have no label before them.
  QWidget* page = wizard->Pages[2];
  auto* column = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  auto* user = new QLineEdit(page);
  grid->addWidget(new QLabel("&Username:", page), 0, 0);
  grid->addWidget(user, 0, 1);
  column->addLayout(grid);
  auto* buddyLabel = new QLabel("Na&me", page);
  auto* name = new QLineEdit(page);
  buddyLabel->setBuddy(name);
  column->addWidget(name);
  column->addWidget(buddyLabel);
  column->addWidget(new QLabel("Filename", page));
  column->addSpacing(4);
  auto* file = new TkvrFilenameCombo(page);
  column->addWidget(file);
  auto* unnamed = new QLineEdit(page);
  column->addWidget(unnamed);
  auto* password = new QLineEdit(page);
  password->setEchoMode(QLineEdit::Password);
  column->addWidget(password);
  // Each step fills the box the previous reason named. After the panel's edit line is filled, the
  // unnamed edit is the first empty box. With only the password box empty the general reason is
  // given, so an empty password box is not named.
  const struct {
    QLineEdit* Filled;
    const char* Reason;
  } steps[] = {
      {nullptr, "Fill in \"Username\" to go on."},
      {user, "Fill in \"Name\" to go on."},
      {name, "Fill in \"Filename\" to go on."},
      {file->cbFilename->lineEdit(), "Fill in the empty box to go on."},
      {unnamed, "Complete this step to go on."},
  };
  for (const auto& step : steps) {
    if (step.Filled) step.Filled->setText("x");
    EXPECT_EQ(wizard->GetIncompleteReason(page), step.Reason);
  }
}

TEST(PageControlSubWizard, ANoneOrASecondPageControlIsReportedAtCreation) {
  TWizardHostForm host;
  TNoPages* none = nullptr;
  EXPECT_EQ(CreationMessage([&] { none = TSubWizardForm::Create<TNoPages>(&host); }),
            "TPageControlSubwizard form NoPagesForm has no page control");
  ASSERT_NE(none, nullptr);  // creation goes on
  EXPECT_EQ(none->PageControl, nullptr);
  EXPECT_EQ(none->CurrentPage(), nullptr);
  EXPECT_EQ(CreationMessage([&] { TSubWizardForm::Create<TTwoPageControls>(&host); }),
            "Form TwoPagesForm has more than one page control");
}

TEST(PageControlSubWizard, ThePlainBaseMovesBetweenTabs) {
  TWizardHostForm host;
  // A tab widget is accepted as page control by the plain base.
  TTabbed* tabbed = TSubWizardForm::Create<TTabbed>(&host);
  EXPECT_EQ(tabbed->PageControl, tabbed->tabs);
  tabbed->Start();
  tabbed->NextPage();
  EXPECT_EQ(tabbed->CurrentPage(), tabbed->pages[1]);
  tabbed->PreviousPage();
  EXPECT_EQ(tabbed->CurrentPage(), tabbed->pages[0]);
}

TEST(SubWizardRefusal, ARefusedMoveKeepsThePageTheStackAndTheStep) {
  TWizardHostForm host;
  auto* wizard = TSubWizardForm::Create<TRefusingWizard>(&host);
  wizard->RefuseLeave = false;
  wizard->Start();
  wizard->NextPage();
  ASSERT_EQ(wizard->CurrentPage(), wizard->Pages[1]);
  // A value of 0 refuses the leave and 1 the enter; each refused Next must leave page, stack and
  // step unchanged.
  for (int which = 0; which < 2; which++) {
    wizard->RefuseLeave = which == 0;
    wizard->RefuseEnter = which == 1;
    EXPECT_THROW(wizard->NextPage(), Exception) << which;
    EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[1]);
    EXPECT_EQ(wizard->StackCount(), 1);
    EXPECT_EQ(wizard->StepNumber, 2);
  }
  wizard->RefuseEnter = false;
  // Back returns to the first page, not to the refused one.
  wizard->PreviousPage();
  EXPECT_EQ(wizard->CurrentPage(), wizard->Pages[0]);
  EXPECT_EQ(wizard->StackCount(), 0);
}

}  // namespace
