/*
 * Tests the scheme list that gathers .qvs normalizer scheme files from a per-user folder, a
 * program folder and an all-users folder, and the settings object that selects among them. Each
 * test gets its own temporary home with XDG_DATA_HOME and XDG_DATA_DIRS inside it, so scheme
 * folders, activation files and the Trash all live there. The list begins with a disabled scheme
 * and a Custom scheme, followed by file schemes in index.ini order and then by name. Only files
 * lying directly in the two writable folders are deletable, and export-target schemes are listed
 * only once an activation file names their GUID. Further tests cover new file names, deletion,
 * identities, non-ASCII names and remote schemes served over loopback HTTP.
 */
#include "components/contacts/zanNormalizerSchemeList.h"

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

// A home of its own: per-user data under data/, the all-users data folder under shared/.
class SchemeFolders : public ::testing::Test {
protected:
  // XDG_DATA_HOME points at data/ and XDG_DATA_DIRS at shared/ under the temporary home.
  SchemeFolders()
      : FData("XDG_DATA_HOME", FHome / "data"), FShared("XDG_DATA_DIRS", FHome / "shared") {}

  // Returns a list already scanned through Reload. Tests that use TNormalizerSettings get their
  // list from SchemeList() instead.
  std::unique_ptr<TNormalizerSchemeList> NewList() {
    auto list = std::make_unique<TNormalizerSchemeList>();
    list->Reload();
    return list;
  }
  // Common and Program are the two writable folders under the per-user data folder, and AllUsers
  // is the matching folder under the shared data directory. Program holds custom.qvs and
  // index.ini.
  std::string Common() const { return FHome / "data/Velmora Technologies/Common/Normalizer/"; }
  std::string AllUsers() const { return FHome / "shared/Velmora Technologies/Common/Normalizer/"; }
  std::string Program() const { return FHome / "data/Velmora Technologies/contacts_tests/Normalizer/"; }

  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    ostest::WriteFile(path, text);
  }
  // Builds a minimal scheme with CRLF lines: [Profile] with Name and any extra lines, which must
  // end in CRLF themselves, then [Settings] with one option.
  static std::string Scheme(const std::string& name, const std::string& extra = "") {
    return "[Profile]\r\nName=" + name + "\r\n" + extra + "[Settings]\r\nCity.Case=Uppercase\r\n";
  }
  // Gives names in list order, including the disabled and Custom entries.
  static std::vector<std::string> Names(const TNormalizerSchemeList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Schemes(i)->GetName());
    return names;
  }

  // FHome is declared before the two environment members, so it is constructed first and can be
  // used in their initializers; reordering these fields would read FHome before it exists.
  ostest::TempDir FHome;
  ostest::ScopedEnv FData;
  ostest::ScopedEnv FShared;
};

// With no files, only the two built-in entries are present. Custom lives in the program folder and
// is writable but never deletable.
TEST_F(SchemeFolders, WithoutFilesTheListHoldsTheDisabledAndTheCustomScheme) {
  auto list = NewList();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Schemes(0), list->DisabledScheme());
  EXPECT_EQ(list->Schemes(1), list->CustomScheme());
  EXPECT_EQ(list->CustomScheme()->GetName(), "Custom");
  EXPECT_EQ(list->CustomScheme()->FileName, Program() + "custom.qvs");
  EXPECT_TRUE(list->CustomScheme()->IsWritable());
  EXPECT_FALSE(list->CustomScheme()->Deletable);
  // Both writable folders exist now; the Custom scheme's file only once it is saved.
  EXPECT_TRUE(fs::is_directory(Program()));
  EXPECT_TRUE(fs::is_directory(Common()));
  EXPECT_FALSE(fs::exists(Program() + "custom.qvs"));
  list->CustomScheme()->Save();
  EXPECT_TRUE(fs::exists(Program() + "custom.qvs"));
}

