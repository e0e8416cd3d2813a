/*
 * Sends the contact tree to Bond Adapt as integration import calls. Export queues every record,
 * companies ahead of people, and repeatedly takes a group of ready records of one kind. SendImport
 * puts that group's Data elements, built by BuildDataElement, into one message, checks the reply
 * and stores each result's reference on its record, which is what makes that company's people
 * ready for a later group. BeginExport must run first, since it reads the settings and
 * authenticates the connection.
 */
#include "exporter/targets/web/Exporter_BondAdapt.h"

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/zanPhoneTypes.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_Typecasting.h"
#include "exporter/targets/web/BondAdaptExecutor.h"
#include "exporter/targets/web/Tova_BondAdapt.h"
#include "platform/automation/variant.h"
#include "platform/fileutils.h"
#include "platform/replacefile.h"

namespace bondadapt_export {

// Empty values are left out entirely rather than sent as empty elements.
void AddIfSet(TElement* Parent, const char* Name, const std::string& Text) {
  if (!Text.empty()) Parent->AddElement(Name, Text);
}

// Appends the group when it received a child; answers whether it did.
bool AppendIfAny(TElement* Parent, std::unique_ptr<TElement> Group) {
  // Groups are built detached and attached only here, so a group with no child never reaches the
  // output; an Industry with none of its four codes, for example, is dropped.
  if (Group->ChildCount() == 0) return false;
  Parent->AppendChild(std::move(Group));
  return true;
}

std::string DateText(const std::string& Text) {
  double value = 0;
  // Empty or unparsable text gives an empty result, which AddIfSet then omits; otherwise the
  // result is a zero-padded year-month-day.
  if (Text.empty() || !ParseDateText(Text, value)) return std::string();
  const TOleDateParts parts = DecodeOleDate(value);
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", parts.Year, parts.Month, parts.Day);
  return out;
}

std::string ActionText(const TStringEnum* Action) {
  // Anything other than the two known actions, null included, falls back to Add.
  if (Action && Action == seBondAdaptUpdate) return "Update";
  if (Action && Action == seBondAdaptSkip) return "Skip";
  return "Add";
}

void BlankHashCodes(TElement* Element) {
  // Recurses through every descendant, so HashCode elements at any depth are cleared, not only
  // direct children.
  if (Element->Name == "HashCode") Element->Text.clear();
  for (int i = 0; i < Element->ChildCount(); ++i) BlankHashCodes(Element->GetChild(i));
}

}  // namespace bondadapt_export

// ---- The queue ------------------------------------------------------------------------------------

void TBondAdaptExportQueue::Add(TBondAdaptContact* Record) {
  // FAll owns every request for the queue's life; the Next links only order the waiting ones, so
  // taking a request from the list never frees it.
  FAll.push_back(std::make_unique<TBondAdaptExportRequest>());
  TBondAdaptExportRequest* request = FAll.back().get();
  request->Record = Record;
  if (FTail)
    FTail->Next = request;
  else
    FHead = request;
  FTail = request;
}

// Walks the waiting list once from the head. A record is ready when it has no parent or its Bond
// Adapt parent already holds a reference; unready ones are stepped over and stay. The first ready
// record fixes the kind. Example: with C1, C2, P1 (of C1) and P2 (no parent) and Maximum 10, the
// walk takes C1 and C2, skips P1 and stops at P2; once C1 has its reference, the next call takes
// P1 and P2.
int TBondAdaptExportQueue::Take(std::vector<TBondAdaptExportRequest*>& Out, int Maximum) {
  int taken = 0;
  bool haveKind = false, companies = false;
  TBondAdaptExportRequest* previous = nullptr;
  for (TBondAdaptExportRequest* request = FHead; request && (Maximum <= 0 || taken < Maximum);) {
    TBondAdaptContact* record = request->Record;
    // A parent of any other class makes the record never ready, so it stays waiting for good.
    auto* parent = dynamic_cast<TBondAdaptContact*>(record->Parent);
    const bool ready = !record->Parent || (parent && !parent->BondAdaptReference.empty());
    if (!ready) {
      previous = request;
      request = request->Next;
      continue;
    }
    if (!haveKind) {
      haveKind = true;
      companies = record->IsCompany;
    } else if (record->IsCompany != companies) {
      break;
    }
    TBondAdaptExportRequest* next = request->Next;
    // previous is the last request left in place, or null when everything before was taken, in
    // which case the head moves.
    if (previous)
      previous->Next = next;
    else
      FHead = next;
    if (FTail == request) FTail = previous;
    request->Next = nullptr;
    Out.push_back(request);
    ++taken;
    request = next;
  }
  return taken;
}

