// The Outlook page as real widgets on the fake object model of the target's tests.

#include "exporter/targets/crm/pages/OutlookSubwiz.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../tests/OutlookFake.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/crm/pages/NewOutlookFolderDlg.h"
#include "platform/automation/comobj.h"
#include "exporter/targets/crm/tests/CrmTestChecks.h"
#include "testing/qt/qtTestSupport.h"
#include "tovaconn/OutlookConstants.h"
#include "ui/uiStrings.h"

namespace outlook_page_test {

using outlookfake::TFakeFolder;
using outlookfake::TFakeOutlook;

// Host double that counts each request to advance and each state-change report from the page, so
// the tests can check both without a real wizard.
class TOutlookPageHost : public TWizardHostForm {
public:
  int NextRequests = 0;
  int StateChanges = 0;
  void RequestNext(QObject*) override { ++NextRequests; }
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
};

using crmtest::Raised;

// The names from the top down to the node.
std::string NodePath(QTreeWidgetItem* Node) {
  std::string path;
  // Prepends each ancestor's first-column text while walking up: for Clients it builds "Clients",
  // then "Inbox/Clients", then "Personal Folders/Inbox/Clients". A null node gives an empty
  // string.
  for (; Node; Node = Node->parent()) path = FromQString(Node->text(0)) + (path.empty() ? "" : "/" + path);
  return path;
}

// Every test starts from the same fake Outlook. outlook, host and page are shared by the helpers
// below, and page is created on host, so the host's counters see everything the page reports.
class OutlookPage : public ::testing::Test {
protected:
  TFakeOutlook outlook;
  TOutlookPageHost host;
  TOutlookSubwizard* page = nullptr;

  void SetUp() override {
    // The personal store comes with Inbox and Contacts, which the tests below rely on.
    outlook.AddPersonalFolders();
    TFakeFolder* personal = outlook.Find({"Personal Folders"});
    personal->Child("Inbox")->AddFolder("Clients", olContactItem);
    // Sent Items gets item type 0, so it is not a contact folder. It appears in the tree only
    // because it leads to Old Contacts.
    personal->AddFolder("Sent Items", 0)->AddFolder("Old Contacts", olContactItem);
    // Archive holds only a mail folder, so the tree lists the store but not Mail.
    outlook.AddStore("Archive")->AddFolder("Mail", 0);
    page = TSubWizardForm::Create<TOutlookSubwizard>(&host);
  }

  // Runs the page as the wizard does: path first, then Prepare, then Start. A failing ASSERT
  // returns only from this helper, not from the calling test.
  void Open(const std::string& Path) {
    page->PathText = Path;
    ASSERT_TRUE(page->Prepare());
    page->Start();
  }

  // Full path of the current item, or an empty string when nothing is selected.
  std::string Selected() { return NodePath(page->treeFolders->currentItem()); }

  // Visits every item in tree order and returns the first whose full path matches, or null if none
  // does.
  QTreeWidgetItem* Node(const std::string& Path) {
    for (QTreeWidgetItemIterator it(page->treeFolders); *it; ++it)
      if (NodePath(*it) == Path) return *it;
    return nullptr;
  }

