/*
 * Tests the single-view panel, the per-record form of data-bound edit boxes built over a TdmMain
 * data module and its contacts table. The fixture creates the custom-field slots, then builds,
 * sizes and shows the panel, and finally calls FinishCreation. Helpers name and enable custom
 * slots and append rows. The tests cover the box registry and its screen tips, the custom-field
 * and venue row layouts, and the width-driven arrangement that runs after the arrange timer. They
 * also cover watermarks tied to the labels setting, the three-part context memo, field focus, and
 * the user-tag panel with its visibility modes.
 */
#include "capture/app/forms/SingleViewPanel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/UserTagCtrls.h"
#include "components/records/CustomFields.h"
#include "testing/qt/qtTestSupport.h"
#include "ui/kvcxDBEdit.h"

namespace {

// Each test gets a fresh data module and a shown 1100 by 420 panel bound to it.
class SingleView : public ::testing::Test {
protected:
  void SetUp() override {
    dm = std::make_unique<TdmMain>();
    // The custom-field slots the window-ready step makes, without a grid.
    for (int n = 0; n < TdmMain::CustomSlotFieldCount; ++n)
      dm->GetCustomFields()->AddSlot(dm->tblContacts.FindField("CustomSlot_" + std::to_string(n)), nullptr);
    panel = std::make_unique<TSingleViewPanel>(dm.get());
    panel->resize(1100, 420);
    panel->show();
    panel->FinishCreation();
  }
  // The panel goes first, because it registers with the module's user-tag manager and leaves it on
  // destruction, so the module must still exist then.
  void TearDown() override {
    panel.reset();
    dm.reset();
  }
  // Names slots 0 to Count-1 "Field n" and marks them in use; the expected custom screen-tip
  // headers and watermarks are built from these names and slot numbers.
  void UseCustomFields(int Count) {
    for (int i = 0; i < Count; ++i) {
      TCustomFieldSlot* slot = dm->GetCustomFields()->GetSlot(i);
      slot->SetName("Field " + std::to_string(i));
      slot->Use(false);
    }
  }
  // Visibility relative to the panel, so it reflects the panel's own show and hide decisions for a
  // child.
  bool Shown(QWidget* W) const { return W->isVisibleTo(panel.get()); }
  // All expected x positions are measured inside the contact group's width.
  int FieldWidth() const { return panel->grpContact->width(); }
  // Returns the new row's bookmark, so a test can come back to it with SetBookmarkStr.
  std::string AddRow(const char* LastName) {
    dm->tblContacts.Append();
    dm->tblContacts.FieldByName("LastName").SetAsString(LastName);
    dm->tblContacts.Post();
    return dm->tblContacts.GetBookmarkStr();
  }

