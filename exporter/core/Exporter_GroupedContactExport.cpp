/*
 * Drives the grouped exporters. Export returns early on an empty list, checks for a writer and
 * opens it. RunPasses then sends each company through the subclass's open call and FinishCompany,
 * which nests that company's people inside it. Each person without a company follows through the
 * open call and FinishPerson. TGroupedContactExporter passes address indexes to flat setters;
 * TGroupedContactExporter2 brackets addresses and emails and opens companies and people with extra
 * data. Written and the Finish methods update Position and the exported counts.
 */
#include "exporter/core/Exporter_GroupedContactExport.h"

#include <string>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"

namespace {

// The company pass, then, unless it was cancelled, the people pass inside BeginPeople and
// EndPeople (both left out when there is no person without a company). The count is read
// once per pass; CheckContinue is asked after every contact of a pass.
template <class Exporter, class Writer>
void RunPasses(Exporter& Self, IXELT1Adapter_ContactList* List, Writer* W,
               void (Exporter::*Company)(IXELT1Adapter_Contact*),
               void (Exporter::*Person)(IXELT1Adapter_Contact*)) {
  // Only type 1 contacts are written in this pass, but CheckContinue follows every item, and its
  // return skips the people pass entirely, BeginPeople included.
  int32_t count = AdapterContactCount(List);
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact = AdapterContactAt(List, i);
    if (contact->Get_ContactType() == 1) (Self.*Company)(contact.Get());
    if (!Self.CheckContinue()) return;
  }
  bool peopleBegun = false;
  count = AdapterContactCount(List);
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact = AdapterContactAt(List, i);
    if (contact->Get_ContactType() == 0) {
      // For a list of company, person, person, BeginPeople is sent once, just before the first
      // person, and EndPeople once after the last.
      if (!peopleBegun) {
        W->BeginPeople();
        peopleBegun = true;
      }
      (Self.*Person)(contact.Get());
    }
    // Here the loop breaks instead of returning, so after a cancel in this pass EndPeople still
    // closes the block already begun.
    if (!Self.CheckContinue()) break;
  }
  if (peopleBegun) W->EndPeople();
}

// The single values after the lists.
void WriteOtherDetails(IContactFieldWriter* W, IXELT1Adapter_Contact* Contact) {
  WriteContactUserFields(W, Contact);
  W->SetWebsite(Contact->Get_Website());
  W->SetContext(Contact->Get_Context());
  W->SetNotes(Contact->Get_Notes());
  W->SetBiography(Contact->Get_Biography());
  W->SetSourceURL(Contact->Get_SourceURL());
  W->SetPosition(Contact->Get_Position());
}

template <class Writer>
void RequireWriter(const TInterfaceRef<Writer>& W) {
  // A target that forgot SetConnector gets a clear error instead of a crash.
  if (!W) throw EExporter("The export has no writer");
}

}  // namespace

// ---- TGroupedContactExporterOf ----

template <class W>
void TGroupedContactExporterOf<W>::Cleanup() {
  // The base clean-up runs first, then the writer reference is dropped, so a later run without a
  // new SetConnector makes RequireWriter throw.
  TXELT1_ExporterBase::Cleanup();
  Writer.Reset();
}

template <class W>
void TGroupedContactExporterOf<W>::BeforeWrite() {}

template <class W>
void TGroupedContactExporterOf<W>::SetConnector(W* Value) {
  Writer = Value;
}

template <class W>
void TGroupedContactExporterOf<W>::FinishCompany(IXELT1Adapter_Contact* Contact) {
  // Company name and SIC precede the shared details, and the company's people are written between
  // those details and EndCompany.
  Writer->SetCompanyName(Contact->Get_CompanyName());
  Writer->SetSIC(Contact->Get_SIC());
  ExportDetails(Contact);
  TInterfaceRef<IXELT1Adapter_ContactList> people = Contact->ContactList();
  const int32_t count = AdapterContactCount(people.Get());
  // ExportPerson is virtual, so each person is opened by the subclass's own call; no CheckContinue
  // runs here, so a cancel takes effect only after the whole company.
  for (int32_t i = 0; i < count; ++i) ExportPerson(AdapterContactAt(people.Get(), i).Get());
  Writer->EndCompany();
  // Counted after its people: for a first company with 2 people, the people get Position 1 and 2,
  // and the company gets 3.
  ++CompaniesExported;
  Written();
}

template <class W>
void TGroupedContactExporterOf<W>::FinishPerson(IXELT1Adapter_Contact* Contact) {
  WriteContactName(Writer.Get(), Writer->WantsNameParts(), Contact);
  Writer->SetTitle(Contact->Get_Title());
  Writer->SetDepartment(Contact->Get_Department());
  ExportDetails(Contact);
  Writer->EndPerson();
  ++PeopleExported;
  Written();
}

template <class W>
void TGroupedContactExporterOf<W>::Written() {
  ++Position;
  DoProgress(Position, ProgressKindRecords);
}

template class TGroupedContactExporterOf<IGroupedContactWriter>;
template class TGroupedContactExporterOf<IGroupedContactWriter2>;

