/*
 * Builds the transpose tool window and refills its field list. It is a non-modal window that stays
 * on top of the main window. Each combo item carries its field's pointer as item data, which
 * SelectedField reads back. Move Up and Move Down only call OnMove with -1 or +1, and Close just
 * closes the dialog. SetFields rebuilds the list while trying to keep the user's choice.
 */
#include "capture/app/forms/TransposeDialogFrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/codepage.h"

TTransposeDialogForm::TTransposeDialogForm(QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("TransposeDialogForm");
  setWindowTitle("Transpose");
  // Non-modal, so the main window stays usable while the tool is open.
  setModal(false);
  cbTargetField = new QComboBox(this);
  cbTargetField->setObjectName("cbTargetField");
  btnMoveUp = new QPushButton("Move &Up", this);
  btnMoveUp->setObjectName("btnMoveUp");
  // Enter presses Move Up.
  btnMoveUp->setDefault(true);
  btnMoveDown = new QPushButton("Move &Down", this);
  btnMoveDown->setObjectName("btnMoveDown");
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  auto* layout = new QVBoxLayout(this);
  auto* fieldRow = new QHBoxLayout;
  auto* label = new QLabel("Field:", this);
  label->setBuddy(cbTargetField);
  fieldRow->addWidget(label);
  fieldRow->addWidget(cbTargetField, 1);
  layout->addLayout(fieldRow);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnMoveUp);
  buttons->addWidget(btnMoveDown);
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);
  // With OnMove unset, the buttons do nothing.
  connect(btnMoveUp, &QPushButton::clicked, this, [this] {
    if (OnMove) OnMove(this, -1);
  });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] {
    if (OnMove) OnMove(this, 1);
  });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

memtable::TField* TTransposeDialogForm::SelectedField() const {
  // An empty list has index -1, so no field is returned.
  if (cbTargetField->currentIndex() < 0) return nullptr;
  // The field pointer was stored as a quintptr in SetFields.
  return reinterpret_cast<memtable::TField*>(cbTargetField->currentData().value<quintptr>());
}

void TTransposeDialogForm::SetFields(const std::vector<TFieldChoice>& List) {
  // Read before clear(), which would drop the current item.
  memtable::TField* remembered = SelectedField();
  const int position = cbTargetField->currentIndex();
  cbTargetField->clear();
  int found = -1;
  for (size_t i = 0; i < List.size(); ++i) {
    cbTargetField->addItem(QString::fromStdString(codepage::Cp1252ToUtf8(List[i].first)),
                           QVariant::fromValue(reinterpret_cast<quintptr>(List[i].second)));
    // The first line with the remembered field is chosen.
    if (remembered && List[i].second == remembered && found < 0) found = static_cast<int>(i);
  }
  const int count = static_cast<int>(List.size());
  int select = found;
  // Without a match, the old position is kept if still in range; a position beyond the new list
  // gives -1, and no previous selection gives 0.
  if (select < 0) select = (position >= 0 && position < count) ? position : (position >= count ? -1 : 0);
  // Example: old position 5, new list of 3 without the field: -1 at the line above, then 0 here.
  // An empty list stays at -1.
  if (select < 0 && count > 0) select = 0;
  cbTargetField->setCurrentIndex(select);
}
