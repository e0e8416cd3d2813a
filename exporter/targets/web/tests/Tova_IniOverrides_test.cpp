// The overrides file: where it is looked up, and the switch rule of its reader.
#include "exporter/targets/web/Tova_IniOverrides.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/shell.h"
#include "testing/support/os_test_helpers.h"

namespace ini_overrides_test {

// Each test points the overrides lookup at its own temporary folder in SetUp. TearDown sets it
// back to nullopt, which the first test shows means the executable's folder. No test therefore
// reads or writes an overrides file beside the program.
class OverridesIni : public ::testing::Test {
protected:
  void SetUp() override { SetOverridesIniFolder(folder.path()); }
  void TearDown() override { SetOverridesIniFolder(std::nullopt); }
  // Writes the overrides file under the name OpenOverridesIniFile reports, so the object opened
  // afterwards reads this text.
  void WriteOverrides(const std::string& Text) {
    ostest::WriteFile(folder.path() + "/XELT_Overrides.ini", Text);
  }
  // Opens a new ini object on each call, so each table case is read from the file as it was just
  // written.
  bool Switch() {
    std::unique_ptr<TCustomIniFile> ini = OpenOverridesIniFile();
    return ReadOverrideSwitch(ini.get(), "cBizOne", "FractionalTruncationWorkaround");
  }
  ostest::TempDir folder;
};

// With the folder cleared, the lookup uses the executable's directory with a trailing slash, and
// the object reports only the bare file name.
TEST_F(OverridesIni, TheProgramLooksInItsOwnFolder) {
  SetOverridesIniFolder(std::nullopt);
  EXPECT_EQ(OverridesIniFolder(), shell::GetExecutableDir() + "/");
  std::unique_ptr<TCustomIniFile> ini = OpenOverridesIniFile();
  ASSERT_NE(ini, nullptr);
  EXPECT_EQ(ini->FileName(), "XELT_Overrides.ini");
}

// No file exists in the temporary folder, so the switch reads as off, and creating the ini object
// must not create the file.
TEST_F(OverridesIni, NoFileReadsAsOff) {
  std::unique_ptr<TCustomIniFile> ini = OpenOverridesIniFile();
  ASSERT_NE(ini, nullptr);
  EXPECT_FALSE(ReadOverrideSwitch(ini.get(), "cBizOne", "FractionalTruncationWorkaround"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/XELT_Overrides.ini")) << "making the object wrote a file";
}

// The table covers section name case, CRLF line ends and spaces around the value, for example "
// yes " is on. Values that look affirmative but are not accepted words are off, such as "on", "2"
// and "yes please". The right key in another section, or another key in the right section, is off
// too.
TEST_F(OverridesIni, TheSwitchIsOnOnlyForTheYesWords) {
  struct Case {
    const char* Text;
    bool On;
  } cases[] = {
      {"[cBizOne]\nFractionalTruncationWorkaround= yes \n", true},
      {"[cBizOne]\r\nFractionalTruncationWorkaround=1\r\n", true},
      {"[cbizone]\nFractionalTruncationWorkaround=True\n", true},
      {"[cBizOne]\nFractionalTruncationWorkaround=y\n", true},
      {"[cBizOne]\nFractionalTruncationWorkaround=on\n", false},
      {"[cBizOne]\nFractionalTruncationWorkaround=0\n", false},
      {"[cBizOne]\nFractionalTruncationWorkaround=2\n", false},
      {"[cBizOne]\nFractionalTruncationWorkaround=\n", false},
      {"[cBizOne]\nFractionalTruncationWorkaround=yes please\n", false},
      {"[cBizOne]\nOtherSwitch=yes\n", false},
      {"[Other]\nFractionalTruncationWorkaround=yes\n", false},
  };
  for (const Case& c : cases) {
    WriteOverrides(c.Text);
    EXPECT_EQ(Switch(), c.On) << c.Text;
  }
}

// One ini object is kept across a change to the file. The read after WriteOverrides sees YES, so
// the object must not hold on to what it read earlier.
TEST_F(OverridesIni, EachReadSeesTheFileAsItIsThen) {
  std::unique_ptr<TCustomIniFile> ini = OpenOverridesIniFile();
  ASSERT_NE(ini, nullptr);
  EXPECT_FALSE(ReadOverrideSwitch(ini.get(), "cBizOne", "FractionalTruncationWorkaround"));
  WriteOverrides("[cBizOne]\nFractionalTruncationWorkaround=YES\n");
  EXPECT_TRUE(ReadOverrideSwitch(ini.get(), "cBizOne", "FractionalTruncationWorkaround"));
}

// An empty folder string gives no object at all. ReadOverrideSwitch must answer off for nullptr
// even though a file saying yes was written.
TEST_F(OverridesIni, WithoutAFolderThereIsNoObjectAndTheSwitchIsOff) {
  WriteOverrides("[cBizOne]\nFractionalTruncationWorkaround=yes\n");
  SetOverridesIniFolder("");
  EXPECT_EQ(OpenOverridesIniFile(), nullptr);
  EXPECT_FALSE(Switch());
  EXPECT_FALSE(ReadOverrideSwitch(nullptr, "cBizOne", "FractionalTruncationWorkaround"));
}

// The value is trimmed and upper-cased, then compared as a whole word against 1, TRUE, Y and YES.
// So "\tYes" passes, while prefixes such as "YE" and "T", and repeats such as "11" or "1 1", fail.
TEST(OverrideValue, TrimsAndUpperCasesBeforeComparing) {
  for (const char* on : {"1", "TRUE", "true", "Y", "y", "YES", " yes ", "\tYes"}) EXPECT_TRUE(IsOverrideValueOn(on)) << on;
  for (const char* off : {"", " ", "on", "0", "2", "no", "T", "YE", "1 1", "11"}) EXPECT_FALSE(IsOverrideValueOn(off)) << off;
}

}  // namespace ini_overrides_test