// The index lists g.qvs with Order 5 and "Z.QVS" with Order 2, so Zeta precedes Gamma, and [three]
// without a Filename adds nothing. Unindexed files follow by character code, so "Beta" (B is 66)
// comes before "alpha" (a is 97). The disabled scheme shows as "[unnamed]", and custom.qvs keeps
// the Custom slot under its own name.
TEST_F(SchemeFolders, IndexOrderComesFirstThenNamesByCharacterCode) {
  Write(Common() + "a.qvs", Scheme("alpha"));
  Write(Common() + "b.qvs", Scheme("Beta"));
  Write(Common() + "g.qvs", Scheme("Gamma"));
  Write(Common() + "z.qvs", Scheme("Zeta"));
  Write(Program() + "custom.qvs", Scheme("My custom"));
  // index.ini names its files without regard to letter case; Order 5 comes after Order 2.
  Write(Program() + "index.ini", "[one]\r\nFilename=" + Common() + "g.qvs\r\nOrder=5\r\n[two]\r\nFilename=" +
                                     Common() + "Z.QVS\r\nOrder=2\r\n[three]\r\nOrder=1\r\n");
  auto list = NewList();
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"[unnamed]", "My custom", "Zeta", "Gamma", "Beta", "alpha"}));
  EXPECT_EQ(list->CustomScheme()->FileName, Program() + "custom.qvs");
  // The stored Order is not the raw index value: Zeta, indexed with Order=2, carries 3, and Beta,
  // absent from the index, carries 0.
  EXPECT_EQ(list->Schemes(2)->Order, 3);
  EXPECT_EQ(list->Schemes(4)->Order, 0);
}

TEST_F(SchemeFolders, OnlyTheTwoWritableFoldersHoldDeletableSchemes) {
  Write(AllUsers() + "sub/deeper/shared.qvs", Scheme("Shared"));
  Write(AllUsers() + "sub/Preview.TXT", "sample");
  Write(Common() + "copies/shared.qvs", Scheme("Copy below"));
  Write(Common() + "shared.qvs", Scheme("Copy"));
  Write(Common() + "notes.txt", "not a scheme");
  auto list = NewList();
  // The five entries are disabled, Custom, Shared (found two levels deep in the all-users folder),
  // Copy and Copy below; notes.txt is not a scheme.
  ASSERT_EQ(list->Count(), 5);
  // The lookup by name ignores letter case, so "SHARED" finds the scheme named Shared.
  auto* shared = list->FindFileSchemeByName("SHARED");
  ASSERT_NE(shared, nullptr);
  EXPECT_FALSE(shared->Writable);
  EXPECT_FALSE(shared->Deletable);
  auto* copy = list->FindFileSchemeByName("Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Writable);
  EXPECT_TRUE(copy->Deletable);
  // Subfolders of the writable folders are read-only to the program.
  EXPECT_FALSE(list->FindFileSchemeByName("Copy below")->Deletable);
  // Preview.TXT is gathered with its path as written, while notes.txt in the Common folder is not.
  ASSERT_EQ(list->PreviewFiles.Count(), 1);
  EXPECT_EQ(list->PreviewFiles.Strings(0), AllUsers() + "sub/Preview.TXT");
  // A file in both the scanned folders and the list is not read twice on a rescan.
  list->Rescan();
  EXPECT_EQ(list->Count(), 5);
}

// A link back up the tree, and an extra folder inside another scanned folder, list each
// scheme once.
TEST_F(SchemeFolders, FoldersReachedTwiceAreScannedOnce) {
  Write(Common() + "sub/one.qvs", Scheme("One"));
  // This link leads from Common/sub back to Common itself, a loop the scan must not follow
  // forever.
  fs::create_directory_symlink(Common(), Common() + "sub/up");
  fs::create_directories(AllUsers());
  // This link reaches Common/sub a second time from the all-users root, yet One must still be
  // listed once.
  fs::create_directory_symlink(Common() + "sub", AllUsers() + "again");
  auto list = NewList();
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"[unnamed]", "Custom", "One"}));
}

