/*
 * Tests the hidden main window. The tray menu holds only Exit, and the icon is added once. A left
 * click reaches the wizard handler, and a right click opens the menu only outside an export
 * session. CanExit follows a table of export state, live object count and user answer. The static
 * hooks outlive each form, so every test clears them at the end.
 */
#include "exporter/app/program/MainFrm.h"

#include <gtest/gtest.h>

#include <string>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "components/base/process/kvrExportSession.h"

// The test program's shared QApplication, made on the first call; widgets need it before any form
// is built.
QApplication& XELTTestApp();

namespace {

TEST(MainFormTest, TrayMenuOnlyWhileNoExportRuns) {
  XELTTestApp();
  TMainForm form;
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.popTray->actions().size(), 1);
  EXPECT_EQ(form.actExit->text(), "Exit");
  form.AddTrayIcon();
  form.AddTrayIcon();  // once per process
  EXPECT_TRUE(form.TrayIconAdded());

  int broughtToFront = 0;
  TMainForm::SetBringNewestWizardToFront([&] { ++broughtToFront; });
  EXPECT_FALSE(form.TrayClicked(false));
  EXPECT_EQ(broughtToFront, 1);

  BeginExportSession();
  // Inside a session the right click is refused and the menu stays hidden.
  EXPECT_FALSE(form.TrayClicked(true));
  EXPECT_FALSE(form.popTray->isVisible());
  EndExportSession();
  EXPECT_TRUE(form.TrayClicked(true));
  form.popTray->hide();
  // Otherwise the static hook would keep pointing at this test's dead local counter.
  TMainForm::SetBringNewestWizardToFront(nullptr);
}

TEST(MainFormTest, ExitAsksWhileClientsHoldObjects) {
  XELTTestApp();
  struct Row {
    const char* name;
    bool exporting;
    int liveObjects;
    bool answer;
    // expected
    bool asked;
    bool canExit;
  };
  // In the first row an export runs, so CanExit returns false before the count of 2 is read, and
  // nothing is asked.
  const Row rows[] = {
      {"an export runs", true, 2, true, false, false},
      {"no client holds an object", false, 0, false, false, true},
      {"a client holds one, the user stays", false, 1, false, true, false},
      {"a client holds one, the user closes", false, 1, true, true, true},
  };
  TMainForm form;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string asked;
    TMainForm::SetLiveObjectCount([&] { return row.liveObjects; });
    TMainForm::SetConfirmExit([&](const std::string& Message) {
      asked = Message;
      return row.answer;
    });
    if (row.exporting) BeginExportSession();
    EXPECT_EQ(form.CanExit(), row.canExit);
    if (row.exporting) EndExportSession();
    // asked holds the warning only when the ConfirmExit hook actually ran, and stays empty
    // otherwise.
    EXPECT_EQ(asked, row.asked ? TMainForm::ActiveObjectsWarning : "");
  }
  // Both hooks capture loop locals by reference, so they must be cleared before those locals go
  // out of scope.
  TMainForm::SetLiveObjectCount(nullptr);
  TMainForm::SetConfirmExit(nullptr);
  // Without the program's count nothing is asked.
  EXPECT_TRUE(form.CanExit());
}

}  // namespace
