/*
 * Tests contact merging and its field-resolve dialog under Qt, answering the modal dialog through
 * a polling watcher that acts on it once it becomes the active modal widget. The MergeContacts
 * tests check when the dialog is skipped, what it is preloaded with, and what the merged contact
 * holds. The form tests check candidate de-duplication, default choices, the placing of the
 * custom-field boxes, and moving phones between keep and discard. The last test runs the main data
 * module's merge command on a memory table, with the keyword manager and settings set up before
 * and freed after the scope holding the module.
 */
#include "capture/app/forms/MergeFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "components/records/zanContact.h"
#include "testing/qt/qtTestSupport.h"

namespace {

// Acts on the merge dialog whenever it shows, and counts how often it did.
class TDialogWatcher {
public:
  // The timer fires every 5 ms whenever an event loop runs, including the dialog's own modal loop,
  // so the action runs while the merge call is still blocked in the dialog.
  explicit TDialogWatcher(std::function<void(TMergeForm&)> Action) : FAction(std::move(Action)) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* form = qobject_cast<TMergeForm*>(QApplication::activeModalWidget());
      // FLast stops the same dialog from being handled twice while it is still visible and closing
      // after the action.
      if (!form || !form->isVisible() || form == FLast) return;
      FLast = form;
      ++Shown;
      FAction(*form);
    });
    FTimer.start();
  }
  // Counts the dialogs acted on; a test expecting 0 proves the merge never opened the dialog.
  int Shown = 0;

private:
  std::function<void(TMergeForm&)> FAction;
  TMergeForm* FLast = nullptr;
  // Member timer: destroying the watcher stops the polling, so it never outlives the test's locals
  // captured by the action.
  QTimer FTimer;
};

void ClickOK(TMergeForm& Form) { Form.btnOK->click(); }

// Returns the row texts in order, so a whole list compares against one vector literal.
std::vector<std::string> Items(const QListWidget* List) {
  std::vector<std::string> items;
  for (int i = 0; i < List->count(); ++i) items.push_back(List->item(i)->text().toStdString());
  return items;
}

std::vector<std::string> Items(const QComboBox* Box) {
  std::vector<std::string> items;
  for (int i = 0; i < Box->count(); ++i) items.push_back(Box->itemText(i).toStdString());
  return items;
}

// With zero contacts or one contact there is nothing to merge: the call returns false and merged
// stays null.
TEST(MergeContacts, FewerThanTwoContactsMergeNothing) {
  TzanContactList contacts;
  std::unique_ptr<TzanContact> merged;
  EXPECT_FALSE(MergeContacts(contacts, {}, merged));
  contacts.AddNew()->Company = "Acme";
  EXPECT_FALSE(MergeContacts(contacts, {}, merged));
  EXPECT_EQ(merged, nullptr);
}

// Names match exactly and job titles differ only in case, so nothing needs asking; a dialog would
// be cancelled and fail the test. Phones 555-0100 (types 1 and 2) collapse into one and 555-0101
// follows, giving two phones with every type reset to 0.
TEST(MergeContacts, AgreeingContactsMergeWithoutTheDialog) {
  TzanContactList contacts;
  TzanContact& a = *contacts.AddNew();
  a.Name.First = "Ann";
  a.Name.Last = "Lee";
  a.JobTitle = "Sales Manager";
  a.AddPhone("555-0100", 1);
  TzanContact& b = *contacts.AddNew();
  b.Name.First = "Ann";
  b.Name.Last = "Lee";
  b.JobTitle = "SALES MANAGER";
  b.Company = "Acme";
  b.AddPhone("555-0100", 2);
  b.AddPhone("555-0101", 3);
  TDialogWatcher watcher([](TMergeForm& Form) { Form.btnCancel->click(); });
  std::unique_ptr<TzanContact> merged;
  ASSERT_TRUE(MergeContacts(contacts, {}, merged));
  EXPECT_EQ(watcher.Shown, 0);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->Name.First, "Ann");
  EXPECT_EQ(merged->Name.Last, "Lee");
  // The first spelling seen; the empty company gives way to the filled one.
  EXPECT_EQ(merged->JobTitle, "Sales Manager");
  EXPECT_EQ(merged->Company, "Acme");
  EXPECT_EQ(merged->City, "");
  ASSERT_EQ(merged->PhoneCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(merged->GetPhoneType(i), 0) << i;
  EXPECT_EQ(merged->GetPhoneText(1), "555-0101");
}

