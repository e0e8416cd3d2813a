// The scheme editor on scheme folders of a home of its own: per-user data (the program's own
// folder, the common folder and the Trash) under data/, the read-only all-users folder under
// shared/, the selection in the scratch registry.
#include "ui/NormalizerConfigFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "platform/memtable/memtable.h"
#include "platform/registry.h"
#include "testing/qt/qtTestSupport.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"
#include "ui/NormalizerIndirectListFrm.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

namespace fs = std::filesystem;
using testsupport::PumpEventsUntil;
using testsupport::WhenModalShows;

namespace {

// Key and value under which TTestNormalizerSettings keeps the selected scheme's identity; the
// fixture deletes the key so each test starts without a selection.
const char kSelectionKey[] = "Software\\Velmora Technologies\\EditorTest";
const char kSelectionValue[] = "NormalizerScheme";

std::string StoredSelection() {
  TRegistry reg;
  // An absent key or value reads as "", the same as an empty selection.
  if (!reg.OpenKey(kSelectionKey, false) || !reg.ValueExists(kSelectionValue)) return "";
  return reg.ReadString(kSelectionValue);
}

void StoreSelection(const std::string& Identity) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kSelectionKey, true));
  reg.WriteString(kSelectionValue, Identity);
}

// A program's selection kept in the registry, as each program keeps its own.
class TTestNormalizerSettings : public TNormalizerSettings {
protected:
  // Always reports success, so with nothing stored the selection loaded is the empty identity.
  bool DoLoadSelection(std::string& Identity) override {
    Identity = StoredSelection();
    return true;
  }
  void DoSaveSelection(const std::string& Identity) override { StoreSelection(Identity); }
};

// Answers the message box that shows next with a button, remembering its text.
void AnswerMessage(QMessageBox::StandardButton Button, std::string* Text = nullptr) {
  WhenModalShows(
      [Button, Text](QWidget* w) {
        // static_cast holds because the handler is registered only for QMessageBox windows.
        auto* box = static_cast<QMessageBox*>(w);
        if (Text) *Text = FromQString(box->text());
        // The box must offer Button; button() returns null for a button it lacks.
        box->button(Button)->click();
      },
      "QMessageBox");
}

// Picks a path in the file dialog that shows next.
void ChooseFile(const std::string& Path) {
  WhenModalShows(
      [Path](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        dialog->selectFile(ToQString(Path));
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check of the name
      },
      "QFileDialog");
}

class NormalizerEditor : public ::testing::Test {
protected:
  // FHome is declared before FData and FShared, so the temporary home exists before XDG_DATA_HOME
  // and XDG_DATA_DIRS are pointed at its data/ and shared/ folders; those two variables decide
  // where the per-user and all-users scheme folders are looked for.
  NormalizerEditor() : FData("XDG_DATA_HOME", FHome / "data"), FShared("XDG_DATA_DIRS", FHome / "shared") {
    TRegistry reg;
    reg.DeleteKey(kSelectionKey);
  }
  ~NormalizerEditor() override {
    // The form holds a raw pointer to Settings, so it goes first; both go before the variables are
    // restored and the home is removed.
    Form.reset();
    Settings.reset();
  }

  std::string Common() const { return FHome / "data/Velmora Technologies/Common/Normalizer/"; }
  std::string AllUsers() const { return FHome / "shared/Velmora Technologies/Common/Normalizer/"; }
  // The program's own folder is named after the test executable, ui_tests; custom.qvs lives there.
  std::string Program() const { return FHome / "data/Velmora Technologies/ui_tests/Normalizer/"; }
  // The Trash follows the freedesktop layout: deleted files under files/, a .trashinfo record for
  // each under info/.
  std::string Trash() const { return FHome / "data/Trash/"; }

  static void Write(const std::string& Path, const std::string& Text) {
    fs::create_directories(fs::path(Path).parent_path());
    ostest::WriteFile(Path, Text);
  }
  static std::string Scheme(const std::string& Name, const std::string& Settings) {
    // A scheme file in INI form with CRLF line ends: Name under [Profile], option lines such as
    // City.Case=Uppercase under [Settings].
    return "[Profile]\r\nName=" + Name + "\r\n[Settings]\r\n" + Settings;
  }
  static std::unique_ptr<TNormalizerScheme> Load(const std::string& Path) {
    // A scheme made fresh from the blueprint, so what is checked is only what the file holds.
    auto scheme = GetNormalizerBlueprint()->CreateScheme();
    scheme->LoadFromFile(Path);
    return scheme;
  }

  void Open() {
    Settings = std::make_unique<TTestNormalizerSettings>();
    // The selection is loaded before the form exists and set on it before ReloadSchemes, so the
    // scheme list opens on the stored scheme.
    Settings->LoadSelection();
    Form = std::make_unique<TNormalizerConfigForm>();
    Form->SetSettings(Settings.get());
    Form->resize(900, 640);
    Form->show();
    Form->ReloadSchemes();
  }

