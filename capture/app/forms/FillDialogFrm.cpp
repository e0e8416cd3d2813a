/*
 * Builds the Fill/Clear dialog. A tab bar picks the mode, two combos pick the target field and the
 * scope, and a value panel shows either an expression box (with a field-name gallery menu and an
 * "only if empty" check) or a tag check list. Setup fills the targets, records where the user-tags
 * line landed in FUserTagsIndex, and rebuilds the gallery. UpdatePanels is re-run after every mode
 * or target change to show the matching panel. The expression history is loaded by LoadHistory,
 * moved up on OK and saved to the registry when the dialog is destroyed.
 */
#include "capture/app/forms/FillDialogFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "capture/app/forms/UserTagCtrls.h"
#include "components/records/zanRegPaths.h"
#include "platform/ansicase.h"
#include "components/base/settings/zanHistoryList.h"
#include "platform/classes.h"
#include "platform/codepage.h"

namespace {
// The rest of the program holds text in code page 1252; these convert at the Qt boundary, where
// strings are UTF-8.
QString ToQ(const std::string& s) { return QString::fromStdString(codepage::Cp1252ToUtf8(s)); }
std::string FromQ(const QString& s) { return codepage::Utf8ToCp1252(s.toStdString()); }
std::string FillHistoryKey() { return GetAppRegKeyHistoryLists() + "\\SetValuesTo"; }
// Sorting without regard to case, the code page's letters included.
bool LessText(const std::string& a, const std::string& b) { return AnsiUpperCase(a) < AnsiUpperCase(b); }
// Always the first gallery entry; choosing it inserts "<*>" rather than this caption.
constexpr const char* kExistingValueCaption = "<*> (Existing value)";
}  // namespace

TFillDialogForm::TFillDialogForm(QWidget* Parent) : QDialog(Parent), FHistory(std::make_unique<TStringList>()) {
  setObjectName("FillDialogForm");
  setWindowTitle("Fill/Clear Field");
  setModal(true);
  tcMode = new QTabBar(this);
  tcMode->setObjectName("tcMode");
  tcMode->addTab("Fill");
  tcMode->addTab("Clear");
  cbTargetField = new QComboBox(this);
  cbTargetField->setObjectName("cbTargetField");
  cbScope = new QComboBox(this);
  cbScope->setObjectName("cbScope");
  cbScope->addItems({"All records", "Selected records"});
  cbScope->setCurrentIndex(0);
  pnlValue = new QWidget(this);
  pnlValue->setObjectName("pnlValue");
  pnlExpression = new QWidget(pnlValue);
  pnlExpression->setObjectName("pnlExpression");
  cbExpression = new QComboBox(pnlExpression);
  cbExpression->setObjectName("cbExpression");
  cbExpression->setEditable(true);
  cbExpression->setInsertPolicy(QComboBox::NoInsert);
  btnGallery = new QPushButton("..", pnlExpression);
  btnGallery->setObjectName("btnGallery");
  chkEmptyOnly = new QCheckBox("Apply only if empty", pnlExpression);
  chkEmptyOnly->setObjectName("chkEmptyOnly");
  pnlUserTags = new QWidget(pnlValue);
  pnlUserTags->setObjectName("pnlUserTags");
  auto* tagsLabel = new QLabel("Tags", pnlUserTags);
  // The label sits at a fixed spot; the layout's left margin of 53 keeps the list clear of it.
  tagsLabel->move(6, 6);
  // Every tag of the scheme, beside the caption; it grows with the dialog on all four sides.
  FUserTagList = new TUserTagChecklistBox(pnlUserTags);
  FUserTagList->setObjectName("lbUserTags");
  FUserTagList->setMinimumSize(364, 75);
  auto* tagsLayout = new QHBoxLayout(pnlUserTags);
  tagsLayout->setContentsMargins(53, 6, 6, 6);
  tagsLayout->addWidget(FUserTagList);
  FGallery = new QMenu(this);
  FGallery->setObjectName("pmGallery");
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");

  auto* exprLayout = new QGridLayout(pnlExpression);
  exprLayout->addWidget(new QLabel("Value", pnlExpression), 0, 0);
  exprLayout->addWidget(cbExpression, 0, 1);
  exprLayout->addWidget(btnGallery, 0, 2);
  exprLayout->addWidget(chkEmptyOnly, 1, 1);
  auto* valueLayout = new QVBoxLayout(pnlValue);
  valueLayout->setContentsMargins(0, 0, 0, 0);
  valueLayout->addWidget(pnlExpression);
  valueLayout->addWidget(pnlUserTags);
  // 75 for the list's minimum height plus the 6 + 6 top and bottom margins gives 87.
  pnlUserTags->setMinimumHeight(87);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tcMode);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel("Field", this), 0, 0);
  top->addWidget(cbTargetField, 0, 1);
  top->addWidget(new QLabel("Scope", this), 1, 0);
  top->addWidget(cbScope, 1, 1);
  layout->addLayout(top);
  layout->addWidget(pnlValue);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, &TFillDialogForm::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TFillDialogForm::reject);
  connect(tcMode, &QTabBar::currentChanged, this, [this] {
    UpdatePanels();
    FocusFirstControl();
  });
  // Both signals re-run UpdatePanels, so whichever fires after a target change, the right panel is
  // shown.
  connect(cbTargetField, QOverload<int>::of(&QComboBox::activated), this, [this] { UpdatePanels(); });
  connect(cbTargetField, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { UpdatePanels(); });
  connect(btnGallery, &QPushButton::clicked, this, [this] {
    // The menu opens below the button's left edge; when that edge is at x <= 0, the right edge is
    // used instead.
    QPoint at = btnGallery->mapToGlobal(QPoint(0, btnGallery->height()));
    if (at.x() <= 0) at = btnGallery->mapToGlobal(QPoint(btnGallery->width(), btnGallery->height()));
    FGallery->popup(at);
  });
  // Enter in the expression box is "OK".
  connect(cbExpression->lineEdit(), &QLineEdit::returnPressed, this, &TFillDialogForm::accept);
  // No target is selected yet and FUserTagsIndex is -1, so the expression panel shows.
  UpdatePanels();
}