// The empty company is listed first, and the first non-empty candidate in contact order is
// preselected and kept on OK.
TEST(MergeContacts, DifferentCompaniesAskWithTheFirstPreselected) {
  TzanContactList contacts;
  contacts.AddNew()->Company = "";
  contacts.AddNew()->Company = "Acme";
  contacts.AddNew()->Company = "Beta";
  std::vector<std::string> seen;
  std::string preselected;
  TDialogWatcher watcher([&](TMergeForm& Form) {
    seen = Items(Form.cbCompany);
    preselected = Form.cbCompany->currentText().toStdString();
    EXPECT_EQ(Form.windowTitle().toStdString(), "Merge: Resolve Fields");
    ClickOK(Form);
  });
  std::unique_ptr<TzanContact> merged;
  ASSERT_TRUE(MergeContacts(contacts, {}, merged));
  EXPECT_EQ(watcher.Shown, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"", "Acme", "Beta"}));
  EXPECT_EQ(preselected, "Acme");
  EXPECT_EQ(merged->Company, "Acme");
}

// Cancel returns false, leaves merged null and leaves the source contacts unchanged.
TEST(MergeContacts, CancellingMergesNothing) {
  TzanContactList contacts;
  contacts.AddNew()->City = "Springfield";
  contacts.AddNew()->City = "Shelbyville";
  TDialogWatcher watcher([](TMergeForm& Form) { Form.btnCancel->click(); });
  std::unique_ptr<TzanContact> merged;
  EXPECT_FALSE(MergeContacts(contacts, {}, merged));
  EXPECT_EQ(watcher.Shown, 1);
  EXPECT_EQ(merged, nullptr);
  EXPECT_EQ(contacts.Items(0)->City, "Springfield");
}

// Each count is spread over the contacts with at most six phones per contact. For 13: contact 0
// gets i 0,2,…,10 (six), contact 1 gets the odd i 1…11 (six), and i=12 goes to a third contact,
// since i<12 fails and contact 1 is full. Every number is distinct, so only counts above six open
// the dialog.
TEST(MergeContacts, PhonesBeyondSixAreShownBeforeAnyIsDropped) {
  for (int count : {6, 8, 13}) {
    TzanContactList contacts;
    contacts.AddNew();
    contacts.AddNew();
    for (int i = 0; i < count; ++i) {
      TzanContact& c = *contacts.Items(i % 2 == 0 && i < 12 ? 0 : 1);
      if (c.PhoneCount() < 6) c.AddPhone("555-01" + std::to_string(10 + i), 1);
      else contacts.AddNew()->AddPhone("555-01" + std::to_string(10 + i), 1);
    }
    std::vector<std::string> keep, discard;
    TDialogWatcher watcher([&](TMergeForm& Form) {
      keep = Items(Form.lbPhoneKeep);
      discard = Items(Form.lbPhoneDiscard);
      ClickOK(Form);
    });
    std::unique_ptr<TzanContact> merged;
    ASSERT_TRUE(MergeContacts(contacts, {}, merged)) << count;
    EXPECT_EQ(watcher.Shown, count > 6 ? 1 : 0) << count;
    if (count > 6) {
      EXPECT_EQ(keep.size(), 6u) << count;
      // The first six phones go to the keep list and the remaining count-6 go to discard.
      EXPECT_EQ(discard.size(), static_cast<size_t>(count - 6)) << count;
    }
    ASSERT_EQ(merged->PhoneCount(), 6) << count;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(merged->GetPhoneType(i), 0);
  }
}

