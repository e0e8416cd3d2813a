// The exporter program with one more target for the bus tests: target 240 "Counter" needs no
// settings and counts what it is given.
#include "components/contacts/Tova_Contact.h"
#include "exporter/app/XELTExporterRegistry.h"
#include "exporter/app/program/XELTMain.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/core/XELTExporterFactory.h"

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

void RegisterWithCounter(TExporterFactory& Factory) {
  RegisterXELTExporters(Factory);
  Factory.RegisterExporter(240, ConfigurationClassOf<TCounterConfiguration>(), nullptr, "Counter", nullptr,
                           ExporterClassOf<TCounterExporter>());
}

}  // namespace

int main(int argc, char** argv) { return XELTMain(argc, argv, &RegisterWithCounter); }
