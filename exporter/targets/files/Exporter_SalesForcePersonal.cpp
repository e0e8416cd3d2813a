/*
 * Writes one 24-column Salesforce row per contact through the shared fixed-layout CSV helpers.
 * WriteHeader puts out the column names; WriteContact counts the row, takes the first address,
 * sorts the phones into slots, then writes the fields in the exact order of
 * SalesForcePersonalColumns.
 */
#include "exporter/targets/files/Exporter_SalesForcePersonal.h"

#include <iterator>

#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

const char* const SalesForcePersonalColumns[] = {
    "Full Name",           "First Name",          "Last Name",          "Title",
    "E-mail Address",      "Department",          "Mailing Address Line 1", "Mailing Address Line 2",
    "City",                "State",               "Zip",                "Country",
    "Business Phone",      "Business Phone Ext.", "Business Fax",       "Business Fax Ext.",
    "Mobile Phone",        "Mobile Phone Ext.",   "Home Phone",         "Home Phone Ext.",
    "Other Phone",         "Other Phone Ext.",    "Company Name",       "Website"};
// WriteContact writes its fields in this order, so a column added here needs a matching field
// there.
static_assert(std::size(SalesForcePersonalColumns) == 24);

// Default and Work take the business pair, then the other pair; Pager and Voice Mail only the
// other pair; Fax (its number only), Cell and Home take their own, the last one winning.
struct TSalesForcePhones {
  TFixedLayoutPhone Business, Other, Mobile, Home;
  std::string Fax;
};

TSalesForcePhones PickSalesForcePhones(IXELT1Adapter_Contact* Contact) {
  TSalesForcePhones s;
  FixedLayoutForEachPhone(Contact, [&](int32_t kind, IXELT1Adapter_Phone* phone) {
    TFixedLayoutPhone value = FixedLayoutPhoneValue(phone, true);
    switch (kind) {
      case 0:
      case 3:
        // Kinds 0 and 3 fill Business first and then Other; once both are full, any further such
        // phone is dropped.
        if (s.Business.Empty())
          s.Business = std::move(value);
        else if (s.Other.Empty())
          s.Other = std::move(value);
        break;
      // Only the number is kept for kind 1, since the extension column after the fax is skipped. A
      // later kind 1 phone replaces an earlier one.
      case 1: s.Fax = std::move(value.Number); break;
      case 2: s.Mobile = std::move(value); break;
      case 6: s.Home = std::move(value); break;
      case 4:
      case 5:
        // Kinds 4 and 5 never take Business and only fill an empty Other. So after a kind 4 phone,
        // a first kind 0 phone takes Business and a second is dropped.
        if (s.Other.Empty()) s.Other = std::move(value);
        break;
      default: break;
    }
  });
  return s;
}

}  // namespace

void TSalesForcePersonalExporter::WriteHeader() {
  FixedLayoutWriteColumnNames(*FWriter, SalesForcePersonalColumns);
}

void TSalesForcePersonalExporter::WriteContact(IXELT1Adapter_Contact* Contact) {
  CountRow(Contact);
  TInterfaceRef<IXELT1Adapter_Address> address = FixedLayoutFirstAddress(Contact);
  const TSalesForcePhones phones = PickSalesForcePhones(Contact);
  TCSVFileWriter& w = *FWriter;
  w.WriteField(Contact->Get_FullName());
  w.WriteField(Contact->Get_FirstName());
  w.WriteField(Contact->Get_LastName());
  w.WriteField(Contact->Get_Title());
  w.WriteField(FixedLayoutFirstEmail(Contact));
  w.WriteField(Contact->Get_Department());
  FixedLayoutWriteAddress(w, address.Get());
  w.WriteField(phones.Business.Number);
  w.WriteField(phones.Business.Extension);
  w.WriteField(phones.Fax);
  w.SkipFields(1);  // Business Fax Ext.
  w.WriteField(phones.Mobile.Number);
  w.WriteField(phones.Mobile.Extension);
  w.WriteField(phones.Home.Number);
  w.WriteField(phones.Home.Extension);
  w.WriteField(phones.Other.Number);
  w.WriteField(phones.Other.Extension);
  w.WriteField(Contact->Get_CompanyName());
  w.WriteField(Contact->Get_Website());
  w.EndRow();
}
