/*
 * Sends the exported contacts to SmartSearch as one AddRecord request per record. BeginExport
 * reads the settings, gets the connection, keeps only the codes the service lists and builds the
 * intermediate node list. Export fills every node, then sends the placeholder business, the
 * companies and then the people, moving the progress position after each company and person and
 * stopping when the user declines to continue. Each request is a NewDocument root plus AddField
 * calls that replace blanks with defaults and cut values to length. SendAddRecord checks the reply
 * before it logs the call.
 */
#include "exporter/targets/web/Exporter_SmartSearch.h"

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/records/kvrVenues.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_LocationRoutines.h"

namespace smartsearchexport {

const char* const kUnspecified = "Unspecified";

// Both texts are upper-cased, and the search runs in the upper-cased copy. From is an offset into
// that copy.
std::size_t FindNoCase(const std::string& Text, const std::string& What, std::size_t From) {
  const std::string upper = UpperCase(Text), what = UpperCase(What);
  return upper.find(what, From);
}

}  // namespace smartsearchexport

// ---- Nodes ------------------------------------------------------------------------------------

void TSmartSearchContactNode::Fill() {
  IXELT1Adapter_Contact* contact = Contact.Get();
  // With no contact, every field stays empty.
  if (!contact) return;
  TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(contact, 0);
  // A person with no address of its own takes its company's first address. Parent is set only for
  // a person under a company; a standalone person keeps an empty address.
  if (!address && !IsCompany() && Parent) address = AdapterAddressAt(Parent->Contact.Get(), 0);
  if (address) {
    Address1 = address->Get_Line1();
    Address2 = address->Get_Line2();
    City = address->Get_City();
    State = address->Get_State();
    PostalCode = address->Get_Zip();
    Country = address->Get_Country();
  }
  std::string standard;
  // The state is replaced only when StandardizeStateName succeeds; otherwise the text stays as
  // given.
  if (!State.empty() && StandardizeStateName(State, false, standard)) State = standard;

  std::string otherPhone;
  bool work = false, fax = false, cell = false;
  // For kinds 0 or 3, 1 and 2, only the first phone of the kind is kept. The first phone of any
  // other kind is held as a fallback.
  ForEachAdapterPhone(contact, [&](IXELT1Adapter_Phone* phone) {
    switch (phone->Get_PhoneType()) {
      case 0:
      case 3:
        if (!work) WorkPhone = phone->Get_Text();
        work = true;
        break;
      case 1:
        if (!fax) Fax = phone->Get_Text();
        fax = true;
        break;
      case 2:
        if (!cell) CellPhone = phone->Get_Text();
        cell = true;
        break;
      default:  // pager, voice mail, home
        if (otherPhone.empty()) otherPhone = phone->Get_Text();
        break;
    }
  });
  // With no kind 0 or 3 phone, the fallback becomes WorkPhone. For example, a contact with a home
  // phone and a cell gets WorkPhone = home and CellPhone = cell.
  if (!work) WorkPhone = otherPhone;

  TInterfaceRef<IXELT1Adapter_EmailList> emails = contact->EmailList();
  // Only the first email is used.
  if (emails && emails->Count() > 0) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(0, email);
    if (email) Email = email->Get_Text();
  }

  // A person under a company takes its company's name. A company, or a person whose parent has no
  // contact, uses its own company name.
  if (IsCompany())
    BusinessName = contact->Get_CompanyName();
  else if (Parent && Parent->Contact)
    BusinessName = Parent->Contact->Get_CompanyName();
  else
    BusinessName = contact->Get_CompanyName();
  GetSearchKeywords(Contact, SearchKeywords);
}

std::string MaskPasswordElement(const std::string& Text) {
  const std::string open = "<Password>";
  // Example: "<password>abc</Password>" becomes "<password>***</Password>". The tags and the
  // length are kept.
  const std::size_t start = smartsearchexport::FindNoCase(Text, open, 0);
  if (start == std::string::npos) return Text;
  const std::size_t from = start + open.size();
  const std::size_t end = smartsearchexport::FindNoCase(Text, "</Password>", from);
  if (end == std::string::npos) return Text;
  std::string masked = Text;
  for (std::size_t i = from; i < end; ++i) masked[i] = '*';
  return masked;
}

