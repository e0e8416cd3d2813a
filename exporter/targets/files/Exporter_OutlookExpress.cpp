/*
 * Writes one Outlook Express CSV row per person. The person's phones and, when the person sits
 * under a company, the company's phones are merged into the six phone columns. Export walks the
 * top-level contacts and their people. WriteRow collects the phone slots and then writes the 24
 * fields in the order of OutlookExpressColumns. It skips groups that have no source, so every row
 * keeps the same width.
 */
#include "exporter/targets/files/Exporter_OutlookExpress.h"

#include <iterator>
#include <string>

#include "exporter/core/AdapterWalk.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/FixedLayoutCSV.h"

namespace {

const char* const OutlookExpressColumns[] = {
    "Name",          "E-mail Address",     "Business Street",  "Business City",
    "Business State", "Business Postal Code", "Business Country/Region", "Business Web Page",
    "Business Phone", "Business Fax",      "Home Street",      "Home City",
    "Home State",    "Home Postal Code",   "Home Country/Region", "Personal Web Page",
    "Home Phone",    "Home Fax",           "Mobile Phone",     "Pager",
    "Company",       "Job Title",          "Department",       "Notes"};
// The header and the fields WriteRow writes must stay in step with this list.
static_assert(std::size(OutlookExpressColumns) == 24);

void TakeIfEmpty(std::string& Slot, const std::string& Text) {
  if (Slot.empty()) Slot = Text;
}

// The five values of an address in column order: street, city, state, postal code, country.
void WriteAddress(TCSVFileWriter& W, IXELT1Adapter_Address* Address) {
  if (!Address) {
    // Five empty fields keep the following columns in place.
    W.SkipFields(5);
    return;
  }
  W.WriteField(FixedLayoutStreet(Address));
  W.WriteField(Address->Get_City());
  W.WriteField(Address->Get_State());
  W.WriteField(Address->Get_Zip());
  W.WriteField(Address->Get_Country());
}

}  // namespace

void TOutlookExpressCSVExporter::WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company) {
  CountRow(Person);
  std::string businessPhone, businessFax, home, homeFax, mobile, pager;
  // The company's phones come first, so its number wins the business slot over the person's
  // work phone.
  FixedLayoutForEachPhone(Company, [&](int32_t kind, IXELT1Adapter_Phone* phone) {
    // For a company, kinds 0 and 3 both feed the business phone and kind 1 the business fax; the
    // first number of each wins.
    if (kind == 0 || kind == 3)
      TakeIfEmpty(businessPhone, phone->Get_Text());
    else if (kind == 1)
      TakeIfEmpty(businessFax, phone->Get_Text());
  });
  FixedLayoutForEachPhone(Person, [&](int32_t kind, IXELT1Adapter_Phone* phone) {
    const std::string text = phone->Get_Text();
    switch (kind) {
      case 0:
      case 6:
        // A second home number pushes the first one to the business slot while that is free.
        if (home.empty()) {
          home = text;
        } else if (businessPhone.empty()) {
          businessPhone = home;
          home = text;
        }
        break;
      case 1: TakeIfEmpty(homeFax, text); break;
      case 2: TakeIfEmpty(mobile, text); break;
      // Fills the business slot only if neither the company nor an earlier home shift has filled
      // it.
      case 3: TakeIfEmpty(businessPhone, text); break;
      case 4: TakeIfEmpty(pager, text); break;
      default: break;  // voice mail has no column
    }
  });
  TCSVFileWriter& w = *FWriter;
  w.WriteField(Person->Get_FullName());
  w.WriteField(FixedLayoutFirstEmail(Person));
  if (Company) {
    WriteAddress(w, FixedLayoutFirstAddress(Company).Get());
    w.WriteField(Company->Get_Website());
  } else {
    // Five address fields plus the business web page.
    w.SkipFields(6);
  }
  w.WriteField(businessPhone);
  w.WriteField(businessFax);
  WriteAddress(w, FixedLayoutFirstAddress(Person).Get());
  w.WriteField(Person->Get_Website());
  w.WriteField(home);
  w.WriteField(homeFax);
  w.WriteField(mobile);
  w.WriteField(pager);
  // The person's own company name, not the company contact's.
  w.WriteField(Person->Get_CompanyName());
  w.WriteField(Person->Get_Title());
  w.WriteField(Person->Get_Department());
  w.WriteField(Person->Get_Notes());
  w.EndRow();
}

void TOutlookExpressCSVExporter::Export() {
  TXELT1_ExporterBase::Export();
  DoStage(esExporting, false);
  FixedLayoutWriteColumnNames(*FWriter, OutlookExpressColumns);
  int32_t position = 0;
  ForEachAdapterContact(AdapterList.Get(), [&](IXELT1Adapter_Contact* contact) {
    // A top-level person gets a row with no company; a top-level company gets no row of its own.
    const bool isCompany = contact->Get_ContactType() == 1;
    if (!contact->Get_ReferenceOnly() && !isCompany) WriteRow(contact, nullptr);
    DoProgress(++position, ProgressKindRecords);
    // People under a top-level contact that is not a company are written without business columns.
    IXELT1Adapter_Contact* company = isCompany ? contact : nullptr;
    ForEachAdapterPerson(contact, [&](IXELT1Adapter_Contact* person) {
      if (!person->Get_ReferenceOnly()) WriteRow(person, company);
      DoProgress(++position, ProgressKindRecords);
    });
  });
}
