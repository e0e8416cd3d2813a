#pragma once
// The export walk of the database targets that write each company before its people and the
// people without a company last (OnContact, WinSearch).

#include <cstdint>
#include <string>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"

// Stage esConnecting; then, when List holds anything, stage esExporting (Cancel allowed) and two
// passes. First each company of List in list order: ExportCompany(company, id) sets its id, and
// ExportPerson(id, person, personId, company) follows for each person under it. Then each
// person of List: ExportPerson("", person, personId, nullptr). The people's ids are dropped.
// Exporter is asked to go on after each company, after each person under a company, and after
// each item of the second pass (an empty one or a company too); a no ends the walk. An empty
// item under a company is passed over, and asked after only with AskAfterEmptyPerson.
template <class C, class P>
void ExportCompaniesThenPeople(TExporterBase& Exporter, IXELT1Adapter_ContactList* List, bool AskAfterEmptyPerson,
                               C&& ExportCompany, P&& ExportPerson) {
  Exporter.DoStage(esConnecting, false);
  const int32_t count = List ? List->Count() : 0;
  if (count == 0) return;
  Exporter.DoStage(esExporting, true);
  for (int32_t i = 0; i < count; i++) {
    IXELT1Adapter_ContactRef company;
    List->Item(i, company);
    if (!company || company->Get_ContactType() != 1) continue;
    std::string companyId;
    ExportCompany(company.Get(), companyId);
    if (!Exporter.CheckContinue()) return;
    TInterfaceRef<IXELT1Adapter_ContactList> people = company->ContactList();
    const int32_t peopleCount = people ? people->Count() : 0;
    for (int32_t j = 0; j < peopleCount; j++) {
      IXELT1Adapter_ContactRef person;
      people->Item(j, person);
      if (person) {
        std::string personId;
        ExportPerson(companyId, person.Get(), personId, company.Get());
      } else if (!AskAfterEmptyPerson) {
        continue;
      }
      if (!Exporter.CheckContinue()) return;
    }
  }
  for (int32_t i = 0; i < count; i++) {
    IXELT1Adapter_ContactRef contact;
    List->Item(i, contact);
    if (contact && contact->Get_ContactType() == 0) {
      std::string personId;
      ExportPerson("", contact.Get(), personId, nullptr);
    }
    if (!Exporter.CheckContinue()) return;
  }
}
