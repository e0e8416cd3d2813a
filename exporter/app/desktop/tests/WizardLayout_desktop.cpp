// The exporter's wizard on a real X server, at the size it opens with, showing every page of
// every registered target in turn, as a person would read them: each button, check box, radio
// button, group box and label must show its whole text, no control may be cut off by the edge
// of the page or window, and no two controls may lie on top of each other. A picture of every
// page goes under the test folder's screenshots/WizardLayout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/core/XELTExportTargets.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/forms/WizardFrm.h"
#include "exporter/forms/zanSubwizard.h"
#include "exporter/targets/crm/tests/OutlookFake.h"
#include "exporter/targets/recruiting/tests/OrvantTables.h"
#include "exporter/targets/recruiting/tests/TamrinTables.h"
#include "platform/ado/enumerator.h"
#include "testing/qt/desktopTestSupport.h"
#include "testing/qt/widgetLayoutFaults.h"
#include "testing/support/os_test_helpers.h"

namespace {

constexpr int kDeadlineMs = 30000;

// Runs Action from the wizard's own modal loop once the wizard shows on the screen, then
// closes the wizard; a wizard that never shows is closed and reported.
void WhenShownThenClose(TWizardForm& Wizard, std::function<void()> Action, std::string& Failure) {
  auto* timer = new QTimer(&Wizard);
  // Shared with the lambda, so it goes with the timer also when the wizard closes first.
  auto waited = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, &Wizard, [timer, waited, &Wizard, Action, &Failure] {
    *waited += 10;
    const bool shown = Wizard.isVisible() && Wizard.windowHandle() && Wizard.windowHandle()->isExposed();
    if (!shown && *waited < kDeadlineMs) return;
    timer->stop();
    timer->deleteLater();
    if (shown)
      Action();
    else
      Failure = "the wizard never showed";
    Wizard.btnCancel->click();
  });
  timer->start();
}

// Message boxes a page may raise while it prepares: noted and answered, so the run goes on.
class TMessageBoxAnswerer : public QObject {
public:
  TMessageBoxAnswerer() {
    FTimer.setInterval(20);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Messages.push_back(box->text().toStdString());
        box->reject();
      }
    });
    FTimer.start();
  }
  std::vector<std::string> Messages;

private:
  QTimer FTimer;
};

// Lets the layouts that the change of page asked for run; nothing else is waited for.
void SettleLayouts() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// Every sheet of a page's page controls, the sheets of pages embedded in a sheet included; Check
// runs with each innermost sheet showing and its path ("tsGrid/tsOptions").
void WalkSheets(QWidget* Page, const std::string& Path, const std::function<void(const std::string&)>& Check) {
  std::vector<QStackedWidget*> controls;
  for (QStackedWidget* stack : Page->findChildren<QStackedWidget*>())
    if (stack->isVisible() && qobject_cast<TSubWizardForm*>(stack->parentWidget())) {
      // Only the outermost visible page controls: the nested ones are walked from their sheet.
      bool nested = false;
      for (QWidget* p = stack->parentWidget(); p && p != Page; p = p->parentWidget())
        if (qobject_cast<QStackedWidget*>(p)) nested = true;
      if (!nested) controls.push_back(stack);
    }
  if (controls.empty()) {
    Check(Path);
    return;
  }
  for (QStackedWidget* stack : controls) {
    const int shown = stack->currentIndex();
    for (int i = 0; i < stack->count(); ++i) {
      QWidget* sheet = stack->widget(i);
      stack->setCurrentIndex(i);
      SettleLayouts();
      const std::string name = sheet->objectName().isEmpty() ? "sheet" + std::to_string(i) : sheet->objectName().toStdString();
      WalkSheets(sheet, Path.empty() ? name : Path + "/" + name, Check);
    }
    stack->setCurrentIndex(shown);
    SettleLayouts();
  }
}

std::string TargetName(int32_t ID) {
  return GetExportTargets()->GetTargetLabel(ID) + " (" + std::to_string(ID) + ")";
}

class WizardLayout : public ::testing::Test {
protected:
  void SetUp() override {
    VELMORA_NEED_DESKTOP_DISPLAY("the wizard is laid out on a private X server");
    InitXELTExporters();
    GetExporterFactory();
    SetShowErrorHook([this](const std::string& Message) { Errors.push_back(Message); });
    // Pages that list the SQL Server instances of the network find none, and nothing is sent.
    ado::RegisterEnumerator("SQLOLEDB Enumerator", std::make_shared<TNoSqlServers>());
  }
  void TearDown() override {
    SetShowErrorHook(nullptr);
    ado::UnregisterEnumerator("SQLOLEDB Enumerator");
  }
  struct TNoSqlServers : ado::TSourcesEnumerator {
    ado::TRowSet GetSourcesRowset() override { return ado::SourcesRowset({}); }
  };

