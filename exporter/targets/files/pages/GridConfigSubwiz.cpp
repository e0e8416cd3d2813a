/*
 * Builds the two-step grid setup. On tsGrid, a catalogue list of fields sits beside a columns
 * table, and rows are added, inserted, moved, relabelled and removed there by buttons,
 * double-clicks and drag and drop between the two views. On tsOptions, check boxes hold the
 * formatting options and the auto-use setting. The catalogue is filled once from StandardCatalogue
 * and any custom fields. It is filtered by SetAvailableFields, and each list item stores a slot
 * index into the parallel FFieldIds and FDisplayTexts vectors. Each table row holds number, field
 * display text, label and a hidden field ID; the IDs are what layout text and layout files are
 * made from. Every command that changes the rows calls NotifyStateChanged, because the columns
 * step counts as complete only while at least one row exists.
 */
#include "exporter/targets/files/pages/GridConfigSubwiz.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/zanCSV.h"
#include "exporter/forms/zanAsyncAnim.h"
#include "exporter/forms/zanPageKit.h"
#include "exporter/targets/files/ExportGridColumns.h"
#include "platform/classes.h"
#include "platform/stream.h"
#include "ui/kvrFileDialogs.h"
#include "ui/uiStrings.h"

namespace {

// The standard fields in catalogue order; "|" starts a new group.
const char* const StandardCatalogue =
    "FullName NamePrefix FirstName MiddleName LastName NameSuffix Nickname | Title Department Biography Birthday "
    "SpouseName AssistantName | Address AddressLine1 AddressLine2 City State ZipCode Country | Email Email2 Phone "
    "Phone2 Phone3 Fax CellPhone HomePhone VoiceMail WorkPhone Pager ContactOK | Website WebsiteDescription "
    "Website2 Website2Description Website3 Website3Description | CompanyName CompanyAddress CompanyAddressLine1 "
    "CompanyAddressLine2 CompanyCity CompanyState CompanyZipCode CompanyCountry CompanyPhone CompanyFax "
    "CompanyWebsite SICCode NAICSCode NTEECode DUNS Revenue Industry Employees StockSymbol YearEstablished | "
    "SocialURL SMS BlogURL VOIP IM SocialURL2 VOIP2 IM2 | Notes | Position Context SourceURL Score | UserTags | "
    "User1 User2 User3 User4 | SearchSite SearchKeywords | ResumeText ResumeSkillsText ResumeExperienceText "
    "ResumeEducationText | Citizenship Gender MaritalStatus WillingToTravel WillingToRelocate SalaryCurrent "
    "SalaryRequest SchoolDegree SchoolDegree2 DateFirstAvailable DateLastAvailable | ResumeHRXML";

// Text of the catalogue items that start a group; those items store slot 0, so no add path ever
// turns them into a row.
constexpr const char* GroupSeparator = "---";
// The list item's slot index into FFieldIds and FDisplayTexts is kept under this role.
constexpr int FieldIndexRole = Qt::UserRole;

// Only Text is lowered, so LowerList must already be lower-case, e.g. "Email" matches an entry
// "email".
bool Contains(const std::vector<std::string>& LowerList, const std::string& Text) {
  return std::find(LowerList.begin(), LowerList.end(), LowerCase(Text)) != LowerList.end();
}

}  // namespace

// ---- TGridFieldList ---------------------------------------------------------------------------

TGridFieldList::TGridFieldList(TGridConfigSubwizard* Page, QWidget* Parent) : QListWidget(Parent), FPage(Page) {
  // Drags leave the catalogue as copies, so the catalogue entries stay where they are after a
  // field is dragged into the table.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
}

void TGridFieldList::dragEnterEvent(QDragEnterEvent* Event) {
  // Only rows dragged from the columns table are accepted, which makes a drop on the catalogue
  // mean "remove these rows".
  if (Event->source() == FPage->gridLayout) Event->acceptProposedAction();
  else Event->ignore();
}

void TGridFieldList::dragMoveEvent(QDragMoveEvent* Event) {
  if (Event->source() == FPage->gridLayout) Event->acceptProposedAction();
  else Event->ignore();
}

void TGridFieldList::dropEvent(QDropEvent* Event) {
  if (Event->source() != FPage->gridLayout) return Event->ignore();
  // The data of the drag is not taken over: the rows are removed, nothing is added here.
  Event->setDropAction(Qt::IgnoreAction);
  Event->accept();
  FPage->RemoveSelectedRows();
}

// ---- TGridLayoutTable -------------------------------------------------------------------------

TGridLayoutTable::TGridLayoutTable(TGridConfigSubwizard* Page, QWidget* Parent) : QTableWidget(Parent), FPage(Page) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
}

