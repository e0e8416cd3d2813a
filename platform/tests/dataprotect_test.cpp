/*
 * Checks sealing and opening of values under a per-user key file that lives in the folder named by
 * VELMORA_REGISTRY_DIR. Each test makes a temporary folder and points that variable at it, so the
 * key file starts absent and is made by the first seal. The tests cover round trips with
 * associated text, key file creation and permissions, rejection of altered input, a damaged key
 * and concurrent key creation.
 */
#include "platform/dataprotect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/support/os_test_helpers.h"

namespace {

// Every test keeps its key in a folder of its own.
class DataProtect : public ::testing::Test {
protected:
  ostest::TempDir dir;
  // Declared after dir on purpose, because members are built in declaration order and dir.path()
  // must already exist when the variable is set.
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};

  std::string KeyPath() const { return dir / "private/password.key"; }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // Keeps the permission and special bits. It returns 0 when stat fails, so a result of 0 means
    // the file does not exist.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

TEST_F(DataProtect, AValueOpensAsItWasWithItsAssociatedTextOnly) {
  const std::string values[] = {"", "p", "s3cret!", std::string("a\0b\xFF", 4), std::string(5000, 'x')};
  for (const std::string& v : values) {
    const std::string sealed = dataprotect::Protect(v, "PWv2:");
    // Sealing adds a fixed overhead and no padding. For "s3cret!" the sealed text is NonceBytes +
    // 7 + TagBytes bytes long.
    EXPECT_EQ(sealed.size(), dataprotect::NonceBytes + v.size() + dataprotect::TagBytes);
    // Only values of four or more bytes are checked, because the empty string is always found and
    // a one-byte value could turn up in the random bytes by chance.
    if (v.size() >= 4) {
      EXPECT_EQ(sealed.find(v), std::string::npos);
    }
    // Filled beforehand, so the check below shows that Unprotect replaces the output rather than
    // appending to it.
    std::string plain = "left over";
    ASSERT_TRUE(dataprotect::Unprotect(sealed, "PWv2:", plain)) << v.size();
    EXPECT_EQ(plain, v);
    // The associated text is bound into the seal, so a different one must fail even though the
    // bytes are untouched.
    EXPECT_FALSE(dataprotect::Unprotect(sealed, "other", plain));
  }
}

TEST_F(DataProtect, TheKeyIsMadeOnTheFirstSealForTheUserAlone) {
  std::string plain;
  // Opening makes no key.
  EXPECT_FALSE(dataprotect::Unprotect(std::string(40, 'a'), "", plain));
  // The check before this one tried to open a value, and no key file resulted from it.
  EXPECT_EQ(ModeOf(KeyPath()), 0u);
  dataprotect::Protect("x", "");
  EXPECT_EQ(dataprotect::KeyFile(), KeyPath());
  EXPECT_EQ(ModeOf(KeyPath()), 0600u);
  EXPECT_EQ(ModeOf(dir / "private"), 0700u);
  EXPECT_EQ(ostest::ReadFile(KeyPath()).size(), dataprotect::KeyBytes);
  // Opened up by someone: closed again when it is next read.
  chmod(KeyPath().c_str(), 0644);
  dataprotect::Protect("x", "");
  EXPECT_EQ(ModeOf(KeyPath()), 0600u);
}

TEST_F(DataProtect, EqualValuesGiveDifferentSealedTexts) {
  EXPECT_NE(dataprotect::Protect("same", ""), dataprotect::Protect("same", ""));
}

TEST_F(DataProtect, AChangedCutOrForeignValueDoesNotOpen) {
  const std::string sealed = dataprotect::Protect("s3cret!", "");
  // The bad cases are: the last byte dropped, the first byte dropped, a byte added, and a text one
  // byte shorter than nonce plus tag.
  std::vector<std::string> bad = {sealed.substr(0, sealed.size() - 1), sealed.substr(1), sealed + "x",
                                  sealed.substr(0, dataprotect::NonceBytes + dataprotect::TagBytes - 1)};
  // Flips one bit in the first nonce byte, in the first byte after the nonce, and in the last
  // byte.
  for (std::size_t i : {std::size_t{0}, dataprotect::NonceBytes, sealed.size() - 1}) {
    std::string flipped = sealed;
    flipped[i] = static_cast<char>(flipped[i] ^ 1);
    bad.push_back(flipped);
  }
  std::string plain;
  for (const std::string& b : bad) EXPECT_FALSE(dataprotect::Unprotect(b, "", plain)) << b.size();

  // Another user's key (here: a new key in place of the old one).
  ASSERT_EQ(unlink(KeyPath().c_str()), 0);
  dataprotect::Protect("x", "");
  plain = "untouched";
  EXPECT_FALSE(dataprotect::Unprotect(sealed, "", plain));
  // A failed open leaves the output string as it was.
  EXPECT_EQ(plain, "untouched");
}

TEST_F(DataProtect, ADamagedKeyFileIsNamedAndOpensNothing) {
  const std::string sealed = dataprotect::Protect("s3cret!", "");
  // A five-byte key file has the wrong length for a key.
  ostest::WriteFile(KeyPath(), "short");
  std::string plain;
  EXPECT_FALSE(dataprotect::Unprotect(sealed, "", plain));
  try {
    dataprotect::Protect("x", "");
    ADD_FAILURE() << "sealed under a damaged key";
  } catch (const EDataProtectError& e) {
    EXPECT_NE(e.Message.find(KeyPath()), std::string::npos) << e.Message;
  }
  // The damaged file is neither repaired nor replaced.
  EXPECT_EQ(ostest::ReadFile(KeyPath()), "short");
}

// Eight threads seal at once while no key file exists yet. Each value must then open with the one
// key that remains, so no thread may have sealed under a key that another thread overwrote.
TEST_F(DataProtect, ProcessesMakingTheKeyAtOnceAgreeOnOne) {
  std::vector<std::string> sealed(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sealed.size(); ++i)
    threads.emplace_back([&sealed, i] { sealed[i] = dataprotect::Protect("v" + std::to_string(i), ""); });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::string plain;
    ASSERT_TRUE(dataprotect::Unprotect(sealed[i], "", plain)) << i;
    EXPECT_EQ(plain, "v" + std::to_string(i));
  }
}

}  // namespace
