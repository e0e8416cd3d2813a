// The field extractor's name lookups against the real libpellix.so, copied into a scratch common
// folder with its trusted digest in a scratch registry, and a stand-in alternate library whose
// answers no real database gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/records/zanNameTableLookup.h"
#include "platform/digest.h"
#include "platform/mainthread.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

std::string HexSHA256(const std::string& Bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : digest::SHA256(Bytes)) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

struct TValues {
  std::int16_t A = 1, B = 2;
  std::uint8_t C = 3, D = 4;
  bool operator==(const TValues&) const = default;
};

class ExtractorNameTables : public ::testing::Test {
protected:
  void SetUp() override {
    mainthread::InitMainThread();
    pellix = ostest::ReadFile(PELLIX_LIBRARY_PATH);
    altnames = ostest::ReadFile(ALTNAMES_LIBRARY_PATH);
    ASSERT_FALSE(pellix.empty());
    ASSERT_FALSE(altnames.empty());
    ostest::WriteFile(common / "libpellix.so", pellix);
    WriteMachine("Software\\Velmora Technologies", "Common", common.path());
    Trust("libpellix.so", HexSHA256(pellix));
  }
  void TearDown() override {
    UnloadNameLookupLibrary();
    DoneNameTableLookup();
  }
  void WriteMachine(const std::string& Key, const std::string& Name, const std::string& Value) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteString(Name, Value);
  }
  void Trust(const std::string& File, const std::string& Digest) {
    WriteMachine("Software\\Velmora Technologies\\Trusted Libraries", File, Digest);
  }
  static bool Lookup(const TixoParser& P, const std::string& Name, TValues& V) {
    return P.LookupName(Name, V.A, V.B, V.C, V.D);
  }

  TempDir registry, common;
  ScopedEnv registryDir{"VELMORA_REGISTRY_DIR", registry.path()};
  std::string pellix, altnames;
  const TValues stand_in{-77, 777, 7, 77};  // what the stand-in library answers for every name
};

TEST_F(ExtractorNameTables, TheDefaultLibraryAnswersUnlessATrustedAlternateIsSelected) {
  TixoParser p;
  // The default library. A library whose own start-up fails (a broken database) still loads
  // and answers every lookup with a miss, so the binder keeps it: such an extractor finds no
  // names and reports no error.
  TValues john;
  ASSERT_TRUE(Lookup(p, "john", john));
  EXPECT_GE(john.C, 33);  // a first name
  TValues miss;
  EXPECT_FALSE(Lookup(p, "qqqqxzqqq", miss));
  EXPECT_EQ(miss, TValues{});  // a miss leaves the values as they were

  ostest::WriteFile(common / "libaltnames.so", altnames);
  Trust("libaltnames.so", HexSHA256(altnames));
  p.SetAlternatePellixFilename(common / "libaltnames.so");
  EXPECT_EQ(p.AlternatePellixFilename(), common / "libaltnames.so");
  TValues v;
  ASSERT_TRUE(Lookup(p, "qqqqxzqqq", v));
  EXPECT_EQ(v, stand_in);
  // Another extractor naming the same file shares the one opened table.
  TixoParser q;
  q.SetAlternatePellixFilename(common / "libaltnames.so");
  EXPECT_EQ(q.AlternatePellixFilename(), p.AlternatePellixFilename());

  // An empty name selects the default library again.
  p.SetAlternatePellixFilename("");
  EXPECT_EQ(p.AlternatePellixFilename(), "");
  ASSERT_TRUE(Lookup(p, "john", v));
  EXPECT_EQ(v, john);
}

TEST_F(ExtractorNameTables, AnUntrustedAlternateIsRefusedAndTheDefaultAnswers) {
  TempDir elsewhere;
  ostest::WriteFile(elsewhere / "libaltnames.so", altnames);
  ostest::WriteFile(common / "libbadnames.so", altnames);
  ostest::WriteFile(common / "libunlisted.so", altnames);
  Trust("libaltnames.so", HexSHA256(altnames));
  Trust("libbadnames.so", std::string(64, 'a'));
  TValues john;
  {
    TixoParser p;
    ASSERT_TRUE(Lookup(p, "john", john));
  }
  const struct {
    const char* Why;
    std::string File;
  } cases[] = {
      {"outside the program's folders", elsewhere / "libaltnames.so"},
      {"a wrong digest", common / "libbadnames.so"},
      {"no trusted digest", common / "libunlisted.so"},
      {"no such file", common / "libmissing.so"},
      {"a relative name", "libaltnames.so"},
  };
  for (const auto& c : cases) {
    TixoParser p;
    p.SetAlternatePellixFilename(c.File);
    EXPECT_EQ(p.AlternatePellixFilename(), "") << c.Why;
    TValues v;
    EXPECT_TRUE(Lookup(p, "john", v)) << c.Why;
    EXPECT_EQ(v, john) << c.Why;
    TValues miss;
    EXPECT_FALSE(Lookup(p, "qqqqxzqqq", miss)) << c.Why;
  }
}

}  // namespace
