/*
 * Tests TkvrFilenameCombo, a file name picker made of an editable combo box and a browse button,
 * together with the MissingFolderMessage and ToQtFileFilter helpers. The combo's first item may be
 * a placeholder, shown while no name is set, or a temporary entry for a name that is not in the
 * loaded history; PlaceholderState tells which. LoadHistory fills the entries from a TStringList.
 * SaveHistory writes them back with the shown name first, without the placeholder, and capped at
 * FilenameHistoryMax. OnFilenameChanged fires on each change of name, and OnCustomBrowse, when
 * set, replaces the save dialog the browse button otherwise runs.
 */
#include "ui/kvrFilenameCombo.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/classes.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/os_test_helpers.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

namespace {

// Collects the text of every item in the inner combo, in order, converted back to program text.
std::vector<std::string> Items(const TkvrFilenameCombo& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.cbFilename->count(); i++) items.push_back(FromQString(combo.cbFilename->itemText(i)));
  return items;
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); i++) lines.push_back(list.Strings(i));
  return lines;
}

// Clears the list first so one list can be reused, and returns it so it can be passed inline.
TStringList& ListOf(TStringList& list, const std::vector<std::string>& lines) {
  list.Clear();
  for (const std::string& line : lines) list.Add(line);
  return list;
}

// The user picks an item of the inner combo.
void Pick(TkvrFilenameCombo& combo, int index) {
  combo.cbFilename->setCurrentIndex(index);
  // setCurrentIndex alone does not emit activated, the signal Qt sends on a user's pick, so the
  // test emits it by hand.
  emit combo.cbFilename->activated(index);
}

TEST(FilenameCombo, AFreshComboShowsOnlyThePlaceholder) {
  TkvrFilenameCombo combo;
  // The only item is the default placeholder text, and it gives no file name.
  EXPECT_EQ(Items(combo), std::vector<std::string>{DefaultEmptySelectionText});
  EXPECT_EQ(combo.Filename(), "");
  EXPECT_EQ(combo.PlaceholderState(), fpsPlaceholder);
  EXPECT_EQ(combo.BrowseButtonCaption(), "&Browse...");
  // A name can be typed too; the edit itself stays empty, the placeholder is its hint.
  EXPECT_TRUE(combo.cbFilename->isEditable());
  EXPECT_EQ(combo.cbFilename->currentText(), "");
  EXPECT_EQ(combo.cbFilename->lineEdit()->placeholderText().toStdString(), DefaultEmptySelectionText);
  EXPECT_EQ(combo.SaveDialog()->objectName(), "SaveDialog");
}

TEST(FilenameCombo, NamesSetFromOutsideShareOneTemporaryEntry) {
  TkvrFilenameCombo combo;
  TStringList stored;
  combo.LoadHistory(ListOf(stored, {"/a.xml", "/b.xml"}));
  // The placeholder stays at index 0, ahead of the loaded names.
  EXPECT_EQ(Items(combo), (std::vector<std::string>{DefaultEmptySelectionText, "/a.xml", "/b.xml"}));
  int changes = 0;
  combo.OnFilenameChanged = [&](QObject*) { changes++; };
  combo.SetFilename("/new1.xml");
  combo.SetFilename("/new2.xml");
  // The second outside name replaces the first in the same front slot; it does not add a second
  // temporary entry.
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"/new2.xml", "/a.xml", "/b.xml"}));
  EXPECT_EQ(combo.Filename(), "/new2.xml");
  EXPECT_EQ(combo.PlaceholderState(), fpsTemporary);
  // A stored name drops the temporary entry.
  combo.SetFilename("/b.xml");
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"/a.xml", "/b.xml"}));
  EXPECT_EQ(combo.Filename(), "/b.xml");
  EXPECT_EQ(combo.PlaceholderState(), fpsNone);
  // Empty brings the placeholder back in front.
  combo.SetFilename("");
  EXPECT_EQ(Items(combo), (std::vector<std::string>{DefaultEmptySelectionText, "/a.xml", "/b.xml"}));
  EXPECT_EQ(combo.Filename(), "");
  // Four SetFilename calls gave four notices, because each call changed the name.
  EXPECT_EQ(changes, 4);
}