// An exception escaping a destructor would end the program, so every exception from the save is
// swallowed.
TFillDialogForm::~TFillDialogForm() {
  try {
    SaveHistory();
  } catch (...) {
    // A registry that cannot be written must not stop the exit.
  }
}

void TFillDialogForm::Setup(const std::vector<TFieldChoice>& Fields, const std::vector<std::string>& GalleryNames,
                            bool AllowUserTags, const std::string& UserTagsFieldName, TUserTagManager* Manager) {
  // Tags are offered only when allowed, when a manager is given and when its scheme is not empty.
  const bool offerTags = AllowUserTags && Manager && !Manager->IsSchemeEmpty();
  std::vector<TFieldChoice> lines = Fields;
  if (offerTags) lines.emplace_back(UserTagsFieldName, nullptr);
  // stable_sort keeps entries whose upper-cased names tie in their given order.
  std::stable_sort(lines.begin(), lines.end(), [](const TFieldChoice& a, const TFieldChoice& b) {
    return LessText(a.first, b.first);
  });
  cbTargetField->blockSignals(true);
  cbTargetField->clear();
  FUserTagsIndex = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    cbTargetField->addItem(ToQ(lines[i].first), QVariant::fromValue(reinterpret_cast<quintptr>(lines[i].second)));
    // The tags line is recognised by its null pointer and its name; only the first match is kept.
    if (offerTags && FUserTagsIndex < 0 && lines[i].second == nullptr && lines[i].first == UserTagsFieldName)
      FUserTagsIndex = static_cast<int>(i);
  }
  cbTargetField->blockSignals(false);
  // The list holds the tags of the scheme it was given: without the tags target it holds
  // none, so that it keeps no tag of a scheme that may since have gone.
  if (offerTags)
    FUserTagList->SetScheme(Manager->GetScheme());
  else
    FUserTagList->SetScheme(TUserTagScheme());

  // For example, names "b" and "A" give the captions "<*> (Existing value)", "<A>", "<b>", with
  // the separator placed before "<A>".
  std::vector<std::string> names = GalleryNames;
  std::sort(names.begin(), names.end(), LessText);
  // Items of an earlier call are reused in place; the separator comes before the field names.
  std::vector<QString> captions{kExistingValueCaption};
  for (const std::string& name : names) captions.push_back(ToQ("<" + name + ">"));
  QList<QAction*> existing;
  for (QAction* action : FGallery->actions())
    if (!action->isSeparator()) existing.append(action);
  for (QAction* action : FGallery->actions())
    if (action->isSeparator()) {
      FGallery->removeAction(action);
      delete action;
    }
  for (size_t i = 0; i < captions.size(); ++i) {
    QAction* action;
    if (static_cast<qsizetype>(i) < existing.size()) {
      action = existing[static_cast<qsizetype>(i)];
      action->setText(captions[i]);
      // Drops the earlier connection, so one trigger does not call GalleryChosen twice.
      action->disconnect();
    } else {
      action = FGallery->addAction(captions[i]);
    }
    const bool existingValue = i == 0;
    connect(action, &QAction::triggered, this,
            [this, existingValue, action] { GalleryChosen(existingValue, action->text()); });
  }
  // Actions left over beyond the new caption count are removed and deleted.
  for (qsizetype i = static_cast<qsizetype>(captions.size()); i < existing.size(); ++i) {
    FGallery->removeAction(existing[i]);
    delete existing[i];
  }
  // The separator goes before index 1, between the existing-value entry and the field names, and
  // only when there is at least one field name.
  if (captions.size() > 1) FGallery->insertSeparator(FGallery->actions().at(1));
  UpdatePanels();
}

