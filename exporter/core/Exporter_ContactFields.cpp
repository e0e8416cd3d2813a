/*
 * Shared helpers that read an adapter contact and pass its name, phones and user fields to any
 * IContactFieldWriter. They also give the export walks a count of a contact list that accepts no
 * list, and an indexed fetch from that list.
 */
#include "exporter/core/Exporter_ContactFields.h"

#include <string>

#include "components/records/kvrNameOps.h"

int32_t AdapterContactCount(IXELT1Adapter_ContactList* List) { return List ? List->Count() : 0; }

IXELT1Adapter_ContactRef AdapterContactAt(IXELT1Adapter_ContactList* List, int32_t Index) {
  IXELT1Adapter_ContactRef contact;
  // Neither the list nor the index is checked, so callers must pass a list and an index below
  // AdapterContactCount.
  List->Item(Index, contact);
  return contact;
}

void WriteContactName(IContactFieldWriter* Writer, bool NameParts, IXELT1Adapter_Contact* Contact) {
  if (NameParts) {
    Writer->SetNamePrefix(Contact->Get_NamePrefix());
    Writer->SetFirstName(Contact->Get_FirstName());
    Writer->SetMiddleName(Contact->Get_MiddleName());
    Writer->SetLastName(Contact->Get_LastName());
    Writer->SetNameSuffix(Contact->Get_NameSuffix());
  } else {
    Writer->SetFullName(Contact->Get_FullName());
  }
}

void WriteFullNameAsParts(IContactFieldWriter* Writer, std::string_view FullName) {
  std::string prefix, first, middle, last, suffix;
  // All five parts start empty, so any part the split leaves unfilled reaches the writer as an
  // empty string.
  SplitPersonNameWithSuffix(FullName, prefix, first, middle, last, suffix);
  Writer->SetNamePrefix(prefix);
  Writer->SetFirstName(first);
  Writer->SetMiddleName(middle);
  Writer->SetLastName(last);
  Writer->SetNameSuffix(suffix);
}

void WriteContactPhones(IContactFieldWriter* Writer, IXELT1Adapter_Contact* Contact) {
  Writer->BeginPhones();
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = phones->Count();
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    // Phones go out in list order, each with its type, base number and extension as AddPhone's
    // kind, number and extension.
    Writer->AddPhone(phone->Get_PhoneType(), phone->Get_Base(), phone->Get_Extension());
  }
  Writer->EndPhones();
}

void WriteContactUserFields(IContactFieldWriter* Writer, IXELT1Adapter_Contact* Contact) {
  Writer->SetUserField(0, Contact->Get_User1());
  Writer->SetUserField(1, Contact->Get_User2());
  Writer->SetUserField(2, Contact->Get_User3());
  Writer->SetUserField(3, Contact->Get_User4());
}