// Venue names merge ignoring case, keeping the first spelling, and the custom values named in the
// list are taken from whichever contact has them, all without the dialog.
TEST(MergeContacts, VenuesAndCustomFieldsMerge) {
  TzanContactList contacts;
  TzanContact& a = *contacts.AddNew();
  a.VenueList.AddVenue("Main Hall", static_cast<VenueType>(0));
  a.CustomFieldValues.SetValue("Budget", "10k");
  TzanContact& b = *contacts.AddNew();
  b.VenueList.AddVenue("main hall", static_cast<VenueType>(0));
  b.VenueList.AddVenue("Annex", static_cast<VenueType>(0));
  b.CustomFieldValues.SetValue("Region", "West");
  TDialogWatcher watcher([](TMergeForm& Form) { Form.btnCancel->click(); });
  std::unique_ptr<TzanContact> merged;
  ASSERT_TRUE(MergeContacts(contacts, {"Budget", "Region"}, merged));
  EXPECT_EQ(watcher.Shown, 0);
  ASSERT_EQ(merged->VenueList.Count(), 2);
  EXPECT_EQ(merged->VenueList.GetText(0), "Main Hall");
  EXPECT_EQ(merged->VenueList.GetText(1), "Annex");
  EXPECT_EQ(merged->CustomFieldValues.GetValue("Budget"), "10k");
  EXPECT_EQ(merged->CustomFieldValues.GetValue("Region"), "West");
}

// Trace: "  " becomes the empty candidate, "SPRINGFIELD" duplicates "Springfield" ignoring case,
// "" duplicates the empty one, and " Shelbyville" stays with its leading space. ResolveDefaults
// returns true because the box disagrees, and it selects the first non-empty text.
TEST(MergeForm, CandidatesKeepTheEmptyOneFirstAndOnce) {
  TMergeForm form;
  AddCandidate(form.cbCity, "Springfield");
  AddCandidate(form.cbCity, "  ");
  AddCandidate(form.cbCity, "SPRINGFIELD");
  AddCandidate(form.cbCity, "");
  AddCandidate(form.cbCity, " Shelbyville");
  EXPECT_EQ(Items(form.cbCity), (std::vector<std::string>{"", "Springfield", " Shelbyville"}));
  EXPECT_TRUE(ResolveDefaults(form));
  EXPECT_EQ(form.cbCity->currentText().toStdString(), "Springfield");
  // Only the empty candidate: the box stays empty and agrees.
  TMergeForm empty;
  AddCandidate(empty.cbZip, "");
  AddCandidate(empty.cbZip, "");
  EXPECT_FALSE(ResolveDefaults(empty));
  EXPECT_EQ(empty.cbZip->count(), 0);
  // No phones: both lists are disabled.
  EXPECT_FALSE(empty.lbPhoneKeep->isEnabled());
  EXPECT_FALSE(empty.lbPhoneDiscard->isEnabled());
}

// Where the custom boxes lie on their panel once the dialog's layouts have run: a full row is
// 333 wide at 8, a pair 161 at 8 and 166 at 175, rows 6 apart from the top value 6.
struct TBoxPlace {
  // Index is the position in CustomBoxes; Row runs 0 to 7.
  int Index;
  int Row;
  enum { Full, Left, Right } Column;
};

// Example with RowHeight 22: row 7 right gives top 6+7*28=202 and QRect(175,202,166,22); 175 is
// 8+161 plus a 6 gap, and 175+166 ends at 341, like 8+333.
QRect PlaceRect(const TBoxPlace& Place, int RowHeight) {
  const int top = 6 + Place.Row * (RowHeight + 6);
  if (Place.Column == TBoxPlace::Full) return QRect(8, top, 333, RowHeight);
  if (Place.Column == TBoxPlace::Left) return QRect(8, top, 161, RowHeight);
  return QRect(175, top, 166, RowHeight);
}

