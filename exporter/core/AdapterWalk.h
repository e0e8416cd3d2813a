#pragma once
// The walk of the targets over an export's adapter list: each contact in list order and
// each person under a company, empty items passed over.

#include <cstdint>

#include "exporter/core/LegacyTypes.h"

// Calls Visit(contact) for each contact of the list, in list order, passing over empty items,
// while Visit answers true: the walk ends after the first contact it answers false for. Nothing
// for no list.
template <class F>
void ForEachAdapterContactWhile(IXELT1Adapter_ContactList* List, F&& Visit) {
  const int32_t count = List ? List->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact;
    List->Item(i, contact);
    if (contact && !Visit(contact.Get())) return;
  }
}

// The same over every contact of the list.
template <class F>
void ForEachAdapterContact(IXELT1Adapter_ContactList* List, F&& Visit) {
  ForEachAdapterContactWhile(List, [&Visit](IXELT1Adapter_Contact* Contact) {
    Visit(Contact);
    return true;
  });
}

// The same over the people under a contact (a company's).
template <class F>
void ForEachAdapterPerson(IXELT1Adapter_Contact* Contact, F&& Visit) {
  TInterfaceRef<IXELT1Adapter_ContactList> people = Contact->ContactList();
  ForEachAdapterContact(people.Get(), Visit);
}
