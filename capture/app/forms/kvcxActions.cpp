/*
 * Menu edit commands act on whichever widget has keyboard focus. Each action looks up the focused
 * widget and keeps it only if HandlesTarget accepts it. UpdateState then passes that widget to
 * UpdateTarget to set the enabled state, and a trigger passes it through Run to ExecuteTarget. The
 * helpers in the anonymous namespace let each command treat a QLineEdit and a QPlainTextEdit
 * alike, and the variants with a fixed control narrow which widget is accepted.
 */
#include "capture/app/forms/kvcxActions.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/kvcxDBEdit.h"

namespace {

QLineEdit* AsLine(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
QPlainTextEdit* AsMemo(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w); }

bool HasSelection(QWidget* w) {
  if (QLineEdit* e = AsLine(w)) return e->hasSelectedText();
  if (QPlainTextEdit* m = AsMemo(w)) return m->textCursor().hasSelection();
  return false;
}

bool IsReadOnly(QWidget* w) {
  if (QLineEdit* e = AsLine(w)) return e->isReadOnly();
  if (QPlainTextEdit* m = AsMemo(w)) return m->isReadOnly();
  // A widget of neither kind counts as read-only, so paste, cut and delete stay disabled or do
  // nothing on it.
  return true;
}

}  // namespace

TEditAction::TEditAction(QObject* Parent) : QAction(Parent) {
  // Going through Run means the focused widget is looked up at the moment of triggering, not when
  // the enabled state was last refreshed.
  connect(this, &QAction::triggered, this, [this] { Run(); });
}

QWidget* TEditAction::Target() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && HandlesTarget(focus) ? focus : nullptr;
}

bool TEditAction::HandlesTarget(QWidget* Target) const { return AsLine(Target) || AsMemo(Target); }

// Default for commands that do not override it: any accepted target enables the action.
void TEditAction::UpdateTarget(QWidget*) { setEnabled(true); }

void TEditAction::UpdateState() {
  if (QWidget* target = Target()) UpdateTarget(target);
  else setEnabled(false);
}

void TEditAction::Run() {
  if (QWidget* target = Target()) ExecuteTarget(target);
}

void TEditUndo::UpdateTarget(QWidget* Target) {
  if (QLineEdit* e = AsLine(Target)) setEnabled(e->isUndoAvailable());
  else if (QPlainTextEdit* m = AsMemo(Target)) setEnabled(m->document()->isUndoAvailable());
}

void TEditUndo::ExecuteTarget(QWidget* Target) {
  if (QLineEdit* e = AsLine(Target)) e->undo();
  else if (QPlainTextEdit* m = AsMemo(Target)) m->undo();
}

void TEditCopy::UpdateTarget(QWidget* Target) { setEnabled(HasSelection(Target)); }

void TEditCopy::ExecuteTarget(QWidget* Target) {
  if (QLineEdit* e = AsLine(Target)) e->copy();
  else if (QPlainTextEdit* m = AsMemo(Target)) m->copy();
}

void TEditPaste::UpdateTarget(QWidget* Target) {
  // Needs both a writable editor and text on the clipboard; an empty clipboard disables paste even
  // on a writable editor.
  setEnabled(!IsReadOnly(Target) && !QApplication::clipboard()->text().isEmpty());
}

void TEditPaste::ExecuteTarget(QWidget* Target) {
  if (QLineEdit* e = AsLine(Target)) e->paste();
  else if (QPlainTextEdit* m = AsMemo(Target)) m->paste();
}

void TEditSelectAll::UpdateTarget(QWidget* Target) {
  if (QLineEdit* e = AsLine(Target)) setEnabled(!e->text().isEmpty());
  else if (QPlainTextEdit* m = AsMemo(Target)) setEnabled(!m->document()->isEmpty());
}

void TEditSelectAll::ExecuteTarget(QWidget* Target) {
  if (QLineEdit* e = AsLine(Target)) e->selectAll();
  else if (QPlainTextEdit* m = AsMemo(Target)) m->selectAll();
}

bool TkvcxEditAction::HandlesTarget(QWidget* Target) const {
  // With a fixed control, only that control counts, and only while it holds focus and is a line or
  // text edit.
  if (FControl) return Target == FControl && Target->hasFocus() && TEditAction::HandlesTarget(Target);
  return TEditAction::HandlesTarget(Target) ||
         (Target->hasFocus() && qobject_cast<TkvcxDBEdit*>(Target) != nullptr);
}

void TkvcxEditAction::UpdateTarget(QWidget* Target) { setEnabled(HasSelection(Target) && !IsReadOnly(Target)); }

void TkvcxEditCut::ExecuteTarget(QWidget* Target) {
  // Checked again at run time, since the enabled state is only as fresh as the last UpdateState
  // call.
  if (IsReadOnly(Target)) return;
  if (QLineEdit* e = AsLine(Target)) e->cut();
  else if (QPlainTextEdit* m = AsMemo(Target)) m->cut();
}

void TkvcxEditClear::ExecuteTarget(QWidget* Target) {
  if (IsReadOnly(Target)) return;
  // A line edit's del removes the selection, or with none the character after the cursor; for a
  // text edit only the selection is removed.
  if (QLineEdit* e = AsLine(Target)) e->del();
  else if (QPlainTextEdit* m = AsMemo(Target)) m->textCursor().removeSelectedText();
}
