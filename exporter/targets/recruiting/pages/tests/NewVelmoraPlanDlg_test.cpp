// The new folder and new plan dialog as real widgets, dressed for Tamrin and for Orvant.
#include "exporter/targets/recruiting/pages/NewVelmoraPlanDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/qt/qtTestSupport.h"
#include "ui/uiStrings.h"

namespace newvelmoraplan_test {

// Records the dialog as it was when shown: caption, prompt, box caption, and whether the box is
// visible and ticked.
struct TShown {
  std::string Caption, Prompt, BoxCaption;
  bool BoxVisible = false, BoxChecked = false;
};

// Runs Ask with the dialog's controls handed to Act while it is open.
bool RunDialog(const std::function<bool()>& Ask, TShown& Shown, const std::function<void(TdlgNewVelmoraPlan&)>& Act) {
  // The hook is set before Ask, since Ask does not return until the modal dialog closes. The
  // snapshot is taken before Act changes anything.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto& d = *static_cast<TdlgNewVelmoraPlan*>(w);
        Shown = {FromQString(d.windowTitle()), FromQString(d.lblPrompt->text()), d.MakeSubFolderCaption(),
                 d.MakeSubFolderVisible(), d.MakeSubFolder()};
        Act(d);
      },
      "TdlgNewVelmoraPlan");
  return Ask();
}

TEST(NewVelmoraPlan, OKWaitsForOneCharacterAndABlankCounts) {
  // A dialog built directly is dressed for Orvant, and its box caption keeps the "[SubFolder]"
  // placeholder.
  TdlgNewVelmoraPlan form;
  EXPECT_EQ(FromQString(form.windowTitle()), "Create New Orvant Plan");
  EXPECT_EQ(FromQString(form.lblPrompt->text()), "Enter name for new Orvant plan");
  EXPECT_EQ(form.MakeSubFolderCaption(), "[SubFolder]");
  EXPECT_TRUE(form.btnOK->isDefault());
  EXPECT_FALSE(form.actOK->isEnabled());
  EXPECT_FALSE(form.btnOK->isEnabled());
  // Any text of at least one character enables OK, even a single space.
  for (const char* typed : {" ", "a", "  x  "}) {
    form.ebPlanName->setText(typed);
    EXPECT_TRUE(form.btnOK->isEnabled()) << "'" << typed << "'";
  }
  form.ebPlanName->clear();
  EXPECT_FALSE(form.btnOK->isEnabled());
  // Executing the action with nothing typed does not close the dialog.
  form.actOKExecute();
  EXPECT_EQ(form.result(), QDialog::Rejected);

  std::string name = "old";
  bool sub = true;
  TShown shown;
  bool enterDidNothing = false;
  // Return on the empty edit leaves the dialog open. Space then Return accepts the name " ". An
  // empty parent hides the box and returns sub as false, even though true was passed in.
  const bool ok = RunDialog([&] { return AskNewTamrinFolder("", name, sub); }, shown, [&](TdlgNewVelmoraPlan& d) {
    QTest::keyClick(d.ebPlanName, Qt::Key_Return);
    enterDidNothing = d.isVisible();
    QTest::keyClick(d.ebPlanName, Qt::Key_Space);
    QTest::keyClick(d.ebPlanName, Qt::Key_Return);
  });
  EXPECT_TRUE(enterDidNothing);
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, " ");
  EXPECT_FALSE(sub);  // no parent: no box, and no sub-folder
  EXPECT_FALSE(shown.BoxVisible);
}

TEST(NewVelmoraPlan, EachProductDressesTheDialogItsWay) {
  const struct {
    bool tamrin;
    const char* parent;
    bool subIn;
    // A Tamrin folder's box starts unticked whatever sub holds, while an Orvant plan's box starts
    // as sub was passed. The box caption is checked only when the box is visible, and sub comes
    // back as the box's state.
    TShown expected;
  } cases[] = {
      {true, "", true, {"Create New Tamrin Folder", "Enter name for new Tamrin folder", "[SubFolder]", false, false}},
      {true, "Accounts", true,
       {"Create New Tamrin Folder", "Enter name for new Tamrin folder", "Make this a &subfolder of \"Accounts\"", true,
        false}},
      {false, "", true, {"Create New Orvant Plan", "Enter name for new Orvant plan", "[SubFolder]", false, false}},
      {false, "Q3 leads", true,
       {"Create New Orvant Plan", "Enter name for new Orvant plan", "Make this a &subplan of \"Q3 leads\"", true, true}},
      {false, "Q3 leads", false,
       {"Create New Orvant Plan", "Enter name for new Orvant plan", "Make this a &subplan of \"Q3 leads\"", true,
        false}},
  };
  for (const auto& c : cases) {
    std::string name;
    bool sub = c.subIn;
    TShown shown;
    const bool ok = RunDialog(
        [&] { return c.tamrin ? AskNewTamrinFolder(c.parent, name, sub) : AskNewOrvantPlan(c.parent, name, sub); },
        shown, [](TdlgNewVelmoraPlan& d) {
          d.ebPlanName->setText("New one");
          d.btnOK->click();
        });
    // Labels each failure with the product, the parent and the sub value passed in.
    const std::string where = std::string(c.tamrin ? "Tamrin " : "Orvant ") + c.parent + (c.subIn ? " in" : " out");
    EXPECT_TRUE(ok) << where;
    EXPECT_EQ(shown.Caption, c.expected.Caption) << where;
    EXPECT_EQ(shown.Prompt, c.expected.Prompt) << where;
    EXPECT_EQ(shown.BoxVisible, c.expected.BoxVisible) << where;
    if (c.expected.BoxVisible) {
      EXPECT_EQ(shown.BoxCaption, c.expected.BoxCaption) << where;
    }
    EXPECT_EQ(shown.BoxChecked, c.expected.BoxChecked) << where;
    EXPECT_EQ(name, "New one") << where;
    EXPECT_EQ(sub, c.expected.BoxChecked) << where;
  }
}

TEST(NewVelmoraPlan, TheBoxTicksAndCancelLeavesTheCallersValues) {
  std::string name = "kept";
  bool sub = false;
  TShown shown;
  EXPECT_TRUE(RunDialog([&] { return AskNewTamrinFolder("Accounts", name, sub); }, shown, [](TdlgNewVelmoraPlan& d) {
    d.ebPlanName->setText("West");
    // Space on the focused box ticks it, so sub comes back true.
    QTest::keyClick(d.chkMakeSubFolder, Qt::Key_Space);
    d.btnOK->click();
  }));
  EXPECT_EQ(name, "West");
  EXPECT_TRUE(sub);

  // Whether by Cancel or by closing the window, the call returns false and leaves the caller's
  // name and sub unchanged, despite the text typed and the box unticked.
  for (bool viaClose : {false, true}) {
    name = "kept";
    sub = true;
    EXPECT_FALSE(RunDialog([&] { return AskNewOrvantPlan("Plan", name, sub); }, shown, [&](TdlgNewVelmoraPlan& d) {
      d.ebPlanName->setText("Typed");
      d.SetMakeSubFolder(false);
      if (viaClose)
        d.close();
      else
        d.btnCancel->click();
    }));
    EXPECT_EQ(name, "kept");
    EXPECT_TRUE(sub);
  }
}

}  // namespace newvelmoraplan_test
