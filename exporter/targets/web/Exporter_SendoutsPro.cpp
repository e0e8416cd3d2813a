/*
 * Builds XML import documents for the Sendouts service and sends them in batches of up to 24
 * records. BeginExport reads the local-save settings and the record type, checks the login, and
 * flattens the adapters into Nodes: each company followed by its people, then every other contact.
 * Export walks Nodes and appends Candidate records, or Company records with their HiringManagers,
 * under the Records element of one Content tree whose Header stays. SendBatch renders the whole
 * tree, may save a copy with the password hash masked, uploads it unless upload is disabled, adds
 * the batch counts to the totals and empties Records. Only sent batches are counted.
 */
#include "exporter/targets/web/Exporter_SendoutsPro.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>

#include "components/base/codecs/zanStreamUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanPhoneTypes.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/core/XELTTargetHooks.h"
#include "exporter/targets/web/Tova_SendoutsPro.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"

namespace sendouts_export {

// A batch is sent once this many records were added; companies and people count one each.
constexpr int32_t kBatchSize = 24;
// A company with people does not start in a batch that holds this many records already.
constexpr int32_t kCompanyStartLimit = 22;

// A field element, only for a text that is not empty.
void Field(TElement& Parent, const char* Name, const std::string& Text) {
  // Unlike the PCRecruiter ASP cleaning, the text is neither trimmed nor cleaned, so a text of
  // blanks still gives an element.
  if (!Text.empty()) Parent.AddElement(Name, Text);
}

void AddAddressPart(TElement& Record, IXELT1Adapter_Contact* Contact) {
  // Only the first address, index 0, is written; a contact without one gets no Address element.
  TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(Contact, 0);
  if (!address) return;
  TElement* a = Record.AddElement("Address");
  Field(*a, "Line1", address->Get_Line1());
  Field(*a, "Line2", address->Get_Line2());
  Field(*a, "City", address->Get_City());
  Field(*a, "State", address->Get_State());
  Field(*a, "Zip", address->Get_Zip());
  Field(*a, "Country", address->Get_Country());
}

void AddPhonePart(TElement& Record, IXELT1Adapter_Contact* Contact) {
  ForEachAdapterPhone(Contact, [&](IXELT1Adapter_Phone* phone) {
    TElement* p = Record.AddElement("Phone");
    // Base and Type are always written, even when the base is empty.
    p->AddElement("Base", phone->Get_Base());
    Field(*p, "Extension", phone->Get_Extension());
    p->AddElement("Type", SendoutsPhoneType(phone->Get_PhoneType()));
  });
}

void AddEmailPart(TElement& Record, IXELT1Adapter_Contact* Contact) {
  // All addresses go into one Email element as EmailAddress children. There is no element when the
  // list is missing or empty; null items are skipped but still leave the Email element.
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  const int32_t count = emails ? emails->Count() : 0;
  if (count <= 0) return;
  TElement* e = Record.AddElement("Email");
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    if (email) Field(*e, "EmailAddress", email->Get_Text());
  }
}

// The user's locale for dates and times; the C locale when the environment names none we have.
class TUserTimeLocale {
public:
  TUserTimeLocale() {
    // The name "" takes the time and character settings from the environment. If that fails, the C
    // locale is used; if that fails too, Get returns null.
    FLocale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!FLocale) FLocale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }
  ~TUserTimeLocale() {
    if (FLocale) freelocale(FLocale);
  }
  TUserTimeLocale(const TUserTimeLocale&) = delete;
  TUserTimeLocale& operator=(const TUserTimeLocale&) = delete;

  locale_t Get() const { return FLocale; }

private:
  locale_t FLocale = static_cast<locale_t>(0);
};

std::string FormatIn(locale_t Locale, nl_item Item, const char* Fallback, const std::tm& Time) {
  // A null locale or an empty format string falls back to the given format. With a null locale,
  // strftime uses the process's global locale.
  const char* format = Locale ? nl_langinfo_l(Item, Locale) : Fallback;
  if (!format || !*format) format = Fallback;
  char buffer[256];
  const size_t n = Locale ? strftime_l(buffer, sizeof buffer, format, &Time, Locale)
                          : std::strftime(buffer, sizeof buffer, format, &Time);
  // strftime returns 0 when the text does not fit in 256 bytes, which yields an empty string.
  return std::string(buffer, n);
}

}  // namespace sendouts_export