// Only the listed indices are checked. The layouts settle through queued events, so events are
// pumped until every rect matches, then each is asserted to print the actual geometry on failure.
void ExpectPlaces(TMergeForm& Form, const std::vector<TBoxPlace>& Places, int Count) {
  Form.LayoutCustomBoxes(Count);
  // The row height comes from the name box's size hint, so the expected rects follow the platform
  // style.
  const int height = Form.cbName->sizeHint().height();
  auto placed = [&] {
    for (const TBoxPlace& place : Places)
      if (Form.CustomBoxes[static_cast<size_t>(place.Index)]->geometry() != PlaceRect(place, height)) return false;
    return true;
  };
  testsupport::PumpEventsUntil(placed);
  for (const TBoxPlace& place : Places) {
    const QRect r = Form.CustomBoxes[static_cast<size_t>(place.Index)]->geometry();
    const QRect want = PlaceRect(place, height);
    EXPECT_EQ(r, want) << Count << " boxes, box " << place.Index << ": " << r.x() << "," << r.y() << " " << r.width()
                       << "x" << r.height() << " instead of " << want.x() << "," << want.y() << " " << want.width()
                       << "x" << want.height();
  }
}

// Nine boxes in eight rows: the first seven take full rows and only the last two share row 7. Each
// box sits on the custom-field panel and carries its index in the Tag property.
TEST(MergeForm, CustomBoxesFillEightRows) {
  TMergeForm form;
  EXPECT_EQ(form.objectName().toStdString(), "MergeForm");
  EXPECT_GE(form.minimumWidth(), 645);
  EXPECT_GE(form.minimumHeight(), 455);
  form.show();
  ExpectPlaces(form,
               {{0, 0, TBoxPlace::Full}, {1, 1, TBoxPlace::Full}, {2, 2, TBoxPlace::Full}, {3, 3, TBoxPlace::Full},
                {4, 4, TBoxPlace::Full}, {5, 5, TBoxPlace::Full}, {6, 6, TBoxPlace::Full}, {7, 7, TBoxPlace::Left},
                {8, 7, TBoxPlace::Right}},
               9);
  ASSERT_EQ(form.CustomBoxes.size(), 9u);
  EXPECT_EQ(form.CustomBoxes[8]->parentWidget(), form.pnlCustomFields);
  EXPECT_EQ(form.CustomBoxes[8]->property("Tag").toInt(), 8);
  // Sixteen: all in pairs; seventeen are cut to sixteen; fewer reuse the boxes.
  ExpectPlaces(form, {{0, 0, TBoxPlace::Left}, {1, 0, TBoxPlace::Right}, {14, 7, TBoxPlace::Left}, {15, 7, TBoxPlace::Right}},
               17);
  ASSERT_EQ(form.CustomBoxes.size(), 16u);
  QComboBox* firstBox = form.CustomBoxes[0];
  // Shrinking to three keeps the first box object, so existing boxes are reused and not recreated.
  ExpectPlaces(form, {{0, 0, TBoxPlace::Full}, {2, 2, TBoxPlace::Full}}, 3);
  ASSERT_EQ(form.CustomBoxes.size(), 3u);
  EXPECT_EQ(form.CustomBoxes[0], firstBox);
}

