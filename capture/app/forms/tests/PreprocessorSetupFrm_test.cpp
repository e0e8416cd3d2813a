/*
 * Tests for the preprocessor setup page and its instruction dialog, each driving real widgets. A
 * modal dialog blocks the call that opens it, so every helper queues a handler with WhenModalShows
 * before the triggering action; the handler fills in the file dialog, instruction dialog or
 * message box and closes it. Handlers can queue further handlers, which is how a message box that
 * follows a file choice gets read. The fixture deletes the expression history, replacement history
 * and new-action registry keys before and after each test, because instruction dialogs write to
 * them and later tests count their entries.
 */
#include "capture/app/forms/PreprocessorSetupFrm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "capture/app/forms/PrepExpFrm.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "components/base/text/kvrRegExpr.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/uiStrings.h"

namespace {

using testsupport::WhenModalShows;

// The next message box: its text, closed with OK.
void TakeMessage(std::string& Text) {
  // Only queues the handler, so it must be called before the action that raises the box; the
  // handler takes the box's text and accepts it, letting the blocked call go on.
  WhenModalShows(
      [&Text](QWidget* W) {
        auto* Box = static_cast<QMessageBox*>(W);
        Text = FromQString(Box->text());
        Box->accept();
      },
      "QMessageBox");
}

// Picks Path in the file dialog that shows next; with Message, the message box that follows
// the choice is read and closed.
void ChooseFile(const std::string& Path, std::string* Message = nullptr) {
  WhenModalShows(
      [Path, Message](QWidget* W) {
        auto* Dialog = static_cast<QFileDialog*>(W);
        // Queued while the file dialog is still open, because the message box only appears after
        // the dialog's accept below returns to the page.
        if (Message) TakeMessage(*Message);
        // The name typed into the dialog's name box, as a user would.
        auto* NameEdit = Dialog->findChild<QLineEdit*>("fileNameEdit");
        // An ASSERT inside the lambda only returns from the lambda, so a missing name box leaves
        // the dialog open rather than ending the test.
        ASSERT_NE(NameEdit, nullptr);
        NameEdit->setText(ToQString(Path));
        static_cast<QDialog*>(Dialog)->accept();
      },
      "QFileDialog");
}

// The instruction dialog that shows next: the check boxes, action, expression and string set,
// then OK.
void FillInstructionDialog(const std::string& Expression, int Action, const std::string& Replacement,
                           bool RegularExp = false, bool MatchCase = false) {
  // Captures by value because the handler runs later, when the instruction dialog shows, after
  // this function has returned.
  WhenModalShows(
      [=](QWidget* W) {
        auto* Form = qobject_cast<TPrepExpForm*>(W);
        ASSERT_NE(Form, nullptr);
        Form->chkRegularExp->setChecked(RegularExp);
        Form->chkMatchCase->setChecked(MatchCase);
        Form->cbExpression->setEditText(ToQString(Expression));
        // The replacement is typed while action 0 is selected and the requested action is chosen
        // last; with action 1 the string typed this way is dropped, as
        // ANewDeleteActionStoresNoString shows.
        Form->cbAction->setCurrentIndex(0);
        Form->cbReplacement->setEditText(ToQString(Replacement));
        Form->cbAction->setCurrentIndex(Action);
        Form->btnOK->click();
      },
      "TPrepExpForm");
}

void ClearHistories() {
  TRegistry Reg;
  Reg.DeleteKey(PreprocessorExpressionHistoryKey());
  Reg.DeleteKey(PreprocessorReplaceHistoryKey());
  Reg.DeleteKey(NewPreprocessorActionKey());
}

class PreprocessorPage : public ::testing::Test {
protected:
  void SetUp() override { ClearHistories(); }
  void TearDown() override { ClearHistories(); }
};

// CreateWith takes the kind, the options, the string and then the expression: here the string is
// "x y" and the expression "a+b". A regular expression is shown between slashes, plain text in
// quotes, poMatchCase adds "(match case)", pitExecute is the separator whatever its options, and
// the unknown kind 42 gives an empty line.
TEST(PreprocessorDisplayText, OneLinePerKind) {
  struct Case {
    uint8_t Kind;
    uint8_t Options;
    const char* Expected;
  };
  const Case Cases[] = {
      {pitReplace, poRegularExpression | poMatchCase, "Replace /a+b/ (match case) with \"x y\""},
      {pitReplace, 0, "Replace \"a+b\" with \"x y\""},
      {pitPreserve, poMatchCase, "Preserve \"a+b\" (match case)"},
      {pitExecute, poRegularExpression, "---------"},
      {pitDelete, poRegularExpression, "Delete /a+b/"},
      {pitDeleteData, 0, "Delete label and data \"a+b\""},
      {pitInsertBefore, 0, "Insert \"x y\" before \"a+b\""},
      {pitInsertAfter, poRegularExpression, "Insert \"x y\" after /a+b/"},
      {pitTrimBefore, 0, "Trim before first \"a+b\""},
      {pitTrimAfter, 0, "Trim after last \"a+b\""},
      {42, 0, ""},
  };
  for (const Case& C : Cases) {
    auto Instruction = TPreprocessorInstruction::CreateWith(C.Kind, C.Options, "x y", "a+b");
    EXPECT_EQ(PreprocessorInstructionDisplayText(*Instruction), C.Expected);
  }
}

TEST(PrepExpForm, ActionIndexesAndKinds) {
  // Each kind survives a round trip from kind to action index and back to kind.
  for (int Kind = pitReplace; Kind <= pitTrimAfter; ++Kind) {
    EXPECT_EQ(TPrepExpForm::ActionIndexToKind(TPrepExpForm::KindToActionIndex(Kind)), Kind);
  }
  // pitExecute and pitPreserve share index 7 and that index maps back only to pitPreserve; the
  // out-of-range index -1 also gives pitPreserve.
  EXPECT_EQ(TPrepExpForm::KindToActionIndex(pitExecute), 7);
  EXPECT_EQ(TPrepExpForm::KindToActionIndex(pitPreserve), 7);
  EXPECT_EQ(TPrepExpForm::ActionIndexToKind(7), pitPreserve);
  EXPECT_EQ(TPrepExpForm::ActionIndexToKind(-1), pitPreserve);
  TPrepExpForm Form;
  EXPECT_EQ(Form.cbAction->count(), 8);
  EXPECT_FALSE(Form.btnHelp->isEnabled());
  // The form must be shown, because isVisible is false for any child of a hidden window.
  Form.show();
  // Only actions 0, 3 and 4 take a string, so only they show the replacement box; the other five
  // hide both the box and its label.
  for (int Index : {0, 3, 4}) {
    Form.cbAction->setCurrentIndex(Index);
    EXPECT_TRUE(Form.cbReplacement->isVisible()) << Index;
  }
  for (int Index : {1, 2, 5, 6, 7}) {
    Form.cbAction->setCurrentIndex(Index);
    EXPECT_FALSE(Form.cbReplacement->isVisible()) << Index;
    EXPECT_FALSE(Form.lblReplacement->isVisible()) << Index;
  }
}

TEST_F(PreprocessorPage, ANewDeleteActionStoresNoString) {
  TPreprocessorSetupForm Page;
  // Action 1 is Delete: the "left over" typed as the replacement is dropped, so the line's
  // Argument is empty.
  FillInstructionDialog("Fax:", 1, "left over");
  Page.actNewAction->trigger();
  ASSERT_EQ(Page.LineCount(), 1);
  EXPECT_EQ(Page.LineInstruction(0)->InstructionType, pitDelete);
  EXPECT_EQ(Page.LineInstruction(0)->Argument, "");
  EXPECT_EQ(Page.lbScript->item(0)->text().toStdString(), "Delete \"Fax:\"");
  // A string-taking action keeps its string, and the string joins its history.
  FillInstructionDialog("Tel", 0, "Phone", true, true);
  Page.actNewAction->trigger();
  ASSERT_EQ(Page.LineCount(), 2);
  EXPECT_EQ(Page.lbScript->item(1)->text().toStdString(), "Replace /Tel/ (match case) with \"Phone\"");
  TStringList Replacements;
  LoadHistoryList(PreprocessorReplaceHistoryKey(), Replacements);
  // A count of 1 shows that the string dropped by the Delete action never reached the replacement
  // history.
  ASSERT_EQ(Replacements.Count(), 1);
  EXPECT_EQ(Replacements.Strings(0), "Phone");
}

TEST_F(PreprocessorPage, OKRefusesAnEmptyOrInvalidExpression) {
  std::string Expected;
  // The expected text is built by compiling the same broken pattern, so the check follows whatever
  // wording the expression engine uses.
  try {
    TkvrRegExpr RegExpr;
    RegExpr.SetExpression("(abc");
    RegExpr.Compile();
  } catch (const Exception& E) {
    Expected = "Invalid regular expression: " + E.Message;
  }
  ASSERT_FALSE(Expected.empty());

  TPrepExpForm Form;
  std::string Empty, Invalid;
  bool StayedOpen = false;
  WhenModalShows(
      [&](QWidget* W) {
        auto* Dialog = static_cast<TPrepExpForm*>(W);
        // Each click on OK is preceded by a queued TakeMessage, because each refusal raises its
        // own message box.
        Dialog->cbExpression->setEditText("");
        TakeMessage(Empty);
        Dialog->btnOK->click();
        Dialog->cbExpression->setEditText("(abc");
        Dialog->chkRegularExp->setChecked(true);
        TakeMessage(Invalid);
        Dialog->btnOK->click();
        StayedOpen = Dialog->isVisible();
        Dialog->reject();
      },
      "TPrepExpForm");
  std::string Expression = "x", Replacement;
  uint8_t Options = 0;
  int Action = 1;
  // Rejecting the dialog makes EditPreprocessorAction return false and leaves every in/out
  // argument as it was passed in.
  EXPECT_FALSE(Form.EditPreprocessorAction(Expression, Replacement, Options, Action));
  EXPECT_EQ(Empty, "Please enter an expression string.");
  EXPECT_EQ(Invalid, Expected);
  EXPECT_TRUE(StayedOpen);
  EXPECT_EQ(Expression, "x");  // cancelled: the values stay
}

TEST_F(PreprocessorPage, EnabledStatesFollowTheSelection) {
  TPreprocessorSetupForm Page;
  EXPECT_FALSE(Page.actBeginGroup->isEnabled());
  EXPECT_FALSE(Page.actSaveScriptAs->isEnabled());
  TPreprocessorScript Script;
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitDelete, 0, "", "a").get());
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitTrimAfter, 0, "", "b").get());
  Page.LoadScript(Script);
  // Begin Group appends a separator line after the two loaded instructions.
  Page.actBeginGroup->trigger();
  ASSERT_EQ(Page.LineCount(), 3);
  EXPECT_EQ(Page.lbScript->item(2)->text().toStdString(), "---------");
  Page.lbScript->setCurrentRow(2);
  // A separator has nothing to edit, so Modify is disabled; as the last line it can move up but
  // not down.
  EXPECT_FALSE(Page.actModify->isEnabled());
  EXPECT_TRUE(Page.actDelete->isEnabled());
  EXPECT_TRUE(Page.actMoveUp->isEnabled());
  EXPECT_FALSE(Page.actMoveDown->isEnabled());
  Page.lbScript->setCurrentRow(0);
  EXPECT_TRUE(Page.actModify->isEnabled());
  EXPECT_FALSE(Page.actMoveUp->isEnabled());
  EXPECT_TRUE(Page.actMoveDown->isEnabled());

  // The selection moves along with the line: row 0 becomes row 1, and the instruction under it
  // moves too.
  Page.actMoveDown->trigger();
  EXPECT_EQ(Page.lbScript->currentRow(), 1);
  EXPECT_EQ(Page.lbScript->item(1)->text().toStdString(), "Delete \"a\"");
  EXPECT_EQ(Page.LineInstruction(1)->GetExpression(), "a");
  // Deleting the last line selects the one now last.
  Page.lbScript->setCurrentRow(2);
  Page.actDelete->trigger();
  EXPECT_EQ(Page.LineCount(), 2);
  EXPECT_EQ(Page.lbScript->currentRow(), 1);
}

