#include "platform/interfacelist.h"

#include <gtest/gtest.h>

namespace {

class TItem final : public IInterface {
public:
  explicit TItem(int& Live) : FLive(Live) { FLive++; }
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++Count; }
  int32_t _Release() override {
    const int32_t left = --Count;
    if (left == 0) delete this;
    return left;
  }
  int32_t Count = 0;

private:
  ~TItem() { FLive--; }
  int& FLive;
};

TEST(InterfaceList, HoldsOneReferencePerEntry) {
  int live = 0;
  TInterfaceList<TItem> list;
  TItem* a = new TItem(live);
  EXPECT_EQ(list.Add(a), 0);
  EXPECT_EQ(list.Add(a), 1);  // the same item twice holds two references
  EXPECT_EQ(list.Add(nullptr), 2);
  TItem* b = new TItem(live);
  list.Add(b);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(a->Count, 2);
  EXPECT_EQ(list.Get(1).Get(), a);
  EXPECT_EQ(list.Get(2).Get(), nullptr);
  EXPECT_EQ(list.IndexOf(b), 3);
  EXPECT_EQ(list.IndexOf(nullptr), 2);

  for (int bad : {-1, 4}) {
    try {
      (void)list.Get(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(bad) + ")");
    }
    EXPECT_THROW(list.Delete(bad), EListError);
  }
  EXPECT_EQ(list.Count(), 4);

  list.Delete(3);
  EXPECT_EQ(live, 1);  // b had only the list's reference
  list.Delete(0);
  EXPECT_EQ(a->Count, 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(live, 0);
}

}  // namespace