  // New Folder with Act run on the dialog.
  std::string NewFolder(const std::function<void(TdlgNewOutlookFolder&)>& Act) {
    // The action is registered before the command runs because actNewFolderExecute blocks in the
    // modal dialog until the action closes it.
    testsupport::WhenModalShows([&](QWidget* w) { Act(*static_cast<TdlgNewOutlookFolder*>(w)); },
                                "TdlgNewOutlookFolder");
    // Raised gives the class and message of whatever the command throws, and an empty string when
    // nothing is thrown, so "" covers both success and cancel.
    return Raised([&] { page->actNewFolderExecute(); });
  }
};

// An empty path falls back to the default contact folder. Because that folder holds contacts, the
// information panel stays hidden and the page is complete.
TEST_F(OutlookPage, AnEmptyPathOpensOnTheDefaultContactFolder) {
  EXPECT_EQ(page->GetPrepareMessage(), "Verifying Microsoft Outlook is installed...");
  EXPECT_EQ(page->GetStepDescription(), "Select a contact folder to export to");
  Open("");
  EXPECT_EQ(page->PathText, "Personal Folders/Contacts");
  EXPECT_EQ(Selected(), "Personal Folders/Contacts");
  EXPECT_TRUE(page->IsPageComplete(page->tsFolder));
  EXPECT_TRUE(page->pnlFolderInfo->isHidden());
  EXPECT_EQ(FromQString(page->ebFolderPath->text()), "Personal Folders/Contacts");
  EXPECT_EQ(FromQString(page->lblFolderPathCaption->text()), "Folder:");
  EXPECT_FALSE(page->ebFolderPath->isHidden());
  EXPECT_EQ(page->pcMain->currentWidget(), page->tsFolder);
  // Prepare and Start together create only one Outlook application object.
  EXPECT_EQ(outlook.State().ApplicationsMade, 1);
}

// Stores are listed even without contact folders, as Archive shows. Below them only folders on the
// way to a contact folder appear, sorted by name: Contacts, Inbox, Sent Items.
TEST_F(OutlookPage, TheTreeShowsWhatLeadsToContactFoldersSortedWithTheirImages) {
  Open("");
  std::vector<std::string> shown;
  for (QTreeWidgetItemIterator it(page->treeFolders); *it; ++it) shown.push_back(NodePath(*it));
  EXPECT_EQ(shown, (std::vector<std::string>{"Archive", "Personal Folders", "Personal Folders/Contacts",
                                             "Personal Folders/Inbox", "Personal Folders/Inbox/Clients",
                                             "Personal Folders/Sent Items", "Personal Folders/Sent Items/Old Contacts"}));
  // The item data holds the folder's default item type: 0 for the mail folder Inbox, and the value
  // olContactItem has in Outlook's enumeration for Contacts.
  EXPECT_EQ(Node("Personal Folders/Inbox")->data(0, Qt::UserRole).toInt(), 0);
  EXPECT_EQ(Node("Personal Folders/Contacts")->data(0, Qt::UserRole).toInt(), 2);
  // Icons are compared pixel by pixel. Inbox must get its own image 8, not image 7, which a mail
  // folder with no special name gets.
  const QImage inbox = Node("Personal Folders/Inbox")->icon(0).pixmap(16, 16).toImage();
  EXPECT_EQ(inbox, page->ImageList1[8].pixmap(16, 16).toImage());
  EXPECT_NE(inbox, page->ImageList1[7].pixmap(16, 16).toImage());
}

// "Nowhere" matches nothing at any level, so the first tree item, the store Archive, is selected.
// It is not a contact folder, so Next stays off and the panel names it.
TEST_F(OutlookPage, APathNotInTheTreeSelectsTheFirstFolder) {
  Open("Nowhere/Contacts");
  EXPECT_EQ(Selected(), "Archive");
  EXPECT_FALSE(page->IsPageComplete(page->tsFolder));
  EXPECT_FALSE(page->pnlFolderInfo->isHidden());
  EXPECT_EQ(FromQString(page->lblFolderInfo->text()), "Archive");
}

// Old is created and then removed, so the stored path names a folder that is gone. Matching
// ignores case ("personal folders/INBOX") and stops at the deepest level that still exists.
TEST_F(OutlookPage, ADeletedLastFolderSelectsTheDeepestThatStillExists) {
  outlook.Find({"Personal Folders", "Inbox", "Clients"})->AddFolder("Old", olContactItem);
  outlook.Find({"Personal Folders", "Inbox", "Clients"})->RemoveFolder("Old");
  Open("personal folders/INBOX/Clients/Old");
  EXPECT_EQ(Selected(), "Personal Folders/Inbox/Clients");
  EXPECT_TRUE(page->IsPageComplete(page->tsFolder));
  // The first name is looked for at any level.
  Open("Clients");
  EXPECT_EQ(Selected(), "Personal Folders/Inbox/Clients");
}

// Choosing a mail folder shows the panel with the folder's name and the hint text, updates the
// path box and reports at least one state change to the host.
TEST_F(OutlookPage, AMailFolderShowsTheInformationPanelAndKeepsNextDisabled) {
  Open("");
  // Baseline, so only the changes caused by the selection below are counted.
  const int changes = host.StateChanges;
  page->treeFolders->setCurrentItem(Node("Personal Folders/Inbox"));
  EXPECT_FALSE(page->pnlFolderInfo->isHidden());
  EXPECT_EQ(FromQString(page->lblFolderInfo->text()), "Inbox");
  EXPECT_EQ(FromQString(page->Label1->text()),
            "is not a contact folder.  Please select a contact folder, or click the New Folder button above to "
            "create one.");
  EXPECT_FALSE(page->IsPageComplete(page->tsFolder));
  EXPECT_EQ(FromQString(page->ebFolderPath->text()), "Personal Folders/Inbox");
  EXPECT_GT(host.StateChanges, changes);
  page->treeFolders->setCurrentItem(Node("Personal Folders/Inbox/Clients"));
  EXPECT_TRUE(page->pnlFolderInfo->isHidden());
  EXPECT_TRUE(page->IsPageComplete(page->tsFolder));
}

// Inbox has children and holds mail, so double-clicking it requests nothing. Clients, a leaf
// contact folder, requests Next exactly once.
TEST_F(OutlookPage, DoubleClickOnALeafPressesNext) {
  Open("");
  page->treeFolders->setCurrentItem(Node("Personal Folders/Inbox"));
  page->treeFoldersDblClick();
  EXPECT_EQ(host.NextRequests, 0);
  page->treeFolders->setCurrentItem(Node("Personal Folders/Inbox/Clients"));
  page->treeFoldersDblClick();
  EXPECT_EQ(host.NextRequests, 1);
  // Finishing writes the selected folder's path back to PathText.
  page->NextPage();
  EXPECT_TRUE(page->Finished);
  EXPECT_EQ(page->PathText, "Personal Folders/Inbox/Clients");
}

TEST_F(OutlookPage, ARightClickSelectsTheFolderUnderThePointer) {
  Open("");
  // The page must be shown so the viewport has geometry. scrollToItem makes sure the item's
  // rectangle is in view before its centre is used.
  page->show();
  QTreeWidgetItem* inbox = Node("Personal Folders/Inbox");
  page->treeFolders->scrollToItem(inbox);
  const QPoint at = page->treeFolders->visualItemRect(inbox).center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), page->treeFolders->viewport()->mapToGlobal(QPointF(at)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // The press goes straight to the viewport, which is where the tree view receives mouse events.
  QApplication::sendEvent(page->treeFolders->viewport(), &press);
  EXPECT_EQ(Selected(), "Personal Folders/Inbox");
  page->hide();
}

// With nothing selected, the dialog hides the subfolder box and the folder goes to the top. It is
// created as a contact folder and becomes the selection.
TEST_F(OutlookPage, NewFolderWithNothingSelectedGoesToTheTop) {
  Open("");
  page->treeFolders->setCurrentItem(nullptr);
  // The fake refuses top-level folders unless this flag is set, as the next test shows.
  outlook.State().TopLevelAdd = true;
  bool boxVisible = true;
  EXPECT_EQ(NewFolder([&](TdlgNewOutlookFolder& d) {
              boxVisible = d.chkMakeSubFolder->isVisible();
              d.ebFolderName->setText("Projects");
              d.btnOK->click();
            }),
            "");
  EXPECT_FALSE(boxVisible);
  ASSERT_TRUE(outlook.Find({"Projects"}));
  EXPECT_EQ(outlook.Find({"Projects"})->DefaultItemType, olContactItem);
  EXPECT_EQ(Selected(), "Projects");
  EXPECT_TRUE(page->IsPageComplete(page->tsFolder));
}

// The subfolder box starts checked, so "Leads" is created below the selected Contacts folder.
TEST_F(OutlookPage, NewFolderBelowTheSelectedOneOrAtTheTop) {
  Open("");
  EXPECT_EQ(NewFolder([](TdlgNewOutlookFolder& d) {
              d.ebFolderName->setText("Leads");
              d.btnOK->click();
            }),
            "");
  ASSERT_TRUE(outlook.Find({"Personal Folders", "Contacts", "Leads"}));
  EXPECT_EQ(Selected(), "Personal Folders/Contacts/Leads");

  // With the box cleared the folder goes to the top, where this Outlook refuses it.
  const int saved = outlook.SavedItemCount();
  // The fake's refusal reaches Raised as an EOleException, and the selection stays where it was.
  EXPECT_EQ(NewFolder([](TdlgNewOutlookFolder& d) {
              d.ebFolderName->setText("Loose");
              d.chkMakeSubFolder->setChecked(false);
              d.btnOK->click();
            }),
            "EOleException: Cannot create a folder at the top of the folder list.");
  EXPECT_EQ(Selected(), "Personal Folders/Contacts/Leads");
  outlook.State().TopLevelAdd = true;
  EXPECT_EQ(NewFolder([](TdlgNewOutlookFolder& d) {
              d.ebFolderName->setText("Loose");
              d.chkMakeSubFolder->setChecked(false);
              d.btnOK->click();
            }),
            "");
  EXPECT_TRUE(outlook.Find({"Loose"}));
  EXPECT_FALSE(outlook.Find({"Personal Folders", "Contacts", "Leads", "Loose"}));
  EXPECT_EQ(Selected(), "Loose");
  // Neither the refused nor the accepted folder creation saved any items in the fake.
  EXPECT_EQ(outlook.SavedItemCount(), saved);
}

// The name check ignores case: "contacts" clashes with Contacts, the page raises EWizard and the
// fake's folder count is unchanged.
TEST_F(OutlookPage, ANameAlreadyUsedThereCreatesNothing) {
  Open("");
  page->treeFolders->setCurrentItem(Node("Personal Folders"));
  const size_t before = outlook.Find({"Personal Folders"})->Folders.size();
  EXPECT_EQ(NewFolder([](TdlgNewOutlookFolder& d) {
              d.ebFolderName->setText("contacts");
              d.btnOK->click();
            }),
            "EWizard: A folder with this name already exists.  Please use another name.");
  EXPECT_EQ(outlook.Find({"Personal Folders"})->Folders.size(), before);
  // Cancelled: nothing happens.
  EXPECT_EQ(NewFolder([](TdlgNewOutlookFolder& d) { d.btnCancel->click(); }), "");
  EXPECT_EQ(outlook.Find({"Personal Folders"})->Folders.size(), before);
}

// A slash inside a folder name is stored escaped as "\/". The tree and the path box show it plain.
TEST_F(OutlookPage, TheShownPathIsUnescapedWhileTheStoredOneIsEscaped) {
  outlook.Find({"Personal Folders"})->AddFolder("A/B", olContactItem);
  auto config = TPersistentConfiguration::Create<TOutlookExportConfiguration>();
  config->Path->Value = "Personal Folders/A\\/B";
  page->LoadConfiguration(config.get());
  Open(page->PathText);
  EXPECT_EQ(Selected(), "Personal Folders/A/B");
  EXPECT_EQ(FromQString(page->ebFolderPath->text()), "Personal Folders/A/B");
  // Moving away and back makes the saved path come from the selection rather than from the loaded
  // text.
  page->treeFolders->setCurrentItem(Node("Personal Folders/Contacts"));
  page->treeFolders->setCurrentItem(Node("Personal Folders/A/B"));
  page->PageLeave(page->tsFolder, false);
  // Cleared so that the check below can only pass if SaveConfiguration writes the value again.
  config->Path->Value.clear();
  page->SaveConfiguration(config.get());
  EXPECT_EQ(config->Path->Value, "Personal Folders/A\\/B");
}

// With the ProgID unregistered, creating Outlook fails. Prepare and PageEnter raise the same
// connector error wrapping the OLE one, the captions are restored and no connector is kept.
TEST_F(OutlookPage, WithoutOutlookThePageIsNotShownAndItsCaptionsComeBack) {
  UnregisterOleClass(OutlookApplicationProgID);
  const std::string expected =
      "ETovaConnector: There was a problem connecting to Microsoft Outlook.\r\n (EOleSysError: Invalid class string.)";
  EXPECT_EQ(Raised([&] { page->Prepare(); }), expected);
  EXPECT_EQ(Raised([&] { page->PageEnter(page->tsFolder, false); }), expected);
  EXPECT_EQ(FromQString(page->lblFolderPathCaption->text()), "Folder:");
  EXPECT_FALSE(page->ebFolderPath->isHidden());
  EXPECT_FALSE(page->FolderConnector);
}

// One unreadable folder anywhere makes the refresh raise and leaves the tree with no items at all,
// not just a missing branch.
TEST_F(OutlookPage, AFolderThatCannotBeReadLeavesTheTreeEmpty) {
  Open("");
  outlook.Find({"Archive", "Mail"})->Unreadable = true;
  EXPECT_EQ(Raised([&] { page->RefreshFolderList(); }), "EOleException: The folder cannot be read.");
  EXPECT_EQ(page->treeFolders->topLevelItemCount(), 0);
  EXPECT_EQ(FromQString(page->lblFolderPathCaption->text()), "Folder:");
}

// Each case gives a type string, a name, a top-level flag and the expected image. Type "0" with
// "Inbox" gives 8 but "inbox" gives 7, so names match by case. "Outbox" gives 12 with type "0" but
// 7 with type "6", and "Inbox" with type "1" gives 4, so type rules come first. An unknown type
// "x" gives 7.
TEST(OutlookFolderImages, TheFirstRuleThatHoldsChoosesTheImage) {
  struct Case {
    const char *type, *name;
    bool top;
    int image;
  } cases[] = {
      {"1", "Inbox", false, 4},         {"2", "Mailbox - Ann", true, 0},  {"3", "Tasks", false, 3},
      {"4", "Journal", false, 9},       {"5", "Notes", false, 11},       {"0", "Mailbox - Ann", true, 1},
      {"0", "Mailbox - Ann", false, 7}, {"0", "Inbox", false, 8},         {"0", "inbox", false, 7},
      {"0", "Sent Items", false, 13},   {"6", "Deleted Items", false, 5}, {"0", "Drafts", false, 6},
      {"0", "Junk E-mail", false, 10},  {"0", "Outbox", false, 12},       {"6", "Outbox", false, 7},
      {"0", "Personal Folders", true, 2}, {"6", "Discussions", false, 7}, {"x", "Inbox", false, 7},
  };
  // The streamed fields name the failing case.
  for (const Case& c : cases)
    EXPECT_EQ(OutlookFolderImageIndex(c.type, c.name, c.top), c.image) << c.type << " " << c.name << " " << c.top;
  // Fourteen images of their own, no two alike.
  for (int i = 0; i < OutlookFolderImageCount; ++i)
    for (int j = i + 1; j < OutlookFolderImageCount; ++j)
      EXPECT_NE(OutlookFolderImage(i).pixmap(16, 16).toImage(), OutlookFolderImage(j).pixmap(16, 16).toImage())
          << i << " " << j;
}

}  // namespace outlook_page_test