TEST(FilenameCombo, PickingAnEntryWhileThePlaceholderShowsRemovesThePlaceholder) {
  TkvrFilenameCombo combo;
  TStringList stored;
  combo.LoadHistory(ListOf(stored, {"/a.xml", "/b.xml"}));
  std::string seen;
  combo.OnFilenameChanged = [&](QObject*) { seen = combo.Filename(); };
  // With the placeholder at index 0, index 2 is "/b.xml". Picking it removes the placeholder, and
  // the notice already sees the new name.
  Pick(combo, 2);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"/a.xml", "/b.xml"}));
  EXPECT_EQ(seen, "/b.xml");
  EXPECT_EQ(combo.PlaceholderState(), fpsNone);
}

TEST(FilenameCombo, ANewPlaceholderTextShowsAtOnce) {
  TkvrFilenameCombo combo;
  combo.SetEmptySelectionText("--none--");
  // The placeholder item is renamed in place and still yields an empty file name.
  EXPECT_EQ(Items(combo), std::vector<std::string>{"--none--"});
  EXPECT_EQ(combo.Filename(), "");
  combo.SetFilename("/x");
  combo.SetEmptySelectionText("--other--");
  // While a name shows there is no placeholder item, so the new text changes no item.
  EXPECT_EQ(Items(combo), std::vector<std::string>{"/x"});
}

TEST(FilenameCombo, SavedHistoryLeavesOutThePlaceholderAndPutsTheShownNameFirst) {
  TkvrFilenameCombo combo;
  TStringList stored, saved;
  combo.LoadHistory(ListOf(stored, {"/a", "/b", "/c"}));
  combo.SaveHistory(saved);
  // With no name shown, the saved history matches the loaded one exactly.
  EXPECT_EQ(Lines(saved), (std::vector<std::string>{"/a", "/b", "/c"}));
  combo.SetFilename("/c");
  combo.SaveHistory(saved);
  // The shown stored name "/c" moves to the front; the others keep their order.
  EXPECT_EQ(Lines(saved), (std::vector<std::string>{"/c", "/a", "/b"}));
  combo.SetFilename("/new");
  combo.SaveHistory(saved);
  // A temporary name is saved in front of every stored name.
  EXPECT_EQ(Lines(saved), (std::vector<std::string>{"/new", "/a", "/b", "/c"}));
  // Once stored, the name is an entry of its own: the next name goes beside it.
  EXPECT_EQ(combo.PlaceholderState(), fpsNone);
  combo.SetFilename("/newer");
  combo.SaveHistory(saved);
  // "/new" is now stored, so "/newer" becomes the temporary entry and both are saved, newest
  // first.
  EXPECT_EQ(Lines(saved), (std::vector<std::string>{"/newer", "/new", "/a", "/b", "/c"}));
  combo.SetFilename("/new");

  std::vector<std::string> many;
  for (int i = 0; i < 30; i++) many.push_back("/f" + std::to_string(i));
  // Loading 30 names exceeds the cap; the shown "/new" is not among them, so it becomes temporary
  // again.
  combo.LoadHistory(ListOf(stored, many));
  EXPECT_EQ(combo.Filename(), "/new");  // still shown, as a temporary entry
  combo.SaveHistory(saved);
  ASSERT_EQ(saved.Count(), FilenameHistoryMax);
  EXPECT_EQ(saved.Strings(0), "/new");
  // The shown name takes slot 0 and shifts each loaded name up by one, so slot 23 holds "/f22";
  // names past the cap are dropped.
  EXPECT_EQ(saved.Strings(23), "/f22");
}

