/*
 * Exercises the grid view's column-customisation popup, which lists the view's customisable
 * columns in on-screen order as check lines tied to whether each column is hidden. A link for
 * adding custom fields shows only when a handler is set. A list too tall for the screen is spread
 * over several columns, their count capped by the width left on the screen. The fixture fills a
 * standard item model with captioned columns and hides the popup again after each test.
 */
#include "capture/app/forms/lvcxGrid.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>

#include "testing/qt/qtTestSupport.h"

namespace {

class GridPopup : public ::testing::Test {
protected:
  // Gives every column the header caption "Column N", counting from 0, before the model is
  // attached to the view.
  void MakeColumns(int Count) {
    Model.setColumnCount(Count);
    for (int I = 0; I < Count; ++I) Model.setHeaderData(I, Qt::Horizontal, QString("Column %1").arg(I));
    View.setModel(&Model);
  }
  std::vector<QString> Lines() {
    std::vector<QString> Result;
    auto* List = View.CustomizationPopup()->CheckList;
    for (int I = 0; I < List->Count(); ++I) Result.push_back(List->Lines(I)->text());
    return Result;
  }
  QRect Area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
  void TearDown() override { View.CustomizationPopup()->hide(); }
  QStandardItemModel Model;
  TLVcxGridDBTableView View;
};

TEST_F(GridPopup, ListsTheCustomisableColumnsInViewOrder) {
  Model.setColumnCount(4);
  const char* Captions[] = {"First", "Last", "Name", "Hidden"};
  for (int I = 0; I < 4; ++I) Model.setHeaderData(I, Qt::Horizontal, Captions[I]);
  View.setModel(&Model);
  // Tag 1 on the Name column puts a "Custom:" prefix on its line; tag 2 on Last adds none.
  View.SetColumnTag(2, 1);
  View.SetColumnTag(1, 2);
  // The Hidden column is not customisable, so it gets no line.
  View.SetColumnCustomizable(3, false);
  // Column 1 (Last) is hidden, so its line shows unticked.
  View.setColumnHidden(1, true);
  // Moves visual section 0 to position 1, giving the order Last, First, Name, Hidden that the
  // lines follow.
  View.horizontalHeader()->moveSection(0, 1);  // view order: Last, First, Name, Hidden
  View.ShowCustomizationPopup(Area().topLeft() + QPoint(20, 20));
  EXPECT_EQ(Lines(), (std::vector<QString>{"Last", "First", "Custom:Name"}));
  auto* List = View.CustomizationPopup()->CheckList;
  EXPECT_FALSE(List->Lines(0)->isChecked());
  EXPECT_TRUE(List->Lines(1)->isChecked());
  // Ticking a line shows its column, clearing it hides it.
  List->Lines(0)->setChecked(true);
  EXPECT_FALSE(View.isColumnHidden(1));
  List->Lines(2)->setChecked(false);
  EXPECT_TRUE(View.isColumnHidden(2));
}

TEST_F(GridPopup, TheLinkShowsOnlyWithAHandler) {
  MakeColumns(3);
  TLVcxGridCustomizationPopup* Popup = View.CustomizationPopup();
  View.ShowCustomizationPopup(Area().topLeft() + QPoint(20, 20));
  EXPECT_TRUE(Popup->LinkLabel->isHidden());
  // Measured with the link hidden, so the later height can be compared against it.
  const int PlainHeight = Popup->height();
  Popup->hide();

  QObject* Sender = nullptr;
  Popup->SetOnAddCustomFields([&](QObject* S) { Sender = S; });
  View.ShowCustomizationPopup(Area().topLeft() + QPoint(20, 20));
  QLabel* Link = Popup->LinkLabel;
  ASSERT_TRUE(Link->isVisible());
  EXPECT_EQ(Link->text(), "Add custom fields...");
  EXPECT_EQ(Link->height(), 17);
  EXPECT_TRUE(Link->font().underline());
  EXPECT_EQ(Link->cursor().shape(), Qt::PointingHandCursor);
  // The link adds exactly its own 17-pixel height to the popup.
  EXPECT_EQ(Popup->height(), PlainHeight + 17);
  // Below the list and centred on it; the list at least as wide as the link.
  auto* List = Popup->CheckList;
  EXPECT_EQ(Link->y(), List->y() + List->height());
  // Centred under the list: a 200-pixel list and 150-pixel link put the link 25 pixels in from the
  // list's left.
  EXPECT_EQ(Link->x(), List->x() + (List->width() - Link->width()) / 2);
  EXPECT_GE(List->width(), Link->width());
  QTest::mouseClick(Link, Qt::LeftButton);
  EXPECT_EQ(Sender, Popup);
}

// Five lines fit on any screen here, so the list stays in a single column.
TEST_F(GridPopup, AFittingPopupKeepsOneColumn) {
  MakeColumns(5);
  View.ShowCustomizationPopup(Area().topLeft() + QPoint(20, 20));
  EXPECT_EQ(View.CustomizationPopup()->CheckList->ColumnCount(), 1);
}

TEST_F(GridPopup, ALongListSpreadsOverColumnsToFitTheScreen) {
  MakeColumns(120);
  auto* Popup = View.CustomizationPopup();
  const QRect Screen = Area();
  // The anchor is placed a third of the way down, so 120 lines cannot fit in one column below it.
  const QPoint At = Screen.topLeft() + QPoint(10, Screen.height() / 3);
  View.ShowCustomizationPopup(At);
  EXPECT_GT(Popup->CheckList->ColumnCount(), 1);
  const QRect Placed = Popup->geometry();
  // The popup opens exactly at the anchor and its bottom stays on the screen.
  EXPECT_EQ(Placed.topLeft(), At);
  EXPECT_LE(Placed.bottom(), Screen.bottom());
  // One column fewer would not have fitted.
  const int Rows = (120 + Popup->CheckList->ColumnCount() - 2) / (Popup->CheckList->ColumnCount() - 1);
  // Those rows plus the frame, placed from the anchor, would run past the first row below the
  // screen.
  EXPECT_GT(At.y() + Rows * Popup->CheckList->RowHeight() + 2 * Popup->frameWidth(), Screen.bottom() + 1);
}

TEST_F(GridPopup, TooWideIsCutToTheScreensWidth) {
  MakeColumns(400);
  auto* Popup = View.CustomizationPopup();
  const QRect Screen = Area();
  // Anchored at mid-width near the bottom, so 400 lines need more columns than the remaining width
  // can hold.
  const QPoint At = Screen.topLeft() + QPoint(Screen.width() / 2, Screen.height() - 60);
  View.ShowCustomizationPopup(At);
  EXPECT_LE(Popup->geometry().right(), Screen.right());
  EXPECT_EQ(Popup->CheckList->ColumnCount(),
            std::max(1, (Screen.left() + Screen.width() - At.x() - 2 * Popup->frameWidth()) / Popup->CheckList->ColumnWidth()));
}

}  // namespace
