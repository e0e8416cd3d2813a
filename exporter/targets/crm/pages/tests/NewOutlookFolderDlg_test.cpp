// The new Outlook folder dialog as real widgets.

#include "exporter/targets/crm/pages/NewOutlookFolderDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace new_outlook_folder_test {

// Starts `name` at "unchanged" so a test can tell whether the dialog wrote a name back. The box
// fields hold the checkbox as the dialog first showed it, read before `Act` changes anything.
struct TDialogResult {
  bool ok = false;
  std::string name = "unchanged";
  bool makeSubFolder = false;
  bool boxVisible = false;
  std::string boxCaption;
  bool boxChecked = false;
};

// The dialog for ParentName; Act runs on it while it is open.
TDialogResult RunDialog(const std::string& ParentName, const std::function<void(TdlgNewOutlookFolder&)>& Act) {
  TDialogResult r;
  // The handler reads the checkbox before calling `Act`, so `boxVisible`, `boxCaption` and
  // `boxChecked` describe the dialog as it opened, not as `Act` left it.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto& dialog = *static_cast<TdlgNewOutlookFolder*>(w);
        r.boxVisible = dialog.chkMakeSubFolder->isVisible();
        r.boxCaption = FromQString(dialog.chkMakeSubFolder->text());
        r.boxChecked = dialog.chkMakeSubFolder->isChecked();
        Act(dialog);
      },
      "TdlgNewOutlookFolder");
  // `r.name` and `r.makeSubFolder` go in by reference. The cancel test shows they keep their
  // "unchanged" and false values unless OK closes the dialog.
  r.ok = ShowNewOutlookFolderDialog(ParentName, r.name, r.makeSubFolder);
  return r;
}

// Checks the fixed captions, that OK is the default button, and that the OK action and button
// follow the name box.
TEST(NewOutlookFolderDialog, OKNeedsANameAndTakesItAsTyped) {
  TdlgNewOutlookFolder dialog;
  EXPECT_EQ(dialog.objectName(), "dlgNewOutlookFolder");
  EXPECT_EQ(dialog.windowTitle(), "Create New Outlook Contact Folder");
  EXPECT_EQ(FromQString(dialog.Label1->text()), "Enter name for new Outlook contact folder:");
  EXPECT_EQ(FromQString(dialog.actOK->text()), "OK");
  EXPECT_EQ(FromQString(dialog.btnCancel->text()), "Cancel");
  EXPECT_TRUE(dialog.btnOK->isDefault());
  for (const char* typed : {"", " ", "Clients"}) {
    dialog.ebFolderName->setText(typed);
    // Only an empty box disables OK. A lone space counts as a name, so for " " both `actOK` and
    // `btnOK` are expected enabled.
    const bool enabled = std::string(typed) != "";
    EXPECT_EQ(dialog.actOK->isEnabled(), enabled) << typed;
    EXPECT_EQ(dialog.btnOK->isEnabled(), enabled) << typed;
  }

  // The name comes back exactly as typed, leading and trailing spaces included. `makeSubFolder` is
  // true because the box starts checked when there is a parent folder.
  const TDialogResult r = RunDialog("Contacts", [](TdlgNewOutlookFolder& d) {
    d.ebFolderName->setText("  Prospects ");
    d.btnOK->click();
  });
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.name, "  Prospects ");
  EXPECT_TRUE(r.makeSubFolder);
}

// With the parent "Contacts" the box shows that name in quotes and starts checked. Unticking it
// before OK returns false. An empty parent hides the box and leaves it unchecked.
TEST(NewOutlookFolderDialog, TheBoxNamesTheSelectedFolderOrIsHidden) {
  const TDialogResult below = RunDialog("Contacts", [](TdlgNewOutlookFolder& d) {
    d.ebFolderName->setText("A");
    d.chkMakeSubFolder->setChecked(false);
    d.btnOK->click();
  });
  EXPECT_TRUE(below.boxVisible);
  EXPECT_EQ(below.boxCaption, "Make this a subfolder of \"Contacts\"");
  EXPECT_TRUE(below.boxChecked);
  EXPECT_TRUE(below.ok);
  EXPECT_FALSE(below.makeSubFolder);

  const TDialogResult top = RunDialog("", [](TdlgNewOutlookFolder& d) {
    d.ebFolderName->setText("B");
    d.btnOK->click();
  });
  EXPECT_FALSE(top.boxVisible);
  EXPECT_FALSE(top.boxChecked);
  EXPECT_TRUE(top.ok);
  EXPECT_EQ(top.name, "B");
  EXPECT_FALSE(top.makeSubFolder);
}

// Cancel, or closing without a name, returns false and leaves both output values as they were.
TEST(NewOutlookFolderDialog, CancelAndAnEmptyNameLeaveTheValues) {
  const TDialogResult cancelled = RunDialog("Contacts", [](TdlgNewOutlookFolder& d) {
    d.ebFolderName->setText("C");
    d.btnCancel->click();
  });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.name, "unchanged");
  const TDialogResult empty = RunDialog("", [](TdlgNewOutlookFolder& d) {
    // `actOKExecute` is called directly because the OK button is disabled with nothing typed. The
    // dialog must still be visible afterwards.
    d.actOKExecute();  // nothing typed: stays open
    const bool stillOpen = d.isVisible();
    // `reject` closes the still-open dialog so the modal call returns. `stillOpen` is read before
    // `reject` and checked afterwards.
    d.reject();
    EXPECT_TRUE(stillOpen);
  });
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.name, "unchanged");
}

}  // namespace new_outlook_folder_test