  QModelIndex Cell(const std::string& Key) const {
    auto* param = GetNormalizerBlueprint()->FindParameter(Key);
    // An unknown key fails the test here, but the lookup still goes on with the null parameter.
    EXPECT_NE(param, nullptr) << Key;
    return Form->ParamModel()->IndexOfParam(param, pgcAction);
  }
  // ActionText gives the caption of the option's current choice, such as "Do nothing".
  std::string Action(const std::string& Key) const { return Form->ParamModel()->ActionText(Cell(Key)); }
  // What the grid's editor does when the user picks a choice; the form hears of it once the
  // event loop runs.
  void Edit(const std::string& Key, const std::string& Caption) {
    ASSERT_TRUE(Form->ParamModel()->setData(Cell(Key), ToQString(Caption)));
    QCoreApplication::processEvents();
  }
  // Moving the current index is what moves the preview filter and the hint panel to the option.
  void Focus(const std::string& Key) { Form->grdParams->setCurrentIndex(Cell(Key)); }
  void Choose(const std::string& Text) {
    const int index = Form->cbSchemes->findText(ToQString(Text));
    ASSERT_GE(index, 0) << Text;
    Form->cbSchemes->setCurrentIndex(index);
    // setCurrentIndex alone is not relied on to run the form's handler; cbSchemesClick is called
    // as a user's pick would call it.
    Form->cbSchemesClick(index);
  }
  std::string Chosen() const { return FromQString(Form->cbSchemes->currentText()); }

  // The preview rows shown, as DataType, Before and After.
  std::vector<std::vector<std::string>> PreviewRows() const {
    std::vector<std::vector<std::string>> rows;
    TMemTableModel* model = Form->PreviewModel();
    // Only the model's top-level rows are read, each taken as a sample record; the cells come from
    // the record's fields by name, not from the visible columns.
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex index = model->index(r, 0);
      rows.push_back({model->Text(index, "DataType"), model->Text(index, "Before"), model->Text(index, "After")});
    }
    return rows;
  }
  std::string PreviewAfter(const std::string& Before) const {
    memtable::TMemTable* data = Form->PreviewData();
    // Walks the preview table itself rather than the model and returns the After of the first
    // record whose Before matches exactly.
    for (data->First(); !data->Eof(); data->Next())
      if (data->FieldByName("Before").AsString() == Before) return data->FieldByName("After").AsString();
    ADD_FAILURE() << "no sample " << Before;
    return "";
  }

  ostest::TempDir FHome;
  ostest::ScopedEnv FData;
  ostest::ScopedEnv FShared;
  std::unique_ptr<TTestNormalizerSettings> Settings;
  std::unique_ptr<TNormalizerConfigForm> Form;
};

