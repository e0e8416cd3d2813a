/*
 * Tests the program's exception family and the text form of the user-tags panel setting. An
 * EExport caught as ELumivoxApp keeps its message and class name. Turning text into the panel
 * setting ignores letter case but not blanks, and any text it does not know gives Auto.
 */
#include "capture/app/LumivoxAppTypes.h"

#include <gtest/gtest.h>

TEST(LumivoxAppTypes, ErrorFamilyKeepsMessageAndClassName) {
  try {
    throw EExport("The export failed: no target");
  } catch (const ELumivoxApp& e) {
    EXPECT_STREQ(e.ClassName(), "EExport");
    EXPECT_STREQ(e.what(), "The export failed: no target");
  }
  ESnapshot snapshot("bad file");
  // An ESnapshot reached through an Exception pointer casts down to ELumivoxApp, so the whole
  // family shares that base.
  EXPECT_NE(dynamic_cast<const ELumivoxApp*>(static_cast<const Exception*>(&snapshot)), nullptr);
}

TEST(LumivoxAppTypes, UserTagsPanelText) {
  struct Case {
    const char* text;
    TUserTagsPanelVisibility value;
  } cases[] = {{"show", TUserTagsPanelVisibility::Show}, {"SHOW", TUserTagsPanelVisibility::Show},
               {"Show", TUserTagsPanelVisibility::Show}, {"hide", TUserTagsPanelVisibility::Hide},
               {"", TUserTagsPanelVisibility::Auto},     {"Visible", TUserTagsPanelVisibility::Auto},
               {"Auto", TUserTagsPanelVisibility::Auto}, {" Show", TUserTagsPanelVisibility::Auto}};
  for (const Case& c : cases) EXPECT_EQ(TextToUserTagsPanel(c.text), c.value) << c.text;

  EXPECT_EQ(UserTagsPanelToText(TUserTagsPanelVisibility::Show), "Show");
  EXPECT_EQ(UserTagsPanelToText(TUserTagsPanelVisibility::Hide), "Hide");
  EXPECT_EQ(UserTagsPanelToText(TUserTagsPanelVisibility::Auto), "Auto");
  // A value outside the enumeration prints as "Auto" instead of failing.
  EXPECT_EQ(UserTagsPanelToText(static_cast<TUserTagsPanelVisibility>(7)), "Auto");
}
