/*
 * Tests TdmStyle, which picks the application's look: the native theme, built-in looks drawn with
 * the fusion style and a style sheet, and skins whose sheets come from a skin library or from skin
 * files. The fixture copies a test skin file into a temporary common folder's "Skins" subfolder
 * and points the registry's "Common" value at that folder. Teardown removes the value and restores
 * the native style. The tests check the starting state and the list of looks, how a look reaches
 * windows shown before and after the change as the OnSkinControl event allows, and that a file
 * skin is read only once.
 */
#include "capture/app/forms/StyleDM.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// The test data folder comes from the environment, falling back to a relative "data" folder.
std::string DataDir() {
  const char* Dir = std::getenv("VELMORA_TEST_DATA");
  return Dir ? Dir : "data";
}

// A common folder whose "Skins" holds the test skin file.
class StyleModule : public ::testing::Test {
protected:
  // The style module finds the Ember skin file through the registry value set here, so SetUp stops
  // the test if the key cannot be opened.
  void SetUp() override {
    std::filesystem::create_directories(Common / "Skins");
    std::filesystem::copy_file(DataDir() + "/Skins/ember.skinres", Common / "Skins/ember.skinres");
    TRegistry Reg;
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Reg.OpenKey("Software\\Velmora Technologies", true));
    Reg.WriteString("Common", Common.path());
  }
  // Deletes the registry value and restores the native style, so a later test does not inherit
  // this test's look.
  void TearDown() override {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (Reg.OpenKey("Software\\Velmora Technologies", false)) Reg.DeleteValue("Common");
    QApplication::setStyle(TdmStyle::NativeStyleName());
  }
  ostest::TempDir Common;
};

// A small form of the kind the program shows.
std::unique_ptr<QWidget> SampleForm() {
  auto Form = std::make_unique<QWidget>();
  Form->setWindowTitle("Sample");
  auto* Layout = new QFormLayout(Form.get());
  auto* First = new QLineEdit("Ann");
  Layout->addRow(new QLabel("First name"), First);
  Layout->addRow(new QLabel("Company"), new QLineEdit("Velmora Technologies"));
  auto* Combo = new QComboBox;
  Combo->addItems({"Work", "Home"});
  Layout->addRow(new QLabel("Phone kind"), Combo);
  Layout->addRow(new QCheckBox("Keep the capture window on top"));
  Layout->addRow(new QPushButton("Export..."));
  Form->resize(320, 170);
  return Form;
}

TEST_F(StyleModule, StartsWithTheWindowsThemeAndListsEveryLook) {
  int Changed = 0;
  TdmStyle Style;
  Style.OnSkinChanged = [&](QObject*) { ++Changed; };
  // The starting look is the native theme: no skins, the standard kind, the native Qt style and an
  // empty style sheet.
  EXPECT_EQ(Style.GetActiveSkinName(), "Windows Theme");
  EXPECT_FALSE(Style.SkinController().UseSkins);
  EXPECT_EQ(Style.SkinController().Kind, lfStandard);
  EXPECT_TRUE(Style.SkinController().NativeStyle);
  EXPECT_EQ(QApplication::style()->name().toLower(), TdmStyle::NativeStyleName().toLower());
  EXPECT_TRUE(Style.StyleSheet().isEmpty());
  // Nine looks, with Ember last; it is the skin read from the file copied in SetUp.
  EXPECT_EQ(Style.SkinNames, (std::vector<std::string>{"Standard", "Flat", "Ultra Flat", "Office 2003",
                                                       "Windows Theme", "Slate", "Meadow", "Sky", "Ember"}));
  // An unknown name leaves the current look in place and fires no change event.
  Style.SelectSkin("No such skin");
  EXPECT_EQ(Changed, 0);
  EXPECT_EQ(Style.GetActiveSkinName(), "Windows Theme");
}

TEST_F(StyleModule, LooksAndSkinsGoOnEveryWindowTheControlEventAllows) {
  auto Form = SampleForm();
  Form->show();
  auto Refused = SampleForm();
  TdmStyle Style;
  // The event refuses only the form named Refused, which is still hidden at this point.
  Style.OnSkinControl = [&](QObject*, QWidget* Control, bool& UseSkin) { UseSkin = Control != Refused.get(); };
  int Changed = 0;
  Style.OnSkinChanged = [&](QObject* Sender) {
    EXPECT_EQ(Sender, &Style);
    ++Changed;
  };

  // Names match without regard to case. Office 2003 is a look, not a skin: fusion plus a style
  // sheet that is set on the shown form.
  Style.SelectSkin("office 2003");
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  EXPECT_FALSE(Style.SkinController().UseSkins);
  EXPECT_EQ(Style.SkinController().Kind, lfOffice11);
  EXPECT_FALSE(Style.StyleSheet().isEmpty());
  EXPECT_EQ(Form->styleSheet(), Style.StyleSheet());

  Style.SelectSkin("Slate");
  EXPECT_TRUE(Style.SkinController().UseSkins);
  EXPECT_EQ(Style.SkinController().SkinName, "Slate");
  EXPECT_EQ(Form->styleSheet(), Style.SkinLibrary().SkinSheet("Slate"));
  // A window shown later takes the skin too, unless the event refuses it.
  auto Later = SampleForm();
  Later->show();
  // A window shown after the change takes the current sheet when it appears, but the refused form
  // keeps an empty sheet.
  EXPECT_EQ(Later->styleSheet(), Style.StyleSheet());
  Refused->show();
  EXPECT_TRUE(Refused->styleSheet().isEmpty());

  // Going back to the native theme clears the sheets and restores the native style.
  Style.SelectSkin("Windows Theme");
  EXPECT_TRUE(Form->styleSheet().isEmpty());
  EXPECT_EQ(QApplication::style()->name().toLower(), TdmStyle::NativeStyleName().toLower());
}

TEST_F(StyleModule, AFileSkinIsReadOnceAndHeldAsTheUserSkin) {
  TdmStyle Style;
  Style.SelectSkin("Ember");
  Style.SelectSkin("Ember");
  // Selecting the file skin twice reads the file once, and the skin is held under the name
  // "UserSkin".
  EXPECT_EQ(Style.SkinLibrary().UserSkinLoads(), 1);
  EXPECT_EQ(Style.SkinController().SkinName, "UserSkin");
  // The sheet contains a colour string taken from the test skin file.
  EXPECT_TRUE(Style.StyleSheet().contains("#3a1c10"));
  Style.SelectSkin("Sky");
  Style.SelectSkin("Ember");
  // Switching to another skin and back still reads the file only once.
  EXPECT_EQ(Style.SkinLibrary().UserSkinLoads(), 1);
}

// Saves the sample form under two looks for a person to look at, when VELMORA_SCREENSHOT_DIR
// names a folder.
TEST_F(StyleModule, Screenshots) {
  const char* Dir = std::getenv("VELMORA_SCREENSHOT_DIR");
  if (!Dir) GTEST_SKIP() << "VELMORA_SCREENSHOT_DIR not set";
  TdmStyle Style;
  for (const char* Skin : {"Windows Theme", "Office 2003", "Slate", "Ember"}) {
    Style.SelectSkin(Skin);
    auto Form = SampleForm();
    Form->show();
    QApplication::processEvents();
    // Spaces in the look's name become dashes, so "Office 2003" saves as
    // "SampleForm-Office-2003.png".
    QString Name = QString("SampleForm-%1.png").arg(QString(Skin).replace(' ', '-'));
    EXPECT_TRUE(Form->grab().save(QString(Dir) + "/" + Name)) << Skin;
  }
}

}  // namespace
