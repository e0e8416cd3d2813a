/*
 * Hosts the normaliser configuration editor: a scheme chooser with edit, save and manage actions,
 * a two-level grid of parameter groups over their options with a chosen Action caption each, a
 * hint panel for the focused option, and a preview of sample values before and after normalising.
 * The grid model holds the chosen caption per parameter; ShowScheme copies a scheme's choices into
 * it and StoreIntoScheme copies them back, matching by caption. A user edit outside edit mode
 * moves the selection to the Custom scheme; inside edit mode it marks the scheme modified, and
 * Done writes it. Each edit restarts a 100 ms timer whose tick builds a scratch scheme from the
 * grid, loads it into the normaliser and rewrites the preview's After column.
 */
#include "ui/NormalizerConfigFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/zanNormalizer.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "components/contacts/zanNormalizerSettings.h"
#include "platform/memtable/memtable.h"
#include "ui/NormalizerIndirectListFrm.h"
#include "ui/kvrFileDialogs.h"
#include "ui/kvrMemTableModel.h"
#include "ui/uiStrings.h"

using memtable::TMemTable;

// Description and pattern pairs separated by "|", turned into a Qt name filter by ToQtFileFilter
// in ChooseSchemeFile.
const char* const TNormalizerConfigForm::SchemeFileFilter =
    "Velmora Normalizer Schemes (*.qvs)|*.qvs|All Files (*.*)|*.*";
const char* const TNormalizerConfigForm::SchemeFileExtension = "qvs";

