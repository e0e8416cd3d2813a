/*
 * Tests for TkvrSkinManager. It lists five built-in looks, then the compiled skins its library
 * names, then the skins in skinres files under Folders, numbering display names that clash.
 * Selecting by name fires OnChange and loads file skins through the library. The library subclass
 * here reads real files with ReadSkinResFile and records each load. ParseSkinRes is also tested on
 * its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "capture/app/kvrSkins.h"

namespace {

// Test data comes from VELMORA_TEST_DATA, or else from a data folder relative to the working
// directory.
std::string DataDir() {
  const char* Dir = std::getenv("VELMORA_TEST_DATA");
  return Dir ? Dir : "data";
}

// A skin library over the real skin-file reader that counts the loads.
class TFakeSkinLibrary : public TkvrSkinLibrary {
public:
  bool GetSkinNamesInFile(const std::string& FileName, std::vector<std::string>& Names) override {
    std::vector<TSkinResEntry> Skins;
    if (!ReadSkinResFile(FileName, Skins)) return false;
    for (const auto& Skin : Skins) Names.push_back(Skin.first);
    return true;
  }
  std::vector<std::string> GetCompiledSkinNames() override { return Compiled; }
  bool LoadUserSkin(const std::string& FileName, const std::string& SkinName) override {
    Loads.push_back(FileName + "|" + SkinName);
    return true;
  }
  std::vector<std::string> Compiled;
  std::vector<std::string> Loads;
};

class SkinManager : public ::testing::Test {
protected:
  void MakeManager(std::vector<std::string> Folders) {
    // Folders must be set before Refresh, which builds the list from them.
    Manager = std::make_unique<TkvrSkinManager>(nullptr, &Library);
    Manager->Folders = std::move(Folders);
    Manager->Refresh();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> Result;
    for (int I = 0; I < Manager->Count(); ++I) Result.push_back(Manager->DisplayNames(I));
    return Result;
  }
  TFakeSkinLibrary Library;
  std::unique_ptr<TkvrSkinManager> Manager;
};

TEST_F(SkinManager, FileSkinsOfOneNameGetNumberedDepthFirst) {
  // The same folder twice is searched once.
  MakeManager({DataDir() + "/Skins", DataDir() + "/Skins"});
  // Clashing names get -1, -2 in the order the search meets them, here b.SKINRES before
  // sub/c.skinres. Each keeps the case of its own skin name, hence OCEAN-2.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "Flat", "Ultra Flat", "Office 2003", "Windows Theme",
                                               "Ocean", "Sand", "Ocean-1", "OCEAN-2"}));
  auto* Third = dynamic_cast<TkvrUserSkinInfo*>(Manager->Items(8));
  ASSERT_NE(Third, nullptr);
  EXPECT_EQ(Third->SkinName, "OCEAN");
  EXPECT_EQ(Third->GetSkinName(), "UserSkin");
  EXPECT_EQ(Third->FileName, DataDir() + "/Skins/sub/c.skinres");
  EXPECT_EQ(Manager->ActiveName, "Standard");
}

TEST_F(SkinManager, CompiledFlatKeepsItsNameAndSelectingFlatTakesTheLook) {
  // DefaultUserSkinData is left out of the list. The compiled Flat keeps its plain name beside the
  // built-in one, while slate clashes with Slate regardless of case and becomes slate-1.
  Library.Compiled = {"DefaultUserSkinData", "Flat", "Slate", "slate"};
  std::vector<TkvrSkinInfo*> Changes;
  MakeManager({DataDir() + "/missing folder"});
  Manager->OnChange = [&](TObject*, TkvrSkinInfo* Entry) { Changes.push_back(Entry); };
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "Flat", "Ultra Flat", "Office 2003", "Windows Theme",
                                               "Flat", "Slate", "slate-1"}));
  // The match ignores case and takes the first entry, the built-in Flat at index 1. An unknown
  // name leaves the selection and OnChange alone.
  Manager->SelectByName("flat");
  ASSERT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Changes[0], Manager->Items(1));
  EXPECT_TRUE(Manager->ActiveEntry()->IsLookAndFeel);
  EXPECT_EQ(Manager->ActiveEntry()->LookAndFeelKind, lfFlat);
  Manager->SelectByName("No such skin");
  EXPECT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Manager->ActiveName, "Flat");
}

TEST_F(SkinManager, FileSkinSelectedTwiceIsLoadedOnce) {
  MakeManager({DataDir() + "/Skins"});
  Manager->SelectByName("Ocean-1");
  Manager->SelectByName("Ocean-1");
  EXPECT_EQ(Library.Loads, std::vector<std::string>{DataDir() + "/Skins/b.SKINRES|Ocean"});
  Manager->SelectByName("Sand");
  Manager->SelectByName("Windows Theme");
  // Windows Theme needs no load, so the three loads are Ocean, Sand and Ocean again; leaving a
  // file skin and coming back loads it anew.
  Manager->SelectByName("Ocean-1");
  EXPECT_EQ(Library.Loads.size(), 3u);
  EXPECT_EQ(Manager->LoadedUserSkin, "Ocean-1");
  EXPECT_EQ(Manager->ActiveName, "Ocean-1");
}

TEST(SkinRes, ParsesSectionsAndRefusesOtherText) {
  std::vector<TSkinResEntry> Skins;
  // Blank lines and spaces may come before the header. A ; line is dropped, section names are
  // trimmed, and body lines are kept as written, brackets and quotes included.
  ASSERT_TRUE(ParseSkinRes("\n VelmoraSkinRes 1\n; note\n\n[ Dark ]\nQWidget { color: red; }\nQLabel[x=\"1\"] {}\n[Light]\n", Skins));
  ASSERT_EQ(Skins.size(), 2u);
  EXPECT_EQ(Skins[0].first, "Dark");
  EXPECT_EQ(Skins[0].second, "QWidget { color: red; }\nQLabel[x=\"1\"] {}\n");
  EXPECT_EQ(Skins[1].first, "Light");
  ASSERT_TRUE(ParseSkinRes("VelmoraSkinRes 1\n", Skins));
  EXPECT_TRUE(Skins.empty());
  // Names are UTF-8 in the file and single-byte text in the program.
  ASSERT_TRUE(ParseSkinRes("VelmoraSkinRes 1\n[Caf\xC3\xA9]\n", Skins));
  EXPECT_EQ(Skins[0].first, "Caf\xE9");

  // Refused: empty text, no header, header version 2, text before the first section, and an empty
  // section name. Each refusal leaves Skins empty.
  for (const char* Bad : {"", "QWidget {}\n", "VelmoraSkinRes 2\n[A]\n", "VelmoraSkinRes 1\nQWidget {}\n[A]\n",
                          "VelmoraSkinRes 1\n[]\nQWidget {}\n"}) {
    EXPECT_FALSE(ParseSkinRes(Bad, Skins)) << Bad;
    EXPECT_TRUE(Skins.empty());
  }
  EXPECT_FALSE(ReadSkinResFile(DataDir() + "/no such file.skinres", Skins));
}

}  // namespace