TEST_F(NormalizerEditor, GridHoldsEveryOptionGroupedAndSortedWithItsChoices) {
  Open();
  TNormalizerParamModel* model = Form->ParamModel();
  // The top level holds the 8 option groups; each option row beneath carries its group's position,
  // its own row and its choices in extra roles.
  ASSERT_EQ(model->rowCount(), 8);
  int options = 0;
  for (int g = 0; g < model->rowCount(); ++g) {
    const QModelIndex group = model->index(g, 0);
    std::vector<std::string> captions;
    for (int r = 0; r < model->rowCount(group); ++r) {
      const QModelIndex row = model->index(r, 0, group);
      captions.push_back(LowerCase(FromQString(row.data().toString())));
      EXPECT_EQ(row.data(nprGroup).toInt(), g);
      EXPECT_EQ(row.data(nprID).toInt(), r);
      EXPECT_EQ(row.data(nprType).toString(), "e");
      EXPECT_EQ(row.data(nprChoices).toStringList().value(0), "Do nothing");
    }
    // Captions are lowercased first, so the order checked is case-insensitive.
    EXPECT_TRUE(std::is_sorted(captions.begin(), captions.end())) << FromQString(group.data().toString());
    options += static_cast<int>(captions.size());
  }
  // 59 options in all across the eight groups.
  EXPECT_EQ(options, 59);
  EXPECT_EQ(FromQString(model->index(0, 0).data().toString()), GetNormalizerBlueprint()->GetGroup(0)->GetCaption());
  // The last group is shown expanded.
  EXPECT_TRUE(Form->grdParams->isExpanded(model->index(7, 0)));
  // The hidden columns of an option row.
  const QModelIndex phone = Cell("USPhone.Separator");
  EXPECT_EQ(phone.data(nprPreviewCategories).toString(), "Phone");
  EXPECT_EQ(phone.data(nprChoices).toStringList(), (QStringList{"Do nothing", "-", ".", "Space"}));
  EXPECT_TRUE(phone.data(nprDescription).toString().contains("Converts all separators to dot (.)"));
  // "Do nothing" is grey and plain, any other choice bold.
  EXPECT_FALSE(phone.data(Qt::FontRole).value<QFont>().bold());
  // Choosing "." turns the cell bold; Edit has already let the form handle the change.
  Edit("USPhone.Separator", ".");
  EXPECT_TRUE(phone.data(Qt::FontRole).value<QFont>().bold());
  // A group row's action cell cannot be edited; an option's can.
  EXPECT_FALSE(model->flags(model->index(0, pgcAction)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(phone) & Qt::ItemIsEditable);
}

TEST_F(NormalizerEditor, ChangingAReadOnlySchemeSwitchesToCustomAndSavingWritesCustom) {
  // The all-users folder is read-only, so this scheme can be chosen but not written.
  Write(AllUsers() + "shared.qvs", Scheme("Shared", "City.Case=Uppercase\r\nUSPhone.Separator=Dot\r\n"));
  StoreSelection(AllUsers() + "shared.qvs");
  Open();
  EXPECT_EQ(Chosen(), "Shared");
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
  // "Dot" in the file shows as the choice's caption ".".
  EXPECT_EQ(Action("USPhone.Separator"), ".");

  // Through the grid's own editor: the fixed list of the option's choices.
  const QModelIndex cell = Cell("JobTitle.Case");
  Form->grdParams->setCurrentIndex(cell);
  Form->grdParams->edit(cell);
  auto* editor = Form->grdParams->findChild<QComboBox*>("cbAction");
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isEditable());
  const int lower = editor->findText("Convert to lowercase");
  ASSERT_GE(lower, 0);
  editor->setCurrentIndex(lower);
  // activated is emitted by hand, since setCurrentIndex does not emit it; the form reacts only
  // after events are processed, as the following lines check.
  emit editor->activated(lower);
  // The change is handled once the editor's value is in the grid.
  EXPECT_EQ(Chosen(), "Shared");
  ASSERT_TRUE(PumpEventsUntil([&] { return Chosen() == "--Custom--"; }));
  EXPECT_EQ(Action("JobTitle.Case"), "Convert to lowercase");
  // The switch to Custom keeps the shared scheme's other values, so City.Case is still upper case.
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
  EXPECT_EQ(Settings->Scheme(), Settings->SchemeList()->CustomScheme());
  // Nothing is written until SaveChanges.
  EXPECT_FALSE(fs::exists(Program() + "custom.qvs"));

  Form->SaveChanges();
  auto custom = Load(Program() + "custom.qvs");
  // custom.qvs holds the shared values, the edit, and Do nothing for options never set.
  EXPECT_EQ(custom->GetChoiceId("City.Case"), ncUppercase);
  EXPECT_EQ(custom->GetChoiceId("USPhone.Separator"), ncDot);
  EXPECT_EQ(custom->GetChoiceId("JobTitle.Case"), ncLowercase);
  EXPECT_EQ(custom->GetChoiceId("Name.Case"), ncDoNothing);
  // The saved selection now names custom.qvs.
  EXPECT_EQ(StoredSelection(), Program() + "custom.qvs");
  // The read-only scheme is as it was.
  EXPECT_EQ(Load(AllUsers() + "shared.qvs")->GetChoiceId("JobTitle.Case"), ncDoNothing);
}

TEST_F(NormalizerEditor, CustomChosenAfterAFileSchemeTakesThatSchemesValues) {
  Write(Common() + "mine.qvs", Scheme("Mine", "City.Case=Uppercase\r\n"));
  Write(Program() + "custom.qvs", Scheme("Custom", "City.Case=Lowercase\r\nName.Case=ProperCase\r\n"));
  StoreSelection(Program() + "custom.qvs");
  Open();
  EXPECT_EQ(Chosen(), "--Custom--");
  EXPECT_EQ(Action("City.Case"), "Convert to lowercase");
  // Choosing a file scheme loads only its values; Name.Case, set in custom.qvs, now shows Do
  // nothing.
  Choose("Mine");
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
  EXPECT_EQ(Action("Name.Case"), "Do nothing");
  // Custom chosen next takes the values on screen, Mine's, rather than reading custom.qvs again;
  // saving writes them over the old file, dropping its ProperCase.
  Choose("--Custom--");
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
  Form->SaveChanges();
  auto custom = Load(Program() + "custom.qvs");
  EXPECT_EQ(custom->GetChoiceId("City.Case"), ncUppercase);
  EXPECT_EQ(custom->GetChoiceId("Name.Case"), ncDoNothing);
  EXPECT_EQ(StoredSelection(), Program() + "custom.qvs");
}

TEST_F(NormalizerEditor, ActionsFollowTheKindOfTheSelectedScheme) {
  Write(AllUsers() + "shared.qvs", Scheme("Shared", ""));
  Write(Common() + "mine.qvs", Scheme("Mine", ""));
  Open();
  // Per item: whether Edit is offered and whether Rename and Delete are. Disabled and Custom offer
  // none, a read-only file scheme only Edit, a scheme in the common folder all three.
  struct {
    const char* item;
    bool edit, manage;
  } const cases[] = {
      {"Normalizer disabled", false, false},
      {"--Custom--", false, false},
      {"Shared", true, false},
      {"Mine", true, true},
  };
  for (const auto& c : cases) {
    Choose(c.item);
    EXPECT_EQ(Form->actEdit->isEnabled(), c.edit) << c.item;
    EXPECT_EQ(Form->btnEdit->isEnabled(), c.edit) << c.item;
    EXPECT_EQ(Form->actRenameScheme->isEnabled(), c.manage) << c.item;
    EXPECT_EQ(Form->actDeleteScheme->isEnabled(), c.manage) << c.item;
  }
}

