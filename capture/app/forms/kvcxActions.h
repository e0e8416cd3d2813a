#pragma once
// Edit actions of the capture program's menus: the standard kinds (undo, copy, paste, select
// all) on the focused text control, and cut and delete, which also check that the editor may
// be changed. Their target is the focused line or text edit, or one fixed control.

#include <QAction>
#include <QPointer>

class TEditAction : public QAction {
  Q_OBJECT
public:
  explicit TEditAction(QObject* Parent = nullptr);
  // The focused control the action would work on; null when it handles none.
  QWidget* Target() const;
  // Sets Enabled from the target (disabled without one).
  void UpdateState();
  // Runs on the target; nothing without one.
  void Run();

  virtual bool HandlesTarget(QWidget* Target) const;
  virtual void UpdateTarget(QWidget* Target);
  virtual void ExecuteTarget(QWidget* Target) = 0;
};

class TEditUndo : public TEditAction {
  Q_OBJECT
public:
  using TEditAction::TEditAction;
  void UpdateTarget(QWidget* Target) override;
  void ExecuteTarget(QWidget* Target) override;
};

class TEditCopy : public TEditAction {
  Q_OBJECT
public:
  using TEditAction::TEditAction;
  void UpdateTarget(QWidget* Target) override;
  void ExecuteTarget(QWidget* Target) override;
};

class TEditPaste : public TEditAction {
  Q_OBJECT
public:
  using TEditAction::TEditAction;
  void UpdateTarget(QWidget* Target) override;
  void ExecuteTarget(QWidget* Target) override;
};

class TEditSelectAll : public TEditAction {
  Q_OBJECT
public:
  using TEditAction::TEditAction;
  void UpdateTarget(QWidget* Target) override;
  void ExecuteTarget(QWidget* Target) override;
};

// An edit action with an optional fixed target; it forgets the control when the control goes.
class TkvcxEditAction : public TEditAction {
  Q_OBJECT
public:
  using TEditAction::TEditAction;
  void SetControl(QWidget* Control) { FControl = Control; }
  QWidget* Control() const { return FControl; }
  // The standard controls, or the focused fixed control, or with no fixed control any of the
  // program's data-bound editors.
  bool HandlesTarget(QWidget* Target) const override;
  // Enabled with a selection on a control that may be changed.
  void UpdateTarget(QWidget* Target) override;

private:
  QPointer<QWidget> FControl;
};

class TkvcxEditCut : public TkvcxEditAction {
  Q_OBJECT
public:
  using TkvcxEditAction::TkvcxEditAction;
  void ExecuteTarget(QWidget* Target) override;
};

class TkvcxEditClear : public TkvcxEditAction {
  Q_OBJECT
public:
  using TkvcxEditAction::TkvcxEditAction;
  void ExecuteTarget(QWidget* Target) override;
};