  std::unique_ptr<TdmMain> dm;
  std::unique_ptr<TSingleViewPanel> panel;
};

TEST_F(SingleView, RegistryHoldsEveryBoxInItsGroups) {
  // 44 boxes in all, 6 of them venue boxes and 16 custom boxes; the registry order starts at the
  // prefix box and ends with the last custom box.
  EXPECT_EQ(panel->SingleViewEdits().size(), 44u);
  ASSERT_EQ(panel->VenueEdits().size(), 6u);
  ASSERT_EQ(panel->CustomEdits().size(), 16u);
  EXPECT_EQ(panel->SingleViewEdits().front(), panel->ebPreName);
  EXPECT_EQ(panel->SingleViewEdits().back(), panel->ebCustom[15]);
  EXPECT_EQ(panel->VenueEdits()[1]->objectName(), "ebVenue2");
  EXPECT_EQ(panel->CustomEdits()[4]->parentWidget(), panel->pnlCustomFields);
  EXPECT_EQ(panel->VenueEdits()[0]->parentWidget(), panel->pnlVenueFields);
  EXPECT_EQ(panel->ebZip->DataField(), "Zip");
  EXPECT_EQ(panel->ebPreName->DataField(), "Prefix");
  // Screen tips, their glyphs, and none for controls that are no box.
  EXPECT_EQ(panel->ScreenTipFor(panel->ebPhone[3]), &panel->stFieldPhone);
  EXPECT_EQ(panel->ScreenTipFor(panel->ebVenue[5]), &panel->stFieldVenue);
  EXPECT_EQ(panel->ScreenTipFor(panel->ebCustom[2]), panel->CustomScreenTips[2].get());
  EXPECT_EQ(panel->ScreenTipFor(panel->memContext), &panel->stContext);
  EXPECT_EQ(panel->ScreenTipFor(panel->grpContact), nullptr);
  EXPECT_EQ(panel->GlyphIndex(&panel->stFieldCountry), 63);
  EXPECT_EQ(panel->GlyphIndex(&panel->stFieldAddress2), 17);
  EXPECT_EQ(panel->GlyphIndex(panel->CustomScreenTips[9].get()), 56);
  // The provider maps a glyph index to a pixmap; it returns 48 by 48 pixmaps, but the tip keeps 32
  // by 32, so the panel scales the pictures it takes.
  panel->ApplyScreenTipGlyphs([](int Index) {
    QPixmap p(48, 48);
    p.fill(QColor(Index, 0, 0));
    return p;
  });
  EXPECT_EQ(panel->stFieldState.Picture.size(), QSize(32, 32));
  // Watermarks in the field panel's font and the labels' colour.
  EXPECT_EQ(panel->ebCity->GetWatermarkFont().Color, QColor(128, 128, 192));
}

// One layout case: the mode, how many custom slots are in use, and the boxes expected per row.
struct CustomLayoutCase {
  int Mode;
  int Fields;
  std::vector<int> Rows;  // boxes shown in each visual row, top first
};

TEST_F(SingleView, CustomFieldRowsFollowTheModeAndTheFieldsInUse) {
  // Mode 4 with 5 fields gives rows of 1, 1, 1 and 2, and mode 2 with 5 gives 2 and 3. Mode 2 with
  // 12 is capped at 4 by 2, which is 8, while mode 0 or zero fields show no row.
  const CustomLayoutCase cases[] = {
      {4, 5, {1, 1, 1, 2}}, {4, 8, {2, 2, 2, 2}}, {4, 16, {4, 4, 4, 4}}, {4, 0, {}},
      {2, 5, {2, 3}},       {2, 12, {4, 4}},       {0, 16, {}},
  };
  for (const CustomLayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << ", " << c.Fields << " fields");
    // Every slot is cleared first, so each case starts from no fields in use regardless of the
    // previous case.
    for (int i = 0; i < TdmMain::CustomSlotFieldCount; ++i) dm->GetCustomFields()->GetSlot(i)->SetInUse(false);
    UseCustomFields(c.Fields);
    panel->SetCustomFieldMode(c.Mode);
    int slot = 0;
    const int W = FieldWidth();
    for (int row = 0; row < 4; ++row) {
      const int shown = row < static_cast<int>(c.Rows.size()) ? c.Rows[static_cast<size_t>(row)] : 0;
      // A row starts at the 9-pixel margin, each later box sits 2 pixels after the one before, and
      // the last box must end 9 pixels from the right.
      int right = 9;
      for (int b = 0; b < 4; ++b) {
        TkvcxDBEdit* box = panel->ebCustom[static_cast<size_t>(4 * row + b)];
        ASSERT_EQ(Shown(box), b < shown) << "box " << 4 * row + b;
        if (b >= shown) continue;
        // Shown boxes bind to slots in reading order across rows, so the k-th shown box holds
        // CustomSlot_k.
        EXPECT_EQ(box->DataField(), "CustomSlot_" + std::to_string(slot));
        EXPECT_EQ(box->GetWatermark().toStdString(), "custom:field " + std::to_string(slot));
        EXPECT_EQ(panel->ScreenTipFor(box)->Header.toStdString(), "Field " + std::to_string(slot) + " (custom)");
        EXPECT_EQ(box->x(), b == 0 ? 9 : right + 2);
        EXPECT_EQ(box->y(), TSingleViewPanel::RowHeight * row);
        right = box->x() + box->width();
        ++slot;
      }
      if (shown) {
        EXPECT_EQ(right, W - 9) << "row " << row;
      }
    }
    // The number of boxes shown is min(Fields, 4 * Mode); for example, mode 2 with 12 fields shows
    // 8.
    EXPECT_EQ(slot, std::min(c.Fields, 4 * c.Mode));
  }
  // The last case sets mode 0, and the matching "none" action is expected to be checked.
  EXPECT_TRUE(panel->actCustomNone->isChecked());
}

