/*
 * Merges two or more contacts by gathering each field's distinct values into an editable combo
 * box, and every contact's phones and venues into deduplicated keep and discard lists.
 * MergeContacts sets the order of work: it lays out the custom boxes, feeds every contact through
 * AddCandidate and AddDistinct, splits the lists with FillGroup, then asks ResolveDefaults to
 * preselect a value everywhere and report any disagreement. The dialog runs only on disagreement;
 * otherwise the preselections are taken as they stand. The merged contact is read from the boxes'
 * current text and the first six kept items of each list, so typed edits count.
 */
#include "capture/app/forms/MergeFrm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "components/records/CustomFields.h"
#include "components/records/zanContact.h"
#include "components/base/text/kvrStrUtils.h"
#include "ui/SheetScrollArea.h"
#include "ui/uiStrings.h"

namespace {

// The most items a keep list holds; FillGroup, MoveToKeep and ListTexts all cap at it, matching
// the "up to 6" captions.
constexpr int kMaxKept = 6;
// The most custom-field boxes LayoutCustomBoxes makes; names past the sixteenth get no box and are
// not carried into the merged contact.
constexpr int kMaxCustomBoxes = 16;

// Equality with letter case ignored; whitespace is compared as it stands.
bool SameText(const std::string& A, const std::string& B) { return LowerCase(A) == LowerCase(B); }

// A value of spaces only counts as blank, so it becomes the empty candidate rather than a value of
// its own.
bool IsBlank(const std::string& Text) { return Trim(Text).empty(); }

std::string ItemText(const QComboBox* Box, int Index) { return FromQString(Box->itemText(Index)); }

// Adds Text to the candidate list unless it is there already (letter case ignored).
void AddDistinct(std::vector<std::string>& List, const std::string& Text) {
  // The first spelling seen wins; a later one differing only in letter case is dropped.
  for (const std::string& item : List)
    if (SameText(item, Text)) return;
  List.push_back(Text);
}

// The first six candidates to be kept, the rest to be discarded.
void FillGroup(const std::vector<std::string>& Candidates, QListWidget* Keep, QListWidget* Discard) {
  for (const std::string& text : Candidates) {
    // Keep only grows inside this loop, so with eight candidates the first six land in Keep and
    // the last two in Discard; Keep is expected to start empty.
    QListWidget* list = Keep->count() < kMaxKept ? Keep : Discard;
    list->addItem(ToQString(text));
  }
}

// Selects the item at Index, or the last one when Index is past the end.
void SelectNear(QListWidget* List, int Index) {
  if (List->count() == 0) return;
  // After a takeItem the same row holds the next item; when the last row was taken, min picks the
  // new last row, e.g. taking row 2 of three leaves two items and selects row 1.
  List->setCurrentRow(std::min(Index, List->count() - 1));
}

void MoveToDiscard(QListWidget* Keep, QListWidget* Discard) {
  // With no selection nothing moves; CanMove keeps the button disabled in that state.
  const int row = Keep->currentRow();
  if (row < 0) return;
  QListWidgetItem* item = Keep->takeItem(row);
  // The moved item stays selected in Discard, so the opposite button can move it straight back.
  Discard->addItem(item);
  Discard->setCurrentItem(item);
  SelectNear(Keep, row);
}

void MoveToKeep(QListWidget* Keep, QListWidget* Discard) {
  const int row = Discard->currentRow();
  if (row < 0) return;
  QListWidgetItem* item = Discard->takeItem(row);
  // Keep never exceeds six: while there is room the item is appended; once full it swaps places
  // with the selected keep item, or the last one when none is selected, and that item goes to
  // Discard.
  if (Keep->count() < kMaxKept) {
    Keep->addItem(item);
    Keep->setCurrentItem(item);
  } else {
    int replaced = Keep->currentRow();
    if (replaced < 0) replaced = Keep->count() - 1;
    QListWidgetItem* old = Keep->takeItem(replaced);
    // Inserting at the same row keeps the others' order: with six kept and row 2 selected, the new
    // item becomes row 2 and the old row 2 goes to the end of Discard.
    Keep->insertItem(replaced, item);
    Keep->setCurrentItem(item);
    Discard->addItem(old);
  }
  // The discard selection moves to whatever now sits at the taken row, or the last row, so
  // repeated clicks work down the list.
  SelectNear(Discard, row);
}

// A move needs a non-empty source list with a selected row; UpdateActions enables each button from
// its source list.
bool CanMove(const QListWidget* From) { return From->count() > 0 && From->currentRow() >= 0; }

// A box's preselection; true when its candidates disagree.
bool ResolveBox(QComboBox* Box) {
  const int count = Box->count();
  if (count == 0) return false;
  // One candidate means every contact agreed: a blank one is removed so the box shows empty
  // instead of an empty item, and a real value is selected.
  if (count == 1) {
    if (IsBlank(ItemText(Box, 0))) {
      Box->clear();
      Box->setEditText(QString());
    } else {
      Box->setCurrentIndex(0);
    }
    return false;
  }
  // AddCandidate keeps the empty candidate at index 0, so a non-blank first item means at least
  // two different real values; that is a conflict, with the earliest contact's value preselected.
  if (!IsBlank(ItemText(Box, 0))) {
    Box->setCurrentIndex(0);
    return true;
  }
  // With a blank first item the first real value is preselected, and only a third item makes a
  // conflict: "", "Acme" resolves silently, while "", "Acme", "Acme Inc" asks the user. A blank
  // against a value never counts as disagreement.
  Box->setCurrentIndex(1);
  return count > 2;
}

// A group's state; true when any candidate starts out discarded, so that no number or venue
// is dropped without the user seeing it.
bool ResolveGroup(QListWidget* Keep, QListWidget* Discard) {
  // FillGroup fills Keep first, so an empty Keep means the group had no candidates at all; both
  // lists are then disabled.
  if (Keep->count() == 0) {
    Keep->setEnabled(false);
    Discard->setEnabled(false);
  }
  // True exactly when there were more than six distinct candidates.
  return Discard->count() > 0;
}

std::vector<std::string> ListTexts(const QListWidget* List, int Max) {
  std::vector<std::string> texts;
  // Reads at most Max items from the top, the rows the merged contact will keep.
  for (int i = 0; i < List->count() && i < Max; ++i) texts.push_back(FromQString(List->item(i)->text()));
  return texts;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The dialog

TMergeForm::TMergeForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("MergeForm");
  setWindowTitle("Merge: Resolve Fields");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  pnlFields = new QWidget(this);
  pnlFields->setObjectName("pnlFields");
  cbName = NewFieldBox(pnlFields, "cbName", "Name");
  cbTitle = NewFieldBox(pnlFields, "cbTitle", "Title");
  cbDepartment = NewFieldBox(pnlFields, "cbDepartment", "Department");
  cbCompany = NewFieldBox(pnlFields, "cbCompany", "Company");
  cbAddress1 = NewFieldBox(pnlFields, "cbAddress1", "Address1");
  cbAddress2 = NewFieldBox(pnlFields, "cbAddress2", "Address2");
  cbCity = NewFieldBox(pnlFields, "cbCity", "City");
  cbState = NewFieldBox(pnlFields, "cbState", "State");
  cbZip = NewFieldBox(pnlFields, "cbZip", "Zip");
  cbCountry = NewFieldBox(pnlFields, "cbCountry", "Country");
  cbWeb = NewFieldBox(pnlFields, "cbWeb", "Web");
  cbEmail = NewFieldBox(pnlFields, "cbEmail", "Email");

  // The row height comes from a real box's size hint, and NewRowsGrid derives its vertical gap as
  // RowStep - RowHeight, i.e. 6; both values must be set before either grid is made.
  RowHeight = cbName->sizeHint().height();
  RowStep = RowHeight + 6;

  // The fixed boxes in the same rows as the custom ones: full-width rows and pairs.
  auto* fixedRows = NewRowsGrid();
  // Each inner list is one grid row: a single box spans both columns, and two boxes fill left and
  // right, the same scheme LayoutCustomBoxes uses for custom boxes.
  const std::vector<std::vector<QComboBox*>> rows = {
      {cbName}, {cbTitle, cbDepartment}, {cbCompany}, {cbAddress1}, {cbAddress2}, {cbCity, cbState}, {cbZip, cbCountry},
      {cbWeb, cbEmail}};
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const auto& boxes = rows[static_cast<size_t>(row)];
    if (boxes.size() == 1) {
      fixedRows->addWidget(boxes[0], row, 0, 1, 2);
    } else {
      fixedRows->addWidget(boxes[0], row, 0);
      fixedRows->addWidget(boxes[1], row, 1);
    }
  }
  // The custom panel starts with an empty grid; LayoutCustomBoxes fills it later.
  pnlCustomFields = new QWidget(pnlFields);
  pnlCustomFields->setObjectName("pnlCustomFields");
  pnlCustomFields->setLayout(NewRowsGrid());
  auto* fields = new QVBoxLayout(pnlFields);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(0);
  fields->addLayout(fixedRows);
  fields->addWidget(pnlCustomFields);
  // The stretch keeps the rows packed at the top when the sheet is taller than they need.
  fields->addStretch();

