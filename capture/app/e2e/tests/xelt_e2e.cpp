// The exporter program for the end-to-end test: xelt with its own targets, plus a stand-in for
// the user in front of the wizard. The text file target always shows its page before it exports;
// with the stored settings of the prepared profile the page comes up already filled, and the
// user only confirms it. This stand-in presses "Next" on every wizard that shows, a few times
// at most, and then closes it (a cancel), so a page that wants more than a confirmation makes
// the export fail instead of waiting for ever.
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>

#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/app/program/XELTMain.h"
#include "exporter/forms/WizardFrm.h"

namespace {

constexpr int ConfirmDelayMs = 150;
constexpr int MaxPresses = 6;

class TWizardConfirmer : public QObject {
public:
  TWizardConfirmer() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show)
      if (auto* wizard = qobject_cast<TWizardForm*>(Watched)) Press(wizard, 0);
    return false;
  }

private:
  static void Press(TWizardForm* Wizard, int Count) {
    QPointer<TWizardForm> wizard(Wizard);
    QTimer::singleShot(ConfirmDelayMs, qApp, [wizard, Count] {
      if (!wizard || !wizard->isVisible()) return;
      if (Count >= MaxPresses) {
        wizard->close();
        return;
      }
      if (wizard->btnNext->isVisible() && wizard->btnNext->isEnabled()) wizard->btnNext->click();
      Press(wizard, Count + 1);
    });
  }
};

void InstallWizardConfirmer() { new TWizardConfirmer; }
Q_COREAPP_STARTUP_FUNCTION(InstallWizardConfirmer)

}  // namespace

int main(int argc, char** argv) { return XELTMain(argc, argv, &RegisterXELTExporters); }