int TBondAdaptExportQueue::WaitingCount() const {
  int n = 0;
  for (const TBondAdaptExportRequest* r = FHead; r; r = r->Next) ++n;
  return n;
}

// ---- The exporter ---------------------------------------------------------------------------------

TBondAdaptExporter::TBondAdaptExporter()
    : URLNormalizer(std::make_unique<TURLNormalizer>()),
      StateNormalizer(std::make_unique<TStateProvinceNormalizerSettings>()) {
  // URLs lose their protocol and states are abbreviated before they go into Data elements.
  URLNormalizer->Protocol = ncRemove;
  StateNormalizer->Format = ncAbbreviate;
}

// Defined here, where the owned types are complete, as the unique_ptr members need for deletion.
TBondAdaptExporter::~TBondAdaptExporter() = default;

void TBondAdaptExporter::BeginExport() {
  auto* config = dynamic_cast<TBondAdaptExportConfiguration*>(TargetConfiguration);
  if (!config) RaiseInvalidSettingsType();
  RegisterBondAdaptEnums();
  URL = config->URL->Value;
  UserName = config->U->Value;
  Password = config->P->Password;
  AdaptDomain = config->AdaptDomain->Value;
  Is1164 = config->APIVersion->Value == seBondAdapt1164;
  DuplicateActionContacts = config->DuplicateActionContacts->Value;
  DuplicateActionCompanies = config->DuplicateActionCompanies->Value;
  // Companies are never skipped: their people need the reference.
  if (DuplicateActionCompanies == seBondAdaptSkip) DuplicateActionCompanies = seBondAdaptUpdate;
  // The connection is looked up by URL, domain and version, then given the credentials and
  // authenticated before Export uses it.
  Connection = GetBondAdaptConnection(URL, AdaptDomain, Is1164);
  Connection->SetUserName(UserName);
  Connection->SetPassword(Password);
  Connection->Authenticate();
}

void TBondAdaptExporter::SetContactTree(TTovaContactTree* Tree) {
  TExporterBase::SetContactTree(Tree);
  // Records the tree creates from now on are Bond Adapt records, which Export's cast requires; a
  // record of another class stops the export with an error.
  if (Tree) Tree->RecordClass = &CreateTovaContactOf<TBondAdaptContact>;
}

void TBondAdaptExporter::Export() {
  TExporterBase::Export();
  Sent = 0;
  DoStage(esExporting, true);
  CallLog = std::make_unique<TElement>("Calls");
  TBondAdaptExportQueue queue;
  try {
    std::vector<TBondAdaptContact*> people;
    // Companies are queued as they are met and people are held back, so every company is ahead of
    // every person in the queue, whatever the tree order.
    for (int i = 0; ContactTree && i < ContactTree->Count(); ++i) {
      auto* record = dynamic_cast<TBondAdaptContact*>(ContactTree->GetContact(i));
      if (!record) throw ETovaConnector("Bond Adapt: the contact tree holds records of another class");
      if (record->IsCompany)
        queue.Add(record);
      else
        people.push_back(record);
    }
    for (TBondAdaptContact* person : people) queue.Add(person);
    const int maximum = Connection ? Connection->MaxRecordsPerCall() : 1;
    for (;;) {
      std::vector<TBondAdaptExportRequest*> list;
      // Nothing ready means either all was sent or only people whose company has no reference
      // remain.
      if (queue.Take(list, maximum) == 0) {
        // People whose company has no reference cannot be sent: say so rather than end as if
        // everything went.
        if (const int waiting = queue.WaitingCount(); waiting > 0)
          throw ETovaConnector("Error: " + std::to_string(waiting) + (waiting == 1 ? " person was" : " people were") +
                               " not exported because Bond Adapt gave their company no reference.");
        break;
      }
      SendImport(list);
      Sent += static_cast<int>(list.size());
      DoProgress(Sent, ProgressKindRecords);
      // A cancel ends the loop without the waiting-people error, and the call log is still written
      // below.
      if (!CheckContinue()) break;
    }
  } catch (...) {
    try {
      // The log is written on failure too; an error while writing it is dropped so the export's
      // own exception is rethrown.
      WriteCallLog();
    } catch (const std::exception&) {
      // The export's own failure is the news.
    }
    CallLog.reset();
    throw;
  }
  WriteCallLog();
  CallLog.reset();
}