// A person types or pastes a name: it is the file name at once, each change is told, and the
// history takes it on top.
TEST(FilenameCombo, ATypedOrPastedNameIsTheFilename) {
  // Saved is the history SaveHistory must write after the new name is entered.
  struct Case {
    const char* What;
    std::vector<std::string> Stored;
    const char* Set;  // set from outside first; nullptr for none
    bool Paste;
    std::vector<std::string> Saved;
  };
  const Case cases[] = {
      {"typed over the placeholder", {"/a.csv", "/b.csv"}, nullptr, false, {"/t/typed.csv", "/a.csv", "/b.csv"}},
      {"pasted over the placeholder", {}, nullptr, true, {"/t/typed.csv"}},
      {"typed over a stored entry", {"/a.csv", "/b.csv"}, "/b.csv", false, {"/t/typed.csv", "/a.csv", "/b.csv"}},
      {"typed over a temporary name", {"/a.csv"}, "/set.csv", false, {"/t/typed.csv", "/set.csv", "/a.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TkvrFilenameCombo combo;
    TStringList stored, saved;
    combo.LoadHistory(ListOf(stored, c.Stored));
    if (c.Set) combo.SetFilename(c.Set);
    std::vector<std::string> seen;
    combo.OnFilenameChanged = [&](QObject*) { seen.push_back(combo.Filename()); };
    QLineEdit* edit = combo.cbFilename->lineEdit();
    // Selecting all makes the new text replace whatever the edit shows: nothing, a stored name or
    // a temporary name.
    edit->selectAll();
    if (c.Paste) {
      edit->insert("/t/typed.csv");  // as a paste inserts the clipboard's text
      // The paste path emits textEdited once with the whole text, so the combo sees a single
      // change carrying the full name.
      emit edit->textEdited(edit->text());
    } else {
      // keyClicks sends one key per character, so several notices arrive; only the last one is
      // checked.
      QTest::keyClicks(edit, "/t/typed.csv");
    }
    EXPECT_EQ(combo.Filename(), "/t/typed.csv");
    // The ASSERT stops the case before back() could be called on an empty vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "/t/typed.csv");
    combo.SaveHistory(saved);
    EXPECT_EQ(Lines(saved), c.Saved);
    // Erased again: no name.
    edit->selectAll();
    // Delete on a full selection empties the edit, which must clear the file name and send a
    // notice.
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(combo.Filename(), "");
    EXPECT_EQ(seen.back(), "");
  }
}

TEST(FilenameCombo, AMissingFolderIsNamed) {
  // The temporary folder exists on disk, while its "gone" child is never created.
  ostest::TempDir dir;
  struct Case {
    std::string Path;
    bool IsFolder;
    std::string Message;
  };
  // A file in an existing folder, or the folder itself, gives no message. A missing folder is
  // named whether the path is a file inside it or the folder. A blank path gives no message.
  const Case cases[] = {
      {dir / "out.csv", false, ""},
      {dir.path(), true, ""},
      {dir / "gone/out.csv", false, "The folder \"" + (dir / "gone") + "\" does not exist."},
      {dir / "gone", true, "The folder \"" + (dir / "gone") + "\" does not exist."},
      {"  ", false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MissingFolderMessage(c.Path, c.IsFolder), c.Message) << c.Path;
}

TEST(FilenameCombo, CustomBrowseDecidesTheName) {
  TkvrFilenameCombo combo;
  combo.SetFilename("/start.xml");
  std::string offered;
  // The handler gets the current name and may rewrite it; accept decides whether the rewritten
  // name is taken.
  combo.OnCustomBrowse = [&](QObject*, std::string& name, bool& accept) {
    offered = name;
    name = "/chosen.xml";
    accept = true;
  };
  combo.btnBrowse->click();
  EXPECT_EQ(offered, "/start.xml");
  EXPECT_EQ(combo.Filename(), "/chosen.xml");
  combo.OnCustomBrowse = [](QObject*, std::string& name, bool& accept) {
    name = "/refused.xml";
    accept = false;
  };
  combo.btnBrowse->click();
  // With accept false, the rewritten "/refused.xml" is ignored and the earlier name stays.
  EXPECT_EQ(combo.Filename(), "/chosen.xml");
}

TEST(FilenameCombo, BrowseWithoutAHandlerRunsTheSaveDialog) {
  ostest::TempDir dir;
  TkvrFilenameCombo combo;
  const std::string wanted = dir / "out.xml";
  // The handler runs once the file dialog shows modal. It fills the name box and accepts, standing
  // in for a user.
  testsupport::WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Typed into the name box, as a user would; the dialog's own selection may still be
        // settling while its folder loads.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(ToQString(wanted));
        static_cast<QDialog*>(dialog)->accept();  // public as a QDialog
      },
      "QFileDialog");
  // The click blocks inside the save dialog until the handler accepts; the accepted path then
  // becomes the file name.
  combo.btnBrowse->click();
  EXPECT_EQ(combo.Filename(), wanted);
}

TEST(FileFilters, WindowsFiltersBecomeQtFilters) {
  struct Case {
    const char* windows;
    const char* qt;
  };
  // A Windows filter alternates description and pattern split by "|". A Qt filter is "description
  // (patterns)", with ";;" between filters and spaces in place of ";". A pair missing its pattern
  // yields nothing, and an empty description falls back to the pattern.
  const Case cases[] = {
      {"XML File (*.xml)|*.xml", "XML File (*.xml)"},
      {"All Files (*.*)|*.*", "All Files (*.*)"},
      {"Text|*.txt;*.csv|All|*", "Text (*.txt *.csv);;All (*)"},
      {"Broken|", ""},
      {"", ""},
      {"|*.log", "*.log (*.log)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromQString(ToQtFileFilter(c.windows)), c.qt) << c.windows;
}

}  // namespace
