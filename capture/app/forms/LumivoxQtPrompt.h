#pragma once
// The program's answers to the questions of its non-window units: a Yes/No message box, an
// Abort/Ignore warning and the accumulator dialog. The program installs one at start-up with SetLumivoxPrompt and
// removes it before the windows go.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "capture/app/LumivoxPrompt.h"

class TAccumulatorForm;

class TLumivoxQtPrompt : public ILumivoxPrompt {
public:
  // Owner: the window the boxes are shown over (may be null).
  explicit TLumivoxQtPrompt(QWidget* Owner = nullptr);
  ~TLumivoxQtPrompt() override;

  bool ConfirmYesNo(std::string_view Text) override;
  bool WarningAbortIgnore(std::string_view Text) override;
  void ShowError(std::string_view Text) override;
  int32_t ShowAccumulatorDialog(int32_t ItemCount) override;

  // Created on first use and reused for every showing.
  TAccumulatorForm* AccumulatorForm();

private:
  QPointer<QWidget> FOwner;
  std::unique_ptr<TAccumulatorForm> FAccumulatorForm;
};