bool TGridLayoutTable::Accepts(QObject* Source) const {
  // Reordering within the table is always accepted; a drag from the catalogue is accepted only
  // while something there is selected.
  if (Source == this) return true;
  return Source == FPage->lbAllFields && !FPage->lbAllFields->selectedItems().isEmpty();
}

void TGridLayoutTable::dragEnterEvent(QDragEnterEvent* Event) {
  if (Accepts(Event->source())) Event->acceptProposedAction();
  else Event->ignore();
}

void TGridLayoutTable::dragMoveEvent(QDragMoveEvent* Event) {
  if (Accepts(Event->source())) Event->acceptProposedAction();
  else Event->ignore();
}

void TGridLayoutTable::dropEvent(QDropEvent* Event) {
  QObject* source = Event->source();
  if (!Accepts(source)) return Event->ignore();
  // The drop is accepted but given no action, so the rows are changed only through the page's own
  // methods below.
  Event->setDropAction(Qt::IgnoreAction);
  Event->accept();
  // rowAt gives -1 below the last row. A reorder then goes to the end through MoveSelectedRowsTo,
  // and fields from the catalogue are appended.
  const int row = rowAt(Event->position().toPoint().y());
  if (source == this)
    FPage->MoveSelectedRowsTo(row);
  else if (row >= 0)
    FPage->InsertSelectedFieldsAt(row);
  else
    FPage->AddSelectedFields(false);
}

// ---- TGridConfigSubwizard ---------------------------------------------------------------------