TEST_F(PreprocessorPage, ModifyRewritesTheLine) {
  TPreprocessorSetupForm Page;
  TPreprocessorScript Script;
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitInsertAfter, 0, "!", "Hi").get());
  Page.LoadScript(Script);
  Page.lbScript->setCurrentRow(0);
  WhenModalShows(
      [](QWidget* W) {
        auto* Dialog = static_cast<TPrepExpForm*>(W);
        EXPECT_EQ(Dialog->cbExpression->currentText().toStdString(), "Hi");
        EXPECT_EQ(Dialog->cbAction->currentIndex(), 4);
        EXPECT_EQ(Dialog->cbReplacement->currentText().toStdString(), "!");
        Dialog->cbAction->setCurrentIndex(3);
        Dialog->chkMatchCase->setChecked(true);
        Dialog->btnOK->click();
      },
      "TPrepExpForm");
  Page.actModify->trigger();
  EXPECT_EQ(Page.lbScript->item(0)->text().toStdString(), "Insert \"!\" before \"Hi\" (match case)");
  EXPECT_EQ(Page.LineInstruction(0)->InstructionType, pitInsertBefore);
}

TEST_F(PreprocessorPage, SaveAsThenLoadGivesTheSameList) {
  ostest::TempDir Dir;
  const std::string Path = Dir / "cleanup.pqf";
  TPreprocessorSetupForm Page;
  TPreprocessorScript Script;
  Script.AddInstruction()->Assign(
      TPreprocessorInstruction::CreateWith(pitReplace, poRegularExpression, "say \"hi\"", "h[ae]llo").get());
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitExecute, 0, "", "").get());
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitTrimBefore, poMatchCase, "", "Dear").get());
  Page.LoadScript(Script);
  QStringList Before;
  for (int i = 0; i < Page.lbScript->count(); ++i) Before << Page.lbScript->item(i)->text();

  std::string Message;
  // Saving shows a confirmation box after the file choice, so its text is read through Message.
  ChooseFile(Path, &Message);
  Page.actSaveScriptAs->trigger();
  EXPECT_EQ(Message, "Script successfully saved to " + Path);
  ASSERT_TRUE(std::filesystem::exists(Path));

  Page.actClear->trigger();
  EXPECT_EQ(Page.LineCount(), 0);
  ChooseFile(Path);
  Page.actLoadScript->trigger();
  QStringList After;
  for (int i = 0; i < Page.lbScript->count(); ++i) After << Page.lbScript->item(i)->text();
  EXPECT_EQ(After, Before);

  TPreprocessorSetupForm Other;
  Other.LoadScript(Script);
  ChooseFile(Path);
  // Appending a file to the three loaded lines adds its three lines after them, so the file's
  // first line lands at row 3.
  Other.actAppendScript->trigger();
  EXPECT_EQ(Other.LineCount(), 6);
  EXPECT_EQ(Other.lbScript->item(3)->text(), Before[0]);
}