void TBondAdaptExporter::SendImport(const std::vector<TBondAdaptExportRequest*>& List) {
  // The Call element stays in CallLog, so the log gathers every message of the run in order.
  TElement* call = CallLog->AddElement("Call");
  TElement* adapt = call->AddElement("Adapt");
  TElement* velmora = adapt->AddElement("Integration")->AddElement("Velmora");
  velmora->AppendChild(BuildBondAdaptAuthentication(*Connection));
  TElement* import = velmora->AddElement("Import");
  for (TBondAdaptExportRequest* request : List) import->AppendChild(BuildDataElement(request->Record));
  const std::string message = BondAdaptXMLDeclaration + adapt->GetXML(false);
  const std::string reply = Connection->Executor().executeBOMessage("US_Velmora_XELT_Import", AdaptDomain, message);
  if (Connection->Log) Connection->Log->Log("Response: " + reply);
  std::unique_ptr<TElement> answer = ReadBondAdaptReply(reply);
  TBondResultList results;
  ReadBondAdaptResults(answer.get(), results);
  // These checks run before any reference is stored or any count raised, so a refused or malformed
  // reply leaves the whole group unreferenced and uncounted.
  RaiseFirstBondAdaptError(results);
  // Once the results match the group's size, results[i] answers List[i], which the loop below
  // relies on.
  CheckBondAdaptResultIndexes(results, static_cast<int>(List.size()));
  for (std::size_t i = 0; i < List.size(); ++i) {
    TBondAdaptContact* record = List[i]->Record;
    // Storing the reference is what lets this company's people pass Take's readiness test in a
    // later group.
    record->BondAdaptReference = results[i].Message;
    if (record->IsCompany)
      ++CompaniesExported;
    else
      ++PeopleExported;
  }
}

