/*
 * Tests the two sealed password forms, a blob and a text. Each form round-trips, is recognised as
 * sealed, comes out different on every sealing, and is refused by the other form's reader. Values
 * in the older encodings are still opened, even though they are not recognised as sealed. A value
 * sealed while the registry directory variable pointed elsewhere fails to open and leaves the
 * output untouched. The fixture points that variable at a fresh temporary folder for each test.
 */
#include "components/base/codecs/StoredPassword.h"

#include <gtest/gtest.h>

#include <string>

#include "components/base/codecs/Tova_DefPWEncrypt.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace {

class SealedPassword : public ::testing::Test {
protected:
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
};

// Produces a value in the older stream format by writing the text through EncryptStoredString and
// taking the stream's bytes.
std::string OldBlob(const std::string& text) {
  TStringStream s;
  EncryptStoredString(text, s);
  return s.DataString();
}

TEST_F(SealedPassword, BothFormsRoundTripSealedAndDifferEachTime) {
  // The third password is built with an explicit length of 9, so its quote, semicolon and control
  // byte are all kept.
  for (const std::string& password : {std::string(), std::string("p"), std::string("s\xE9" "cret;\"\x01", 9)}) {
    const std::string blob = SealPasswordBlob(password), text = SealPasswordText(password);
    EXPECT_TRUE(IsSealedPassword(blob));
    EXPECT_TRUE(IsSealedPassword(text));
    // Sealing the same password a second time must give a different result.
    EXPECT_NE(SealPasswordBlob(password), blob);
    EXPECT_NE(SealPasswordText(password), text);
    std::string back = "before";
    ASSERT_TRUE(OpenPasswordBlob(blob, back));
    EXPECT_EQ(back, password);
    back = "before";
    ASSERT_TRUE(OpenPasswordText(text, back));
    EXPECT_EQ(back, password);
    // Each form is read as its own only.
    EXPECT_FALSE(OpenPasswordText(blob, back));
    EXPECT_FALSE(OpenPasswordBlob(text, back));
  }
}

TEST_F(SealedPassword, OldValuesUnderTheInstallationsKeyAreStillRead) {
  const std::string oldBlob = OldBlob("secret"), oldText = EncodeStoredPassword("secret");
  EXPECT_FALSE(IsSealedPassword(oldBlob));
  EXPECT_FALSE(IsSealedPassword(oldText));
  std::string back;
  ASSERT_TRUE(OpenPasswordBlob(oldBlob, back));
  EXPECT_EQ(back, "secret");
  back.clear();
  ASSERT_TRUE(OpenPasswordText(oldText, back));
  EXPECT_EQ(back, "secret");
}

TEST_F(SealedPassword, AnotherUsersValueOpensAsNothing) {
  std::string blob, text;
  {
    ostest::TempDir other;
    ostest::ScopedEnv otherEnv{"VELMORA_REGISTRY_DIR", other.path()};
    blob = SealPasswordBlob("theirs");
    text = SealPasswordText("theirs");
  }
  // Sealing once here creates this user's own key, so the foreign values fail against an existing
  // key rather than a missing one.
  SealPasswordBlob("mine");  // this user's key exists too
  std::string back = "untouched";
  EXPECT_FALSE(OpenPasswordBlob(blob, back));
  EXPECT_FALSE(OpenPasswordText(text, back));
  // A failed open must leave the output string exactly as it was.
  EXPECT_EQ(back, "untouched");
}

}  // namespace
