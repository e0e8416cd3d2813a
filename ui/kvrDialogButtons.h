#pragma once
// The button row at the foot of the foundation's small dialogs: OK and Cancel at its right.

class QHBoxLayout;
class QPushButton;
class QWidget;

// Makes OK ("btnOK") and Cancel ("btnCancel", never the default button) on Parent and the row
// that holds them after a stretch; the caller sets which one Enter presses and what each does.
QHBoxLayout* NewOKCancelRow(QWidget* Parent, QPushButton*& OK, QPushButton*& Cancel);
