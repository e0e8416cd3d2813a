/*
 * Tests how the grid view stores and restores its column layout, how its auto width shares out
 * space, how a layout node's stream block is written and read, and how the layout manager window
 * and name prompt behave. The GridViewLayout fixture builds four columns whose names differ from
 * their captions, so every restore must match columns by name. Arrange gives each test the same
 * known order, hidden column and widths to round-trip. Manager tests register an answering prompt
 * for yes/no questions and check that edits reach the list only once the window has closed.
 */
#include "capture/app/forms/GridLayoutManageFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>

#include <memory>
#include <string>
#include <vector>

#include "capture/app/GridLayouts.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/app/forms/zancxGridLayouts.h"
#include "capture/app/tests/ScratchDataFolder.h"
#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/fileutils.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"

namespace {

// ---- The grid view's own layout storage ----

class GridViewLayout : public ::testing::Test {
protected:
  // Each caption is the name plus " caption", so a restore that matched on header text instead of
  // ColumnName would find nothing.
  GridViewLayout() {
    Model.setColumnCount(4);
    const char* names[] = {"FirstName", "LastName", "Title", "Company"};
    for (int c = 0; c < 4; ++c) Model.setHeaderData(c, Qt::Horizontal, QString(names[c]) + " caption");
    View.setModel(&Model);
    for (int c = 0; c < 4; ++c) View.SetColumnName(c, names[c]);
    View.resize(600, 300);
  }
  // Columns in display order: name, or "-name" for a hidden one.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (int v = 0; v < 4; ++v) {
      // logicalIndex maps a visual position to a model column, so the list follows the header's
      // current order; after Arrange, visual 0 is column 3, Company.
      const int c = View.horizontalHeader()->logicalIndex(v);
      out.push_back((View.isColumnHidden(c) ? "-" : "") + View.ColumnName(c).toStdString());
    }
    return out;
  }
  // resizeSection takes logical indices, so FirstName gets 150 and Company 60 even though Company
  // is now shown first; Shown then gives Company, FirstName, LastName, -Title.
  void Arrange() {
    View.setColumnHidden(2, true);
    View.horizontalHeader()->moveSection(3, 0);
    View.horizontalHeader()->resizeSection(0, 150);
    View.horizontalHeader()->resizeSection(3, 60);
  }
  QStandardItemModel Model;
  TLVcxGridDBTableView View;
  ostest::TempDir Dir;
};

TEST_F(GridViewLayout, TheIniFileKeepsVisibilityOrderAndWidths) {
  Arrange();
  const std::string file = Dir.path() + "/layout.ini";
  View.StoreToIniFile(file);
  // The 21 bytes are the section line (10 with CRLF) plus the count line (11), so the prefix pins
  // both the section order and the Windows line endings.
  EXPECT_EQ(ReadFileToString(file).substr(0, 21), "[Layout]\r\nColumns=4\r\n");
  // The order, visibility and width are all disturbed so that the restore has something to undo in
  // each of them.
  View.horizontalHeader()->moveSection(0, 3);
  View.setColumnHidden(2, false);
  View.horizontalHeader()->resizeSection(0, 40);
  ASSERT_TRUE(View.RestoreFromIniFile(file));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Company", "FirstName", "LastName", "-Title"}));
  EXPECT_EQ(View.horizontalHeader()->sectionSize(0), 150);
  EXPECT_EQ(View.horizontalHeader()->sectionSize(3), 60);
  // A missing file reports false and leaves the restored arrangement as it was.
  EXPECT_FALSE(View.RestoreFromIniFile(Dir.path() + "/none.ini"));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Company", "FirstName", "LastName", "-Title"}));
}

// The layout names Title first, then an unknown name that is skipped, then FirstName hidden;
// LastName and Company are not named, so they follow in their current order, and Company stays
// hidden from the earlier setColumnHidden.
TEST_F(GridViewLayout, ColumnsTheLayoutDoesNotNameKeepTheirStateAfterTheOthers) {
  TkvrMemIniFile ini;
  ini.WriteInteger("Layout", "Columns", 3);
  ini.WriteString("Column0", "Name", "Title");
  ini.WriteString("Column0", "Visible", "1");
  ini.WriteString("Column1", "Name", "NoSuchColumn");
  ini.WriteString("Column2", "Name", "FirstName");
  ini.WriteString("Column2", "Visible", "0");
  View.setColumnHidden(3, true);
  View.RestoreFromIni(ini);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Title", "-FirstName", "LastName", "-Company"}));
}

