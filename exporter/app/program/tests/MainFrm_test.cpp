#include "exporter/app/program/MainFrm.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "components/base/kvrExportSession.h"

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
  EXPECT_FALSE(form.TrayClicked(true));
  EXPECT_FALSE(form.popTray->isVisible());
  EndExportSession();
  EXPECT_TRUE(form.TrayClicked(true));
  form.popTray->hide();
  TMainForm::SetBringNewestWizardToFront(nullptr);
}

}  // namespace
