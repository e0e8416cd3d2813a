// The main window's side of the single view: the hosted field panel, its ribbon buttons, the
// current field across both views, settings and screen tips.
#include "capture/app/forms/MainFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/ScreenTipSupport.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/UserTagCtrls.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvcxDBEdit.h"
#include "ui/kvrMemTableModel.h"

namespace {

// The window over a contacts table of the test's own data folder (the folder's global
// environment sets up the program's registries).
class MainFormSingleView : public ::testing::Test {
protected:
  MainFormSingleView() {
    dm = std::make_unique<TdmMain>();
    actions = std::make_unique<TdmActions>();
    form = std::make_unique<TMainForm>(actions.get());
    Pump();
    panel = form->SingleViewPanel();
  }
  // Teardown runs in the reverse order of creation. The form goes before the actions it was given,
  // and both go before the data module. The last ProcessPending drains main-thread tasks posted
  // during teardown, so none is left queued once the fixture is gone.
  ~MainFormSingleView() override {
    form.reset();
    actions.reset();
    dm.reset();
    mainthread::ProcessPending();
  }
  // Table() returns the data module's contacts table by reference. Field() returns the field
  // object by name, and the tests compare that pointer by identity with GetCurrentField.
  memtable::TMemTable& Table() { return dm->tblContacts; }
  memtable::TField* Field(const char* Name) { return Table().FindField(Name); }
  // Appends one record, sets each named field from its string, then posts it. Because the values
  // come from a std::map, the fields are set in alphabetical name order rather than the order
  // written at the call site.
  void AddRow(const std::map<std::string, std::string>& Values) {
    Table().Append();
    for (const auto& [name, value] : Values) Table().FieldByName(name).SetAsString(value);
    Table().Post();
  }
  // One pass of the main-thread queue, then one pass of Qt events. Tests call it after anything
  // that may defer work.
  void Pump() {
    mainthread::ProcessPending();
    QApplication::processEvents();
  }
  // Linear search over the grid model's header captions. It returns -1 when no caption matches,
  // which callers guard with ASSERT_GE before using the result as a column.
  int ColumnOf(const char* Name) {
    for (int c = 0; c < form->GridModel->columnCount(); ++c)
      if (form->GridModel->headerData(c, Qt::Horizontal).toString() == Name) return c;
    return -1;
  }
  // Focus and keystroke tests need the window active. The ASSERT here only returns from this
  // helper, so a failure is recorded but the calling test carries on.
  void Activate() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // Declared before the owning pointers, so it is built before the data module and destroyed after
  // it. By the time it is destroyed, the destructor body has already reset dm, actions and form.
  maindmtest::TScratchDataFolder data;
  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TdmActions> actions;
  std::unique_ptr<TMainForm> form;
  // Not owned. The panel belongs to the form, so this pointer dangles once form is reset.
  TSingleViewPanel* panel = nullptr;
};

TEST_F(MainFormSingleView, PanelIsHostedAndTheRibbonButtonsAreItsActions) {
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(form->pnlSingleViewFields->isAncestorOf(panel));
  // Comparing each ribbon button's defaultAction with the panel's action shows that the button and
  // the panel share one QAction. Toggling either one changes both.
  EXPECT_EQ(form->bbtnLabelsEnabled->defaultAction(), panel->actLabels);
  EXPECT_EQ(form->bbtnUserTagsPanelVisible->defaultAction(), panel->actTags);
  // The creation finished the panel: all custom fields, all venues.
  EXPECT_EQ(panel->CustomFieldMode(), 4);
  EXPECT_TRUE(form->bbtnCustomFieldsAll->isChecked());
  EXPECT_TRUE(form->bbtnVenuesAll->isChecked());
  // One Ctrl+Shift+L in the whole window.
  int labelKeys = 0;
  for (QAction* action : form->findChildren<QAction*>())
    if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)) ++labelKeys;
  EXPECT_EQ(labelKeys, 1);

  // Each button switches to the single view and the ribbon follows the panel.
  struct TCase {
    QToolButton* Button;
    int Venues, Mode;
    QToolButton* Down;
  };
  // The rows run in order and each inherits the state left by the previous one. After
  // bbtnCustomFieldsNone leaves mode 0, the bbtnVenuesAll row expects 6 venues with mode still 0,
  // so a venue choice leaves the custom-field mode alone.
  const std::vector<TCase> cases = {{form->bbtnVenuesSome, 2, 4, form->bbtnVenuesSome},
                                    {form->bbtnVenuesNone, 0, 4, form->bbtnVenuesNone},
                                    {form->bbtnCustomFieldsSome, 0, 2, form->bbtnCustomFieldsSome},
                                    {form->bbtnCustomFieldsNone, 0, 0, form->bbtnCustomFieldsNone},
                                    {form->bbtnVenuesAll, 6, 0, form->bbtnVenuesAll}};
  for (const TCase& c : cases) {
    // Switching to the grid before every click proves that the click itself brings view 0, the
    // single view, back.
    form->ShowGridView();
    c.Button->click();
    Pump();
    EXPECT_EQ(form->GetActiveView(), 0) << c.Button->objectName().toStdString();
    EXPECT_EQ(panel->VenueCount(), c.Venues);
    EXPECT_EQ(panel->CustomFieldMode(), c.Mode);
    EXPECT_EQ(form->CustomFieldDisplayMode, c.Mode);
    EXPECT_TRUE(c.Down->isChecked());
  }
  // After the loop the earlier choice in each group has been released: venues Some is off after
  // venues All, and custom fields All is off after None.
  EXPECT_FALSE(form->bbtnVenuesSome->isChecked());
  EXPECT_TRUE(form->bbtnCustomFieldsNone->isChecked());
  EXPECT_FALSE(form->bbtnCustomFieldsAll->isChecked());

  // "Labels" stores the setting and shows the single view; "Single" shows it too.
  const bool labels = dm->GetSettings().LabelsOn();
  form->ShowGridView();
  form->bbtnLabelsEnabled->click();
  EXPECT_EQ(dm->GetSettings().LabelsOn(), !labels);
  EXPECT_EQ(form->GetActiveView(), 0);
  // The box's watermark follows the labels setting, so it flips together with the stored value and
  // the button's checked state.
  EXPECT_EQ(panel->ebCity->GetWatermarkEnabled(), !labels);
  EXPECT_EQ(form->bbtnLabelsEnabled->isChecked(), !labels);
  form->ShowGridView();
  form->bbtnSingleView->click();
  EXPECT_EQ(form->GetActiveView(), 0);
}

