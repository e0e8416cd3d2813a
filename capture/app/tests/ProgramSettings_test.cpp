/*
 * Checks how program settings move between the settings registry key, the program defaults and the
 * autostart desktop entry. The SettingsKey fixture empties the settings key before and after each
 * test and keeps it open, so a test can write raw values, load them into a settings object the way
 * the main data module does, and read back what a save wrote. ScratchConfigHome redirects
 * XDG_CONFIG_HOME so the run-at-startup setting, which lives in a desktop entry and not in the
 * key, touches only a temporary folder. The two tests outside the fixture cover change reports,
 * nested updates, Assign and ResetToDefaults.
 */
#include "capture/app/ProgramSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "capture/app/InstanceControl.h"
#include "capture/parser/engine/LVESimpleFilters.h"
#include "components/records/zanRegPaths.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace {

class SettingsKey : public ::testing::Test {
protected:
  // Deleting first removes values left behind by an earlier run. The key then stays open for the
  // test body, so reg.WriteString and reg.ReadString act on value names inside the settings key.
  void SetUp() override {
    reg.DeleteKey("\\" + GetAppRegKeySettings());
    ASSERT_TRUE(reg.OpenKey("\\" + GetAppRegKeySettings(), true));
  }
  void TearDown() override {
    // Closes the key the test kept open, then removes it so no value reaches the next test.
    reg.CloseKey();
    reg.DeleteKey("\\" + GetAppRegKeySettings());
  }
  // Settings as the main data module makes them: the program defaults, then the load.
  void Load(TProgramSettings& settings) {
    // Assign runs first so LoadFromRegistry overwrites it. As the first test shows, the load
    // applies its own defaults for absent values, and these can differ from the program defaults.
    settings.Assign(&GetProgramDefaults());
    settings.LoadFromRegistry();
  }
  TRegistry reg;
};

