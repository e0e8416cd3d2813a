// The packed texts of the client's objects: each text its own, whatever the others hold, and a
// text written from another of the same object.

#include "exporter/core/XELTPackedTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace XELT {
namespace {

std::string All(const TPackedTexts<3>& Texts) {
  return std::string(Texts.Get(0)) + "|" + std::string(Texts.Get(1)) + "|" + std::string(Texts.Get(2));
}

TEST(PackedTexts, EachTextIsItsOwn) {
  TPackedTexts<3> texts;
  EXPECT_EQ(All(texts), "||");
  texts.Set(1, "middle");
  EXPECT_EQ(All(texts), "|middle|");
  texts.Set(2, "last");
  texts.Set(0, "first");
  EXPECT_EQ(All(texts), "first|middle|last");
  texts.Set(1, "");
  EXPECT_EQ(All(texts), "first||last");
  // A view of one of its own texts, the old block's, is copied before the block goes.
  texts.Set(1, texts.Get(2));
  texts.Set(2, texts.Get(0).substr(1));
  EXPECT_EQ(All(texts), "first|last|irst");
  for (int i : {0, 1, 2}) texts.Set(i, "");
  EXPECT_EQ(All(texts), "||");
  texts.Set(2, "again");
  EXPECT_EQ(All(texts), "||again");
}

}  // namespace
}  // namespace XELT