TEST_F(MainFormSingleView, CtrlShiftLTogglesTheLabelsOnce) {
  Activate();
  const bool labels = dm->GetSettings().LabelsOn();
  panel->ebCity->setFocus();
  // The key goes to the focused edit box, yet the window-wide action must still receive it and
  // flip the setting exactly once.
  QTest::keyClick(panel->ebCity, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  Pump();
  EXPECT_EQ(dm->GetSettings().LabelsOn(), !labels);
  EXPECT_EQ(panel->ebCity->GetWatermarkEnabled(), !labels);
  // The window's own key handling goes through the same action.
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(dm->GetSettings().LabelsOn(), labels);
  EXPECT_EQ(panel->ebCity->GetWatermarkEnabled(), labels);
}

TEST_F(MainFormSingleView, ApplySettingsSetsTheModeButtonsTheHotKeyAndTheWatermarks) {
  std::vector<int> letters;
  // Records every letter the window passes on to the hot-key hook, in call order.
  form->OnApplyHotKeyLetter = [&](int Letter) { letters.push_back(Letter); };
  TProgramSettings& settings = dm->GetSettings();
  // Two passes with opposite values, so each mode button and every watermark is checked in both
  // directions.
  for (bool autoClear : {true, false}) {
    settings.SetAutoClear(autoClear);
    settings.SetLabelsOn(!autoClear);
    settings.SetHotKey(autoClear ? 'X' : 'C');
    // Changing the settings already reaches the window; an explicit call does the same.
    ASSERT_FALSE(letters.empty());
    EXPECT_EQ(letters.back(), autoClear ? 'X' : 'C');
    letters.clear();
    form->ApplySettings(settings);
    // After clearing, one explicit ApplySettings call must pass exactly one letter, not several.
    EXPECT_EQ(letters, (std::vector<int>{autoClear ? 'X' : 'C'}));
    letters.clear();
    EXPECT_EQ(form->bbtnOverwriteMode->isChecked(), autoClear);
    EXPECT_EQ(form->bbtnAppendMode->isChecked(), !autoClear);
    EXPECT_EQ(form->bbtnLabelsEnabled->isChecked(), !autoClear);
    // ASSERT stops at the first box whose watermark disagrees, rather than reporting every box.
    for (TkvcxDBEdit* edit : panel->SingleViewEdits()) ASSERT_EQ(edit->GetWatermarkEnabled(), !autoClear);
  }
}

TEST_F(MainFormSingleView, CurrentFieldFollowsTheGridAndTheBoxes) {
  AddRow({{"FirstName", "Ann"}, {"Company", "Acme"}, {"City", "Boston"}});
  AddRow({{"FirstName", "Bob"}, {"City", "Chicago"}});
  Pump();
  // The grid's focused column is the current field of the window and of the panel.
  form->ShowGridView();
  const int company = ColumnOf("Company");
  ASSERT_GE(company, 0);
  // NoUpdate moves the current index to row 0 in the Company column without changing the
  // selection. The current field of the window and of the panel must follow that index alone.
  form->GridSelection->setCurrentIndex(form->GridModel->index(0, company), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(form->GetCurrentField(), Field("Company"));
  EXPECT_EQ(panel->GetCurrentField(), Field("Company"));

  // Entering a box makes its field current and moves the grid to that column.
  form->ShowSingleView();
  Activate();
  panel->ebCity->setFocus();
  // Focus-in arrives through the event loop, so this polls until the window's current field turns
  // to City, and fails if it never does.
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return form->GetCurrentField() == Field("City"); }));
  EXPECT_EQ(panel->GetCurrentField(), Field("City"));
  // Focusing a box also moves the grid's current column to that box's field.
  EXPECT_EQ(form->MainGridView->currentIndex().column(), ColumnOf("City"));
}