TGridConfigSubwizard::TGridConfigSubwizard(QWidget* Owner)
    : TcxPageControlSubwizard(Owner), FDefaultLayout(BuiltInDefaultGridLayout) {
  pcMain = pagekit::AddPageControl(this, "GridConfigSubwizard");

  // The catalogue and the columns share the width; the buttons beside the columns take what
  // their captions need.
  tsGrid = pagekit::NewSheet(pcMain, "tsGrid");
  auto* gridSheet = new QGridLayout(tsGrid);
  gridSheet->setContentsMargins(8, 4, 8, 8);
  gridSheet->addWidget(new QLabel("Available Fields", tsGrid), 0, 0);
  lbAllFields = new TGridFieldList(this, tsGrid);
  lbAllFields->setObjectName("lbAllFields");
  gridSheet->addWidget(lbAllFields, 1, 0);
  btnAddSelected = new QPushButton("&Add Selected ->", tsGrid);
  btnAddSelected->setObjectName("btnAddSelected");
  gridSheet->addWidget(btnAddSelected, 2, 0);
  gridSheet->addWidget(new QLabel("Columns", tsGrid), 0, 1);
  gridLayout = new TGridLayoutTable(this, tsGrid);
  gridLayout->setObjectName("gridLayout");
  gridSheet->addWidget(gridLayout, 1, 1, 2, 1);
  // With stretches 2 and 3, the catalogue takes two fifths and the columns three fifths of the
  // width the button column leaves over.
  gridSheet->setColumnStretch(0, 2);
  gridSheet->setColumnStretch(1, 3);
  gridSheet->setRowStretch(1, 1);
  gridLayout->setColumnCount(4);
  gridLayout->setHorizontalHeaderLabels({"#", "Field", "Label", "Field ID"});
  // The ID stays hidden but is what GetLayoutText and SaveLayoutFile read, so every row must have
  // an item in this column.
  gridLayout->setColumnHidden(colFieldId, true);
  gridLayout->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridLayout->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Labels can be changed only through EditLabel, never in place.
  gridLayout->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridLayout->setShowGrid(false);
  // Row order is the column order of the export, so sorting must stay off.
  gridLayout->setSortingEnabled(false);
  gridLayout->verticalHeader()->setVisible(false);
  gridLayout->horizontalHeader()->setSectionsMovable(false);
  gridLayout->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  gridLayout->horizontalHeader()->setSectionResizeMode(colNumber, QHeaderView::ResizeToContents);

  auto* buttons = new QVBoxLayout;
  auto button = [this, buttons](const char* caption, const char* name) {
    auto* b = new QPushButton(caption, tsGrid);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  btnMoveUp = button("Move &Up", "btnMoveUp");
  btnMoveDown = button("Move &Down", "btnMoveDown");
  buttons->addSpacing(12);
  btnRemove = button("&Remove", "btnRemove");
  btnEditLabel = button("&Edit Label", "btnEditLabel");
  buttons->addSpacing(12);
  btnDefaults = button("Defaults", "btnDefaults");
  buttons->addStretch(1);
  gridSheet->addLayout(buttons, 1, 2, 2, 1);
  actLoadLayout = new QAction("&Load Layout...", gridLayout);
  actLoadLayout->setObjectName("actLoadLayout");
  actSaveLayout = new QAction("&Save Layout As...", gridLayout);
  actSaveLayout->setObjectName("actSaveLayout");
  gridLayout->addAction(actLoadLayout);
  gridLayout->addAction(actSaveLayout);
  // The two layout actions appear as the columns table's right-click menu.
  gridLayout->setContextMenuPolicy(Qt::ActionsContextMenu);

  tsOptions = pagekit::NewSheet(pcMain, "tsOptions");
  auto* optionsSheet = pagekit::NewColumn(tsOptions, 16, 16);
  // A check box stands indented under the question it answers.
  auto indented = [](QVBoxLayout* Column, QWidget* Box) {
    auto* row = new QHBoxLayout;
    row->addSpacing(16);
    row->addWidget(Box, 1);
    Column->addLayout(row);
  };
  lblOptions = new QLabel("Please select any of the following formatting options you would like.", tsOptions);
  lblOptions->setWordWrap(true);
  optionsSheet->addWidget(lblOptions);
  // Index 0 is separate company rows and index 1 is the header line; GetSeparateCompanyRows and
  // GetIncludeHeader depend on these positions.
  const char* captions[3] = {"Create &separate rows for companies", "Include &header line in export",
                             "[Formatting Option 2]"};
  for (int i = 0; i < 3; ++i) {
    chkOptions[i] = new QCheckBox(captions[i], tsOptions);
    chkOptions[i]->setObjectName(QString("chkOption%1").arg(i));
    indented(optionsSheet, chkOptions[i]);
  }
  // The third box starts hidden; SetOptionVisible, SetOptionCaption and SetOptionChecked can bring
  // it into use.
  chkOptions[2]->setVisible(false);
  optionsSheet->addSpacing(12);
  lblAutoUse = new QLabel("Would you like to automatically use your grid settings in subsequent exports?", tsOptions);
  lblAutoUse->setWordWrap(true);
  optionsSheet->addWidget(lblAutoUse);
  chkAutoUseSettings =
      pagekit::NewCheck(tsOptions, "chkAutoUseSettings", "Automatically &use grid settings in future exports");
  indented(optionsSheet, chkAutoUseSettings);
  optionsSheet->addStretch(1);

  // The button moves the catalogue cursor to the next entry after adding; a double-click adds
  // without moving it.
  connect(btnAddSelected, &QPushButton::clicked, this, [this] { AddSelectedFields(true); });
  connect(lbAllFields, &QListWidget::itemDoubleClicked, this, [this] { AddSelectedFields(false); });
  connect(gridLayout, &QTableWidget::itemDoubleClicked, this, [this] { RemoveSelectedRows(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveSelectedRows(); });
  connect(btnMoveUp, &QPushButton::clicked, this, [this] { MoveSelectedUp(); });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] { MoveSelectedDown(); });
  connect(btnEditLabel, &QPushButton::clicked, this, [this] { EditLabel(); });
  connect(btnDefaults, &QPushButton::clicked, this, [this] {
    // Empty text makes LoadLayout use FDefaultLayout.
    LoadLayout("");
    NotifyStateChanged();
  });
  connect(actLoadLayout, &QAction::triggered, this, [this] { LoadLayoutClick(); });
  connect(actSaveLayout, &QAction::triggered, this, [this] { SaveLayoutClick(); });
  connect(lbAllFields, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(gridLayout->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { GridSelectionChanged(); });
  // Puts the buttons in their first state, before anything is selected.
  UpdateActions();
}

// ---- the catalogue ----

void TGridConfigSubwizard::SetAvailableFields(const std::string& Text) {
  // Text is ";"-separated. A piece starting with "%" is a custom field, optionally with "|label".
  // E.g. "Email; %Color|Favourite colour; %Size" allows "email", "%color" and "%size", offers
  // custom fields "%Color" and "%Size", and labels them "Favourite colour" and "Size". FAllowed is
  // rebuilt on each call; an empty FAllowed lets every field through.
  FAvailableFields = Text;
  FAllowed.clear();
  std::stringstream in(Text);
  std::string piece;
  while (std::getline(in, piece, ';')) {
    piece = Trim(piece);
    if (piece.empty()) continue;
    if (piece[0] == '%') {
      const size_t bar = piece.find('|');
      const std::string id = bar == std::string::npos ? piece : piece.substr(0, bar);
      const std::string label = bar == std::string::npos ? piece.substr(1) : piece.substr(bar + 1);
      FAllowed.push_back(LowerCase(id));
      FCustomFields.push_back(id);
      if (!label.empty()) FCustomLabels[LowerCase(id)] = label;
    } else {
      FAllowed.push_back(LowerCase(piece));
    }
  }
}

void TGridConfigSubwizard::SetDefaultLayout(const std::string& Text) {
  // Empty text keeps the current default layout, which starts as BuiltInDefaultGridLayout.
  if (!Text.empty()) FDefaultLayout = Text;
}

// A custom field shows its stored label, or an empty text when it has none. A standard field shows
// DefaultFieldLabel, and an ID beginning "User" also shows a parameter named "CustomFieldName" +
// ID when one is set. E.g. User2 with "Region" gives that field's label followed by " (Region)".
std::string TGridConfigSubwizard::DisplayText(const std::string& FieldId) {
  if (!FieldId.empty() && FieldId[0] == '%') {
    const auto found = FCustomLabels.find(LowerCase(FieldId));
    return found == FCustomLabels.end() ? std::string() : found->second;
  }
  std::string text = DefaultFieldLabel(FieldId);
  if (FieldId.compare(0, 4, "User") == 0) {
    const std::string key = "CustomFieldName" + FieldId;
    // The page's own parameters are used when it has them; otherwise the host's, and with neither
    // no extra name is added.
    const std::string custom = Parameters ? GetParameter(key) : (Host ? Host->GetParameter(key) : std::string());
    if (!custom.empty()) text += " (" + custom + ")";
  }
  return text;
}

void TGridConfigSubwizard::AddField(const std::string& Id, bool Unfiltered) {
  // Unfiltered skips the FAllowed check; otherwise a non-empty FAllowed must hold the trimmed ID,
  // compared case-insensitively.
  if (!Unfiltered && !FAllowed.empty() && !Contains(FAllowed, Trim(Id))) return;
  FFieldIds.push_back(Id);
  const std::string display = DisplayText(Id);
  // The separator is added only before the next field that passes the filter. So a group whose
  // fields are all filtered out leaves no separator, and consecutive breaks give just one.
  if (FGroupBreak) {
    auto* separator = new QListWidgetItem(GroupSeparator, lbAllFields);
    separator->setData(FieldIndexRole, 0);
    FGroupBreak = false;
  }
  FDisplayTexts.push_back(display);
  auto* item = new QListWidgetItem(ToQString(display), lbAllFields);
  // Both vectors grew by one in this call, so size minus one is the new field's slot in each.
  item->setData(FieldIndexRole, static_cast<int>(FFieldIds.size() - 1));
}

void TGridConfigSubwizard::FillFieldList() {
  FGroupBreak = false;
  // RecordType is added first, ahead of any filter and outside every group.
  AddField("RecordType", true);
  FGroupBreak = true;
  std::stringstream in(StandardCatalogue);
  std::string word;
  while (in >> word) {
    if (word == "|") FGroupBreak = true;
    else AddField(word, false);
  }
  // Custom fields form the last group, in the order SetAvailableFields received them.
  if (UsesCustomFields()) {
    FGroupBreak = true;
    for (const std::string& id : FCustomFields) AddField(id, false);
  }
  FListFilled = true;
}

// Case-insensitive lookup of a slot. It returns 0 when nothing matches and never matches slot 0,
// so callers treat 0 or less as unknown.
int TGridConfigSubwizard::FieldIndex(const std::string& Id) const {
  for (size_t i = 1; i < FFieldIds.size(); ++i)
    if (SameText(FFieldIds[i], Id)) return static_cast<int>(i);
  return 0;
}

// ---- rows ----

void TGridConfigSubwizard::SetRow(int Row, const std::string& Field, const std::string& Label, const std::string& Id) {
  auto cell = [&](int column, const std::string& text) {
    // Existing items are reused, so a row rewritten by a swap or move keeps its items and only
    // their text and format change.
    QTableWidgetItem* item = gridLayout->item(Row, column);
    if (!item) {
      item = new QTableWidgetItem();
      gridLayout->setItem(Row, column, item);
    }
    item->setText(ToQString(text));
    return item;
  };
  // The number column shows the one-based position, e.g. row 0 shows "1".
  cell(colNumber, std::to_string(Row + 1));
  QTableWidgetItem* field = cell(colField, Field);
  QFont bold = field->font();
  bold.setBold(true);
  field->setFont(bold);
  QTableWidgetItem* label = cell(colLabel, Label);
  // A label that only repeats the field's name is greyed, so the user sees which were changed.
  if (Label == Field)
    label->setForeground(QColor::fromRgb(GridDefaultLabelColor));
  else
    label->setData(Qt::ForegroundRole, QVariant());
  cell(colFieldId, Id);
}

void TGridConfigSubwizard::AppendRow(const std::string& Field, const std::string& Label, const std::string& Id) {
  const int row = gridLayout->rowCount();
  gridLayout->insertRow(row);
  SetRow(row, Field, Label, Id);
}

// Needed after inserts and removals, because SetRow numbers only the row it writes.
void TGridConfigSubwizard::RenumberRows() {
  for (int r = 0; r < gridLayout->rowCount(); ++r)
    if (QTableWidgetItem* item = gridLayout->item(r, colNumber)) item->setText(QString::number(r + 1));
}

std::vector<int> TGridConfigSubwizard::SelectedRows() const {
  std::set<int> rows;
  // The set makes the result sorted and free of duplicates; MoveSelectedRowsTo and
  // GridSelectionChanged rely on this for binary_search.
  for (const QModelIndex& index : gridLayout->selectionModel()->selectedRows()) rows.insert(index.row());
  return {rows.begin(), rows.end()};
}

// Rows outside the table are dropped. FSelectionOrder is reset to the given order, so the first
// entry of Rows counts as the first selected.
void TGridConfigSubwizard::SelectRows(const std::vector<int>& Rows) {
  gridLayout->clearSelection();
  QItemSelection selection;
  for (int r : Rows) {
    if (r < 0 || r >= gridLayout->rowCount()) continue;
    selection.select(gridLayout->model()->index(r, 0), gridLayout->model()->index(r, gridLayout->columnCount() - 1));
  }
  gridLayout->selectionModel()->select(selection, QItemSelectionModel::Select);
  FSelectionOrder.clear();
  for (int r : Rows)
    if (r >= 0 && r < gridLayout->rowCount()) FSelectionOrder.push_back(r);
}

void TGridConfigSubwizard::FocusFirstSelected() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  gridLayout->selectionModel()->setCurrentIndex(gridLayout->model()->index(rows.front(), colField),
                                                QItemSelectionModel::NoUpdate);
}

