#pragma once
// The modal dialog listing the addresses of remote normaliser schemes, one per line.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TStringList;

class TNormalizerIndirectListForm : public QDialog {
  Q_OBJECT
public:
  explicit TNormalizerIndirectListForm(QWidget* Parent = nullptr);

  QLabel* lblInstruction;
  QPlainTextEdit* memURLs;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// The list in the memo; on OK the memo's lines go back into the list. True on OK.
bool RemoteSchemeURLsDialog(TStringList& List, QWidget* Parent = nullptr);
