/*
 * Tests the accumulator dialog and the yes/no and abort/ignore boxes as reached through the free
 * functions ShowAccumulatorDialog, ConfirmYesNo and WarningAbortIgnore, which go through the
 * installed prompt object. Each test first registers with WhenModalShows what to do once a modal
 * window of the named class appears, then calls the function and checks both what was shown and
 * what it answered. With no prompt installed, the confirmation answers false.
 */
#include "capture/app/forms/AccumulatorFrm.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "capture/app/LumivoxPrompt.h"
#include "capture/app/forms/LumivoxQtPrompt.h"
#include "testing/qt/qtTestSupport.h"

namespace {

// One row of the caption table: the count passed in, the title expected, and whether Recall and
// Clear are enabled.
struct CaptionCase {
  int32_t Count;
  const char* Caption;
  bool RecallAndClear;
};

// The dialog is shown through the installed prompt, as the data module shows it.
class AccumulatorDialog : public ::testing::Test {
protected:
  // The prompt is installed before each test and removed after it, so no test leaves the global
  // pointing at a destroyed member.
  void SetUp() override { SetLumivoxPrompt(&Prompt); }
  void TearDown() override { SetLumivoxPrompt(nullptr); }
  TLumivoxQtPrompt Prompt;
};

TEST_F(AccumulatorDialog, CaptionAndButtonsFollowTheCount) {
  const CaptionCase cases[] = {
      {0, "Accumulator (empty)", false},
      {1, "Accumulator (1 item)", true},
      {2, "Accumulator (2 items)", true},
      {-3, "Accumulator (empty)", false},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.Count);
    QString caption;
    // Send and cancel start false, so a handler that never ran fails those checks.
    bool send = false, recall = true, clear = true, cancel = false;
    testsupport::WhenModalShows(
        [&](QWidget* w) {
          auto* form = static_cast<TAccumulatorForm*>(w);
          caption = form->windowTitle();
          send = form->btnSend->isEnabled();
          recall = form->btnRecall->isEnabled();
          clear = form->btnClear->isEnabled();
          cancel = form->btnCancel->isEnabled();
          EXPECT_EQ(form->size(), QSize(357, 51));
          // Cancel closes the modal dialog so ShowAccumulatorDialog can return, and it answers 0.
          form->btnCancel->click();
        },
        "TAccumulatorForm");
    EXPECT_EQ(ShowAccumulatorDialog(c.Count), 0);
    EXPECT_EQ(caption, QString::fromLatin1(c.Caption));
    EXPECT_TRUE(send);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(recall, c.RecallAndClear);
    EXPECT_EQ(clear, c.RecallAndClear);
  }
}

TEST_F(AccumulatorDialog, EachButtonAnswersItsChoice) {
  const struct {
    const char* Button;
    int32_t Choice;
  } cases[] = {{"btnSend", 1}, {"btnRecall", 2}, {"btnClear", 3}, {"btnCancel", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    testsupport::WhenModalShows(
        [&](QWidget* w) { w->findChild<QPushButton*>(c.Button)->click(); }, "TAccumulatorForm");
    EXPECT_EQ(ShowAccumulatorDialog(5), c.Choice);
  }
  // Reused for every showing; a dialog closed without a button (Escape) is a cancel.
  TAccumulatorForm* form = Prompt.AccumulatorForm();
  testsupport::WhenModalShows([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, "TAccumulatorForm");
  EXPECT_EQ(ShowAccumulatorDialog(5), 0);
  // The prompt keeps a single form and reuses it for every showing, and a rejection leaves its
  // Choice at 0.
  EXPECT_EQ(Prompt.AccumulatorForm(), form);
  EXPECT_EQ(form->Choice(), 0);
}

TEST_F(AccumulatorDialog, ConfirmationIsAYesNoMessageBox) {
  for (const bool yes : {true, false}) {
    QString text;
    testsupport::WhenModalShows(
        [&](QWidget* w) {
          auto* box = static_cast<QMessageBox*>(w);
          text = box->text();
          // The button clicked decides the answer: Yes gives true and No gives false.
          box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        },
        "QMessageBox");
    EXPECT_EQ(ConfirmYesNo("Delete current record?"), yes);
    EXPECT_EQ(text, "Delete current record?");
  }
}

TEST_F(AccumulatorDialog, TheScriptWarningIsAnAbortIgnoreBox) {
  for (const bool ignore : {true, false}) {
    QString text;
    testsupport::WhenModalShows(
        [&](QWidget* w) {
          auto* box = static_cast<QMessageBox*>(w);
          text = box->text();
          box->button(ignore ? QMessageBox::Ignore : QMessageBox::Abort)->click();
        },
        "QMessageBox");
    EXPECT_EQ(WarningAbortIgnore("The preprocessing script failed."), ignore);
    EXPECT_EQ(text, "The preprocessing script failed.");
  }
}

TEST(LumivoxQtPrompt, RemovesItselfWhenDestroyed) {
  {
    TLumivoxQtPrompt prompt;
    SetLumivoxPrompt(&prompt);
  }
  // The prompt's destructor clears the installed pointer, so the confirmation then falls back to
  // false.
  EXPECT_EQ(LumivoxPrompt(), nullptr);
  EXPECT_FALSE(ConfirmYesNo("Delete current record?"));
}

}  // namespace
