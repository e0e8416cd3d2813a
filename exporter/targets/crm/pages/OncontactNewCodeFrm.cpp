/*
 * Builds a modal dialog for a new code. A two-page stack holds either a single code box or a list
 * code with a subgroup code, and a description box sits below the stack. Each code box upper-cases
 * letters as they are typed, and each edit re-evaluates the OK action, whose enabled state is
 * mirrored onto the OK button. ExecuteNewCodeDialog picks the page first, then fills the values,
 * and reads them back only when the dialog is accepted.
 */
#include "exporter/targets/crm/pages/OncontactNewCodeFrm.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/forms/zanPageKit.h"
#include "ui/uiStrings.h"

namespace {

// Only the ASCII letters a to z change; all other bytes pass through unchanged.
std::string OncCodeUpper(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

// Letters typed into the box turn into capitals as they come, the cursor staying in place.
void OncUpperCaseInput(QLineEdit* Edit) {
  // textEdited fires only for user edits, not for setText, so the setText inside does not re-enter
  // this handler.
  QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString& Text) {
    const QString upper = ToQString(OncCodeUpper(FromQString(Text)));
    if (upper == Text) return;
    // setText puts the cursor at the end, so its old position is saved and restored.
    const int cursor = Edit->cursorPosition();
    Edit->setText(upper);
    Edit->setCursorPosition(cursor);
  });
}

QLineEdit* OncCodeBox(QWidget* Parent, const char* Name) {
  QLineEdit* edit = pagekit::NewEdit(Parent, Name);
  OncUpperCaseInput(edit);
  return edit;
}

}  // namespace

TOncontactNewCodeDialog::TOncontactNewCodeDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("OncontactNewCodeDialog");
  auto* layout = new QVBoxLayout(this);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  pcMain = new QStackedWidget(this);
  pcMain->setObjectName("pcMain");
  tsCodeOnly = new QWidget(pcMain);
  tsCodeOnly->setObjectName("tsCodeOnly");
  {
    auto* form = new QFormLayout(tsCodeOnly);
    form->setContentsMargins(0, 0, 0, 0);
    lblCode = new QLabel("Code", tsCodeOnly);
    lblCode->setObjectName("lblCode");
    ebCode = OncCodeBox(tsCodeOnly, "ebCode");
    lblCode->setBuddy(ebCode);
    form->addRow(lblCode, ebCode);
  }
  pcMain->addWidget(tsCodeOnly);
  tsList = new QWidget(pcMain);
  tsList->setObjectName("tsList");
  {
    auto* form = new QFormLayout(tsList);
    form->setContentsMargins(0, 0, 0, 0);
    lblListCode = new QLabel("Code", tsList);
    lblListCode->setObjectName("lblListCode");
    ebListCode = OncCodeBox(tsList, "ebListCode");
    lblListCode->setBuddy(ebListCode);
    form->addRow(lblListCode, ebListCode);
    lblSubgroupCode = new QLabel("Subgroup Code", tsList);
    lblSubgroupCode->setObjectName("lblSubgroupCode");
    ebSubgroupCode = OncCodeBox(tsList, "ebSubgroupCode");
    lblSubgroupCode->setBuddy(ebSubgroupCode);
    form->addRow(lblSubgroupCode, ebSubgroupCode);
  }
  pcMain->addWidget(tsList);
  layout->addWidget(pcMain);

  auto* description = new QFormLayout();
  lblDescription = new QLabel("Description", this);
  lblDescription->setObjectName("lblDescription");
  ebDescription = pagekit::NewEdit(this, "ebDescription");
  ebDescription->setMinimumWidth(240);
  lblDescription->setBuddy(ebDescription);
  description->addRow(lblDescription, ebDescription);
  layout->addLayout(description);

  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  auto* buttons = new QHBoxLayout(pnlBottom);
  buttons->setContentsMargins(0, 0, 0, 0);
  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");
  // A plain button carrying the action's text: clicks trigger the action, and the action's changed
  // signal copies its enabled state back to the button.
  btnOK = new QPushButton(actOK->text(), pnlBottom);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", pnlBottom);
  btnCancel->setObjectName("btnCancel");
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addWidget(pnlBottom);

  connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
  connect(actOK, &QAction::triggered, this, [this] { actOKExecute(); });
  connect(actOK, &QAction::changed, this, [this] { btnOK->setEnabled(actOK->isEnabled()); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* edit : {ebCode, ebListCode, ebSubgroupCode, ebDescription})
    connect(edit, &QLineEdit::textChanged, this, [this] { ActionListUpdate(); });
  // Called last, when every widget it touches exists.
  FormCreate();
}

