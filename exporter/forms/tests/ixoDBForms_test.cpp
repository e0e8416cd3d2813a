/*
 * Tests for the database management form, the data-folder prompt and the folder browser, driven
 * through real widgets. The fixture builds a controller whose database holds one "Servers" table
 * in a temporary "db" folder, and records each connect, disconnect and init request as a string in
 * order. Each modal dialog is answered by a handler registered with WhenModalShows before the
 * click or key press that opens it. The tests then check the controller's path, the combo's
 * contents, the labels and the event log.
 */
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

#include "exporter/core/ixoDBConnectorAds.h"
#include "exporter/forms/BrowseForFolder.h"
#include "exporter/forms/ixoDBManageAdsFRM.h"
#include "exporter/forms/ixoDBPathPromptAdsFRM.h"
#include "platform/fileutils.h"
#include "platform/localdb/localdb.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace {

// Deleted in SetUp, so no test sees a path or value such as "DataUser" stored by an earlier test.
constexpr char kSettings[] = "Software\\Velmora Technologies\\Exporter\\DBFormTest";

// Answers the next message box with the button given and remembers its text; the next one
// (when given) is answered after it.
void Answer(std::string& text, QMessageBox::StandardButton button) {
  // Text is captured by reference, so the caller's string must still be alive when the box
  // appears, which is after this function returns.
  testsupport::WhenModalShows(
      [&text, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A failed ASSERT here returns only from the lambda, so the box is then left unanswered.
        ASSERT_NE(box, nullptr);
        text = FromQString(box->text());
        box->button(button)->click();
      },
      "QMessageBox");
}

class DBManageForm : public ::testing::Test {
protected:
  void SetUp() override {
    // Each run starts from an empty settings key before the controller is pointed at it.
    TRegistry().DeleteKey(kSettings);
    controller.SetConnector(&connector);
    controller.RegistrySettingsPath = kSettings;
    TixoTable* t = controller.AddTable("Servers");
    t->Fields.Add(TixoField("ID", ftAutoInc, 1));
    t->Fields.Add(TixoField("Name", ftString, 128));
    controller.Path = dir / "db";
    fileutils::ForceDirectories(controller.Path);
    // The tables exist in dir/db, so the form binds to a working database and makes no create
    // prompt for it.
    ASSERT_TRUE(controller.CreateTables());
    controller.OnRequestConnect = [this](TObject*) {
      events.push_back("connect " + controller.Path);
      if (failConnect) {
        failConnect = false;  // once: the maintenance run's own connect then works
        throw Exception("no tables");
      }
    };
    controller.OnRequestDisconnect = [this](TObject*) { events.push_back("disconnect"); };
    controller.OnRequestConnectionInit = [this](TObject*) { events.push_back("init " + controller.Path); };
    // Maintenance runs use the table and query owned by the fixture, which outlive the form.
    connector.OnRequestUtilityObjects = [this](TObject*, localdb::TAdsTable*& t, localdb::TAdsQuery*& q) {
      t = &table;
      q = &query;
    };
    // Gives the combo exactly one list entry; the current path is shown as its text, not as an
    // item.
    controller.AddRecentPath(dir / "older");
  }
  // Types a folder into the combo and presses Enter.
  void Type(TfrmDBManage& form, const std::string& folder) {
    // Setting the text alone applies nothing; the path is taken when Return is pressed.
    form.ePath->lineEdit()->setText(ToQString(folder));
    QTest::keyClick(form.ePath->lineEdit(), Qt::Key_Return);
  }

  ostest::TempDir dir;
  TixoDBConnectorAds connector;
  TixoDBController controller;
  localdb::TAdsTable table;
  localdb::TAdsQuery query;
  std::vector<std::string> events;
  bool failConnect = false;
};