TEST_F(NormalizerEditor, EditOfAReadOnlySchemeCopiesItAndCancelKeepsTheChangesUnderCustom) {
  Write(AllUsers() + "shared.qvs", Scheme("Shared", "City.Case=Uppercase\r\n"));
  StoreSelection(AllUsers() + "shared.qvs");
  Open();
  std::string question;
  // Yes accepts the offer of a copy; the question is kept for the check below.
  AnswerMessage(QMessageBox::Yes, &question);
  Form->actEdit->trigger();
  EXPECT_EQ(question,
            "\"Shared\" is read-only and can not be edited.\n\nWould you like to make a copy and edit that instead?");
  ASSERT_TRUE(Form->Editing());
  EXPECT_EQ(Chosen(), "Copy of Shared");
  EXPECT_EQ(FromQString(Form->lblEditing->text()), "Editing Copy of Shared");
  EXPECT_TRUE(Form->pnlEditing->isVisible());
  EXPECT_FALSE(Form->pnlTop->isVisible());
  // The copy is written at once, in the common folder.
  TNormalizerScheme* copy = Settings->Scheme();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Copy of Shared");
  // The copy lands in the common folder, next to user-made schemes, not beside the read-only
  // original.
  EXPECT_EQ(fs::path(copy->FileName).parent_path(), fs::path(Common()).parent_path());
  // Its text is kept so the check after Cancel can show the file was not touched.
  const std::string written = ostest::ReadFile(copy->FileName);
  EXPECT_EQ(Load(copy->FileName)->GetChoiceId("City.Case"), ncUppercase);

  Edit("City.Case", "Convert to proper case");
  EXPECT_TRUE(Form->Modified());
  EXPECT_EQ(Chosen(), "Copy of Shared");
  // Escape is the editing panel's Cancel.
  Form->activateWindow();
  // The key click reaches btnDone only once the form is the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QTest::keyClick(Form->btnDone, Qt::Key_Escape);
  EXPECT_FALSE(Form->Editing());
  EXPECT_TRUE(Form->pnlTop->isVisible());
  EXPECT_FALSE(Form->actCancel->isEnabled());
  EXPECT_EQ(ostest::ReadFile(copy->FileName), written);
  // Cancel leaves the copy's file as first written and moves the edited values to Custom;
  // SaveChanges then writes them to custom.qvs.
  EXPECT_EQ(Chosen(), "--Custom--");
  EXPECT_EQ(Action("City.Case"), "Convert to proper case");
  Form->SaveChanges();
  EXPECT_EQ(Load(Program() + "custom.qvs")->GetChoiceId("City.Case"), ncProperCase);
}

TEST_F(NormalizerEditor, EditOfAWritableSchemeWritesItOnDone) {
  Write(Common() + "mine.qvs", Scheme("Mine", "City.Case=Uppercase\r\n"));
  StoreSelection(Common() + "mine.qvs");
  Open();
  Form->actEdit->trigger();
  ASSERT_TRUE(Form->Editing());
  EXPECT_EQ(FromQString(Form->lblEditing->text()), "Editing Mine");
  Edit("Name.Case", "Convert to lowercase");
  // Editing a writable scheme does not switch the selection to Custom.
  EXPECT_EQ(Chosen(), "Mine");
  Form->actDone->trigger();
  EXPECT_FALSE(Form->Editing());
  auto mine = Load(Common() + "mine.qvs");
  EXPECT_EQ(mine->GetChoiceId("Name.Case"), ncLowercase);
  // Done rewrites mine.qvs with the edit and keeps its other values.
  EXPECT_EQ(mine->GetChoiceId("City.Case"), ncUppercase);
  // SaveChanges in edit mode finishes the edit as Done does.
  Form->actEdit->trigger();
  Edit("Name.Case", "Convert to uppercase");
  Form->SaveChanges();
  EXPECT_FALSE(Form->Editing());
  EXPECT_EQ(Load(Common() + "mine.qvs")->GetChoiceId("Name.Case"), ncUppercase);
  // The selection still names mine.qvs.
  EXPECT_EQ(StoredSelection(), Common() + "mine.qvs");
}