// FSelectionOrder keeps the order in which rows were selected: deselected rows are dropped and
// newly selected ones appended. E.g. {3} becomes {3, 1} when row 1 is ctrl-clicked.
void TGridConfigSubwizard::GridSelectionChanged() {
  const std::vector<int> rows = SelectedRows();
  FSelectionOrder.erase(std::remove_if(FSelectionOrder.begin(), FSelectionOrder.end(),
                                       [&](int r) { return !std::binary_search(rows.begin(), rows.end(), r); }),
                        FSelectionOrder.end());
  for (int r : rows)
    if (std::find(FSelectionOrder.begin(), FSelectionOrder.end(), r) == FSelectionOrder.end()) FSelectionOrder.push_back(r);
  UpdateActions();
}

void TGridConfigSubwizard::UpdateActions() {
  const bool rowsSelected = !gridLayout->selectionModel()->selectedRows().isEmpty();
  btnAddSelected->setEnabled(!lbAllFields->selectedItems().isEmpty());
  btnRemove->setEnabled(rowsSelected);
  btnMoveUp->setEnabled(rowsSelected);
  btnMoveDown->setEnabled(rowsSelected);
  btnEditLabel->setEnabled(rowsSelected);
  actSaveLayout->setEnabled(gridLayout->rowCount() > 0);
  actLoadLayout->setEnabled(true);
  btnDefaults->setEnabled(true);
}

