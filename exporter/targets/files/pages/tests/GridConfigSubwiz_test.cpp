/*
 * Tests the grid-configuration page through TPage, which gives the page a counting host and an
 * optional host parameter, sets the offered fields and then starts the page. Its helpers read the
 * catalogue list and the grid cells as strings, and they drive row and entry selection, so each
 * check can compare one comma-joined text. The cases cover catalogue filtering, layout text and
 * layout files, removing and adding rows with the move through both steps to the finish, a table
 * of row moves, insertion with label editing, and an optional screenshot. Each case builds a fresh
 * TPage, so no page state carries over between cases, and host counters are only compared as
 * before-and-after differences.
 */
#include "exporter/targets/files/pages/GridConfigSubwiz.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/classes.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace fs = std::filesystem;

namespace {

// A host that counts the state changes its page reports.
class TCountingHost : public TWizardHostForm {
public:
  // Each report from the page adds one; tests compare the count before and after an action, never
  // an absolute value.
  void SubWizardStateChanged(TSubWizardForm*) override { ++StateChanges; }
  void SubWizardFinished(TSubWizardForm*) override { ++Finishes; }
  int StateChanges = 0;
  int Finishes = 0;
};

// The constructor's order matters: host parameters are set before the page is created, and the
// offered fields are set before Start.
struct TPage {
  TCountingHost Host;
  TStringList Parameters;
  TGridConfigSubwizard* Page = nullptr;

  // Params, when not empty, becomes the host's only parameter line, for example
  // "CustomFieldNameUser1=Shoe size"; Custom picks the subclass that offers %-prefixed custom
  // fields, and the cast gives both branches the base type.
  explicit TPage(const std::string& Fields = "", bool Custom = true, const std::string& Params = "") {
    if (!Params.empty()) Parameters.Add(Params);
    Host.SetParameters(&Parameters);
    Page = Custom ? static_cast<TGridConfigSubwizard*>(TSubWizardForm::Create<TGridConfigSubwizardWithCustomFields>(&Host))
                  : TSubWizardForm::Create<TGridConfigSubwizard>(&Host);
    Page->SetAvailableFields(Fields);
    Page->Start();
  }

  // Lists lbAllFields in display order, including the "---" separator entries, so tests can check
  // the grouping too.
  std::vector<std::string> Catalogue() const {
    std::vector<std::string> out;
    for (int i = 0; i < Page->lbAllFields->count(); ++i) out.push_back(FromQString(Page->lbAllFields->item(i)->text()));
    return out;
  }
  // Row and Column must name an existing item, because the text is read from the returned item
  // without a null check.
  std::string Cell(int Row, int Column) const { return FromQString(Page->gridLayout->item(Row, Column)->text()); }
  // The "Field" texts of the rows, joined by ",".
  std::string Fields() const {
    std::string out;
    for (int r = 0; r < Page->gridLayout->rowCount(); ++r) out += (r ? "," : "") + Cell(r, TGridConfigSubwizard::colField);
    return out;
  }
  // Same joining as Fields over colNumber, so three rows read "1,2,3".
  std::string Numbers() const {
    std::string out;
    for (int r = 0; r < Page->gridLayout->rowCount(); ++r) out += (r ? "," : "") + Cell(r, TGridConfigSubwizard::colNumber);
    return out;
  }
  // The selection is cleared first, so Rows replaces any earlier selection; each index is selected
  // with the Rows flag so the whole row counts, and an empty vector leaves nothing selected.
  void SelectRows(const std::vector<int>& Rows) {
    Page->gridLayout->clearSelection();
    for (int r : Rows) Page->gridLayout->selectionModel()->select(
        Page->gridLayout->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Row indexes come back in ascending order whatever order they were selected in, which lets
  // tests compare them to sorted literals.
  std::vector<int> Selected() const {
    std::vector<int> rows;
    for (int r = 0; r < Page->gridLayout->rowCount(); ++r)
      if (Page->gridLayout->selectionModel()->isRowSelected(r, QModelIndex())) rows.push_back(r);
    return rows;
  }
  // Matches the exact displayed text; a text that no entry shows selects nothing, and the order of
  // Texts does not matter.
  void SelectEntries(const std::vector<std::string>& Texts) {
    Page->lbAllFields->clearSelection();
    for (int i = 0; i < Page->lbAllFields->count(); ++i)
      for (const std::string& t : Texts)
        if (FromQString(Page->lbAllFields->item(i)->text()) == t) Page->lbAllFields->item(i)->setSelected(true);
  }
};

TEST(GridConfigSubwizard, CatalogueFollowsTheAvailableFields) {
  {
    // None named: the whole catalogue, RecordType first, each group after one separator.
    TPage p("");
    // An empty field string offers the whole catalogue.
    const std::vector<std::string> all = p.Catalogue();
    ASSERT_GT(all.size(), 100u);
    EXPECT_EQ(all[0], "Record Type");
    EXPECT_EQ(all[1], "---");
    EXPECT_EQ(all[2], "Full Name");
    EXPECT_NE(all.back(), "---");
    int separators = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] != "---") continue;
      ++separators;
      // all[0] is checked to be "Record Type", so a separator never sits at index 0 and all[i - 1]
      // stays in range.
      EXPECT_NE(all[i - 1], "---") << "two separators in a row at " << i;
    }
    EXPECT_EQ(separators, 15);
  }
  {
    // Only the named fields, in catalogue order; RecordType although not named; a custom
    // field under its label in a group of its own.
    TPage p(" FirstName ;LastName;;%Region|Sales Region");
    // Names are trimmed, the empty item between ";;" is skipped, and "%Region|Sales Region" is
    // listed under its label after its own separator.
    EXPECT_EQ(p.Catalogue(), (std::vector<std::string>{"Record Type", "---", "Name - First", "Name - Last", "---",
                                                       "Sales Region"}));
    // The text is returned exactly as given, spaces and empty item included, not rebuilt from the
    // catalogue.
    EXPECT_EQ(p.Page->AvailableFieldsText(), " FirstName ;LastName;;%Region|Sales Region");
  }
  {
    // The plain page offers no custom fields.
    TPage p("FirstName;%Region|Sales Region", false);
    // The plain page drops %Region, and with it the separator that would have started the custom
    // group.
    EXPECT_EQ(p.Catalogue(), (std::vector<std::string>{"Record Type", "---", "Name - First"}));
  }
  {
    // A host parameter names a user field: the catalogue shows both names, a loaded layout only
    // the plain one.
    TPage p("User1;User2", true, "CustomFieldNameUser1=Shoe size");
    // Only User1 is named by the parameter, so only it gets the "(Shoe size)" suffix; User2 keeps
    // its plain name.
    EXPECT_EQ(p.Catalogue(), (std::vector<std::string>{"Record Type", "---", "User 1 (Shoe size)", "User 2"}));
    p.Page->LoadLayout("User1");
    // A loaded layout row shows the plain field name even though the catalogue entry carries the
    // suffix.
    EXPECT_EQ(p.Fields(), "User 1");
  }
}

