// The main window's find, fill and transpose commands: the window prepares the dialogs (field
// lists, defaults), turns the user's choice into a request and leaves the change of the table
// to the main data module's record commands.

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "capture/app/MainDM.h"
#include "capture/app/MainDMRecordCommands.h"
#include "capture/app/UserIntfTypes.h"
#include "capture/app/UserTags.h"
#include "capture/app/forms/FillDialogFrm.h"
#include "capture/app/forms/FindDialogFrm.h"
#include "capture/app/forms/MainFrm.h"
#include "capture/app/forms/TransposeDialogFrm.h"
#include "capture/app/forms/lvcxGrid.h"
#include "capture/parser/preprocessor/FindSupport.h"
#include "components/base/text/kvrRegExpr.h"
#include "platform/ansicase.h"
#include "platform/memtable/memtable.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

namespace {

// The field's name, looked up in the table by the fill-user-tags command and by FillFieldCommand;
// a table without such a field gives a null pointer there.
constexpr const char* kUserTagsField = "UserTags";

// Compares captions without regard to case by upper-casing both through AnsiUpperCase, so "city"
// and "City" compare equal and stable_sort keeps them in table order.
bool LessName(const TFieldChoice& a, const TFieldChoice& b) {
  return AnsiUpperCase(a.first) < AnsiUpperCase(b.first);
}

}  // namespace