void TGridConfigSubwizard::LoadLayout(const std::string& Text) {
  TExportGridColumnList columns;
  // Must be set before LoadFromText, so custom columns in the text are read at all.
  columns.AllowCustomFields = UsesCustomFields();
  columns.LoadFromText(Text.empty() ? FDefaultLayout : Text);
  // Repainting is held off while all rows are rebuilt.
  gridLayout->setUpdatesEnabled(false);
  gridLayout->setRowCount(0);
  for (int32_t i = 0; i < columns.Count(); ++i) {
    const TExportGridColumn* column = columns.Items(i);
    if (column->IsCustom()) {
      const std::string& name = column->FieldName();
      // A custom name is stored with or without "%"; both forms map to one ID, e.g. "Color"
      // becomes "%Color".
      const std::string id = !name.empty() && name[0] == '%' ? name : "%" + name;
      const bool offered = std::any_of(FCustomFields.begin(), FCustomFields.end(),
                                       [&](const std::string& f) { return SameText(f, id); });
      // A custom column is kept only when SetAvailableFields offered that field, compared
      // case-insensitively.
      if (!offered) continue;
      const auto label = FCustomLabels.find(LowerCase(id));
      AppendRow(label == FCustomLabels.end() ? name : label->second, column->Label, id);
    } else {
      const std::string field = DefaultFieldLabel(column->FieldName());
      // A standard field without a default label is treated as unknown and left out.
      if (field.empty()) continue;
      AppendRow(field, column->Label, column->FieldName());
    }
  }
  gridLayout->setUpdatesEnabled(true);
  FSelectionOrder.clear();
  UpdateActions();
}