void TOncontactNewCodeDialog::FormCreate() {
  // The pages are a stack without tabs: only CodeOnly switches them.
  pcMain->setCurrentWidget(tsCodeOnly);
  ActionListUpdate();
}

// The page shown is the only record of the mode; there is no separate flag.
bool TOncontactNewCodeDialog::CodeOnly() const { return pcMain->currentWidget() == tsCodeOnly; }

void TOncontactNewCodeDialog::SetCodeOnly(bool Value) {
  pcMain->setCurrentWidget(Value ? tsCodeOnly : tsList);
  ActionListUpdate();
}

std::string TOncontactNewCodeDialog::Code() const {
  // The code is upper-cased again on reading, so the result is capitals however the text reached
  // the box.
  return OncCodeUpper(FromQString((CodeOnly() ? ebCode : ebListCode)->text()));
}

// The text goes to the box of the current page, so SetCodeOnly must come first, as it does in
// ExecuteNewCodeDialog.
void TOncontactNewCodeDialog::SetCode(const std::string& Value) {
  (CodeOnly() ? ebCode : ebListCode)->setText(ToQString(OncCodeUpper(Value)));
}

std::string TOncontactNewCodeDialog::SubgroupCode() const {
  return CodeOnly() ? std::string() : OncCodeUpper(FromQString(ebSubgroupCode->text()));
}

void TOncontactNewCodeDialog::SetSubgroupCode(const std::string& Value) {
  ebSubgroupCode->setText(ToQString(OncCodeUpper(Value)));
}

std::string TOncontactNewCodeDialog::Description() const { return FromQString(ebDescription->text()); }

void TOncontactNewCodeDialog::SetDescription(const std::string& Value) { ebDescription->setText(ToQString(Value)); }

// Zero or less means no limit, via QLineEdit's default maximum of 32767. Only the code-only box is
// affected.
void TOncontactNewCodeDialog::SetMaxCodeLength(int Value) { ebCode->setMaxLength(Value > 0 ? Value : 32767); }

void TOncontactNewCodeDialog::ActionListUpdate() {
  // Trimmed so that blanks alone do not count. Example: a code of "  " leaves OK disabled.
  actOK->setEnabled(!Trim(Code()).empty() && !Trim(Description()).empty());
}

void TOncontactNewCodeDialog::actOKExecute() {
  // Accepts only while OK is enabled.
  if (actOK->isEnabled()) accept();
}

void TOncontactNewCodeDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Runs after the base showEvent, centring the dialog on its screen's available area each time it
  // is shown.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

bool ExecuteNewCodeDialog(std::string& Code, std::string& SubgroupCode, std::string& Description, int MaxLength,
                          bool IsList, const std::string& Caption) {
  TOncontactNewCodeDialog dialog(nullptr);
  dialog.setWindowTitle(ToQString(Caption));
  dialog.SetCodeOnly(!IsList);
  dialog.SetMaxCodeLength(MaxLength);
  dialog.SetCode(Code);
  dialog.SetSubgroupCode(SubgroupCode);
  dialog.SetDescription(Description);
  // On Cancel the reference arguments keep the values they came in with.
  if (dialog.exec() != QDialog::Accepted) return false;
  Code = dialog.Code();
  SubgroupCode = dialog.SubgroupCode();
  Description = dialog.Description();
  return true;
}

bool ExecuteNewSimpleCodeDialog(std::string& Code, std::string& Description, const std::string& Caption,
                                int MaxLength) {
  // IsList is false, so SubgroupCode reads back empty and this local only fills the parameter.
  std::string subgroup;
  return ExecuteNewCodeDialog(Code, subgroup, Description, MaxLength, false, Caption);
}
