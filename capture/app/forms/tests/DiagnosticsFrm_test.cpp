/*
 * Tests the diagnostics dialog's snapshot save and load. Each action opens a file dialog and hands
 * the chosen path to the replaceable SaveSnapshot or LoadSnapshot callback, and the dialog closes
 * on success. The first save proposes a dated default name and later saves propose the last name
 * saved. A load that throws ESnapshot shows the exception's text and leaves the dialog open.
 */
#include "capture/app/forms/DiagnosticsFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <fstream>
#include <vector>

#include "capture/app/LumivoxAppTypes.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace {

using testsupport::WhenModalShows;

// The save dialog that shows next: its proposed name read, Path typed in, then OK.
void SaveAs(const std::string& Path, std::string& Proposed) {
  WhenModalShows(
      [Path, &Proposed](QWidget* W) {
        auto* Dialog = static_cast<QFileDialog*>(W);
        // The name box is found by its object name in the widget-based QFileDialog; the assert
        // stops the handler if it is missing.
        auto* NameEdit = Dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(NameEdit, nullptr);
        Proposed = FromQString(NameEdit->text());
        NameEdit->setText(ToQString(Path));
        static_cast<QDialog*>(Dialog)->accept();
      },
      "QFileDialog");
}

TEST(DiagnosticsForm, TheSecondSaveProposesTheFirstName) {
  ostest::TempDir Folder;
  TDiagnosticsForm Form;
  std::vector<std::string> Saved;
  Form.SaveSnapshot = [&](const std::string& Name) { Saved.push_back(Name); };
  Form.show();

  std::string Proposed;
  SaveAs(Folder / "first.cvxml", Proposed);
  Form.actSaveDiagSnapshot->trigger();
  // The default name is built from today's date, so the test formats the current date the same way
  // to compare.
  EXPECT_EQ(Proposed, "LV-Snapshot-" + QDate::currentDate().toString("MM-dd-yyyy").toStdString() + ".cvxml");
  ASSERT_EQ(Saved.size(), 1u);
  EXPECT_EQ(Saved[0], Folder / "first.cvxml");
  EXPECT_FALSE(Form.isVisible());  // closed with OK

  Form.show();
  SaveAs(Folder / "second.cvxml", Proposed);
  Form.actSaveDiagSnapshot->trigger();
  // Only the file name of the previous save is proposed, without its folder.
  EXPECT_EQ(Proposed, "first.cvxml");
  EXPECT_EQ(Form.SaveFileName(), Folder / "second.cvxml");
}

TEST(DiagnosticsForm, AFailedLoadKeepsTheDialogOpen) {
  ostest::TempDir Folder;
  std::ofstream(Folder / "broken.cvxml") << "not a snapshot";
  TDiagnosticsForm Form;
  // The callback throws instead of reading the file, so the failure path runs whatever the file
  // holds.
  Form.LoadSnapshot = [](const std::string&) { throw ESnapshot("The snapshot file could not be read."); };
  Form.show();
  std::string Message;
  WhenModalShows(
      [&](QWidget* W) {
        auto* Dialog = static_cast<QFileDialog*>(W);
        Dialog->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(Folder / "broken.cvxml"));
        // The message box appears while the file dialog's accept is handled, so its handler is
        // registered before that accept.
        WhenModalShows(
            [&](QWidget* Box) {
              Message = FromQString(static_cast<QMessageBox*>(Box)->text());
              static_cast<QMessageBox*>(Box)->accept();
            },
            "QMessageBox");
        static_cast<QDialog*>(Dialog)->accept();
      },
      "QFileDialog");
  Form.actLoadDiagSnapshot->trigger();
  EXPECT_EQ(Message, "The snapshot file could not be read.");
  EXPECT_TRUE(Form.isVisible());

  // Cancel closes without running anything.
  Form.btnCancel->click();
  EXPECT_FALSE(Form.isVisible());
  // Cancel closes the dialog with Rejected, and neither callback runs.
  EXPECT_EQ(Form.result(), QDialog::Rejected);
}

}  // namespace
