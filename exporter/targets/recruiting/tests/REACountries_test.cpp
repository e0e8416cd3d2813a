// REA's country keys: its key table beside the CRM targets' codes, and the finder of a login
// connection loaded from node lists built here, as country_info would give them.
#include "exporter/targets/recruiting/REACountries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exporter/targets/crm/Tova_Oncontact.h"
#include "exporter/targets/recruiting/kvrISO3166.h"

namespace {

TREACountryNodeList CountryNodes(const std::vector<std::string>& keys) {
  TREACountryNodeList nodes;
  for (const std::string& key : keys) {
    auto node = std::make_unique<TREACountryNode>();
    node->CountryKey = key;
    node->Country = "Country " + key;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// REA keeps a table of its own: the CRM targets' code for every index but 49, which has no
// REA key (Serbia and Montenegro), although the CRM targets write CS for it.
TEST(CountryKeyMap, TheCrmCodesButIndex49) {
  int index = 0;
  std::string code;
  for (int i = 0; i < 235; ++i) {
    ASSERT_TRUE(GetCountryKeyMapEntry(i, index, code)) << i;
    EXPECT_EQ(index, i + 1);
    EXPECT_EQ(code, index == 49 ? std::string() : CountryIndexToISOCode(index)) << index;
  }
  for (int i : {235, 236, -1}) EXPECT_FALSE(GetCountryKeyMapEntry(i, index, code)) << i;
}

TEST(REACountryFinder, NamesToTheKeysTheDatabaseLists) {
  TREACountryFinder finder;
  // Lower-case keys as a database may list them; CS and XK have no index in the table or no
  // key of it, and NL is not listed at all.
  finder.LoadKeys(CountryNodes({"us", "FR", "de", "Gb", "CS", "XK", ""}));
  EXPECT_EQ(finder.Keys(219), "US");
  EXPECT_EQ(finder.Keys(0), "");
  struct Case {
    std::string Name;
    bool Found;
    std::string Key;
  } cases[] = {
      {"USA", true, "US"},
      {"  united states of america \t", true, "US"},  // blanks around and letter case do not matter
      {"u.s.a.", true, "US"},
      {"France", true, "FR"},
      {"FRANCe", true, "FR"},
      {"germany", true, "DE"},
      {"England", true, "GB"},
      {"France, Paris", false, ""},  // anything after the name
      {"FRANCE,", false, ""},
      {"Paris France", false, ""},
      {"Holland", false, ""},  // NL is not listed
      {"SERBIA", false, ""},   // index 49 has no key
      {"Serbia and Montenegro", false, ""},
      {"", false, ""},
      {"   ", false, ""},
      {"Atlantis", false, ""},
  };
  for (const Case& c : cases) {
    std::string key = "stale";
    EXPECT_EQ(finder.FindCountryCode(c.Name, key), c.Found) << c.Name;
    EXPECT_EQ(key, c.Key) << c.Name;
  }
}

// Keys that a later list does not name stay; the finder of a connection is loaded once.
TEST(REACountryFinder, LoadingAgainKeepsTheKeysItHas) {
  TREACountryFinder finder;
  finder.LoadKeys(CountryNodes({"FR"}));
  finder.LoadKeys(CountryNodes({"DE"}));
  std::string key;
  EXPECT_TRUE(finder.FindCountryCode("FRANCE", key));
  EXPECT_EQ(key, "FR");
  EXPECT_TRUE(finder.FindCountryCode("GERMANY", key));
  TREACountryFinder empty;
  empty.LoadKeys({});
  EXPECT_FALSE(empty.FindCountryCode("FRANCE", key));
  EXPECT_EQ(key, "");
}

}  // namespace
