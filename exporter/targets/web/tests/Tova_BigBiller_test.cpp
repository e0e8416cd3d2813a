// The Big Biller settings, the texts of the connector (stamp, file names, cleaning), the
// records, and the choice of destination from the override key.
#include "exporter/targets/web/Tova_BigBiller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/support/calendartime.h"
#include "testing/support/advsettings.h"
#include "testing/support/os_test_helpers.h"

namespace bigbiller_units_test {

namespace fs = std::filesystem;

TEST(BigBillerConfiguration, TwoPropertiesInOrderCompletenessAndCopy) {
  auto a = TPersistentConfiguration::Create<TBigBillerExportConfiguration>();
  ASSERT_EQ(a->PropertyCount(), 2);
  EXPECT_EQ(a->Properties(0)->Name, "U");
  EXPECT_EQ(a->Properties(1)->Name, "P");
  EXPECT_EQ(a->P->SaveFlagName(), "save_P");

  // Each row gives the user text, the Remember flag, and the expected IsComplete(true) and
  // IsComplete(false). By these rows, the relaxed check needs only a remembered password. The
  // strict check also needs a user that is not blank, so " \t" passes the relaxed check and fails
  // the strict one.
  const struct {
    const char* user;
    bool remember;
    bool relaxed, strict;
  } rows[] = {
      {"", false, false, false},
      {"ann", false, false, false},
      {"", true, true, false},
      {" \t", true, true, false},
      {"ann", true, true, true},
  };
  // One configuration serves every row, and each row sets both U and P->Remember, so nothing
  // carries over from the row before.
  for (const auto& row : rows) {
    a->U->Value = row.user;
    a->P->Remember = row.remember;
    EXPECT_EQ(a->IsComplete(true), row.relaxed) << row.user << row.remember;
    EXPECT_EQ(a->IsComplete(false), row.strict) << row.user << row.remember;
  }

  a->U->Value = "ann";
  a->P->Password = "s3cret";
  a->P->Remember = true;
  // Assign copies the user, the password and the Remember flag into a second, separate
  // configuration.
  auto b = TPersistentConfiguration::Create<TBigBillerExportConfiguration>();
  b->Assign(a.get());
  EXPECT_EQ(b->U->Value, "ann");
  EXPECT_EQ(b->P->Password, "s3cret");
  EXPECT_TRUE(b->P->Remember);

  // SetConfiguration copies the user name and password into the connector's own fields.
  TBigBillerExportConnector connector;
  connector.SetConfiguration(a.get());
  EXPECT_EQ(connector.UserName, "ann");
  EXPECT_EQ(connector.Password, "s3cret");
  // A configuration of another class must be refused with an Exception; if the call returns,
  // ADD_FAILURE marks the test failed.
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  try {
    connector.SetConfiguration(other.get());
    ADD_FAILURE() << "another class was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Tova connector: Invalid settings type");
  }
}

TEST(BigBillerTexts, StampFileNamePartAndCleaning) {
  // The stamp is year, month, day, hour, minute and second, each zero-padded and run together:
  // 2024-03-05 07:08:09 gives "20240305070809".
  EXPECT_EQ(FormatBigBillerStamp(testsupport::LocalTime(2024, 3, 5, 7, 8, 9)), "20240305070809");

  // By these rows, each "/", "\", tab, CR or LF becomes "_", and each ".." becomes one "_": "../x"
  // becomes "_" + "_" + "x" = "__x". A single dot, as in "v1.2", is kept.
  const struct {
    const char* source;
    const char* part;
  } names[] = {
      {"", ""},
      {"Lumivox", "Lumivox"},
      {"../x", "__x"},
      {"a/b\\c", "a_b_c"},
      {"..\\..\\etc", "____etc"},
      {"v1.2", "v1.2"},
      {"tab\there\r\n", "tab_here__"},
  };
  for (const auto& row : names) EXPECT_EQ(BigBillerFileNamePart(row.source), row.part) << row.source;

  // By these rows, CR and LF and the bell character become spaces while a tab is kept. The high
  // bytes shown are replaced by the ASCII characters in the expected text, and a byte with no such
  // character becomes "*".
  const struct {
    const char* in;
    const char* out;
  } texts[] = {
      {"", ""},
      {"line\r\nbreak", "line  break"},
      {"keeps\ta tab", "keeps\ta tab"},
      {"Caf\xE9 \x93quoted\x94", "Cafe \"quoted\""},
      {"\x80 100", "* 100"},
      {"bell\x07", "bell "},
  };
  for (const auto& row : texts) EXPECT_EQ(CleanBigBillerText(row.in), row.out) << ostest::Visible(row.in);
}

