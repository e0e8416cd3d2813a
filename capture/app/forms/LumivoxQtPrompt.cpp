/*
 * Answers the program's prompt interface with Qt message boxes shown over an optional owner
 * window. It keeps a single accumulator form, created on first use, for the accumulator dialog.
 */
#include "capture/app/forms/LumivoxQtPrompt.h"

#include <QApplication>
#include <QMessageBox>

#include "capture/app/forms/AccumulatorFrm.h"
#include "ui/uiStrings.h"

TLumivoxQtPrompt::TLumivoxQtPrompt(QWidget* Owner) : FOwner(Owner) {}

TLumivoxQtPrompt::~TLumivoxQtPrompt() {
  // The prompt uninstalls itself only while it is still the installed one, so destroying a
  // replaced prompt leaves the newer one in place.
  if (LumivoxPrompt() == this) SetLumivoxPrompt(nullptr);
}

bool TLumivoxQtPrompt::ConfirmYesNo(std::string_view Text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), ToQString(Text),
                  QMessageBox::Yes | QMessageBox::No, FOwner.data());
  box.setObjectName("ConfirmYesNo");
  // Yes is the default answer, so Enter confirms.
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

bool TLumivoxQtPrompt::WarningAbortIgnore(std::string_view Text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), ToQString(Text),
                  QMessageBox::Abort | QMessageBox::Ignore, FOwner.data());
  box.setObjectName("WarningAbortIgnore");
  box.setDefaultButton(QMessageBox::Abort);
  // Only the Ignore button returns true; Abort is the default, so Enter answers Abort.
  return box.exec() == QMessageBox::Ignore;
}

void TLumivoxQtPrompt::ShowError(std::string_view Text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ToQString(Text), QMessageBox::Ok,
                  FOwner.data());
  box.setObjectName("ShowError");
  box.exec();
}

TAccumulatorForm* TLumivoxQtPrompt::AccumulatorForm() {
  // Not a child of the owner: the prompt owns the form and may outlive the window's children.
  if (!FAccumulatorForm) FAccumulatorForm = std::make_unique<TAccumulatorForm>();
  return FAccumulatorForm.get();
}

int32_t TLumivoxQtPrompt::ShowAccumulatorDialog(int32_t ItemCount) {
  return AccumulatorForm()->ShowAccumulatorDialog(ItemCount);
}