TEST_F(NormalizerEditor, SaveAsWritesANewSchemeButNeverOverAReadOnlyOne) {
  Write(AllUsers() + "shared.qvs", Scheme("Shared", "City.Case=Uppercase\r\n"));
  const std::string before = ostest::ReadFile(AllUsers() + "shared.qvs");
  Open();
  Edit("Name.Case", "Convert to lowercase");

  // A typed name that a read-only scheme has: the user agrees to overwrite, the save refuses.
  std::string question;
  WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = static_cast<TNormalizeSchemeNamingForm*>(w);
        EXPECT_EQ(FromQString(dialog->windowTitle()), "Save scheme");
        // Save As offers a numbered default name; its list holds the one existing scheme, Shared.
        EXPECT_EQ(dialog->GetSchemeName(), "My Normalizer Scheme 1");
        EXPECT_EQ(dialog->cbName->count(), 1);
        // The typed name is trimmed and matched to Shared without regard to case, which brings the
        // overwrite question; the question quotes the trimmed typed text, "shared".
        dialog->SetSchemeName("  shared ");
        AnswerMessage(QMessageBox::Yes, &question);
        dialog->btnOK->click();
      },
      "TNormalizeSchemeNamingForm");
  try {
    // After the user agrees, the save itself throws EUser because the match is read-only, and the
    // file's text stays unchanged.
    Form->SaveOrRenameScheme(false);
    ADD_FAILURE() << "no error";
  } catch (const EUser& e) {
    EXPECT_EQ(e.Message, "Scheme \"Shared\" can not be overwritten.");
  }
  EXPECT_EQ(question,
            "A scheme named \"shared\" already exists.  If you continue, it will be overwritten.\n\n"
            "Are you sure you want to overwrite it?");
  EXPECT_EQ(ostest::ReadFile(AllUsers() + "shared.qvs"), before);

  // A new name: a new file in the common folder, which becomes the selection.
  WhenModalShows(
      [](QWidget* w) {
        auto* dialog = static_cast<TNormalizeSchemeNamingForm*>(w);
        // Runs of spaces inside the name become one: "Lower  names" is saved as "Lower names".
        dialog->SetSchemeName("Lower  names");
        dialog->SetDescription("Names in lower case");
        dialog->btnOK->click();
      },
      "TNormalizeSchemeNamingForm");
  Form->actSaveAs->trigger();
  EXPECT_EQ(Chosen(), "Lower names");
  TNormalizerScheme* saved = Settings->Scheme();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetDescription(), "Names in lower case");
  // The new scheme is written in the common folder and becomes the selection, with the description
  // typed.
  EXPECT_EQ(fs::path(saved->FileName).parent_path(), fs::path(Common()).parent_path());
  auto file = Load(saved->FileName);
  EXPECT_EQ(file->GetName(), "Lower names");
  EXPECT_EQ(file->GetChoiceId("Name.Case"), ncLowercase);
}

TEST_F(NormalizerEditor, RenameOntoADeletableSchemeAsksThenMovesItsFileToTheTrash) {
  Write(Common() + "a.qvs", Scheme("Alpha", "City.Case=Uppercase\r\n"));
  Write(Common() + "b.qvs", Scheme("Beta", "City.Case=Lowercase\r\n"));
  StoreSelection(Common() + "a.qvs");
  Open();
  std::string question;
  WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = static_cast<TNormalizeSchemeNamingForm*>(w);
        EXPECT_EQ(FromQString(dialog->windowTitle()), "Rename scheme");
        EXPECT_EQ(FromQString(dialog->lblInstruction->text()), "Choose a new name for the scheme.");
        EXPECT_EQ(dialog->GetSchemeName(), "Alpha");
        // Rename lists no existing names, unlike Save As.
        EXPECT_EQ(dialog->cbName->count(), 0);
        dialog->SetSchemeName("Beta");
        AnswerMessage(QMessageBox::Yes, &question);
        dialog->btnOK->click();
      },
      "TNormalizeSchemeNamingForm");
  Form->actRenameScheme->trigger();
  EXPECT_NE(question.find("A scheme named \"Beta\" already exists."), std::string::npos);
  // Agreeing to replace Beta moves b.qvs to the Trash with its .trashinfo record, while the
  // renamed scheme stays in a.qvs.
  EXPECT_FALSE(fs::exists(Common() + "b.qvs"));
  EXPECT_TRUE(fs::exists(Trash() + "files/b.qvs"));
  EXPECT_TRUE(fs::exists(Trash() + "info/b.qvs.trashinfo"));
  // The file keeps its name on disk.
  EXPECT_EQ(Load(Common() + "a.qvs")->GetName(), "Beta");
  EXPECT_EQ(Chosen(), "Beta");
  // The first case-insensitive match for "Beta" is the exact entry, so no entry for the old Beta
  // remains ahead of it.
  EXPECT_EQ(Form->cbSchemes->findText("Beta"), Form->cbSchemes->findText("Beta", Qt::MatchFixedString));
  // The values are still Alpha's.
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
}

