/*
 * Tests a table that hands out int32 ids for registered objects. Only an id that was issued and is
 * still registered resolves; an id never issued, a raw address or a removed id resolves to null,
 * and ids stay unique and positive across many register and unregister cycles.
 */
#include "platform/automation/liveobjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

struct TPlainThing {
  int Value;
};

TEST(LiveObjects, ResolvesOnlyIssuedIdsOfLiveObjects) {
  TLiveObjectTable<TPlainThing> table;
  TPlainThing a{1}, b{2};
  const int32_t ida = table.Register(&a);
  const int32_t idb = table.Register(&b);
  EXPECT_NE(ida, 0);
  EXPECT_NE(ida, idb);
  EXPECT_EQ(table.Resolve(ida), &a);
  EXPECT_EQ(table.Resolve(idb), &b);
  EXPECT_EQ(table.Count(), 2);

  // Neither an id never issued nor the object's address names the object.
  int32_t address = 0;
  const void* pa = &a;
  // Copies the first four bytes of a's pointer into an int32, making an id out of the address.
  std::memcpy(&address, &pa, sizeof address);
  for (int32_t forged : {0, -1, ida + 1000, idb + 1, address}) {
    // Skips any made-up value that happens to equal a real id, so the check never fails by
    // coincidence.
    if (forged == ida || forged == idb) continue;
    EXPECT_EQ(table.Resolve(forged), nullptr) << forged;
  }

  // A stale id resolves to nothing, also after new objects have come.
  table.Unregister(ida);
  EXPECT_EQ(table.Resolve(ida), nullptr);
  TPlainThing c{3};
  const int32_t idc = table.Register(&c);
  EXPECT_NE(idc, ida);
  EXPECT_EQ(table.Resolve(ida), nullptr);
  EXPECT_EQ(table.Resolve(idc), &c);
  // Removing an id that is already gone changes nothing: the count stays 2, for b and c.
  table.Unregister(ida);  // twice: nothing
  EXPECT_EQ(table.Count(), 2);
}

TEST(LiveObjects, IdsAreNotReused) {
  TLiveObjectTable<TPlainThing> table;
  TPlainThing t{0};
  std::set<int32_t> seen;
  for (int i = 0; i < 1000; i++) {
    const int32_t id = table.Register(&t);
    EXPECT_TRUE(seen.insert(id).second) << id;
    EXPECT_GT(id, 0);
    table.Unregister(id);
  }
  EXPECT_EQ(table.Count(), 0);
}

}  // namespace
