/*
 * Builds the target-list dialog and reads back its choices. The caller adds one checkable entry
 * per target, with the target's id kept in the entry, sets the always-enable box, runs the dialog,
 * then asks each id for its check state. OK ends the dialog with result 1 and Cancel with 2, so
 * callers test for those codes.
 */
#include "exporter/forms/CustomizeTargetsFrm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/uiStrings.h"

TCustomizeTargetsForm::TCustomizeTargetsForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("CustomizeTargetsForm");
  setWindowTitle("Customize Target List");
  auto* layout = new QVBoxLayout(this);
  auto* lblTop = new QLabel("Select which export targets you want to enable.", this);
  lblTop->setObjectName("lblTop");
  layout->addWidget(lblTop);
  clbTargets = new QListWidget(this);
  clbTargets->setObjectName("clbTargets");
  // Sorting is on, so each entry is placed by its label as it is added and row numbers do not
  // follow the order of AddTarget calls; that is why lookups go by id.
  clbTargets->setSortingEnabled(true);
  layout->addWidget(clbTargets);
  chkAlwaysEnableAll = new QCheckBox("Always enable all targets", this);
  chkAlwaysEnableAll->setObjectName("chkAlwaysEnableAll");
  layout->addWidget(chkAlwaysEnableAll);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  auto* btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
  setFixedSize(340, 400);
}

void TCustomizeTargetsForm::AddTarget(const std::string& Label, int32_t ID, bool Checked) {
  auto* item = new QListWidgetItem(ToQString(Label));
  // The id is kept under Qt::UserRole, which is where IsTargetChecked looks for it.
  item->setData(Qt::UserRole, ID);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
  clbTargets->addItem(item);
}

bool TCustomizeTargetsForm::GetAlwaysEnableAll() const { return chkAlwaysEnableAll->isChecked(); }
void TCustomizeTargetsForm::SetAlwaysEnableAll(bool Value) { chkAlwaysEnableAll->setChecked(Value); }

bool TCustomizeTargetsForm::IsTargetChecked(int32_t ID) const {
  for (int i = 0; i < clbTargets->count(); ++i) {
    QListWidgetItem* item = clbTargets->item(i);
    // A linear search in which the first entry carrying the id decides, so later entries with a
    // duplicate id are never read.
    if (item->data(Qt::UserRole).toInt() == ID) return item->checkState() == Qt::Checked;
  }
  return false;
}