TEST_F(NormalizerEditor, DeleteAsksAndKeepsTheValuesUnderCustom) {
  Write(Common() + "mine.qvs", Scheme("Mine", "City.Case=Uppercase\r\n"));
  StoreSelection(Common() + "mine.qvs");
  Open();
  std::string question;
  // No leaves the file in place; the second trigger, answered Yes, moves it to the Trash.
  AnswerMessage(QMessageBox::No, &question);
  Form->actDeleteScheme->trigger();
  EXPECT_EQ(question, "Are you sure you want to delete scheme \"Mine\"?");
  EXPECT_TRUE(fs::exists(Common() + "mine.qvs"));
  AnswerMessage(QMessageBox::Yes);
  Form->actDeleteScheme->trigger();
  EXPECT_FALSE(fs::exists(Common() + "mine.qvs"));
  EXPECT_TRUE(fs::exists(Trash() + "files/mine.qvs"));
  EXPECT_EQ(Form->cbSchemes->findText("Mine"), -1);
  EXPECT_EQ(Chosen(), "--Custom--");
  // With the scheme gone, the selection falls to Custom, holding its values.
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
}

TEST_F(NormalizerEditor, ExportWritesAnUnnamedSchemeAndImportChangesOnlyTheGridAndCustom) {
  Write(Common() + "mine.qvs", Scheme("Mine", "City.Case=Uppercase\r\nUSPhone.Separator=Dash\r\n"));
  StoreSelection(Common() + "mine.qvs");
  Open();
  const std::string exported = FHome / "out/exported.qvs";
  fs::create_directories(FHome / "out");
  ChooseFile(exported);
  Form->actExport->trigger();
  ASSERT_TRUE(fs::exists(exported));
  // Exported files carry "[unnamed]" as the name, not the scheme's.
  EXPECT_NE(ostest::ReadFile(exported).find("Name=[unnamed]"), std::string::npos);
  EXPECT_EQ(Load(exported)->GetChoiceId("USPhone.Separator"), ncDash);

  Choose("Normalizer disabled");
  EXPECT_EQ(Action("City.Case"), "Do nothing");
  // Kept to show the import does not write into the selected file scheme.
  const std::string mine = ostest::ReadFile(Common() + "mine.qvs");
  ChooseFile(exported);
  Form->actImport->trigger();
  // Import loads the file's values into the grid and selects Custom; custom.qvs is written only by
  // SaveChanges.
  EXPECT_EQ(Chosen(), "--Custom--");
  EXPECT_EQ(Action("City.Case"), "Convert to uppercase");
  EXPECT_EQ(Action("USPhone.Separator"), "-");
  EXPECT_EQ(ostest::ReadFile(Common() + "mine.qvs"), mine);
  EXPECT_FALSE(fs::exists(Program() + "custom.qvs"));
  Form->SaveChanges();
  EXPECT_EQ(Load(Program() + "custom.qvs")->GetChoiceId("USPhone.Separator"), ncDash);
}

TEST_F(NormalizerEditor, PreviewFilesAddSamplesShownForTheFocusedOptionsField) {
  // Each line is a data type and a sample separated by a tab. Only "vp of sales" and "head chef"
  // join JobTitle, after its seven built-in samples: "Title" and "  Job Title " count as JobTitle
  // once trimmed, the line without a tab, the one with an empty type and the unknown type add
  // nothing to it, and samples already present in any case are skipped.
  Write(AllUsers() + "preview.txt",
        "Title\tvp of sales\r\n"
        "  Job Title \t  head chef  \r\n"
        "no tab at all\r\n"
        "\tjob title after a leading tab\r\n"
        "Unknown\tsomething\r\n"
        "title\tVP OF SALES\r\n"       // a repeat, without regard to case
        "JobTitle\tCEO and Founder\r\n");  // a built-in sample again
  Open();
  Focus("JobTitle.Case");
  // Focus on an option filters the preview to its data type.
  EXPECT_EQ(Form->PreviewFilter(), "DataType='JobTitle'");
  std::vector<std::string> befores;
  for (const auto& row : PreviewRows()) {
    EXPECT_EQ(row[0], "JobTitle");
    befores.push_back(row[1]);
  }
  EXPECT_EQ(befores, (std::vector<std::string>{"CEO and Founder", "Director of Marketing",
                                               "Sr Manager, Financial Department", "Junior Developer II",
                                               "VP of Advertising-Marketing", "Chief Financial Officer",
                                               "Human Resources Manager", "vp of sales", "head chef"}));
  // 26 records in all, whatever the filter lets through.
  EXPECT_EQ(Form->PreviewData()->RecordCount(), 26);

  Focus("URL.WWW");
  EXPECT_EQ(PreviewRows().size(), 2u);
  // A group row has no field word: every sample shows.
  Form->grdParams->setCurrentIndex(Form->ParamModel()->index(0, 0));
  // The filter is cleared rather than left at the last option's.
  EXPECT_EQ(Form->PreviewFilter(), "");
  EXPECT_EQ(PreviewRows().size(), 26u);
}

