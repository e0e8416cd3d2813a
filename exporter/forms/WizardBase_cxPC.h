#pragma once
// The page-control sub-wizard nearly every target derives from: its pages are the pages of a
// stacked widget, which has no tab strip, so only the framework's Next and Back move between
// them.

#include "exporter/forms/WizardBase_PageControl.h"

class TcxPageControlSubwizard : public TPageControlSubWizard {
  Q_OBJECT
public:
  // A stacked widget.
  bool IsPageControl(QWidget* Control) override;
  // A stacked widget shows no tabs: nothing to hide.
  void SetupPageControl(QWidget* Control) override;
  QWidget* CurrentPage() override;
  void ActivatePage(QWidget* Page) override;

protected:
  using TPageControlSubWizard::TPageControlSubWizard;
};
