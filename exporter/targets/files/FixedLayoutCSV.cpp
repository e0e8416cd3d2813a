/*
 * Shared pieces for the fixed-column CSV exports: lookups of a contact's first address, first
 * email and phones, an address written as six fields, and the creation and saving of the CSV file
 * writer. TFixedLayoutFileExporterOf wraps an exporter base, so that its BeginExport creates the
 * writer from the configured path and its Cleanup saves and frees it. It is instantiated for two
 * bases, TSpecialCSVExporterBase and TXELT1_ExporterBase.
 */
#include "exporter/targets/files/FixedLayoutCSV.h"

#include "components/base/process/kvrSysUtils.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/zanCSV.h"

TInterfaceRef<IXELT1Adapter_Address> FixedLayoutFirstAddress(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_Address> address;
  // A null contact or an empty list gives an empty reference, which callers test before use.
  if (!Contact) return address;
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  if (list && list->Count() > 0) list->Item(0, address);
  return address;
}

std::string FixedLayoutFirstEmail(IXELT1Adapter_Contact* Contact) {
  if (!Contact) return {};
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  if (!list || list->Count() <= 0) return {};
  TInterfaceRef<IXELT1Adapter_Email> email;
  list->Item(0, email);
  return email ? email->Get_Text() : std::string();
}

std::string FixedLayoutDocumentsPath(const std::string& FileName) {
  std::string folder = GetMyDocumentsPath();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + FileName;
}

std::string FixedLayoutStreet(IXELT1Adapter_Address* Address) {
  if (!Address) return {};
  std::string street = Address->Get_Line1();
  const std::string line2 = Address->Get_Line2();
  if (!line2.empty()) street += " " + line2;
  return street;
}

void FixedLayoutWriteAddress(TCSVWriter& Writer, IXELT1Adapter_Address* Address) {
  if (!Address) {
    // The six columns are skipped rather than dropped, so the later columns keep their positions.
    Writer.SkipFields(6);
    return;
  }
  Writer.WriteField(Address->Get_Line1());
  Writer.WriteField(Address->Get_Line2());
  Writer.WriteField(Address->Get_City());
  Writer.WriteField(Address->Get_State());
  Writer.WriteField(Address->Get_Zip());
  Writer.WriteField(Address->Get_Country());
}

TFixedLayoutPhone FixedLayoutPhoneValue(IXELT1Adapter_Phone* Phone, bool Split) {
  if (!Phone) return {};
  // With Split the number and the extension come back apart; otherwise the whole text comes back
  // with an empty extension.
  if (Split) return {Phone->Get_Base(), Phone->Get_Extension()};
  return {Phone->Get_Text(), std::string()};
}

TFixedLayoutPhoneSlots FixedLayoutWorkOtherPhones(IXELT1Adapter_Contact* Contact, bool Split) {
  TFixedLayoutPhoneSlots s;
  FixedLayoutForEachPhone(Contact, [&](int32_t kind, IXELT1Adapter_Phone* phone) {
    TFixedLayoutPhone value = FixedLayoutPhoneValue(phone, Split);
    switch (kind) {
      case 0:
      case 3:
        // Kinds 0 and 3 fill Work, then Other. Kind 5 fills Other only when it is empty, and kinds
        // 1, 2, 4 and 6 keep the last one seen. With a kind-0, a kind-3 and a kind-5 phone in that
        // order, Work and Other take the first two and the kind-5 phone is dropped.
        if (s.Work.Empty())
          s.Work = std::move(value);
        else if (s.Other.Empty())
          s.Other = std::move(value);
        break;
      case 5:
        if (s.Other.Empty()) s.Other = std::move(value);
        break;
      case 1: s.Fax = std::move(value); break;
      case 2: s.Mobile = std::move(value); break;
      case 4: s.Pager = std::move(value); break;
      case 6: s.Home = std::move(value); break;
      default: break;
    }
  });
  return s;
}

std::unique_ptr<TCSVFileWriter> FixedLayoutCreateFileWriter(TConnectorConfiguration* Configuration) {
  auto* file = dynamic_cast<TSimplePathConfiguration*>(Configuration);
  return std::make_unique<TCSVFileWriter>(file ? file->Path->Value : std::string(), false, ",");
}

void FixedLayoutSaveAtCleanup(std::unique_ptr<TCSVFileWriter>& Writer) {
  // The member is emptied before saving, so the writer is freed and a second call does nothing,
  // even if saving fails.
  std::unique_ptr<TCSVFileWriter> writer = std::move(Writer);
  if (!writer) return;
  writer->EndRow();
  writer->SaveToFile(writer->FileName);
}

void FixedLayoutWriteColumnNames(TCSVWriter& Writer, std::span<const char* const> Names) {
  for (const char* name : Names) Writer.WriteField(name);
  Writer.EndRow();
}

template <class Base>
TFixedLayoutFileExporterOf<Base>::TFixedLayoutFileExporterOf() = default;
template <class Base>
TFixedLayoutFileExporterOf<Base>::~TFixedLayoutFileExporterOf() = default;

template <class Base>
void TFixedLayoutFileExporterOf<Base>::BeginExport() {
  Base::BeginExport();
  FWriter = FixedLayoutCreateFileWriter(this->TargetConfiguration);
}

template <class Base>
void TFixedLayoutFileExporterOf<Base>::Cleanup() {
  Base::Cleanup();
  FixedLayoutSaveAtCleanup(FWriter);
}

template <class Base>
void TFixedLayoutFileExporterOf<Base>::CountRow(IXELT1Adapter_Contact* Contact) {
  // Contact type 1 counts as a company and every other type as a person.
  if (Contact->Get_ContactType() == 1)
    this->CompaniesExported++;
  else
    this->PeopleExported++;
}

template class TFixedLayoutFileExporterOf<TSpecialCSVExporterBase>;
template class TFixedLayoutFileExporterOf<TXELT1_ExporterBase>;
