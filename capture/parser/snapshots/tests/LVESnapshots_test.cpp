// Saving snapshots from a stand-in of the shell's contacts table: the file's exact layout
// against golden files, what each kind of row writes, diagnostics, and what a failed save
// leaves behind.
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "capture/parser/snapshots/LVESnapshots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/parser/engine/tests/RecordingClient.h"
#include "capture/parser/snapshots/tests/SnapshotShell.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"

namespace {

namespace fs = std::filesystem;
using snapshottest::TFakeShell;

std::string DataFile(const std::string& Name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : ".") + "/snapshots/tests/data/" + Name;
}

// The file's text, or fails the test.
std::string Saved(const std::string& Path) {
  EXPECT_TRUE(fs::exists(Path)) << Path;
  return fs::exists(Path) ? ostest::ReadFile(Path) : std::string();
}

// The rows behind the golden file "contacts.cvxml": every kind of field, a row with every
// column empty, a phone and a venue after empty columns, text the XML writer must escape, two
// custom fields that rows fill and one that none does.
void FillContacts(TFakeShell& shell) {
  shell.UseSlot(0, "Badge");
  shell.UseSlot(2, "Twitter Handle", true);
  shell.UseSlot(5, "Never Filled");
  shell.AddRow({{"Prefix", "Dr."}, {"FirstName", "Ann"}, {"MiddleName", "B."}, {"LastName", "Lee"},
                {"Suffix", "PhD"}, {"Title", "Head of R&D"}, {"Department", "Research"},
                {"Company", "Lee <Labs> \"Intl\""}, {"Address1", "1 Main St"}, {"Address2", "Suite 5"},
                {"City", "Montr\xE9" "al"}, {"State", "QC"}, {"Zip", "H2X 1Y4"}, {"Country", "Canada"},
                {"Email", "ann@lee.example"}, {"Web", "https://lee.example"}, {"Phone1", "(514) 555-0100"},
                {"Phone2", "(514) 555-0101 (fax)"}, {"Context", "Ann Lee\r\nHead of R&D\tLee Labs"},
                {"ContextPre", "before"}, {"ContextPost", "after"}, {"Extra", "Price \x80" "5 & up"},
                {"SourceURL", "https://page.example/?a=1&b=2"}, {"Venue1", "@annlee   (social)"},
                {"CustomSlot_0", "A-17"}, {"CustomSlot_2", "@annlee"}, {"UserTags", "5"}});
  shell.AddRow({});
  shell.AddRow({{"LastName", "Ray"}, {"Phone3", "555-0199"}, {"Venue4", "bob.ray   (Skype)"},
                {"CustomSlot_2", "@bob"}, {"UserTags", "0"}});
}

class SnapshotSave : public ::testing::Test {
protected:
  TFakeShell shell;
  ostest::TempDir dir;
};

// Golden files: the exact bytes of a save. VELMORA_REGENERATE=1 rewrites them.
TEST_F(SnapshotSave, TheFileIsLaidOutByteForByteAsTheGoldenFile) {
  struct TCase {
    const char* golden;
    std::function<void(TFakeShell&)> fill;
  };
  const TCase cases[] = {
      {"empty.cvxml", [](TFakeShell&) {}},
      {"contacts.cvxml",
       [](TFakeShell& s) {
         FillContacts(s);
         s.SetQuickFilters("MustHaveCity;MustHaveName");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    TFakeShell fresh;
    c.fill(fresh);
    const std::string path = dir / c.golden;
    SaveSnapshot(path);
    const std::string text = Saved(path);
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(DataFile(c.golden), text);
    EXPECT_EQ(text, ostest::ReadFile(DataFile(c.golden)));
  }
}

TEST_F(SnapshotSave, EachRowWritesOnlyWhatItHolds) {
  FillContacts(shell);
  SaveSnapshot(dir / "s.cvxml");
  const std::unique_ptr<TElement> root = LoadXMLFile(dir / "s.cvxml", xoKeepContent);
  ASSERT_TRUE(root);
  TElement* list = root->FindFirst("CONTACT_LIST", 0);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->ChildCount(), 3);
  // The empty row: an empty element.
  EXPECT_EQ(list->GetChild(1)->ChildCount(), 0);
  EXPECT_EQ(list->GetChild(1)->GetXML(false), "<CONTACT/>");
  // Phone3 alone: one PHONE; Venue4 alone: one VENUE; one CUSTOM for the one filled field.
  TElement* ray = list->GetChild(2);
  std::vector<std::string> names;
  for (int i = 0; i < ray->ChildCount(); ++i) names.push_back(ray->GetChild(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"NAME", "PHONE", "VENUE", "CUSTOM"}));
  EXPECT_EQ(ray->FindFirst("PHONE", 0)->Text, "555-0199");
  EXPECT_EQ(ray->FindFirst("VENUE", 0)->Text, "bob.ray (Skype)");
  EXPECT_EQ(ray->FindFirst("CUSTOM", 0)->FindFirst("SLOT", 0)->Text, "2");
  // User tag value 0 has no text: no USER_TAGS.
  EXPECT_FALSE(ray->FindFirst("USER_TAGS", 0));
  // The field no row fills is still listed.
  TElement* fields = root->FindFirst("APP", 0)->FindFirst("SETTINGS", 0)->FindFirst("CUSTOM_FIELDS", 0);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->ChildCount(), 3);
  EXPECT_EQ(fields->GetChild(2)->FindFirst("NAME", 0)->Text, "Never Filled");
  EXPECT_EQ(fields->GetChild(2)->FindFirst("SLOT", 0)->Text, "5");
}

