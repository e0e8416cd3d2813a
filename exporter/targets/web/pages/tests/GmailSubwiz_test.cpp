// The Gmail page as real widgets against the Gmail stand-in: sign-in with the mail domain, the
// captcha sheet with the stand-in's images, the groups tree and its actions, load and save.
#include "exporter/targets/web/pages/GmailSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tests/GmailStandIn.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/XELTTargetHooks.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace gmail_page_test {

using gmailtest::LoginAnswer;

// Records every busy call in order, so a test can check that each BeginBusy text is followed by an
// EndBusy, which is stored as "(idle)".
class TGmailBusyHost : public TWizardHostForm {
public:
  void BeginBusy(const std::string& Text) override { Calls.push_back(Text); }
  void EndBusy() override { Calls.push_back("(idle)"); }
  std::vector<std::string> Calls;
};

// One tree row in the form the tests compare it. The defaulted equality lets whole vectors of rows
// go through EXPECT_EQ.
struct GroupRow {
  std::string Name;
  bool Ticked;
  bool System;  // the node shows image 1
  std::string Id;
  bool operator==(const GroupRow&) const = default;
};

class GmailPage : public ::testing::Test, public gmailtest::TGmailTestBed {
protected:
  void SetUp() override {
    // The groups are given out of order, with two system groups whose titles carry a "System
    // Group: " prefix. The tree tests expect the system groups first with the prefix removed, then
    // the rest sorted by name.
    google.Groups = {{"g/zeta", "zeta", false},
                     {"g/contacts", "System Group: My Contacts", true},
                     {"g/alpha", "Alpha", false},
                     {"g/coworkers", "System Group: Coworkers", true}};
    // The page appends this domain when a typed user name has no @ sign.
    keys.Values["Gmail.MailDomain"] = "mail.example";
    // Errors the page shows are collected here instead of being displayed. TearDown removes the
    // hook so it does not outlive this fixture's Errors vector.
    SetShowErrorHook([this](const std::string& message) { Errors.push_back(message); });
    page = TSubWizardForm::Create<TGmailSubwizard>(&host);
  }
  void TearDown() override { SetShowErrorHook(nullptr); }

  std::vector<GroupRow> Rows() const {
    std::vector<GroupRow> out;
    for (int i = 0; i < page->treeGroups->topLevelItemCount(); ++i) {
      QTreeWidgetItem* n = page->treeGroups->topLevelItem(i);
      // A row counts as a system group when its icon is the same pixmap as GroupImages[1],
      // compared by Qt cache key.
      const bool system = n->icon(TGmailSubwizard::colGroupName).cacheKey() == page->GroupImages[1].cacheKey();
      out.push_back({FromQString(n->text(TGmailSubwizard::colGroupName)),
                     n->checkState(TGmailSubwizard::colGroupSelected) == Qt::Checked, system,
                     FromQString(n->text(TGmailSubwizard::colGroupID))});
    }
    return out;
  }
  // Ticks or unticks every top-level row whose shown name matches exactly. A name that is not in
  // the tree changes nothing.
  void Tick(const std::string& name, bool on) {
    for (int i = 0; i < page->treeGroups->topLevelItemCount(); ++i) {
      QTreeWidgetItem* n = page->treeGroups->topLevelItem(i);
      if (FromQString(n->text(TGmailSubwizard::colGroupName)) == name)
        n->setCheckState(TGmailSubwizard::colGroupSelected, on ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Restarts the page on the login sheet and fills both boxes, always with the password the
  // service accepts.
  void SignInPage(const std::string& user) {
    page->Start();
    page->ebUsername->setText(ToQString(user));
    page->ebPassword->setText(ToQString(google.Password));
  }
  // Returns 0 when no pixmap is shown. The tests tell challenges apart by this width.
  int CaptchaWidth() const {
    const QPixmap shown = page->CaptchaBrowser->pixmap();
    return shown.isNull() ? 0 : shown.width();
  }

  TGmailBusyHost host;
  TGmailSubwizard* page = nullptr;
  std::vector<std::string> Errors;
};

TEST_F(GmailPage, ANameWithoutAnAtSignGetsTheMailDomainOneWithItStaysAsItIs) {
  Start();
  struct Case {
    std::string typed;
    std::string signedInAs;
  } cases[2];
  const std::string fresh = gmailtest::FreshAccount(), bare = fresh.substr(0, fresh.find('@')) + "bare";
  cases[0] = {"  " + bare + " ", bare + "@mail.example"};
  // Here the text contains an @, so it is used exactly as typed, padding included.
  cases[1].typed = cases[1].signedInAs = " " + gmailtest::FreshAccount() + " ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SignInPage(c.typed);
    EXPECT_EQ(page->GetStepDescription(), "Login");
    EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
    // Cleared so that only this sign-in's busy pair is checked.
    host.Calls.clear();
    page->NextPage();
    EXPECT_EQ(FromQString(page->ebUsername->text()), c.signedInAs);
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"Logging in...", "(idle)"}));
    ASSERT_EQ(page->CurrentPage(), page->tsGroups);
    EXPECT_EQ(page->Connection->AccountName, c.signedInAs);
    // The last login request must carry the final name, URL-encoded, as the Email field, with an &
    // on both sides.
    EXPECT_NE(google.LoginBodies().back().find("&Email=" + URLEncode(c.signedInAs) + "&"), std::string::npos);
  }
  // Validity of the login sheet: both boxes non-empty, blanks count.
  page->Start();
  page->ebUsername->setText(" ");
  page->ebPassword->setText("");
  EXPECT_FALSE(page->IsPageComplete(page->tsLogin));
  page->ebPassword->setText(" ");
  EXPECT_TRUE(page->IsPageComplete(page->tsLogin));
  // The password box masks its input.
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
}

