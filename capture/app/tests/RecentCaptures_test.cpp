/*
 * Tests how the recent-captures manager names, saves, reloads and prunes capture files in a
 * "Recent Captures" folder under a temporary per-user data folder. A capture name joins three
 * parts with " @ ": the sanitized name or company of the first contact that yields usable text,
 * the sanitized page address, and a parenthesized time stamp. Saving takes its time from an
 * injectable clock. Loading picks the input kind from the file extension.
 */
#include "capture/app/RecentCaptures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "capture/app/tests/MainDMShell.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/zanContact.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "testing/support/calendartime.h"

namespace {

using testsupport::CalendarTime;

// Each run of characters that are not letters or digits becomes one hyphen, with none at either
// end. This removes a non-ASCII byte, and text made only of separators becomes empty.
TEST(RecentCaptures, SanitizedNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.C.M.E., Inc.", "A-C-M-E-Inc"}, {"  Ann   Lee ", "Ann-Lee"}, {"...", ""}, {"Caf\xE9 Nord", "Caf-Nord"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(SanitizeCaptureName(text), expected) << text;
}

class RecentCapturesFolder : public ::testing::Test {
protected:
  // Declared before manager so DataPath already names the scratch folder when the manager is built
  // and creates its folder.
  maindmtest::TScratchDataFolder data;
  TRecentCaptureManager manager;
};

TEST_F(RecentCapturesFolder, NamesFromTheFirstUsableContactTheHostAndTheTime) {
  // The folder path ends with a slash, and the manager's constructor has already created the
  // folder.
  EXPECT_EQ(manager.Folder(), data.File("Recent Captures") + "/");
  EXPECT_TRUE(std::filesystem::is_directory(data.File("Recent Captures")));
  const std::tm when = CalendarTime(2024, 3, 5, 9, 7, 2);

  TzanContactList contacts;
  // With no contact and no address, only the time stamp remains, in the form (YYYY-MM-DD
  // HH-MM-SS).
  EXPECT_EQ(manager.CaptureName(contacts, "", when), "(2024-03-05 09-07-02)");
  contacts.AddNew()->Name.First = "-";  // nothing usable: the next contact names it
  TzanContact& ann = *contacts.AddNew();
  ann.Name.First = "Ann";
  ann.Name.Last = "Lee";
  EXPECT_EQ(manager.CaptureName(contacts, "https://www.acme.example/team/", when),
            "Ann-Lee @ acme-example-team @ (2024-03-05 09-07-02)");
  EXPECT_EQ(manager.CaptureName(contacts, "", when), "Ann-Lee @ (2024-03-05 09-07-02)");

  TzanContactList companies;
  companies.AddNew()->Company = "A.C.M.E., Inc.";
  EXPECT_EQ(manager.CaptureName(companies, "", when), "A-C-M-E-Inc @ (2024-03-05 09-07-02)");
  TzanContactList none;
  // Parts are cut to 30 characters: the sanitized host "long-host-name-of-many-parts-example"
  // stops at "long-host-name-of-many-parts-e".
  EXPECT_EQ(manager.CaptureName(none, "http://www.long-host-name-of-many-parts.example/", when),
            "long-host-name-of-many-parts-e @ (2024-03-05 09-07-02)");
  TzanContactList longName;
  longName.AddNew()->Company = std::string(40, 'x');
  EXPECT_EQ(manager.CaptureName(longName, "", when), std::string(30, 'x') + " @ (2024-03-05 09-07-02)");
}

TEST_F(RecentCapturesFolder, SavedCapturesLoadBackWithTheirKind) {
  TCaptureEngine engine;
  // A fixed clock makes the file name predictable and lets two saves fall in the same second.
  manager.Now = [] { return CalendarTime(2024, 3, 5, 9, 7, 2); };
  std::string name;
  // No capture ran: no contacts, text input.
  ASSERT_TRUE(manager.SaveCapture(engine, name));
  // With no capture run, the input is text, so the file gets a .txt extension.
  EXPECT_EQ(name, manager.Folder() + "(2024-03-05 09-07-02).txt");
  // The same second and label: the same file, replaced.
  std::string again;
  ASSERT_TRUE(manager.SaveCapture(engine, again));
  // Same second and same label give the same path, and the second save replaces the first file.
  EXPECT_EQ(again, name);

  // Extensions match in any case, and only .html counts as HTML, so .htm loads as text.
  const std::pair<const char*, uint8_t> kinds[] = {
      {"a.html", cikHTML}, {"b.HTML", cikHTML}, {"c.csv", cikCSV}, {"d.txt", cikText}, {"e.htm", cikText}};
  for (const auto& [file, kind] : kinds) {
    const std::string path = manager.Folder() + file;
    WriteStringToFile(path, std::string("content of ") + file);
    // Seeded with other values so the test sees LoadCapture overwrite them.
    std::string text = "stale";
    uint8_t got = 99;
    ASSERT_TRUE(manager.LoadCapture(path, text, got)) << file;
    EXPECT_EQ(got, kind) << file;
    EXPECT_EQ(text, std::string("content of ") + file);
  }
  std::string text = "stale";
  uint8_t kind = 0;
  EXPECT_FALSE(manager.LoadCapture(manager.Folder() + "gone.txt", text, kind));
  // A failed load clears the text as well as returning false.
  EXPECT_EQ(text, "");
}

TEST_F(RecentCapturesFolder, PruneKeepsListedFilesAndSubFolders) {
  for (const char* file : {"one.txt", "two.html", "three.csv"}) WriteStringToFile(manager.Folder() + file, "x");
  std::filesystem::create_directory(manager.Folder() + "sub");
  // The keep list is matched without regard to case, so "TWO.html" protects two.html.
  manager.Prune({manager.Folder() + "TWO.html"});
  EXPECT_TRUE(std::filesystem::exists(manager.Folder() + "two.html"));
  EXPECT_FALSE(std::filesystem::exists(manager.Folder() + "one.txt"));
  EXPECT_FALSE(std::filesystem::exists(manager.Folder() + "three.csv"));
  // An empty keep list removes every file but leaves subfolders in place.
  manager.Prune({});
  EXPECT_FALSE(std::filesystem::exists(manager.Folder() + "two.html"));
  EXPECT_TRUE(std::filesystem::is_directory(manager.Folder() + "sub"));
}

}  // namespace