// ---- Texts of the document ----------------------------------------------------------------------

std::string SendoutsDupCheckingText(const TPersistentStringEnumSetProperty& Set) {
  RegisterSendoutsEnums();
  std::string text;
  // Members are always written in this order, whatever order they were chosen in: a set holding
  // email and last name gives the last-name text, a comma, then the email text. An empty set gives
  // "LastName".
  for (TStringEnum* member : {seSendoutsFirstName, seSendoutsLastName, seSendoutsEmail}) {
    if (!Set.Contains(member)) continue;
    if (!text.empty()) text += ",";
    text += member->Text;
  }
  return text.empty() ? std::string("LastName") : text;
}

std::string SendoutsDupActionText(const TPersistentStringEnumProperty& Action) {
  const std::string text = Action.GetAsString();
  // Any other value, the empty one included, becomes "Append".
  if (text == "New" || text == "Append" || text == "Skip") return text;
  return "Append";
}

std::string SendoutsPhoneType(int32_t Kind) { return PhoneTypeNameOr(Kind, "Main"); }

std::string SendoutsDateTimeText(std::chrono::system_clock::time_point Time) {
  using sendouts_export::FormatIn;
  using sendouts_export::TUserTimeLocale;
  const std::time_t t = std::chrono::system_clock::to_time_t(Time);
  std::tm local{};
  localtime_r(&t, &local);
  TUserTimeLocale locale;
  // The locale's date and its time, joined by a blank; without a usable locale, "%m/%d/%y
  // %H:%M:%S".
  std::string text = FormatIn(locale.Get(), D_FMT, "%m/%d/%y", local) + " " +
                     FormatIn(locale.Get(), T_FMT, "%H:%M:%S", local);
  // The locale writes in its own character set; the program's texts are Windows-1252.
  const char* codeset = locale.Get() ? nl_langinfo_l(CODESET, locale.Get()) : nullptr;
  // Only a UTF-8 code set is converted; text in any other code set is kept as written.
  if (codeset && SameText(codeset, "UTF-8")) text = codepage::Utf8ToCp1252(text);
  return text;
}

std::string SendoutsDocumentText(const TElement& Content) {
  TStringList lines;
  Content.RenderToStrings(lines, 0);
  std::string text = "<?xml version=\"1.0\" ?>\r\n";
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines.Strings(i);
    // The document has no indentation: the tabs in front of each tag go.
    text.append(line, line.find_first_not_of('\t') == std::string::npos ? line.size() : line.find_first_not_of('\t'));
    text += "\r\n";
  }
  return text;
}

// ---- The exporter -------------------------------------------------------------------------------

TSendoutsProExporter::TSendoutsProExporter() = default;
TSendoutsProExporter::~TSendoutsProExporter() = default;

void TSendoutsProExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  FConfig = dynamic_cast<TSendoutsProExportConfiguration*>(TargetConfiguration);
  if (!FConfig) RaiseInvalidSettingsType();

  std::string path;
  // The upload can be turned off only while local saving is on; otherwise it stays enabled.
  SaveEnabled = AdvSendoutsLocalSaveXMLPath(path);
  UploadDisabled = false;
  if (SaveEnabled) {
    SaveFolder = fileutils::IncludeTrailingPathDelimiter(path);
    fileutils::ForceDirectories(SaveFolder);
    UploadDisabled = AdvSendoutsDisableUpload();
    const std::time_t t = std::chrono::system_clock::to_time_t(TargetNow());
    std::tm local{};
    localtime_r(&t, &local);
    // One base name per export; SendBatch appends "_" and the batch number. The fields are not
    // zero-padded.
    SaveBaseName = "KV2Sendouts_" + std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) +
                   "-" + std::to_string(local.tm_mday) + "_" + std::to_string(local.tm_hour) +
                   std::to_string(local.tm_min) + std::to_string(local.tm_sec);
  }
  // "cn" in any case, with blanks around it, selects candidates; any other value selects hiring
  // managers with their companies.
  CandidateMode = UpperCase(Trim(FConfig->RecordType->Value)) == "CN";
  CheckSendoutsLogin(FConfig->ClientID->Value, FConfig->U->Value, FConfig->P->Password);
  BuildNodes();
}