TEST_F(DBManageForm, BindingShowsTheFolderAndItsSizeWithoutSwitching) {
  // 3000 bytes of a file that is not one of the controller's tables; once Servers.adt is removed,
  // the test expects "2 kB".
  std::ofstream(dir / "db/Other.adt") << std::string(3000, 'x');  // sized, but no table of ours
  TfrmDBManage form;
  form.Setup(&controller);
  // Binding the form must not disconnect, init or reconnect.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(controller.Path, dir / "db");
  EXPECT_EQ(FromQString(form.ePath->currentText()), dir / "db");
  EXPECT_EQ(form.ePath->count(), 1);
  EXPECT_EQ(FromQString(form.ePath->itemText(0)), dir / "older");
  EXPECT_TRUE(form.lblProgress->text().isEmpty());
  EXPECT_TRUE(form.lblProgressValue->text().isEmpty());
  EXPECT_TRUE(form.lblSize->text().endsWith(" kB"));
  EXPECT_TRUE(form.CheckDatabase(true));

  std::remove((dir / "db/Servers.adt").c_str());
  std::string text;
  // Registered first, because CheckDatabase(false) shows its box while still running.
  Answer(text, QMessageBox::Ok);
  EXPECT_FALSE(form.CheckDatabase(false));
  EXPECT_EQ(text, "Database does not exist in this folder!");
  EXPECT_EQ(FromQString(form.lblSize->text()), "2 kB");
}

TEST_F(DBManageForm, DecliningAnEmptyFolderKeepsTheOldOne) {
  fileutils::ForceDirectories(dir / "empty");
  TfrmDBManage form;
  form.Setup(&controller);
  std::string text;
  // No to the create prompt must leave both the path and the combo text unchanged.
  Answer(text, QMessageBox::No);
  Type(form, dir / "empty");
  EXPECT_EQ(text, "Database does not exist in this folder. Do you want to create \r\nempty one?");
  EXPECT_EQ(controller.Path, dir / "db");
  EXPECT_EQ(FromQString(form.ePath->currentText()), dir / "db");
  EXPECT_TRUE(events.empty());
}

TEST_F(DBManageForm, AFolderThatCannotBeMadeIsRefused) {
  // A regular file named "file", so dir/file/db cannot be made as a folder.
  std::ofstream(dir / "file") << "x";
  TfrmDBManage form;
  form.Setup(&controller);
  std::string first, second;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        first = FromQString(box->text());
        // Registered from inside the first handler, before the click that goes on to show the
        // error box.
        Answer(second, QMessageBox::Ok);
        box->button(QMessageBox::Yes)->click();
      },
      "QMessageBox");
  Type(form, dir / "file/db");
  EXPECT_EQ(second, "Unable to create folder!");
  EXPECT_EQ(controller.Path, dir / "db");
  EXPECT_EQ(FromQString(form.ePath->currentText()), dir / "db");
  EXPECT_TRUE(events.empty());
}

TEST_F(DBManageForm, AcceptingANewFolderSwitchesAndCreatesTheTablesWhenConnectFails) {
  TfrmDBManage form;
  form.Setup(&controller);
  // The first connect throws; the second connect, made by the maintenance run, succeeds.
  failConnect = true;
  std::string text;
  Answer(text, QMessageBox::Yes);
  Type(form, dir / "fresh");
  EXPECT_EQ(controller.Path, dir / "fresh");
  EXPECT_TRUE(fileutils::FileExists(dir / "fresh/Servers.adt"));  // made by the maintenance run
  // Expected order: disconnect, init for the new folder, the failing connect, then the maintenance
  // run's connect last.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "disconnect");
  EXPECT_EQ(events[1], "init " + dir / "fresh");
  EXPECT_EQ(events[2], "connect " + dir / "fresh");
  EXPECT_EQ(events.back(), "connect " + dir / "fresh");
  // The newly accepted folder goes to the front of the recent list.
  EXPECT_EQ(FromQString(form.ePath->itemText(0)), dir / "fresh");
  EXPECT_EQ(FromQString(form.ePath->currentText()), dir / "fresh");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSettings, false));
  EXPECT_EQ(reg.ReadString("DataUser"), dir / "fresh");
}

