/*
 * Tests the list of saved grid layouts. The list keeps a folder under the data folder and an
 * index.ini that names each layout and its file. It numbers file names for new layouts, picks free
 * default names and drops bad entries when loading. Its saved index is checked to read back here
 * and through Python's configparser, and ReplaceAll is checked to reorder the list and delete the
 * files of the nodes it leaves out. Each test runs in its own scratch data folder, which the list
 * resolves its folder against when it is constructed.
 */
#include "capture/app/GridLayouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "MainDMShell.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/fileutils.h"
#include "testing/support/missingpackage.h"

namespace {

class GridLayoutList : public ::testing::Test {
protected:
  // A minimal file is written only so that the name exists on disk for the numbering and loading
  // checks.
  void Touch(const std::string& Name) { std::ofstream(fileutils::ToSystemName(list.Folder() + Name)) << "[Layout]\n"; }
  std::string Folder() { return list.Folder(); }

  // Members are built in declaration order, so the scratch data folder exists before the list's
  // constructor makes its folder.
  maindmtest::TScratchDataFolder data;
  TGridLayoutList list;
};

TEST_F(GridLayoutList, TheFolderLiesInTheDataFolderAndIsMade) {
  // The folder ends with a slash, which lets the tests append bare file names to it.
  EXPECT_EQ(list.Folder(), data.File("Grid Layout/LayoutList/"));
  EXPECT_TRUE(fileutils::DirectoryExists(data.File("Grid Layout/LayoutList")));
  EXPECT_EQ(list.IndexFileName(), data.File("Grid Layout/LayoutList/index.ini"));
}

TEST_F(GridLayoutList, NewLayoutFileNamesTakeTheFirstFreeNumber) {
  struct Case {
    std::vector<std::string> Present;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {{}, "GridLayoutListItem-0.ini"},
      {{"GridLayoutListItem-0.ini", "GridLayoutListItem-2.ini"}, "GridLayoutListItem-1.ini"},
      // The names are compared without regard to case once they begin as ours.
      {{"GridLayoutListItem-0.ini", "GridLayoutListItem-1.INI"}, "GridLayoutListItem-2.ini"},
      // A name that does not begin with our letters exactly is not one of ours.
      {{"GridLayoutListItem-0.ini", "gridLayoutListItem-1.ini"}, "GridLayoutListItem-1.ini"},
      {{"GridLayoutListItem-0.ini", "index.ini", "GridLayoutListItem-x.ini"}, "GridLayoutListItem-1.ini"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : c.Present) Touch(name);
    // The result is a full path; with "-0" and "-2" present, the lowest free number is 1.
    EXPECT_EQ(list.NewLayoutFileName(), Folder() + c.Expected) << c.Expected;
    // The files of a case are removed again, so the next case starts from an empty folder.
    for (const std::string& name : c.Present) std::remove(fileutils::ToSystemName(Folder() + name).c_str());
  }
}

TEST_F(GridLayoutList, AddNamesAFileButWritesNone) {
  TGridLayoutNode* node = list.Add("Wide");
  EXPECT_EQ(node->Name, "Wide");
  EXPECT_EQ(node->Filename, Folder() + "GridLayoutListItem-0.ini");
  // Add chooses a free file name in the same way but writes no file; the node goes to the end of
  // the list.
  EXPECT_FALSE(fileutils::FileExists(node->Filename));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0), node);
}

TEST_F(GridLayoutList, NextDefaultNameSkipsNamesInUseWhateverTheirCase) {
  EXPECT_EQ(list.NextDefaultName(), "My Layout 1");
  list.Add("My Layout 1");
  list.Add("my layout 3");
  // "my layout 3" blocks 3 despite its case, so 2 is the lowest free number; once 2 is taken, 3 is
  // still blocked and 4 follows.
  EXPECT_EQ(list.NextDefaultName(), "My Layout 2");
  list.Add("MY LAYOUT 2");
  EXPECT_EQ(list.NextDefaultName(), "My Layout 4");
}