std::string TGridConfigSubwizard::GetLayoutText() const {
  TExportGridColumnList columns;
  for (int r = 0; r < gridLayout->rowCount(); ++r) {
    // Relies on SetRow having created every cell, which is true for each row this page adds.
    const std::string id = FromQString(gridLayout->item(r, colFieldId)->text());
    TExportGridColumn* column = columns.Add();
    // The "%" exists only in the page; e.g. ID "%Color" is saved as a custom column named "Color",
    // the form LoadLayout reads back.
    if (!id.empty() && id[0] == '%') {
      column->SetIsCustom(true);
      column->SetFieldName(id.substr(1));
    } else {
      column->SetFieldName(id);
    }
    column->Label = FromQString(gridLayout->item(r, colLabel)->text());
  }
  return columns.SaveToText();
}

// ---- options ----

bool TGridConfigSubwizard::GetIncludeHeader() const { return chkOptions[1]->isChecked(); }
void TGridConfigSubwizard::SetIncludeHeader(bool Value) { chkOptions[1]->setChecked(Value); }
bool TGridConfigSubwizard::GetSeparateCompanyRows() const { return chkOptions[0]->isChecked(); }
void TGridConfigSubwizard::SetSeparateCompanyRows(bool Value) { chkOptions[0]->setChecked(Value); }
bool TGridConfigSubwizard::GetAutoUseSettings() const { return chkAutoUseSettings->isChecked(); }
void TGridConfigSubwizard::SetAutoUseSettings(bool Value) { chkAutoUseSettings->setChecked(Value); }

void TGridConfigSubwizard::SetOptionCaption(int Index, const std::string& Caption) {
  // Indices outside 0 to 2 are ignored by the setters; GetOptionChecked returns false for them.
  if (Index >= 0 && Index < 3) chkOptions[Index]->setText(ToQString(Caption));
}
void TGridConfigSubwizard::SetOptionChecked(int Index, bool Value) {
  if (Index >= 0 && Index < 3) chkOptions[Index]->setChecked(Value);
}
void TGridConfigSubwizard::SetOptionVisible(int Index, bool Value) {
  if (Index >= 0 && Index < 3) chkOptions[Index]->setVisible(Value);
}
bool TGridConfigSubwizard::GetOptionChecked(int Index) const {
  return Index >= 0 && Index < 3 && chkOptions[Index]->isChecked();
}

// ---- the page protocol ----

void TGridConfigSubwizard::Start() {
  // The catalogue is filled only once, so later calls to SetAvailableFields do not change the
  // entries already listed.
  if (!FListFilled) FillFieldList();
  Reset();
  ShowPage(tsGrid);
  lbAllFields->clearSelection();
  if (lbAllFields->count() > 0) {
    // The first catalogue entry is selected, so "&Add Selected ->" is enabled straight away.
    lbAllFields->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
  }
  UpdateActions();
}

// Finishing from the options step is how the host learns the grid setup is done.
void TGridConfigSubwizard::NextPage() {
  if (CurrentPage() == tsGrid)
    GoToPage(tsOptions);
  else if (CurrentPage() == tsOptions)
    Finish();
}

bool TGridConfigSubwizard::IsPageComplete(QWidget* Page) {
  // The columns step is complete only while at least one row exists; the options step always is.
  if (Page == tsGrid) return gridLayout->rowCount() > 0;
  return Page == tsOptions;
}

std::string TGridConfigSubwizard::GetStepDescription() {
  return CurrentPage() == tsOptions ? "Grid setup - Options" : "Grid setup - Select fields";
}

// ---- commands ----

void TGridConfigSubwizard::AddSelectedFields(bool ForButton) {
  // Selected entries are appended in catalogue order, with separators skipped and duplicates
  // allowed. next is the first unselected real entry after the first selected one. E.g. with
  // entries 2 and 4 selected, next is 3; with 2 and 3 selected, next is 4.
  const int before = gridLayout->rowCount();
  gridLayout->clearSelection();
  QListWidgetItem* next = nullptr;
  bool seenSelected = false;
  for (int i = 0; i < lbAllFields->count(); ++i) {
    QListWidgetItem* entry = lbAllFields->item(i);
    const int index = entry->data(FieldIndexRole).toInt();
    if (entry->isSelected()) {
      seenSelected = true;
      if (index > 0) AppendRow(FDisplayTexts[static_cast<size_t>(index)], FDisplayTexts[static_cast<size_t>(index)],
                               FFieldIds[static_cast<size_t>(index)]);
    } else if (seenSelected && !next && index > 0) {
      next = entry;
    }
  }
  std::vector<int> added;
  // The rows appended in this call become the new table selection.
  for (int r = before; r < gridLayout->rowCount(); ++r) added.push_back(r);
  SelectRows(added);
  lbAllFields->clearSelection();
  // Only the button moves the catalogue cursor on, so repeated clicks add consecutive fields.
  if (ForButton && next) lbAllFields->setCurrentItem(next, QItemSelectionModel::ClearAndSelect);
  FocusFirstSelected();
  UpdateActions();
  NotifyStateChanged();
}

