/*
 * Builds a dialog that edits a string list as the lines of a plain-text memo, and runs it.
 * RemoteSchemeURLsDialog joins the list into the memo, shows the form modally and replaces the
 * list with the memo's text only when OK closes it.
 */
#include "ui/NormalizerIndirectListFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/classes.h"
#include "ui/kvrDialogButtons.h"
#include "ui/uiStrings.h"

TNormalizerIndirectListForm::TNormalizerIndirectListForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("NormalizerIndirectListForm");
  setWindowTitle("Remote Normalizer Schemes");
  resize(420, 260);

  lblInstruction = new QLabel("Enter URLs for remote normalizer schemes, one per line.", this);
  lblInstruction->setObjectName("lblInstruction");
  memURLs = new QPlainTextEdit(this);
  memURLs->setObjectName("memURLs");
  // Without wrapping, each visible line is exactly one list entry, and long addresses scroll
  // sideways.
  memURLs->setLineWrapMode(QPlainTextEdit::NoWrap);
  memURLs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memURLs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  QHBoxLayout* buttons = NewOKCancelRow(this, btnOK, btnCancel);
  btnOK->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInstruction);
  layout->addWidget(memURLs, 1);
  layout->addLayout(buttons);
}

bool RemoteSchemeURLsDialog(TStringList& List, QWidget* Parent) {
  TNormalizerIndirectListForm form(Parent);
  QStringList lines;
  for (int i = 0; i < List.Count(); ++i) lines << ToQString(List.Strings(i));
  form.memURLs->setPlainText(lines.join('\n'));
  if (form.exec() != QDialog::Accepted) return false;
  // SetText splits the edited text back into entries; on Cancel the function returns before this,
  // so the list is left as it was.
  List.SetText(FromQString(form.memURLs->toPlainText()));
  return true;
}