namespace {

// An option whose Action equals this caption is drawn in normal weight and placeholder colour; any
// other caption is bold, so changed behaviour stands out.
const char kDoNothing[] = "Do nothing";
const char kCustomItem[] = "--Custom--";
// Group rows carry this as their internal id; option rows carry their group's index.
constexpr quintptr kGroupRowId = ~quintptr(0);

void NormalizerConfigFrmShowError(QWidget* Parent, const Exception& E) {
  if (dynamic_cast<const EAbort*>(&E)) return;
  QMessageBox::critical(Parent, QApplication::applicationDisplayName(), ToQString(E.Message));
}

// No is the default button; only an explicit Yes returns true.
bool AskWarningYes(QWidget* Parent, const std::string& Text) {
  return QMessageBox::warning(Parent, QApplication::applicationDisplayName(), ToQString(Text),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool ConfirmYes(QWidget* Parent, const std::string& Text) {
  return QMessageBox::question(Parent, QApplication::applicationDisplayName(), ToQString(Text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The EUser text raised when a read-only or non-deletable scheme would be replaced.
std::string CannotOverwrite(const std::string& Name) { return "Scheme \"" + Name + "\" can not be overwritten."; }

// The built-in samples: a category, a TAB and a value each.
const char* const kBuiltInSamples[] = {
    "Company\tKestrel Marine Holdings aka (KMH), Ltd.",
    "Company\tAshford-Whitby & Company",
    "Company\tSaint Brendan Outfitters and Co.",
    "Company\tThe Third Harbor Bakery, Inc.",
    "Company\tJ.R.T. aka Juniper Ridge Trading Group",
    "Company\tThe First Lakeside Realty (FLR) Group",
    "Company\tMarlow's 24 Hour Superstore",
    "Name\tDr. Helena Q. Marsh",
    "Name\tTobias Quill-Everly",
    "Name\tRonald Petrak Jr.",
    "URL\twww.harborbakery.example",
    "URL\tjuniper-ridge.example.com/about/contact",
    "City\tN. St. Clairmont",
    "State\tPennsylvania",
    "Phone\t1-800-555-1212 ext. 123",
    "JobTitle\tCEO and Founder",
    "JobTitle\tDirector of Marketing",
    "JobTitle\tSr Manager, Financial Department",
    "JobTitle\tJunior Developer II",
    "JobTitle\tVP of Advertising-Marketing",
    "JobTitle\tChief Financial Officer",
    "JobTitle\tHuman Resources Manager",
    "StreetLine\t123 Fake Street, Suite 6",
    "StreetLine\t456 W. North Ave.",
};

// The preview grid's column titles.
class TPreviewHeaderModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the horizontal display titles are replaced; every other header request goes to the table
  // model unchanged.
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole) {
      static const char* const titles[] = {"Type", "Before", "After"};
      if (Section >= 0 && Section < 3) return QString(titles[Section]);
    }
    return QIdentityProxyModel::headerData(Section, Orientation, Role);
  }
};

// The category names preview files may use, as the preview's data types.
std::string PreviewDataType(const std::string& Category) {
  // The comparison is on the upper-cased name, so "job title", "JobTitle" and "TITLE" all give
  // "JobTitle"; an unknown category gives "" and LoadPreviewSamples drops the line.
  const std::string upper = UpperCase(Category);
  if (upper == "COMPANY") return "Company";
  if (upper == "STATE") return "State";
  if (upper == "URL") return "URL";
  if (upper == "CITY") return "City";
  if (upper == "PHONE") return "Phone";
  if (upper == "NAME") return "Name";
  if (upper == "JOB TITLE" || upper == "JOBTITLE" || upper == "TITLE") return "JobTitle";
  if (upper == "STREET LINE" || upper == "STREETLINE") return "StreetLine";
  return "";
}

bool ReadTextFile(const std::string& Path, std::string& Text) {
  // Binary mode reads the bytes unchanged; TStringList::SetText splits the lines afterwards.
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is not a failure; only a stream that went bad reports false.
  return !in.bad();
}

// Runs Work with the table and its view holding their controls off; the controls come back,
// the view's first, also when Work raises.
template <class TWork>
void WithControlsHeld(memtable::TMemTable& Data, memtable::TMemTable& View, TWork&& Work) {
  // Controls are held data first, then view, and given back in reverse order.
  Data.DisableControls();
  View.DisableControls();
  try {
    Work();
  } catch (...) {
    View.EnableControls();
    Data.EnableControls();
    throw;
  }
  View.EnableControls();
  Data.EnableControls();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameter grid model

TNormalizerParamModel::TNormalizerParamModel(QObject* Parent) : QAbstractItemModel(Parent) {}

int TNormalizerParamModel::AddGroup(const std::string& Caption) {
  // Groups are the top-level rows, each new one appended after the rest; the returned row is the
  // group index AddRow takes.
  const int row = GroupCount();
  beginInsertRows(QModelIndex(), row, row);
  FGroups.push_back({Caption, {}});
  endInsertRows();
  return row;
}

void TNormalizerParamModel::AddRow(int Group, TConfigBlueprintParameter* Param) {
  // at() throws std::out_of_range for a group index that was never added.
  TGroup& group = FGroups.at(static_cast<size_t>(Group));
  const int row = static_cast<int>(group.Rows.size());
  TRow item;
  item.Param = Param;
  // ID is the row's position inside its group, read back through the nprID role.
  item.ID = row;
  // Only enum parameters get choices; a row without choices keeps an empty Action and flags()
  // never makes it editable.
  if (auto* enumParam = dynamic_cast<TConfigBlueprintParameterEnum*>(Param))
    for (int i = 0; i < enumParam->ChoiceCount(); ++i) item.Choices.push_back(enumParam->GetChoice(i));
  // The first choice is the initial Action until ShowScheme sets one.
  item.Action = item.Choices.empty() ? std::string() : item.Choices.front()->GetCaption();
  // Option rows are inserted under their group's row, column 0.
  beginInsertRows(index(Group, 0), row, row);
  group.Rows.push_back(std::move(item));
  endInsertRows();
}

QModelIndex TNormalizerParamModel::IndexOfParam(const TConfigBlueprintParameter* Param, int Column) const {
  // A linear search over every group; a parameter not in the grid gives an invalid index, which
  // RowOf turns into null.
  for (size_t g = 0; g < FGroups.size(); ++g)
    for (size_t r = 0; r < FGroups[g].Rows.size(); ++r)
      if (FGroups[g].Rows[r].Param == Param) return createIndex(static_cast<int>(r), Column, static_cast<quintptr>(g));
  return {};
}

const TNormalizerParamModel::TRow* TNormalizerParamModel::RowOf(const QModelIndex& Index) const {
  // Group rows, indexes of another model and out-of-range ones give null; callers treat null as
  // "no option row".
  if (!Index.isValid() || Index.model() != this || Index.internalId() == kGroupRowId) return nullptr;
  const size_t g = Index.internalId();
  if (g >= FGroups.size() || Index.row() < 0 || Index.row() >= static_cast<int>(FGroups[g].Rows.size())) return nullptr;
  return &FGroups[g].Rows[static_cast<size_t>(Index.row())];
}

std::vector<QModelIndex> TNormalizerParamModel::OptionRows() const {
  std::vector<QModelIndex> rows;
  for (size_t g = 0; g < FGroups.size(); ++g)
    for (size_t r = 0; r < FGroups[g].Rows.size(); ++r)
      rows.push_back(createIndex(static_cast<int>(r), pgcAction, static_cast<quintptr>(g)));
  return rows;
}

std::string TNormalizerParamModel::ActionText(const QModelIndex& Index) const {
  const TRow* row = RowOf(Index);
  return row ? row->Action : std::string();
}

void TNormalizerParamModel::SetActionText(const QModelIndex& Index, const std::string& Text) {
  // RowOf hands out a const row; the row belongs to this model's FGroups, so it is written through
  // it here.
  auto* row = const_cast<TRow*>(RowOf(Index));
  // Unchanged text emits nothing, so showing a scheme with the same values does not repaint those
  // cells.
  if (!row || row->Action == Text) return;
  row->Action = Text;
  // The Action cell is reported whatever column Index pointed at.
  const QModelIndex cell = createIndex(Index.row(), pgcAction, Index.internalId());
  emit dataChanged(cell, cell);
}

QModelIndex TNormalizerParamModel::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Row < 0 || Column < 0 || Column >= pgcCount) return {};
  // Top-level rows are groups, tagged with kGroupRowId.
  if (!Parent.isValid()) return Row < GroupCount() ? createIndex(Row, Column, kGroupRowId) : QModelIndex();
  // Option rows have no children, so the tree is two levels deep.
  if (Parent.internalId() != kGroupRowId) return {};
  const size_t g = static_cast<size_t>(Parent.row());
  if (g >= FGroups.size() || Row >= static_cast<int>(FGroups[g].Rows.size())) return {};
  return createIndex(Row, Column, static_cast<quintptr>(g));
}

QModelIndex TNormalizerParamModel::parent(const QModelIndex& Child) const {
  if (!Child.isValid() || Child.internalId() == kGroupRowId) return {};
  // An option row's internal id is its group's index, which is also the group row's row number.
  return createIndex(static_cast<int>(Child.internalId()), 0, kGroupRowId);
}

int TNormalizerParamModel::rowCount(const QModelIndex& Parent) const {
  if (!Parent.isValid()) return GroupCount();
  // Only column 0 of a group row has children, the column a tree view expands.
  if (Parent.internalId() != kGroupRowId || Parent.column() != 0) return 0;
  return static_cast<int>(FGroups[static_cast<size_t>(Parent.row())].Rows.size());
}

int TNormalizerParamModel::columnCount(const QModelIndex&) const { return pgcCount; }

QVariant TNormalizerParamModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  if (Index.internalId() == kGroupRowId) {
    if (Index.column() != 0) return {};
    const TGroup& group = FGroups[static_cast<size_t>(Index.row())];
    if (Role == Qt::DisplayRole) return ToQString(group.Caption);
    if (Role == Qt::FontRole) {
      QFont font;
      font.setBold(true);
      return font;
    }
    return {};
  }
  const TRow* row = RowOf(Index);
  if (!row) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // The Parameter column shows the caption and the Action column the chosen text; EditRole
      // gives the same text so the editor can find the current choice.
      return ToQString(Index.column() == pgcParameter ? row->Param->GetDisplayCaption() : row->Action);
    case Qt::FontRole:
      if (Index.column() == pgcAction && row->Action != kDoNothing) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    case Qt::ForegroundRole:
      if (Index.column() != pgcAction) return {};
      return QApplication::palette().color(row->Action == kDoNothing ? QPalette::PlaceholderText : QPalette::WindowText);
    // The custom roles hand row details to the delegate and other readers without exposing TRow.
    case nprID:
      return row->ID;
    case nprType:
      // "e" marks an enum parameter, "" any other kind.
      return QString(dynamic_cast<TConfigBlueprintParameterEnum*>(row->Param) ? "e" : "");
    case nprChoices: {
      QStringList captions;
      for (TConfigEnumChoice* choice : row->Choices) captions << ToQString(choice->GetCaption());
      return captions;
    }
    case nprGroup:
      return static_cast<int>(Index.internalId());
    case nprParam:
      // The raw parameter pointer is passed through; the model does not own it.
      return QVariant::fromValue(static_cast<void*>(row->Param));
    case nprPreviewCategories:
      return ToQString(row->Param->PreviewCategories);
    case nprDescription:
      return ToQString(row->Param->GetHint(2));
    default:
      return {};
  }
}