TEST_F(SchemeFolders, ExportTargetSchemesWaitForTheirActivation) {
  Write(AllUsers() + "target.qvs",
        Scheme("Target", "GUID={0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\r\nType=Other, ExportTarget \r\n"));
  auto list = NewList();
  TNormalizerScheme* target = list->FindFileSchemeByName("Target");
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->Activated);
  // An export-target scheme is loaded but not activated, and it stays off the visible list until
  // activation.
  EXPECT_FALSE(target->IsListed());
  std::vector<TNormalizerScheme*> found;
  // The lookup takes the GUID without braces or dashes and in lower case, and still finds the
  // braced, upper-case one from the file.
  list->FindByGUID("0a1b2c3d4e5f60718293a4b5c6d7e8f9", found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], target);

  // An activation file of any scanned folder, braces, dashes and case aside.
  Write(AllUsers() + "more/activated.txt", "unrelated\r\n0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9 ; by the installer\r\n");
  // Rescan reads activated.txt from the more/ subfolder and updates the same scheme object,
  // skipping the unrelated line and the "; note" tail.
  list->Rescan();
  EXPECT_TRUE(target->Activated);
  EXPECT_TRUE(target->IsListed());
}

TEST_F(SchemeFolders, ActivationIsWrittenOnceIntoTheCommonFolder) {
  Write(Common() + "target.qvs", Scheme("Target", "GUID={AB-CD}\r\nType=exporttarget\r\n"));
  Write(Common() + "activated.txt", "{ab-cd} ; old note\r\nEF01\r\n");
  {
    // An activation file that lists the GUID already: nothing to activate.
    TNormalizerSettings settings;
    EXPECT_TRUE(settings.SchemeList()->FindFileSchemeByName("Target")->Activated);
    // "{ABCD}" matches the listed "{ab-cd}" once dashes and case are set aside, so there is
    // nothing to activate and the call returns false.
    EXPECT_FALSE(settings.ActivateTargetScheme("{ABCD}", "test"));
  }
  Write(Common() + "activated.txt", "EF01\r\n");
  TNormalizerSettings settings;
  TNormalizerScheme* target = settings.SchemeList()->FindFileSchemeByName("Target");
  EXPECT_FALSE(target->Activated);
  EXPECT_TRUE(settings.ActivateTargetScheme("{AB-CD}", "test"));
  EXPECT_TRUE(target->Activated);
  // The new line is appended after existing lines, keeping the GUID as given and the note after "
  // ; ".
  EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), "EF01\r\n{AB-CD} ; test\r\n");
  EXPECT_FALSE(settings.ActivateTargetScheme("{AB-CD}", "again"));
  EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), "EF01\r\n{AB-CD} ; test\r\n");
  // Writing replaces an older line of the same GUID.
  settings.SchemeList()->WriteActivation("abcd", "");
  // The replacement takes the old line's place, and an empty note leaves no " ; " part.
  EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), "EF01\r\nabcd\r\n");
  settings.SchemeList()->WriteActivation("{}", "nothing");
  // A GUID that is empty once its braces are removed leaves the file unchanged.
  EXPECT_EQ(ostest::ReadFile(Common() + "activated.txt"), "EF01\r\nabcd\r\n");
}