TEST_F(SnapshotSave, WithoutAUserTagSchemeNoUserTagsAreWritten) {
  FillContacts(shell);
  shell.Decoder.reset();
  SaveSnapshot(dir / "s.cvxml");
  EXPECT_EQ(Saved(dir / "s.cvxml").find("USER_TAGS"), std::string::npos);
}

TEST_F(SnapshotSave, EveryRowIsWrittenAndTheGridKeepsItsRowAndFilter) {
  FillContacts(shell);
  shell.SetQuickFilters("MustHavePhoneOrEmail");
  ASSERT_EQ(shell.Table.RecordCount(), 2);
  shell.Table.Last();
  const memtable::TBookmark mark = shell.Table.GetBookmark();
  SaveSnapshot(dir / "s.cvxml");
  EXPECT_EQ(shell.Table.GetBookmark(), mark);
  EXPECT_EQ(shell.Table.RecordCount(), 2);
  EXPECT_EQ(shell.Busy, 0);
  EXPECT_EQ(shell.BusyCalls, 1);
  const std::unique_ptr<TElement> root = LoadXMLFile(dir / "s.cvxml", 0);
  EXPECT_EQ(root->FindFirst("CONTACT_LIST", 0)->ChildCount(), 3);
}

// The capture engine's last input goes into diagnostic snapshots only.
class SnapshotDiagnostics : public SnapshotSave {
protected:
  void SetUp() override {
    client = std::make_shared<enginetest::TRecordingClient>();
    engine.SetClient(client);
    shell.Engine = &engine;
  }
  void TearDown() override { mainthread::ProcessPending(); }
  std::shared_ptr<enginetest::TRecordingClient> client;
  TCaptureEngine engine;
};

TEST_F(SnapshotDiagnostics, OnlyADiagnosticSnapshotCarriesTheCapturedInput) {
  TScratchNameLibrary names;  // the free-text parser looks names up
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine.CaptureFromText("Ann Lee & co", true));
  SaveSnapshot(dir / "plain.cvxml");
  EXPECT_EQ(Saved(dir / "plain.cvxml").find("CLIPBOARD"), std::string::npos);

  SaveDiagnosticSnapshot(dir / "diag.cvxml");
  const std::unique_ptr<TElement> root = LoadXMLFile(dir / "diag.cvxml", 0);
  TElement* clipboard = root->FindFirst("CLIPBOARD", 0);
  ASSERT_TRUE(clipboard);
  ASSERT_EQ(clipboard->ChildCount(), 1);
  EXPECT_EQ(clipboard->GetChild(0)->Name, "TEXT");
  EXPECT_EQ(clipboard->GetChild(0)->Text, "Ann Lee & co");
  // The element is the last child of the root.
  EXPECT_EQ(root->GetChild(root->ChildCount() - 1), clipboard);
}

TEST_F(SnapshotDiagnostics, ACsvCaptureWritesItsCsvAndText) {
  TScratchNameLibrary names;  // the table parser looks the name columns up
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine.CaptureFromCSV("First,Last\r\nAnn,Lee", true));
  SaveDiagnosticSnapshot(dir / "diag.cvxml");
  const std::unique_ptr<TElement> root = LoadXMLFile(dir / "diag.cvxml", xoKeepContent);
  TElement* clipboard = root->FindFirst("CLIPBOARD", 0);
  ASSERT_TRUE(clipboard);
  TElement* csv = clipboard->FindFirst("CSV", 0);
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->Text, engine.LastCSV());
  EXPECT_FALSE(clipboard->FindFirst("HTML", 0));
}

TEST_F(SnapshotSave, AFailedSaveKeepsTheOldFileAndEndsTheBusyDisplay) {
  const std::string path = dir / "s.cvxml";
  ostest::WriteFile(path, "old snapshot");
  FillContacts(shell);
  shell.Decoder->OnDecode = [](int32_t value) {
    if (value == 0) throw Exception("scheme gone");
  };
  EXPECT_THROW(SaveSnapshot(path), Exception);
  EXPECT_EQ(ostest::ReadFile(path), "old snapshot");
  EXPECT_EQ(shell.Busy, 0);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A folder that does not exist: the file system's error, and no file.
  shell.Decoder->OnDecode = nullptr;
  EXPECT_THROW(SaveSnapshot(dir / "missing/s.cvxml"), EFCreateError);
  EXPECT_EQ(shell.Busy, 0);
}

TEST_F(SnapshotSave, ATableWithoutAColumnTheWriterReadsIsRefused) {
  memtable::TMemTable other;
  other.AddFieldDef("FirstName", ftString);
  other.Open();
  TSnapshotWriter writer(dir / "s.cvxml", false);
  try {
    writer.SetCursor(&other);
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'Prefix' not found");
  }
}

TEST(ContactExtended, AssignCopiesUserTagsOnlyFromAnExtendedContact) {
  TContactExtended from;
  from.UserTags = "Hot";
  from.Company = "Acme";
  TContactExtended to;
  to.Assign(&from);
  EXPECT_EQ(to.UserTags, "Hot");
  EXPECT_EQ(to.Company, "Acme");
  TzanContact plain;
  plain.Company = "Other";
  to.Assign(&plain);
  EXPECT_EQ(to.UserTags, "");
  EXPECT_EQ(to.Company, "Other");
  EXPECT_EQ(AsExtended(&plain), nullptr);
  EXPECT_EQ(AsExtended(static_cast<TzanContact*>(&to)), &to);
}

}  // namespace