void TSendoutsProExporter::BuildNodes() {
  // Companies are moved into Nodes before the loop goes on, and the individuals only at the end,
  // so each company's people follow it directly. A person's Parent points to the company's node,
  // which stays at its address because only the unique_ptr moves.
  Nodes.clear();
  std::vector<std::unique_ptr<TSendoutsContactNode>> individuals;
  const int32_t count = AdapterList ? AdapterList->Count() : 0;
  for (int32_t i = 0; i < count; ++i) {
    auto node = std::make_unique<TSendoutsContactNode>();
    AdapterList->Item(i, node->Contact);
    if (!node->Contact) continue;
    // Only ContactType 1 counts as a company; any other contact goes to the individuals.
    if (node->Contact->Get_ContactType() != 1) {
      individuals.push_back(std::move(node));
      continue;
    }
    node->IsCompany = true;
    TInterfaceRef<IXELT1Adapter_ContactList> children = node->Contact->ContactList();
    // ChildCount is the list's count, null items included, so a company can have ChildCount > 0
    // and no child nodes.
    node->ChildCount = children ? children->Count() : 0;
    TSendoutsContactNode* company = node.get();
    Nodes.push_back(std::move(node));
    for (int32_t c = 0; c < company->ChildCount; ++c) {
      auto child = std::make_unique<TSendoutsContactNode>();
      children->Item(c, child->Contact);
      if (!child->Contact) continue;
      child->Parent = company;
      Nodes.push_back(std::move(child));
    }
  }
  for (auto& node : individuals) Nodes.push_back(std::move(node));
}

// Built once per export and kept in every batch document; FPasswordHash keeps the hash element so
// SendBatch can mask it.
void TSendoutsProExporter::BuildHeader(TElement& Header) {
  Header.AddElement("File_Type", "XELT2Sendouts");
  Header.AddElement("File_Version", "2.0");
  Header.AddElement("Source", SourceName);
  TElement* params = Header.AddElement("Params");
  params->AddElement("Client_ID", FConfig->ClientID->Value);
  params->AddElement("User", FConfig->U->Value);
  FPasswordHash = params->AddElement(
      "PasswordHash", SendoutsPasswordHash(FConfig->ClientID->Value, FConfig->U->Value, FConfig->P->Password));
  params->AddElement("Record_Type", CandidateMode ? "CN" : "HM");
  std::string description = Trim(FConfig->BatchDescription->Value);
  // An empty description becomes the source name, or "Velmora" without one, then " Export " and
  // the local date and time text.
  if (description.empty())
    description = (SourceName.empty() ? std::string("Velmora") : SourceName) + " Export " +
                  SendoutsDateTimeText(TargetNow());
  params->AddElement("Batch_Description", description);
  // Candidate mode sends the CN settings; hiring-manager mode sends the HM settings plus the dup
  // action for companies.
  if (CandidateMode) {
    params->AddElement("CNTemplateName", FConfig->CNTemplateName->Value);
    params->AddElement("CNDupChecking", SendoutsDupCheckingText(*FConfig->CNDupChecking));
    params->AddElement("CNDupAction", SendoutsDupActionText(*FConfig->CNDupAction));
  } else {
    params->AddElement("HMTemplateName", FConfig->HMTemplateName->Value);
    params->AddElement("HMDupChecking", SendoutsDupCheckingText(*FConfig->HMDupChecking));
    params->AddElement("HMDupAction", SendoutsDupActionText(*FConfig->HMDupAction));
    params->AddElement("CODupAction", SendoutsDupActionText(*FConfig->CODupAction));
  }
}

