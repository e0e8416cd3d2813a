// The pieces target pages are built from, as real widgets: names, captions, the order in the
// sheet's column, and the behaviour a piece brings along.
#include "exporter/forms/zanPageKit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/uiStrings.h"

namespace pagekit_test {

// The object names of the widgets of a column, top down.
std::vector<std::string> NamesInColumn(QLayout* Layout) {
  // Only layout items that hold a widget are listed, so spacers and nested layouts are skipped,
  // and an unnamed widget gives an empty string.
  std::vector<std::string> names;
  for (int i = 0; i < Layout->count(); ++i)
    if (QWidget* w = Layout->itemAt(i)->widget()) names.push_back(FromQString(w->objectName()));
  return names;
}

TEST(PageKit, SheetsJoinThePageControlInOrderAtTheStandardMargins) {
  QWidget form;
  // AddPageControl gives the form a layout with zero margins and puts the stack first in it.
  QStackedWidget* pages = pagekit::AddPageControl(&form);
  EXPECT_EQ(pages->objectName(), "pcMain");
  ASSERT_NE(form.layout(), nullptr);
  EXPECT_EQ(form.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(form.layout()->indexOf(pages), 0);

  QVBoxLayout* column = nullptr;
  // This overload hands back the new sheet's column through the reference. The overload without it
  // still lays out the sheet, while NewSheet adds a page with no layout at all until
  // NewSheetLayout gives it one.
  QWidget* first = pagekit::AddSheet(pages, "tsFirst", column);
  QWidget* second = pagekit::AddSheet(pages, "tsSecond");
  QWidget* bare = pagekit::NewSheet(pages, "tsBare");
  EXPECT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->indexOf(first), 0);
  EXPECT_EQ(pages->indexOf(second), 1);
  EXPECT_EQ(pages->indexOf(bare), 2);
  EXPECT_EQ(first->objectName(), "tsFirst");
  EXPECT_EQ(column, first->layout());
  EXPECT_EQ(pagekit::SheetLayout(second), second->layout());
  const QMargins standard(pagekit::kSheetMarginX, pagekit::kSheetMarginY, pagekit::kSheetMarginX,
                          pagekit::kSheetMarginY);
  // The standard margins are 16 pixels left and right and 12 top and bottom.
  EXPECT_EQ(standard, QMargins(16, 12, 16, 12));
  EXPECT_EQ(first->layout()->contentsMargins(), standard);
  EXPECT_EQ(second->layout()->contentsMargins(), standard);
  EXPECT_EQ(bare->layout(), nullptr);
  EXPECT_EQ(pagekit::NewSheetLayout(bare)->contentsMargins(), standard);
}

TEST(PageKit, ControlsStandInTheColumnInTheOrderOfTheCalls) {
  QStackedWidget pages;
  QVBoxLayout* column = nullptr;
  QWidget* sheet = pagekit::AddSheet(&pages, "tsSheet", column);
  QLabel* label = pagekit::AddLabel(sheet, column, "lblName", "&Name:");
  QLineEdit* name = pagekit::AddEdit(sheet, column, "ebName");
  // Passing true turns on password echo; leaving it out keeps normal echo.
  QLineEdit* secret = pagekit::AddEdit(sheet, column, "ebSecret", true);
  QComboBox* typed = pagekit::AddCombo(sheet, column, "cbTyped", true);
  QComboBox* fixed = pagekit::AddCombo(sheet, column, "cbFixed", false);
  QCheckBox* check = pagekit::AddCheck(sheet, column, "chkKeep", "&Keep");
  // AddNote takes no column, yet the expected names show it as the unnamed seventh entry, so it
  // lands in the sheet's own layout, which is the object column points to.
  QLabel* note = pagekit::AddNote(sheet, "A note that wraps.");
  // AddNamed names a widget built by the caller and places it at the end of the column.
  QLineEdit* named = pagekit::AddNamed(sheet, new QLineEdit(sheet), "ebNamed");

  EXPECT_EQ(NamesInColumn(column), (std::vector<std::string>{"lblName", "ebName", "ebSecret", "cbTyped", "cbFixed",
                                                             "chkKeep", "", "ebNamed"}));
  for (QWidget* w : std::vector<QWidget*>{label, name, secret, typed, fixed, check, note, named})
    EXPECT_EQ(w->parentWidget(), sheet) << FromQString(w->objectName());
  EXPECT_EQ(label->text(), "&Name:");
  EXPECT_FALSE(label->wordWrap());
  EXPECT_TRUE(note->wordWrap());
  EXPECT_EQ(note->text(), "A note that wraps.");
  EXPECT_EQ(name->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(typed->isEditable());
  // NoInsert keeps typed text from becoming a list item when Enter is pressed.
  EXPECT_EQ(typed->insertPolicy(), QComboBox::NoInsert);
  EXPECT_FALSE(fixed->isEditable());
  EXPECT_EQ(check->text(), "&Keep");
  EXPECT_FALSE(check->isChecked());

  // New pieces are created on the sheet but placed in no layout, as the last check of this test
  // shows.
  QComboBox* history = pagekit::NewHistoryCombo(sheet);
  EXPECT_TRUE(history->objectName().isEmpty());
  EXPECT_TRUE(history->isEditable());
  EXPECT_EQ(history->insertPolicy(), QComboBox::NoInsert);
  QComboBox* wide = pagekit::NewWideCombo(sheet, "cbWide", false);
  EXPECT_EQ(wide->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(wide->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(column->indexOf(history), -1) << "a New piece is not placed";
}

TEST(PageKit, TheTextOfABoxIsWhatItShows) {
  QWidget parent;
  QLineEdit* edit = pagekit::NewEdit(&parent, "ebText");
  QComboBox* combo = pagekit::NewCombo(&parent, "cbText", true);
  // Empty, padded and non-ASCII texts show that the round trip keeps spaces and characters through
  // the QString conversion.
  const char* texts[] = {"", "plain", "  spaced  ", "Grüße, 東京"};
  for (const char* text : texts) {
    pagekit::SetTextOf(edit, text);
    pagekit::SetTextOf(combo, text);
    EXPECT_EQ(pagekit::TextOf(edit), text);
    EXPECT_EQ(pagekit::TextOf(combo), text);
    EXPECT_EQ(FromQString(combo->currentText()), text);
  }
  // On an editable combo the text goes to the edit line only.
  EXPECT_EQ(combo->count(), 0) << "setting the text adds no item";
}

TEST(PageKit, LoginFieldsAndTheDatabaseChoiceKeepTheirNamesAndOrder) {
  QStackedWidget pages;
  QVBoxLayout* column = nullptr;
  QWidget* sheet = pagekit::AddSheet(&pages, "tsLogin", column);
  // The six strings are, in order, the server label's name and caption and the server combo's
  // name, then the same three for the database; each label gets its combo as buddy.
  auto [serverLabel, server, databaseLabel, database] = pagekit::AddDatabaseChoice(
      sheet, column, {"lblServer", "Server:", "cbServer", "lblDatabase", "Database:", "cbDatabase"});
  auto [userLabel, user, passwordLabel, password, remember] =
      pagekit::AddLoginColumn(sheet, column, "lblUsername", "lblPassword");
  EXPECT_EQ(NamesInColumn(column),
            (std::vector<std::string>{"lblServer", "cbServer", "lblDatabase", "cbDatabase", "lblUsername", "ebUsername",
                                      "lblPassword", "ebPassword", "chkRememberPassword"}));
  EXPECT_EQ(serverLabel->text(), "Server:");
  EXPECT_EQ(databaseLabel->text(), "Database:");
  EXPECT_EQ(serverLabel->buddy(), server);
  EXPECT_EQ(databaseLabel->buddy(), database);
  for (QComboBox* box : {server, database}) {
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
  }
  EXPECT_EQ(userLabel->text(), "Username:");
  EXPECT_EQ(passwordLabel->text(), "Password:");
  EXPECT_FALSE(userLabel->wordWrap());
  EXPECT_EQ(user->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(remember->text(), "&Remember password");

  // Unnamed, wrapping labels and another caption for the remember box.
  QVBoxLayout* other = nullptr;
  QWidget* second = pagekit::AddSheet(&pages, "tsOther", other);
  auto [plainUser, u, plainPassword, p, keep] =
      pagekit::AddLoginColumn(second, other, nullptr, nullptr, "&Remember my password", true);
  EXPECT_TRUE(plainUser->objectName().isEmpty());
  EXPECT_TRUE(plainPassword->objectName().isEmpty());
  EXPECT_TRUE(plainUser->wordWrap());
  EXPECT_TRUE(plainPassword->wordWrap());
  EXPECT_EQ(keep->text(), "&Remember my password");
  EXPECT_EQ(keep->objectName(), "chkRememberPassword");
  EXPECT_EQ(p->echoMode(), QLineEdit::Password);
  EXPECT_EQ(u->objectName(), "ebUsername");
}

TEST(PageKit, ARadioGroupChecksItsPresetItem) {
  // Each of 0 to 2 checks exactly that button, and -1 checks none.
  const int presets[] = {0, 1, 2, -1};
  for (int preset : presets) {
    QWidget parent;
    // Filled by NewRadioGroup in caption order, which matches the group's child order and layout
    // order.
    QRadioButton* buttons[3] = {};
    QGroupBox* group =
        pagekit::NewRadioGroup(&parent, "rgChoice", "Choose", {"&One", "&Two", "T&hree"}, preset, buttons);
    EXPECT_EQ(group->objectName(), "rgChoice");
    EXPECT_EQ(group->title(), "Choose");
    const QList<QRadioButton*> found = group->findChildren<QRadioButton*>();
    ASSERT_EQ(found.size(), 3);
    const char* captions[] = {"&One", "&Two", "T&hree"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(buttons[i], found[i]);
      EXPECT_EQ(FromQString(buttons[i]->text()), captions[i]);
      EXPECT_EQ(buttons[i]->isChecked(), i == preset) << preset << " " << i;
      EXPECT_EQ(group->layout()->indexOf(buttons[i]), i);
    }
  }
}

TEST(PageKit, ButtonsFollowTheirActionsAndCancelRejects) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* ok = new QAction("&OK", &dialog);
  int runs = 0;
  QObject::connect(ok, &QAction::triggered, &dialog, [&runs] { ++runs; });
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  // The row is added to the given layout with OK before Cancel. OK takes the action's text,
  // becomes the default button and follows the action's enabled state.
  QHBoxLayout* row = pagekit::AddOkCancelRow(&dialog, layout, ok, btnOK, btnCancel);
  ASSERT_NE(btnOK, nullptr);
  ASSERT_NE(btnCancel, nullptr);
  EXPECT_EQ(btnOK->objectName(), "btnOK");
  EXPECT_EQ(btnCancel->objectName(), "btnCancel");
  EXPECT_EQ(btnOK->text(), "&OK");
  EXPECT_EQ(btnCancel->text(), "Cancel");
  EXPECT_TRUE(btnOK->isDefault());
  EXPECT_LT(row->indexOf(btnOK), row->indexOf(btnCancel));
  EXPECT_EQ(layout->indexOf(row), 0);

  // Clicking OK triggers the action once.
  btnOK->click();
  EXPECT_EQ(runs, 1);
  ok->setEnabled(false);
  EXPECT_FALSE(btnOK->isEnabled());
  ok->setEnabled(true);
  EXPECT_TRUE(btnOK->isEnabled());

  int rejected = 0;
  QObject::connect(&dialog, &QDialog::rejected, &dialog, [&rejected] { ++rejected; });
  // Cancel rejects the dialog: rejected is emitted, the result becomes Rejected and the action
  // does not run.
  btnCancel->click();
  EXPECT_EQ(rejected, 1);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(runs, 1) << "Cancel does not run the action";

  QWidget sheet;
  auto* refresh = new QAction("Refresh", &sheet);
  // The action is disabled before the button is made; the checks below show the button then
  // follows each change both ways.
  refresh->setEnabled(false);
  QPushButton* button = pagekit::NewActionButton(&sheet, refresh, "btnRefresh");
  EXPECT_EQ(button->text(), "Refresh");
  EXPECT_EQ(button->objectName(), "btnRefresh");
  refresh->setEnabled(true);
  EXPECT_TRUE(button->isEnabled());
  refresh->setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
}

}  // namespace pagekit_test
