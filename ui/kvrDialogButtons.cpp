/*
 * Creates the OK and Cancel buttons on the parent, each with an object name, and returns a row
 * that right-aligns them behind a stretch.
 */
#include "ui/kvrDialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton* NewNamedButton(QWidget* Parent, const char* Caption, const char* Name) {
  auto* button = new QPushButton(Caption, Parent);
  button->setObjectName(Name);
  return button;
}

}  // namespace

QHBoxLayout* NewOKCancelRow(QWidget* Parent, QPushButton*& OK, QPushButton*& Cancel) {
  OK = NewNamedButton(Parent, "OK", "btnOK");
  Cancel = NewNamedButton(Parent, "Cancel", "btnCancel");
  // Focus on Cancel does not make it the default button.
  Cancel->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(OK);
  row->addWidget(Cancel);
  return row;
}
