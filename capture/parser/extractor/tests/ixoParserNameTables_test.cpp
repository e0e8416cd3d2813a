// The field extractor's name lookups against the real libpellix.so, copied into a scratch common
// folder with its trusted digest in a scratch registry, and a stand-in alternate library whose
// answers no real database gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "testing/support/os_test_helpers.h"

namespace {

using ostest::TempDir;

struct TValues {
  std::int16_t A = 1, B = 2;
  std::uint8_t C = 3, D = 4;
  bool operator==(const TValues&) const = default;
};

class ExtractorNameTables : public ::testing::Test {
protected:
  void SetUp() override {
    altnames = ostest::ReadFile(ALTNAMES_LIBRARY_PATH);
    ASSERT_FALSE(altnames.empty());
  }
  static void Trust(const std::string& File, const std::string& Digest) { TScratchNameLibrary::Trust(File, Digest); }
  static bool Lookup(const TixoParser& P, const std::string& Name, TValues& V) {
    return P.LookupName(Name, V.A, V.B, V.C, V.D);
  }

  TScratchNameLibrary library;
  const TempDir& common = library.common;
  std::string altnames;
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
