#pragma once
// The transpose tool window: the user picks a field and moves its value one record up or
// down; the main window does the moving.

#include <QDialog>

#include <functional>

#include "capture/app/forms/FindDialogFrm.h"  // TFieldChoice

class QComboBox;
class QPushButton;

class TTransposeDialogForm : public QDialog {
  Q_OBJECT
public:
  explicit TTransposeDialogForm(QWidget* Parent = nullptr);

  // Direction -1 for up, +1 for down.
  std::function<void(QObject* Sender, int Direction)> OnMove;

  memtable::TField* SelectedField() const;
  // Replaces the lines, keeping the chosen field when the new list has it.
  void SetFields(const std::vector<TFieldChoice>& List);

private:
  QComboBox* cbTargetField;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QPushButton* btnClose;
};
