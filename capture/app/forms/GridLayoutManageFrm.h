#pragma once
// The name prompt of a grid layout and the window that manages the saved layouts: rename,
// delete and reorder. Whatever way the window closes, the list becomes the window's lines in
// their order; a deleted line's layout file goes at that moment.

#include <QDialog>

#include <functional>
#include <string>

class QAction;
class QListWidget;
class QPushButton;
class TGridLayoutList;
class TGridLayoutNode;

// Input box "Grid Layout" / "Enter a name for the grid layout", filled with Name. True when
// the user confirmed; Name then holds the text.
bool PromptGridLayoutName(std::string& Name, QWidget* Parent = nullptr);

class TGridLayoutManagerForm : public QDialog {
  Q_OBJECT
public:
  explicit TGridLayoutManagerForm(TGridLayoutList& List, QWidget* Parent = nullptr);

  void RenameExecute();
  void DeleteExecute();
  void MoveUpExecute();
  void MoveDownExecute();
  // The node of a line.
  TGridLayoutNode* NodeOf(int Row) const;

  // The name prompt (tests put their own); PromptGridLayoutName by default.
  std::function<bool(std::string& Name)> OnPromptName;

  QListWidget* lbLayouts;
  QPushButton* btnRename;
  QPushButton* btnDelete;
  QPushButton* btnMoveUp;
  QPushButton* btnMoveDown;
  QPushButton* btnClose;
  QAction* actRename;
  QAction* actDelete;
  QAction* actMoveUp;
  QAction* actMoveDown;
  QAction* actUse;
  QAction* actAddCurrent;
  QAction* actClose;

  void done(int Result) override;

private:
  void UpdateButtons();
  void Exchange(int Row, int Other);
  TGridLayoutList& FList;
  bool FApplied = false;
};

// Runs the window modally over the list; the list holds its result afterwards.
void ShowGridLayoutManager(TGridLayoutList& List, QWidget* Parent = nullptr);