TEST_F(SingleView, VenueRowsSetThePanelHeight) {
  const struct {
    int Count, Height, Shown;
  } cases[] = {{2, 24, 2}, {0, 0, 0}, {5, 48, 4}, {9, 72, 6}, {-1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Count);
    panel->SetVenueRows(c.Count);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(panel->ebVenue[static_cast<size_t>(i)]), i < c.Shown) << i;
    EXPECT_EQ(panel->pnlVenueFields->height(), c.Height);
    EXPECT_EQ(panel->pnlCustomFields->y(), panel->pnlVenueFields->y() + c.Height + 1);
  }
  // The "some" action gives one row, 24 pixels high, and checks itself.
  panel->actVenuesSome->trigger();
  EXPECT_EQ(panel->pnlVenueFields->height(), 24);
  EXPECT_TRUE(panel->actVenuesSome->isChecked());
}

TEST_F(SingleView, ResizingArrangesTheBoxesAfterTheTimer) {
  for (const int width : {1100, 640, 420}) {
    SCOPED_TRACE(width);
    panel->resize(width, 420);
    // The arrangement runs only after tmrArrange fires, so events are pumped until the group has a
    // width and the timer is idle.
    ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return panel->grpContact->width() > 0 && !panel->tmrArrange->isActive(); }));
    const int W = FieldWidth();
    // Several widths derive from sqrt(W). At W = 900, the state box is 2 * 30 = 60 wide and the
    // website box is nearbyint((900 - 210) * 17 / 20), which is nearbyint(586.5) = 586.
    const double root = std::sqrt(static_cast<double>(W));
    auto right = [](QWidget* w) { return w->x() + w->width(); };
    // Margins, fixed name boxes (at least their old widths, and room for the whole watermark
    // in its font inside the frame), and the rows filled to their ends.
    EXPECT_EQ(panel->ebPreName->x(), 9);
    for (const auto& [box, least] : {std::pair<TkvcxDBEdit*, int>{panel->ebPreName, 33}, {panel->ebMiddleName, 28},
                                     {panel->ebSuffix, 33}}) {
      // The least width is the watermark's pixel advance in its own font, plus 1, plus the frame
      // on both sides.
      const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
      const int mark = QFontMetrics(box->GetWatermarkFont().Font).horizontalAdvance(box->GetWatermark());
      EXPECT_GE(box->width(), least) << box->objectName().toStdString();
      EXPECT_GE(box->width(), mark + 1 + 2 * frame) << box->objectName().toStdString();
    }
    EXPECT_EQ(panel->ebFirstName->x(), 9 + panel->ebPreName->width() + 2);
    EXPECT_EQ(right(panel->ebMiddleName), right(panel->ebTitle));
    EXPECT_EQ(right(panel->ebSuffix), right(panel->ebCompany));
    EXPECT_EQ(panel->ebLastName->x(), panel->ebDepartment->x());
    EXPECT_EQ(panel->ebDepartment->x(), right(panel->ebTitle) + 2);
    EXPECT_EQ(right(panel->ebCountry), right(panel->ebAddress1));
    EXPECT_EQ(panel->ebState->width(), static_cast<int>(std::nearbyint(2 * root)));
    // The phone boxes begin 6 pixels right of the company box, and the last one ends at the right
    // margin.
    EXPECT_EQ(panel->ebPhone[0]->x(), right(panel->ebCompany) + 6);
    EXPECT_EQ(right(panel->ebPhone[5]), W - 9);
    EXPECT_EQ(panel->ebWeb->x(), 9);
    EXPECT_EQ(panel->ebWeb->width(), static_cast<int>(std::nearbyint((W - 7 * root) * 17 / 20)));
    EXPECT_EQ(right(panel->ebEmail), W - 9);
    EXPECT_EQ(right(panel->ebVenue[1]), W - 9);
    EXPECT_EQ(panel->ebVenue[4]->x(), 9);
    // The boxes keep their rows.
    EXPECT_EQ(panel->ebCity->y(), panel->ebZip->y());
  }
}