TEST_F(GridLayoutList, LoadingKeepsTheEntriesWhoseSectionAndFileExist) {
  Touch("a.ini");
  Touch("c.ini");
  Touch("d.ini");
  // Count=5 makes the loader look at Item_0 to Item_4; the missing Item_1 section is skipped, and
  // of the rest only First and Third have a name and an existing file.
  WriteStringToFile(list.IndexFileName(),
                    "[General]\r\nCount=5\r\n"
                    "[Item_0]\r\nName=First\r\nFilename=" + Folder() + "a.ini\r\n"
                    "[Item_2]\r\nName=Third\r\nFilename=" + Folder() + "c.ini\r\n"
                    // No name, a missing file, and an entry at and past "Count" are dropped.
                    "[Item_3]\r\nName=\r\nFilename=" + Folder() + "d.ini\r\n"
                    "[Item_4]\r\nName=Gone\r\nFilename=" + Folder() + "missing.ini\r\n"
                    "[Item_5]\r\nName=Beyond\r\nFilename=" + Folder() + "d.ini\r\n");
  // The stale node shows that Load replaces the list's contents rather than adding to them.
  list.Add("Stale");
  list.Load();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Name, "First");
  EXPECT_EQ(list.Items(1)->Name, "Third");
  EXPECT_EQ(list.Items(1)->Filename, Folder() + "c.ini");
  // Reading past the end throws EListError instead of returning null.
  EXPECT_THROW(list.Items(2), EListError);

  // A missing index leaves the list empty; a huge count costs nothing.
  list.LoadFromFile(Folder() + "none.ini");
  EXPECT_EQ(list.Count(), 0);
  // This index uses bare LF line endings; only Item_7 exists, and it is kept because it lies below
  // the count.
  WriteStringToFile(list.IndexFileName(), "[General]\nCount=2000000000\n[Item_7]\nName=Seven\nFilename=" + Folder() + "a.ini\n");
  list.Load();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Name, "Seven");
}

TEST_F(GridLayoutList, TheSavedIndexReadsBackHereAndInPython) {
  TGridLayoutNode* a = list.Add("Alpha");
  Touch("GridLayoutListItem-0.ini");
  // The " = " in the name checks that the key-value separator inside a value survives the save and
  // reload.
  TGridLayoutNode* b = list.Add("Beta = Two");
  Touch("GridLayoutListItem-1.ini");
  (void)a;
  (void)b;
  list.Save();

  // A second list resolves the same folder, so it reads the index that the first list saved.
  TGridLayoutList again;
  again.Load();
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Items(1)->Name, "Beta = Two");
  EXPECT_EQ(again.Items(1)->Filename, Folder() + "GridLayoutListItem-1.ini");

  const std::string script = data.File("read.py");
  WriteStringToFile(script,
                    "import configparser, sys\n"
                    "c = configparser.ConfigParser(interpolation=None)\n"
                    "c.read(sys.argv[1])\n"
                    "n = c.getint('General', 'Count')\n"
                    "print(n)\n"
                    "for i in range(n):\n"
                    "    s = c['Item_%d' % i]\n"
                    "    print(s['Name'] + '|' + s['Filename'])\n");
  const std::string out = data.File("read.out");
  // Paths are quoted for the shell, and the script's output is redirected to a file that is
  // compared afterwards.
  const std::string command = "python3 '" + script + "' '" + list.IndexFileName() + "' > '" + out + "'";
  // The probe runs before the real command, so a machine without python3 skips the check instead
  // of failing it.
  if (std::system("python3 -c pass > /dev/null 2>&1") != 0)
    VELMORA_SKIP_WITHOUT_PACKAGE("python3", "the index file is read back with configparser");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFileToString(out), "2\nAlpha|" + Folder() + "GridLayoutListItem-0.ini\nBeta = Two|" + Folder() +
                                       "GridLayoutListItem-1.ini\n");

  // A shorter list leaves the earlier sections in the file, and reading stops at "Count".
  again.ReplaceAll({again.Items(1)});
  again.Save();
  EXPECT_NE(ReadFileToString(list.IndexFileName()).find("Item_1"), std::string::npos);
  list.Load();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Name, "Beta = Two");
}

TEST_F(GridLayoutList, ReplaceAllKeepsTheGivenOrderAndDeletesTheOthersFiles) {
  std::vector<TGridLayoutNode*> nodes;
  for (const char* name : {"A", "B", "C"}) {
    nodes.push_back(list.Add(name));
    WriteStringToFile(nodes.back()->Filename, "x");
  }
  const std::string dropped = nodes[1]->Filename;
  const std::string first = nodes[0]->Filename, last = nodes[2]->Filename;
  // The list takes the given order, C then A, and B's file is deleted because B is left out.
  list.ReplaceAll({nodes[2], nodes[0]});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Name, "C");
  EXPECT_EQ(list.Items(1)->Name, "A");
  EXPECT_FALSE(fileutils::FileExists(dropped));
  EXPECT_TRUE(fileutils::FileExists(list.Items(0)->Filename));
  // A node of no list changes nothing; an empty list removes every file.
  TGridLayoutNode stranger;
  // The stranger belongs to no list and is ignored, so the list ends empty and the files of C and
  // A are deleted.
  list.ReplaceAll({&stranger});
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(fileutils::FileExists(first));
  EXPECT_FALSE(fileutils::FileExists(last));
}

}  // namespace
