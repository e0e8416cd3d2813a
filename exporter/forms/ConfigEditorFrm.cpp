/*
 * Shows the advanced configuration as a flat table and lets the user change one preference at a
 * time. TConfigEditorModel exposes the config's preferences row by row, with a hidden index column
 * and bold text for values the user has set. Every change goes through one path: the menu actions,
 * a double click or Enter call ModifySelected or ResetSelected. Both call Commit, which saves
 * first and only then updates the in-memory value and repaints the affected rows.
 * SelectedPreference is the single way the actions find their target, and it answers null unless a
 * row is actually selected.
 */
#include "exporter/forms/ConfigEditorFrm.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

#include <climits>

#include "components/records/VersionInfo.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/XELTAdvConfig.h"
#include "platform/clipboard.h"
#include "platform/fileutils.h"
#include "ui/uiStrings.h"

// This follows the same version reading as the about window but separates the four numbers with
// dots; it returns empty when the version cannot be read.
std::string ProgramVersionSuffix() {
  int32_t major = 0, minor = 0, release = 0, build = 0;
  if (!GetProgramVersionParts(major, minor, release, build)) return {};
  return " - version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
         std::to_string(build);
}

// Reads leading digits after trimming and stops at the first other character. For example, "
// 42abc" gives 42 and "abc" gives 0. The 64-bit accumulator cannot overflow, because the value is
// clamped to INT32_MAX as soon as it passes it.
int32_t ParseEditorInteger(const std::string& Text) {
  const std::string t = Trim(Text);
  int64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

// ---- the rows -----------------------------------------------------------------------------------

class TConfigEditorModel : public QAbstractTableModel {
public:
  // colCount is not a column; it is the number of columns, used by columnCount and RowChanged.
  enum { colName, colStatus, colType, colValue, colIndex, colCount };

  TConfigEditorModel(TXELT_AdvancedConfig* Config, QObject* Parent) : QAbstractTableModel(Parent), FConfig(Config) {}

  // The table is flat: only the invisible root has children, one per preference.
  int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : FConfig->Count(); }
  int columnCount(const QModelIndex&) const override { return colCount; }

  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
    switch (Section) {
      case colName: return QStringLiteral("Preference Name");
      case colStatus: return QStringLiteral("Status");
      case colType: return QStringLiteral("Type");
      case colValue: return QStringLiteral("Value");
      default: return QStringLiteral("Index");
    }
  }

  QVariant data(const QModelIndex& Index, int Role) const override {
    if (!Index.isValid() || Index.row() >= FConfig->Count()) return {};
    TConfigPreference* pref = FConfig->Preferences(Index.row());
    // Preferences still at their default use the view's normal font, and those the user has set
    // are shown in bold.
    if (Role == Qt::FontRole) {
      if (pref->IsDefault()) return {};
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    if (Role != Qt::DisplayRole) return {};
    switch (Index.column()) {
      case colName: return ToQString(pref->Key);
      case colStatus: return QString(pref->IsDefault() ? "default" : "user set");
      case colType: return QString(pref->Kind == cpkBoolean ? "boolean" : pref->Kind == cpkInteger ? "integer" : "string");
      case colValue: return ToQString(pref->GetValueText());
      // The hidden index column holds the row number.
      default: return Index.row();
    }
  }

  // Repaints every column of one row after its value changes.
  void RowChanged(int Row) { emit dataChanged(index(Row, 0), index(Row, colCount - 1)); }

private:
  TXELT_AdvancedConfig* FConfig;
};

namespace {

// Enter on a row modifies it, as a double click does.
class TEnterFilter : public QObject {
public:
  // The filter is parented to the editor, so it is deleted with the editor.
  TEnterFilter(TConfigEditor* Editor) : QObject(Editor), FEditor(Editor) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        FEditor->ModifySelected();
        // Returning true consumes the key, so the view does not also handle Enter itself.
        return true;
      }
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  TConfigEditor* FEditor;
};

}  // namespace

// ---- the window ---------------------------------------------------------------------------------

TConfigEditor::TConfigEditor(TXELT_AdvancedConfig* Config, QWidget* Owner)
    : QMainWindow(Owner, Qt::Window), FConfig(Config) {
  setObjectName("ConfigEditor");
  setWindowTitle(ToQString("XELT Advanced Configuration" + ProgramVersionSuffix()));
  resize(760, 460);

  FModel = new TConfigEditorModel(Config, this);
  tlPreferences = new QTreeView(this);
  tlPreferences->setObjectName("tlPreferences");
  tlPreferences->setModel(FModel);
  tlPreferences->setRootIsDecorated(false);
  tlPreferences->setItemsExpandable(false);
  tlPreferences->setUniformRowHeights(true);
  tlPreferences->setSelectionBehavior(QAbstractItemView::SelectRows);
  tlPreferences->setSelectionMode(QAbstractItemView::SingleSelection);
  // In-place editing is off, so every change must go through ModifySelected and Commit.
  tlPreferences->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tlPreferences->setContextMenuPolicy(Qt::CustomContextMenu);
  tlPreferences->setColumnWidth(TConfigEditorModel::colName, 275);
  tlPreferences->setColumnWidth(TConfigEditorModel::colStatus, 80);
  tlPreferences->setColumnWidth(TConfigEditorModel::colType, 65);
  tlPreferences->setColumnWidth(TConfigEditorModel::colValue, 320);
  // The index column is hidden; it is still available to the model but not shown.
  tlPreferences->setColumnHidden(TConfigEditorModel::colIndex, true);
  tlPreferences->header()->setStretchLastSection(true);
  tlPreferences->installEventFilter(new TEnterFilter(this));
  setCentralWidget(tlPreferences);

  actCopyValue = new QAction("Copy &Value", this);
  actCopyValue->setObjectName("actCopyValue");
  actModify = new QAction("&Modify", this);
  actModify->setObjectName("actModify");
  actReset = new QAction("&Reset", this);
  actReset->setObjectName("actReset");
  actOpenLogs = new QAction("Open Logs Directory", this);
  actOpenLogs->setObjectName("actOpenLogs");
  actExit = new QAction("E&xit", this);
  actExit->setObjectName("actExit");
  connect(actCopyValue, &QAction::triggered, this, [this] { CopySelectedValue(); });
  connect(actModify, &QAction::triggered, this, [this] { ModifySelected(); });
  connect(actReset, &QAction::triggered, this, [this] { ResetSelected(); });
  connect(actOpenLogs, &QAction::triggered, this, [this] { OpenLogsDirectory(); });
  connect(actExit, &QAction::triggered, this, [this] { close(); });

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(actExit);
  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->addAction(actOpenLogs);

  pmRows = new QMenu(this);
  pmRows->setObjectName("pmRows");
  pmRows->addAction(actCopyValue);
  pmRows->addAction(actModify);
  pmRows->addAction(actReset);
  pmRows->addSeparator();
  pmRows->addAction(actOpenLogs);
  // The Modify caption is refreshed each time the menu opens, so it matches the row selected at
  // that moment.
  connect(pmRows, &QMenu::aboutToShow, this, [this] { UpdatePopupCaptions(); });
  connect(tlPreferences, &QTreeView::customContextMenuRequested, this, [this](const QPoint& Pos) { ShowRowMenu(Pos); });
  connect(tlPreferences, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
    if (Index.isValid()) ModifySelected();
  });
}