TEST_F(GmailPage, TheCaptchaSheetShowsTheImageAndANewOneAfterAWrongAnswer) {
  // The service answers the login with a captcha challenge instead of signing in.
  google.Login = LoginAnswer::CaptchaRequired;
  Start();
  const std::string account = gmailtest::FreshAccount();
  SignInPage(account);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCaptcha);
  EXPECT_EQ(page->GetStepDescription(), "Verify you are a human");
  EXPECT_EQ(CaptchaWidth(), 4);  // the first challenge's image
  EXPECT_EQ(page->CaptchaBrowser->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_FALSE(page->IsPageComplete(page->tsCaptcha));
  page->ebCaptchaAnswer->setText("wrong");
  EXPECT_TRUE(page->IsPageComplete(page->tsCaptcha));
  // A wrong answer keeps the captcha sheet and loads a new challenge, whose image is 8 wide. The
  // page records the URL it shows, and that URL must equal the connection's current one.
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsCaptcha);
  EXPECT_EQ(CaptchaWidth(), 8);  // the second challenge's image
  EXPECT_EQ(page->CaptchaShownURL, page->Connection->CaptchaURL);

  // Back to the login and Next again: the cached connection still waits, with its last image.
  page->PreviousPage();
  ASSERT_EQ(page->CurrentPage(), page->tsLogin);
  // The login count must not change on this Next, because the waiting connection is reused instead
  // of signing in again.
  const int logins = google.LoginCount();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsCaptcha);
  EXPECT_EQ(google.LoginCount(), logins);
  EXPECT_EQ(CaptchaWidth(), 8);

  // The right answer signs in, again inside one busy pair, and lands on the groups with the typed
  // account.
  page->ebCaptchaAnswer->setText(ToQString(google.CaptchaAnswer));
  host.Calls.clear();
  page->NextPage();
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"Logging in...", "(idle)"}));
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_TRUE(page->Connection->IsSignedIn());
  EXPECT_EQ(page->Connection->AccountName, account);
}

TEST_F(GmailPage, ASecondNextWithASignedInAccountGoesStraightToTheGroups) {
  Start();
  const std::string account = gmailtest::FreshAccount();
  SignInPage(account);
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(page->GetStepDescription(), "Contact groups");
  page->PreviousPage();
  // Back, then Next, with an account already signed in reaches the groups without a second login
  // request.
  page->NextPage();
  EXPECT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_EQ(google.LoginCount(), 1);
}

