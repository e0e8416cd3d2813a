#include "ui/kvcxDBEdit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "testing/qt/qtTestSupport.h"

namespace {

// The area a grab shows in the watermark's colour (text edges blend into the background, so
// a pixel counts when it is near that bluish grey), as the bounding box of those pixels.
QRect WatermarkPixels(QWidget& Widget) {
  const QImage Image = Widget.grab().toImage();
  QRect Box;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (C.blue() - C.red() > 25 && std::abs(C.red() - C.green()) < 20 && C.red() > 60 && C.red() < 230)
        Box = Box.united(QRect(X, Y, 1, 1));
    }
  return Box;
}

class WatermarkEdit : public ::testing::Test {
protected:
  void SetUp() override {
    Host.resize(220, 80);
    Edit = new TkvcxDBEdit(&Host);
    Edit->setGeometry(10, 10, 200, 24);
    Other = new QLineEdit(&Host);
    Other->setGeometry(10, 45, 200, 24);
    Edit->SetWatermark("first");
    Host.show();
    Host.activateWindow();
    ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return Host.isActiveWindow(); }));
    Other->setFocus();
    ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return Other->hasFocus(); }));
  }
  QWidget Host;
  TkvcxDBEdit* Edit = nullptr;
  QLineEdit* Other = nullptr;
};

TEST_F(WatermarkEdit, ShownWhileEmptyAndUnfocusedAtTheTopLeft) {
  const QRect Box = WatermarkPixels(*Edit);
  ASSERT_FALSE(Box.isEmpty());
  EXPECT_LE(Box.left(), 4);
  EXPECT_LE(Box.top(), 6);
  EXPECT_GT(Box.width(), 10);  // a word, not a stray pixel
  EXPECT_EQ(Edit->GetWatermarkFont().Color, QColor(128, 128, 192));
  EXPECT_TRUE(Edit->placeholderText().isEmpty());
}

TEST_F(WatermarkEdit, FocusOrOneCharacterHidesIt) {
  Edit->setFocus();
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return Edit->hasFocus(); }));
  EXPECT_TRUE(WatermarkPixels(*Edit).isEmpty());

  QTest::keyClick(Edit, Qt::Key_A);
  Other->setFocus();
  ASSERT_TRUE(testsupport::PumpEventsUntil([&] { return !Edit->hasFocus(); }));
  EXPECT_EQ(Edit->text(), "a");
  EXPECT_TRUE(WatermarkPixels(*Edit).isEmpty());

  Edit->clear();  // empty and unfocused again: back
  EXPECT_FALSE(WatermarkPixels(*Edit).isEmpty());
}

TEST_F(WatermarkEdit, DisabledOrEmptyWatermarkNeverShows) {
  Edit->SetWatermarkEnabled(false);
  EXPECT_TRUE(WatermarkPixels(*Edit).isEmpty());
  Edit->SetWatermarkEnabled(true);
  Edit->SetWatermark("");
  EXPECT_TRUE(WatermarkPixels(*Edit).isEmpty());
}

TEST_F(WatermarkEdit, TheFontSetsTheColour) {
  TkvcxWatermarkFont Font = Edit->GetWatermarkFont();
  Font.Color = QColor(200, 40, 40);
  Edit->SetWatermarkFont(Font);
  EXPECT_TRUE(WatermarkPixels(*Edit).isEmpty());
}

TEST(DBEdit, ShowsAndStoresTheCurrentRecordsField) {
  memtable::TMemTable Table;
  Table.AddFieldDef("First", ftString);
  Table.Open();
  for (const char* Name : {"Ann", "B\xE9la"}) {
    Table.Append();
    Table.FieldByName("First").SetAsString(Name);
    Table.Post();
  }
  Table.First();
  TkvcxDBEdit Edit;
  Edit.SetDataBinding(&Table, "First");
  EXPECT_EQ(Edit.text(), "Ann");
  Table.Next();
  EXPECT_EQ(Edit.text(), QString::fromUtf8("B\xC3\xA9la"));

  Edit.setText(QString::fromUtf8("Z\xC3\xB6"));
  emit Edit.editingFinished();
  EXPECT_EQ(Table.State(), dsBrowse);
  EXPECT_EQ(Table.FieldByName("First").AsString(), "Z\xF6");
  Table.First();
  EXPECT_EQ(Edit.text(), "Ann");

  Edit.SetDataBinding(&Table, "NoSuchField");
  EXPECT_EQ(Edit.text(), "");
  emit Edit.editingFinished();  // nothing to store, nothing raised
  Edit.SetDataBinding(nullptr, "");
}

// What the user typed reaches the record however the edit ends: leaving the box, or a post
// that the table makes for a move or a view change; a box the user did not type in never
// writes back the value it loaded over what the caller wrote.
TEST(DBEdit, TypedTextReachesTheRecordAndStaleTextNever) {
  memtable::TMemTable Table;
  Table.AddFieldDef("First", ftString);
  Table.AddFieldDef("Last", ftString);
  Table.Open();
  TkvcxDBEdit First, Last;
  First.SetDataBinding(&Table, "First");
  Last.SetDataBinding(&Table, "Last");

  // A new record on an empty table: leaving the box adds it.
  Table.Append();
  QTest::keyClicks(&First, "Ann");
  emit First.editingFinished();
  EXPECT_EQ(Table.State(), dsBrowse);
  ASSERT_EQ(Table.RecordCount(), 1);
  EXPECT_EQ(Table.FieldByName("First").AsString(), "Ann");

  // Typing begins the edit; the move's post takes the text along.
  QTest::keyClicks(&Last, "Lee");
  EXPECT_EQ(Table.State(), dsEdit);
  Table.Append();
  Table.FieldByName("First").SetAsString("Bob");
  Table.Post();
  Table.First();
  EXPECT_EQ(Table.FieldByName("Last").AsString(), "Lee");
  EXPECT_EQ(Last.text(), "Lee");

  // The caller writes both fields; neither box was typed in, so neither overwrites them.
  Table.Edit();
  Table.FieldByName("First").SetAsString("Cy");
  Table.FieldByName("Last").SetAsString("Cole");
  Table.Post();
  EXPECT_EQ(Table.FieldByName("First").AsString(), "Cy");
  EXPECT_EQ(Table.FieldByName("Last").AsString(), "Cole");
  First.SetDataBinding(nullptr, "");
  Last.SetDataBinding(nullptr, "");
}

}  // namespace
