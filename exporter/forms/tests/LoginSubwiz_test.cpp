/*
 * Tests for the two login sub-wizard pages, each built through TSubWizardForm::Create on a host
 * form and driven through its public setters. The first page takes a user name and password; its
 * hooks decide whether a password is needed, whether the proxy block shows and how the name is
 * cased. The second page adds a path, and a login that is checked only when a user name is given.
 * The counting host records the StateChanged and Finished callbacks the pages send, so tests can
 * check how a page reports to its wizard.
 */
#include "exporter/forms/PathLoginSubwiz.h"
#include "exporter/forms/SimpleLoginSubwiz.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace {

// A host that counts its two callbacks. Tests read StateChanges before and after an edit, and
// check Finishes once an unattended run has ended.
class TCountingHost : public TWizardHostForm {
public:
  void SubWizardStateChanged(TSubWizardForm*) override { StateChanges++; }
  void SubWizardFinished(TSubWizardForm*) override { Finishes++; }
  int StateChanges = 0;
  int Finishes = 0;
};

// A login page that wants a password, the proxy block and upper-case user names.
class TStrictLogin : public TSimpleLoginSubwizard {
public:
  using TSimpleLoginSubwizard::TSimpleLoginSubwizard;
  // Turning on every hook here gives the page the opposite setting from the plain page on each
  // point, so one test can compare the two side by side.
  bool UsesProxySettings() override { return true; }
  bool AllowBlankPassword() override { return false; }
  std::string GetNoteText() override { return "Your account of the service."; }
  std::string GetUsernameLabel() override { return "Account:"; }
  TLoginCharCase GetUsernameCharCase() override { return TLoginCharCase::Upper; }
};

// Every row is applied to both pages after Start, so both pages see the same input. The " \t " row
// shows that a name made only of blanks counts as no name, even when a password is given.
TEST(SimpleLoginSubwizard, ThePageIsCompleteWithAUserNameAndAPasswordWhereOneIsNeeded) {
  TCountingHost host;
  auto* plain = TSubWizardForm::Create<TSimpleLoginSubwizard>(&host);
  auto* strict = TSubWizardForm::Create<TStrictLogin>(&host);
  const struct {
    const char* user;
    const char* password;
    bool plainComplete, strictComplete;
  } rows[] = {
      {"", "", false, false},
      {" \t ", "pw", false, false},  // blanks only
      {"ann", "", true, false},
      {"ann", "pw", true, true},
  };
  for (const auto& row : rows) {
    // The casts give the initializer list one element type. Without them, the two different
    // pointer types could not be deduced as one.
    for (TSimpleLoginSubwizard* page : {static_cast<TSimpleLoginSubwizard*>(plain), static_cast<TSimpleLoginSubwizard*>(strict)}) {
      page->Start();
      page->SetUsername(row.user);
      page->SetPassword(row.password);
    }
    // The row's values are streamed after the check so that a failure says which user and password
    // went wrong.
    EXPECT_EQ(plain->ValidateCurrentPage(), row.plainComplete) << row.user << "/" << row.password;
    EXPECT_EQ(strict->ValidateCurrentPage(), row.strictComplete) << row.user << "/" << row.password;
  }
  EXPECT_EQ(plain->GetStepDescription(), "Enter login information");
  // Typing asks the host to refresh its buttons.
  const int before = host.StateChanges;
  // setText on the password box, and not SetPassword, is used here, so the host is told through
  // the box's own change signal.
  plain->ebPassword->setText("other");
  EXPECT_GT(host.StateChanges, before);
}