// A discarded phone is appended to the discard list and selected there, while the keep list's
// current row stays at the same index.
TEST(MergeForm, KeepAndDiscardMoveTheSelectedItem) {
  TMergeForm form;
  for (const char* phone : {"1", "2", "3", "4", "5", "6"}) form.lbPhoneKeep->addItem(phone);
  form.lbPhoneDiscard->addItem("7");
  form.UpdateActions();
  // Nothing selected: no move.
  form.lbPhoneKeep->setCurrentRow(-1);
  form.lbPhoneDiscard->setCurrentRow(-1);
  form.UpdateActions();
  EXPECT_FALSE(form.actPhoneKeep->isEnabled());
  EXPECT_FALSE(form.actPhoneDiscard->isEnabled());

  form.lbPhoneKeep->setCurrentRow(1);
  // Changing the current row alone updates the action, without another UpdateActions call.
  EXPECT_TRUE(form.actPhoneDiscard->isEnabled());
  form.actPhoneDiscard->trigger();
  EXPECT_EQ(Items(form.lbPhoneKeep), (std::vector<std::string>{"1", "3", "4", "5", "6"}));
  EXPECT_EQ(Items(form.lbPhoneDiscard), (std::vector<std::string>{"7", "2"}));
  EXPECT_EQ(form.lbPhoneKeep->currentRow(), 1);
  EXPECT_EQ(form.lbPhoneDiscard->currentRow(), 1);

  // Room in the keep list: appended there.
  form.lbPhoneDiscard->setCurrentRow(0);
  form.actPhoneKeep->trigger();
  EXPECT_EQ(Items(form.lbPhoneKeep), (std::vector<std::string>{"1", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(form.lbPhoneKeep->currentRow(), 5);
  EXPECT_EQ(Items(form.lbPhoneDiscard), (std::vector<std::string>{"2"}));

  // A full keep list: the kept item replaces the selected one, which is discarded.
  form.lbPhoneKeep->setCurrentRow(0);
  form.lbPhoneDiscard->setCurrentRow(0);
  form.actPhoneKeep->trigger();
  EXPECT_EQ(Items(form.lbPhoneKeep), (std::vector<std::string>{"2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(Items(form.lbPhoneDiscard), (std::vector<std::string>{"1"}));
  EXPECT_EQ(form.lbPhoneDiscard->currentRow(), 0);
}

}  // namespace

// ---- the merge command of the main data module, through the dialog ----

#include "capture/app/KeywordManager.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/tests/MainDMShell.h"

namespace {

// Three rows are added and the first two are selected by bookmark; the dialog opens only because
// the cities differ, and the action picks the second city.
TEST(MergeSelectedRecords, TheDialogsMergeReplacesTheSelectedRecords) {
  InitKeywordManager();
  InitProgramSettings();
  {
    maindmtest::TScratchDataFolder data;
    maindmtest::TRecordingForm form;
    TdmMain dm;
    form.Table = &dm.tblContacts;
    // The module calls whatever merge procedure is set here, so this wires in the dialog-backed
    // MergeContacts.
    dm.MergeProcedure = MergeContacts;
    memtable::TMemTable& table = dm.tblContacts;
    auto add = [&](const char* company, const char* city, const char* context, int32_t tags) {
      table.Append();
      table.FieldByName("Company").SetAsString(company);
      table.FieldByName("City").SetAsString(city);
      table.FieldByName("Phone1").SetAsString("555-0100");
      table.FieldByName("Context").SetAsString(context);
      table.FieldByName("UserTags").SetAsInteger(tags);
      table.Post();
      // The bookmark of the posted row is what the grid selection holds.
      return table.GetBookmarkStr();
    };
    const std::string first = add("", "Springfield", "first context", 3);
    const std::string second = add("Acme", "Shelbyville", "second context", 4);
    add("Other", "", "", 0);
    form.Grid.Selected = {first, second};
    TDialogWatcher watcher([](TMergeForm& Form) {
      // The cities disagree: the user takes the second.
      Form.cbCity->setCurrentIndex(1);
      ClickOK(Form);
    });
    dm.MergeSelectedRecords();
    EXPECT_EQ(watcher.Shown, 1);
    // The two selected rows are replaced by one merged row, which is found last, behind "Other".
    ASSERT_EQ(table.RecordCount(), 2);
    table.Last();
    EXPECT_EQ(table.FieldByName("Company").AsString(), "Acme");
    EXPECT_EQ(table.FieldByName("City").AsString(), "Shelbyville");
    EXPECT_EQ(table.FieldByName("Phone1").AsString(), "555-0100");
    EXPECT_EQ(table.FieldByName("Phone2").AsString(), "");
    // Context and UserTags come from the first selected record, while Company shows the
    // preselected "Acme"; the duplicate phone is kept once.
    EXPECT_EQ(table.FieldByName("Context").AsString(), "first context");
    EXPECT_EQ(table.FieldByName("UserTags").AsInteger(), 3);
    table.First();
    EXPECT_EQ(table.FieldByName("Company").AsString(), "Other");
    // The module's busy count must be back to zero once the command returns.
    EXPECT_EQ(form.Busy, 0);
  }
  FreeProgramSettings();
  FreeKeywordManager();
}

}  // namespace
