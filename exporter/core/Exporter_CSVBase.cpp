/*
 * Writes the header, then each top-level contact followed by the people in its list, writing a row
 * only for contacts that are not reference-only.
 */
#include "exporter/core/Exporter_CSVBase.h"

#include "exporter/core/LegacyTypes.h"

void TSpecialCSVExporterBase::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  WriteHeader();
  if (!AdapterList) return;
  int32_t counter = 0;
  const auto visit = [&](IXELT1Adapter_Contact* contact) {
    if (!contact->Get_ReferenceOnly()) WriteContact(contact);
    ++counter;
    DoProgress(counter, ProgressKindRecords);
  };
  for (int32_t i = 0; i < AdapterList->Count(); ++i) {
    IXELT1Adapter_ContactRef contact;
    AdapterList->Item(i, contact);
    visit(contact.Get());
    TInterfaceRef<IXELT1Adapter_ContactList> people = contact->ContactList();
    // The count is read again on every turn, and a contact without a people list skips the inner
    // loop.
    for (int32_t j = 0; people && j < people->Count(); ++j) {
      IXELT1Adapter_ContactRef person;
      people->Item(j, person);
      visit(person.Get());
    }
  }
}