TEST_F(MainFormSingleView, FocusFieldSelectsTheBoxTextOrTheGridColumn) {
  AddRow({{"FirstName", "Johnny"}, {"Company", "Acme"}});
  Pump();
  form->ShowSingleView();
  // A start of 1 and a length of 3 on "Johnny" select characters 1 to 3, which gives "ohn". That
  // field also becomes current in both the window and the panel.
  form->FocusField(Field("FirstName"), 1, 3);
  EXPECT_EQ(panel->ebFirstName->selectedText(), "ohn");
  EXPECT_EQ(form->GetCurrentField(), Field("FirstName"));
  EXPECT_EQ(panel->GetCurrentField(), Field("FirstName"));

  form->ShowGridView();
  // With the grid view shown, the same call moves the grid's current cell to row 0 of the field's
  // column instead.
  form->FocusField(Field("Company"), 0, 0);
  EXPECT_EQ(form->MainGridView->currentIndex().column(), ColumnOf("Company"));
  EXPECT_EQ(form->MainGridView->currentIndex().row(), 0);
  EXPECT_EQ(form->GetCurrentField(), Field("Company"));
  // A field without a column leaves the grid where it is.
  form->FocusField(Field("Extra"), 0, 0);
  EXPECT_EQ(form->MainGridView->currentIndex().column(), ColumnOf("Company"));
}

TEST_F(MainFormSingleView, WebOrEmailEditOnlyForThoseBoxesWithoutTheFlag) {
  struct TCase {
    TkvcxDBEdit* Edit;
    bool Flag, Expected;
  };
  // Web and email boxes count only when the flag is false; the city box never counts.
  for (const TCase& c : {TCase{panel->ebWeb, false, true}, TCase{panel->ebEmail, false, true},
                         TCase{panel->ebWeb, true, false}, TCase{panel->ebEmail, true, false},
                         TCase{panel->ebCity, false, false}})
    EXPECT_EQ(form->IsWebOrEmailEdit(form->GetEditControl(c.Edit), c.Flag), c.Expected)
        << c.Edit->objectName().toStdString() << " " << c.Flag;
  // Repeated calls for the same box return the same control pointer, so results can be compared by
  // identity.
  EXPECT_EQ(form->GetEditControl(panel->ebWeb), form->GetEditControl(panel->ebWeb));
  // A null control and the context memo both give false.
  EXPECT_FALSE(form->IsWebOrEmailEdit(nullptr, false));
  EXPECT_FALSE(form->IsWebOrEmailEdit(form->GetSingleContextMemo(), false));
}

