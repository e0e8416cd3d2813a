// The main window on a real X desktop (a private Xvfb with no tray and no window manager),
// used the way a person uses it: keys typed and clicks made through XTest, the close asked
// for as the window manager asks for it. Each "start" makes the data module and the window as
// the program's start-up does, each "exit" frees them, over a data folder of the test's own.
#include "capture/app/forms/MainFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/forms/ActionDM.h"
#include "capture/app/forms/FindDialogFrm.h"
#include "capture/app/forms/SingleViewPanel.h"
#include "capture/app/forms/desktop_tests/MainFormOnDesktop.h"
#include "capture/app/tests/ScriptedPrompt.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvcxDBEdit.h"
#include "ui/kvrMemTableModel.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/keysym.h>

namespace {



using desktopmainform::kDesktopDeadlineMs;
using desktopmainform::MainFormOnDesktop;

TEST_F(MainFormOnDesktop, ClosingWithoutATrayKeepsTheContactsForTheNextStart) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // a plain X server has no tray
  StoreValue(GetAppRegKeySettings(), "auto_save", "0");
  Start();
  form->LoadPreviousContacts();
  AddRow("Ann", "Acme");
  AddRow("Bob", "Bolt");
  user.CloseWindow(form->winId());
  ASSERT_TRUE(WaitFor([&] { return !form->isVisible(); })) << "the close request did not close the window";
  Exit();

  Start();
  form->LoadPreviousContacts();
  ASSERT_EQ(Table().RecordCount(), 2);
  Table().First();
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Ann");
  Table().Last();
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Bolt");
}

TEST_F(MainFormOnDesktop, CaptureFromFileTypedIntoTheDialogFillsTheGrid) {
  ostest::WriteFile(documentsDir.path() + "/contact.txt", kAnnLeeSignature);
  Start();
  form->ShowGridView();
  std::string dialogName, dialogFolder;
  testsupport::WhenModalShows(
      [&](QWidget* Dialog) {
        dialogName = Dialog->objectName().toStdString();
        if (auto* files = qobject_cast<QFileDialog*>(Dialog)) dialogFolder = files->directory().absolutePath().toStdString();
        // The dialog starts in the documents folder: the bare name is enough.
        auto* name = Dialog->findChild<QLineEdit*>("fileNameEdit");
        const bool typed = name && WaitFor([&] { return name->hasFocus(); }) && (user.Type("contact.txt"), true) &&
                           WaitFor([&] { return name->text() == "contact.txt"; });
        if (!typed) {
          ADD_FAILURE() << "the file name box never took the typed name";
          static_cast<QDialog*>(Dialog)->reject();
          return;
        }
        user.Press(XK_Return);
      },
      "QFileDialog", kDesktopDeadlineMs);
  actions->actAppMenuCaptureFromFile->trigger();
  EXPECT_EQ(dialogName, "dlgCaptureFromFile");
  EXPECT_EQ(dialogFolder, QDir(QString::fromStdString(documentsDir.path())).absolutePath().toStdString());
  ASSERT_TRUE(WaitFor([&] { return form->GridModel->rowCount() == 1 && !dm->GetEngine()->Busy(); }))
      << "the grid never held the captured contact";
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Acme Widgets Inc");
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Ann");
}

TEST_F(MainFormOnDesktop, SingleViewTypingIsWrittenToTheNewRecordAndCounted) {
  Start();
  form->ShowSingleView();
  actions->actRibbonNavigatorNew->trigger();
  TSingleViewPanel* panel = form->SingleViewPanel();
  ASSERT_NE(panel, nullptr);
  struct TTyped {
    TkvcxDBEdit* Box;
    const char* Field;
    std::string Text;
  };
  const std::vector<TTyped> typed = {
      {panel->ebFirstName, "FirstName", "Ann"},        {panel->ebLastName, "LastName", "Lee"},
      {panel->ebTitle, "Title", "Sales Manager"},      {panel->ebCompany, "Company", "Acme Widgets"},
      {panel->ebPhone[0], "Phone1", "217-555-0100"},   {panel->ebEmail, "Email", "ann@acme.example"},
  };
  for (size_t i = 0; i < typed.size(); ++i) {
    ClickInto(typed[i].Box);
    ASSERT_TRUE(WaitFor([&] { return typed[i].Box->hasFocus(); })) << typed[i].Field << " never took the focus";
    // Leaving the first box made the new record one of the table's.
    if (i == 1) {
      EXPECT_EQ(Table().RecordCount(), 1);
    }
    user.Type(typed[i].Text);
    ASSERT_TRUE(WaitFor([&] { return typed[i].Box->text().toStdString() == typed[i].Text; })) << typed[i].Field;
  }
  user.Press(XK_F6);  // to the grid, straight from the last box
  ASSERT_TRUE(WaitFor([&] { return form->GetActiveView() == 1; }));
  ASSERT_EQ(Table().RecordCount(), 1);
  EXPECT_EQ(form->GridModel->rowCount(), 1);
  Table().First();
  for (const TTyped& t : typed) EXPECT_EQ(Table().FieldByName(t.Field).AsString(), t.Text) << t.Field;
  EXPECT_TRUE(WaitFor([&] { return form->StatusPanelText(0).endsWith("/ 1"); })) << form->StatusPanelText(0).toStdString();
}

