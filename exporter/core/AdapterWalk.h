#pragma once
// The walk of the targets over an export's adapter list: each contact in list order, each
// person under a company, and each address, e-mail and phone of a contact, empty items passed
// over.

#include <cstdint>

#include "exporter/core/LegacyTypes.h"

namespace adapterwalk_detail {

// Calls Visit(item) for each item of the list, in list order, passing over empty items, while
// Visit answers true; nothing for no list.
template <class Item, class List, class F>
void ForEachItemWhile(List* Items, F& Visit) {
  const int32_t count = Items ? Items->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<Item> item;
    Items->Item(i, item);
    if (item && !Visit(item.Get())) return;
  }
}

// The same over every item of the list.
template <class Item, class List, class F>
void ForEachItem(List* Items, F& Visit) {
  auto always = [&Visit](Item* Each) {
    Visit(Each);
    return true;
  };
  ForEachItemWhile<Item>(Items, always);
}

}  // namespace adapterwalk_detail

// Calls Visit(contact) for each contact of the list, in list order, passing over empty items,
// while Visit answers true: the walk ends after the first contact it answers false for. Nothing
// for no list.
template <class F>
void ForEachAdapterContactWhile(IXELT1Adapter_ContactList* List, F&& Visit) {
  adapterwalk_detail::ForEachItemWhile<IXELT1Adapter_Contact>(List, Visit);
}

// The same over every contact of the list.
template <class F>
void ForEachAdapterContact(IXELT1Adapter_ContactList* List, F&& Visit) {
  adapterwalk_detail::ForEachItem<IXELT1Adapter_Contact>(List, Visit);
}

// The same over the people under a contact (a company's).
template <class F>
void ForEachAdapterPerson(IXELT1Adapter_Contact* Contact, F&& Visit) {
  TInterfaceRef<IXELT1Adapter_ContactList> people = Contact->ContactList();
  ForEachAdapterContact(people.Get(), Visit);
}

// The same over a contact's addresses, e-mail addresses and phones.
template <class F>
void ForEachAdapterAddress(IXELT1Adapter_Contact* Contact, F&& Visit) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  adapterwalk_detail::ForEachItem<IXELT1Adapter_Address>(addresses.Get(), Visit);
}

template <class F>
void ForEachAdapterEmail(IXELT1Adapter_Contact* Contact, F&& Visit) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  adapterwalk_detail::ForEachItem<IXELT1Adapter_Email>(emails.Get(), Visit);
}

template <class F>
void ForEachAdapterPhone(IXELT1Adapter_Contact* Contact, F&& Visit) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  adapterwalk_detail::ForEachItem<IXELT1Adapter_Phone>(phones.Get(), Visit);
}