TEST(GridConfigSubwizard, LayoutTextAndFiles) {
  TPage p("FirstName;LastName;%Region|Sales Region");
  // The default layout is not filtered by the catalogue; a custom column not offered is dropped.
  p.Page->LoadLayout("");
  // An empty layout gives ten default rows, although only three fields are offered.
  EXPECT_EQ(p.Page->gridLayout->rowCount(), 10);
  // Trace: FirstName keeps the label "Given", %Region is offered and kept, %Other is not offered
  // and is dropped, and LastName follows, so three rows numbered 1 to 3.
  p.Page->LoadLayout("FirstName|Given;%Region;%Other;LastName");
  EXPECT_EQ(p.Fields(), "Name - First,Sales Region,Name - Last");
  EXPECT_EQ(p.Numbers(), "1,2,3");
  EXPECT_EQ(p.Cell(1, TGridConfigSubwizard::colFieldId), "%Region");
  // Only the kept rows are written back; %Other is gone, and FirstName keeps its "|Given" label.
  EXPECT_EQ(p.Page->GetLayoutText(), "FirstName|Given;%Region;LastName");

  // The process id in the folder name keeps concurrent test processes from sharing the file.
  const fs::path dir = fs::temp_directory_path() / ("velmora_kvxgl_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "layout.kvxgl").string();
  p.Page->SaveLayoutFile(file);
  // One "id:label" line per row, each ending in CRLF; %Region and LastName are written with the
  // labels "Region" and "Name - Last".
  EXPECT_EQ(ostest::ReadFile(file), "FirstName:Given\r\n%Region:Region\r\nLastName:Name - Last\r\n");
  // Lines naming a field not offered, with no colon or a colon first are skipped.
  ostest::WriteFile(file, " lastname : Surname \r\nEmail:Mail\r\n:x\r\nnothing\r\n%region:Area\n");
  const int before = p.Host.StateChanges;
  p.Page->LoadLayoutFile(file);
  EXPECT_EQ(p.Fields(), "Name - Last,Sales Region");
  EXPECT_EQ(p.Cell(0, TGridConfigSubwizard::colLabel), "Surname");
  EXPECT_EQ(p.Cell(0, TGridConfigSubwizard::colFieldId), "LastName");
  // Loading a file must report at least one state change to the host so the wizard can refresh.
  EXPECT_GT(p.Host.StateChanges, before);
  fs::remove_all(dir);
}

TEST(GridConfigSubwizard, NextNeedsAColumnAndTheOptionsFinish) {
  TPage p("FirstName;LastName");
  p.Page->LoadLayout("FirstName");
  // One grid row is enough for the step to be valid.
  EXPECT_TRUE(p.Page->ValidateCurrentPage());
  EXPECT_EQ(p.Page->GetStepDescription(), "Grid setup - Select fields");
  p.SelectRows({0});
  p.Page->btnRemove->click();
  // Removing the only row leaves an empty grid, which makes the step invalid and disables both
  // Remove and Save layout.
  EXPECT_EQ(p.Page->gridLayout->rowCount(), 0);
  EXPECT_FALSE(p.Page->ValidateCurrentPage());
  EXPECT_FALSE(p.Page->btnRemove->isEnabled());
  EXPECT_FALSE(p.Page->actSaveLayout->isEnabled());
  // The first entry is selected on Start; the button adds it and walks on to the next field.
  p.SelectEntries({"Name - First"});
  p.Page->btnAddSelected->click();
  EXPECT_EQ(p.Fields(), "Name - First");
  EXPECT_EQ(p.Cell(0, TGridConfigSubwizard::colLabel), "Name - First");
  // After the add, the list selection has moved to the next entry, "Name - Last", so repeated
  // clicks add the fields one after another.
  EXPECT_EQ(FromQString(p.Page->lbAllFields->selectedItems().value(0)->text()), "Name - Last");
  EXPECT_TRUE(p.Page->ValidateCurrentPage());
  EXPECT_TRUE(p.Page->actSaveLayout->isEnabled());
  // The options step is a second tab of the same page, so Next moves within the page without
  // finishing.
  p.Page->NextPage();
  EXPECT_EQ(p.Page->CurrentPage(), p.Page->tsOptions);
  EXPECT_EQ(p.Page->GetStepDescription(), "Grid setup - Options");
  // isVisibleTo judges visibility relative to the page, so it works although the page is never
  // shown.
  EXPECT_FALSE(p.Page->chkOptions[2]->isVisibleTo(p.Page));
  p.Page->SetOptionCaption(5, "ignored");
  EXPECT_FALSE(p.Page->GetOptionChecked(7));
  // Next on the options step reports exactly one finish to the host.
  p.Page->NextPage();
  EXPECT_EQ(p.Host.Finishes, 1);
  // Coming back from the finish returns to the options step, and Previous then reaches the grid
  // with its rows unchanged.
  p.Page->ReturnFromFinish();
  EXPECT_EQ(p.Page->CurrentPage(), p.Page->tsOptions);
  p.Page->PreviousPage();
  EXPECT_EQ(p.Page->CurrentPage(), p.Page->tsGrid);
  EXPECT_EQ(p.Fields(), "Name - First");
}

TEST(GridConfigSubwizard, MovingRows) {
  struct Case {
    const char* name;
    std::vector<int> select;
    std::function<void(TGridConfigSubwizard*)> action;
    const char* fields;
    std::vector<int> selected;
  };
  // Traces, rows A to D: selected rows move as a block and the selection follows them; a block
  // that includes row 0 (up) or row 3 (down) does not move at all, even its other rows; a drag to
  // a lower row lands after the target and a drag to a higher row lands before it; -1 moves the
  // rows to the end; after a removal the row now at the first removed position is selected, or the
  // new last row when the end was removed.
  const std::vector<Case> cases = {
      {"up", {1, 2}, [](TGridConfigSubwizard* p) { p->MoveSelectedUp(); }, "B,C,A,D", {0, 1}},
      {"up with the first row", {0, 2}, [](TGridConfigSubwizard* p) { p->MoveSelectedUp(); }, "A,B,C,D", {0, 2}},
      {"down", {0, 2}, [](TGridConfigSubwizard* p) { p->MoveSelectedDown(); }, "B,A,D,C", {1, 3}},
      {"down with the last row", {1, 3}, [](TGridConfigSubwizard* p) { p->MoveSelectedDown(); }, "A,B,C,D", {1, 3}},
      {"dragged down lands after the target", {0}, [](TGridConfigSubwizard* p) { p->MoveSelectedRowsTo(2); },
       "B,C,A,D", {2}},
      {"dragged up lands before it", {3}, [](TGridConfigSubwizard* p) { p->MoveSelectedRowsTo(1); }, "A,D,B,C", {1}},
      {"dropped below the last row", {0, 1}, [](TGridConfigSubwizard* p) { p->MoveSelectedRowsTo(-1); },
       "C,D,A,B", {2, 3}},
      {"dropped on itself", {1}, [](TGridConfigSubwizard* p) { p->MoveSelectedRowsTo(1); }, "A,B,C,D", {1}},
      {"removed", {1, 2}, [](TGridConfigSubwizard* p) { p->RemoveSelectedRows(); }, "A,D", {1}},
      {"removed at the end", {3}, [](TGridConfigSubwizard* p) { p->RemoveSelectedRows(); }, "A,B,C", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page per case, so each case starts from A,B,C,D with no selection left over.
    TPage p("%A;%B;%C;%D");
    p.Page->LoadLayout("%A;%B;%C;%D");
    ASSERT_EQ(p.Fields(), "A,B,C,D");
    p.SelectRows(c.select);
    c.action(p.Page);
    EXPECT_EQ(p.Fields(), c.fields);
    EXPECT_EQ(p.Selected(), c.selected);
    // Row numbers stay 1, 2, 3 ... whatever moved.
    std::string numbers;
    // Expected numbers are built as 1 to n, so the number column must be renumbered after every
    // move or removal.
    for (int r = 0; r < p.Page->gridLayout->rowCount(); ++r) numbers += (r ? "," : "") + std::to_string(r + 1);
    EXPECT_EQ(p.Numbers(), numbers);
  }
}

TEST(GridConfigSubwizard, InsertingAtARowAndEditingLabels) {
  TPage p("FirstName;LastName;Email");
  p.Page->LoadLayout("FirstName;LastName");
  p.SelectEntries({"Email", "Record Type"});
  // Selected entries are inserted in catalogue order, so Record Type comes before Email although
  // Email was named first; the new rows become selected and the list selection is cleared.
  p.Page->InsertSelectedFieldsAt(1);
  EXPECT_EQ(p.Fields(), "Name - First,Record Type,Email,Name - Last");
  EXPECT_EQ(p.Selected(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(p.Page->lbAllFields->selectedItems().isEmpty());

  // A label equal to its field is grey; after editing it is drawn normally.
  QTableWidgetItem* label = p.Page->gridLayout->item(1, TGridConfigSubwizard::colLabel);
  // A label equal to its field's name is drawn in GridDefaultLabelColor, while the field column is
  // drawn bold.
  EXPECT_EQ(label->foreground().color(), QColor::fromRgb(GridDefaultLabelColor));
  EXPECT_TRUE(p.Page->gridLayout->item(1, TGridConfigSubwizard::colField)->font().bold());
  std::string prompt;
  // The handler is registered before the click because the dialog opens modally during the click;
  // it records the prompt, then enters "Kind" and accepts.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        prompt = FromQString(dialog->windowTitle() + "|" + dialog->labelText() + "|" + dialog->textValue());
        dialog->setTextValue("Kind");
        dialog->accept();
      },
      "QInputDialog");
  p.Page->btnEditLabel->click();
  // The dialog offers the label of the first selected row, and the new text is applied to both
  // selected rows.
  EXPECT_EQ(prompt, "Edit field label|Enter new field label|Record Type");
  EXPECT_EQ(p.Cell(1, TGridConfigSubwizard::colLabel), "Kind");
  EXPECT_EQ(p.Cell(2, TGridConfigSubwizard::colLabel), "Kind");
  // After editing, the foreground role is cleared rather than set to a new colour, so the item
  // falls back to the normal text colour.
  EXPECT_FALSE(p.Page->gridLayout->item(1, TGridConfigSubwizard::colLabel)->data(Qt::ForegroundRole).isValid());
}

}  // namespace

namespace {

// VELMORA_SCREENSHOT=path saves a picture of the columns step with the default layout, for
// looking at the page under a real X server; otherwise nothing runs.
TEST(GridConfigSubwizard, ScreenshotOnRequest) {
  const char* path = std::getenv("VELMORA_SCREENSHOT");
  // Without the variable the case is reported as skipped, not passed.
  if (!path) GTEST_SKIP() << "VELMORA_SCREENSHOT not set";
  TPage p("FirstName;LastName;Email;Phone;City;%Region|Sales Region");
  p.Page->LoadLayout("FullName;CompanyName|Firm;Email;%Region");
  p.SelectRows({1});
  p.Page->show();
  // The predicate never becomes true, so events are pumped for the whole 300 period, giving the
  // shown page time to lay out and paint.
  testsupport::PumpEventsUntil([] { return false; }, 300);
  // The path is converted from the local 8-bit encoding, as the environment supplies it.
  EXPECT_TRUE(p.Page->grab().save(QString::fromLocal8Bit(path)));
}

}  // namespace