TEST_F(GridViewLayout, StreamAndRegistryFormsRoundTrip) {
  Arrange();
  TMemoryStream stream;
  View.StoreToStream(stream);
  const std::string key = "\\Software\\Velmora Technologies\\Tests\\GridLayout";
  View.StoreToRegistry(key);
  const std::vector<std::string> arranged = Shown();
  View.horizontalHeader()->moveSection(0, 3);
  View.setColumnHidden(2, false);
  // StoreToStream leaves the position at the end, so the stream must be rewound before it is read.
  stream.SetPosition(0);
  View.RestoreFromStream(stream);
  EXPECT_EQ(Shown(), arranged);
  View.horizontalHeader()->moveSection(0, 2);
  View.setColumnHidden(1, true);
  ASSERT_TRUE(View.RestoreFromRegistry(key));
  EXPECT_EQ(Shown(), arranged);
  // A key that does not exist reports false.
  EXPECT_FALSE(View.RestoreFromRegistry(key + "\\Missing"));
  // The key is removed so that one run's layout cannot satisfy the next run's restore.
  TRegistry().DeleteKey(key);
}

// The 100:300:100:100 widths set the proportions; after auto width they must add up exactly to the
// viewport width, and column 1 must stay about three times column 0, within 3 pixels of rounding.
TEST_F(GridViewLayout, AutoWidthSharesTheViewsWidthByProportion) {
  // Wide enough that every share holds its caption.
  View.resize(1200, 300);
  View.show();
  View.horizontalHeader()->resizeSection(0, 100);
  View.horizontalHeader()->resizeSection(1, 300);
  View.horizontalHeader()->resizeSection(2, 100);
  View.horizontalHeader()->resizeSection(3, 100);
  View.SetColumnAutoWidth(true);
  const int width = View.viewport()->width();
  auto total = [this] {
    int sum = 0;
    for (int c = 0; c < 4; ++c)
      if (!View.isColumnHidden(c)) sum += View.horizontalHeader()->sectionSize(c);
    return sum;
  };
  EXPECT_EQ(total(), width);
  EXPECT_NEAR(View.horizontalHeader()->sectionSize(1), 3 * View.horizontalHeader()->sectionSize(0), 3);
  // A column hidden later gives its share to the others once the change is through.
  View.setColumnHidden(2, true);
  // The re-share after hiding happens later, so events are pumped for up to 2000 ms until the
  // visible columns fill the width again.
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return total() == width; }, 2000));
  View.resize(800, 300);
  EXPECT_TRUE(testsupport::PumpEventsUntil([&] { return total() == View.viewport()->width(); }, 2000));
}

// A view too narrow for the shares of its columns gives each column at least its caption's
// width (the caption in the header's font, within the style's margins), and scrolls.
TEST_F(GridViewLayout, AutoWidthNeverCutsACaption) {
  // At 10:600:10:10, a proportional share for columns 0, 2 and 3 would fall below their caption
  // widths at every one of the three view widths.
  View.horizontalHeader()->resizeSection(0, 10);
  View.horizontalHeader()->resizeSection(1, 600);
  View.horizontalHeader()->resizeSection(2, 10);
  View.horizontalHeader()->resizeSection(3, 10);
  for (const int width : {700, 420, 200}) {
    SCOPED_TRACE(width);
    View.resize(width, 300);
    View.show();
    View.SetColumnAutoWidth(true);
    QHeaderView* header = View.horizontalHeader();
    // The margin applies on both sides of the caption, so a column's minimum is the caption's
    // advance plus twice the margin.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    ASSERT_TRUE(testsupport::PumpEventsUntil(
        [&] {
          for (int c = 0; c < 4; ++c) {
            const int caption = header->fontMetrics().horizontalAdvance(Model.headerData(c, Qt::Horizontal).toString());
            if (header->sectionSize(c) < caption + 2 * margin) return false;
          }
          return true;
        },
        2000))
        << header->sectionSize(0) << " " << header->sectionSize(1) << " " << header->sectionSize(2) << " "
        << header->sectionSize(3);
    // The widest column keeps the larger share where there is room to share.
    EXPECT_GE(header->sectionSize(1), header->sectionSize(0));
  }
}