TEST_F(GmailPage, TheTreeTicksAndTheActions) {
  Start();
  // The loaded configuration supplies the user, the password, the remember flag and a tick for
  // g/alpha. Start and Next then sign in with those values and apply the stored tick.
  auto config = TPersistentConfiguration::Create<TGoogleContactsExportConfiguration>();
  config->U->Value = gmailtest::FreshAccount();
  config->P->Password = google.Password;
  config->P->Remember = true;
  config->Groups->Items.Add("g/alpha");
  page->LoadConfiguration(config.get());
  EXPECT_TRUE(page->chkRememberPassword->isChecked());
  page->Start();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  EXPECT_TRUE(page->treeGroups->isHeaderHidden());
  EXPECT_TRUE(page->treeGroups->isColumnHidden(TGmailSubwizard::colGroupID));
  EXPECT_EQ(Rows(), (std::vector<GroupRow>{{"Coworkers", false, true, "g/coworkers"},
                                      {"My Contacts", false, true, "g/contacts"},
                                      {"Alpha", true, false, "g/alpha"},
                                      {"zeta", false, false, "g/zeta"}}));
  // zeta is ticked by hand so the later steps can show that manual ticks survive.
  Tick("zeta", true);
  // Double click inverts the focused node.
  page->treeGroups->setCurrentItem(page->treeGroups->topLevelItem(0));
  // Row 0 (Coworkers) is made current and double-clicked twice: first ticked, then unticked.
  page->treeGroupsDblClick();
  EXPECT_TRUE(Rows()[0].Ticked);
  page->treeGroupsDblClick();
  EXPECT_FALSE(Rows()[0].Ticked);

  // A new group: the earlier ticks stay and it is ticked too.
  testsupport::WhenModalShows(
      [](QWidget* w) {
        // The input dialog must open empty with these texts. The name is typed with blanks around
        // it, and the new row shows it trimmed as "Beta".
        auto* box = static_cast<QInputDialog*>(w);
        EXPECT_EQ(FromQString(box->windowTitle()), "Create new group");
        EXPECT_EQ(FromQString(box->labelText()), "Enter name for new group");
        EXPECT_EQ(FromQString(box->textValue()), "");
        box->setTextValue("  Beta  ");
        box->accept();
      },
      "QInputDialog");
  // The new group is ticked, sorted between Alpha and zeta, and carries the id the service
  // returned. Alpha and zeta keep their ticks.
  page->actCreateNewGroup->trigger();
  EXPECT_EQ(Rows(), (std::vector<GroupRow>{{"Coworkers", false, true, "g/coworkers"},
                                      {"My Contacts", false, true, "g/contacts"},
                                      {"Alpha", true, false, "g/alpha"},
                                      {"Beta", true, false, "http://www.google.com/m8/feeds/groups/made/base/n1"},
                                      {"zeta", true, false, "g/zeta"}}));
  // A name that exists: the message, nothing changes.
  testsupport::WhenModalShows(
      [](QWidget* w) {
        auto* box = static_cast<QInputDialog*>(w);
        // "ALPHA" differs from Alpha only in case, yet it is refused. The message quotes the name
        // as typed, and the tree keeps its five rows.
        box->setTextValue("ALPHA");
        box->accept();
      },
      "QInputDialog");
  page->actCreateNewGroup->trigger();
  EXPECT_EQ(Errors, (std::vector<std::string>{"Group \"ALPHA\" already exists."}));
  EXPECT_EQ(Rows().size(), 5u);

  // Refresh keeps the ticks and asks the service again.
  const std::size_t feeds = google.Recorded().size();
  page->actRefreshGroups->trigger();
  EXPECT_EQ(google.Recorded().size(), feeds + 1);
  // Rows 2 and 3 (Alpha and Beta) are still ticked after the reload.
  EXPECT_EQ(Rows()[2].Ticked, true);
  EXPECT_EQ(Rows()[3].Ticked, true);

  // Clear Selection, Back and Next: nothing ticked, and no new request for the list.
  page->actClearGroupsSelection->trigger();
  // After Clear Selection, Back and Next do not restore any tick, so every row stays unticked.
  page->PreviousPage();
  page->NextPage();
  ASSERT_EQ(page->CurrentPage(), page->tsGroups);
  for (const GroupRow& r : Rows()) EXPECT_FALSE(r.Ticked) << r.Name;
  // The second Next reuses the cached connection and its list: no request at all.
  EXPECT_EQ(google.Recorded().size(), feeds + 1);
}