TEST_F(PreprocessorPage, AnUnreadableFileLeavesTheList) {
  ostest::TempDir Dir;
  TPreprocessorSetupForm Page;
  TPreprocessorScript Script;
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitDelete, 0, "", "x").get());
  Page.LoadScript(Script);
  std::string Message;
  // A name that went missing after it was chosen: the read fails.
  WhenModalShows(
      [&](QWidget* W) {
        auto* Dialog = static_cast<QFileDialog*>(W);
        // AnyFile lets the dialog accept a name that does not exist, so the page tries to read it
        // and reports the failure.
        Dialog->setFileMode(QFileDialog::AnyFile);
        Dialog->findChild<QLineEdit*>("fileNameEdit")->setText(ToQString(Dir / "missing.pqf"));
        TakeMessage(Message);
        static_cast<QDialog*>(Dialog)->accept();
      },
      "QFileDialog");
  Page.actLoadScript->trigger();
  // The handler changed the page's own OpenDialog; its mode is set back once the load has
  // finished.
  Page.OpenDialog->setFileMode(QFileDialog::ExistingFile);
  EXPECT_FALSE(Message.empty());
  EXPECT_EQ(Page.LineCount(), 1);
}

TEST_F(PreprocessorPage, RunTestShowsTheScriptsResult) {
  TPreprocessorSetupForm Page;
  TPreprocessorScript Script;
  // Reading the output, the Replace rewrites "Tel:" as "Phone:", and the Delete regex removes
  // "(home)" but keeps the space before it: "Tel: 555 0100 (home)" becomes "Phone: 555 0100 ".
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitReplace, 0, "Phone:", "Tel:").get());
  Script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitDelete, poRegularExpression, "", "\\(home\\)").get());
  Page.LoadScript(Script);
  Page.memTestInput->setPlainText("Ann Lee\nTel: 555 0100 (home)");
  Page.actRunTest->trigger();
  EXPECT_EQ(Page.memTestResults->toPlainText().toStdString(), "Ann Lee\nPhone: 555 0100 ");
  // ResetPage clears the test output and the Visited mark but keeps the script lines, which
  // StoreScript still returns below.
  Page.ResetPage();
  EXPECT_TRUE(Page.memTestResults->toPlainText().isEmpty());
  EXPECT_FALSE(Page.Visited);

  TPreprocessorScript Stored;
  Page.StoreScript(Stored);
  ASSERT_EQ(Stored.Count(), 2);
  EXPECT_EQ(Stored.GetInstruction(1)->GetExpression(), "\\(home\\)");
  EXPECT_EQ(Stored.GetInstruction(1)->Options(), poRegularExpression);
}