QVariant TNormalizerParamModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  if (Section == pgcParameter) return QString("Parameter");
  if (Section == pgcAction) return QString("Action");
  return {};
}

Qt::ItemFlags TNormalizerParamModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TRow* row = RowOf(Index);
  // Only the Action cell of a row with choices can be edited.
  if (row && Index.column() == pgcAction && !row->Choices.empty()) result |= Qt::ItemIsEditable;
  return result;
}

bool TNormalizerParamModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  // Only an edit of an option row's Action cell is taken.
  if (Role != Qt::EditRole || Index.column() != pgcAction || !RowOf(Index)) return false;
  const std::string text = FromQString(Value.toString());
  // Committing the same text is accepted without ActionEdited, so opening and closing the editor
  // is not counted as a change.
  if (text == ActionText(Index)) return true;
  SetActionText(Index, text);
  // ActionEdited comes only from edits through setData; SetActionText called from code does not
  // emit it, so ShowScheme never triggers ValueChanged.
  emit ActionEdited(Index);
  return true;
}

// ---------------------------------------------------------------------------------------------
// "Action" editor

QWidget* TNormalizerActionDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                                 const QModelIndex& Index) const {
  auto* combo = new QComboBox(Parent);
  combo->setObjectName("cbAction");
  combo->setEditable(false);
  // The items are the row's choice captions from the nprChoices role.
  combo->addItems(Index.data(nprChoices).toStringList());
  // Picking a choice hands it to the grid at once, not only when the editor closes.
  connect(combo, &QComboBox::activated, this, [this, combo](int) {
    // commitData makes the view call setModelData, which goes through setData and ActionEdited;
    // the signal is non-const, hence the const_cast.
    emit const_cast<TNormalizerActionDelegate*>(this)->commitData(combo);
  });
  return combo;
}

void TNormalizerActionDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  auto* combo = qobject_cast<QComboBox*>(Editor);
  if (!combo) return;
  // MatchFixedString finds the current caption without regard to case; when it is not found the
  // first choice is shown.
  const int found = combo->findText(Index.data(Qt::EditRole).toString(), Qt::MatchFixedString);
  combo->setCurrentIndex(found >= 0 ? found : 0);
}

void TNormalizerActionDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const {
  // The combo's text reaches setData as a QString in the edit role.
  if (auto* combo = qobject_cast<QComboBox*>(Editor)) Model->setData(Index, combo->currentText(), Qt::EditRole);
}

// ---------------------------------------------------------------------------------------------
// Hint labels

THintLabel::THintLabel(const QString& Text, const THintLabelTarget* Target, QWidget* Parent)
    : QLabel(Text, Parent), FTarget(Target) {
  // Plain text keeps help and captions from being read as rich text.
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TranslucentBackground);
  // Only labels with a target react to clicks; the title label has none.
  if (Target) setCursor(Qt::PointingHandCursor);
}

void THintLabel::mousePressEvent(QMouseEvent* Event) {
  QLabel::mousePressEvent(Event);
  // Only a left click on a label with a target emits Clicked.
  if (FTarget && Event->button() == Qt::LeftButton) emit Clicked(FTarget);
}

// ---------------------------------------------------------------------------------------------
// The form

template <class F>
void TNormalizerConfigForm::Guarded(F&& Routine) {
  // Exceptions derived from Exception are shown (EAbort silently dropped) and go no further; other
  // exception types pass through.
  try {
    Routine();
  } catch (const Exception& e) {
    NormalizerConfigFrmShowError(this, e);
  }
}