// The grid rows as the data module's find walks them; the table's cursor follows the focus.
class TMainGridSearchView : public IGridSearchView {
public:
  explicit TMainGridSearchView(TMainForm& Form) : F(Form) {}
  int32_t GetRecordCount() override { return F.GridModel->rowCount(); }
  // Gives -1 when the view has no current cell, which FindInGrid turns into a start at the last
  // row.
  int32_t GetFocusedRecordIndex() override {
    const QModelIndex current = F.MainGridView->currentIndex();
    return current.isValid() ? current.row() : -1;
  }
  // Indices outside 0..count-1 are ignored; otherwise the table cursor moves to the row's bookmark
  // first and the view's current index follows.
  void FocusRecord(int32_t Index) override {
    if (Index < 0 || Index >= GetRecordCount()) return;
    // Keeps the current cell's column, with std::max turning the -1 column of an invalid index
    // into 0, so only the row changes.
    const int column = std::max(0, F.MainGridView->currentIndex().column());
    const QModelIndex index = F.GridModel->index(Index, column);
    const memtable::TBookmark mark = F.GridModel->BookmarkOf(index);
    // A null or no longer valid bookmark leaves the table cursor where it is, while the grid's
    // current index still moves.
    if (mark && F.Table().BookmarkValid(mark)) F.Table().GotoBookmark(mark);
    // FSyncing is true only while the current index is set; NoUpdate leaves the selection itself
    // unchanged.
    F.FSyncing = true;
    F.GridSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    F.FSyncing = false;
  }
  void ClearSelection() override { F.GridSelection->clearSelection(); }
  void SelectFocusedRecord() override {
    const QModelIndex current = F.MainGridView->currentIndex();
    // Adds the focused row as a whole row to the selection already there.
    if (current.isValid()) F.GridSelection->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  void BeginUpdate() override { F.BeginUpdate(); }
  void EndUpdate() override { F.EndUpdate(); }

private:
  TMainForm& F;
};

// Flag is a pointer to a bool member of TFieldMeta, so one routine yields the searchable or the
// transposable fields; each field needs the flag set and IsAvailable true, and the list comes back
// sorted by caption through LessName.
std::vector<TFieldChoice> TMainForm::AvailableFieldChoices(bool TFieldMeta::* Flag) {
  std::vector<TFieldChoice> list;
  memtable::TMemTable& t = Table();
  for (int i = 0; i < t.FieldCount(); ++i) {
    memtable::TField& field = t.Fields(i);
    const TFieldMeta& meta = dmMain->GetFieldMeta(field);
    if (meta.*Flag && meta.IsAvailable()) list.emplace_back(dmMain->GetFieldCaption(field), &field);
  }
  std::stable_sort(list.begin(), list.end(), LessName);
  return list;
}

// Each dialog is created only once, but every call reloads the histories, rebinds the handlers and
// refills the field lists, so calling it again refreshes the dialogs.
void TMainForm::WireDialogs() {
  if (!FindDialog) FindDialog = new TFindDialogForm(this);
  if (!FillDialog) FillDialog = new TFillDialogForm(this);
  if (!TransposeDialog) TransposeDialog = new TTransposeDialogForm(this);
  FindDialog->LoadHistory();
  FillDialog->LoadHistory();
  // Direction 0 lets the dialog's search-up setting decide the direction.
  FindDialog->OnFindNext = [this](QObject*) { FindInGrid(false, 0); };
  FindDialog->OnMarkAll = [this](QObject*) {
    ShowGridView();
    FindInGrid(true, 0);
  };
  // Both buttons are enabled exactly when the table holds at least one record.
  FindDialog->OnUpdateActions = [this](QObject*, bool& CanFindNext, bool& CanMarkAll) {
    CanFindNext = CanMarkAll = !Table().IsEmpty();
  };
  TransposeDialog->OnMove = [this](QObject*, int Direction) { TransposeMove(Direction); };

  // The leading entry carries a null field; when the dialog's SelectedField is null, FindInGrid
  // searches every searchable field.
  std::vector<TFieldChoice> searchable{{"All fields", nullptr}};
  for (const TFieldChoice& choice : AvailableFieldChoices(&TFieldMeta::Searchable)) searchable.push_back(choice);
  FindDialog->SetFields(searchable);
  TransposeDialog->SetFields(AvailableFieldChoices(&TFieldMeta::Transposable));

  SetCommand(uaFind, [this] {
    FindDialog->show();
    FindDialog->raise();
    // The user types the text at once: the dialog takes the keyboard from the window.
    FindDialog->activateWindow();
    FindDialog->FocusFindText();
  });
  // The file the user picks is captured by the data module like the clipboard.
  if (!OnCaptureFile) OnCaptureFile = [](const std::string& FileName) { dmMain->CaptureFile(FileName); };
  SetCommand(uaFindNext, [this] { FindAgain(1); });
  SetCommand(uaFindPrevious, [this] { FindAgain(-1); });
  SetCommand(uaFillField, [this] { FillFieldCommand(false, nullptr, 0); });
  SetCommand(uaClearField, [this] { FillFieldCommand(true, nullptr, 0); });
  // Kind 1 marks the user-tags command, for which FillFieldCommand switches off the
  // selected-records-only option.
  SetCommand(uaFillUserTagsField, [this] { FillFieldCommand(false, Table().FindField(kUserTagsField), 1); });
  SetCommand(uaTranspose, [this] { Transpose(); });
  SetCommand(uaContextCopyToName, [this] { CopyToName(*dmMain, GetContextSelection()); });
  // The address keeps the selection's line breaks: each line goes to its own address field.
  SetCommand(uaContextCopyToAddress, [this] {
    QString selected = ActiveContextCursor().selectedText();
    // selectedText returns the paragraph separator U+2029 in place of line breaks, so each is
    // turned back into CR LF.
    selected.replace(QChar(0x2029), QStringLiteral("\r\n"));
    CopyToAddress(*dmMain, FromQString(selected));
  });
  // Each action is bound to a field name that is looked up only when the command runs; if the
  // table has no field of that name, the command does nothing.
  const std::pair<TUserActionInfo*, const char*> copies[] = {{uaContextCopyToTitle, "Title"},
                                                             {uaContextCopyToCompany, "Company"},
                                                             {uaContextCopyToDepartment, "Department"},
                                                             {uaContextCopyToCity, "City"}};
  for (const auto& [action, name] : copies) {
    const std::string fieldName = name;
    SetCommand(action, [this, fieldName] {
      if (memtable::TField* field = Table().FindField(fieldName)) CopyToField(*dmMain, GetContextSelection(), *field);
    });
  }
}

// Direction -1 searches up, +1 down, and 0 follows the dialog; MarkAll selects every hit instead
// of focusing one.
void TMainForm::FindInGrid(bool MarkAll, int Direction) {
  if (!FindDialog) return;
  TFindParameters parameters;
  parameters.Upwards = Direction < 0 || (Direction == 0 && FindDialog->SearchUp());
  parameters.SelectAll = MarkAll;
  const std::string text = FindDialog->FindText();
  parameters.TypedText = text;
  if (FindDialog->MatchWholeWords()) parameters.Options |= fpWholeWords;
  if (FindDialog->MatchCase()) parameters.Options |= fpMatchCase;
  if (FindDialog->RegularExpression()) parameters.Options |= fpRegularExpression;
  if (parameters.Upwards) parameters.Options |= fpSearchUp;
  if (FindDialog->RegularExpression()) {
    if (!FFindRegExpr) FFindRegExpr = std::make_shared<TkvrRegExpr>();
    FFindRegExpr->SetExpression(text);
    FFindRegExpr->SetModifierI(!FindDialog->MatchCase());
    // A bad expression raises its own error here, before any record is visited.
    FFindRegExpr->Compile();
    parameters.RegExpr = FFindRegExpr.get();
    parameters.TypedText.clear();
    parameters.SearchText.clear();
  } else {
    // Without Match case the text is upper-cased once here: "Smith" is searched as "SMITH".
    parameters.SearchText = FindDialog->MatchCase() ? text : AnsiUpperCase(text);
  }

  const std::string key = FindDialog->SearchKey();
  // A different search key drops the state, and with it the field list and the last hit row, so
  // the search restarts with the dialog's current field choice.
  if (FFindState && FFindState->SettingsKey != key) FFindState.reset();
  if (!FFindState) {
    FFindState = std::make_shared<TFindState>();
    FFindState->SettingsKey = key;
    FFindFields.clear();
    FFindHitField = nullptr;
    if (memtable::TField* target = FindDialog->SelectedField()) FFindFields.push_back(target);
    else
      for (const TFieldChoice& choice : AvailableFieldChoices(&TFieldMeta::Searchable))
        FFindFields.push_back(choice.second);
  }

  TMainGridSearchView grid(*this);
  const int32_t last = grid.GetRecordCount() - 1;
  int32_t start = grid.GetFocusedRecordIndex();
  // Starting on the row of the last hit would find that hit again, so the start steps one row in
  // the search direction: after a hit on row 4, a downward search starts at row 5.
  if (start >= 0 && start == FFindState->LastRow) start += parameters.Upwards ? -1 : 1;
  // Wraps around: -1 (no focus, or a step above row 0) becomes the last row and a step past the
  // end becomes row 0; on an empty table start stays -1.
  if (start < 0) start = last;
  if (start > last) start = 0;

  memtable::TField* hit = nullptr;
  bool found = false;
  // Searching is cleared on every way out, including an exception, which is then rethrown.
  Searching = true;
  try {
    found = SearchGridRecords(*dmMain, grid, parameters, *FFindState, FFindFields, start, &hit);
  } catch (...) {
    Searching = false;
    throw;
  }
  Searching = false;

  // Only a single found hit keeps the state for the next find; a miss or a mark-all drops it, so
  // the next search starts afresh.
  if (found && !MarkAll) {
    FFindHitField = hit;
    if (hit) FocusField(hit, 0, 0);
  } else {
    FFindState.reset();
  }
  if (!found) {
    QMessageBox box(QMessageBox::Information, windowTitle(),
                    ToQString("No occurrences of \"" + text + "\" were found."), QMessageBox::Ok, this);
    box.exec();
    // The find text in a visible dialog is selected so that the user can type over it.
    if (FindDialog->isVisible()) {
      if (QComboBox* edit = FindDialog->findChild<QComboBox*>("cboFindText"))
        if (edit->lineEdit()) edit->lineEdit()->selectAll();
    }
  }
}

void TMainForm::FindAgain(int Direction) {
  if (!FindDialog) return;
  // With text present this searches at once in the given direction; with none it sets the dialog's
  // direction (0 leaves it) and shows the dialog.
  if (!FindDialog->FindText().empty()) {
    FindInGrid(false, Direction);
    return;
  }
  if (Direction < 0) FindDialog->SetSearchUp(true);
  else if (Direction > 0) FindDialog->SetSearchUp(false);
  FindDialog->show();
  FindDialog->raise();
}

void TMainForm::FillFieldCommand(bool Clear, memtable::TField* Field, int Kind) {
  if (!FillDialog) return;
  memtable::TMemTable& t = Table();
  std::vector<TFieldChoice> candidates;
  std::vector<std::string> galleryNames;
  // Candidates are the fillable, available fields in table order, not sorted; their captions
  // double as the gallery names.
  for (int i = 0; i < t.FieldCount(); ++i) {
    memtable::TField& field = t.Fields(i);
    const TFieldMeta& meta = dmMain->GetFieldMeta(field);
    if (!meta.Fillable || !meta.IsAvailable()) continue;
    candidates.emplace_back(dmMain->GetFieldCaption(field), &field);
    galleryNames.push_back(candidates.back().first);
  }
  TUserTagManager& tags = dmMain->GetUserTagManager();
  // The user tags are offered only when the tag scheme is not empty.
  const bool tagGroups = !tags.IsSchemeEmpty();
  memtable::TField* userTags = t.FindField(kUserTagsField);
  const std::string userTagsName = userTags ? dmMain->GetFieldCaption(*userTags) : std::string(kUserTagsField);
  FillDialog->Setup(candidates, galleryNames, tagGroups, userTagsName, &tags);

  auto isCandidate = [&](memtable::TField* field) {
    return std::any_of(candidates.begin(), candidates.end(), [&](const TFieldChoice& c) { return c.second == field; });
  };
  memtable::TField* target = Field ? Field : GetCurrentField();
  const bool tagsTarget = target && target == userTags && tagGroups;
  // Fallback order for the target: the given field, the current field, the last filled field, then
  // the field named "Company", which may be missing and leave target null; the user-tags field
  // counts as a target only while tag groups exist.
  if (!tagsTarget && (!target || !isCandidate(target))) {
    target = FLastFilledField;
    if (!target || (!isCandidate(target) && !(target == userTags && tagGroups))) target = t.FindField("Company");
  }
  const bool toTags = target && target == userTags && tagGroups;
  // A tags target starts with an empty expression; otherwise the current record's value is filled
  // in only when the dialog's expression is still empty.
  if (toTags) FillDialog->SetExpression(std::string());
  else if (target && FillDialog->Expression().empty() && dmMain->HasCurrentRecord())
    FillDialog->SetExpression(target->AsString());
  if (target) FillDialog->SelectField(toTags ? userTagsName : dmMain->GetFieldCaption(*target));
  if (Kind == 1) FillDialog->SetSelectedRecordsOnly(false);
  FillDialog->SetClearMode(Clear);
  TUserTagValueState current;
  dmMain->GetCurrentTagState(current);
  FillDialog->SetUserTagState(current);

  // A cancelled dialog changes nothing, FLastFilledField included.
  if (FillDialog->exec() != QDialog::Accepted) return;
  const bool selectedOnly = FillDialog->SelectedRecordsOnly();
  if (FillDialog->UserTagsSelected()) {
    TUserTagValueState state;
    // In clear mode a default-constructed state is applied.
    if (!FillDialog->IsClearMode()) FillDialog->GetUserTagState(state);
    dmMain->ApplyTagState(state, selectedOnly);
    FLastFilledField = userTags;
    return;
  }
  const std::string chosen = FillDialog->FieldName();
  // The choice is matched back by caption, so when two fields share a caption the first candidate
  // wins.
  const auto found = std::find_if(candidates.begin(), candidates.end(), [&](const TFieldChoice& c) { return c.first == chosen; });
  // The dialog offers only the candidates; anything else is a fault of the window.
  if (found == candidates.end()) throw std::logic_error("Fill target \"" + chosen + "\" is not offered");
  const bool clear = FillDialog->IsClearMode();
  // Clearing passes an empty expression and turns EmptyOnly off.
  FillField(*dmMain, *found->second, clear ? std::string_view() : std::string_view(FillDialog->Expression()), selectedOnly,
            clear ? false : FillDialog->EmptyOnly());
  FLastFilledField = found->second;
}

void TMainForm::Transpose() {
  if (!TransposeDialog) return;
  ShowGridView();
  if (memtable::TField* current = GetCurrentField())
    if (QComboBox* list = TransposeDialog->findChild<QComboBox*>("cbTargetField")) {
      // The combo's items hold each field's pointer as a quintptr, so the current field is found
      // by identity rather than by caption.
      const int index = list->findData(QVariant::fromValue(reinterpret_cast<quintptr>(current)));
      if (index >= 0) list->setCurrentIndex(index);
    }
  // When the current field is not in the list, the first entry is chosen so that a move always has
  // a field.
  if (TransposeDialog->SelectedField() == nullptr)
    if (QComboBox* list = TransposeDialog->findChild<QComboBox*>("cbTargetField"))
      if (list->count() > 0) list->setCurrentIndex(0);
  TransposeDialog->show();
  TransposeDialog->raise();
}

void TMainForm::TransposeMove(int Direction) {
  if (!TransposeDialog) return;
  memtable::TField* field = TransposeDialog->SelectedField();
  if (!field) return;
  // Bring the column into view so that the user sees the values move.
  const QModelIndex current = MainGridView->currentIndex();
  // The column is found by comparing the header text with the field's caption, and the first match
  // is used; an invalid current row of -1 becomes row 0.
  for (int c = 0; c < GridModel->columnCount(); ++c)
    if (GridModel->headerData(c, Qt::Horizontal).toString() == ToQString(dmMain->GetFieldCaption(*field))) {
      MainGridView->scrollTo(GridModel->index(std::max(0, current.row()), c));
      break;
    }
  ShiftColumn(*dmMain, *field, Direction);
}