// ---- TGroupedContactExporter ----

void TGroupedContactExporter::Export() {
  TXELT1_ExporterBase::Export();
  Position = 0;
  // There is no connecting stage in this form: Cancel is offered from the start, even when the
  // list turns out to be empty.
  DoStage(esExporting, true);
  TInterfaceRef<IXELT1Adapter_ContactList> list = AdapterList;
  if (AdapterContactCount(list.Get()) == 0) return;
  // The writer is checked only after the empty check, so an export with no contacts succeeds
  // without any writer.
  RequireWriter(Writer);
  BeforeWrite();
  Writer->BeginExport();
  RunPasses(*this, list.Get(), Writer.Get(), &TGroupedContactExporter::ExportCompany,
            &TGroupedContactExporter::ExportPerson);
  Writer->EndExport();
}

void TGroupedContactExporter::ExportCompany(IXELT1Adapter_Contact* Contact) {
  Writer->BeginCompany();
  FinishCompany(Contact);
}

void TGroupedContactExporter::ExportPerson(IXELT1Adapter_Contact* Contact) {
  Writer->BeginPerson();
  FinishPerson(Contact);
}

void TGroupedContactExporter::ExportDetails(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  // In the flat form each address's parts carry its 0-based index, and nothing brackets the list.
  const int32_t addressCount = addresses->Count();
  for (int32_t i = 0; i < addressCount; ++i) {
    TInterfaceRef<IXELT1Adapter_Address> address;
    addresses->Item(i, address);
    Writer->SetAddressLines(i, address->Get_Line1(), address->Get_Line2());
    Writer->SetAddressCity(i, address->Get_City());
    Writer->SetAddressState(i, address->Get_State());
    Writer->SetAddressZip(i, address->Get_Zip());
    Writer->SetAddressCountry(i, address->Get_Country());
  }
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t emailCount = emails->Count();
  for (int32_t i = 0; i < emailCount; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    Writer->AddEmail(i, email->Get_Text());
  }
  WriteContactPhones(Writer.Get(), Contact);
  WriteOtherDetails(Writer.Get(), Contact);
}

// ---- TGroupedContactExporter2 ----

void TGroupedContactExporter2::Export() {
  TXELT1_ExporterBase::Export();
  Position = 0;
  // The connecting stage comes without Cancel, and the exporting stage with Cancel comes only
  // after the writer's BeginExport has run.
  DoStage(esConnecting, false);
  TInterfaceRef<IXELT1Adapter_ContactList> list = AdapterList;
  if (AdapterContactCount(list.Get()) == 0) return;
  RequireWriter(Writer);
  BeforeWrite();
  Writer->BeginExport();
  DoStage(esExporting, true);
  RunPasses(*this, list.Get(), Writer.Get(), &TGroupedContactExporter2::ExportCompany,
            &TGroupedContactExporter2::ExportPerson);
  Writer->EndExport();
}

void TGroupedContactExporter2::ExportCompany(IXELT1Adapter_Contact* Contact) {
  // Any nonzero flag, an automation true of -1 included, opens the company as reference-only.
  Writer->BeginCompany(Contact->Get_ReferenceOnly() != 0);
  FinishCompany(Contact);
}

void TGroupedContactExporter2::ExportPerson(IXELT1Adapter_Contact* Contact) {
  const std::string companyName = Contact->Get_CompanyName();
  // A company name made only of spaces counts as none, yet when the trimmed name is not empty the
  // untrimmed name is what gets passed on.
  if (!TrimView(companyName).empty()) Writer->BeginPersonOfCompany(companyName);
  else Writer->BeginPerson();
  FinishPerson(Contact);
}

void TGroupedContactExporter2::ExportDetails(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_AddressList> addresses = Contact->AddressList();
  const int32_t addressCount = addresses->Count();
  // Brackets are sent only for a non-empty list, so a contact without addresses or emails gets no
  // empty pair; phones, by contrast, are always bracketed.
  if (addressCount > 0) {
    Writer->BeginAddresses();
    for (int32_t i = 0; i < addressCount; ++i) {
      TInterfaceRef<IXELT1Adapter_Address> address;
      addresses->Item(i, address);
      Writer->BeginAddress(i);
      Writer->SetAddressLines(address->Get_Line1(), address->Get_Line2());
      Writer->SetAddressCity(address->Get_City());
      Writer->SetAddressState(address->Get_State());
      Writer->SetAddressZip(address->Get_Zip());
      Writer->SetAddressCountry(address->Get_Country());
      Writer->EndAddress();
    }
    Writer->EndAddresses();
  }
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t emailCount = emails->Count();
  if (emailCount > 0) {
    Writer->BeginEmails();
    for (int32_t i = 0; i < emailCount; ++i) {
      TInterfaceRef<IXELT1Adapter_Email> email;
      emails->Item(i, email);
      Writer->AddEmail(i, email->Get_Text());
    }
    Writer->EndEmails();
  }
  WriteContactPhones(Writer.Get(), Contact);
  WriteOtherDetails(Writer.Get(), Contact);
}