TEST_F(PreprocessorPage, TheNewestExpressionGoesFirstAndTheOldestDrops) {
  TStringList Stored;
  // A full history of 24 entries, old0 newest and old23 oldest.
  for (int i = 0; i < 24; ++i) Stored.Add("old" + std::to_string(i));
  SaveHistoryList(PreprocessorExpressionHistoryKey(), Stored, 24);
  TPreprocessorSetupForm Page;
  FillInstructionDialog("new one", 1, "");
  Page.actNewAction->trigger();
  TStringList History;
  LoadHistoryList(PreprocessorExpressionHistoryKey(), History);
  // The new entry goes to the front and old23 falls off, so the count stays at 24 and old22 is now
  // last.
  ASSERT_EQ(History.Count(), 24);
  EXPECT_EQ(History.Strings(0), "new one");
  EXPECT_EQ(History.Strings(1), "old0");
  EXPECT_EQ(History.Strings(23), "old22");
  // An entry typed again moves to the front instead of appearing twice.
  FillInstructionDialog("OLD5", 1, "");
  Page.actNewAction->trigger();
  LoadHistoryList(PreprocessorExpressionHistoryKey(), History);
  ASSERT_EQ(History.Count(), 24);
  EXPECT_EQ(History.Strings(0), "old5");
  EXPECT_EQ(History.Strings(1), "new one");
}

TEST_F(PreprocessorPage, TheCheckBoxesAreRememberedForTheNextNewAction) {
  {
    TPrepExpForm Form;
    Form.chkRegularExp->setChecked(true);
    Form.chkMatchCase->setChecked(false);
  }
  TPrepExpForm Form;
  EXPECT_TRUE(Form.chkRegularExp->isChecked());
  EXPECT_FALSE(Form.chkMatchCase->isChecked());
  WhenModalShows(
      [](QWidget* W) {
        auto* Dialog = static_cast<TPrepExpForm*>(W);
        EXPECT_TRUE(Dialog->cbExpression->currentText().isEmpty());
        Dialog->cbExpression->setEditText("a.c");
        Dialog->btnOK->click();
      },
      "TPrepExpForm");
  std::string Expression, Replacement;
  uint8_t Options = 0;
  int Action = -1;
  // Although Action goes in as -1, the new action comes back as 0, with Options taken from the
  // remembered check box.
  ASSERT_TRUE(Form.NewPreprocessorAction(Expression, Replacement, Options, Action));
  EXPECT_EQ(Expression, "a.c");
  EXPECT_EQ(Options, poRegularExpression);
  EXPECT_EQ(Action, 0);
}

}  // namespace