TEST_F(SchemeFolders, NewSchemesTakeFreeFileNamesInTheCommonFolder) {
  auto list = NewList();
  struct Case {
    std::string name;
    std::string file;  // empty: the pattern below
  } cases[] = {
      {"Sales - East.North", "Sales-East-North.qvs"},
      {"  Custom ", "Custom-1.qvs"},
      {"a:b|c", "a-b-c.qvs"},
  };
  // Runs of spaces, dashes and dots become one dash ("Sales - East.North" gives Sales-East-North),
  // outer spaces are trimmed, and ":" and "|" become dashes. "Custom" comes out as Custom-1.
  for (const Case& c : cases)
    EXPECT_EQ(list->NewSchemeFileName(c.name), Common() + c.file) << c.name;
  // The default name is "My Normalizer Scheme" with number 1 when no such names exist.
  EXPECT_EQ(list->DefaultNewSchemeName(), "My Normalizer Scheme 1");

  TNormalizerScheme* first = list->NewScheme(nullptr, "Sales", "first");
  EXPECT_EQ(first->FileName, Common() + "Sales.qvs");
  EXPECT_TRUE(first->Deletable && first->IsWritable() && first->Activated);
  EXPECT_EQ(first->Kind, nskFile);
  first->FindValue("City.Case")->SetAsText("Lowercase");
  // Passing the first scheme as source copies its settings, so City.Case stays Lowercase, while
  // the new description replaces the old one. Because Sales.qvs is taken, the file gets an
  // eight-hex-digit suffix.
  TNormalizerScheme* second = list->NewScheme(first, "Sales", "second");
  const std::string secondFile = fileutils::ExtractFileName(second->FileName);
  EXPECT_TRUE(std::regex_match(secondFile, std::regex("Sales-[0-9A-F]{8}\\.qvs"))) << secondFile;
  EXPECT_EQ(second->GetChoiceId("City.Case"), ncLowercase);
  EXPECT_EQ(second->GetDescription(), "second");

  // A name taken in another letter case is taken: paths are found without regard to case.
  const std::string third = fileutils::ExtractFileName(list->NewSchemeFileName("SALES"));
  EXPECT_TRUE(std::regex_match(third, std::regex("SALES-[0-9A-F]{8}\\.qvs"))) << third;

  // With every character removed, only the hex digits remain as the file name.
  const std::string odd = fileutils::ExtractFileName(list->NewSchemeFileName("?*<>"));
  EXPECT_TRUE(std::regex_match(odd, std::regex("[0-9A-F]{8}\\.qvs"))) << odd;

  list->NewScheme(nullptr, "my normalizer scheme 7", "");
  list->NewScheme(nullptr, "My Normalizer Scheme x", "");
  // The next number is one above the highest numeric suffix in any letter case: 7 gives 8, and "x"
  // is not counted.
  EXPECT_EQ(list->DefaultNewSchemeName(), "My Normalizer Scheme 8");
}

// DeleteScheme ignores a scheme that is not deletable. A deletable one is dropped from the list
// and its file is moved to the freedesktop Trash under data/, with a matching .trashinfo entry.
TEST_F(SchemeFolders, ADeletedSchemeGoesToTheTrash) {
  Write(Common() + "old.qvs", Scheme("Old"));
  Write(AllUsers() + "kept.qvs", Scheme("Kept"));
  auto list = NewList();
  TNormalizerScheme* kept = list->FindFileSchemeByName("Kept");
  list->DeleteScheme(kept);  // not deletable: stays
  EXPECT_EQ(list->FindFileSchemeByName("Kept"), kept);
  list->DeleteScheme(list->FindFileSchemeByName("Old"));
  EXPECT_EQ(list->FindFileSchemeByName("Old"), nullptr);
  EXPECT_FALSE(fs::exists(Common() + "old.qvs"));
  EXPECT_TRUE(fs::exists(FHome / "data/Trash/files/old.qvs"));
  EXPECT_TRUE(fs::exists(FHome / "data/Trash/info/old.qvs.trashinfo"));
}

TEST_F(SchemeFolders, SelectionIdentitiesIgnoreLetterCase) {
  Write(Common() + "Sales.qvs", Scheme("Sales"));
  auto list = NewList();
  // The empty identity stands for the disabled scheme. Other identities are file paths compared
  // ignoring case, and an unknown path gives null.
  EXPECT_EQ(list->FindByIdentity(""), list->DisabledScheme());
  EXPECT_EQ(list->FindByIdentity(Common() + "SALES.QVS"), list->FindFileSchemeByName("Sales"));
  EXPECT_EQ(list->FindByIdentity(Program() + "custom.qvs"), list->CustomScheme());
  EXPECT_EQ(list->FindByIdentity(Common() + "gone.qvs"), nullptr);
}