TEST_F(SingleView, WatermarksFollowTheLabelsSetting) {
  for (const bool on : {true, false}) {
    dm->GetSettings().SetLabelsOn(on);
    panel->ApplySettings(dm->GetSettings());
    // The labels setting turns every registered box's watermark on or off and sets the check on
    // actLabels.
    for (TkvcxDBEdit* edit : panel->SingleViewEdits()) ASSERT_EQ(edit->GetWatermarkEnabled(), on);
    EXPECT_EQ(panel->actLabels->isChecked(), on);
  }
  int shown = 0;
  panel->OnShowSingleView = [&] { ++shown; };
  panel->activateWindow();
  // The shortcut only reaches the panel once it is the active window, so the test waits for
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
  panel->ebCity->setFocus();
  // The loop left labels off, so the first Ctrl+Shift+L turns them on and the second turns them
  // off; each press also calls OnShowSingleView, which makes two calls.
  QTest::keyClick(panel->ebCity, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(dm->GetSettings().LabelsOn());
  EXPECT_TRUE(panel->ebCity->GetWatermarkEnabled());
  QTest::keyClick(panel->ebCity, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(dm->GetSettings().LabelsOn());
  EXPECT_FALSE(panel->ebZip->GetWatermarkEnabled());
  EXPECT_EQ(shown, 2);
}

TEST_F(SingleView, ContextShowsThreePartsWithTheCaretAtTheContext) {
  // The parts are the text before, the context and the text after; the caret lands after the first
  // part, at 5, which is the length of "Call ".
  panel->ShowContext({"Call ", "John Smith", " today"});
  QTextEdit* memo = panel->memContext;
  EXPECT_EQ(memo->toPlainText(), "Call John Smith today");
  EXPECT_EQ(memo->textCursor().position(), 5);
  EXPECT_FALSE(memo->textCursor().hasSelection());
  // Positions 5 to 14 are "John Smith", which is expected in black, with the text around it in
  // gray.
  auto colourAt = [&](int Pos) {
    QTextCursor c(memo->document());
    c.setPosition(Pos + 1);  // the format of the character before the cursor
    return c.charFormat().foreground().color();
  };
  EXPECT_EQ(colourAt(0), QColor(Qt::gray));
  EXPECT_EQ(colourAt(5), QColor(Qt::black));
  EXPECT_EQ(colourAt(14), QColor(Qt::black));
  EXPECT_EQ(colourAt(16), QColor(Qt::gray));

  panel->ShowContext({"Dear\r\n", "Ann   Lee\nACME", "\n  Ltd"});
  QTextCursor all(memo->document());
  all.select(QTextCursor::Document);
  memo->setTextCursor(all);
  // GetContextSelection collapses line breaks and runs of spaces into single spaces, while
  // GetContextLines still sees four lines.
  EXPECT_EQ(GetContextSelection(memo), "Dear Ann Lee ACME Ltd");
  EXPECT_EQ(GetContextLines(memo).size(), 4u);
  QTextCursor part(memo->document());
  part.setPosition(memo->toPlainText().indexOf("Ann"));
  part.setPosition(memo->toPlainText().indexOf("ACME") + 2, QTextCursor::KeepAnchor);
  memo->setTextCursor(part);
  EXPECT_EQ(GetContextSelection(memo), "Ann Lee AC");
  // The raw selection "Ann   Lee\nAC" is 3 + 3 + 3 + 1 + 2 = 12 characters, while the collapsed
  // text "Ann Lee AC" has 10.
  EXPECT_EQ(GetContextSelLength(memo), 12);
}

TEST_F(SingleView, FocusFieldSelectsTheBoxTextAndMakesTheFieldCurrent) {
  dm->tblContacts.Append();
  dm->tblContacts.FieldByName("FirstName").SetAsString("Johnny");
  dm->tblContacts.Post();
  memtable::TField* first = dm->tblContacts.FindField("FirstName");
  // The arguments are the start and the length, so in "Johnny" start 1 and length 3 select "ohn";
  // a field with no box returns false.
  ASSERT_TRUE(panel->FocusField(first, 1, 3));
  EXPECT_EQ(panel->ebFirstName->selectedText(), "ohn");
  EXPECT_EQ(panel->GetCurrentField(), first);
  EXPECT_FALSE(panel->FocusField(dm->tblContacts.FindField("Extra"), 0, 1));
  // Entering a box tells the grid; a grid column change is taken unless a box is entered.
  memtable::TField* told = nullptr;
  panel->OnCurrentFieldChanged = [&](memtable::TField* F) { told = F; };
  panel->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
  panel->ebCity->setFocus();
  // Entering the box is reported through the event loop, so events are pumped until the callback
  // fires.
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return told != nullptr; }));
  EXPECT_EQ(told, dm->tblContacts.FindField("City"));
  EXPECT_EQ(panel->GetCurrentField(), told);
  // A grid column change to nothing clears the current field when no box is being entered.
  panel->GridFocusedFieldChanged(nullptr);
  EXPECT_EQ(panel->GetCurrentField(), nullptr);
  // "Get URL from Email" only on the website and e-mail boxes.
  for (TkvcxDBEdit* edit : {panel->ebWeb, panel->ebEmail, panel->ebCity}) {
    // The edit menu enables the e-mail-to-URL action only for the website and e-mail boxes.
    panel->PrepareEditMenu(edit);
    EXPECT_EQ(panel->actGetURLFromEmail->isEnabled(), edit != panel->ebCity);
  }
}