// ---- The layout node and its stream form ----

std::string Bytes(TMemoryStream& Stream) {
  // The stream is rewound first, so the read starts at the first byte wherever the writes left the
  // position.
  Stream.SetPosition(0);
  std::string out;
  ReadStringFromStream(Stream, 0, out);
  return out;
}

std::string Int32(int32_t Value) {
  std::string out;
  // Writes the value low byte first through an unsigned cast, so negatives encode too: Int32(31)
  // is 1F 00 00 00 and Int32(-5) is FB FF FF FF.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<uint32_t>(Value) >> (8 * i)) & 0xFF));
  return out;
}

TEST(GridLayoutNode, WriteThenReadRestoresNameAndData) {
  TcxGridLayoutNode node;
  node.LayoutName = "Wide";
  WriteStringToStream(node.LayoutData(), "layout bytes");
  TMemoryStream stream;
  node.WriteToStream(stream);
  // The leading 31 counts the block after it: 7 tag bytes, two 4-byte ints, the 4-byte name "Wide"
  // and the 12 layout bytes.
  EXPECT_EQ(Bytes(stream), Int32(31) + "kvrcxGL" + Int32(0) + Int32(4) + "Wide" + "layout bytes");

  TcxGridLayoutNode other;
  stream.SetPosition(0);
  other.ReadFromStream(stream);
  EXPECT_EQ(other.LayoutName, "Wide");
  EXPECT_EQ(Bytes(other.LayoutData()), "layout bytes");
  // Reading consumes exactly the block that writing produced.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(GridLayoutNode, BlocksThatAreNotOursLeaveTheNodeAndEndAfterTheBlock) {
  struct Case {
    const char* What;
    std::string Block;
  };
  // Each block is either malformed or carries another tag; the node must keep its old name and
  // data and still skip the whole block.
  const std::vector<Case> cases = {
      {"another tag", "kvrcxGX" + Int32(0) + Int32(3) + "abc" + "data"},
      {"a name beyond the block", "kvrcxGL" + Int32(0) + Int32(100) + "abc"},
      {"shorter than the tag", "kvr"},
      {"no name length", "kvrcxGL" + Int32(0)},
  };
  for (const Case& c : cases) {
    TcxGridLayoutNode node;
    node.LayoutName = "Kept";
    WriteStringToStream(node.LayoutData(), "kept data");
    TMemoryStream stream;
    // Each block is preceded by its own length and followed by "next", so a read that ran past the
    // block would have more bytes to take.
    WriteStringToStream(stream, Int32(static_cast<int32_t>(c.Block.size())) + c.Block + "next");
    stream.SetPosition(0);
    node.ReadFromStream(stream);
    EXPECT_EQ(node.LayoutName, "Kept") << c.What;
    EXPECT_EQ(Bytes(node.LayoutData()), "kept data") << c.What;
    EXPECT_EQ(stream.Size() - 4, static_cast<int64_t>(4 + c.Block.size())) << c.What;
  }
  // A name length of 0 or less is an empty name; the rest is the layout.
  TcxGridLayoutNode node;
  node.LayoutName = "Old";
  TMemoryStream stream;
  // The name length -5 gives an empty name, and the four bytes "rest" after it become the layout
  // data.
  const std::string block = "kvrcxGL" + Int32(0) + Int32(-5) + "rest";
  WriteStringToStream(stream, Int32(static_cast<int32_t>(block.size())) + block);
  stream.SetPosition(0);
  node.ReadFromStream(stream);
  EXPECT_EQ(node.LayoutName, "");
  EXPECT_EQ(Bytes(node.LayoutData()), "rest");
  // A block longer than the stream cannot be consumed.
  TMemoryStream cut;
  // The length claims 1000 bytes but only the 7 tag bytes follow, so the read throws instead of
  // returning a partial node.
  WriteStringToStream(cut, Int32(1000) + "kvrcxGL");
  cut.SetPosition(0);
  EXPECT_THROW(node.ReadFromStream(cut), EReadError);
}

