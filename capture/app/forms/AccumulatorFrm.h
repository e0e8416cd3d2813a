#pragma once
// The accumulator's small dialog: send the grid's rows to the accumulator, recall them, clear
// it, or cancel. The caption shows how many rows the accumulator holds; recall and clear make
// sense only when it holds some. The program creates it once and shows it again each time.

#include <QDialog>

#include <cstdint>

class QPushButton;

class TAccumulatorForm : public QDialog {
  Q_OBJECT
public:
  explicit TAccumulatorForm(QWidget* Parent = nullptr);

  // Shows the dialog modally over ItemCount rows (a negative count is taken as 0); answers
  // 0 (cancelled), 1 (send), 2 (recall) or 3 (clear).
  int32_t ShowAccumulatorDialog(int32_t ItemCount);

  int32_t ItemCount() const { return FItemCount; }
  int32_t Choice() const { return FChoice; }

  QPushButton* btnSend = nullptr;
  QPushButton* btnRecall = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  // Shows the count in the caption and enables the buttons for it; the choice goes back to 0.
  void Prepare(int32_t Count);
  void Choose(int32_t Value);

  int32_t FItemCount = 0;
  int32_t FChoice = 0;
};
