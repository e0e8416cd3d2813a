/*
 * Lets the user rename, delete and reorder the saved grid layouts in a modal list, and applies the
 * result to TGridLayoutList only when the window closes. Each list line carries a pointer to its
 * TGridLayoutNode. Renames write to the node at once, while deletes and moves change only the
 * lines. done collects the nodes of the remaining lines in their order and hands them to
 * ReplaceAll once, whichever way the window closes. The actions hold the commands, and the buttons
 * only trigger them, so UpdateButtons sets both enabled states from the current row.
 */
#include "capture/app/forms/GridLayoutManageFrm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "capture/app/GridLayouts.h"
#include "capture/app/LumivoxPrompt.h"
#include "components/base/text/kvrStrUtils.h"
#include "ui/uiStrings.h"

// Shows a modal text prompt pre-filled with Name; a cancel returns false and leaves Name
// untouched.
bool PromptGridLayoutName(std::string& Name, QWidget* Parent) {
  QInputDialog dialog(Parent);
  dialog.setObjectName("dlgGridLayoutName");
  dialog.setWindowTitle("Grid Layout");
  dialog.setLabelText("Enter a name for the grid layout");
  dialog.setTextValue(ToQString(Name));
  if (dialog.exec() != QDialog::Accepted) return false;
  Name = FromQString(dialog.textValue());
  return true;
}

namespace {

QAction* MakeAction(QWidget* Owner, const char* Name, const char* Caption, const char* Hint) {
  auto* action = new QAction(Caption, Owner);
  action->setObjectName(Name);
  // A null hint leaves the action without tool tip or status tip.
  if (Hint) {
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
  }
  return action;
}

QPushButton* MakeButton(QWidget* Owner, const char* Name, QAction* Action) {
  auto* button = new QPushButton(Action->text(), Owner);
  button->setObjectName(Name);
  button->setToolTip(Action->toolTip());
  // With auto-default off, Enter does not press whichever command button has the focus; only Close
  // is made the default below.
  button->setAutoDefault(false);
  // The button triggers the action but does not follow the action's enabled state, so
  // UpdateButtons copies that state across by hand.
  QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
  return button;
}

}  // namespace

TGridLayoutManagerForm::TGridLayoutManagerForm(TGridLayoutList& List, QWidget* Parent) : QDialog(Parent), FList(List) {
  setObjectName("GridLayoutManagerForm");
  setWindowTitle("Manage Grid Layouts");
  // The default prompt can be replaced through OnPromptName; RenameExecute only ever calls it
  // through this member.
  OnPromptName = [this](std::string& Name) { return PromptGridLayoutName(Name, this); };

  actRename = MakeAction(this, "actRename", "&Rename...", "Rename the selected layout");
  actDelete = MakeAction(this, "actDelete", "&Delete", "Delete the selected layout");
  actMoveUp = MakeAction(this, "actMoveUp", "Move Up", nullptr);
  actMoveDown = MakeAction(this, "actMoveDown", "Move Down", nullptr);
  actUse = MakeAction(this, "actUse", "&Use", "Use the selected layout");
  actAddCurrent = MakeAction(this, "actAddCurrent", "&Add Current...", nullptr);
  actClose = MakeAction(this, "actClose", "Close", "Close this window");
  // "Use" and "Add Current" have no work of their own here.
  actUse->setEnabled(false);
  actAddCurrent->setEnabled(false);
  connect(actRename, &QAction::triggered, this, [this] { RenameExecute(); });
  connect(actDelete, &QAction::triggered, this, [this] { DeleteExecute(); });
  connect(actMoveUp, &QAction::triggered, this, [this] { MoveUpExecute(); });
  connect(actMoveDown, &QAction::triggered, this, [this] { MoveDownExecute(); });
  // Close goes through done, where the list is applied.
  connect(actClose, &QAction::triggered, this, [this] { done(QDialog::Accepted); });

  lbLayouts = new QListWidget(this);
  lbLayouts->setObjectName("lbLayouts");
  for (int i = 0; i < FList.Count(); ++i) {
    auto* line = new QListWidgetItem(ToQString(FList.Items(i)->Name), lbLayouts);
    // The node pointer rides on the line, so moving or deleting lines needs no separate
    // bookkeeping of nodes.
    line->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(FList.Items(i))));
  }
  // With any layouts, the first one is current, so the buttons start enabled.
  if (lbLayouts->count() > 0) lbLayouts->setCurrentRow(0);
  connect(lbLayouts, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // A double-click on a line renames that layout, like the Rename button.
  connect(lbLayouts, &QListWidget::itemDoubleClicked, this, [this] { RenameExecute(); });

  btnRename = MakeButton(this, "btnRename", actRename);
  btnDelete = MakeButton(this, "btnDelete", actDelete);
  btnMoveUp = MakeButton(this, "btnMoveUp", actMoveUp);
  btnMoveDown = MakeButton(this, "btnMoveDown", actMoveDown);
  btnClose = MakeButton(this, "btnClose", actClose);
  // Enter closes the window through the default Close button, which applies the list.
  btnClose->setDefault(true);
  btnClose->setAutoDefault(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {btnRename, btnDelete, btnMoveUp, btnMoveDown}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lbLayouts, 1);
  layout->addLayout(buttons);
  resize(380, 260);
  UpdateButtons();
}