  // The phone and venue groups on the right.
  auto makeGroup = [&](const char* Name, const char* Caption, QListWidget*& Keep, QListWidget*& Discard,
                       const char* KeepName, const char* DiscardName, const char* KeepHint, const char* DiscardHint,
                       QAction*& KeepAction, QAction*& DiscardAction, const char* KeepActName,
                       const char* DiscardActName) {
    // Builds one group; the lists and actions come back through the reference parameters into the
    // form's members, which the connects below rely on.
    auto* group = new QGroupBox(Caption, this);
    group->setObjectName(Name);
    auto* keepLabel = new QLabel("Keep (up to 6)", group);
    auto* discardLabel = new QLabel("Discard", group);
    Keep = new QListWidget(group);
    Keep->setObjectName(KeepName);
    Keep->setToolTip(KeepHint);
    Discard = new QListWidget(group);
    Discard->setObjectName(DiscardName);
    Discard->setToolTip(DiscardHint);
    // "<-" moves the discard selection into Keep and "->" moves the keep selection out; the
    // actions belong to the dialog and appear through the tool buttons.
    KeepAction = new QAction("<-", this);
    KeepAction->setObjectName(KeepActName);
    DiscardAction = new QAction("->", this);
    DiscardAction->setObjectName(DiscardActName);
    auto* keepButton = new QToolButton(group);
    keepButton->setDefaultAction(KeepAction);
    auto* discardButton = new QToolButton(group);
    discardButton->setDefaultAction(DiscardAction);
    for (QListWidget* list : {Keep, Discard}) {
      // A group keeps its lists low enough that both groups and the buttons fit a small screen.
      list->setMinimumHeight(2 * list->fontMetrics().height());
      // Each selection change re-evaluates which moves are possible.
      connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    }
    auto* moves = new QVBoxLayout;
    moves->addSpacing(6);
    moves->addWidget(keepButton);
    moves->addWidget(discardButton);
    moves->addStretch();
    auto* grid = new QGridLayout(group);
    grid->addWidget(keepLabel, 0, 0);
    grid->addWidget(discardLabel, 0, 2);
    grid->addWidget(Keep, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(Discard, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    return group;
  };
  grpPhones = makeGroup("grpPhones", "Phones", lbPhoneKeep, lbPhoneDiscard, "lbPhoneKeep", "lbPhoneDiscard",
                        "Phone numbers to keep (up to 6)", "Phone numbers to discard", actPhoneKeep, actPhoneDiscard,
                        "actPhoneKeep", "actPhoneDiscard");
  grpVenues = makeGroup("grpVenues", "Venues", lbVenueKeep, lbVenueDiscard, "lbVenueKeep", "lbVenueDiscard",
                        "Venues to keep (up to 6)", "Venues to discard", actVenueKeep, actVenueDiscard, "actVenueKeep",
                        "actVenueDiscard");
  connect(actPhoneKeep, &QAction::triggered, this, [this] { actPhoneKeepExecute(); });
  connect(actPhoneDiscard, &QAction::triggered, this, [this] { actPhoneDiscardExecute(); });
  connect(actVenueKeep, &QAction::triggered, this, [this] { actVenueKeepExecute(); });
  connect(actVenueDiscard, &QAction::triggered, this, [this] { actVenueDiscardExecute(); });

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // MergeContacts looks only at whether exec returned Accepted.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The fields scroll when the dialog is lower than all their rows (sixteen custom fields, a
  // small screen); the groups share the height on the right, the buttons sit below.
  scrFields = new TSheetScrollArea(pnlFields, this);
  scrFields->setObjectName("scrFields");
  auto* groups = new QVBoxLayout;
  groups->setContentsMargins(0, 4, 0, 0);
  // Equal stretch makes the two groups share the right pane's height, and the panes layout gives
  // the groups stretch 1 and the fields none.
  groups->addWidget(grpPhones, 1);
  groups->addWidget(grpVenues, 1);
  auto* panes = new QHBoxLayout;
  panes->setSpacing(4);
  panes->addWidget(scrFields);
  panes->addLayout(groups, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 8);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* dialog = new QVBoxLayout(this);
  dialog->setContentsMargins(0, 0, 8, 0);
  dialog->addLayout(panes, 1);
  dialog->addLayout(buttons);

  // The designed minimum; showEvent lowers it to the screen's room when the screen is smaller.
  setMinimumSize(645, 455);
  // Runs while the lists are still empty, so all four moves start disabled.
  UpdateActions();
}

void TMergeForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, e.g. restoring a minimised window; only a
  // show from the program sizes and centres the dialog, so a later restore keeps the user's size.
  if (Event->spontaneous()) return;
  // All the rows where the screen has room for them, never less than the minimum the screen
  // allows, centred on the screen.
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Room is the available screen area less the window frame, the most the client area can take.
    const QSize room = area.size() - (frameGeometry().size() - size());
    // E.g. with 700 by 400 pixels of room the minimum becomes 645 by 400, so the dialog still fits
    // and the fields scroll.
    setMinimumSize(QSize(645, 455).boundedTo(room));
    // The dialog tries for its full size hint, never below the minimum and never beyond the room.
    resize(sizeHint().expandedTo(minimumSize()).boundedTo(room));
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }
}

