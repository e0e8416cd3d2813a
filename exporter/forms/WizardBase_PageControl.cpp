/*
 * Finds the page control of a tab-widget sub-wizard once the form is built, and routes the current
 * page and page switching through that QTabWidget. With no tab widget found, CurrentPage returns
 * null and ActivatePage does nothing.
 */
#include "exporter/forms/WizardBase_PageControl.h"

#include <QTabWidget>

#include "exporter/forms/zanAsyncAnim.h"
#include "platform/exception.h"
#include "ui/uiStrings.h"

void ReportFormCreationError(const std::string& Message) { ShowErrorMessage(Message); }

bool TPageControlSubWizard::IsPageControl(QWidget* Control) { return qobject_cast<QTabWidget*>(Control) != nullptr; }

void TPageControlSubWizard::SetupPageControl(QWidget*) {}

QWidget* TPageControlSubWizard::CurrentPage() {
  auto* tabs = qobject_cast<QTabWidget*>(PageControl);
  return tabs ? tabs->currentWidget() : nullptr;
}

void TPageControlSubWizard::ActivatePage(QWidget* Page) {
  if (auto* tabs = qobject_cast<QTabWidget*>(PageControl)) tabs->setCurrentWidget(Page);
}

void TPageControlSubWizard::ConstructionDone() {
  TSubWizardForm::ConstructionDone();
  try {
    // A PageControl set before construction finished is kept, and the search is skipped.
    if (!PageControl) {
      const std::string name = FromQString(objectName());
      QWidget* found = nullptr;
      for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || !IsPageControl(w)) continue;
        // A second match throws at once, so PageControl stays null.
        if (found) throw Exception("Form " + name + " has more than one page control");
        found = w;
      }
      if (!found) throw Exception("TPageControlSubwizard form " + name + " has no page control");
      PageControl = found;
    }
    SetupPageControl(PageControl);
  } catch (const Exception& e) {
    // After an error, SetupPageControl is skipped and the form goes on without a page control.
    ReportFormCreationError(e.Message);
  }
}