TEST_F(MainFormSingleView, ScreenTipsOfThePageControlTheMemosAndTheBoxes) {
  // CurrentTip is cleared before each hint, so a tip left by an earlier call cannot make a check
  // pass. The lambda returns whatever OnHint chose, or null.
  auto tipFor = [&](QWidget* Control) {
    form->ScreenTips->CurrentTip = nullptr;
    form->ScreenTips->OnHint(Control);
    return form->ScreenTips->CurrentTip;
  };
  EXPECT_EQ(tipFor(form->pcMain), &panel->stSingleView);
  EXPECT_EQ(tipFor(form->memGridContext), &panel->stContext);
  EXPECT_EQ(tipFor(panel->memContext), &panel->stContext);
  EXPECT_EQ(tipFor(panel->ebCity), &panel->stFieldCity);
  // A control without a tip of its own leaves CurrentTip null.
  EXPECT_EQ(tipFor(form->bbtnGridView), nullptr);
}

TEST_F(MainFormSingleView, TheRecordsContextGoesToThePanelsMemoAndTheGridMemo) {
  // The page holds the panel's memo and tag host only.
  EXPECT_TRUE(form->tsSingleView->findChildren<QPlainTextEdit*>().isEmpty());
  EXPECT_EQ(form->tsSingleView->findChildren<QTextEdit*>(), QList<QTextEdit*>{panel->memContext});
  // The name is searched across the whole form, and it must match exactly one widget: the panel's
  // tag host.
  EXPECT_EQ(form->findChildren<QWidget*>("pnlUserTagsHost"), QList<QWidget*>{panel->pnlUserTagsHost});

  // The pre-text "Call " is 5 characters, the context "John Smith\nSales" is 16 and the post-text
  // " today" is 6, giving 27 characters in all.
  AddRow({{"ContextPre", "Call "}, {"Context", "John Smith\nSales"}, {"ContextPost", " today"}});
  dm->RefreshContextDisplay();
  auto colourAt = [](QTextDocument* Document, int Pos) {
    QTextCursor c(Document);
    // charFormat gives the format of the character just before the cursor, so placing the cursor
    // at Pos + 1 reads the character at Pos.
    c.setPosition(Pos + 1);  // the format of the character before the cursor
    return c.charFormat().foreground().color();
  };
  struct TMemo {
    const char* Name;
    QTextDocument* Document;
    QTextCursor Cursor;
  };
  // Each entry holds the memo's document and a copy of its text cursor taken at this point, before
  // any selection is made.
  for (const TMemo& m : {TMemo{"memContext", panel->memContext->document(), panel->memContext->textCursor()},
                         TMemo{"memGridContext", form->memGridContext->document(), form->memGridContext->textCursor()}}) {
    SCOPED_TRACE(m.Name);
    EXPECT_EQ(m.Document->toPlainText(), "Call John Smith\nSales today");
    // Position 5 is the length of "Call ", which is where the record's own context starts.
    EXPECT_EQ(m.Cursor.position(), 5);
    EXPECT_FALSE(m.Cursor.hasSelection());
    // Position 0 lies in the pre-text (gray) and 5 is the J (black). Position 21 is 5 + 16, the
    // first character of " today" (gray again).
    EXPECT_EQ(colourAt(m.Document, 0), QColor(Qt::gray));
    EXPECT_EQ(colourAt(m.Document, 5), QColor(Qt::black));
    EXPECT_EQ(colourAt(m.Document, 21), QColor(Qt::gray));
  }

  // The context operations read the memo of the active view.
  auto selectAll = [](auto* Memo) {
    QTextCursor all(Memo->document());
    all.select(QTextCursor::Document);
    Memo->setTextCursor(all);
  };
  form->ShowSingleView();
  selectAll(panel->memContext);
  // The selection returns the line break as a space, and the length of 27 counts it as a single
  // character.
  EXPECT_EQ(form->GetContextSelection(), "Call John Smith Sales today");
  EXPECT_EQ(form->GetContextSelLength(), 27);
  EXPECT_EQ(form->GetContextLines(), (std::vector<std::string>{"Call John Smith", "Sales today"}));
  form->ShowGridView();
  // With the grid view active, the grid memo has no selection, so length 0 and empty text are
  // returned even though the panel memo is still fully selected.
  EXPECT_EQ(form->GetContextSelLength(), 0);
  EXPECT_EQ(form->GetContextSelection(), "");
  EXPECT_EQ(form->GetContextText(), "Call John Smith\nSales today");
  selectAll(form->memGridContext);
  EXPECT_EQ(form->GetContextSelLength(), 27);
}

