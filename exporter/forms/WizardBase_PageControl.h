#pragma once
// A sub-wizard whose pages are the pages of the one page control among the form's direct
// children, found once the form is built. Here the page control is a tab widget; the variant in
// WizardBase_cxPC uses a stack of pages with no tab strip, as nearly every target does.

#include "exporter/forms/zanSubwizard.h"

class TPageControlSubWizard : public TSubWizardForm {
  Q_OBJECT
public:
  QWidget* PageControl = nullptr;

  // A tab widget.
  virtual bool IsPageControl(QWidget* Control);
  virtual void SetupPageControl(QWidget* Control);

  // The tab widget's current page.
  QWidget* CurrentPage() override;
  // Makes the page the tab widget's current one, as the stacked variant does.
  void ActivatePage(QWidget* Page) override;

protected:
  using TSubWizardForm::TSubWizardForm;
  // Finds the page control: a second one or none is reported to the user as the form's
  // creation error ("Form X has more than one page control", "TPageControlSubwizard form X has
  // no page control"), and the form is made without it.
  void ConstructionDone() override;
};

// How a form's creation error reaches the user: an error box. Tests may put their own here.
void ReportFormCreationError(const std::string& Message);
