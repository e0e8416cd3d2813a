// The RESUMate page as real widgets, with RESUMate's settings keys in the test's own registry.

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/base/settings/zanPersistent.h"
#include "exporter/forms/zanSubwizard.h"
#include "exporter/targets/recruiting/Tova_Resumate.h"
#include "exporter/targets/recruiting/pages/ResumateSubwiz.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrFilenameCombo.h"
#include "ui/uiStrings.h"

namespace resumate_page_test {

// RESUMate's settings keys live under this key. TearDown deletes all of it, so every test starts
// with none.
const char kVBSettings[] = "Software\\VB and VBA Program Settings";

class ResumatePage : public ::testing::Test {
protected:
  void TearDown() override {
    TRegistry reg;
    reg.DeleteKey(kVBSettings);
  }
  // A settings key of RESUMate; Open is left out when null, Data too when Data is false.
  void AddKey(const std::string& Name, const char* Open, bool Data = true) {
    TRegistry reg;
    // The key is created along with any missing parents, with the Data subkey unless Data is
    // false.
    ASSERT_TRUE(reg.OpenKey(std::string(kVBSettings) + "\\" + Name + (Data ? "\\Data" : ""), true));
    if (Open) reg.WriteString("Open", Open);
  }
  std::string File(const std::string& Name) {
    const std::string path = dir / Name;
    // A one-byte file is written so the path exists, and its full path is returned.
    std::ofstream(path) << "x";
    return path;
  }
  ostest::TempDir dir;
};

TEST(ResumateKeys, VersionsOfTheSettingsKeys) {
  const struct {
    const char* name;
    int32_t version;
  } cases[] = {{"RESUMate 4", 2004},       {"RESUMate 2003", 2003}, {"RESUMate 5", 2005}, {"RESUMate Pro", 0},
               {"RESUMate", 0},            {"RESUMate 1899", 3899}, {"RESUMate 1900", 1900}, {"RESUMate 0", 0},
               {"RESUMate 4 Pro", 0},      {"RESUMate -3", -3}};
  for (const auto& c : cases) EXPECT_EQ(ResumateKeyVersion(c.name), c.version) << c.name;
  // A positive result means the first key is older. Keys are ordered newest first by version, so 4
  // and 2004 compare equal.
  EXPECT_GT(CompareResumateKeys("RESUMate 2003", "RESUMate 4"), 0) << "the newer key sorts first";
  EXPECT_EQ(CompareResumateKeys("RESUMate 4", "RESUMate 2004"), 0);
}

TEST_F(ResumatePage, TheNewestKeyWithAnOpenValueGivesThePath) {
  std::string path = "untouched";
  // When nothing is found, false is returned and the path is cleared.
  EXPECT_FALSE(FindResumateDatabasePath(path)) << "no settings at all";
  EXPECT_EQ(path, "");
  AddKey("ReSuMaTe Pro", "/data/pro.rdb");
  AddKey("RESUMate 2003", "/data/2003.rdb");
  // Names are matched case-insensitively from the start. "My RESUMate 9" is not a RESUMate key,
  // and "ReSuMaTe Pro" has version 0, so 2003 wins until 4 (2004) comes.
  AddKey("My RESUMate 9", "/data/not-ours.rdb");
  EXPECT_TRUE(FindResumateDatabasePath(path));
  EXPECT_EQ(path, "/data/2003.rdb");
  AddKey("RESUMate 4", "/data/4.rdb");
  EXPECT_TRUE(FindResumateDatabasePath(path));
  EXPECT_EQ(path, "/data/4.rdb") << "version 2004 before 2003";
  // A key without a Data subkey records nothing, and the search goes on.
  AddKey("RESUMate 7", nullptr, false);
  EXPECT_TRUE(FindResumateDatabasePath(path));
  EXPECT_EQ(path, "/data/4.rdb");
  // The newest key's Data subkey without an Open value ends the search, empty.
  AddKey("RESUMate 6", nullptr);
  EXPECT_TRUE(FindResumateDatabasePath(path));
  // Here true is returned with an empty path, rather than falling back to an older key.
  EXPECT_EQ(path, "");
}

TEST_F(ResumatePage, TheBareProductNameIsFoundAsVersionZero) {
  AddKey("resumate", "/data/bare.rdb");
  std::string path;
  EXPECT_TRUE(FindResumateDatabasePath(path));
  EXPECT_EQ(path, "/data/bare.rdb");
  std::string open;
  // Reading a key that does not exist fails.
  EXPECT_FALSE(ReadResumateOpenPath("RESUMate 9", open));
}

TEST_F(ResumatePage, OnlyThePasswordRowIsShownBelowTheFile) {
  TWizardHostForm host;
  // A plain path-and-login page on the same host serves as the reference layout for the rows.
  auto* plain = TSubWizardForm::Create<TPathLoginSubwizard>(&host);
  auto* page = TSubWizardForm::Create<TResumateSubwizard>(&host);
  host.show();
  EXPECT_EQ(page->GetStepDescription(), "Specify database filename");
  EXPECT_EQ(FromQString(page->lblPath->text()), "RESUMate database");
  EXPECT_EQ(FromQString(page->lblLogin->text()), "Login information (leave blank if it doesn't apply)");
  EXPECT_EQ(FromQString(page->lblNote->text()), "");
  EXPECT_EQ(FromQString(page->lblLoginNote->text()), "");
  EXPECT_EQ(page->GetFileFilter(), "*.rdb|*.rdb");
  EXPECT_EQ(page->GetDefaultExtension(), "rdb");
  EXPECT_EQ(page->GetPathKind(), pkFile);
  EXPECT_TRUE(page->FileMustExist);
  EXPECT_TRUE(page->lblUsername->isHidden());
  EXPECT_TRUE(page->ebUsername->isHidden());
  EXPECT_FALSE(page->ebPassword->isHidden());
  EXPECT_EQ(page->ebPassword->echoMode(), QLineEdit::Password);
  // The password row takes the place of the user name row: the login block closes up, in the
  // same order, with nothing left where the user name stood.
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return page->lblLoginNote->isVisible(); }));
  EXPECT_EQ(page->ebPassword->y(), plain->ebUsername->y());
  EXPECT_EQ(page->ebPassword->x(), plain->ebUsername->x());
  EXPECT_EQ(page->lblPassword->x(), plain->lblUsername->x());
  EXPECT_GE(page->ebPassword->y(), page->lblLogin->geometry().bottom());
  EXPECT_GT(page->chkRememberPassword->y(), page->ebPassword->geometry().bottom());
  EXPECT_GE(page->lblLoginNote->y(), page->chkRememberPassword->geometry().bottom());
  // The rise is the distance between the plain page's user name and password rows. The RESUMate
  // page's later rows must sit higher by exactly that much.
  const int rise = plain->ebPassword->y() - plain->ebUsername->y();
  EXPECT_GT(rise, 0);
  EXPECT_EQ(page->chkRememberPassword->y(), plain->chkRememberPassword->y() - rise);
  EXPECT_EQ(page->lblLoginNote->y(), plain->lblLoginNote->y() - rise);
  // The label stands beside its box.
  EXPECT_TRUE(page->lblPassword->geometry().intersects(
      QRect(0, page->ebPassword->y(), page->width(), page->ebPassword->height())));
  EXPECT_LE(page->lblPassword->geometry().right(), page->ebPassword->x());
}

