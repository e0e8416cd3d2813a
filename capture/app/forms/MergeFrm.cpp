#include "capture/app/forms/MergeFrm.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

#include "components/records/CustomFields.h"
#include "components/records/zanContact.h"
#include "components/base/text/kvrStrUtils.h"
#include "ui/uiStrings.h"

namespace {

constexpr int kMaxKept = 6;
constexpr int kMaxCustomBoxes = 16;

bool SameText(const std::string& A, const std::string& B) { return LowerCase(A) == LowerCase(B); }

bool IsBlank(const std::string& Text) { return Trim(Text).empty(); }

std::string ItemText(const QComboBox* Box, int Index) { return FromQString(Box->itemText(Index)); }

// Adds Text to the candidate list unless it is there already (letter case ignored).
void AddDistinct(std::vector<std::string>& List, const std::string& Text) {
  for (const std::string& item : List)
    if (SameText(item, Text)) return;
  List.push_back(Text);
}

// The first six candidates to be kept, the rest to be discarded.
void FillGroup(const std::vector<std::string>& Candidates, QListWidget* Keep, QListWidget* Discard) {
  for (const std::string& text : Candidates) {
    QListWidget* list = Keep->count() < kMaxKept ? Keep : Discard;
    list->addItem(ToQString(text));
  }
}

// Selects the item at Index, or the last one when Index is past the end.
void SelectNear(QListWidget* List, int Index) {
  if (List->count() == 0) return;
  List->setCurrentRow(std::min(Index, List->count() - 1));
}

void MoveToDiscard(QListWidget* Keep, QListWidget* Discard) {
  const int row = Keep->currentRow();
  if (row < 0) return;
  QListWidgetItem* item = Keep->takeItem(row);
  Discard->addItem(item);
  Discard->setCurrentItem(item);
  SelectNear(Keep, row);
}

void MoveToKeep(QListWidget* Keep, QListWidget* Discard) {
  const int row = Discard->currentRow();
  if (row < 0) return;
  QListWidgetItem* item = Discard->takeItem(row);
  if (Keep->count() < kMaxKept) {
    Keep->addItem(item);
    Keep->setCurrentItem(item);
  } else {
    int replaced = Keep->currentRow();
    if (replaced < 0) replaced = Keep->count() - 1;
    QListWidgetItem* old = Keep->takeItem(replaced);
    Keep->insertItem(replaced, item);
    Keep->setCurrentItem(item);
    Discard->addItem(old);
  }
  SelectNear(Discard, row);
}

bool CanMove(const QListWidget* From) { return From->count() > 0 && From->currentRow() >= 0; }

// A box's preselection; true when its candidates disagree.
bool ResolveBox(QComboBox* Box) {
  const int count = Box->count();
  if (count == 0) return false;
  if (count == 1) {
    if (IsBlank(ItemText(Box, 0))) {
      Box->clear();
      Box->setEditText(QString());
    } else {
      Box->setCurrentIndex(0);
    }
    return false;
  }
  if (!IsBlank(ItemText(Box, 0))) {
    Box->setCurrentIndex(0);
    return true;
  }
  Box->setCurrentIndex(1);
  return count > 2;
}

// A group's state; true when any candidate starts out discarded, so that no number or venue
// is dropped without the user seeing it.
bool ResolveGroup(QListWidget* Keep, QListWidget* Discard) {
  if (Keep->count() == 0) {
    Keep->setEnabled(false);
    Discard->setEnabled(false);
  }
  return Discard->count() > 0;
}

std::vector<std::string> ListTexts(const QListWidget* List, int Max) {
  std::vector<std::string> texts;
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

  RowHeight = cbName->sizeHint().height();
  RowStep = RowHeight + 6;

  // The fixed boxes in the same rows as the custom ones: full-width rows and pairs.
  const std::vector<std::vector<QComboBox*>> rows = {
      {cbName}, {cbTitle, cbDepartment}, {cbCompany}, {cbAddress1}, {cbAddress2}, {cbCity, cbState}, {cbZip, cbCountry},
      {cbWeb, cbEmail}};
  int top = CustomTop;
  for (const auto& row : rows) {
    if (row.size() == 1) {
      row[0]->setGeometry(CustomLeft, top, FullWidth, RowHeight);
    } else {
      row[0]->setGeometry(CustomLeft, top, PairLeftWidth, RowHeight);
      row[1]->setGeometry(PairRightLeft, top, PairRightWidth, RowHeight);
    }
    top += RowStep;
  }
  pnlCustomFields = new QWidget(pnlFields);
  pnlCustomFields->setObjectName("pnlCustomFields");
  pnlCustomFields->setGeometry(0, top, PairRightLeft + PairRightWidth + 4, CustomTop + 8 * RowStep);
  const int fieldsHeight = top + pnlCustomFields->height();
  pnlFields->setGeometry(0, 0, PairRightLeft + PairRightWidth + 8, fieldsHeight);

  // The phone and venue groups on the right.
  const int right = pnlFields->width() + 4;
  const int groupWidth = 645 - right - 8;
  auto makeGroup = [&](const char* Name, const char* Caption, int Top, int Height, QListWidget*& Keep,
                       QListWidget*& Discard, const char* KeepName, const char* DiscardName, const char* KeepHint,
                       const char* DiscardHint, QAction*& KeepAction, QAction*& DiscardAction, const char* KeepActName,
                       const char* DiscardActName) {
    auto* group = new QGroupBox(Caption, this);
    group->setObjectName(Name);
    group->setGeometry(right, Top, groupWidth, Height);
    const int listWidth = (groupWidth - 16 - 40) / 2;
    auto* keepLabel = new QLabel("Keep (up to 6)", group);
    keepLabel->setGeometry(8, 18, listWidth, 16);
    auto* discardLabel = new QLabel("Discard", group);
    discardLabel->setGeometry(8 + listWidth + 40, 18, listWidth, 16);
    Keep = new QListWidget(group);
    Keep->setObjectName(KeepName);
    Keep->setToolTip(KeepHint);
    Keep->setGeometry(8, 36, listWidth, Height - 44);
    Discard = new QListWidget(group);
    Discard->setObjectName(DiscardName);
    Discard->setToolTip(DiscardHint);
    Discard->setGeometry(8 + listWidth + 40, 36, listWidth, Height - 44);
    KeepAction = new QAction("<-", this);
    KeepAction->setObjectName(KeepActName);
    DiscardAction = new QAction("->", this);
    DiscardAction->setObjectName(DiscardActName);
    auto* keepButton = new QToolButton(group);
    keepButton->setDefaultAction(KeepAction);
    keepButton->setGeometry(8 + listWidth + 6, 50, 28, 24);
    auto* discardButton = new QToolButton(group);
    discardButton->setDefaultAction(DiscardAction);
    discardButton->setGeometry(8 + listWidth + 6, 80, 28, 24);
    for (QListWidget* list : {Keep, Discard})
      connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    return group;
  };
  const int groupHeight = (fieldsHeight - 8) / 2;
  grpPhones = makeGroup("grpPhones", "Phones", 4, groupHeight, lbPhoneKeep, lbPhoneDiscard, "lbPhoneKeep",
                        "lbPhoneDiscard", "Phone numbers to keep (up to 6)", "Phone numbers to discard", actPhoneKeep,
                        actPhoneDiscard, "actPhoneKeep", "actPhoneDiscard");
  grpVenues = makeGroup("grpVenues", "Venues", 8 + groupHeight, groupHeight, lbVenueKeep, lbVenueDiscard, "lbVenueKeep",
                        "lbVenueDiscard", "Venues to keep (up to 6)", "Venues to discard", actVenueKeep,
                        actVenueDiscard, "actVenueKeep", "actVenueDiscard");
  connect(actPhoneKeep, &QAction::triggered, this, [this] { actPhoneKeepExecute(); });
  connect(actPhoneDiscard, &QAction::triggered, this, [this] { actPhoneDiscardExecute(); });
  connect(actVenueKeep, &QAction::triggered, this, [this] { actVenueKeepExecute(); });
  connect(actVenueDiscard, &QAction::triggered, this, [this] { actVenueDiscardExecute(); });

  const int buttonsTop = std::max(fieldsHeight, 455 - 40) + 8;
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnOK->setGeometry(645 - 8 - 2 * 80 - 8, buttonsTop, 80, 26);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(645 - 8 - 80, buttonsTop, 80, 26);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  const QSize client(645, std::max(455, buttonsTop + 26 + 8));
  setMinimumSize(client);
  resize(client);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  UpdateActions();
}

TMergeForm::~TMergeForm() = default;

QComboBox* TMergeForm::NewFieldBox(QWidget* Parent, const char* Name, const char* Hint) {
  auto* box = new QComboBox(Parent);
  box->setObjectName(Name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setToolTip(Hint);
  return box;
}

void TMergeForm::LayoutCustomBoxes(int Count) {
  const int n = std::clamp(Count, 0, kMaxCustomBoxes);
  while (static_cast<int>(CustomBoxes.size()) > n) {
    delete CustomBoxes.back();
    CustomBoxes.pop_back();
  }
  while (static_cast<int>(CustomBoxes.size()) < n) {
    auto* box = new QComboBox(pnlCustomFields);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    CustomBoxes.push_back(box);
  }
  const int fullRows = n <= 8 ? n : kMaxCustomBoxes - n;
  int top = CustomTop;
  bool left = true;
  QWidget* previous = cbEmail;
  for (int i = 0; i < n; ++i) {
    QComboBox* box = CustomBoxes[static_cast<size_t>(i)];
    box->setObjectName(QString("cbCustom%1").arg(i));
    box->setProperty("Tag", i);
    if (i < fullRows) {
      box->setGeometry(CustomLeft, top, FullWidth, RowHeight);
      top += RowStep;
    } else if (left) {
      box->setGeometry(CustomLeft, top, PairLeftWidth, RowHeight);
      left = false;
    } else {
      box->setGeometry(PairRightLeft, top, PairRightWidth, RowHeight);
      left = true;
      top += RowStep;
    }
    // Tab order follows the index.
    setTabOrder(previous, box);
    previous = box;
    box->show();
  }
}

void TMergeForm::UpdateActions() {
  actPhoneKeep->setEnabled(CanMove(lbPhoneDiscard));
  actPhoneDiscard->setEnabled(CanMove(lbPhoneKeep));
  actVenueKeep->setEnabled(CanMove(lbVenueDiscard));
  actVenueDiscard->setEnabled(CanMove(lbVenueKeep));
}

void TMergeForm::actPhoneKeepExecute() {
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
  if (Box->count() == 0) Box->addItem(QString());
  else if (!IsBlank(ItemText(Box, 0))) Box->insertItem(0, QString());
}

bool ResolveDefaults(TMergeForm& Form) {
  bool conflict = false;
  for (QComboBox* box : {Form.cbName, Form.cbTitle, Form.cbDepartment, Form.cbCompany, Form.cbAddress1, Form.cbAddress2,
                         Form.cbCity, Form.cbState, Form.cbZip, Form.cbCountry, Form.cbWeb, Form.cbEmail})
    conflict = ResolveBox(box) || conflict;
  for (QComboBox* box : Form.CustomBoxes) conflict = ResolveBox(box) || conflict;
  conflict = ResolveGroup(Form.lbPhoneKeep, Form.lbPhoneDiscard) || conflict;
  conflict = ResolveGroup(Form.lbVenueKeep, Form.lbVenueDiscard) || conflict;
  Form.UpdateActions();
  return conflict;
}

bool MergeContacts(TzanContactList& Contacts, const std::vector<std::string>& CustomNames,
                   std::unique_ptr<TzanContact>& Merged) {
  Merged.reset();
  if (Contacts.Count() < 2) return false;
  TMergeForm form;
  form.LayoutCustomBoxes(static_cast<int>(CustomNames.size()));
  const size_t customCount = form.CustomBoxes.size();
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
      const std::string venue = FormatVenueDisplayText(contact.VenueList.GetVenue(v));
      if (!venue.empty()) AddDistinct(venues, venue);
    }
  }
  FillGroup(phones, form.lbPhoneKeep, form.lbPhoneDiscard);
  FillGroup(venues, form.lbVenueKeep, form.lbVenueDiscard);

  if (ResolveDefaults(form) && form.exec() != QDialog::Accepted) return false;

  auto merged = std::make_unique<TzanContact>();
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
  for (const std::string& phone : ListTexts(form.lbPhoneKeep, kMaxKept)) merged->AddPhone(phone, 0);
  for (const std::string& venue : ListTexts(form.lbVenueKeep, kMaxKept))
    merged->VenueList.Add(ParseVenueDisplayText(venue));
  for (size_t i = 0; i < customCount; ++i)
    merged->CustomFieldValues.SetValue(CustomNames[i], text(form.CustomBoxes[i]));
  Merged = std::move(merged);
  return true;
}