void TGridConfigSubwizard::InsertSelectedFieldsAt(int Row) {
  gridLayout->clearSelection();
  std::vector<int> indexes;
  for (int i = 0; i < lbAllFields->count(); ++i) {
    QListWidgetItem* entry = lbAllFields->item(i);
    const int index = entry->data(FieldIndexRole).toInt();
    if (entry->isSelected() && index > 0) indexes.push_back(index);
  }
  if (!indexes.empty()) {
    // Row is clamped to 0..rowCount. E.g. with 5 rows, two fields dropped at row 2 become rows 2
    // and 3, and the old rows 2 to 4 move to 4 to 6.
    Row = std::clamp(Row, 0, gridLayout->rowCount());
    std::vector<int> inserted;
    for (size_t k = 0; k < indexes.size(); ++k) {
      const int row = Row + static_cast<int>(k);
      const size_t index = static_cast<size_t>(indexes[k]);
      gridLayout->insertRow(row);
      SetRow(row, FDisplayTexts[index], FDisplayTexts[index], FFieldIds[index]);
      inserted.push_back(row);
    }
    RenumberRows();
    SelectRows(inserted);
  }
  lbAllFields->clearSelection();
  FocusFirstSelected();
  UpdateActions();
  NotifyStateChanged();
}

void TGridConfigSubwizard::RemoveSelectedRows() {
  const std::vector<int> rows = SelectedRows();
  // Does nothing, and does not notify, when the table is empty or nothing is selected.
  if (gridLayout->rowCount() == 0 || rows.empty()) return;
  const int lowest = rows.front();
  // Removal goes from the highest row down, so the lower indices are still valid when their turn
  // comes.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) gridLayout->removeRow(*r);
  RenumberRows();
  const int count = gridLayout->rowCount();
  // The row now at the lowest removed position is selected, or the last row if that position is
  // past the end. E.g. removing rows 3 and 4 of 5 leaves 3 rows and selects row 2.
  if (count == 0)
    SelectRows({});
  else
    SelectRows({lowest < count ? lowest : count - 1});
  FocusFirstSelected();
  UpdateActions();
  NotifyStateChanged();
}

namespace {

// The texts of one row apart from its number, which always follows the position.
struct TRowContent {
  QString Field, Label, Id;
};

}  // namespace

// Both rows are read before either is written, and SetRow reapplies the bold and grey formatting
// to the new text.
void TGridConfigSubwizard::SwapRows(int A, int B) {
  auto content = [this](int r) {
    return TRowContent{gridLayout->item(r, colField)->text(), gridLayout->item(r, colLabel)->text(),
                       gridLayout->item(r, colFieldId)->text()};
  };
  auto put = [this](int r, const TRowContent& c) {
    SetRow(r, FromQString(c.Field), FromQString(c.Label), FromQString(c.Id));
  };
  const TRowContent a = content(A), b = content(B);
  put(A, b);
  put(B, a);
}

void TGridConfigSubwizard::MoveSelectedUp() {
  const int count = gridLayout->rowCount();
  const std::vector<int> rows = SelectedRows();
  // If the top row is selected nothing moves, so the selected rows always move together.
  if (count < 2 || rows.empty() || rows.front() == 0) return;
  std::vector<int> moved;
  // Ascending swaps carry each row over its upper neighbour. E.g. selected rows 1 and 2 of A B C
  // become rows 0 and 1, giving B C A.
  for (int r : rows) {
    SwapRows(r - 1, r);
    moved.push_back(r - 1);
  }
  SelectRows(moved);
  FocusFirstSelected();
  NotifyStateChanged();
}

void TGridConfigSubwizard::MoveSelectedDown() {
  const int count = gridLayout->rowCount();
  const std::vector<int> rows = SelectedRows();
  // If the bottom row is selected nothing moves; the swaps then run from the highest row down,
  // mirroring MoveSelectedUp.
  if (count < 2 || rows.empty() || rows.back() == count - 1) return;
  std::vector<int> moved;
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    SwapRows(*r + 1, *r);
    moved.insert(moved.begin(), *r + 1);
  }
  SelectRows(moved);
  FocusFirstSelected();
  NotifyStateChanged();
}

