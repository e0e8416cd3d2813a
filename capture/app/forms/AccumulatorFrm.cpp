/*
 * Builds the accumulator dialog from four fixed-position buttons. ShowAccumulatorDialog prepares
 * the caption and buttons for a count, centres the dialog on the primary screen, runs it modally,
 * and answers the code of the button pressed. Send, Recall and Clear store their code and accept;
 * Cancel, Escape and the close box reject, which answers 0.
 */
#include "capture/app/forms/AccumulatorFrm.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "capture/app/AccumulatorUnit.h"
#include "ui/uiStrings.h"

TAccumulatorForm::TAccumulatorForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("AccumulatorForm");
  setFixedSize(357, 51);
  // Buttons are 75 wide at 84-pixel steps; auto-default is off, so a focused button does not
  // become the default.
  auto makeButton = [this](const char* Name, const char* Caption, int Left) {
    auto* button = new QPushButton(QString::fromLatin1(Caption), this);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(Left, 12, 75, 25);
    button->setAutoDefault(false);
    return button;
  };
  btnSend = makeButton("btnSend", "&Send", 16);
  btnRecall = makeButton("btnRecall", "&Recall", 100);
  btnClear = makeButton("btnClear", "&Clear", 184);
  btnCancel = makeButton("btnCancel", "Cancel", 268);
  connect(btnSend, &QPushButton::clicked, this, [this] { Choose(1); });
  connect(btnRecall, &QPushButton::clicked, this, [this] { Choose(2); });
  connect(btnClear, &QPushButton::clicked, this, [this] { Choose(3); });
  // The cancel button: Escape and the title bar's close do the same through reject().
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  Prepare(0);
}

void TAccumulatorForm::Prepare(int32_t Count) {
  FChoice = 0;
  // A negative count is taken as 0, so -3 shows as 0 and turns Recall and Clear off.
  FItemCount = Count < 0 ? 0 : Count;
  setWindowTitle(ToQString(AccumulatorCaption(FItemCount)));
  btnSend->setEnabled(true);
  btnRecall->setEnabled(FItemCount > 0);
  btnClear->setEnabled(FItemCount > 0);
}

void TAccumulatorForm::Choose(int32_t Value) {
  FChoice = Value;
  accept();
}

int32_t TAccumulatorForm::ShowAccumulatorDialog(int32_t ItemCount) {
  Prepare(ItemCount);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  const bool ok = exec() == QDialog::Accepted;
  // Any rejection answers 0 whatever was stored.
  return ok ? FChoice : 0;
}
