// The OnContact new-code dialog as real widgets.
#include "exporter/targets/crm/pages/OncontactNewCodeFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <string>

#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace oncontact_new_code_test {

// Each case sets both boxes. OK is enabled only when the code and the description each hold more
// than blanks: "WEB" with "  " stays disabled, while "web" with " x " is enabled.
TEST(OncontactNewCodeDialog, OKNeedsACodeAndADescriptionThatAreMoreThanBlanks) {
  TOncontactNewCodeDialog dialog;
  EXPECT_EQ(dialog.objectName(), "OncontactNewCodeDialog");
  EXPECT_EQ(FromQString(dialog.actOK->text()), "&OK");
  EXPECT_EQ(FromQString(dialog.btnCancel->text()), "Cancel");
  EXPECT_TRUE(dialog.btnOK->isDefault());
  // A fresh dialog starts on the code-only page, where `ebCode` takes the code.
  EXPECT_TRUE(dialog.CodeOnly());
  const struct {
    const char* Code;
    const char* Description;
    bool Enabled;
  } cases[] = {{"", "", false},    {"WEB", "", false},  {"WEB", "  ", false}, {" ", "Web site", false},
               {"WEB", "Web site", true}, {"web", " x ", true}};
  for (const auto& c : cases) {
    dialog.ebCode->setText(c.Code);
    dialog.ebDescription->setText(c.Description);
    EXPECT_EQ(dialog.actOK->isEnabled(), c.Enabled) << c.Code << "/" << c.Description;
    EXPECT_EQ(dialog.btnOK->isEnabled(), c.Enabled) << c.Code << "/" << c.Description;
  }
}

TEST(OncontactNewCodeDialog, CodesComeBackInCapitals) {
  TOncontactNewCodeDialog dialog;
  // With a limit of 4, typing "trade" key by key shows capitals and drops the fifth letter, giving
  // "TRAD".
  dialog.SetMaxCodeLength(4);
  QTest::keyClicks(dialog.ebCode, "trade");
  EXPECT_EQ(FromQString(dialog.ebCode->text()), "TRAD") << "typed in capitals and cut at the limit";
  // `setText` skips the typing path, yet `Code()` still returns capitals: "web" comes back as
  // "WEB".
  dialog.ebCode->setText("web");
  EXPECT_EQ(dialog.Code(), "WEB");
  EXPECT_EQ(dialog.SubgroupCode(), "") << "no subgroup on the code-only page";

  // Leaving code-only mode switches `pcMain` to `tsList`. From then on `SetCode` and `Code()` use
  // `ebListCode`, and the subgroup box is read as well.
  dialog.SetCodeOnly(false);
  EXPECT_EQ(dialog.pcMain->currentWidget(), dialog.tsList);
  dialog.SetCode("list");
  dialog.SetSubgroupCode("sub");
  EXPECT_EQ(FromQString(dialog.ebListCode->text()), "LIST");
  EXPECT_EQ(dialog.Code(), "LIST");
  EXPECT_EQ(dialog.SubgroupCode(), "SUB");
  // The length limit was set on `ebCode` only, so all sixteen characters of the list code come
  // back, in capitals.
  dialog.ebListCode->setText("longer than four");
  EXPECT_EQ(dialog.Code(), "LONGER THAN FOUR") << "the list code box has no limit";
}

// Each execute helper opens the dialog modally. It returns true and writes its reference arguments
// only when OK closes it.
TEST(OncontactNewCodeDialog, TheExecuteCallsAnswerOnlyOnOK) {
  std::string caption;
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto& d = *static_cast<TOncontactNewCodeDialog*>(w);
        caption = FromQString(d.windowTitle());
        EXPECT_TRUE(d.CodeOnly());
        d.ebCode->setText("fair");
        d.ebDescription->setText("Trade fair");
        d.btnOK->click();
      },
      "TOncontactNewCodeDialog");
  std::string code = "old", description = "old";
  // The caption argument becomes the window title and the maximum length is passed as 10. The code
  // returns uppercased ("fair" to "FAIR") while the description keeps its case.
  EXPECT_TRUE(ExecuteNewSimpleCodeDialog(code, description, "Add new source", 10));
  EXPECT_EQ(caption, "Add new source");
  EXPECT_EQ(code, "FAIR");
  EXPECT_EQ(description, "Trade fair");

  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto& d = *static_cast<TOncontactNewCodeDialog*>(w);
        EXPECT_FALSE(d.CodeOnly());
        EXPECT_EQ(FromQString(d.ebListCode->text()), "A");
        EXPECT_EQ(FromQString(d.ebSubgroupCode->text()), "B");
        EXPECT_EQ(FromQString(d.ebDescription->text()), "Beta");
        d.ebSubgroupCode->setText("c");
        d.btnOK->click();
      },
      "TOncontactNewCodeDialog");
  std::string list = "a", subgroup = "b", text = "Beta";
  EXPECT_TRUE(ExecuteNewCodeDialog(list, subgroup, text, 10, true, "Add new list"));
  // The subgroup typed as "c" is written back as "C".
  EXPECT_EQ(subgroup, "C");

  testsupport::WhenModalShows(
      [](QWidget* w) {
        auto& d = *static_cast<TOncontactNewCodeDialog*>(w);
        d.ebCode->setText("X");
        d.ebDescription->setText("Y");
        d.btnCancel->click();
      },
      "TOncontactNewCodeDialog");
  code = "kept";
  description = "kept";
  // Cancel returns false even though both boxes were filled, and "kept" survives in both strings.
  EXPECT_FALSE(ExecuteNewSimpleCodeDialog(code, description, "Add new campaign", 10));
  EXPECT_EQ(code, "kept");
  EXPECT_EQ(description, "kept");
}

}  // namespace oncontact_new_code_test