// Points $XDG_CONFIG_HOME at a fresh folder for one test.
class ScratchConfigHome {
public:
  ScratchConfigHome() {
    // The process id in the name gives concurrent test processes separate folders. remove_all
    // clears whatever an aborted run left there.
    Dir = std::filesystem::temp_directory_path() / ("settings-xdg-" + std::to_string(getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    // Records whether the variable existed at all, so the destructor can restore an empty old
    // value and unset an absent one.
    if (const char* old = getenv("XDG_CONFIG_HOME")) Old = old, HadOld = true;
    setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
  }
  ~ScratchConfigHome() {
    if (HadOld)
      setenv("XDG_CONFIG_HOME", Old.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(Dir);
  }
  // The file whose existence the tests below treat as the run-at-startup setting.
  std::filesystem::path Entry() const { return Dir / "autostart" / "lumivox.desktop"; }
  std::filesystem::path Dir;
  std::string Old;
  bool HadOld = false;
};

// Reads the whole file into a string. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// An empty key still yields settings different from the program defaults, because the load
// supplies its own default for each missing value.
TEST_F(SettingsKey, EmptyKeyLoadsTheLoadDefaults) {
  TProgramSettings settings;
  Load(settings);
  EXPECT_TRUE(settings.ExclusionsOn());  // although the program default is false
  EXPECT_FALSE(GetProgramDefaults().ExclusionsOn());
  // 67 is the value read for an absent hot_key, and AssignAndReset shows it is also the value
  // after ResetToDefaults.
  EXPECT_EQ(settings.HotKey(), 67);
  EXPECT_TRUE(settings.ShowExportSuccess());
  EXPECT_TRUE(settings.AutoClear());
  EXPECT_TRUE(settings.ConfirmDelete());
  EXPECT_TRUE(settings.RememberGridLayout());
  EXPECT_TRUE(settings.LabelsOn());
  EXPECT_TRUE(settings.PreprocessorEnabled());
  EXPECT_TRUE(settings.IncludePhoneType());
  EXPECT_TRUE(settings.NormalizeCaseInNames());
  EXPECT_TRUE(settings.AutoSingleView());
  EXPECT_TRUE(settings.AutoGridView());
  EXPECT_TRUE(settings.RememberRecentCaptures());
  EXPECT_FALSE(settings.SortAfterCapture());
  EXPECT_FALSE(settings.AutoMinimize());  // no value: false, although the program default is true
  EXPECT_FALSE(settings.AutoDetectCustomFields());
  EXPECT_EQ(settings.UserTagsPanel(), TUserTagsPanelVisibility::Auto);
  EXPECT_EQ(settings.NameExclusions(), "");
  EXPECT_TRUE(settings.NotifyUpdates());
  EXPECT_TRUE(settings.InformHotKey());
}

TEST_F(SettingsKey, StoredTextsConvert) {
  // Expected results: hot_key accepts 65 but gives 67 for 64, 91 and a non-number. autominimize is
  // true only for "1". exclusions_on is false only for "0", because "-1" and "abc" keep its load
  // default of true. UserTagsPanel matches Show and Hide in any letter case and maps empty or
  // unknown text to Auto. name_exclusions is kept verbatim, including its spaces.
  struct Case {
    const char* name;
    const char* stored;
    std::function<bool(const TProgramSettings&)> check;
  } cases[] = {
      {"hot_key", "91", [](const TProgramSettings& s) { return s.HotKey() == 67; }},
      {"hot_key", "abc", [](const TProgramSettings& s) { return s.HotKey() == 67; }},
      {"hot_key", "65", [](const TProgramSettings& s) { return s.HotKey() == 65; }},
      {"hot_key", "64", [](const TProgramSettings& s) { return s.HotKey() == 67; }},
      {"autominimize", "-1", [](const TProgramSettings& s) { return !s.AutoMinimize(); }},
      {"autominimize", "abc", [](const TProgramSettings& s) { return !s.AutoMinimize(); }},
      {"autominimize", "0", [](const TProgramSettings& s) { return !s.AutoMinimize(); }},
      {"autominimize", "1", [](const TProgramSettings& s) { return s.AutoMinimize(); }},
      {"exclusions_on", "-1", [](const TProgramSettings& s) { return s.ExclusionsOn(); }},
      {"exclusions_on", "0", [](const TProgramSettings& s) { return !s.ExclusionsOn(); }},
      {"exclusions_on", "abc", [](const TProgramSettings& s) { return s.ExclusionsOn(); }},
      {"auto_clear", "0", [](const TProgramSettings& s) { return !s.AutoClear(); }},
      {"UserTagsPanel", "show", [](const TProgramSettings& s) { return s.UserTagsPanel() == TUserTagsPanelVisibility::Show; }},
      {"UserTagsPanel", "HIDE", [](const TProgramSettings& s) { return s.UserTagsPanel() == TUserTagsPanelVisibility::Hide; }},
      {"UserTagsPanel", "", [](const TProgramSettings& s) { return s.UserTagsPanel() == TUserTagsPanelVisibility::Auto; }},
      {"UserTagsPanel", "Visible", [](const TProgramSettings& s) { return s.UserTagsPanel() == TUserTagsPanelVisibility::Auto; }},
      {"name_exclusions", " Smith, Jones ", [](const TProgramSettings& s) { return s.NameExclusions() == " Smith, Jones "; }},
  };
  // Each case writes one value, loads a fresh object and then deletes the value, so no case sees
  // another case's value.
  for (const Case& c : cases) {
    reg.WriteString(c.name, c.stored);
    TProgramSettings settings;
    Load(settings);
    // The message names the value and the text that failed.
    EXPECT_TRUE(c.check(settings)) << c.name << " = '" << c.stored << "'";
    reg.DeleteValue(c.name);
  }
}

// There is no Assign and no Load here, and the 70 set beforehand survives. A stored hot key that
// is not a number leaves the current value alone.
TEST_F(SettingsKey, HotKeyThatIsNoNumberKeepsTheCurrentOne) {
  reg.WriteString("hot_key", "abc");
  TProgramSettings settings;
  settings.SetHotKey(70);
  settings.LoadFromRegistry();
  EXPECT_EQ(settings.HotKey(), 70);
}

// Integer values where text is expected are skipped one at a time. Each such setting keeps its
// load default, and the string values written after them still load.
TEST_F(SettingsKey, ValueOfAnotherTypeIsPassedOverAndTheLoadGoesOn) {
  reg.WriteInteger("hot_key", 70);
  reg.WriteInteger("exclusions_on", 0);
  reg.WriteString("labels_on", "0");
  reg.WriteString("UserTagsPanel", "Show");
  reg.WriteInteger("autominimize", 1);
  TProgramSettings settings;
  Load(settings);
  EXPECT_EQ(settings.HotKey(), 67);
  EXPECT_TRUE(settings.ExclusionsOn());  // its load default
  EXPECT_FALSE(settings.LabelsOn());     // read after the bad values
  EXPECT_EQ(settings.UserTagsPanel(), TUserTagsPanelVisibility::Show);
  EXPECT_FALSE(settings.AutoMinimize());
  // The free reader of the auto-minimize value also ignores the integer 1.
  EXPECT_FALSE(ReadAutoMinimizeSetting());
}

// Every setting is saved as text, even the numeric hot key, and a load of the saved key restores
// the changed values.
TEST_F(SettingsKey, SaveWritesTextsAndLoadsBack) {
  ScratchConfigHome home;  // keeps the autostart entry out of the user's session
  TProgramSettings settings;
  settings.Assign(&GetProgramDefaults());
  settings.SetHotKey(75);
  settings.SetConfirmDelete(false);
  settings.SetExclusionsOn(true);
  settings.SetEmailExclusions("example.com");
  settings.SetAutoMinimize(false);
  settings.SetUserTagsPanel(TUserTagsPanelVisibility::Hide);
  settings.SetRememberRecentCaptures(false);
  settings.SetAutoDetectCustomFields(true);
  settings.SaveToRegistry();
  EXPECT_EQ(reg.GetDataType("hot_key"), rdString);
  EXPECT_EQ(reg.ReadString("hot_key"), "75");
  EXPECT_EQ(reg.ReadString("confirm_delete"), "0");
  EXPECT_EQ(reg.ReadString("exclusions_on"), "1");
  EXPECT_EQ(reg.ReadString("UserTagsPanel"), "Hide");
  // The key ends with 26 values, so adding or dropping a saved setting changes this count.
  EXPECT_EQ(reg.GetValueNames().size(), 26u);

  TProgramSettings back;
  Load(back);
  EXPECT_EQ(back.HotKey(), 75);
  EXPECT_FALSE(back.ConfirmDelete());
  EXPECT_TRUE(back.ExclusionsOn());
  EXPECT_EQ(back.EmailExclusions(), "example.com");
  EXPECT_FALSE(back.AutoMinimize());
  EXPECT_EQ(back.UserTagsPanel(), TUserTagsPanelVisibility::Hide);
  EXPECT_FALSE(back.RememberRecentCaptures());
  EXPECT_TRUE(back.AutoDetectCustomFields());
}

// Run at startup is kept only as the desktop entry. Saving writes or deletes that file, and
// loading reports true only when the file holds a command.
TEST_F(SettingsKey, RunAtStartupIsTheAutostartEntry) {
  ScratchConfigHome home;
  TProgramSettings settings;
  settings.SetRunAtStartup(true);
  settings.SaveToRegistry();  // no autostart folder: it is not created
  EXPECT_FALSE(std::filesystem::exists(home.Dir / "autostart"));

  // Once the folder exists, the same save does write the entry.
  std::filesystem::create_directories(home.Dir / "autostart");
  settings.SaveToRegistry();
  ASSERT_TRUE(std::filesystem::exists(home.Entry()));
  std::string text = ReadAll(home.Entry());
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  // The Exec line is the running executable's path followed by the /autostart switch.
  EXPECT_NE(text.find("\nExec=" + shell::GetExecutablePath() + " /autostart\n"), std::string::npos) << text;
  TProgramSettings loaded;
  loaded.LoadFromRegistry();
  EXPECT_TRUE(loaded.RunAtStartup());

  // Saving with the setting off deletes the entry file.
  settings.SetRunAtStartup(false);
  settings.SaveToRegistry();
  EXPECT_FALSE(std::filesystem::exists(home.Entry()));
  loaded.LoadFromRegistry();
  EXPECT_FALSE(loaded.RunAtStartup());

  // An entry without a command does not count.
  std::ofstream(home.Entry()) << "[Desktop Entry]\nType=Application\nExec=\n";
  loaded.LoadFromRegistry();
  EXPECT_FALSE(loaded.RunAtStartup());
}

// Setters report only real changes, and changes made between BeginUpdate and EndUpdate are folded
// into one report.
TEST(ProgramSettings, ChangesAreReportedOncePerUpdate) {
  TProgramSettings settings;
  int fired = 0;
  settings.OnChange = [&fired](TObject*) { ++fired; };
  settings.SetLabelsOn(false);  // already false
  EXPECT_EQ(fired, 0);
  settings.SetLabelsOn(true);
  EXPECT_EQ(fired, 1);

  // Three changes inside one update produce no report until EndUpdate, then exactly one.
  settings.BeginUpdate();
  settings.SetHotKey(70);
  settings.SetNameExclusions("Smith");
  settings.SetNotifyUpdates(false);
  EXPECT_EQ(fired, 1);
  settings.EndUpdate();
  EXPECT_EQ(fired, 2);
  // After NotifyUpdates is turned off, DisableNotifyUpdates reads as its opposite.
  EXPECT_TRUE(settings.DisableNotifyUpdates());

  // The pending change fires at the inner EndUpdate, even with an outer update still open.
  settings.BeginUpdate();
  settings.BeginUpdate();
  settings.SetHotKey(71);
  settings.EndUpdate();
  EXPECT_EQ(fired, 3);
  // The outer EndUpdate finds nothing pending and reports nothing.
  settings.EndUpdate();
  EXPECT_EQ(fired, 3);
}

// Assign copies every shown property, including a field of the QuickFilter sub-object.
TEST(ProgramSettings, AssignAndReset) {
  TProgramSettings source;
  source.ResetToDefaults();
  source.SetUserTagsPanel(TUserTagsPanelVisibility::Show);
  source.SetRememberRecentCaptures(true);
  source.QuickFilter().RequireCompany = true;
  source.SetNormalizeCaseInNames(false);

  TProgramSettings copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.HotKey(), 67);
  EXPECT_TRUE(copy.AutoMinimize());
  EXPECT_EQ(copy.UserTagsPanel(), TUserTagsPanelVisibility::Show);
  EXPECT_TRUE(copy.RememberRecentCaptures());
  EXPECT_TRUE(copy.QuickFilter().RequireCompany);
  EXPECT_FALSE(copy.NormalizeCaseInNames());

  // Some properties are copied without a change report.
  int fired = 0;
  copy.OnChange = [&fired](TObject*) { ++fired; };
  // These two changes are copied across without a report, while the hot key change below raises
  // exactly one.
  source.SetUserTagsPanel(TUserTagsPanelVisibility::Hide);
  source.SetIncludePhoneType(false);
  copy.Assign(&source);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(copy.UserTagsPanel(), TUserTagsPanelVisibility::Hide);
  source.SetHotKey(80);
  copy.Assign(&source);
  EXPECT_EQ(fired, 1);

  // ResetToDefaults restores the hot key and the quick filter but leaves UserTagsPanel as it was.
  copy.ResetToDefaults();
  EXPECT_EQ(copy.HotKey(), 67);
  EXPECT_FALSE(copy.QuickFilter().RequireCompany);
  EXPECT_EQ(copy.UserTagsPanel(), TUserTagsPanelVisibility::Hide);  // left as it was

  TStringList other;
  // Assigning from an object that is not a settings object throws EConvertError.
  EXPECT_THROW(copy.Assign(&other), EConvertError);
}
