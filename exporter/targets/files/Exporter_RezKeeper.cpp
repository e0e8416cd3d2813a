#include "exporter/targets/files/Exporter_RezKeeper.h"

#include <iterator>
#include <string>

#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

const char* const RezKeeperColumns[] = {
    "Company Name",       "Parent Company",      "Mailing Address 1",       "Mailing Address 2",
    "Mailing City/State/Zip", "Contact Salutation", "Contact Last Name",     "Contact Full Name",
    "Contact Title",      "Physical Address 1",  "Physical City/State/Zip", "Physical City",
    "Physical State",     "Physical Zip",        "Mailing City",            "Mailing Zip",
    "Phone Number",       "Other Phone",         "Email",                   "Web Address",
    "Year Founded",       "Size (Number)",       "Size ($)",                "Description",
    "Physical Address 2", "Mailing State",       "Fax Number"};
static_assert(std::size(RezKeeperColumns) == 27);

struct TRezKeeperPhones {
  std::string Phone, Other, Fax;
};

// A fax takes the fax slot, a later one replacing it; any other phone the phone slot, then the
// other slot. Once both are full and a fax is known there is nothing left to fill, and the scan
// ends at the next phone that is not a fax, whatever follows it.
TRezKeeperPhones PickPhones(IXELT1Adapter_Contact* Contact) {
  TRezKeeperPhones s;
  bool done = false;
  FixedLayoutForEachPhone(Contact, [&](int32_t kind, IXELT1Adapter_Phone* phone) {
    if (done) return;
    if (kind == 1) {
      s.Fax = phone->Get_Text();
    } else if (s.Phone.empty()) {
      s.Phone = phone->Get_Text();
    } else if (s.Other.empty()) {
      s.Other = phone->Get_Text();
    } else if (!s.Fax.empty()) {
      done = true;
    }
  });
  return s;
}

}  // namespace

void TRezKeeperExporter::WriteHeader() {
  FixedLayoutWriteColumnNames(*FWriter, RezKeeperColumns);
}

void TRezKeeperExporter::WriteContact(IXELT1Adapter_Contact* Contact) {
  CountRow(Contact);
  std::string line1, line2, city, state, zip, cityStateZip;
  if (TInterfaceRef<IXELT1Adapter_Address> address = FixedLayoutFirstAddress(Contact)) {
    line1 = address->Get_Line1();
    line2 = address->Get_Line2();
    city = address->Get_City();
    state = address->Get_State();
    zip = address->Get_Zip();
    // Built from whatever parts there are, so an address without them still gives ",  ".
    cityStateZip = city + ", " + state + " " + zip;
  }
  const TRezKeeperPhones phones = PickPhones(Contact);
  TCSVFileWriter& w = *FWriter;
  w.WriteField(Contact->Get_CompanyName());
  w.SkipFields(1);  // Parent Company
  w.WriteField(line1);
  w.WriteField(line2);
  w.WriteField(cityStateZip);
  w.WriteField(Contact->Get_NamePrefix());
  w.WriteField(Contact->Get_LastName());
  w.WriteField(Contact->Get_FullName());
  w.WriteField(Contact->Get_Title());
  w.WriteField(line1);
  w.WriteField(cityStateZip);
  w.WriteField(city);
  w.WriteField(state);
  w.WriteField(zip);
  w.WriteField(city);
  w.WriteField(zip);
  w.WriteField(phones.Phone);
  w.WriteField(phones.Other);
  w.WriteField(FixedLayoutFirstEmail(Contact));
  w.WriteField(Contact->Get_Website());
  w.SkipFields(4);  // Year Founded, Size (Number), Size ($), Description
  w.WriteField(line2);
  w.WriteField(state);
  w.WriteField(phones.Fax);
  w.EndRow();
}