std::unique_ptr<TElement> TBondAdaptExporter::BuildDataElement(TBondAdaptContact* R) {
  const TTovaContactTexts& texts = R->Extra();
  using bondadapt_export::AddIfSet;
  using bondadapt_export::AppendIfAny;
  using bondadapt_export::DateText;
  auto data = std::make_unique<TElement>("Data");
  // The duplicate action follows the record's kind; companies never carry Skip after BeginExport.
  data->Attributes.SetValues("type", R->IsCompany ? "Company" : "Person");
  data->AddElement("Duplication")
      ->AddElement("Action", bondadapt_export::ActionText(R->IsCompany ? DuplicateActionCompanies
                                                                        : DuplicateActionContacts));
  if (R->IsCompany) {
    auto org = std::make_unique<TElement>("OrganizationData");
    AddIfSet(org.get(), "Name", R->CompanyName);
    AddIfSet(org.get(), "Revenue", texts.Revenue);
    AddIfSet(org.get(), "StockSymbolID", texts.StockSymbol);
    AddIfSet(org.get(), "DUNS", texts.DUNS);
    AddIfSet(org.get(), "OrganizationSize", texts.Employees);
    AddIfSet(org.get(), "YearEstablished", texts.YearEstablished);
    auto industry = std::make_unique<TElement>("Industry");
    AddIfSet(industry.get(), "IndustryName", texts.Industry);
    AddIfSet(industry.get(), "SICCode", texts.SIC);
    AddIfSet(industry.get(), "NAICSCode", texts.NAICS);
    AddIfSet(industry.get(), "NTEECode", texts.NTEE);
    // AppendIfAny drops Industry when it has no code, and the organisation when it holds nothing
    // at all.
    AppendIfAny(org.get(), std::move(industry));
    AppendIfAny(data.get(), std::move(org));
  } else {
    auto personal = std::make_unique<TElement>("PersonalData");
    auto name = std::make_unique<TElement>("PersonName");
    AddIfSet(name.get(), "FamilyName", R->GetLastName());
    AddIfSet(name.get(), "GivenName", R->GetFirstName());
    AddIfSet(name.get(), "MiddleName", R->GetMiddleName());
    AddIfSet(name.get(), "Affix", R->GetNameSuffix());
    AddIfSet(name.get(), "Prefix", R->GetNamePrefix());
    AddIfSet(name.get(), "Nickname", texts.Nickname);
    AppendIfAny(personal.get(), std::move(name));
    AddIfSet(personal.get(), "Title", R->JobTitle);
    AddIfSet(personal.get(), "Gender", texts.Gender);
    if (!texts.SpouseName.empty())
      personal->AddElement("Spouse")->AddElement("PersonName")->AddElement("FormattedName", texts.SpouseName);
    if (!texts.AssistantName.empty())
      personal->AddElement("Assistant")->AddElement("PersonName")->AddElement("FormattedName", texts.AssistantName);
    AddIfSet(personal.get(), "Citizenship", texts.Citizenship);
    AddIfSet(personal.get(), "MaritalStatus", texts.MaritalStatus);
    AddIfSet(personal.get(), "DateOfBirth", DateText(texts.Birthday));
    auto qualification = std::make_unique<TElement>("Qualification");
    AddIfSet(qualification.get(), "CompetencyText", texts.ResumeSkillsText);
    AddIfSet(qualification.get(), "EducationText", texts.ResumeEducationText);
    AddIfSet(qualification.get(), "SchoolDegree", texts.SchoolDegree);
    AddIfSet(qualification.get(), "SchoolDegree2", texts.SchoolDegree2);
    AppendIfAny(personal.get(), std::move(qualification));
    auto preference = std::make_unique<TElement>("Preference");
    AddIfSet(preference.get(), "WillingToTravel", texts.WillingToTravel);
    AddIfSet(preference.get(), "RelocationConsidered", texts.WillingToRelocate);
    auto pay = std::make_unique<TElement>("Remuneration");
    AddIfSet(pay.get(), "Current", texts.SalaryCurrent);
    AddIfSet(pay.get(), "Requested", texts.SalaryRequest);
    AppendIfAny(preference.get(), std::move(pay));
    AppendIfAny(personal.get(), std::move(preference));
    auto availability = std::make_unique<TElement>("AvailabilityDate");
    AddIfSet(availability.get(), "StartDate", DateText(texts.DateFirstAvailable));
    AddIfSet(availability.get(), "EndDate", DateText(texts.DateLastAvailable));
    AppendIfAny(personal.get(), std::move(availability));
    AddIfSet(personal.get(), "Department", R->Department);
    AddIfSet(personal.get(), "Biography", texts.Biography);
    AppendIfAny(data.get(), std::move(personal));
    // A person is tied to its company by the reference Bond Adapt returned, sent as the
    // organisation name; Take sends a person with a parent only once this is set.
    if (auto* company = dynamic_cast<TBondAdaptContact*>(R->Parent); company && !company->BondAdaptReference.empty())
      data->AddElement("OrganizationData")->AddElement("Name", company->BondAdaptReference);
  }

  auto contact = std::make_unique<TElement>("ContactMethod");
  for (int i = 0; i < R->PhoneCount(); ++i) {
    const TkvrPhone* phone = R->GetPhone(i);
    auto telephone = std::make_unique<TElement>("Telephone");
    // Type 5 is written as VoiceMail; every other type uses PhoneTypeName's word.
    telephone->Attributes.SetValues("type", phone->PhoneType == 5 ? std::string("VoiceMail") : PhoneTypeName(phone->PhoneType));
    AddIfSet(telephone.get(), "FormattedNumber", phone->GetNumber());
    AddIfSet(telephone.get(), "Extension", phone->GetExtension());
    AppendIfAny(contact.get(), std::move(telephone));
  }
  for (int i = 0; i < R->AddressCount(); ++i) {
    const TkvrAddress* address = R->GetAddress(i);
    auto postal = std::make_unique<TElement>("PostalAddress");
    // DeliveryAddress appears only when a street line exists, with each non-empty line as its own
    // AddressLine.
    if (!address->Line1.empty() || !address->Line2.empty()) {
      TElement* delivery = postal->AddElement("DeliveryAddress");
      AddIfSet(delivery, "AddressLine", address->Line1);
      AddIfSet(delivery, "AddressLine", address->Line2);
    }
    AddIfSet(postal.get(), "Municipality", address->City);
    // The region is the state after the abbreviating normalizer; an empty state never reaches the
    // normalizer.
    AddIfSet(postal.get(), "Region", address->State.empty() ? std::string() : StateNormalizer->Normalize(address->State));
    AddIfSet(postal.get(), "PostalCode", address->PostalCode);
    AddIfSet(postal.get(), "Country", address->Country);
    AppendIfAny(contact.get(), std::move(postal));
  }
  AddIfSet(contact.get(), "InstantMessage", R->GetVenueText(lvVenueIM, 0));
  AddIfSet(contact.get(), "VOIP", R->GetVenueText(lvVenueVOIP, 0));
  for (int i = 0; i < R->EmailCount(); ++i) AddIfSet(contact.get(), "InternetEmailAddress", R->GetEmailAt(i));
  // URLs are normalized without their protocol; empty text skips the normalizer and stays empty.
  auto normalized = [this](const std::string& Text) {
    return Text.empty() ? std::string() : URLNormalizer->Normalize(Text);
  };
  auto web = std::make_unique<TElement>("InternetWebAddress");
  AddIfSet(web.get(), "Social", normalized(R->GetVenueText(lvVenueSocial, 0)));
  AddIfSet(web.get(), "Blog", normalized(R->GetVenueText(lvVenueBlog, 0)));
  AddIfSet(web.get(), "WebSite", normalized(R->GetURL()));
  AddIfSet(web.get(), "SMS", R->GetVenueText(lvVenueSMS, 0));
  AppendIfAny(contact.get(), std::move(web));
  // CanContact is sent only when ContactOK parses as yes or no; any other text leaves it out.
  if (bool yes = false; ParseYesNo(texts.ContactOK, yes)) contact->AddElement("CanContact", yes ? "Y" : "N");
  AppendIfAny(data.get(), std::move(contact));

  auto user = std::make_unique<TElement>("UserData");
  AddIfSet(user.get(), "Source", normalized(R->SourceURL));
  auto search = std::make_unique<TElement>("Search");
  AddIfSet(search.get(), "Site", normalized(texts.SearchSite));
  AddIfSet(search.get(), "Keywords", texts.SearchKeywords);
  AddIfSet(search.get(), "Notes", texts.Notes);
  AddIfSet(search.get(), "Context", R->Context);
  AppendIfAny(user.get(), std::move(search));
  AppendIfAny(data.get(), std::move(user));
  return data;
}

void TBondAdaptExporter::WriteCallLog() {
  if (!CallLog || !AdvBondAdaptDebugLogging()) return;
  // No HashCode leaves the program in a file.
  bondadapt_export::BlankHashCodes(CallLog.get());
  const std::string folder = GetVendorAppDataPath();
  fileutils::ForceDirectories(folder);
  const std::string text = std::string(BondAdaptXMLDeclaration) + "\r\n" + CallLog->GetXML(true);
  // The file is replaced whole on each write, so it holds only the last run's calls; a failed
  // write throws.
  if (!fileutils::ReplaceFileContent(folder + "XELTBondAdaptCallLog.xml", text))
    throw ETovaConnector("Cannot write the Bond Adapt call log " + folder + "XELTBondAdaptCallLog.xml");
}