TEST(BigBillerRecords, ListsGrowToTheIndexAndPhonesKeepTheirOrder) {
  // EnsureAddress(i) grows all six address lists to i + 1 entries and never shrinks them: index 1
  // gives AddressCount 2, and a later index 0 leaves it at 2.
  TBigBillerExportRecord r;
  r.EnsureAddress(1);
  EXPECT_EQ(r.AddressCount, 2);
  for (auto* list : {&r.AddressLine1, &r.AddressLine2, &r.AddressCity, &r.AddressState, &r.AddressZip, &r.AddressCountry})
    EXPECT_EQ(list->size(), 2u);
  r.EnsureAddress(0);
  EXPECT_EQ(r.AddressCount, 2);
  // EnsureEmail works the same way: index 2 gives three entries, and index 0 afterwards changes
  // nothing.
  r.EnsureEmail(2);
  EXPECT_EQ(r.Emails.size(), 3u);
  r.EnsureEmail(0);
  EXPECT_EQ(r.Emails.size(), 3u);
  // AddPhone appends, so numbers and kinds stay in call order; an empty second argument is
  // accepted.
  r.AddPhone("555-1000", "12", "Main");
  r.AddPhone("555-2000", "", "Fax");
  EXPECT_EQ(r.PhoneCount, 2);
  EXPECT_EQ(r.PhoneNumbers, (std::vector<std::string>{"555-1000", "555-2000"}));
  EXPECT_EQ(r.PhoneKinds, (std::vector<std::string>{"Main", "Fax"}));
}

// The override key and the built-in address, one row each.
TEST(BigBillerDestination, TheOverrideChoosesModeAndAddress) {
  // The folder is two levels deep and does not exist yet, so the local rows check that setting up
  // the destination creates the whole path.
  ostest::TempDir temp;
  const std::string folder = (fs::path(temp.path()) / "made" / "deep").string();
  // By these rows, a blank override falls back to the built-in https address on the host key. A
  // "local:" prefix in any case selects a folder, with spaces trimmed and exactly one trailing
  // "/". Otherwise the scheme is read case-insensitively, "https:" without slashes still means
  // https, and no scheme or a bare "//" means http.
  const struct {
    std::string override;
    TBigBillerDeliveryMode mode;
    std::string destination;
    bool uploader;
  } rows[] = {
      {"", bbmHttps, "https://import.example:8443/rextabs/velmora/import.asp", true},
      {"   ", bbmHttps, "https://import.example:8443/rextabs/velmora/import.asp", true},
      {"LOCAL: " + folder, bbmLocal, folder + "/", false},
      {"local:" + folder + "/", bbmLocal, folder + "/", false},
      {"bb.example/in/import.asp", bbmHttp, "http://bb.example/in/import.asp", true},
      {"HTTPS://bb.example/in", bbmHttps, "https://bb.example/in", true},
      {"https:bb.example/in", bbmHttps, "https://bb.example/in", true},
      {"Http://bb.example/in", bbmHttp, "http://bb.example/in", true},
      {"//bb.example/in", bbmHttp, "http://bb.example/in", true},
      {"  http://bb.example/in  ", bbmHttp, "http://bb.example/in", true},
  };
  for (const auto& row : rows) {
    // The settings are built anew inside the loop, so each row's connector reads only that row's
    // override and host key.
    testsupport::TAdvancedSettings keys(std::map<std::string, std::string>{
        {"BigBiller.Overrides.URL", row.override}, {BigBillerImportHostKey, "import.example:8443"}});
    TBigBillerExportConnector connector;
    connector.SetUpDestination();
    EXPECT_EQ(connector.Mode, row.mode) << row.override;
    EXPECT_EQ(connector.Destination, row.destination) << row.override;
    EXPECT_EQ(connector.Uploader != nullptr, row.uploader) << row.override;
    if (row.mode == bbmLocal) {
      EXPECT_TRUE(fs::is_directory(folder));
    }
  }
}

// With no settings at all, the built-in address has no host, so SetUpDestination must raise
// ETovaConnector with a message that names the missing key.
TEST(BigBillerDestination, WithoutTheHostKeyTheBuiltInAddressNamesTheKey) {
  testsupport::TAdvancedSettings keys;
  TBigBillerExportConnector connector;
  try {
    connector.SetUpDestination();
    ADD_FAILURE() << "no address was needed";
  } catch (const ETovaConnector& e) {
    EXPECT_NE(e.Message.find(BigBillerImportHostKey), std::string::npos) << e.Message;
  }
}

TEST(BigBillerDestination, AFolderThatCannotBeMadeGivesTheMessage) {
  ostest::TempDir temp;
  // A plain file stands where the folder's parent should be, so the folder "file/sub" cannot be
  // created.
  const std::string blocker = (fs::path(temp.path()) / "file").string();
  ostest::WriteFile(blocker, "x");
  testsupport::TAdvancedSettings keys(
      std::map<std::string, std::string>{{"BigBiller.Overrides.URL", "local:" + blocker + "/sub"}});
  TBigBillerExportConnector connector;
  try {
    connector.SetUpDestination();
    ADD_FAILURE() << "the folder was made";
  } catch (const ETovaConnector& e) {
    // The message must be this head, a lone "\r", then a cause in parentheses; the size check
    // ensures the parentheses are not empty.
    const std::string head = "Invalid local path supplied in BigBiller.ini\r(";
    EXPECT_EQ(e.Message.substr(0, head.size()), head) << ostest::Visible(e.Message);
    EXPECT_EQ(e.Message.back(), ')');
    EXPECT_GT(e.Message.size(), head.size() + 1);
  }
}

}  // namespace bigbiller_units_test