TGridLayoutNode* TGridLayoutManagerForm::NodeOf(int Row) const {
  QListWidgetItem* line = lbLayouts->item(Row);
  // A row out of range, such as -1 for no current line, gives null.
  return line ? static_cast<TGridLayoutNode*>(line->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TGridLayoutManagerForm::UpdateButtons() {
  const int row = lbLayouts->currentRow();
  const bool selected = row >= 0;
  actRename->setEnabled(selected);
  actDelete->setEnabled(selected);
  // With 3 lines and row 2 current, Move Up is enabled and Move Down is not, since 2 is not below
  // 3 - 1.
  actMoveUp->setEnabled(selected && row > 0);
  actMoveDown->setEnabled(selected && row < lbLayouts->count() - 1);
  btnRename->setEnabled(actRename->isEnabled());
  btnDelete->setEnabled(actDelete->isEnabled());
  btnMoveUp->setEnabled(actMoveUp->isEnabled());
  btnMoveDown->setEnabled(actMoveDown->isEnabled());
}

void TGridLayoutManagerForm::RenameExecute() {
  const int row = lbLayouts->currentRow();
  TGridLayoutNode* node = NodeOf(row);
  if (!node) return;
  std::string name = node->Name;
  // A layout without a name would be dropped at the next start; the old name stays instead.
  if (!OnPromptName || !OnPromptName(name) || Trim(name).empty()) return;
  node->Name = name;
  // The line's text is updated by hand because the line holds a copy of the name, not the node
  // itself.
  lbLayouts->item(row)->setText(ToQString(name));
}

void TGridLayoutManagerForm::DeleteExecute() {
  const int row = lbLayouts->currentRow();
  // ConfirmYesNo asks through the installed program prompt; a "No" changes nothing.
  if (row < 0 || !ConfirmYesNo("Delete this layout?")) return;
  // Only the line is freed; its node is simply left out of the list that done passes to
  // ReplaceAll.
  delete lbLayouts->takeItem(row);
  const int count = lbLayouts->count();
  // Deleting row 2 of 3 leaves 2 lines and makes row 1 current; deleting the only line leaves no
  // current row.
  lbLayouts->setCurrentRow(count == 0 ? -1 : std::min(row, count - 1));
  UpdateButtons();
}

void TGridLayoutManagerForm::Exchange(int Row, int Other) {
  // Either row out of range makes the call do nothing.
  if (Row < 0 || Other < 0 || Row >= lbLayouts->count() || Other >= lbLayouts->count()) return;
  QListWidgetItem* line = lbLayouts->takeItem(Row);
  // Taking the line out and inserting it at Other swaps two neighbouring rows, the only way the
  // move commands use it.
  lbLayouts->insertItem(Other, line);
  // The moved line stays current, so repeated Move Up carries the same layout further up.
  lbLayouts->setCurrentRow(Other);
  UpdateButtons();
}

void TGridLayoutManagerForm::MoveUpExecute() {
  const int row = lbLayouts->currentRow();
  // Row 0 cannot move up, and with no current row (-1) the move is skipped.
  if (row > 0) Exchange(row, row - 1);
}

void TGridLayoutManagerForm::MoveDownExecute() {
  const int row = lbLayouts->currentRow();
  if (row >= 0 && row < lbLayouts->count() - 1) Exchange(row, row + 1);
}

void TGridLayoutManagerForm::done(int) {
  // The list is applied on the first close only; a later call to done does not replace it again.
  if (!FApplied) {
    FApplied = true;
    std::vector<TGridLayoutNode*> nodes;
    for (int i = 0; i < lbLayouts->count(); ++i)
      if (TGridLayoutNode* node = NodeOf(i)) nodes.push_back(node);
    FList.ReplaceAll(nodes);
  }
  // There is no way to discard the changes: every close is an OK.
  QDialog::done(QDialog::Accepted);
}

void ShowGridLayoutManager(TGridLayoutList& List, QWidget* Parent) {
  // The form lives on the stack and exec blocks, so the list holds the result as soon as this
  // returns.
  TGridLayoutManagerForm form(List, Parent);
  form.exec();
}