// Adds a tag scheme with two groups: the first allows several ticks, with "Hot" and "Called", and
// the second leaves Many unset, with "Buyer" and "Seller".
class SingleViewTags : public SingleView {
protected:
  void SetUp() override {
    SingleView::SetUp();
    TUserTagScheme scheme;
    auto& many = *scheme.Groups.emplace_back(std::make_unique<TUserTagSchemeGroup>());
    many.Many = true;
    many.AddTag("Hot");
    many.AddTag("Called");
    auto& one = *scheme.Groups.emplace_back(std::make_unique<TUserTagSchemeGroup>());
    one.AddTag("Buyer");
    one.AddTag("Seller");
    dm->GetUserTagManager().SetScheme(scheme);
  }
  // Index checks come from at(), so a missing group or box throws instead of reading past the end.
  QCheckBox* Box(size_t Group, size_t Index) { return panel->UserTagPanel()->GroupControls().at(Group)->Boxes().at(Index); }
};

TEST_F(SingleViewTags, TickingGoesToTheCurrentRowAndMovingRefreshes) {
  const std::string first = AddRow("First");
  AddRow("Second");
  dm->tblContacts.SetBookmarkStr(first);
  // Loads the current row's tag values into the check boxes; the ticks that follow are written to
  // that row.
  panel->RefreshUserTagValues();
  ASSERT_EQ(panel->UserTagPanel()->GroupControls().size(), 2u);
  Box(0, 0)->click();
  Box(1, 1)->click();
  TUserTagValueState state;
  ASSERT_TRUE(dm->GetCurrentTagState(state));
  EXPECT_EQ(state.GetText(), "Seller, Hot");
  EXPECT_FALSE(dm->tblContacts.FieldByName("UserTags").IsNull());

  dm->tblContacts.Next();
  panel->RefreshUserTagValues();
  EXPECT_FALSE(Box(0, 0)->isChecked());
  EXPECT_FALSE(Box(1, 1)->isChecked());
  dm->tblContacts.SetBookmarkStr(first);
  panel->RefreshUserTagValues();
  EXPECT_TRUE(Box(0, 0)->isChecked());
  EXPECT_TRUE(Box(1, 1)->isChecked());
  // Not while the grid view is active.
  panel->IsSingleViewActive = [] { return false; };
  dm->tblContacts.Next();
  panel->RefreshUserTagValues();
  EXPECT_TRUE(Box(0, 0)->isChecked());
}