// CaptureFrom and ApplyTo round-trip the same arrangement in memory, without a file, stream or
// registry key.
TEST_F(GridViewLayout, TheNodeCapturesAndAppliesTheViewsLayout) {
  Arrange();
  TcxGridLayoutNode node;
  node.CaptureFrom(View);
  const std::vector<std::string> arranged = Shown();
  View.horizontalHeader()->moveSection(0, 3);
  View.setColumnHidden(2, false);
  node.ApplyTo(View);
  EXPECT_EQ(Shown(), arranged);
}

// ---- The manager window and the name prompt ----

class TAnsweringPrompt : public ILumivoxPrompt {
public:
  // Registers itself as the program's prompt for its lifetime and unregisters on destruction, so
  // the form's confirmations reach this object and never show a real box.
  TAnsweringPrompt() { SetLumivoxPrompt(this); }
  ~TAnsweringPrompt() override { SetLumivoxPrompt(nullptr); }
  // Records each question and answers with Answer, which tests switch between calls to take either
  // branch.
  bool ConfirmYesNo(std::string_view Text) override {
    Questions.emplace_back(Text);
    return Answer;
  }
  int32_t ShowAccumulatorDialog(int32_t) override { return 0; }
  bool Answer = true;
  std::vector<std::string> Questions;
};

class GridLayoutManager : public ::testing::Test {
protected:
  // The list is made fresh for each test and released in the destructor, before the other members
  // go.
  GridLayoutManager() { list = std::make_unique<TGridLayoutList>(); }
  ~GridLayoutManager() override { list.reset(); }
  TGridLayoutNode* AddLayout(const std::string& Name) {
    TGridLayoutNode* node = list->Add(Name);
    // Each layout gets a real file, so tests can check that a deleted layout's file is removed.
    WriteStringToFile(node->Filename, "[Layout]\r\n");
    return node;
  }
  std::vector<std::string> Lines(TGridLayoutManagerForm& Form) {
    std::vector<std::string> out;
    for (int i = 0; i < Form.lbLayouts->count(); ++i) out.push_back(Form.lbLayouts->item(i)->text().toStdString());
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items(i)->Name);
    return out;
  }

  maindmtest::TScratchDataFolder data;
  TAnsweringPrompt prompt;
  std::unique_ptr<TGridLayoutList> list;
};