// Both cases reuse one page and one account. The first ticks two groups, and the second ticks
// none.
TEST_F(GmailPage, FinishingWithTicksOrWithoutSavesTheGroups) {
  Start();
  const std::string account = gmailtest::FreshAccount();
  struct Case {
    std::vector<std::string> tick;
    std::vector<std::string> saved;
  } cases[] = {{{"zeta", "My Contacts"}, {"g/contacts", "g/zeta"}}, {{}, {}}};
  for (const Case& c : cases) {
    SignInPage(account);
    // Remember is checked so the saved configuration must hold both the password and the flag.
    page->chkRememberPassword->setChecked(true);
    page->NextPage();
    ASSERT_EQ(page->CurrentPage(), page->tsGroups);
    // Cleared first, because the second pass reuses the page and would otherwise still carry the
    // first pass's ticks.
    page->actClearGroupsSelection->trigger();
    for (const std::string& name : c.tick) Tick(name, true);
    page->NextPage();
    EXPECT_TRUE(page->Finished);
    auto config = TPersistentConfiguration::Create<TGoogleContactsExportConfiguration>();
    // "old" is preset to show that saving replaces the list rather than adding to it.
    config->Groups->Items.Add("old");
    page->SaveConfiguration(config.get());
    EXPECT_EQ(config->U->Value, account);
    EXPECT_EQ(config->P->Password, google.Password);
    EXPECT_TRUE(config->P->Remember);
    std::vector<std::string> saved;
    for (int i = 0; i < config->Groups->Items.Count(); ++i) saved.push_back(config->Groups->Items.Strings(i));
    EXPECT_EQ(saved, c.saved);
  }
}

TEST_F(GmailPage, TheUnattendedRunFinishesWhenSignedInAndStopsAtACaptcha) {
  Start();
  auto config = TPersistentConfiguration::Create<TGoogleContactsExportConfiguration>();
  config->U->Value = gmailtest::FreshAccount();
  config->P->Password = google.Password;
  page->LoadConfiguration(config.get());
  // With valid credentials from the configuration, AutoAdvance signs in and runs on to Finished.
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);

  google.Login = LoginAnswer::CaptchaRequired;
  // A second page, created after the service switches to captcha answers, stops on the captcha
  // sheet with an image loaded instead of finishing.
  TGmailSubwizard* other = TSubWizardForm::Create<TGmailSubwizard>(&host);
  config->U->Value = gmailtest::FreshAccount();
  other->LoadConfiguration(config.get());
  other->AutoAdvance();
  EXPECT_FALSE(other->Finished);
  EXPECT_EQ(other->CurrentPage(), other->tsCaptcha);
  EXPECT_GT(other->CaptchaBrowser->pixmap().width(), 0);
}

TEST_F(GmailPage, AFailedSignInStaysOnTheLoginWithTheBusyTextRemoved) {
  // The service answers with the error code BadAuthentication. The page raises an Exception whose
  // message gives the readable text checked below.
  google.Login = LoginAnswer::ErrorValue;
  google.ErrorValue = "BadAuthentication";
  Start();
  SignInPage(gmailtest::FreshAccount());
  std::string error;
  try {
    page->NextPage();
  } catch (const Exception& e) {
    error = e.Message;
  }
  EXPECT_EQ(error, "Error connecting to Google: Invalid username or password.");
  EXPECT_EQ(page->CurrentPage(), page->tsLogin);
  // EndBusy still runs when the sign-in throws, so the host ends idle.
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"Logging in...", "(idle)"}));
}

}  // namespace gmail_page_test