TNormalizerConfigForm::TNormalizerConfigForm(QWidget* Parent) : QWidget(Parent) {
  setObjectName("NormalizerConfigForm");
  // The normaliser is used only by UpdatePreview, reloaded with a scratch scheme each time.
  FNormalizer = std::make_unique<TNormalizer>();

  auto addAction = [this](const char* Name, const char* Caption) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(Name);
    // Added to the form so the action's shortcut, Escape for actCancel, works while focus is
    // inside it.
    QWidget::addAction(action);
    return action;
  };
  auto addButton = [](QWidget* Parent, const char* Name, QAction* Action) {
    auto* button = new QPushButton(Action->text(), Parent);
    button->setObjectName(Name);
    // Off so Enter in a hosting dialog does not press these buttons.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    // The button follows the action's enabled state, which UpdateActions sets.
    connect(Action, &QAction::changed, button, [button, Action] { button->setEnabled(Action->isEnabled()); });
    return button;
  };

  actEdit = addAction("actEdit", "Edit");
  actSaveAs = addAction("actSaveAs", "Save as...");
  actManage = addAction("actManage", "Manage...");
  actRenameScheme = addAction("actRenameScheme", "Rename scheme");
  actDeleteScheme = addAction("actDeleteScheme", "Delete scheme");
  actImport = addAction("actImport", "Import from file...");
  actExport = addAction("actExport", "Export to file...");
  actRemoteURLs = addAction("actRemoteURLs", "Remote URLs...");
  actDone = addAction("actDone", "Done");
  actCancel = addAction("actCancel", "Cancel");
  // The form's cancel button: Escape leaves edit mode; outside it Escape is the host's.
  actCancel->setShortcut(Qt::Key_Escape);
  actCancel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(actEdit, &QAction::triggered, this, [this] { Guarded([this] { actEditExecute(); }); });
  connect(actSaveAs, &QAction::triggered, this, [this] { Guarded([this] { SaveOrRenameScheme(false); }); });
  // Not guarded: it only pops up the menu, whose entries have their own guards.
  connect(actManage, &QAction::triggered, this, [this] { actManageExecute(); });
  connect(actRenameScheme, &QAction::triggered, this, [this] { Guarded([this] { SaveOrRenameScheme(true); }); });
  connect(actDeleteScheme, &QAction::triggered, this, [this] { Guarded([this] { actDeleteSchemeExecute(); }); });
  connect(actImport, &QAction::triggered, this, [this] { Guarded([this] { actImportExecute(); }); });
  connect(actExport, &QAction::triggered, this, [this] { Guarded([this] { actExportExecute(); }); });
  connect(actRemoteURLs, &QAction::triggered, this, [this] { Guarded([this] { actRemoteURLsExecute(); }); });
  connect(actDone, &QAction::triggered, this, [this] { Guarded([this] { actDoneExecute(); }); });
  connect(actCancel, &QAction::triggered, this, [this] { Guarded([this] { actCancelExecute(); }); });

  pmManage = new QMenu(this);
  pmManage->setObjectName("pmManage");
  pmManage->addAction(actRenameScheme);
  pmManage->addAction(actDeleteScheme);
  pmManage->addSeparator();
  pmManage->addAction(actImport);
  pmManage->addAction(actExport);
  pmManage->addSeparator();
  pmManage->addAction(actRemoteURLs);

  // Top panel, and the editing panel shown in its place during edit mode.
  pnlTop = new QWidget(this);
  pnlTop->setObjectName("pnlTop");
  lblSchemes = new QLabel("Schemes:", pnlTop);
  lblSchemes->setObjectName("lblSchemes");
  cbSchemes = new QComboBox(pnlTop);
  cbSchemes->setObjectName("cbSchemes");
  cbSchemes->setEditable(false);
  lblSchemes->setBuddy(cbSchemes);
  btnEdit = addButton(pnlTop, "btnEdit", actEdit);
  btnSaveAs = addButton(pnlTop, "btnSaveAs", actSaveAs);
  btnManage = addButton(pnlTop, "btnManage", actManage);
  auto* top = new QHBoxLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(lblSchemes);
  top->addWidget(cbSchemes, 1);
  top->addWidget(btnEdit);
  top->addWidget(btnSaveAs);
  top->addWidget(btnManage);
  // activated fires only for the user's choice, so setCurrentIndex from FillSchemeComboBox or
  // SwitchToCustom does not call cbSchemesClick.
  connect(cbSchemes, &QComboBox::activated, this, [this](int Index) { Guarded([this, Index] { cbSchemesClick(Index); }); });

  pnlEditing = new QWidget(this);
  pnlEditing->setObjectName("pnlEditing");
  lblEditing = new QLabel("Editing", pnlEditing);
  lblEditing->setObjectName("lblEditing");
  btnDone = addButton(pnlEditing, "btnDone", actDone);
  btnCancel = addButton(pnlEditing, "btnCancel", actCancel);
  auto* editing = new QHBoxLayout(pnlEditing);
  editing->setContentsMargins(0, 0, 0, 0);
  editing->addWidget(lblEditing, 1);
  editing->addWidget(btnDone);
  editing->addWidget(btnCancel);
  pnlEditing->hide();

  // The parameter grid with the hint panel beside it; the preview below.
  grdParams = new QTreeView(this);
  grdParams->setObjectName("grdParams");
  grdParams->setAlternatingRowColors(false);
  grdParams->setUniformRowHeights(true);
  grdParams->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdParams->setSelectionMode(QAbstractItemView::SingleSelection);
  // CurrentChanged opens the Action editor as soon as a cell becomes current, so one click reaches
  // the combo.
  grdParams->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  FParamModel = new TNormalizerParamModel(this);
  grdParams->setModel(FParamModel);
  grdParams->setItemDelegateForColumn(pgcAction, new TNormalizerActionDelegate(grdParams));
  grdParams->header()->setSectionResizeMode(QHeaderView::Stretch);
  grdParams->header()->setSectionsMovable(false);

  sbHints = new QScrollArea(this);
  sbHints->setObjectName("sbHints");
  sbHints->setWidgetResizable(true);
  // The help texts wrap to the panel's width.
  sbHints->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No parent here; setWidget below makes the scroll area own the panel.
  pnlHints = new QWidget;
  pnlHints->setObjectName("pnlHints");
  auto* hints = new QVBoxLayout(pnlHints);
  hints->setContentsMargins(4, 4, 4, 4);
  hints->setSpacing(2);
  // The stretch stays last, below the hint controls inserted from position 0, and keeps them at
  // the top.
  hints->addStretch(1);
  sbHints->setWidget(pnlHints);

  splHints = new QSplitter(Qt::Horizontal, this);
  splHints->setObjectName("splHints");
  splHints->addWidget(grdParams);
  splHints->addWidget(sbHints);
  splHints->setStretchFactor(0, 3);
  splHints->setStretchFactor(1, 2);
  splHints->setSizes({540, 300});

  auto* previewPanel = new QWidget(this);
  lblPreview = new QLabel("Preview", previewPanel);
  lblPreview->setObjectName("lblPreview");
  QFont headerFont = lblPreview->font();
  headerFont.setBold(true);
  lblPreview->setFont(headerFont);
  grdPreview = new QTableView(previewPanel);
  grdPreview->setObjectName("grdPreview");
  grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPreview->setSelectionMode(QAbstractItemView::NoSelection);
  grdPreview->setFocusPolicy(Qt::NoFocus);
  grdPreview->horizontalHeader()->setSectionsMovable(false);
  grdPreview->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdPreview->verticalHeader()->hide();
  // Row height follows the font with a little padding, since the vertical header is hidden.
  grdPreview->verticalHeader()->setDefaultSectionSize(grdPreview->fontMetrics().height() + 6);
  grdPreview->setShowGrid(true);
  auto* preview = new QVBoxLayout(previewPanel);
  preview->setContentsMargins(0, 0, 0, 0);
  preview->addWidget(lblPreview);
  preview->addWidget(grdPreview, 1);

  splPreview = new QSplitter(Qt::Vertical, this);
  splPreview->setObjectName("splPreview");
  splPreview->addWidget(splHints);
  splPreview->addWidget(previewPanel);
  splPreview->setStretchFactor(0, 3);
  splPreview->setStretchFactor(1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlTop);
  layout->addWidget(pnlEditing);
  layout->addWidget(splPreview, 1);

  tmrPreview = new QTimer(this);
  tmrPreview->setObjectName("tmrPreview");
  tmrPreview->setInterval(100);
  tmrPreview->setSingleShot(false);
  // The tick stops the timer, so each start gives one UpdatePreview; starting it again within 100
  // ms postpones the tick, so a run of edits refreshes once.
  connect(tmrPreview, &QTimer::timeout, this, [this] {
    tmrPreview->stop();
    Guarded([this] { UpdatePreview(); });
  });

  // The preview tables must exist before any grid signal can reach ApplyPreviewFilter, which uses
  // FPreviewView.
  BuildPreviewTables();
  BuildGrid();

  // The editor has committed its value by the time this runs.
  connect(FParamModel, &TNormalizerParamModel::ActionEdited, this,
          [this](const QModelIndex&) { Guarded([this] { ValueChanged(); }); }, Qt::QueuedConnection);
  // A new current row rebuilds the hint panel and narrows the preview to that option's category.
  connect(grdParams->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&, const QModelIndex&) { FocusedRowChanged(); });
  // Nothing is selected yet, so every scheme action starts disabled, as do Done and Cancel.
  UpdateActions();
}