// ---- The exporter -----------------------------------------------------------------------------

TSmartSearchExporter::TSmartSearchExporter() = default;
TSmartSearchExporter::~TSmartSearchExporter() = default;

void TSmartSearchExporter::BeginExport() {
  // The base setup runs first. The configuration must have the SmartSearch type before any setting
  // is read.
  TXELT1_ExporterBase::BeginExport();
  FConfig = dynamic_cast<TSmartSearchExportConfiguration*>(TargetConfiguration);
  if (!FConfig) RaiseInvalidSettingsType();
  FLogging = AdvSmartSearchDebugLogging();
  if (FLogging) {
    FLog = std::make_unique<TLogFileWriter>("XELT_SmartSearch.log");
    // Without the cumulative key, each export starts the log empty.
    if (!AdvSmartSearchDebugLoggingCumulative()) FLog->Clear();
  }
  FConnection =
      GetSmartSearchConnection(FConfig->ClientNumber->Value, FConfig->U->Value, FConfig->P->Password);
  FTargetFolder = FConfig->TargetFolder->Value;
  FCandidateMode = FConfig->CandidateMode();
  // Only the current mode's person codes are checked. The business codes are always checked,
  // because businesses are sent in both modes.
  if (FCandidateMode) {
    FCandidateSource = ValidCode(FConfig->CandidateSource->Value, FConnection->CandidateSources());
    FCandidateSubSource = ValidCode(FConfig->CandidateSubSource->Value, FConnection->CandidateSubSources());
    FCandidateStatus = ValidCode(FConfig->CandidateStatus->Value, FConnection->CandidateStatuses());
  } else {
    FContactSource = ValidCode(FConfig->ContactSource->Value, FConnection->ContactSources());
    FContactStatus = ValidCode(FConfig->ContactStatus->Value, FConnection->ContactStatuses());
  }
  FBusinessSource = ValidCode(FConfig->BusinessSource->Value, FConnection->BusinessSources());
  FBusinessStatus = ValidCode(FConfig->BusinessStatus->Value, FConnection->BusinessStatuses());
  FList = std::make_unique<TMidContactList>();
  // NodeClass is set before Build, so every node is a TSmartSearchContactNode. The static_casts in
  // Export rely on this.
  FList->NodeClass = &CreateMidContactNodeOf<TSmartSearchContactNode>;
  if (AdapterList) FList->Build(AdapterList.Get());
}

std::string TSmartSearchExporter::ValidCode(const std::string& StoredCode, const TSmartSearchCodeList& List) {
  // An empty stored code, or one the service no longer lists, gives empty text, so AddField sends
  // no element for it.
  if (StoredCode.empty() || !TSmartSearchConnection::HasCode(StoredCode, List)) return std::string();
  return StoredCode;
}

