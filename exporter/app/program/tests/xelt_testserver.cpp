// The exporter program with one more target for the bus tests: target 240 "Counter" needs no
// settings and counts what it is given. With VELMORA_TEST_WIZARD_CLOSE_MS set, every wizard
// window closes itself (a cancel) that many milliseconds after it has shown, standing in for the
// user who closes it.
#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>

#include "components/contacts/Tova_Contact.h"
#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/app/program/XELTMain.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/XELTExporterFactory.h"
#include "exporter/forms/WizardFrm.h"

namespace {

class TCounterConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TCounterConfiguration)
  bool IsComplete(bool) const override { return true; }

protected:
  void CreateProperties() override {}
};

class TCounterExporter : public TXELT1_ExporterBase {
public:
  void Export() override {
    for (int i = 0; i < ContactTree->Count(); ++i) {
      if (ContactTree->GetContact(i)->IsCompany) ++CompaniesExported;
      else ++PeopleExported;
    }
  }
};

// Watches the whole application for wizard windows being shown.
class TWizardCloser : public QObject {
public:
  explicit TWizardCloser(int DelayMs) : QObject(qApp), FDelayMs(DelayMs) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show)
      if (auto* wizard = qobject_cast<TWizardForm*>(Watched))
        QTimer::singleShot(FDelayMs, wizard, [wizard] { wizard->close(); });
    return false;
  }

private:
  int FDelayMs;
};

void CloseWizardsByThemselves() {
  const char* delay = std::getenv("VELMORA_TEST_WIZARD_CLOSE_MS");
  if (delay && std::atoi(delay) > 0) new TWizardCloser(std::atoi(delay));
}
Q_COREAPP_STARTUP_FUNCTION(CloseWizardsByThemselves)

void RegisterWithCounter(TExporterFactory& Factory) {
  RegisterXELTExporters(Factory);
  Factory.RegisterExporter(240, ConfigurationClassOf<TCounterConfiguration>(), nullptr, "Counter", nullptr,
                           ExporterClassOf<TCounterExporter>());
}

}  // namespace

int main(int argc, char** argv) { return XELTMain(argc, argv, &RegisterWithCounter); }