// The plain page keeps the default hook texts and builds no proxy group box at all. The strict
// page shows its own label and note, builds the proxy group, and stores the user name in upper
// case.
TEST(SimpleLoginSubwizard, TheHooksShapeThePage) {
  TWizardHostForm host;
  auto* plain = TSubWizardForm::Create<TSimpleLoginSubwizard>(&host);
  EXPECT_EQ(FromQString(plain->lblPrompt->text()), "Please enter your username and password.");
  EXPECT_EQ(FromQString(plain->lblUsername->text()), "Username:");
  EXPECT_EQ(FromQString(plain->chkRememberPassword->text()), "&Remember password");
  EXPECT_EQ(FromQString(plain->lblNote->text()), "");
  EXPECT_EQ(plain->ebPassword->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(plain->ShowsProxySettings());
  EXPECT_EQ(plain->pnlProxy->findChild<QGroupBox*>(), nullptr);

  auto* strict = TSubWizardForm::Create<TStrictLogin>(&host);
  EXPECT_EQ(FromQString(strict->lblUsername->text()), "Account:");
  EXPECT_EQ(FromQString(strict->lblNote->text()), "Your account of the service.");
  EXPECT_TRUE(strict->ShowsProxySettings());
  ASSERT_NE(strict->pnlProxy->findChild<QGroupBox*>(), nullptr);
  EXPECT_EQ(FromQString(strict->pnlProxy->findChild<QGroupBox*>()->title()), "HTTP Proxy Settings");
  strict->SetUsername("ann lee");
  EXPECT_EQ(strict->GetUsername(), "ANN LEE");
}

// The page is laid out: top down the prompt, the user name and password rows, the remember box,
// the note and, at the foot, the proxy block, each whole inside the page and none on another.
TEST(SimpleLoginSubwizard, TheFieldsAndTheProxyBlockStandInOrderWithoutOverlap) {
  // The page only has a real layout once the host has a size and is shown. The wait below covers
  // the layout running later, from the event loop.
  TWizardHostForm host;
  host.resize(440, 260);
  auto* page = TSubWizardForm::Create<TStrictLogin>(&host);
  page->setGeometry(0, 0, 440, 260);
  host.show();
  auto* proxy = page->pnlProxy->findChild<QGroupBox*>();
  ASSERT_NE(proxy, nullptr);
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return proxy->isVisible() && page->lblNote->isVisible(); }));
  // Where a control stands on the login sheet.
  auto on = [&](QWidget* w) { return QRect(w->mapTo(page->tsLogin, QPoint(0, 0)), w->size()); };
  const std::vector<QWidget*> order = {page->lblPrompt, page->ebUsername, page->ebPassword,
                                       page->chkRememberPassword, page->lblNote, proxy};
  // Each control's bottom edge may not pass the next control's top edge, in the listed order.
  for (size_t i = 0; i + 1 < order.size(); ++i)
    EXPECT_LE(on(order[i]).bottom(), on(order[i + 1]).top()) << FromQString(order[i]->objectName());
  for (QWidget* w : order) EXPECT_TRUE(page->tsLogin->rect().contains(on(w))) << FromQString(w->objectName());
  // Each label stands on the row of its box, to its left.
  for (auto [label, box] : {std::pair<QWidget*, QWidget*>{page->lblUsername, page->ebUsername},
                            std::pair<QWidget*, QWidget*>{page->lblPassword, page->ebPassword}}) {
    EXPECT_LE(on(label).right(), on(box).left());
    // The label's vertical centre must lie inside its box's height, so the label and box read as
    // one row.
    EXPECT_TRUE(on(label).center().y() >= on(box).top() && on(label).center().y() <= on(box).bottom());
  }
  // The proxy block's text shows whole at the page's width.
  auto* text = proxy->findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  // heightForWidth gives the height the wrapped text needs at the label's current width. A smaller
  // real height would cut off lines.
  EXPECT_GE(text->height(), text->heightForWidth(text->width()));
}

// Only the plain page lets a blank password through. No row calls Start, and in every row the page
// stays on tsLogin whether it finishes or not.
TEST(SimpleLoginSubwizard, AnUnattendedRunFinishesACompleteLoginAtOnce) {
  const struct {
    bool strict;
    const char* user;
    const char* password;
    bool finished;
  } rows[] = {
      {false, "ann", "", true},       // a blank password is allowed
      {true, "ann", "pw", true},      // the password is known
      {true, "ann", "", false},       // the password must be typed
      {false, "", "pw", false},       // no user name
  };
  for (const auto& row : rows) {
    TCountingHost host;
    TSimpleLoginSubwizard* page = row.strict ? TSubWizardForm::Create<TStrictLogin>(&host)
                                             : TSubWizardForm::Create<TSimpleLoginSubwizard>(&host);
    page->SetUsername(row.user);
    page->SetPassword(row.password);
    page->AutoAdvance();
    // Finished and the host's Finishes count must agree: exactly one callback when the run
    // finishes, none when it stops.
    EXPECT_EQ(page->Finished, row.finished) << row.user << "/" << row.password;
    EXPECT_EQ(host.Finishes, row.finished ? 1 : 0);
    EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  }
}

TEST(SimpleLoginSubwizard, AStoredUserNameSendsTheFocusToThePassword) {
  for (const char* user : {"", "ann"}) {
    TWizardHostForm host;
    host.resize(440, 260);
    auto* page = TSubWizardForm::Create<TSimpleLoginSubwizard>(&host);
    page->setGeometry(0, 0, 440, 260);
    host.show();
    host.activateWindow();
    // Focus only reaches a widget in the active window, so the test waits for activation before it
    // calls Start.
    ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return host.isActiveWindow(); }));
    page->SetUsername(user);
    page->Start();
    // *user is false only for the empty name. That row expects the focus to stay on the user name
    // box; the "ann" row expects the password box.
    QLineEdit* expected = *user ? page->ebPassword : page->ebUsername;
    EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return expected->hasFocus(); })) << user;
  }
}

// ---- the path-and-login page ----

class TMustExistPage : public TPathLoginSubwizard {
public:
  using TPathLoginSubwizard::TPathLoginSubwizard;
  // FileMustExist is set in the customize hook. The test below then finds it in force for a path
  // that is missing and for one that is a folder.
  void CustomizeControls() override {
    FileMustExist = true;
    Calls += "customize;";
  }
  void InitPage() override { Calls += "init;"; }
  void AfterPageSetup() override { Calls += "after;"; }
  std::string GetLoginNoteText() override { return "Only for protected files."; }
  std::string Calls;
};