TNormalizerConfigForm::~TNormalizerConfigForm() {
  // The grid's model lets go of the tables before they go.
  if (FPreviewModel) FPreviewModel->SetTable(nullptr);
}

void TNormalizerConfigForm::BuildGrid() {
  // Groups keep the blueprint's order; only the parameters within each are sorted.
  TNormalizerConfigBlueprint* blueprint = GetNormalizerBlueprint();
  for (int g = 0; g < blueprint->GroupCount(); ++g) {
    TConfigBlueprintGroup* group = blueprint->GetGroup(g);
    FGroupCaptions.push_back(group->GetCaption());
    const int groupRow = FParamModel->AddGroup(group->GetCaption());
    std::vector<TConfigBlueprintParameter*> params;
    for (int i = 0; i < group->ParameterCount(); ++i) params.push_back(group->GetParameter(i));
    // Sorted by lower-cased caption; stable_sort keeps blueprint order among equal captions.
    std::stable_sort(params.begin(), params.end(), [](TConfigBlueprintParameter* A, TConfigBlueprintParameter* B) {
      return LowerCase(A->GetDisplayCaption()) < LowerCase(B->GetDisplayCaption());
    });
    for (TConfigBlueprintParameter* param : params) FParamModel->AddRow(groupRow, param);
  }
  // Every group starts expanded so all options are visible.
  grdParams->expandAll();
}

void TNormalizerConfigForm::BuildPreviewTables() {
  FPreviewData = std::make_unique<TMemTable>();
  // DBID takes FNextPreviewID, which keeps counting across reloads.
  FPreviewData->AddFieldDef("DBID", ftInteger);
  FPreviewData->AddFieldDef("DataType", ftString);
  FPreviewData->AddFieldDef("Before", ftString);
  FPreviewData->AddFieldDef("After", ftString);
  FPreviewData->Open();
  FPreviewView = std::make_unique<TMemTable>();
  // The view shows the data table's records through OnFilterRecord once filtering is switched on.
  FPreviewView->SetAttachedTo(FPreviewData.get());
  FPreviewView->OnFilterRecord = [this](TMemTable& DataSet, bool& Accept) {
    // An exact string comparison of the row's type with the focused option's PreviewCategories.
    Accept = DataSet.FieldByName("DataType").AsString() == FFilterWord;
  };
  FPreviewView->Open();
  FPreviewModel = new TMemTableModel(FPreviewView.get(), this);
  // DBID is left out; column 0 shows DataType, hidden below.
  FPreviewModel->SetColumns({"DataType", "Before", "After"});
  auto* headers = new TPreviewHeaderModel(this);
  headers->setSourceModel(FPreviewModel);
  grdPreview->setModel(headers);
  grdPreview->setColumnHidden(0, true);
}

// --- Schemes ----------------------------------------------------------------------------------

TNormalizerScheme* TNormalizerConfigForm::SelectedScheme() const {
  const int index = cbSchemes->currentIndex();
  if (index < 0) return nullptr;
  // Each item's data holds the scheme pointer, not owned by the combo.
  return static_cast<TNormalizerScheme*>(cbSchemes->itemData(index).value<void*>());
}

void TNormalizerConfigForm::FillSchemeComboBox() {
  std::vector<TNormalizerSchemeItem> items;
  int index = -1;
  // index stays -1 unless FillSchemeItems picks an item to select.
  FillSchemeItems(items, index, *FSettings);
  TNormalizerScheme* custom = FSettings->SchemeList()->CustomScheme();
  cbSchemes->clear();
  FCustomIndex = -1;
  for (const TNormalizerSchemeItem& item : items) {
    // Remembers where the Custom scheme sits for SwitchToCustom; -1 when it is not listed.
    if (item.Scheme == custom) FCustomIndex = cbSchemes->count();
    cbSchemes->addItem(ToQString(item.Text), QVariant::fromValue(static_cast<void*>(item.Scheme)));
  }
  if (index < 0 && cbSchemes->count() > 0) {
    // Nothing listed is selected: the first item is shown, and is what gets stored.
    index = 0;
    // The stored selection is made to match what the combo shows.
    FSettings->SetScheme(static_cast<TNormalizerScheme*>(cbSchemes->itemData(index).value<void*>()));
  }
  cbSchemes->setCurrentIndex(index);
  // Under "--Custom--" the grid holds the Custom scheme's values, edits not yet saved
  // included: once the grid has shown a scheme, filling the list again must not undo them.
  TNormalizerScheme* scheme = SelectedScheme();
  // The first fill shows the selection, Custom included, since FGridShown is still false.
  if (scheme && !(FGridShown && scheme == custom)) ShowScheme(*scheme);
  UpdateActions();
}

void TNormalizerConfigForm::ShowScheme(const TNormalizerScheme& Scheme) {
  for (const QModelIndex& index : FParamModel->OptionRows()) {
    const TNormalizerParamModel::TRow* row = FParamModel->RowOf(index);
    // Rows without choices have nothing to show.
    if (row->Choices.empty()) continue;
    TConfigEnumChoice* choice = Scheme.GetChoice(row->Param);
    // When the scheme's choice is not among those offered, the first choice is shown.
    std::string text = row->Choices.front()->GetCaption();
    for (TConfigEnumChoice* offered : row->Choices)
      if (offered == choice) text = offered->GetCaption();
    FParamModel->SetActionText(index, text);
  }
  FGridShown = true;
  UpdateHintPanel();
}

void TNormalizerConfigForm::StoreIntoScheme(TNormalizerScheme& Scheme) const {
  for (const QModelIndex& index : FParamModel->OptionRows()) {
    const TNormalizerParamModel::TRow* row = FParamModel->RowOf(index);
    // Parameters the scheme has no enum value for are left alone.
    auto* value = dynamic_cast<TConfigParameterValueEnum*>(Scheme.FindValueByParameter(row->Param));
    if (!value) continue;
    TConfigEnumChoice* match = nullptr;
    for (TConfigEnumChoice* offered : row->Choices)
      if (SameText(offered->GetCaption(), row->Action)) {
        match = offered;
        break;
      }
    if (match)
      value->SetChoice(match);
    else
      value->ResetToDefault();
  }
}