QGridLayout* TMergeForm::NewRowsGrid() {
  // Two columns of the pairs' widths with the layout values' gaps; a full-width row spans both.
  auto* grid = new QGridLayout;
  // Both grids share these margins and gaps, so fixed and custom boxes line up in the same two
  // columns.
  grid->setContentsMargins(CustomLeft, CustomTop, 8, 0);
  // 175 - 8 - 161 gives a 6-pixel gap, putting the right column's left edge at PairRightLeft.
  grid->setHorizontalSpacing(PairRightLeft - CustomLeft - PairLeftWidth);
  grid->setVerticalSpacing(RowStep - RowHeight);
  grid->setColumnMinimumWidth(0, PairLeftWidth);
  grid->setColumnMinimumWidth(1, PairRightWidth);
  // The empty third column takes any extra width, so the two box columns keep their widths.
  grid->setColumnStretch(2, 1);
  return grid;
}

TMergeForm::~TMergeForm() = default;

QComboBox* TMergeForm::NewFieldBox(QWidget* Parent, const char* Name, const char* Hint) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(Name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setToolTip(Hint);
  FitToColumns(box);
  return box;
}

void TMergeForm::FitToColumns(QComboBox* Box) {
  // The columns give the boxes their widths, whatever their candidates' lengths.
  Box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  Box->setMinimumWidth(0);
}