TEST_F(DBManageForm, ReindexAsksFirstAndShowsTheStatus) {
  TfrmDBManage form;
  form.Setup(&controller);
  // Shown so that the status display is live during the reindex; hiding it must clear it again.
  form.show();
  std::string text;
  // Declining the reindex prompt must log no events at all.
  Answer(text, QMessageBox::No);
  form.Button3->click();
  EXPECT_EQ(text, "This operation may take from several minutes to an hour, \r\ndepending on your database size. "
                  "Do you want to proceed?");
  EXPECT_TRUE(events.empty());
  Answer(text, QMessageBox::Yes);
  form.Button4->click();
  EXPECT_EQ(FromQString(form.lblProgress->text()), "Completed.");
  EXPECT_EQ(FromQString(form.lblProgressValue->text()), "100%");
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(events.back(), "connect " + dir / "db");
  form.hide();
  EXPECT_EQ(GetDBStatusDisplay(), nullptr);
}

TEST_F(DBManageForm, BrowseAppliesTheChosenFolder) {
  fileutils::ForceDirectories(dir / "other");
  ASSERT_TRUE(fileutils::ForceDirectories(dir / "other"));
  controller.Path = dir / "other";
  // The other folder already holds tables, so picking it switches without any create prompt.
  ASSERT_TRUE(controller.CreateTables());
  controller.Path = dir / "db";
  TfrmDBManage form;
  form.Setup(&controller);
  std::string title, status;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = FromQString(dialog->windowTitle());
        // The status label, if present, shows the folder in use when the dialog opens.
        if (auto* label = dialog->findChild<QLabel*>("lblStatus")) status = FromQString(label->text());
        // Types into the named line edit of Qt's widget-based file dialog, then accepts it.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(dir / "other"));
        static_cast<QDialog*>(dialog)->accept();
      },
      "QFileDialog");
  form.Button1->click();
  EXPECT_EQ(title, "Select a folder");
  EXPECT_EQ(status, dir / "db");
  EXPECT_EQ(controller.Path, dir / "other");
}

TEST(PathPromptAds, CancelLeavesNoFolderAndOKTakesTheChoice) {
  ostest::TempDir dir;
  TixoDBController controller;
  controller.Path = dir / "proposed";
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* prompt = qobject_cast<TfrmPathPromptAds*>(w);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(FromQString(prompt->lblUserPath->text()), dir / "proposed");
        // Cancel leaves the controller with an empty path.
        prompt->bCancel->click();
      },
      "TfrmPathPromptAds");
  ChooseDBDataFolder(controller);
  EXPECT_TRUE(controller.Path.empty());

  controller.Path = dir / "proposed";
  // OK with the proposed option keeps the proposed folder.
  testsupport::WhenModalShows([](QWidget* w) { static_cast<TfrmPathPromptAds*>(w)->bOK->click(); },
                              "TfrmPathPromptAds");
  ChooseDBDataFolder(controller);
  EXPECT_EQ(controller.Path, dir / "proposed");

  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* prompt = static_cast<TfrmPathPromptAds*>(w);
        prompt->rbCustom->click();
        // OK stays disabled until a custom folder has been picked.
        EXPECT_FALSE(prompt->bOK->isEnabled());  // no custom folder yet
        // The nested handler answers the file dialog that bBrowse opens from within the prompt.
        testsupport::WhenModalShows(
            [&](QWidget* d) {
              qobject_cast<QFileDialog*>(d)->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(dir.path()));
              static_cast<QDialog*>(d)->accept();
            },
            "QFileDialog");
        prompt->bBrowse->click();
        EXPECT_TRUE(prompt->rbCustom->isChecked());
        EXPECT_TRUE(prompt->bOK->isEnabled());
        prompt->bOK->click();
      },
      "TfrmPathPromptAds");
  ChooseDBDataFolder(controller);
  EXPECT_EQ(controller.Path, dir.path());
}

TEST(BrowseForFolder, CancelGivesFalseAndNoFolder) {
  // Seeded with a value so the test shows that cancelling clears the output.
  std::string folder = "stale";
  testsupport::WhenModalShows([](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, "QFileDialog");
  EXPECT_FALSE(BrowseForFolder("Pick", "/tmp/", "", folder, false));
  EXPECT_TRUE(folder.empty());
}

}  // namespace