TElement* TSendoutsProExporter::AddCompany(TSendoutsContactNode& Node) {
  using sendouts_export::AddAddressPart;
  using sendouts_export::AddEmailPart;
  using sendouts_export::AddPhonePart;
  using sendouts_export::Field;
  IXELT1Adapter_Contact* c = Node.Contact.Get();
  TElement* company = FRecords->AddElement("Company");
  Field(*company, "Name", c->Get_CompanyName());
  Field(*company, "SIC_Code", c->Get_SIC());
  Field(*company, "Website", c->Get_Website());
  Field(*company, "Context", c->Get_Context());
  Field(*company, "Source_URL", c->Get_SourceURL());
  Field(*company, "Notes", c->Get_Notes());
  AddAddressPart(*company, c);
  AddPhonePart(*company, c);
  // The next hiring manager of this company opens a new HiringManagers element, because
  // FHiringManagers is cleared.
  FCurrentCompany = company;
  FCurrentCompanyNode = &Node;
  FHiringManagers = nullptr;
  return company;
}

void TSendoutsProExporter::AddPersonPart(TElement& Record, IXELT1Adapter_Contact* Person, bool WithWebsite,
                                         const std::string& Website) {
  using sendouts_export::AddAddressPart;
  using sendouts_export::AddEmailPart;
  using sendouts_export::AddPhonePart;
  using sendouts_export::Field;
  Field(Record, "Prefix", Person->Get_NamePrefix());
  Field(Record, "FirstName", Person->Get_FirstName());
  Field(Record, "MiddleName", Person->Get_MiddleName());
  Field(Record, "LastName", Person->Get_LastName());
  Field(Record, "Suffix", Person->Get_NameSuffix());
  // Hiring managers pass false, so only candidates get a Website element.
  if (WithWebsite) Field(Record, "Website", Website);
  Field(Record, "JobTitle", Person->Get_Title());
  Field(Record, "Context", Person->Get_Context());
  Field(Record, "Source_URL", Person->Get_SourceURL());
  Field(Record, "Department", Person->Get_Department());
  Field(Record, "Biography", Person->Get_Biography());
  AddEmailPart(Record, Person);
  AddAddressPart(Record, Person);
  AddPhonePart(Record, Person);
}

void TSendoutsProExporter::AddCandidate(TSendoutsContactNode& Node) {
  using sendouts_export::AddAddressPart;
  using sendouts_export::AddEmailPart;
  using sendouts_export::AddPhonePart;
  using sendouts_export::Field;
  IXELT1Adapter_Contact* person = Node.Contact.Get();
  // Top-level individuals have no Parent, so their own company name is used and no SIC_Code is
  // written.
  IXELT1Adapter_Contact* company = Node.Parent ? Node.Parent->Contact.Get() : nullptr;
  std::string website = person->Get_Website();
  // An empty own website falls back to the company's; the result also goes into CNCompany.
  if (website.empty() && company) website = company->Get_Website();
  TElement* candidate = FRecords->AddElement("Candidate");
  AddPersonPart(*candidate, person, true, website);
  const std::string companyName = company ? company->Get_CompanyName() : person->Get_CompanyName();
  // CNCompany is added only when a company name exists.
  if (companyName.empty()) return;
  TElement* cn = candidate->AddElement("CNCompany");
  cn->AddElement("Name", companyName);
  if (company) Field(*cn, "SIC_Code", company->Get_SIC());
  Field(*cn, "Website", website);
}

bool TSendoutsProExporter::RecordBuilt() {
  DoProgress(++FPosition, ProgressKindRecords);
  return CheckContinue();
}