// Each test gets a fresh temp folder holding one real file, so "must exist" can be tested against
// a file that is really there.
class PathLoginSubwizardTest : public ::testing::Test {
protected:
  ostest::TempDir dir;
  std::string existing;
  void SetUp() override {
    existing = dir / "resumes.dat";
    std::ofstream(existing) << "x";
  }
};

// The plain page asks only for a path. A user name made of spaces is treated as no name, so no
// login check runs. The subclass's Calls string shows that Create runs the init, customize and
// after hooks in that order.
TEST_F(PathLoginSubwizardTest, TheLoginIsTestedOnlyWithAUserNameAndThePathAlways) {
  TCountingHost host;
  auto* page = TSubWizardForm::Create<TPathLoginSubwizard>(&host);
  EXPECT_EQ(FromQString(page->lblPath->text()), "Filename");
  EXPECT_EQ(FromQString(page->lblLogin->text()), "Login information");
  EXPECT_EQ(page->GetStepDescription(), "Enter filename");
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  page->Start();
  EXPECT_FALSE(page->ValidateCurrentPage());  // no path
  page->SetPath("/data/out.txt");
  EXPECT_TRUE(page->ValidateCurrentPage());   // no user name: no login test
  page->ebUsername->setText("   ");
  EXPECT_TRUE(page->ValidateCurrentPage());

  auto* strict = TSubWizardForm::Create<TMustExistPage>(&host);
  EXPECT_EQ(strict->Calls, "init;customize;after;");
  EXPECT_EQ(FromQString(strict->lblLoginNote->text()), "Only for protected files.");
  strict->SetPath(dir / "missing.dat");  // typed or restored, but not there
  EXPECT_FALSE(strict->ValidateCurrentPage());
  strict->SetPath(existing);
  EXPECT_TRUE(strict->ValidateCurrentPage());
  strict->SetPath(dir.path());  // a folder is no file
  EXPECT_FALSE(strict->ValidateCurrentPage());
}

// In the unattended run, a run with a user name stops unless the password is remembered; a run
// with no user name finishes at once. Without a path the run never finishes. Every row ends on
// tsPath.
TEST_F(PathLoginSubwizardTest, AnUnattendedRunStopsWhereThePasswordMustBeTyped) {
  const struct {
    const char* path;
    const char* user;
    const char* password;
    bool remember;
    bool finished;
  } rows[] = {
      {"/data/out.txt", "", "", false, true},
      {"/data/out.txt", "ann", "pw", false, false},  // filled, but not remembered
      {"/data/out.txt", "ann", "pw", true, true},
      {"", "", "", true, false},                     // no path
  };
  for (const auto& row : rows) {
    TCountingHost host;
    auto* page = TSubWizardForm::Create<TPathLoginSubwizard>(&host);
    page->SetPath(row.path);
    page->ebUsername->setText(row.user);
    page->SetPassword(row.password);
    page->SetRememberPassword(row.remember);
    page->AutoAdvance();
    EXPECT_EQ(page->Finished, row.finished) << row.path << "/" << row.user << "/" << row.remember;
    EXPECT_EQ(page->CurrentPage(), page->tsPath);
  }
}

// The message-box handler is registered inside the file-dialog handler, before the dialog is
// accepted, because the error box only appears after the dialog has closed. The old path must
// survive the failed browse.
TEST_F(PathLoginSubwizardTest, BrowsingToAMissingFileShowsTheMessageAndKeepsTheOldPath) {
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TMustExistPage>(&host);
  page->SetPath(existing);
  const std::string missing = dir / "gone.dat";
  std::string message;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(missing));
        // The error box follows once the dialog has closed.
        testsupport::WhenModalShows(
            [&](QWidget* box) {
              message = FromQString(static_cast<QMessageBox*>(box)->text());
              static_cast<QMessageBox*>(box)->accept();
            },
            "QMessageBox");
        static_cast<QDialog*>(dialog)->accept();
      },
      "QFileDialog");
  page->cbPath->btnBrowse->click();
  EXPECT_EQ(message, "File \"" + missing + "\" does not exist.");
  EXPECT_EQ(page->GetPath(), existing);
}

TEST_F(PathLoginSubwizardTest, StartProposesTheDefaultPathAndThePathKeepsItsHistory) {
  class TDefaulted : public TPathLoginSubwizard {
  public:
    using TPathLoginSubwizard::TPathLoginSubwizard;
    std::string GetDefaultPath() override { return "/data/default.txt"; }
  };
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TDefaulted>(&host);
  // A path of blanks counts as empty, so Start puts the default in its place. A real path set
  // earlier is left as it was by a later Start.
  page->SetPath("  ");
  page->Start();
  EXPECT_EQ(page->GetPath(), "/data/default.txt");
  page->SetPath("/data/mine.txt");
  page->Start();
  EXPECT_EQ(page->GetPath(), "/data/mine.txt");
}

}  // namespace