// "New" on the ribbon while the single view shows a contact: the boxes show the new, empty
// record, and what is typed into them makes a second contact beside the first.
TEST_F(MainFormOnDesktop, NewInTheSingleViewShowsEmptyBoxes) {
  Start();
  AddRow("Ann", "Acme");
  form->ShowSingleView();
  TSingleViewPanel* panel = form->SingleViewPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(WaitFor([&] { return panel->ebFirstName->text() == "Ann" && panel->ebCompany->text() == "Acme"; }));
  QToolButton* newButton = nullptr;
  for (QToolButton* button : form->findChildren<QToolButton*>())
    if (button->defaultAction() == actions->actRibbonNavigatorNew && button->isVisible()) newButton = button;
  ASSERT_NE(newButton, nullptr) << "no New button on the ribbon";
  ASSERT_TRUE(user.ClickOn(newButton, nullptr, kDesktopDeadlineMs)) << "New is not on the screen";
  ASSERT_TRUE(WaitFor([&] { return Table().State() == dsInsert; })) << "New began no record";
  for (TkvcxDBEdit* box : panel->SingleViewEdits())
    EXPECT_EQ(box->text().toStdString(), "") << box->objectName().toStdString();
  ClickInto(panel->ebFirstName);
  ASSERT_TRUE(WaitFor([&] { return panel->ebFirstName->hasFocus(); }));
  user.Type("Bob");
  user.Press(XK_Tab);
  ASSERT_TRUE(WaitFor([&] { return Table().RecordCount() == 2; })) << "the typed name made no record";
  Table().First();
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Ann");
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "Acme");
  Table().Last();
  EXPECT_EQ(Table().FieldByName("FirstName").AsString(), "Bob");
  EXPECT_EQ(Table().FieldByName("Company").AsString(), "");
}

TEST_F(MainFormOnDesktop, CtrlFPutsTheKeyboardInTheFindText) {
  Start();
  AddRow("Ann", "Acme");
  ASSERT_TRUE(WaitFor([&] { return actions->actRibbonFind->isEnabled(); }));
  user.Press(XK_f, true);
  ASSERT_TRUE(WaitFor([&] { return form->FindDialog && form->FindDialog->isVisible(); }));
  auto* text = form->FindDialog->findChild<QComboBox*>("cboFindText");
  ASSERT_NE(text, nullptr);
  // As a person waits for the dialog before typing: the keyboard must be in its text box.
  ASSERT_TRUE(WaitFor([&] {
    return form->FindDialog->isActiveWindow() && QApplication::focusWidget() &&
           (QApplication::focusWidget() == text || text->isAncestorOf(QApplication::focusWidget()));
  })) << "the find text never had the keyboard";
  user.Type("Acme");
  EXPECT_TRUE(WaitFor([&] { return text->currentText() == "Acme"; })) << text->currentText().toStdString();
}

TEST_F(MainFormOnDesktop, TheFirstSizeFitsTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Nothing stored (the default size), and a size stored on a larger screen.
  for (const std::vector<std::string>& stored : {std::vector<std::string>{}, std::vector<std::string>{"3000", "2000"}}) {
    ClearWindowKeys();
    if (!stored.empty()) {
      StoreValue(GetAppRegKeyLayout(), "width", stored[0]);
      StoreValue(GetAppRegKeyLayout(), "height", stored[1]);
    }
    Start();
    // A 1600x1000 screen at twice the scale offers 800x500: the window must be able to shrink
    // to it, in either view.
    for (int view : {0, 1}) {
      form->SetActiveView(view);
      EXPECT_TRUE(QSize(800, 500).expandedTo(form->minimumSizeHint()) == QSize(800, 500))
          << "view " << view << ": at least " << form->minimumSizeHint().width() << "x"
          << form->minimumSizeHint().height();
    }
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << "stored " << stored.size() << ": " << form->frameGeometry().width() << "x" << form->frameGeometry().height()
        << " at " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " on " << area.width() << "x"
        << area.height();
    Exit();
  }
}

}  // namespace

TEST_F(MainFormOnDesktop, TheHomeTabShowsEveryCommandAtTheDefaultSize) {
  Start();
  ASSERT_EQ(form->width(), 1000);  // the default width; the height is the screen's
  auto* home = form->Ribbon->findChild<QToolBar*>("rtHome");
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(WaitFor([&] { return home->isVisible(); }));
  const TdmActions& a = *actions;
  for (QAction* action :
       {a.actRibbonCaptureFromClipboard, a.actRibbonExportAll, a.actRibbonExportSelected, a.actRibbonNavigatorFirst,
        a.actRibbonNavigatorPrev, a.actRibbonNavigatorNext, a.actRibbonNavigatorLast, a.actRibbonNavigatorNew,
        a.actRibbonNavigatorDelete, a.actRibbonClearAll, a.actRibbonSelectAllRecords, a.actRibbonFillField,
        a.actRibbonClearField, a.actRibbonTranspose, a.actRibbonMergeRecords, a.actRibbonFind, a.actRibbonFindNext,
        a.actRibbonFindPrev}) {
    // The button that runs the command, wherever the tab placed it, inside the visible tab.
    QToolButton* shown = nullptr;
    for (QToolButton* button : home->findChildren<QToolButton*>())
      if (button->defaultAction() == action && button->isVisibleTo(home)) shown = button;
    ASSERT_NE(shown, nullptr) << action->text().toStdString() << " has no visible button";
    const QRect place(shown->mapTo(home, QPoint(0, 0)), shown->size());
    EXPECT_TRUE(home->rect().contains(place)) << action->text().toStdString() << " lies outside the tab";
    EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(action->iconText()))
        << action->text().toStdString() << " is clipped";
  }
}