void TNormalizerConfigForm::ReloadSchemes() {
  // Edit mode ends without Done or Cancel, so nothing is written.
  SetEditing(false);
  FillSchemeComboBox();
  // The samples are read again, since the scheme list's preview files may have changed.
  LoadPreviewSamples();
  UpdatePreview();
}

void TNormalizerConfigForm::SaveChanges() {
  // Pending edits of a file scheme are written first, as Done would.
  if (FEditing) actDoneExecute();
  TNormalizerScheme* custom = FSettings->SchemeList()->CustomScheme();
  // Only the Custom scheme is stored here; file schemes are written by Done and Save as.
  if (custom && FSettings->Scheme() == custom) {
    StoreIntoScheme(*custom);
    custom->Save();
  }
  // The chosen scheme is stored even when nothing else changed.
  FSettings->SaveSelection();
}

void TNormalizerConfigForm::CancelEditing() {
  if (FEditing) actCancelExecute();
}

void TNormalizerConfigForm::cbSchemesClick(int Index) {
  if (Index < 0 || Index >= cbSchemes->count()) return;
  auto* scheme = static_cast<TNormalizerScheme*>(cbSchemes->itemData(Index).value<void*>());
  FSettings->SetScheme(scheme);
  // Choosing "--Custom--" keeps what the grid shows: those become the Custom scheme's values.
  if (scheme && scheme != FSettings->SchemeList()->CustomScheme()) ShowScheme(*scheme);
  UpdateActions();
  // Refreshed at once rather than through the timer.
  UpdatePreview();
}

void TNormalizerConfigForm::ValueChanged() {
  // In edit mode the change belongs to the scheme being edited; outside it the selection moves to
  // Custom. Either way the preview timer restarts.
  if (FEditing)
    FModified = true;
  else
    SwitchToCustom();
  tmrPreview->start();
}

void TNormalizerConfigForm::SwitchToCustom() {
  // The combo is moved without the activated signal; with no Custom item listed only the stored
  // setting changes.
  if (FCustomIndex >= 0) cbSchemes->setCurrentIndex(FCustomIndex);
  FSettings->SetScheme(FSettings->SchemeList()->CustomScheme());
  UpdateActions();
}

void TNormalizerConfigForm::UpdateActions() {
  TNormalizerScheme* scheme = SelectedScheme();
  // Only file schemes can be edited; renaming and deleting also need Deletable.
  const bool file = scheme && scheme->Kind == nskFile;
  actRenameScheme->setEnabled(file && scheme->Deletable);
  actDeleteScheme->setEnabled(file && scheme->Deletable);
  actEdit->setEnabled(file);
  // Done and Cancel are enabled only in edit mode.
  actDone->setEnabled(FEditing);
  actCancel->setEnabled(FEditing);
}

void TNormalizerConfigForm::SetEditing(bool Value) {
  FEditing = Value;
  // The label names the scheme being edited; the top panel and editing panel swap places.
  if (Value) lblEditing->setText("Editing " + cbSchemes->currentText());
  pnlTop->setVisible(!Value);
  pnlEditing->setVisible(Value);
  UpdateActions();
}

void TNormalizerConfigForm::actEditExecute() {
  TNormalizerScheme* scheme = SelectedScheme();
  // No selection or a non-file scheme: nothing happens.
  if (!scheme || scheme->Kind != nskFile) return;
  if (scheme->IsWritable()) {
    // Reset so Done without changes writes nothing.
    FModified = false;
    SetEditing(true);
    return;
  }
  const std::string name = scheme->GetName();
  if (!AskWarningYes(this, "\"" + name + "\" is read-only and can not be edited.\n\n"
                           "Would you like to make a copy and edit that instead?"))
    return;
  // The copy is appended to the combo and selected directly, without refilling the list, so the
  // grid keeps its values for editing.
  TNormalizerScheme* copy = FSettings->SchemeList()->NewScheme(scheme, "Copy of " + name, scheme->GetDescription());
  cbSchemes->addItem(ToQString(copy->GetName()), QVariant::fromValue(static_cast<void*>(copy)));
  cbSchemes->setCurrentIndex(cbSchemes->count() - 1);
  FSettings->SetScheme(copy);
  FModified = false;
  SetEditing(true);
}

void TNormalizerConfigForm::actDoneExecute() {
  // Read before SetEditing so the state on entry decides whether to write.
  const bool modified = FModified;
  SetEditing(false);
  // Nothing was changed: the file is not written.
  if (!modified) return;
  if (TNormalizerScheme* scheme = SelectedScheme()) {
    StoreIntoScheme(*scheme);
    scheme->Save();
  }
}

void TNormalizerConfigForm::actCancelExecute() {
  // The changes stay in the grid, as the Custom scheme's values; the file is not written.
  if (FModified) SwitchToCustom();
  SetEditing(false);
}

void TNormalizerConfigForm::SaveOrRenameScheme(bool Rename) {
  // Only file schemes are offered to the dialog, names and descriptions in the same order.
  TNormalizerSchemeList* list = FSettings->SchemeList();
  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  for (int i = 0; i < list->Count(); ++i) {
    TNormalizerScheme* scheme = list->Schemes(i);
    if (scheme->Kind != nskFile) continue;
    names.push_back(scheme->GetName());
    descriptions.push_back(scheme->GetDescription());
  }

  if (!Rename) {
    // The dialog starts from the list's proposed new name and an empty description.
    std::string name = list->DefaultNewSchemeName();
    std::string description;
    if (!SaveSchemeAsDialog(name, description, names, descriptions, this)) return;
    // An existing file scheme of that name is overwritten; otherwise a new scheme is made.
    TNormalizerScheme* target = list->FindFileSchemeByName(name);
    if (target) {
      // A read-only target stops with EUser, shown by Guarded; nothing is written.
      if (!target->IsWritable()) throw EUser(CannotOverwrite(target->GetName()));
      target->SetDescription(description);
    } else {
      target = list->NewScheme(nullptr, name, description);
    }
    // The grid's values go into the target before it is saved, then the target becomes the
    // selection and the combo is refilled.
    StoreIntoScheme(*target);
    target->Save();
    FSettings->SetScheme(target);
    FillSchemeComboBox();
    return;
  }

  TNormalizerScheme* scheme = SelectedScheme();
  // The same conditions under which actRenameScheme is enabled.
  if (!scheme || scheme->Kind != nskFile || !scheme->Deletable) return;
  std::string name = scheme->GetName();
  std::string description = scheme->GetDescription();
  if (!RenameSchemeDialog(name, description, names, this)) return;
  // Neither name nor description changed: nothing is written.
  if (name == scheme->GetName() && description == scheme->GetDescription()) return;
  for (int i = 0; i < list->Count(); ++i) {
    TNormalizerScheme* other = list->Schemes(i);
    // The first other file scheme whose name matches by SameText is deleted before the rename; a
    // non-deletable one stops everything with EUser before any change.
    if (other == scheme || other->Kind != nskFile || !SameText(other->GetName(), name)) continue;
    if (!other->Deletable) throw EUser(CannotOverwrite(other->GetName()));
    list->DeleteScheme(other);
    break;
  }
  scheme->SetName(name);
  scheme->SetDescription(description);
  scheme->Save();
  FSettings->SetScheme(scheme);
  FillSchemeComboBox();
}