// A scheme named with a letter beyond ASCII is saved, listed again by a new scan and loaded:
// the name is the program's text, the file on disk carries it in UTF-8.
TEST_F(SchemeFolders, NamesBeyondAsciiSurviveTheFileSystem) {
  const std::string cafe = "Caf\xE9";  // Windows-1252
  std::string fileName;
  {
    auto list = NewList();
    TNormalizerScheme* scheme = list->NewScheme(nullptr, cafe, "Cr\xE8me");
    scheme->FindValue("Name.Case")->SetAsText("ProperCase");
    scheme->Save();
    fileName = scheme->FileName;
  }
  // FileName is reported in the program's single-byte text, while the file on disk is named with
  // the UTF-8 bytes.
  EXPECT_EQ(fileName, Common() + cafe + ".qvs");
  EXPECT_TRUE(fs::exists(fs::path(Common() + "Caf\xC3\xA9.qvs")));
  // A file whose name the desktop wrote, without a name of its own.
  Write(Common() + "R\xC3\xA9sum\xC3\xA9.qvs", "[Settings]\r\nCity.Case=Lowercase\r\n");

  auto list = NewList();
  TNormalizerScheme* again = list->FindFileSchemeByName(cafe);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FileName, fileName);
  EXPECT_EQ(again->GetDescription(), "Cr\xE8me");
  EXPECT_EQ(again->GetChoiceId("Name.Case"), ncProperCase);
  EXPECT_EQ(list->FindByIdentity(fileName), again);
  // A scheme without a Name takes its file name, extension included, converted into the program's
  // encoding.
  TNormalizerScheme* resume = list->FindFileSchemeByName("R\xE9sum\xE9.qvs");
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(resume->GetChoiceId("City.Case"), ncLowercase);

  // Loaded again from its listed path, and moved to the Trash by it.
  auto loaded = GetNormalizerBlueprint()->CreateScheme();
  loaded->LoadFromFile(again->FileName);
  EXPECT_EQ(loaded->GetName(), cafe);
  list->DeleteScheme(again);
  EXPECT_FALSE(fs::exists(fs::path(Common() + "Caf\xC3\xA9.qvs")));
  // The Trash also receives the UTF-8 file name.
  EXPECT_TRUE(fs::exists(FHome / "data/Trash/files/Caf\xC3\xA9.qvs"));
}

TEST_F(SchemeFolders, RemoteAddressesBecomeRemoteSchemeFiles) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/east.qvs", "[Profile]\r\nName=East\r\n[Settings]\r\nUSPhone.Separator=-\r\n");
  server.Start();
  const std::string east = server.Url("/east.qvs");
  // Nothing listens on this port, so fetching from this address fails.
  const std::string dead = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/x.qvs";
  // A remote scheme whose file has settings of its own stays when its address goes.
  Write(Common() + "own.qvs", "[Profile]\r\nLocation=" + dead + "\r\n[Settings]\r\nCity.Case=Uppercase\r\n");

  TNormalizerSettings settings;
  TNormalizerSchemeList* list = settings.SchemeList();
  // A scheme whose fetch failed is found by its address, marked RemoteFailed and kept off the
  // visible list.
  TNormalizerScheme* own = list->FindFileSchemeByName(dead);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->RemoteFailed);
  EXPECT_FALSE(own->IsListed());
  TStringList urls;
  settings.GetRemoteURLs(urls);
  ASSERT_EQ(urls.Count(), 1);
  // The address comes back with two leading spaces, and SetRemoteURLs trims them, as the next call
  // shows.
  EXPECT_EQ(urls.Strings(0), "  " + dead);

  // Given back unchanged (the two spaces trimmed away): nothing changes.
  EXPECT_FALSE(settings.SetRemoteURLs(urls));
  urls.Add(" " + east + " ");
  urls.Add(east);
  const int before = list->Count();
  // The east address appears twice, once padded, yet only one scheme is added. It is written as
  // remote-scheme.qvs in the Common folder holding just its Location, while its name and settings
  // come from the served file.
  EXPECT_TRUE(settings.SetRemoteURLs(urls));
  EXPECT_EQ(list->Count(), before + 1);  // only the new file was read
  EXPECT_EQ(ostest::ReadFile(Common() + "remote-scheme.qvs"), "[Profile]\r\nLocation=" + east + "\r\n");
  TNormalizerScheme* remote = list->FindByIdentity(Common() + "remote-scheme.qvs");
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->IsRemote && remote->IsListed());
  EXPECT_EQ(remote->GetName(), "East");
  EXPECT_EQ(remote->GetChoiceId("USPhone.Separator"), ncDash);
  EXPECT_FALSE(remote->IsWritable());

  // The selection survives a change that removes another scheme; removing the selected
  // scheme's address falls back to the disabled scheme.
  settings.SetScheme(remote);
  TStringList onlyEast;
  onlyEast.Add(east);
  // Dropping only the dead address returns true, but own.qvs stays because it has settings of its
  // own, and the selection is kept.
  EXPECT_TRUE(settings.SetRemoteURLs(onlyEast));
  EXPECT_EQ(settings.Scheme(), remote);
  EXPECT_NE(list->FindFileSchemeByName(dead), nullptr);  // it has settings of its own
  TStringList none;
  // Clearing all addresses removes the selected remote scheme, so the selection falls back to
  // disabled and its file goes to the Trash.
  EXPECT_TRUE(settings.SetRemoteURLs(none));
  EXPECT_EQ(settings.Scheme(), list->DisabledScheme());
  EXPECT_FALSE(fs::exists(Common() + "remote-scheme.qvs"));
  EXPECT_TRUE(fs::exists(FHome / "data/Trash/files/remote-scheme.qvs"));
}

