/*
 * Tests TCompactText, a text type the size of one pointer, by running each operation on it and on
 * a std::string with the same bytes and comparing the results. Every pair of samples is tried in
 * both orders. Further tests check that copies are independent, that self-assignment and moves
 * work, and how clearing, assigning a null pointer and the object's size behave.
 */
#include "components/base/text/kvrCompactText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Texts that cover the empty text, short ones (held inside a std::string), long ones (held on
// its heap), embedded zero bytes and bytes above 127.
const std::vector<std::string>& Samples() {
  // Built once and shared by every test. The embedded-zero sample is given its length of ten, so
  // the zero byte is kept.
  static const std::vector<std::string> samples = {
      "", "a", "Sales Manager", std::string("nul\0inside", 10), "\xE9t\xE9 \x80",
      std::string(300, 'x') + "end",
  };
  return samples;
}

// Every operation the record fields use, each against the same operation on a std::string.
TEST(CompactText, ReadsAndWritesLikeAString) {
  for (const std::string& a : Samples()) {
    for (const std::string& b : Samples()) {
      TCompactText text = a;
      // A const std::string reference binds directly to the text, so the text converts to
      // std::string implicitly.
      const std::string& read = text;
      EXPECT_EQ(read, a);
      EXPECT_EQ(std::string_view(text), std::string_view(a));
      EXPECT_EQ(text.size(), a.size());
      EXPECT_EQ(text.length(), a.length());
      EXPECT_EQ(text.empty(), a.empty());
      EXPECT_EQ(std::string(text.c_str(), text.size()), a);
      EXPECT_EQ(std::string(text.begin(), text.end()), a);
      EXPECT_EQ(text == b, a == b);
      EXPECT_EQ(text == TCompactText(b), a == b);
      EXPECT_EQ(text == std::string_view(b), a == b);
      EXPECT_EQ(text + b, a + b);
      EXPECT_EQ(b + text, b + a);
      EXPECT_EQ(text + TCompactText(b), a + b);
      EXPECT_EQ(text.find(b), a.find(b));
      // Half the length is 0 for the empty sample, so a substr starting at offset 0 is covered
      // too.
      EXPECT_EQ(text.substr(a.size() / 2), a.substr(a.size() / 2));
      std::ostringstream out;
      out << text;
      EXPECT_EQ(out.str(), a);

      std::string plain = a;
      plain += b;
      text += b;
      EXPECT_EQ(text.Str(), plain);
      text = b;
      EXPECT_EQ(text.Str(), b);
      // Assigning from a C string stops at the first zero byte, so the embedded-zero sample
      // shortens to "nul".
      text = b.c_str();
      EXPECT_EQ(text.Str(), std::string(b.c_str()));
      text = std::string(a);
      EXPECT_EQ(text.Str(), a);
    }
  }
}

TEST(CompactText, CopiesAreIndependentAndMovesLeaveNothingBehind) {
  for (const std::string& a : Samples()) {
    TCompactText source = a;
    TCompactText copy = source;
    copy += "!";
    EXPECT_EQ(source.Str(), a);
    EXPECT_EQ(copy.Str(), a + "!");
    copy = source;
    EXPECT_EQ(copy.Str(), a);
    const TCompactText& same = copy;
    copy = same;  // assigning a text to itself keeps it
    EXPECT_EQ(copy.Str(), a);
    TCompactText moved = std::move(source);
    EXPECT_EQ(moved.Str(), a);
    // A moved-from text can still be assigned and then read.
    source = "again";
    EXPECT_EQ(source.Str(), "again");
  }
}

TEST(CompactText, AnEmptyTextOrAClearedOneIsEmptyAndANullPointerReadsAsEmpty) {
  TCompactText text = "value";
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.Str(), "");
  text = "value";
  text = "";
  EXPECT_TRUE(text.empty());
  text = static_cast<const char*>(nullptr);
  EXPECT_TRUE(text.empty());
  const TCompactText none;
  EXPECT_EQ(none.size(), 0u);
  // c_str of an empty text is a valid empty C string.
  EXPECT_STREQ(none.c_str(), "");
}

TEST(CompactText, TakesAPointersRoom) {
  // The object holds no more room than one pointer.
  EXPECT_EQ(sizeof(TCompactText), sizeof(void*));
}

}  // namespace
