/*
 * Tests for TSizer, which splits a width among its cells: fixed cells take their amount and
 * proportional cells share the rest by weight. Layout gives each cell an Offset within its row, an
 * absolute Position and a Size, and lays nested sizers out inside their cells.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "capture/app/kvrSizers.h"

namespace {

// One row of cells laid out under a fresh root, with the sizes the cells must end with.
struct TSplitCase {
  const char* Name;
  std::vector<std::pair<bool, int>> Cells;  // fixed?, amount
  int ParentSize;                           // the parent's own Size before the layout
  int Width;
  std::vector<int> Sizes;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TSplitCase& Case, std::ostream* Out) { *Out << Case.Name; }

class SizerSplit : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SizerSplit, GivesTheWidths) {
  const auto& Case = GetParam();
  TSizer Root;
  std::vector<TSizer*> Cells;
  for (auto [Fixed, Amount] : Case.Cells) Cells.push_back(Fixed ? Root.AddFixed(Amount) : Root.AddProportional(Amount));
  // With a root Size of 0, weights 1 and 2 over 100 give 33 and 66, and one pixel is lost. With
  // the Size set to 100, the last cell takes 100 - 33 = 67.
  Root.Size = Case.ParentSize;
  Root.Layout(Case.Width);
  std::vector<int> Sizes;
  for (TSizer* Cell : Cells) Sizes.push_back(Cell->Size);
  EXPECT_EQ(Sizes, Case.Sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SizerSplit,
    ::testing::Values(TSplitCase{"WeightsOneTwo", {{false, 1}, {false, 2}}, 0, 100, {33, 66}},
                      TSplitCase{"RemainderToLast", {{false, 1}, {false, 2}}, 100, 100, {33, 67}},
                      TSplitCase{"FixedWiderThanAll", {{true, 33}, {false, 1}}, 0, 30, {33, 0}},
                      TSplitCase{"FixedThenShare", {{true, 9}, {false, 1}, {false, 1}}, 0, 109, {9, 50, 50}},
                      TSplitCase{"NoWeights", {{false, 0}, {true, 5}}, 0, 50, {0, 5}},
                      // Beyond 32767 pixels the split stays in proportion.
                      TSplitCase{"WideParent", {{false, 1}, {false, 1}}, 0, 40000, {20000, 20000}},
                      TSplitCase{"WideUneven", {{false, 1}, {false, 3}}, 0, 40000, {10000, 30000}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Sizer, GroupsAreRowsOverTheFullWidth) {
  TSizer Root;
  TSizer* A = Root.AddProportional(1);
  TSizer* B = Root.AddProportional(1);
  // NewGroup starts a new row. C and D begin again at offset 0 and share the full 100, so D gets
  // 100 - 10 = 90.
  Root.NewGroup();
  TSizer* C = Root.AddFixed(10);
  TSizer* D = Root.AddProportional(1);
  Root.Layout(100);
  EXPECT_EQ(A->Offset, 0);
  EXPECT_EQ(B->Offset, 50);
  EXPECT_EQ(C->Offset, 0);
  EXPECT_EQ(C->Size, 10);
  EXPECT_EQ(D->Offset, 10);
  EXPECT_EQ(D->Size, 90);
}

TEST(Sizer, PositionsAreAbsoluteAndNestedCellsGetTheirRemainder) {
  TSizer Root;
  Root.AddFixed(9);
  TSizer* Body = Root.AddProportional(1);
  TSizer* Left = Body->AddProportional(1);
  TSizer* Right = Body->AddProportional(2);
  Root.Layout(109);
  EXPECT_EQ(Body->Position, 9);
  EXPECT_EQ(Body->Size, 100);
  // A position is the parent's Position plus the offset: Left starts where Body does, at 9, and
  // Right at 9 + 33 = 42.
  EXPECT_EQ(Left->Position, 9);
  EXPECT_EQ(Left->Size, 33);
  // The body's own width is known, so the last cell takes the pixel the division lost.
  EXPECT_EQ(Right->Position, 42);
  EXPECT_EQ(Right->Size, 67);
}

TEST(Sizer, EveryCellReportsThroughTheNearestHandler) {
  TSizer Root;
  std::vector<TSizer*> Reported;
  Root.OnLayout = [&](TSizer* Sender) { Reported.push_back(Sender); };
  TSizer* Leaf = Root.AddProportional(1);
  TSizer* Inner = Root.AddProportional(1);
  TSizer* InnerLeaf = Inner->AddFixed(3);
  Root.Layout(50);
  // Children report before their parent, so the order is leaf, inner leaf, inner, root, all
  // through the root's handler.
  EXPECT_EQ(Reported, (std::vector<TSizer*>{Leaf, InnerLeaf, Inner, &Root}));

  // A leaf laid out on its own reports itself.
  Reported.clear();
  Leaf->Layout(7);
  EXPECT_EQ(Reported, std::vector<TSizer*>{Leaf});

  // A handler lower down stops the report there.
  std::vector<TSizer*> InnerReports;
  Inner->OnLayout = [&](TSizer* Sender) { InnerReports.push_back(Sender); };
  Reported.clear();
  Root.Layout(50);
  EXPECT_EQ(InnerReports, (std::vector<TSizer*>{InnerLeaf, Inner}));
  EXPECT_EQ(Reported, (std::vector<TSizer*>{Leaf, &Root}));
}

}  // namespace