TEST_F(SchemeFolders, SelectionFallsBackToTheDisabledScheme) {
  Write(Common() + "sales.qvs", Scheme("Sales"));
  Write(Common() + "target.qvs", Scheme("Target", "GUID={11}\r\nType=exporttarget\r\n"));
  TNormalizerSettings settings;
  std::string stored = Common() + "SALES.qvs";
  // This handler supplies the stored identity whenever LoadSelection asks, and the test changes it
  // through the captured reference.
  settings.OnLoadSelection = [&stored](TNormalizerSettings*, bool& found, std::string& identity) {
    found = true;
    identity = stored;
  };
  std::vector<std::string> saved;
  settings.OnSaveSelection = [&saved](TNormalizerSettings*, const std::string& identity) { saved.push_back(identity); };
  TNormalizerSchemeList* list = settings.SchemeList();

  settings.LoadSelection();
  EXPECT_EQ(settings.Scheme(), list->FindFileSchemeByName("Sales"));
  std::vector<TNormalizerSchemeItem> items;
  int index = 0;
  // FillSchemeItems lists only visible schemes, so the unactivated target is missing, and it sets
  // index to the selected item's position (Sales at 2).
  FillSchemeItems(items, index, settings);
  ASSERT_EQ(items.size(), 3u);  // the export-target scheme is not listed
  EXPECT_EQ(items[0].Text, "Normalizer disabled");
  EXPECT_EQ(items[1].Text, "--Custom--");
  EXPECT_EQ(items[2].Text, "Sales");
  EXPECT_EQ(index, 2);

  // A vanished file, an unactivated export target and an empty identity all fall back to the
  // disabled scheme.
  for (const std::string& missing : {Common() + "renamed.qvs", Common() + "target.qvs", std::string()}) {
    stored = missing;
    settings.LoadSelection();
    EXPECT_EQ(settings.Scheme(), list->DisabledScheme()) << missing;
  }
  // Selecting by GUID reaches even an unactivated target. Since that scheme is not listed,
  // FillSchemeItems then reports index -1.
  settings.SelectSchemeByGUID("{11}");
  EXPECT_EQ(settings.Scheme(), list->FindFileSchemeByName("Target"));
  FillSchemeItems(items, index, settings);
  EXPECT_EQ(index, -1);

  settings.SetScheme(list->CustomScheme());
  settings.SaveSelection();
  settings.SetScheme(list->DisabledScheme());
  settings.SaveSelection();
  // SaveSelection passes the scheme's identity, meaning Custom's file path and "" for the disabled
  // scheme.
  EXPECT_EQ(saved, (std::vector<std::string>{Program() + "custom.qvs", ""}));

  // Without a handler nothing is found.
  TNormalizerSettings plain;
  plain.LoadSelection();
  EXPECT_EQ(plain.Scheme(), plain.SchemeList()->DisabledScheme());
}

TEST_F(SchemeFolders, AFolderThatCannotBeMadeIsReported) {
  // A plain file stands where the Common folder must be created.
  Write(FHome / "data/Velmora Technologies/Common", "a file in the way");
  TNormalizerSettings settings;
  // Constructing the settings object does not throw; the folder error only surfaces when
  // SchemeList() is first called.
  EXPECT_THROW(settings.SchemeList(), ENormalizerFolderError);
}

}  // namespace