TConfigEditor::~TConfigEditor() = default;

TConfigPreference* TConfigEditor::SelectedPreference() const {
  const QModelIndex current = tlPreferences->currentIndex();
  // A current index alone is not enough; the row must also be selected, otherwise the actions do
  // nothing.
  if (!current.isValid() || !tlPreferences->selectionModel()->isRowSelected(current.row(), QModelIndex())) return nullptr;
  return current.row() < FConfig->Count() ? FConfig->Preferences(current.row()) : nullptr;
}

void TConfigEditor::SelectRow(int Index) {
  // Making a row current also selects it under the row selection behaviour set in the constructor.
  tlPreferences->setCurrentIndex(FModel->index(Index, 0));
}

void TConfigEditor::ShowRowMenu(const QPoint& Pos) {
  // A right click selects the row under the mouse first, as a left click would.
  const QModelIndex at = tlPreferences->indexAt(Pos);
  if (at.isValid()) tlPreferences->setCurrentIndex(at);
  pmRows->popup(tlPreferences->viewport()->mapToGlobal(Pos));
}

void TConfigEditor::UpdatePopupCaptions() {
  TConfigPreference* pref = SelectedPreference();
  // Boolean preferences are flipped directly without a dialog, so the action is labelled Toggle
  // for them.
  actModify->setText(pref && pref->Kind == cpkBoolean ? "Toggle" : "&Modify");
}

void TConfigEditor::Commit(TConfigPreference* Pref, const TConfigPreferenceValue& NewValue) {
  // If saving fails, the in-memory value and the view are left unchanged, so the table never shows
  // an unsaved value.
  if (!FConfig->SavePreference(Pref, NewValue)) return;
  Pref->CurrentValue.Assign(&NewValue);
  // Every row holding this same preference object is repainted, not only the selected one.
  for (int i = 0; i < FConfig->Count(); ++i)
    if (FConfig->Preferences(i) == Pref) FModel->RowChanged(i);
}

void TConfigEditor::ModifySelected() {
  TConfigPreference* pref = SelectedPreference();
  if (!pref) return;
  TConfigPreferenceValue value;
  if (pref->Kind == cpkBoolean) {
    // The toggle is based on the current value, so two toggles in a row restore the original
    // value.
    value.SetAsBoolean(!pref->CurrentValue.GetAsBoolean());
  } else {
    const bool integer = pref->Kind == cpkInteger;
    QInputDialog dialog(this);
    dialog.setObjectName("InputQuery");
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(integer ? "Enter integer value" : "Enter string value");
    dialog.setLabelText(ToQString(pref->Key));
    dialog.setTextValue(ToQString(pref->GetValueText()));
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string answer = FromQString(dialog.textValue());
    // Integer text goes through ParseEditorInteger, so "12kb" is stored as 12 and text with no
    // leading digit as 0.
    if (integer) value.SetAsInteger(ParseEditorInteger(answer));
    else value.SetAsString(answer);
  }
  Commit(pref, value);
}

void TConfigEditor::ResetSelected() {
  TConfigPreference* pref = SelectedPreference();
  // Resetting commits the default value through the same save path as an edit.
  if (pref) Commit(pref, pref->DefaultValue);
}

void TConfigEditor::CopySelectedValue() {
  TConfigPreference* pref = SelectedPreference();
  // If the clipboard cannot be opened, the copy is silently skipped.
  if (!pref || !clipboard::Open()) return;
  clipboard::Empty();
  clipboard::SetText(clipboard::FormatText, pref->GetValueText());
  clipboard::Close();
}

void TConfigEditor::OpenLogsDirectory() {
  const std::string folder = GetVendorAppDataPath();
  // The folder is created first so that the shell has something to open.
  fileutils::ForceDirectories(folder);
  ShellOpenResult(folder);
}

TConfigEditor* CreateAdvancedConfigEditor(TXELT_AdvancedConfig* Config, QWidget* Owner) {
  // The window is parented to Owner, so Qt deletes it with Owner; when Owner is null, the caller
  // owns it.
  return new TConfigEditor(Config, Owner);
}