TEST_F(GridLayoutManager, ShowsTheLayoutsWithTheFirstSelected) {
  AddLayout("One");
  AddLayout("Two");
  // The form loads the list's names into lbLayouts and selects row 0, so Move Up starts out
  // disabled.
  TGridLayoutManagerForm form(*list);
  EXPECT_EQ(form.windowTitle(), "Manage Grid Layouts");
  EXPECT_EQ(Lines(form), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(form.lbLayouts->currentRow(), 0);
  EXPECT_EQ(form.btnRename->text(), "&Rename...");
  EXPECT_EQ(form.btnDelete->toolTip(), "Delete the selected layout");
  EXPECT_EQ(form.btnClose->toolTip(), "Close this window");
  EXPECT_TRUE(form.btnClose->isDefault());
  EXPECT_EQ(form.actUse->toolTip(), "Use the selected layout");
  EXPECT_FALSE(form.btnMoveUp->isEnabled());
  EXPECT_TRUE(form.btnMoveDown->isEnabled());
}

TEST_F(GridLayoutManager, RenameMoveAndDeleteReachTheListWhenTheWindowCloses) {
  AddLayout("One");
  const std::string twoFile = AddLayout("Two")->Filename;
  AddLayout("Three");
  {
    TGridLayoutManagerForm form(*list);
    // OnPromptName replaces the name dialog: it receives the current name, edits it in place and
    // returns true to accept.
    form.OnPromptName = [](std::string& Name) {
      EXPECT_EQ(Name, "One");
      Name = "First";
      return true;
    };
    form.RenameExecute();
    EXPECT_EQ(Lines(form)[0], "First");
    // After the rename the lines are First, Two, Three; Move Down swaps row 0 with row 1, and the
    // selection follows First to row 1.
    form.MoveDownExecute();
    EXPECT_EQ(Lines(form), (std::vector<std::string>{"Two", "First", "Three"}));
    EXPECT_EQ(form.lbLayouts->currentRow(), 1);
    form.MoveUpExecute();
    form.MoveUpExecute();  // already first: nothing
    EXPECT_EQ(form.lbLayouts->currentRow(), 0);
    // No keeps the line; Yes removes it and selects the line now in its place.
    prompt.Answer = false;
    form.DeleteExecute();
    EXPECT_EQ(form.lbLayouts->count(), 3);
    prompt.Answer = true;
    // Row 1 is Two, whose file is twoFile; after deleting it the selection stays at row 1, which
    // now holds Three.
    form.lbLayouts->setCurrentRow(1);
    form.DeleteExecute();
    EXPECT_EQ(prompt.Questions.back(), "Delete this layout?");
    EXPECT_EQ(Lines(form), (std::vector<std::string>{"First", "Three"}));
    EXPECT_EQ(form.lbLayouts->currentRow(), 1);
    // A cancelled or blank rename keeps the name.
    form.OnPromptName = [](std::string& Name) {
      // A name of spaces only counts as blank and is not applied.
      Name = "  ";
      return true;
    };
    form.RenameExecute();
    EXPECT_EQ(Lines(form)[1], "Three");
    // Nothing reaches the list before the window closes.
    EXPECT_EQ(list->Count(), 3);
    EXPECT_TRUE(fileutils::FileExists(twoFile));
    // Closing by reject still commits the edits: once the form is gone the list holds First and
    // Three, and Two's file has been deleted.
    form.reject();
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Three"}));
  EXPECT_FALSE(fileutils::FileExists(twoFile));
}

TEST_F(GridLayoutManager, DeletingTheOnlyLineLeavesNoSelectionAndEmptiesTheList) {
  const std::string file = AddLayout("Only")->Filename;
  TGridLayoutManagerForm form(*list);
  // The answering prompt says yes by default, so the only line is removed without a question
  // staying open.
  form.DeleteExecute();
  EXPECT_EQ(form.lbLayouts->count(), 0);
  EXPECT_EQ(form.lbLayouts->currentRow(), -1);
  EXPECT_FALSE(form.btnDelete->isEnabled());
  // The handler fires when the next modal TGridLayoutManagerForm shows; clicking Close makes exec
  // return Accepted and commits the now-empty list.
  testsupport::WhenModalShows([](QWidget* w) { static_cast<TGridLayoutManagerForm*>(w)->btnClose->click(); },
                              "TGridLayoutManagerForm");
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(fileutils::FileExists(file));
}

TEST_F(GridLayoutManager, ThePromptOffersTheNameAndAnswersTheEditedOne) {
  std::string name = "My Layout 1";
  // The handler checks the dialog's title, label and offered name, then answers with a new name.
  testsupport::WhenModalShows(
      [](QWidget* w) {
        auto* dialog = static_cast<QInputDialog*>(w);
        EXPECT_EQ(dialog->windowTitle(), "Grid Layout");
        EXPECT_EQ(dialog->labelText(), "Enter a name for the grid layout");
        EXPECT_EQ(dialog->textValue(), "My Layout 1");
        dialog->setTextValue("Narrow");
        dialog->accept();
      },
      "QInputDialog");
  EXPECT_TRUE(PromptGridLayoutName(name));
  EXPECT_EQ(name, "Narrow");
  // A rejected dialog returns false and leaves the name exactly as it was.
  testsupport::WhenModalShows([](QWidget* w) { static_cast<QInputDialog*>(w)->reject(); }, "QInputDialog");
  EXPECT_FALSE(PromptGridLayoutName(name));
  EXPECT_EQ(name, "Narrow");
}

}  // namespace