void TGridConfigSubwizard::MoveSelectedRowsTo(int Row) {
  const int count = gridLayout->rowCount();
  const std::vector<int> rows = SelectedRows();
  // A row outside 0..count means the end. A drop onto the row selected first is ignored, so it
  // does not move.
  const int target = Row < 0 || Row > count ? count : Row;
  if (rows.empty() || count < 2) return;
  if (!FSelectionOrder.empty() && FSelectionOrder.front() == target) return;
  std::vector<TRowContent> all, taken, rest;
  for (int r = 0; r < count; ++r)
    all.push_back({gridLayout->item(r, colField)->text(), gridLayout->item(r, colLabel)->text(),
                   gridLayout->item(r, colFieldId)->text()});
  for (int r = 0; r < count; ++r)
    (std::binary_search(rows.begin(), rows.end(), r) ? taken : rest).push_back(all[static_cast<size_t>(r)]);
  // The target counts positions in the full table but is applied to the unselected rows. E.g. with
  // A B C D E, selecting B and D and dropping on row 4 leaves A C E with the insert point min(4,
  // 3) = 3, giving A C E B D.
  const size_t at = std::min(static_cast<size_t>(target), rest.size());
  rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), taken.begin(), taken.end());
  for (int r = 0; r < count; ++r) {
    const TRowContent& c = rest[static_cast<size_t>(r)];
    const TRowContent& old = all[static_cast<size_t>(r)];
    // Only rows whose content changed are rewritten.
    if (c.Field != old.Field || c.Label != old.Label || c.Id != old.Id)
      SetRow(r, FromQString(c.Field), FromQString(c.Label), FromQString(c.Id));
  }
  std::vector<int> moved;
  for (size_t k = 0; k < taken.size(); ++k) moved.push_back(static_cast<int>(at + k));
  SelectRows(moved);
  FocusFirstSelected();
  NotifyStateChanged();
}

void TGridConfigSubwizard::EditLabel() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  bool ok = false;
  // The prompt starts from the first selected row's label; the text entered is given to every
  // selected row, and cancelling changes nothing.
  const QString text = QInputDialog::getText(this, "Edit field label", "Enter new field label", QLineEdit::Normal,
                                             gridLayout->item(rows.front(), colLabel)->text(), &ok);
  if (!ok) return;
  for (int r : rows)
    SetRow(r, FromQString(gridLayout->item(r, colField)->text()), FromQString(text),
           FromQString(gridLayout->item(r, colFieldId)->text()));
  NotifyStateChanged();
}

void TGridConfigSubwizard::LoadLayoutFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  // A file that cannot be opened throws before the table is cleared, so the current rows stay.
  if (!in) throw EFOpenError("Cannot open file \"" + FileName + "\".");
  gridLayout->setRowCount(0);
  std::string line;
  // Each line is "ID:label". Lines with no colon or starting with one are skipped, as are IDs that
  // FieldIndex does not know; the filter of SetAvailableFields is not applied here.
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    const std::string id = Trim(line.substr(0, colon));
    const std::string label = Trim(line.substr(colon + 1));
    // Custom IDs keep their "%" in FFieldIds, so a line such as "%Color:Shade" still matches.
    const int index = FieldIndex(id);
    if (index <= 0) continue;
    AppendRow(FDisplayTexts[static_cast<size_t>(index)], label, FFieldIds[static_cast<size_t>(index)]);
  }
  FSelectionOrder.clear();
  UpdateActions();
  NotifyStateChanged();
}

void TGridConfigSubwizard::SaveLayoutFile(const std::string& FileName) const {
  std::string text;
  // Writes one "ID:label" line per row, ending in CR LF, the form LoadLayoutFile reads back.
  for (int r = 0; r < gridLayout->rowCount(); ++r)
    text += FromQString(gridLayout->item(r, colFieldId)->text()) + ":" +
            FromQString(gridLayout->item(r, colLabel)->text()) + "\r\n";
  SaveTextFile(FileName, text);
}

namespace {

// The layout file to load (one that exists) or to save as; false when the user chose none.
bool ChooseGridLayoutFile(QWidget* Parent, bool Save, std::string& FileName) {
  QFileDialog dialog(Parent, Save ? "Save Layout As" : "Load Layout");
  dialog.setObjectName(Save ? "SaveLayoutDialog" : "OpenLayoutDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Loading accepts only a file that exists; saving allows a new name and adds
  // GridLayoutFileExtension when none is typed.
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(GridLayoutFileExtension);
  dialog.setNameFilter(ToQtFileFilter(GridLayoutFileFilter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = FromQString(dialog.selectedFiles().first());
  return true;
}

}  // namespace

void TGridConfigSubwizard::LoadLayoutClick() {
  std::string fileName;
  if (!ChooseGridLayoutFile(this, false, fileName)) return;
  // An Exception raised while loading is shown as a message instead of leaving this slot.
  try {
    LoadLayoutFile(fileName);
  } catch (const Exception& e) {
    ShowErrorMessage(e.Message);
  }
}

void TGridConfigSubwizard::SaveLayoutClick() {
  std::string fileName;
  if (!ChooseGridLayoutFile(this, true, fileName)) return;
  // As with loading, a failing save is shown as a message and the rows are left as they are.
  try {
    SaveLayoutFile(fileName);
  } catch (const Exception& e) {
    ShowErrorMessage(e.Message);
  }
}
