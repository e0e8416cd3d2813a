// The GoldMine page of the export wizard on a real X server, used with the keyboard as a person
// uses it: a folder typed into the system directory box through XTest, the line under the page
// read for why Next stays disabled, and Alt+N pressed while Next is disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/targets/crm/Tova_GoldMine.h"
#include "exporter/targets/crm/pages/GoldmineSubwiz.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/keysym.h>

namespace {

constexpr int kDeadlineMs = 30000;

class GoldMinePageOnDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    VELMORA_NEED_DESKTOP_DISPLAY("the wizard is used on a private X server");
    ASSERT_TRUE(user.Opened());
    InitXELTExporters();
    GetExporterFactory();
  }
  static bool WaitFor(const std::function<bool()>& Cond) { return testsupport::PumpEventsUntil(Cond, kDeadlineMs); }

  // Runs Body from the wizard's own modal loop once the GoldMine page shows, then closes the
  // wizard.
  void WithThePage(const std::function<void(TWizardForm&, TGoldmineSubwizard&)>& Body) {
    TWizardForm wizard;
    wizard.FillTargetList();
    bool ran = false;
    // Looked for on every turn of the wizard's loop: the page shows once the wizard has
    // prepared it and entered its loop.
    auto* timer = new QTimer(&wizard);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, &wizard, [&, timer, waited] {
      *waited += 20;
      auto* page = qobject_cast<TGoldmineSubwizard*>(wizard.HostedPage());
      const bool shown = page && wizard.isVisible() && wizard.windowHandle() && wizard.windowHandle()->isExposed() &&
                         page->CurrentPage() == page->tsSystemPath;
      if (!shown && *waited < kDeadlineMs) return;
      timer->stop();
      timer->deleteLater();
      if (shown) {
        ran = true;
        Body(wizard, *page);
      }
      wizard.btnCancel->click();
    });
    timer->start();
    wizard.RunLockedTarget(GoldMineTargetID);
    EXPECT_TRUE(ran) << "the GoldMine page never showed";
  }

  // The line under the page, as it shows.
  static QString Reason(TWizardForm& Wizard) {
    return Wizard.lblNextReason->isVisible() ? Wizard.lblNextReason->text() : QString();
  }

  ostest::TempDir dir;
  ostest::ScopedEnv home{"HOME", dir.path()};
  ostest::ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "/config"};
  testsupport::TDesktopUser user;
};

TEST_F(GoldMinePageOnDesktop, ATypedFolderGetsItsReasonAndAltNTypesNothing) {
  const std::string empty = dir.path() + "/products";
  ASSERT_TRUE(std::filesystem::create_directories(empty));
  WithThePage([&](TWizardForm& wizard, TGoldmineSubwizard& page) {
    QLineEdit* box = page.ebSystemPath->lineEdit();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(user.ClickOn(box, nullptr, kDeadlineMs)) << "the system directory box is not on the screen";
    ASSERT_TRUE(WaitFor([&] { return box->hasFocus(); })) << "the box never took the keyboard";
    user.Press(XK_a, true);  // what the page proposed, selected and typed over
    user.Press(XK_BackSpace);
    ASSERT_TRUE(WaitFor([&] { return box->text().isEmpty(); }));

    // A folder without GoldMine in it, then one that does not exist.
    user.Type(empty);
    ASSERT_TRUE(WaitFor([&] { return box->text().toStdString() == empty; })) << box->text().toStdString();
    const QString noGoldMine = QString::fromStdString("The folder \"" + empty +
                                                      "\" is no GoldMine System Directory: it holds no license.dbf, "
                                                      "license.bin or licenseGM.bin.");
    EXPECT_TRUE(WaitFor([&] { return Reason(wizard) == noGoldMine; })) << Reason(wizard).toStdString();
    EXPECT_FALSE(wizard.btnNext->isEnabled());

    user.Type("/gone");
    const std::string gone = empty + "/gone";
    ASSERT_TRUE(WaitFor([&] { return box->text().toStdString() == gone; })) << box->text().toStdString();
    const QString missing = QString::fromStdString("The folder \"" + gone + "\" does not exist.");
    EXPECT_TRUE(WaitFor([&] { return Reason(wizard) == missing; })) << Reason(wizard).toStdString();
    ASSERT_FALSE(wizard.btnNext->isEnabled());

    // Alt+N while Next is disabled, then a letter: the letter arrives alone, and the page stays.
    user.Press(XK_n, false, false, true);
    user.Type("Z");
    ASSERT_TRUE(WaitFor([&] { return box->text().endsWith("Z"); })) << box->text().toStdString();
    EXPECT_EQ(box->text().toStdString(), gone + "Z");
    EXPECT_EQ(page.CurrentPage(), page.tsSystemPath);
    EXPECT_EQ(wizard.ActiveTab(), wizard.tsSubwizard);
    EXPECT_FALSE(wizard.btnNext->isEnabled());
  });
}

}  // namespace