void TMergeForm::LayoutCustomBoxes(int Count) {
  // Negative counts give no boxes and counts above sixteen give sixteen.
  const int n = std::clamp(Count, 0, kMaxCustomBoxes);
  while (static_cast<int>(CustomBoxes.size()) > n) {
    // Boxes are freed from the end, so the lowest-indexed boxes survive with their contents.
    delete CustomBoxes.back();
    CustomBoxes.pop_back();
  }
  while (static_cast<int>(CustomBoxes.size()) < n) {
    auto* box = new QComboBox(pnlCustomFields);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    FitToColumns(box);
    CustomBoxes.push_back(box);
  }
  // From nine on, n - (16 - n) = 2n - 16 boxes pair up, always an even number: 10 boxes give 6
  // full rows plus two rows of pairs, eight rows in all; 16 give eight rows of pairs.
  const int fullRows = n <= 8 ? n : kMaxCustomBoxes - n;
  auto* grid = static_cast<QGridLayout*>(pnlCustomFields->layout());
  // Every box leaves the grid first, so reused boxes can be placed anew without sitting in the
  // layout twice.
  for (QComboBox* box : CustomBoxes) grid->removeWidget(box);
  int row = 0;
  bool left = true;
  // Tab order continues from the last fixed box, so the custom boxes come after Email.
  QWidget* previous = cbEmail;
  for (int i = 0; i < n; ++i) {
    QComboBox* box = CustomBoxes[static_cast<size_t>(i)];
    // Name and Tag follow the position, so a reused box takes its current index.
    box->setObjectName(QString("cbCustom%1").arg(i));
    box->setProperty("Tag", i);
    if (i < fullRows) {
      grid->addWidget(box, row++, 0, 1, 2);
    } else if (left) {
      grid->addWidget(box, row, 0);
      left = false;
    } else {
      grid->addWidget(box, row++, 1);
      left = true;
    }
    // Tab order follows the index.
    setTabOrder(previous, box);
    previous = box;
    // A box created after its parent is already visible stays hidden until shown, so each is shown
    // explicitly.
    box->show();
  }
}