TEST_F(NormalizerEditor, HintPanelListsTheChoicesAndAClickChoosesOne) {
  Open();
  Focus("JobTitle.Case");
  // The panel is rebuilt for each focused option: a bold title with the option's caption, then one
  // choice label and one help label per choice, four for JobTitle.Case.
  auto* title = Form->pnlHints->findChild<QLabel*>("lblHintTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(FromQString(title->text()), "Case");
  EXPECT_TRUE(title->font().bold());
  const auto choices = Form->pnlHints->findChildren<THintLabel*>("lblHintChoice");
  ASSERT_EQ(choices.size(), 4);
  EXPECT_EQ(FromQString(choices[3]->text()), "Convert to proper case");
  const auto helps = Form->pnlHints->findChildren<THintLabel*>("lblHintHelp");
  ASSERT_EQ(helps.size(), 4);
  EXPECT_TRUE(helps[0]->wordWrap());
  EXPECT_EQ(FromQString(helps[1]->text()), "The entire input is converted to uppercase");

  // A click on a help label picks that label's target, here the second choice, upper case, and
  // switches the selection to Custom.
  Form->HintLabelClick(helps[1]->Target());
  EXPECT_EQ(Action("JobTitle.Case"), "Convert to uppercase");
  EXPECT_EQ(Chosen(), "--Custom--");
  // The preview catches up only after its timer, hence the wait.
  ASSERT_TRUE(PumpEventsUntil([&] { return PreviewAfter("Director of Marketing") == "DIRECTOR OF MARKETING"; }));
  // The panel now describes the next focused option.
  Focus("Name.Suffixes");
  EXPECT_EQ(Form->pnlHints->findChildren<THintLabel*>("lblHintChoice").size(), 2);
}

TEST_F(NormalizerEditor, PreviewFollowsAnEditOnceTheTimerHasRun) {
  Open();
  Focus("USPhone.Separator");
  // USPhone.Separator has a single sample.
  ASSERT_EQ(PreviewRows().size(), 1u);
  const std::string phone = "1-800-555-1212 ext. 123";
  EXPECT_EQ(PreviewAfter(phone), phone);
  // An edit starts the 100 ms preview timer instead of recomputing at once, so After is unchanged
  // until it fires; the wait allows up to 2000 ms.
  Edit("USPhone.Separator", ".");
  EXPECT_TRUE(Form->tmrPreview->isActive());
  EXPECT_EQ(Form->tmrPreview->interval(), 100);
  EXPECT_EQ(PreviewAfter(phone), phone);
  ASSERT_TRUE(PumpEventsUntil([&] { return !Form->tmrPreview->isActive(); }, 2000));
  const std::string dotted = PreviewAfter(phone);
  EXPECT_NE(dotted, phone);
  EXPECT_NE(dotted.find("800.555.1212"), std::string::npos) << dotted;
  // The grid's first row shows the same recomputed value.
  EXPECT_EQ(PreviewRows().at(0)[2], dotted);

  // The preview grid shows Before and After only.
  EXPECT_TRUE(Form->grdPreview->isColumnHidden(0));
  // Column 0, the data type, is hidden, so the headers checked are those of columns 1 and 2.
  EXPECT_EQ(Form->grdPreview->model()->headerData(1, Qt::Horizontal).toString(), "Before");
  EXPECT_EQ(Form->grdPreview->model()->headerData(2, Qt::Horizontal).toString(), "After");
}

TEST_F(NormalizerEditor, RemoteAddressesEnteredInTheDialogListTheirSchemes) {
  testsupport::TLoopbackHttpServer server;
  // The scheme file is served from a loopback address, so the list needs no outside network.
  server.Serve("/east.qvs", "[Profile]\r\nName=East\r\n[Settings]\r\nUSPhone.Separator=-\r\n");
  server.Start();
  const std::string east = server.Url("/east.qvs");
  Open();
  EXPECT_EQ(Form->cbSchemes->findText("East"), -1);
  WhenModalShows(
      [east](QWidget* w) {
        auto* form = static_cast<TNormalizerIndirectListForm*>(w);
        // The dialog opens with no remote addresses.
        EXPECT_EQ(FromQString(form->memURLs->toPlainText()), "");
        form->memURLs->setPlainText(ToQString(east));
        form->btnOK->click();
      },
      "TNormalizerIndirectListForm");
  Form->actRemoteURLs->trigger();
  // After OK the scheme at the address is fetched and listed by its name.
  ASSERT_GE(Form->cbSchemes->findText("East"), 0);
  Choose("East");
  EXPECT_EQ(Action("USPhone.Separator"), "-");
  // A remote scheme cannot be written: Edit offers a copy.
  EXPECT_FALSE(Settings->Scheme()->IsWritable());
  EXPECT_TRUE(Form->actEdit->isEnabled());
}

// A picture of the editor for review, beside the test executable.
TEST_F(NormalizerEditor, PictureWithAJobTitleOptionFocused) {
  Open();
  // An Expand choice for JobTitle.CXO, then focus on it, so the preview and hints in the picture
  // describe that option.
  Edit("JobTitle.CXO", "Expand");
  Focus("JobTitle.CXO");
  // Waits for the preview timer, then handles pending paint events before grabbing.
  ASSERT_TRUE(PumpEventsUntil([&] { return !Form->tmrPreview->isActive(); }, 2000));
  QCoreApplication::processEvents();
  const QString path = QCoreApplication::applicationDirPath() + "/NormalizerConfigForm.png";
  // The PNG goes to the executable's folder; a failed save fails the test.
  EXPECT_TRUE(Form->grab().save(path));
}

// --- The naming and address dialogs -----------------------------------------------------------

TEST(NormalizeSchemeNaming, ABlankNameKeepsTheDialogOpen) {
  std::string error;
  bool stayedOpen = false;
  WhenModalShows(
      [&](QWidget* w) {
        auto* dialog = static_cast<TNormalizeSchemeNamingForm*>(w);
        // A name of spaces only is refused with a message box, answered before the click returns,
        // and the dialog stays open.
        dialog->SetSchemeName("   ");
        AnswerMessage(QMessageBox::Ok, &error);
        dialog->btnOK->click();
        stayedOpen = dialog->isVisible();
        dialog->SetSchemeName("  New   name ");
        dialog->btnOK->click();
      },
      "TNormalizeSchemeNamingForm");
  std::string name, description;
  // The empty lists mean no existing names or descriptions; the call returns true once a name is
  // accepted, trimmed and with inner runs of spaces collapsed.
  EXPECT_TRUE(SaveSchemeAsDialog(name, description, {}, {}));
  EXPECT_EQ(error, "Scheme name cannot be blank");
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(name, "New name");
}

TEST(NormalizeSchemeNaming, ExistingNamesAreReplacedOnlyWhenTheUserAgrees) {
  // Each case: mode, typed name, whether the overwrite question comes, the answer given, and what
  // CheckName returns.
  struct {
    TNormalizeSchemeNamingMode mode;
    const char* typed;
    bool asked;
    QMessageBox::StandardButton answer;
    bool accepted;
  } const cases[] = {
      {nsnRename, "Alpha", false, QMessageBox::NoButton, true},  // the name it had
      {nsnRename, "ALPHA", true, QMessageBox::No, false},       // another case of a name in use
      {nsnRename, "Beta", true, QMessageBox::Yes, true},
      {nsnSave, "beta", true, QMessageBox::No, false},
      {nsnSave, "Gamma", false, QMessageBox::NoButton, true},
  };
  for (const auto& c : cases) {
    TNormalizeSchemeNamingForm form(c.mode);
    form.SetExistingNames({"Alpha", "Beta"}, {"first", "second"});
    form.SetOriginalName("Alpha");
    form.SetSchemeName(c.typed);
    bool asked = false;
    // A handler is registered only for the cases that expect a question; asked records whether it
    // ran.
    if (c.asked)
      WhenModalShows(
          [&](QWidget* w) {
            asked = true;
            static_cast<QMessageBox*>(w)->button(c.answer)->click();
          },
          "QMessageBox");
    // In these cases CheckName asks only when the typed text matches an existing name other than
    // the original name as written, and after a question passes only on Yes.
    EXPECT_EQ(form.CheckName(), c.accepted) << c.typed;
    EXPECT_EQ(asked, c.asked) << c.typed;
  }
  // In save mode the names are listed, and picking one brings its description.
  TNormalizeSchemeNamingForm save(nsnSave);
  save.SetExistingNames({"Alpha", "Beta"}, {"first", "second"});
  ASSERT_EQ(save.cbName->count(), 2);
  save.cbName->setCurrentIndex(1);
  // activated is emitted by hand since setCurrentIndex does not emit it; picking a listed name
  // fills in its description.
  emit save.cbName->activated(1);
  EXPECT_EQ(save.GetDescription(), "second");
}

TEST(NormalizerIndirectList, OKTakesTheMemoLinesAndCancelLeavesTheList) {
  TStringList urls;
  urls.Add("http://one.example/a.qvs");
  WhenModalShows(
      [](QWidget* w) {
        auto* form = static_cast<TNormalizerIndirectListForm*>(w);
        EXPECT_EQ(FromQString(form->windowTitle()), "Remote Normalizer Schemes");
        EXPECT_EQ(FromQString(form->memURLs->toPlainText()), "http://one.example/a.qvs");
        form->memURLs->setPlainText("http://one.example/a.qvs\nhttp://two.example/b.qvs");
        // Cancel leaves urls with its one address, and the dialog returns false.
        form->btnCancel->click();
      },
      "TNormalizerIndirectListForm");
  EXPECT_FALSE(RemoteSchemeURLsDialog(urls));
  EXPECT_EQ(urls.Count(), 1);
  WhenModalShows(
      [](QWidget* w) {
        auto* form = static_cast<TNormalizerIndirectListForm*>(w);
        form->memURLs->setPlainText("http://one.example/a.qvs\nhttp://two.example/b.qvs");
        // OK replaces the list with the memo's lines, one address per line.
        form->btnOK->click();
      },
      "TNormalizerIndirectListForm");
  EXPECT_TRUE(RemoteSchemeURLsDialog(urls));
  ASSERT_EQ(urls.Count(), 2);
  EXPECT_EQ(urls.Strings(1), "http://two.example/b.qvs");
}

}  // namespace