void TSmartSearchExporter::Export() {
  FPosition = 0;
  DoStage(esExporting, true);
  // An empty list sends nothing at all, not even the placeholder business.
  if (!FList || FList->AllNodes.empty()) return;
  // Every node is filled before the first request is sent.
  for (auto& node : FList->AllNodes) static_cast<TSmartSearchContactNode&>(*node).Fill();
  // The placeholder is sent once, and only when standalone people exist. It does not add to
  // CompaniesExported or to the progress position.
  if (!FList->StandalonePeople.empty()) AddUnspecifiedBusiness();
  for (TMidContactNode* company : FList->Companies) {
    AddBusiness(static_cast<TSmartSearchContactNode&>(*company));
    ++CompaniesExported;
    DoProgress(++FPosition, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
  // This check also runs when there are no companies, so the user can still stop before the people
  // are sent.
  if (!CheckContinue()) return;
  for (TMidContactNode* person : FList->People) {
    AddPerson(static_cast<TSmartSearchContactNode&>(*person));
    ++PeopleExported;
    DoProgress(++FPosition, ProgressKindRecords);
    if (!CheckContinue()) return;
  }
}

void TSmartSearchExporter::Cleanup() {
  FList.reset();
  FLog.reset();
  TXELT1_ExporterBase::Cleanup();
}

TElement* TSmartSearchExporter::AddField(TElement* Parent, const std::string& Name, const std::string& Default,
                                         int Limit, const std::string& Value) {
  // Trim is used only for the blank test; a non-blank value is sent untrimmed. The default is cut
  // too.
  std::string text = Trim(Value).empty() ? Default : Value;
  // The cut is by byte count. For example, Limit 2 turns "Texas" into "Te". A Limit of 0 or below
  // leaves the text whole.
  if (Limit > 0 && text.size() > static_cast<std::size_t>(Limit)) text.resize(static_cast<std::size_t>(Limit));
  // An empty result adds no element and returns null. Callers such as the resume code test for
  // that.
  if (text.empty()) return nullptr;
  return Parent->AddElement(Name, text);
}

void TSmartSearchExporter::AddAddressFields(TElement* Record, const TSmartSearchContactNode& Node) {
  AddField(Record, "Address1", "", 64, Node.Address1);
  AddField(Record, "Address2", "", 64, Node.Address2);
  AddField(Record, "City", "", 64, Node.City);
  // The State limit of 2 fits a two-letter code. A longer unstandardized name is cut.
  AddField(Record, "State", "", 2, Node.State);
  AddField(Record, "PostalCode", "", 10, Node.PostalCode);
  AddField(Record, "Country", "", 10, Node.Country);
}

std::unique_ptr<TElement> TSmartSearchExporter::NewDocument(TElement*& Data) const {
  std::unique_ptr<TElement> root = FConnection->BuildLoginElement();
  // Every request asks the service to update an existing record rather than add a second copy.
  root->AddElement("Action")->AddElement("UpdateExisting", "True");
  Data = root->AddElement("Data");
  return root;
}

std::unique_ptr<TElement> TSmartSearchExporter::UnspecifiedBusinessDocument() const {
  TElement* data = nullptr;
  std::unique_ptr<TElement> root = NewDocument(data);
  // The placeholder carries only its name; standalone people are linked to it by the name
  // "Unspecified".
  data->AddElement("Business")->AddElement("BusinessName", smartsearchexport::kUnspecified);
  return root;
}

std::unique_ptr<TElement> TSmartSearchExporter::BusinessDocument(const TSmartSearchContactNode& Node) const {
  TElement* data = nullptr;
  std::unique_ptr<TElement> root = NewDocument(data);
  TElement* r = data->AddElement("Business");
  AddField(r, "BusinessName", smartsearchexport::kUnspecified, 64, Node.BusinessName);
  AddAddressFields(r, Node);
  AddField(r, "Phone", "", 22, Node.WorkPhone);
  AddField(r, "Fax", "", 22, Node.Fax);
  AddField(r, "Email", "", 64, Node.Email);
  // The website is read from the contact itself, not from the filled node.
  AddField(r, "URL", "", 255, Node.Contact->Get_Website());
  AddField(r, "Source", "", 0, FBusinessSource);
  AddField(r, "Status", "", 0, FBusinessStatus);
  return root;
}

std::unique_ptr<TElement> TSmartSearchExporter::PersonDocument(const TSmartSearchContactNode& Node) const {
  TElement* data = nullptr;
  std::unique_ptr<TElement> root = NewDocument(data);
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  TElement* r = data->AddElement(FCandidateMode ? "Candidate" : "Contact");
  AddField(r, "FirstName", smartsearchexport::kUnspecified, 16, contact->Get_FirstName());
  AddField(r, "MiddleName", "", 32, contact->Get_MiddleName());
  AddField(r, "LastName", smartsearchexport::kUnspecified, 32, contact->Get_LastName());
  AddField(r, "Title", "", 32, contact->Get_Title());
  AddAddressFields(r, Node);
  AddField(r, "CellPhone", "", 22, Node.CellPhone);
  std::string voip, skype;
  GetVOIP(Node.Contact, voip);
  // Skype is sent only when ExtractSkypeAddress finds an address in the VOIP text.
  if (!ExtractSkypeAddress(voip, skype)) skype.clear();
  AddField(r, "Skype", "", 64, skype);
  AddField(r, "Email", "", 64, Node.Email);
  AddField(r, "FolderName", "", 65, FTargetFolder);
  AddField(r, "SearchKeywords", "", 1000, Node.SearchKeywords);
  std::string text;
  GetResumeText(Node.Contact, text);
  // The format attribute is set only when resume text was added.
  if (TElement* resume = AddField(r, "ResumeText", "", 0, text)) resume->Attributes.SetValues("format", "text");
  // Candidates get the work phone as Phone, plus the resume sections. Contacts get BusinessName,
  // WorkPhone and FaxPhone with the contact codes.
  if (FCandidateMode) {
    AddField(r, "Phone", "", 22, Node.WorkPhone);
    AddField(r, "Source", "", 0, FCandidateSource);
    AddField(r, "SubSource", "", 0, FCandidateSubSource);
    AddField(r, "Status", "", 0, FCandidateStatus);
    GetResumeExperienceText(Node.Contact, text);
    AddField(r, "ExperienceText", "", 0, text);
    GetResumeSkillsText(Node.Contact, text);
    AddField(r, "SkillsText", "", 0, text);
    GetResumeEducationText(Node.Contact, text);
    AddField(r, "EducationText", "", 0, text);
  } else {
    AddField(r, "BusinessName", smartsearchexport::kUnspecified, 64, Node.BusinessName);
    AddField(r, "WorkPhone", "", 22, Node.WorkPhone);
    AddField(r, "FaxPhone", "", 22, Node.Fax);
    AddField(r, "Source", "", 0, FContactSource);
    AddField(r, "Status", "", 0, FContactStatus);
  }
  return root;
}

void TSmartSearchExporter::AddUnspecifiedBusiness() { SendAddRecord(*UnspecifiedBusinessDocument()); }
void TSmartSearchExporter::AddBusiness(const TSmartSearchContactNode& Node) { SendAddRecord(*BusinessDocument(Node)); }
void TSmartSearchExporter::AddPerson(const TSmartSearchContactNode& Node) { SendAddRecord(*PersonDocument(Node)); }

void TSmartSearchExporter::SendAddRecord(const TElement& Document) {
  const std::string request = TSmartSearchConnection::XMLText(Document);
  const std::string reply = FConnection->Service().AddRecord(request);
  // The reply is checked before the call is logged.
  CheckSmartSearchReply(reply);
  if (FLog) LogCall(request, reply);
}

void TSmartSearchExporter::LogCall(const std::string& Request, const std::string& Reply) {
  FLog->LogHeading("AddRecord");
  FLog->Indent();
  FLog->LogHeading("Request");
  // Split at CR LF, LF or CR; no empty last line for a closing break.
  TStringList lines;
  lines.SetText(MaskPasswordElement(Request));
  FLog->LogStrings(lines);
  FLog->WriteBlankLines(1);
  FLog->LogHeading("Response");
  std::string shown;
  try {
    // The reply is wrapped in a ROOT element so that it parses as one document, even when it holds
    // several top-level elements.
    shown = FormatXMLString("<ROOT>" + Reply + "</ROOT>");
  } catch (const EXML&) {
    // The record is in; a reply that is no XML is logged as it came.
    shown = Reply;
  }
  TStringList replyLines;
  replyLines.SetText(shown);
  FLog->LogStrings(replyLines);
  FLog->Outdent();
  FLog->WriteBlankLines(1);
}