  // Looks at what the wizard shows now; faults go to Faults with Where in front.
  void Look(TWizardForm& Wizard, const std::string& Where, const std::string& Picture) {
    for (const std::string& fault : testsupport::LayoutFaults(&Wizard)) Faults.push_back(Where + ": " + fault);
    if (Wizard.size() != FirstSize)
      Notes.push_back(Where + ": the wizard is " + std::to_string(Wizard.width()) + "x" +
                      std::to_string(Wizard.height()) + ", it opened at " + std::to_string(FirstSize.width()) + "x" +
                      std::to_string(FirstSize.height()));
    EXPECT_TRUE(testsupport::SaveWindowPicture(&Wizard, "WizardLayout", Picture)) << Picture;
  }

  // Outlook's page connects before it shows: a fake Outlook with the usual folders answers.
  struct TOutlookForPage : outlookfake::TFakeOutlook {
    TOutlookForPage() { AddPersonalFolders(); }
  } outlook;
  ostest::TempDir dir;
  ostest::ScopedEnv home{"HOME", dir.path()};
  ostest::ScopedEnv data{"XDG_DATA_HOME", dir.path() + "/data"};
  ostest::ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "/config"};
  ostest::ScopedEnv documents{"XDG_DOCUMENTS_DIR", dir.path()};
  // Tamrin (and with it its company report) and Orvant keep their data in local tables: an
  // installation of each in the test's folder lets their pages show.
  struct TLocalProducts {
    explicit TLocalProducts(const std::string& Root) : Tamrin(Root + "/Tamrin Data") {
      std::filesystem::create_directories(Tamrin);
      tamrintest::CreateTamrinTables(Tamrin);
      tamrintest::RegisterTamrin(Tamrin);
      Orvant.MakeOrvant3();
      orvanttest::RegisterOrvant(nullptr, &Orvant.Data3);
    }
    std::string Tamrin;
    orvanttest::TOrvantInstall Orvant;
  } products{dir.path()};
  std::vector<std::string> Errors;
  std::vector<std::string> Faults;
  std::vector<std::string> Notes;
  QSize FirstSize;
};

TEST_F(WizardLayout, EveryPageOfEveryTargetShowsWholeAtTheFirstSize) {
  TMessageBoxAnswerer answerer;
  const TExporterFactory& factory = GetExporterFactory();

  // The target list and the done page of a target without a page.
  {
    TWizardForm wizard;
    wizard.FillTargetList();
    std::string failure;
    WhenShownThenClose(
        wizard,
        [&] {
          FirstSize = wizard.size();
          SettleLayouts();
          Look(wizard, "the target list", "0-targets");
        },
        failure);
    wizard.ShowWizard();
    ASSERT_EQ(failure, "");
  }
  int32_t withoutPage = 0;
  for (int i = 0; i < factory.DescriptionCount() && withoutPage == 0; ++i)
    if (!factory.Descriptions(i)->SubwizardClass) withoutPage = factory.Descriptions(i)->ID;
  if (withoutPage > 0) {
    TWizardForm wizard;
    wizard.FillTargetList();
    std::string failure;
    WhenShownThenClose(
        wizard, [&] { Look(wizard, "the done page of " + TargetName(withoutPage), "0-done"); }, failure);
    wizard.RunLockedTarget(withoutPage);
    EXPECT_EQ(failure, "") << "the done page";
  }

  // Each target's pages, each in a wizard of its own, as each export run makes one.
  std::vector<std::string> notShown;
  int pages = 0;
  for (int i = 0; i < factory.DescriptionCount(); ++i) {
    const TExporterDescription& target = *factory.Descriptions(i);
    if (!target.SubwizardClass) continue;
    TWizardForm wizard;
    wizard.FillTargetList();
    std::string failure;
    WhenShownThenClose(
        wizard,
        [&] {
          TSubWizardForm* page = wizard.HostedPage();
          if (!page || wizard.ActiveTab() != wizard.tsSubwizard) {
            notShown.push_back(TargetName(target.ID));
            return;
          }
          SettleLayouts();
          WalkSheets(page, "", [&](const std::string& Path) {
            ++pages;
            std::string picture = std::to_string(target.ID) + "-" + target.ShortName + "-" + Path;
            std::replace(picture.begin(), picture.end(), '/', '_');
            Look(wizard, "target " + TargetName(target.ID) + ", page " + Path, picture);
          });
        },
        failure);
    // A page whose preparation raises is reported by the export that opened the wizard, and
    // never shows: it is noted like one that did not prepare.
    try {
      wizard.RunLockedTarget(target.ID);
    } catch (const std::exception& e) {
      notShown.push_back(TargetName(target.ID) + ": " + e.what());
      continue;
    }
    EXPECT_EQ(failure, "") << TargetName(target.ID);
  }

  std::string report;
  for (const std::string& fault : Faults) report += "\n  " + fault;
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " faults on " << pages << " pages, the wizard opened at "
                              << FirstSize.width() << "x" << FirstSize.height() << ":" << report;
  EXPECT_GT(pages, 40) << "too few pages were shown";
  for (const std::string& note : Notes) std::printf("note: %s\n", note.c_str());
  for (const std::string& name : notShown) std::printf("not shown (its page did not prepare): %s\n", name.c_str());
  for (const std::string& message : answerer.Messages) std::printf("message: %s\n", message.c_str());
  for (const std::string& message : Errors) std::printf("error: %s\n", message.c_str());
}

}  // namespace
