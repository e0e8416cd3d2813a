/*
 * Writes one Organizer CSV row per contact by gathering every known value into an array indexed by
 * TOrganizerValue. It then writes, column by column, the value that the column table names.
 * ColumnValues maps each table key to its enum value once, through ValueKeys. WriteHeader writes
 * the table's names in the same column order.
 */
#include "exporter/targets/files/Exporter_Organizer.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"
#include "exporter/targets/files/OrganizerColumns.table.h"

namespace {

// The values a row can put into a column, by the keys of the column table.
enum TOrganizerValue {
  // Slot 0 is never filled, so a column whose key is empty comes out empty.
  ovNone,
  ovFirstName, ovLastName, ovNamePrefix, ovMiddleName, ovNameSuffix, ovTitle, ovCompanyName, ovDepartment,
  ovStreet, ovCity, ovState, ovZip, ovCountry, ovEmail, ovNotes, ovWebsite,
  ovUser1, ovUser2, ovUser3, ovUser4,
  ovWorkNumber, ovWorkExtension, ovOtherNumber, ovOtherExtension, ovFaxNumber, ovFaxExtension,
  ovMobileNumber, ovMobileExtension, ovPagerNumber, ovPagerExtension, ovHomeNumber, ovHomeExtension,
  ovCount
};

// The keys must be in exactly the enum's order, since a key's index here is taken as its
// TOrganizerValue.
constexpr std::array<std::string_view, ovCount> ValueKeys = {
    "",
    "FirstName", "LastName", "NamePrefix", "MiddleName", "NameSuffix", "Title", "CompanyName", "Department",
    "Street", "City", "State", "Zip", "Country", "Email", "Notes", "Website",
    "User1", "User2", "User3", "User4",
    "WorkNumber", "WorkExtension", "OtherNumber", "OtherExtension", "FaxNumber", "FaxExtension",
    "MobileNumber", "MobileExtension", "PagerNumber", "PagerExtension", "HomeNumber", "HomeExtension"};

// The value of each column, from the table's keys; an unknown key is a fault of the table.
const std::vector<TOrganizerValue>& ColumnValues() {
  // Built on the first call only; if it throws, the static stays uninitialised and the next call
  // tries again, so every WriteContact fails the same way.
  static const std::vector<TOrganizerValue> values = [] {
    std::vector<TOrganizerValue> out;
    for (int32_t column = 1; column <= OrganizerColumnsCount; ++column) {
      // Columns are numbered from 1, as in OrganizerColumnName; field 0 of a table row is the
      // header name and field 1 is the value key.
      const std::string_view key = OrganizerColumns[column][1];
      int found = -1;
      for (int i = 0; i < ovCount; ++i)
        if (ValueKeys[i] == key) found = i;
      if (found < 0) throw std::logic_error("Organizer column table: unknown value key " + std::string(key));
      out.push_back(static_cast<TOrganizerValue>(found));
    }
    return out;
  }();
  return values;
}

}  // namespace

int32_t OrganizerColumnCount() { return OrganizerColumnsCount; }

std::string OrganizerColumnName(int32_t Column) {
  // Out-of-range numbers, 0 included, give an empty name rather than an error.
  if (Column < 1 || Column > OrganizerColumnsCount) return {};
  return std::string(OrganizerColumns[Column][0]);
}

void TOrganizerCSVExporter::WriteHeader() {
  for (int32_t column = 1; column <= OrganizerColumnsCount; ++column) FWriter->WriteField(OrganizerColumns[column][0]);
  FWriter->EndRow();
}

void TOrganizerCSVExporter::WriteContact(IXELT1Adapter_Contact* Contact) {
  CountRow(Contact);
  std::array<std::string, ovCount> v;
  v[ovFirstName] = Contact->Get_FirstName();
  v[ovLastName] = Contact->Get_LastName();
  v[ovNamePrefix] = Contact->Get_NamePrefix();
  v[ovMiddleName] = Contact->Get_MiddleName();
  v[ovNameSuffix] = Contact->Get_NameSuffix();
  v[ovTitle] = Contact->Get_Title();
  v[ovCompanyName] = Contact->Get_CompanyName();
  v[ovDepartment] = Contact->Get_Department();
  // Without any address, all five address columns stay empty.
  if (TInterfaceRef<IXELT1Adapter_Address> address = FixedLayoutFirstAddress(Contact)) {
    v[ovStreet] = FixedLayoutStreet(address.Get());
    v[ovCity] = address->Get_City();
    v[ovState] = address->Get_State();
    v[ovZip] = address->Get_Zip();
    v[ovCountry] = address->Get_Country();
  }
  v[ovEmail] = FixedLayoutFirstEmail(Contact);
  v[ovNotes] = Contact->Get_Notes();
  v[ovWebsite] = Contact->Get_Website();
  v[ovUser1] = Contact->Get_User1();
  v[ovUser2] = Contact->Get_User2();
  v[ovUser3] = Contact->Get_User3();
  v[ovUser4] = Contact->Get_User4();
  TFixedLayoutPhoneSlots phones = FixedLayoutWorkOtherPhones(Contact, true);
  const auto pair = [&](TFixedLayoutPhone& Phone, TOrganizerValue Number) {
    v[Number] = std::move(Phone.Number);
    // This relies on each extension directly following its number in the enum, so that
    // ovWorkNumber + 1 is ovWorkExtension.
    v[Number + 1] = std::move(Phone.Extension);
  };
  pair(phones.Work, ovWorkNumber);
  pair(phones.Other, ovOtherNumber);
  pair(phones.Fax, ovFaxNumber);
  pair(phones.Mobile, ovMobileNumber);
  pair(phones.Pager, ovPagerNumber);
  pair(phones.Home, ovHomeNumber);
  // One field per table column, in table order; the same value may fill several columns.
  for (TOrganizerValue value : ColumnValues()) FWriter->WriteField(v[value]);
  FWriter->EndRow();
}
