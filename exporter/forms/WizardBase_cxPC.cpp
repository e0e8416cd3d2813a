/*
 * Stacked-widget versions of the page-control hooks: the base search picks a QStackedWidget child,
 * and the current page and page switching go through it.
 */
#include "exporter/forms/WizardBase_cxPC.h"

#include <QStackedWidget>

bool TcxPageControlSubwizard::IsPageControl(QWidget* Control) {
  return qobject_cast<QStackedWidget*>(Control) != nullptr;
}

void TcxPageControlSubwizard::SetupPageControl(QWidget*) {}

QWidget* TcxPageControlSubwizard::CurrentPage() {
  auto* pages = qobject_cast<QStackedWidget*>(PageControl);
  return pages ? pages->currentWidget() : nullptr;
}

void TcxPageControlSubwizard::ActivatePage(QWidget* Page) {
  if (auto* pages = qobject_cast<QStackedWidget*>(PageControl)) pages->setCurrentWidget(Page);
}