TEST_F(ResumatePage, StartProposesTheRecordedDatabaseOnlyWhenItExists) {
  const std::string there = File("Contacts.rdb");
  // The recorded database does not exist, so Start proposes nothing and the page cannot be
  // validated.
  AddKey("RESUMate 5", (dir / "gone.rdb").c_str());
  {
    TWizardHostForm host;
    auto* page = TSubWizardForm::Create<TResumateSubwizard>(&host);
    page->Start();
    EXPECT_EQ(page->GetPath(), "");
    EXPECT_FALSE(page->ValidateCurrentPage());
  }
  AddKey("RESUMate 5", there.c_str());
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TResumateSubwizard>(&host);
  page->Start();
  EXPECT_EQ(page->GetPath(), there);
  EXPECT_TRUE(page->ValidateCurrentPage());
  page->SetPath(dir / "missing.rdb");  // typed, but not there
  // A typed path is checked for existence too.
  EXPECT_FALSE(page->ValidateCurrentPage());
}

TEST_F(ResumatePage, ThePathAndPasswordGoInAndOutOfTheSettings) {
  const std::string there = File("Contacts.rdb");
  auto config = TPersistentConfiguration::Create<TResumateConfiguration>();
  config->Path->Value = there;
  config->P->Password = "";
  config->P->Remember = false;
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TResumateSubwizard>(&host);
  page->LoadConfiguration(config.get());
  EXPECT_EQ(page->GetPath(), there);
  EXPECT_EQ(page->GetPassword(), "");
  EXPECT_FALSE(page->GetRememberPassword());
  // A password that is not remembered does not stop an unattended run: there is no user name.
  page->SetPassword("pw;1");
  // The run finishes even though the password is not set to be remembered.
  page->AutoAdvance();
  EXPECT_TRUE(page->Finished);
  page->SetRememberPassword(true);
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, there);
  EXPECT_EQ(config->P->Password, "pw;1");
  EXPECT_TRUE(config->P->Remember);
  auto foreign = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  // A configuration of another type is not written to, and loading from it leaves the page's path
  // alone.
  page->SaveConfiguration(foreign.get());
  EXPECT_EQ(foreign->Path->Value, "");
  page->LoadConfiguration(foreign.get());
  EXPECT_EQ(page->GetPath(), there);
}

TEST_F(ResumatePage, BrowsingToAMissingFileIsRefused) {
  const std::string there = File("Contacts.rdb");
  TWizardHostForm host;
  auto* page = TSubWizardForm::Create<TResumateSubwizard>(&host);
  page->SetPath(there);
  const std::string missing = dir / "gone.rdb";
  std::string message, filter, suffix;
  // The file dialog handler arms a second handler for the message box before accepting. That box
  // is modal, opens during the accept, and would otherwise block.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filter = FromQString(dialog->nameFilters().join("|"));
        suffix = FromQString(dialog->defaultSuffix());
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(missing));
        testsupport::WhenModalShows(
            [&](QWidget* box) {
              auto* messageBox = static_cast<QMessageBox*>(box);
              message = FromQString(messageBox->text());
              EXPECT_EQ(messageBox->buttons().size(), 1);
              messageBox->accept();
            },
            "QMessageBox");
        static_cast<QDialog*>(dialog)->accept();
      },
      "QFileDialog");
  page->cbPath->btnBrowse->click();
  // The missing file is refused with a one-button message, and the path keeps its earlier value.
  EXPECT_EQ(message, "File \"" + missing + "\" does not exist.");
  EXPECT_EQ(page->GetPath(), there);
  EXPECT_EQ(suffix, "rdb");
  EXPECT_NE(filter.find("*.rdb"), std::string::npos) << filter;
}

}  // namespace resumate_page_test