TEST_F(MainFormSingleView, ContextSplitterOpeningOrClosingPostsTheContextPanelMessage) {
  int handled = 0;
  // A handler another part of the program gives for the message still runs.
  form->MessageHandlers[WM_LV_CONTEXTPANEL] = [&](std::uintptr_t, std::intptr_t) { ++handled; };
  // A real size, so the splitter's panes get non-zero widths before their total is taken.
  form->resize(1000, 700);
  form->show();
  Pump();
  QSplitter* splitter = panel->splContext;
  ASSERT_EQ(splitter->count(), 2);
  // The fields scroll inside the splitter's first pane.
  EXPECT_EQ(splitter->widget(0), panel->scrFields);
  EXPECT_EQ(panel->scrFields->widget(), panel->pnlFields);
  EXPECT_EQ(splitter->widget(1), panel->pnlContext);
  EXPECT_TRUE(panel->pnlFields->isAncestorOf(panel->grpContact));
  EXPECT_TRUE(panel->pnlFields->isAncestorOf(panel->pnlUserTagsHost));
  // The sum of both pane sizes. Each drag keeps this sum fixed and changes only the context pane's
  // share.
  const int total = splitter->sizes()[0] + splitter->sizes()[1];
  // setSizes does not emit splitterMoved, so the signal is emitted by hand, the way a user's drag
  // of handle 1 would.
  auto drag = [&](int ContextWidth) {
    splitter->setSizes({total - ContextWidth, ContextWidth});
    emit splitter->splitterMoved(total - ContextWidth, 1);
  };

  // Dragged shut: one message; the panel stays in the splitter so that its handle can open it.
  drag(0);
  drag(0);
  Pump();
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(panel->ContextClosed());
  EXPECT_TRUE(panel->pnlContext->isVisibleTo(panel));
  EXPECT_FALSE(splitter->handle(1)->isHidden());

  // Opened again: the panel shows, whatever had hidden it meanwhile.
  drag(200);
  panel->pnlContext->hide();
  Pump();
  EXPECT_EQ(handled, 2);
  EXPECT_FALSE(panel->ContextClosed());
  EXPECT_TRUE(panel->pnlContext->isVisibleTo(panel));
  // Moving an open splitter is no change of state.
  drag(250);
  Pump();
  EXPECT_EQ(handled, 2);
}

TEST_F(MainFormSingleView, TagPanelLinkOpensTheOptionsOnTheTagsPage) {
  std::vector<int> pages;
  form->OnShowOptions = [&](int32_t Flags) { pages.push_back(Flags); };
  // The setup link's callback must already be set, since it is called directly below.
  ASSERT_TRUE(panel->UserTagPanel()->OnSetupClick);
  panel->UserTagPanel()->OnSetupClick(nullptr);
  // The options hook receives the flags value exactly as listed here, and exactly once.
  EXPECT_EQ(pages, (std::vector<int>{4}));
}

TEST_F(MainFormSingleView, PanelGoesBeforeTheDataModule) {
  // The data module's count of registered views before the window goes away.
  const size_t views = dm->GetUserTagManager().Views.size();
  ASSERT_GT(views, 0u);
  // Destroying the window takes exactly one view out of the data module's list.
  form.reset();
  EXPECT_EQ(dm->GetUserTagManager().Views.size(), views - 1);
  // The table lives on without links to boxes that are gone.
  AddRow({{"City", "Dover"}});
  EXPECT_EQ(Table().FieldByName("City").AsString(), "Dover");
}

}  // namespace