void TNormalizerConfigForm::actDeleteSchemeExecute() {
  TNormalizerScheme* scheme = SelectedScheme();
  if (!scheme || scheme->Kind != nskFile || !scheme->Deletable) return;
  if (!ConfirmYes(this, "Are you sure you want to delete scheme \"" + scheme->GetName() + "\"?")) return;
  // The selection moves to Custom before the scheme is deleted, so it no longer points at it.
  SwitchToCustom();
  FSettings->SchemeList()->DeleteScheme(scheme);
  FillSchemeComboBox();
}

namespace {

// The scheme file the user picks in the dialog named Name, or "" when the dialog is cancelled.
std::string ChooseSchemeFile(QWidget* Parent, const char* Name, QFileDialog::AcceptMode Mode,
                             QFileDialog::FileMode Files) {
  QFileDialog dialog(Parent);
  dialog.setObjectName(Name);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(Mode);
  dialog.setFileMode(Files);
  // A name typed without an extension gets ".qvs" appended.
  dialog.setDefaultSuffix(TNormalizerConfigForm::SchemeFileExtension);
  dialog.setNameFilter(ToQtFileFilter(TNormalizerConfigForm::SchemeFileFilter));
  // An empty path means the user cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return FromQString(dialog.selectedFiles().front());
}

}  // namespace