void TSendoutsProExporter::Export() {
  using sendouts_export::kBatchSize;
  using sendouts_export::kCompanyStartLimit;
  if (SaveEnabled) {
    std::string notice = std::string("NOTE:\r\nDebugging is enabled in XELT advanced config.\r\n\r\n") +
                         (UploadDisabled ? "Generated XML" : "Copy of generated XML") +
                         " will be saved locally in:\r\n" + SaveFolder;
    if (UploadDisabled) notice += "\r\n\r\nUploading to server is disabled.";
    ShowInformationBox(notice);
  }
  FContent = std::make_unique<TElement>("Content");
  BuildHeader(*FContent->AddElement("Header"));
  FRecords = FContent->AddElement("Records");
  FCurrentCompany = nullptr;
  FCurrentCompanyNode = nullptr;
  FHiringManagers = nullptr;
  FBatchCount = 0;
  FBatchNumber = 0;
  FPosition = 0;
  FBatchCompanies = 0;
  FBatchPeople = 0;

  // In candidate mode companies are skipped and each person, under a company or not, becomes a
  // Candidate.
  for (const auto& owned : Nodes) {
    TSendoutsContactNode& node = *owned;
    if (CandidateMode) {
      if (node.IsCompany) continue;
      AddCandidate(node);
      ++FBatchPeople;
    } else if (node.IsCompany) {
      // A company with people does not start in a batch already holding 22 or more records. With
      // FBatchCount 22, those 22 are sent first, and the company and its first people open the
      // next batch. A company without people can fill the batch.
      if (node.ChildCount > 0 && FBatchCount >= kCompanyStartLimit) SendBatch();
      AddCompany(node);
      ++FBatchCompanies;
    } else if (node.Parent) {
      // A batch sent between a company's people: the next one begins with the company again,
      // not counted a second time.
      if (!FCurrentCompany || FCurrentCompanyNode != node.Parent) AddCompany(*node.Parent);
      if (!FHiringManagers) FHiringManagers = FCurrentCompany->AddElement("HiringManagers");
      AddPersonPart(*FHiringManagers->AddElement("HiringManager"), node.Contact.Get(), false, std::string());
      ++FBatchPeople;
    } else {
      // In hiring-manager mode, contacts without a company are skipped and not counted for
      // progress.
      continue;  // hiring managers need a company
    }
    // Batches sent earlier stay sent and counted.
    if (!RecordBuilt()) return;  // the unsent batch is dropped
    if (++FBatchCount >= kBatchSize) SendBatch();
  }
  // Sends the last partial batch.
  if (FBatchCount > 0) SendBatch();
}

void TSendoutsProExporter::SendBatch() {
  ++FBatchNumber;
  // The whole Content is rendered, header included, so every batch repeats the credentials and
  // settings.
  const std::string document = SendoutsDocumentText(*FContent);
  if (SaveEnabled) {
    // The copy on disk never holds the hash.
    const std::string hash = FPasswordHash->Text;
    // Asterisks of the same length stand in for the hash only while the copy is rendered.
    FPasswordHash->Text = std::string(hash.size(), '*');
    const std::string copy = SendoutsDocumentText(*FContent);
    FPasswordHash->Text = hash;
    WriteStringToFile(SaveFolder + SaveBaseName + "_" + std::to_string(FBatchNumber) + ".xml", copy);
  }
  if (!UploadDisabled) {
    std::string error;
    // A failed upload throws, and this batch's counts are never added.
    if (!GetSendoutsConnection().ImportXml(document, error))
      throw ETovaConnector("Error exporting to Sendouts:\r" + error);
  }
  CompaniesExported += FBatchCompanies;
  PeopleExported += FBatchPeople;
  FBatchCompanies = 0;
  FBatchPeople = 0;
  while (FRecords->ChildCount() > 0) FRecords->ExtractChild(0);
  FCurrentCompany = nullptr;
  FCurrentCompanyNode = nullptr;
  FHiringManagers = nullptr;
  FBatchCount = 0;
}

void TSendoutsProExporter::Cleanup() {
  FContent.reset();
  // The raw pointers into the freed tree are cleared with it.
  FRecords = nullptr;
  FPasswordHash = nullptr;
  FCurrentCompany = nullptr;
  FCurrentCompanyNode = nullptr;
  FHiringManagers = nullptr;
  Nodes.clear();
  TXELT1_ExporterBase::Cleanup();
}