void TMergeForm::UpdateActions() {
  // Each move is enabled by its source list: Keep by the discard list, Discard by the keep list.
  actPhoneKeep->setEnabled(CanMove(lbPhoneDiscard));
  actPhoneDiscard->setEnabled(CanMove(lbPhoneKeep));
  actVenueKeep->setEnabled(CanMove(lbVenueDiscard));
  actVenueDiscard->setEnabled(CanMove(lbVenueKeep));
}

void TMergeForm::actPhoneKeepExecute() {
  // Every move is followed by UpdateActions, since a move can empty a list or change its
  // selection.
  MoveToKeep(lbPhoneKeep, lbPhoneDiscard);
  UpdateActions();
}

void TMergeForm::actPhoneDiscardExecute() {
  MoveToDiscard(lbPhoneKeep, lbPhoneDiscard);
  UpdateActions();
}

void TMergeForm::actVenueKeepExecute() {
  MoveToKeep(lbVenueKeep, lbVenueDiscard);
  UpdateActions();
}

void TMergeForm::actVenueDiscardExecute() {
  MoveToDiscard(lbVenueKeep, lbVenueDiscard);
  UpdateActions();
}

// ---------------------------------------------------------------------------------------------
// The merge

void AddCandidate(QComboBox* Box, const std::string& Value) {
  if (!IsBlank(Value)) {
    for (int i = 0; i < Box->count(); ++i)
      if (SameText(ItemText(Box, i), Value)) return;
    Box->addItem(ToQString(Value));
    return;
  }
  // A blank value adds an empty item only when none exists yet, and always at index 0, which
  // ResolveBox relies on.
  if (Box->count() == 0) Box->addItem(QString());
  else if (!IsBlank(ItemText(Box, 0))) Box->insertItem(0, QString());
}

bool ResolveDefaults(TMergeForm& Form) {
  bool conflict = false;
  // Every box is resolved even after a conflict is found; the call comes first in each || so
  // short-circuiting never skips it.
  for (QComboBox* box : {Form.cbName, Form.cbTitle, Form.cbDepartment, Form.cbCompany, Form.cbAddress1, Form.cbAddress2,
                         Form.cbCity, Form.cbState, Form.cbZip, Form.cbCountry, Form.cbWeb, Form.cbEmail})
    conflict = ResolveBox(box) || conflict;
  for (QComboBox* box : Form.CustomBoxes) conflict = ResolveBox(box) || conflict;
  conflict = ResolveGroup(Form.lbPhoneKeep, Form.lbPhoneDiscard) || conflict;
  conflict = ResolveGroup(Form.lbVenueKeep, Form.lbVenueDiscard) || conflict;
  // ResolveGroup may disable lists, so the move buttons are re-evaluated afterwards.
  Form.UpdateActions();
  return conflict;
}

