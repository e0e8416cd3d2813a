/*
 * Runs a small modal dialog that names a scheme: an editable name box and a description edit, with
 * the mode choosing the title and instruction. In save mode the name box lists the existing
 * schemes, and picking one copies its description into the edit. OK runs CheckName, which writes
 * the tidied name back, rejects a blank name with EUser (shown here, dialog left open) and asks
 * before another scheme's name is reused; only a true result accepts. RenameSchemeDialog and
 * SaveSchemeAsDialog prepare the form, then AskSchemeNaming seeds the fields, runs it modally and
 * copies the edited values back only on OK.
 */
#include "ui/NormalizeSchemeNamingFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "components/base/text/kvrStrUtils.h"
#include "ui/kvrDialogButtons.h"
#include "ui/uiStrings.h"

namespace {

// EAbort is dropped without a message; any other Exception shows its Message in a critical box
// titled with the application's display name.
void ShowError(QWidget* Parent, const Exception& E) {
  if (dynamic_cast<const EAbort*>(&E)) return;
  QMessageBox::critical(Parent, QApplication::applicationDisplayName(), ToQString(E.Message));
}

}  // namespace

TNormalizeSchemeNamingForm::TNormalizeSchemeNamingForm(TNormalizeSchemeNamingMode Mode, QWidget* Parent)
    : QDialog(Parent), FMode(Mode) {
  setObjectName("NormalizeSchemeNamingForm");
  // The system menu only: no minimise, maximise or help buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  const bool rename = Mode == nsnRename;
  setWindowTitle(rename ? "Rename scheme" : "Save scheme");

  lblInstruction = new QLabel(rename ? "Choose a new name for the scheme."
                                     : "Choose a name for a new scheme, or select an existing one to replace.",
                              this);
  lblInstruction->setObjectName("lblInstruction");
  lblInstruction->setWordWrap(true);

  cbName = new QComboBox(this);
  cbName->setObjectName("cbName");
  cbName->setEditable(true);
  // Typed text is never added as an item, so the list holds exactly the names given to
  // SetExistingNames and each item index still matches its entry in FDescriptions.
  cbName->setInsertPolicy(QComboBox::NoInsert);
  cbName->setMinimumWidth(260);
  lblName = new QLabel("Name:", this);
  lblName->setObjectName("lblName");
  lblName->setBuddy(cbName);

  ebDescription = new QLineEdit(this);
  ebDescription->setObjectName("ebDescription");
  lblDescription = new QLabel("Description:", this);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setBuddy(ebDescription);

  QHBoxLayout* buttons = NewOKCancelRow(this, btnOK, btnCancel);
  // Enter in either field presses OK and so runs CheckName, not a plain accept.
  btnOK->setDefault(true);

  auto* fields = new QGridLayout;
  fields->addWidget(lblName, 0, 0);
  fields->addWidget(cbName, 0, 1);
  fields->addWidget(lblDescription, 1, 0);
  fields->addWidget(ebDescription, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInstruction);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only for a choice the user makes, so setting the edit text from code never
  // overwrites the description.
  connect(cbName, &QComboBox::activated, this, [this](int Index) { cbNameClick(Index); });
}

void TNormalizeSchemeNamingForm::SetExistingNames(const std::vector<std::string>& Names,
                                                  const std::vector<std::string>& Descriptions) {
  FExistingNames = Names;
  FDescriptions = Descriptions;
  // In rename mode the names feed only CheckName's overwrite test; the name box gets no items.
  if (FMode != nsnSave) return;
  // clear() also empties the edit text, so the text is saved and put back, and index -1 leaves no
  // item selected over it.
  const QString text = cbName->currentText();
  cbName->clear();
  for (const std::string& name : Names) cbName->addItem(ToQString(name));
  cbName->setCurrentIndex(-1);
  cbName->setEditText(text);
}

void TNormalizeSchemeNamingForm::SetOriginalName(const std::string& Name) { FOriginalName = Name; }

std::string TNormalizeSchemeNamingForm::GetSchemeName() const { return FromQString(cbName->currentText()); }
void TNormalizeSchemeNamingForm::SetSchemeName(const std::string& Value) { cbName->setEditText(ToQString(Value)); }
std::string TNormalizeSchemeNamingForm::GetDescription() const { return FromQString(ebDescription->text()); }
void TNormalizeSchemeNamingForm::SetDescription(const std::string& Value) {
  ebDescription->setText(ToQString(Value));
}

void TNormalizeSchemeNamingForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TNormalizeSchemeNamingForm::cbNameClick(int Index) {
  // Descriptions may be shorter than the name list; an index with no description changes nothing,
  // e.g. three names and an empty description list.
  if (Index >= 0 && Index < static_cast<int>(FDescriptions.size())) ebDescription->setText(ToQString(FDescriptions[Index]));
}

bool TNormalizeSchemeNamingForm::CheckName() {
  const std::string name = CollapseBlanks(GetSchemeName());
  // The name is written back so the text the user sees, and the caller later reads, is the one
  // that was checked.
  SetSchemeName(name);
  if (name.empty()) throw EUser("Scheme name cannot be blank");
  // Keeping the original name exactly is no overwrite; a rename from "Default" to "default" fails
  // this exact test and goes on to the SameText comparison against the list, which still holds
  // "Default".
  if (FMode == nsnRename && name == FOriginalName) return true;
  for (const std::string& existing : FExistingNames) {
    if (!SameText(existing, name)) continue;
    const std::string question = "A scheme named \"" + name +
                                 "\" already exists.  If you continue, it will be overwritten.\n\n"
                                 "Are you sure you want to overwrite it?";
    // The first matching name decides; No is the default button, and only an explicit Yes returns
    // true and lets the dialog close.
    return QMessageBox::warning(this, QApplication::applicationDisplayName(), ToQString(question),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  }
  return true;
}

void TNormalizeSchemeNamingForm::btnOKClick() {
  try {
    // A false result or an EUser leaves the dialog open so the user can change the name.
    if (CheckName()) accept();
  } catch (const Exception& e) {
    ShowError(this, e);
  }
}

namespace {

// Shows Form with Name and Description filled in; on OK both take what the user entered.
bool AskSchemeNaming(TNormalizeSchemeNamingForm& Form, std::string& Name, std::string& Description) {
  Form.SetSchemeName(Name);
  Form.SetDescription(Description);
  // On Cancel the caller's Name and Description are left as they were.
  if (Form.exec() != QDialog::Accepted) return false;
  Name = Form.GetSchemeName();
  Description = Form.GetDescription();
  return true;
}

}  // namespace

bool RenameSchemeDialog(std::string& Name, std::string& Description, const std::vector<std::string>& ExistingNames,
                        QWidget* Parent) {
  TNormalizeSchemeNamingForm form(nsnRename, Parent);
  // No descriptions are passed, and in rename mode the name box is not filled.
  form.SetExistingNames(ExistingNames);
  // Lets CheckName tell "kept the same name" apart from taking another scheme's name.
  form.SetOriginalName(Name);
  return AskSchemeNaming(form, Name, Description);
}

bool SaveSchemeAsDialog(std::string& Name, std::string& Description, const std::vector<std::string>& ExistingNames,
                        const std::vector<std::string>& Descriptions, QWidget* Parent) {
  TNormalizeSchemeNamingForm form(nsnSave, Parent);
  // Names and Descriptions are parallel lists; item i of the name box gets description i when
  // picked.
  form.SetExistingNames(ExistingNames, Descriptions);
  return AskSchemeNaming(form, Name, Description);
}