TEST_F(SingleViewTags, PanelModesDecideTheHostsVisibility) {
  // Visibility changes are applied through queued events, so a few passes of the event loop let
  // them land.
  auto settle = [&] {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  panel->RefreshUserTagsPanel();
  settle();
  EXPECT_TRUE(Shown(panel->pnlUserTagsHost));  // automatic, with groups
  EXPECT_TRUE(panel->actTags->isChecked());
  panel->actTags->trigger();  // up: hidden although there are groups
  settle();
  EXPECT_EQ(dm->GetSettings().UserTagsPanel(), TUserTagsPanelVisibility::Hide);
  EXPECT_FALSE(Shown(panel->pnlUserTagsHost));
  EXPECT_FALSE(panel->actTags->isChecked());
  panel->SetTagPanelMode(2);  // down with groups: back to automatic
  settle();
  EXPECT_EQ(dm->GetSettings().UserTagsPanel(), TUserTagsPanelVisibility::Auto);
  EXPECT_TRUE(Shown(panel->pnlUserTagsHost));

  // An empty scheme leaves the tag panel empty; in automatic mode its host then hides.
  dm->GetUserTagManager().SetScheme(TUserTagScheme());
  EXPECT_TRUE(panel->UserTagPanel()->IsEmpty());
  panel->RefreshUserTagsPanel();
  settle();
  EXPECT_FALSE(Shown(panel->pnlUserTagsHost));  // automatic, no groups
  panel->SetTagPanelMode(2);
  settle();
  // Mode 2 with no groups stores Show, so the host appears with an empty notice in place of
  // groups.
  EXPECT_EQ(dm->GetSettings().UserTagsPanel(), TUserTagsPanelVisibility::Show);
  EXPECT_TRUE(Shown(panel->pnlUserTagsHost));
  ASSERT_NE(panel->UserTagPanel()->EmptyNotice(), nullptr);
  int flags = -1;
  panel->OnShowOptions = [&](int F) { flags = F; };
  panel->UserTagPanel()->OnSetupClick(panel->UserTagPanel());
  // The setup click asks for the options with flag value 4.
  EXPECT_EQ(flags, 4);
}

TEST_F(SingleViewTags, LeavesTheManagerWhenDestroyed) {
  // The panel is the manager's only registered view, and destroying it removes that registration.
  EXPECT_EQ(dm->GetUserTagManager().Views.size(), 1u);
  panel.reset();
  EXPECT_TRUE(dm->GetUserTagManager().Views.empty());
  dm->GetUserTagManager().SetScheme(TUserTagScheme());
}

// A picture of the view for a person to look at, beside the test program in the build folder.
TEST_F(SingleViewTags, Screenshot) {
  // Five custom fields in mode 4, two venue rows and labels on, so the picture shows each part of
  // the panel filled.
  UseCustomFields(5);
  panel->SetVenueRows(2);
  panel->SetCustomFieldMode(4);
  dm->GetSettings().SetLabelsOn(true);
  panel->ApplySettings(dm->GetSettings());
  AddRow("Smith");
  dm->tblContacts.Edit();
  dm->tblContacts.FieldByName("FirstName").SetAsString("Anna");
  dm->tblContacts.FieldByName("Company").SetAsString("Harbour Supplies Ltd");
  dm->tblContacts.FieldByName("Phone1").SetAsString("+44 20 7946 0018");
  dm->tblContacts.Post();
  panel->ShowContext({"Regards,\n", "Anna Smith\nHarbour Supplies Ltd\n+44 20 7946 0018", "\nSent from my phone"});
  panel->RefreshUserTagsPanel();
  QApplication::processEvents();
  // The timer is waited out and the arrangement then runs directly, so the grab shows the final
  // layout.
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return !panel->tmrArrange->isActive(); }));
  panel->ArrangeFieldSizers();
  const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
  // Without the environment variable, the picture goes next to the test program.
  const QString folder = dir ? QString(dir) : QCoreApplication::applicationDirPath();
  EXPECT_TRUE(panel->grab().save(folder + "/SingleView.png"));
}

}  // namespace