void TFillDialogForm::GalleryChosen(bool ExistingValue, const QString& Caption) {
  QLineEdit* edit = cbExpression->lineEdit();
  // Inserts at the cursor, replacing any selected text.
  edit->insert(ExistingValue ? QString("<*>") : Caption);
  cbExpression->setFocus();
}

bool TFillDialogForm::UserTagsSelected() const {
  // With no tags line, FUserTagsIndex is -1, so this is never true.
  return FUserTagsIndex >= 0 && cbTargetField->currentIndex() == FUserTagsIndex;
}

void TFillDialogForm::UpdatePanels() {
  const bool fill = tcMode->currentIndex() == 0;
  // Clear mode hides the whole value panel. In fill mode, the panel shows the tag list or the
  // expression row, never both.
  pnlValue->setVisible(fill);
  pnlUserTags->setVisible(UserTagsSelected());
  pnlExpression->setVisible(!UserTagsSelected());
}

void TFillDialogForm::FocusFirstControl() {
  const bool fill = tcMode->currentIndex() == 0;
  // Fill with tags focuses the tag list and clear mode focuses the target combo. Fill with an
  // expression selects its text, so typing replaces it.
  if (!fill || UserTagsSelected()) {
    if (fill && UserTagsSelected())
      FUserTagList->setFocus();
    else
      cbTargetField->setFocus();
  } else {
    cbExpression->setFocus();
    cbExpression->lineEdit()->selectAll();
  }
}

void TFillDialogForm::showEvent(QShowEvent* Event) {
  // Focus is set after the base class has shown the dialog.
  QDialog::showEvent(Event);
  FocusFirstControl();
}

std::string TFillDialogForm::FieldName() const { return FromQ(cbTargetField->currentText()); }
std::string TFillDialogForm::Expression() const { return FromQ(cbExpression->currentText()); }
bool TFillDialogForm::EmptyOnly() const { return chkEmptyOnly->isChecked(); }
bool TFillDialogForm::IsClearMode() const { return tcMode->currentIndex() == 1; }
bool TFillDialogForm::SelectedRecordsOnly() const { return cbScope->currentIndex() == 1; }
void TFillDialogForm::SetExpression(const std::string& Text) { cbExpression->setEditText(ToQ(Text)); }
void TFillDialogForm::SetClearMode(bool Value) { tcMode->setCurrentIndex(Value ? 1 : 0); }
void TFillDialogForm::SetSelectedRecordsOnly(bool Value) { cbScope->setCurrentIndex(Value ? 1 : 0); }

void TFillDialogForm::SelectField(const std::string& Name) {
  // findText gives -1 for a missing name, which leaves no line selected.
  cbTargetField->setCurrentIndex(cbTargetField->findText(ToQ(Name), Qt::MatchExactly));
  UpdatePanels();
}

void TFillDialogForm::SetUserTagState(const TUserTagValueState& State) { FUserTagList->SetValue(State); }
void TFillDialogForm::GetUserTagState(TUserTagValueState& State) const { FUserTagList->GetValue(State); }

void TFillDialogForm::RefillHistoryList() {
  // The typed text is saved first because clear() also empties the edit text.
  const QString text = cbExpression->currentText();
  cbExpression->clear();
  for (int i = 0; i < FHistory->Count(); ++i) cbExpression->addItem(ToQ(FHistory->Strings(i)));
  cbExpression->setEditText(text);
}

void TFillDialogForm::accept() {
  // The combo's items are rebuilt only when PromoteHistoryItem reports true; the list is capped at
  // HistoryLimit, which is 24.
  if (PromoteHistoryItem(Expression(), *FHistory, HistoryLimit)) RefillHistoryList();
  QDialog::accept();
}

void TFillDialogForm::reject() {
  // Emptied so that Expression() returns an empty string after a cancel.
  cbExpression->setEditText(QString());
  QDialog::reject();
}

void TFillDialogForm::LoadHistory() {
  // Loads from the same key that SaveHistory writes to.
  LoadHistoryList(FillHistoryKey(), *FHistory);
  RefillHistoryList();
}

void TFillDialogForm::SaveHistory() { SaveHistoryList(FillHistoryKey(), *FHistory, HistoryLimit); }