void TNormalizerConfigForm::actImportExecute() {
  const std::string path = ChooseSchemeFile(this, "dlgOpen", QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
  if (path.empty()) return;
  // The imported values become the Custom scheme's, so the selection moves there first.
  SwitchToCustom();
  // A scratch scheme from the blueprint holds the file only long enough to show it; the scheme
  // list is not changed.
  std::unique_ptr<TNormalizerScheme> scheme = GetNormalizerBlueprint()->CreateScheme();
  scheme->LoadFromFile(path);
  ShowScheme(*scheme);
  // ShowScheme does not emit ActionEdited, so the preview is refreshed here.
  UpdatePreview();
}

void TNormalizerConfigForm::actExportExecute() {
  const std::string path = ChooseSchemeFile(this, "dlgSave", QFileDialog::AcceptSave, QFileDialog::AnyFile);
  if (path.empty()) return;
  std::unique_ptr<TNormalizerScheme> scheme = GetNormalizerBlueprint()->CreateScheme();
  // The grid's current values are exported, whichever scheme is selected.
  StoreIntoScheme(*scheme);
  scheme->SaveToFile(path);
}

void TNormalizerConfigForm::actRemoteURLsExecute() {
  TStringList urls;
  FSettings->GetRemoteURLs(urls);
  if (!RemoteSchemeURLsDialog(urls, this)) return;
  // The combo is refilled only when SetRemoteURLs reports true.
  if (FSettings->SetRemoteURLs(urls)) FillSchemeComboBox();
}

void TNormalizerConfigForm::actManageExecute() { pmManage->popup(QCursor::pos()); }

// --- Hint panel and preview filter ------------------------------------------------------------

void TNormalizerConfigForm::FocusedRowChanged() {
  UpdateHintPanel();
  ApplyPreviewFilter();
}

void TNormalizerConfigForm::UpdateHintPanel() {
  auto* layout = static_cast<QVBoxLayout*>(pnlHints->layout());
  // Painting is off while controls are removed and added, and turned back on at the end.
  pnlHints->setUpdatesEnabled(false);
  // The old controls go before their targets are cleared, since each label holds a pointer to its
  // target.
  for (QWidget* control : FHintControls) {
    layout->removeWidget(control);
    delete control;
  }
  FHintControls.clear();
  FHintTargets.clear();

  // With a group row or no row current, the panel is left empty.
  const TNormalizerParamModel::TRow* row = FParamModel->RowOf(grdParams->currentIndex());
  if (row) {
    int position = 0;
    // Each control goes at the next position, above the trailing stretch.
    auto add = [&](QWidget* control) {
      layout->insertWidget(position++, control);
      FHintControls.push_back(control);
    };
    auto* title = new THintLabel(ToQString(row->Param->GetDisplayCaption()), nullptr, pnlHints);
    title->setObjectName("lblHintTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    add(title);
    auto* param = dynamic_cast<TNormalizerParameterEnum*>(row->Param);
    for (int i = 0; i < static_cast<int>(row->Choices.size()); ++i) {
      // The form owns the targets; unique_ptr keeps each pointer stable as the vector grows.
      FHintTargets.push_back(std::make_unique<THintLabelTarget>(THintLabelTarget{row->Param, i}));
      const THintLabelTarget* target = FHintTargets.back().get();
      auto* choice = new THintLabel(ToQString(row->Choices[static_cast<size_t>(i)]->GetCaption()), target, pnlHints);
      choice->setObjectName("lblHintChoice");
      connect(choice, &THintLabel::Clicked, this, [this](const THintLabelTarget* T) { HintLabelClick(T); });
      add(choice);
      // Help text comes only from TNormalizerParameterEnum parameters; choices without help get a
      // caption only.
      const std::string help = param ? param->GetChoiceHelp(i) : std::string();
      if (help.empty()) continue;
      auto* box = new QWidget(pnlHints);
      auto* indent = new QHBoxLayout(box);
      indent->setContentsMargins(10, 0, 0, 0);
      // Clicking the help text picks the same choice as clicking its caption.
      auto* text = new THintLabel(ToQString(help), target, box);
      text->setObjectName("lblHintHelp");
      text->setWordWrap(true);
      text->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
      connect(text, &THintLabel::Clicked, this, [this](const THintLabelTarget* T) { HintLabelClick(T); });
      indent->addWidget(text);
      add(box);
    }
  }
  pnlHints->setUpdatesEnabled(true);
}

void TNormalizerConfigForm::HintLabelClick(const THintLabelTarget* Target) {
  // Labels without a target, such as the title, do nothing.
  if (!Target) return;
  const QModelIndex index = FParamModel->IndexOfParam(Target->Param, pgcAction);
  const TNormalizerParamModel::TRow* row = FParamModel->RowOf(index);
  if (!row || Target->Choice < 0 || Target->Choice >= static_cast<int>(row->Choices.size())) return;
  const std::string text = row->Choices[static_cast<size_t>(Target->Choice)]->GetCaption();
  // Clicking the choice already chosen changes nothing.
  if (text == row->Action) return;
  FParamModel->SetActionText(index, text);
  // SetActionText does not emit ActionEdited, so ValueChanged is called here to switch to Custom
  // or mark the edit, and to restart the preview timer.
  Guarded([this] { ValueChanged(); });
}

void TNormalizerConfigForm::ApplyPreviewFilter() {
  const TNormalizerParamModel::TRow* row = FParamModel->RowOf(grdParams->currentIndex());
  // An option with no preview category, or no option row, shows every sample.
  const std::string word = row ? row->Param->PreviewCategories : std::string();
  // The filter string only serves as a key to skip work when the focused option's category is
  // unchanged.
  const std::string filter = word.empty() ? std::string() : "DataType='" + word + "'";
  if (filter == FPreviewFilter) return;
  FPreviewFilter = filter;
  FFilterWord = word;
  // When filtering is already in the wanted state a Refresh makes OnFilterRecord run again with
  // the new word; otherwise turning filtering on or off applies it.
  if (FPreviewView->Filtered() == !filter.empty())
    FPreviewView->Refresh();
  else
    FPreviewView->SetFiltered(!filter.empty());
}

// --- Preview ----------------------------------------------------------------------------------

void TNormalizerConfigForm::LoadPreviewSamples() {
  TStringList lines;  // without regard to case
  auto addLine = [&lines](const std::string& Line) {
    // Duplicates are dropped; built-in samples come first, then file lines in file order.
    if (lines.IndexOf(Line) < 0) lines.Add(Line);
  };
  for (const char* sample : kBuiltInSamples) addLine(sample);

  const TStringList& files = FSettings->SchemeList()->PreviewFiles;
  for (int f = 0; f < files.Count(); ++f) {
    std::string text;
    if (!ReadTextFile(files.Strings(f), text)) continue;  // an unreadable file is skipped
    TStringList fileLines;
    fileLines.SetText(text);
    for (int i = 0; i < fileLines.Count(); ++i) {
      const std::string line = Trim(fileLines.Strings(i));
      const int tab = Pos("\t", line);
      // Pos is 1-based, so 0 means no TAB and 1 means a TAB with no category before it; both lines
      // are skipped.
      if (tab < 2) continue;
      const std::string category = Trim(Copy(line, 1, tab - 1));
      const std::string value = Trim(Copy(line, tab + 1, static_cast<int>(line.size())));
      if (category.empty() || value.empty()) continue;
      // Category and value are trimmed and joined with one TAB, e.g. " Company \t Acme Ltd "
      // becomes "Company\tAcme Ltd".
      addLine(category + "\t" + value);
    }
  }

  WithControlsHeld(*FPreviewData, *FPreviewView, [&] {
    // The table is emptied and refilled; IDs keep counting up from the last load.
    FPreviewData->EmptyTable();
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string& line = lines.Strings(i);
      const int tab = Pos("\t", line);
      // A category PreviewDataType does not know, such as "Email", gives an empty type and the
      // line is skipped.
      const std::string type = PreviewDataType(Copy(line, 1, tab - 1));
      const std::string value = Copy(line, tab + 1, static_cast<int>(line.size()));
      if (type.empty() || value.empty()) continue;
      FPreviewData->Append();
      FPreviewData->FieldByName("DBID").SetAsInteger(FNextPreviewID++);
      FPreviewData->FieldByName("DataType").SetAsString(type);
      FPreviewData->FieldByName("Before").SetAsString(value);
      FPreviewData->Post();
    }
  });
  // "-" can equal neither "" nor a "DataType='...'" filter, so ApplyPreviewFilter always applies
  // the filter anew.
  FPreviewFilter = "-";  // apply afresh
  ApplyPreviewFilter();
  FPreviewView->Refresh();
}

void TNormalizerConfigForm::UpdatePreview() {
  // A scratch scheme built from the grid, so the preview reflects values not yet saved.
  std::unique_ptr<TNormalizerScheme> scheme = GetNormalizerBlueprint()->CreateScheme();
  StoreIntoScheme(*scheme);
  FNormalizer->LoadScheme(*scheme);
  WithControlsHeld(*FPreviewData, *FPreviewView, [&] {
    for (FPreviewData->First(); !FPreviewData->Eof(); FPreviewData->Next()) {
      const std::string type = FPreviewData->FieldByName("DataType").AsString();
      std::string text = FPreviewData->FieldByName("Before").AsString();
      // The type chooses the normaliser call; the text is changed in place.
      if (type == "Company")
        FNormalizer->NormalizeCompanyName(text);
      else if (type == "URL")
        FNormalizer->NormalizeURL(text);
      else if (type == "State")
        FNormalizer->NormalizeStateProvince(text);
      else if (type == "City")
        FNormalizer->NormalizeCity(text);
      else if (type == "Phone")
        FNormalizer->NormalizePhoneText(text, 0);
      else if (type == "Name")
        FNormalizer->NormalizePersonNameText(text);
      else if (type == "JobTitle")
        FNormalizer->NormalizeJobTitle(text);
      else if (type == "StreetLine") {
        std::string second;
        // Only the first street line is shown; the second line it returns is discarded.
        FNormalizer->NormalizeStreetLines(text, second);
      }
      // Every row's After is rewritten, including rows hidden by the view's filter.
      FPreviewData->Edit();
      FPreviewData->FieldByName("After").SetAsString(text);
      FPreviewData->Post();
    }
  });
}
