/*
 * Checks the control registry and its categories. RegisterControl keeps one info per control
 * address and throws on a second one. FindInfo sets its out pointer to null on a miss. Categorize
 * and CategorizeOne file infos under names compared without regard to case, and also add each info
 * once to the empty-name list, in first-seen order. A name never used returns a shared empty list
 * that refuses additions.
 */
#include <gtest/gtest.h>

#include "capture/app/SingleViewSupport.h"
#include "components/base/containers/kvrObjectLists.h"
#include "platform/exception.h"

// The tips belong to the forms library; the registry only keeps their addresses.
class TdxScreenTip {};

namespace {

int Edit1, Edit2, Edit3;  // stand-ins for controls: the registry only compares addresses
TdxScreenTip Tip1Object, Tip2Object;
TdxScreenTip* const Tip1 = &Tip1Object;
TdxScreenTip* const Tip2 = &Tip2Object;

TEST(ControlManager, DuplicateControlRaisesAndKeepsTheFirst) {
  TControlManager Manager;
  // The first registration's result is kept so the lookup below can prove the duplicate did not
  // replace it.
  TSingleViewEditInfo* First = Manager.RegisterControl(&Edit1, new TSingleViewEditInfo(&Edit1, Tip1));
  try {
    Manager.RegisterControl(&Edit1, new TSingleViewEditInfo(&Edit1, Tip2));
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Duplicate meta item");
  }
  TSingleViewEditInfo* Found = nullptr;
  ASSERT_TRUE(Manager.FindInfo(&Edit1, Found));
  EXPECT_EQ(Found, First);
  EXPECT_EQ(Found->ScreenTip, Tip1);
  EXPECT_FALSE(Manager.FindInfo(&Edit2, Found));
  EXPECT_EQ(Found, nullptr);
}

TEST(ControlManager, CategoriesKeepOrderAndIgnoreCase) {
  TControlManager Manager;
  auto* A = Manager.Categorize(Manager.RegisterControl(&Edit1, new TSingleViewEditInfo), {"SingleViewEdit", "Venue"});
  // The empty name in the list adds nothing extra: B still appears once in the all list.
  auto* B = Manager.Categorize(Manager.RegisterControl(&Edit2, new TSingleViewEditInfo), {"SingleViewEdit", "", "Custom"});
  auto* C = Manager.CategorizeOne(Manager.RegisterControl(&Edit3, new TSingleViewEditInfo), "Venue");
  // Filing A again under names it already has, in either case, must leave every list's count
  // unchanged.
  Manager.Categorize(A, {"Venue", "venue"});  // again: no duplicates anywhere

  TList* All = Manager.GetCategory("");
  ASSERT_EQ(All->Count(), 3);
  EXPECT_EQ(All->Items(0), A);
  EXPECT_EQ(All->Items(1), B);
  EXPECT_EQ(All->Items(2), C);

  TList* Venue = Manager.GetCategory("venue");
  EXPECT_EQ(Venue, Manager.GetCategory("Venue"));
  ASSERT_EQ(Venue->Count(), 2);
  EXPECT_EQ(Venue->Items(0), A);
  EXPECT_EQ(Venue->Items(1), C);
  EXPECT_EQ(Manager.GetCategory("CUSTOM")->Count(), 1);
}

TEST(ControlManager, UnknownCategoryIsTheSharedEmptyList) {
  TControlManager Manager;
  auto* A = Manager.CategorizeOne(Manager.RegisterControl(&Edit1, new TSingleViewEditInfo), "Venue");
  TList* None = Manager.GetCategory("Custom");
  EXPECT_EQ(None, SharedEmptyList());
  EXPECT_EQ(None->Count(), 0);
  // The shared empty list throws on Add and stays empty, so no caller can fill it for every other
  // unknown name.
  EXPECT_THROW(None->Add(A), EListError);
  EXPECT_EQ(None->Count(), 0);
}

// Unlike Categorize, the category manager's AddToCategory files an item only under the name given,
// reaching the empty-name list only when that name is passed.
TEST(CategoryManager, AddToCategoryLeavesAllItemsAlone) {
  TCategoryManager Categories;
  TObject Item;
  Categories.AddToCategory(&Item, "Venue");
  EXPECT_EQ(Categories.GetCategory("")->Count(), 0);
  EXPECT_EQ(Categories.GetCategory("Venue")->Count(), 1);
  Categories.AddToCategory(&Item, "");
  EXPECT_EQ(Categories.GetCategory("")->Count(), 1);
}

}  // namespace