bool MergeContacts(TzanContactList& Contacts, const std::vector<std::string>& CustomNames,
                   std::unique_ptr<TzanContact>& Merged) {
  // Cleared first so that every false return leaves Merged empty.
  Merged.reset();
  if (Contacts.Count() < 2) return false;
  TMergeForm form;
  // Boxes must exist before any candidates are added to them.
  form.LayoutCustomBoxes(static_cast<int>(CustomNames.size()));
  const size_t customCount = form.CustomBoxes.size();
  // The field name as tooltip is the only label a custom box gets.
  for (size_t i = 0; i < customCount; ++i) form.CustomBoxes[i]->setToolTip(ToQString(CustomNames[i]));

  std::vector<std::string> phones, venues;
  for (int c = 0; c < Contacts.Count(); ++c) {
    const TzanContact& contact = *Contacts.Items(c);
    AddCandidate(form.cbName, contact.Name.GetAsString());
    AddCandidate(form.cbTitle, contact.JobTitle);
    AddCandidate(form.cbDepartment, contact.Department);
    AddCandidate(form.cbCompany, contact.Company);
    AddCandidate(form.cbAddress1, contact.Address1);
    AddCandidate(form.cbAddress2, contact.Address2);
    AddCandidate(form.cbCity, contact.City);
    AddCandidate(form.cbState, contact.State);
    AddCandidate(form.cbZip, contact.Zip);
    AddCandidate(form.cbCountry, contact.Country);
    AddCandidate(form.cbWeb, contact.Website);
    AddCandidate(form.cbEmail, contact.Email);
    for (size_t i = 0; i < customCount; ++i)
      AddCandidate(form.CustomBoxes[i], contact.CustomFieldValues.GetValue(CustomNames[i]));
    for (int p = 0; p < contact.PhoneCount(); ++p) AddDistinct(phones, contact.GetPhoneText(p));
    for (int v = 0; v < contact.VenueList.Count(); ++v) {
      // Venues are compared by display text, empty texts are skipped, and the kept texts are
      // parsed back into venues further down.
      const std::string venue = FormatVenueDisplayText(contact.VenueList.GetVenue(v));
      if (!venue.empty()) AddDistinct(venues, venue);
    }
  }
  FillGroup(phones, form.lbPhoneKeep, form.lbPhoneDiscard);
  FillGroup(venues, form.lbVenueKeep, form.lbVenueDiscard);

  // The dialog runs only when ResolveDefaults reports a disagreement; otherwise the preselected
  // values are merged directly. A cancelled dialog returns false with Merged still empty.
  if (ResolveDefaults(form) && form.exec() != QDialog::Accepted) return false;

  auto merged = std::make_unique<TzanContact>();
  // The current text is whatever the box shows, whether preselected, picked from the list or
  // typed.
  auto text = [](const QComboBox* box) { return FromQString(box->currentText()); };
  merged->Name.SetAsString(text(form.cbName));
  merged->JobTitle = text(form.cbTitle);
  merged->Department = text(form.cbDepartment);
  merged->Company = text(form.cbCompany);
  merged->Address1 = text(form.cbAddress1);
  merged->Address2 = text(form.cbAddress2);
  merged->City = text(form.cbCity);
  merged->State = text(form.cbState);
  merged->Zip = text(form.cbZip);
  merged->Country = text(form.cbCountry);
  merged->Website = text(form.cbWeb);
  merged->Email = text(form.cbEmail);
  // Only the first six kept items are read, and each phone is added with kind 0.
  for (const std::string& phone : ListTexts(form.lbPhoneKeep, kMaxKept)) merged->AddPhone(phone, 0);
  for (const std::string& venue : ListTexts(form.lbVenueKeep, kMaxKept))
    merged->VenueList.Add(ParseVenueDisplayText(venue));
  for (size_t i = 0; i < customCount; ++i)
    merged->CustomFieldValues.SetValue(CustomNames[i], text(form.CustomBoxes[i]));
  Merged = std::move(merged);
  return true;
}
