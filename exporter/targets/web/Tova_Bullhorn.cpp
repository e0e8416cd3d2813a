/*
 * Holds the Bullhorn target's settings and two connectors that share a base. One posts each
 * contact to the service's profile import page; the other collects rows and writes CSV files. The
 * base reads the service host and the SSL choice into shared values, guarded by a lock, when it is
 * built. It also carries the login, the batch description and the shared phone slots. For each
 * record a caller starts with NewRecord and then calls the setters; EndPhones moves the collected
 * numbers into fields, and PostProfile or SaveRecord finishes the record. The CSV connector keeps
 * every kept row in one flat cell vector and writes it out at the end.
 */
#include "exporter/targets/web/Tova_Bullhorn.h"

#include <mutex>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/records/kvrNameOps.h"
#include "components/records/zanPhoneFormat.h"
#include "exporter/core/Exporter_ContactFields.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/web/BullhornCSVColumns.table.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"
#include "platform/http.h"
#include "platform/xmlparser.h"

namespace bullhorn_unit {

const char* const kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)";
// The dashes of the boundary the service has always been sent; the digits after them are new
// for every request.
const char* const kBoundaryDashes = "---------------------------";
const char* const kUnrecognizedReply = "Unrecognized response from Bullhorn";
const char* const kRefusedWithoutReason = "Bullhorn refused the record and gave no reason";

// The host and SSL choice are written by LoadBullhornServiceSettings and read only through
// BullhornServiceHost and BullhornUsesSSL, all under this lock.
std::mutex gEndpointLock;
std::string gServiceHost;
bool gUsesSSL = true;

std::mutex gLogLock;
TLogWriter* gLog = nullptr;

// The upper-cased first character of a name part, empty for an empty one.
std::string InitialOf(std::string_view Value) {
  // Only ASCII a to z are upper-cased; any other first byte is returned as it is, so "élan" keeps
  // its first byte.
  if (Value.empty()) return {};
  char c = Value.front();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return std::string(1, c);
}

// The lines of a text as the log shows them, split at CR LF, CR or LF, added to Lines; an
// empty text adds one empty line.
void AddLogLines(TStringList& lines, const std::string& Text) {
  std::string line;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.Add(line);
      line.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty() || Text.empty()) lines.Add(line);
}

class TBullhornResponseParser : public TXmlParser {
public:
  // A start tag for STATUS or STATUSMESSAGE selects the field that the following text fills. Any
  // other tag or any end tag clears the selection, so text inside nested elements, or after them,
  // is not taken. An empty STATUS tag still sets HasStatus, leaving Status empty.
  TBullhornReply Read(const std::string& Body) {
    TBullhornReply reply;
    std::string* selected = nullptr;
    LoadFromBuffer(Body);
    StartScan();
    while (Scan()) {
      switch (CurPartType()) {
        case ptStartTag:
        case ptEmptyTag: {
          const std::string name = UpperCase(Trim(CurName()));
          selected = nullptr;
          if (name == "STATUS") {
            reply.HasStatus = true;
            if (CurPartType() == ptStartTag) selected = &reply.Status;
          } else if (name == "STATUSMESSAGE" && CurPartType() == ptStartTag) {
            selected = &reply.Message;
          }
          break;
        }
        case ptEndTag:
          selected = nullptr;
          break;
        case ptContent:
        case ptCData:
          // Each text part replaces the earlier one, so when a value comes in several parts, only
          // the last part is kept.
          if (selected) *selected = CurContent();
          break;
        default:
          break;
      }
    }
    return reply;
  }
};

}  // namespace bullhorn_unit

// ---- Settings ---------------------------------------------------------------------------------

void TBullhornConfiguration::CreateProperties() {
  CreateProperty(Upload, "Upload");
  CreateProperty(RecordType, "RecordType");
  CreateProperty(Filename, "Filename");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
  CreateProperty(BatchDescription, "BatchDescription");
  CreateProperty(RememberBatchDescription, "RememberBatchDescription");
  CreateProperty(PrivateLabelID, "PrivateLabelID");
  CreateProperty(ExportCompanies, "ExportCompanies");
  // A new configuration exports companies unless a saved value overrides it.
  ExportCompanies->Value = true;
}

void TBullhornConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TBullhornConfiguration*>(Source)) {
    Upload->Value = other->Upload->Value;
    RecordType->Value = other->RecordType->Value;
    Filename->Value = other->Filename->Value;
    U->Value = other->U->Value;
    P->Assign(other->P);
    BatchDescription->Value = other->BatchDescription->Value;
    RememberBatchDescription->Value = other->RememberBatchDescription->Value;
    PrivateLabelID->Value = other->PrivateLabelID->Value;
    ExportCompanies->Value = other->ExportCompanies->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

// Both uses need the upload on, the password remembered, and the batch description either
// remembered or blank. Only full completeness also needs a non-blank user name.
bool TBullhornConfiguration::IsComplete(bool ForReuse) const {
  const bool core =
      Upload->Value && P->Remember && (RememberBatchDescription->Value || IsBlank(BatchDescription->Value));
  if (ForReuse) return core;
  return core && IsNotBlank(U->Value);
}

// ---- Service settings and log ---------------------------------------------------------------

void LoadBullhornServiceSettings() {
  std::string host;
  // A non-empty override host replaces the vendor address; the host may still end up empty, and
  // PostProfile handles that case.
  AdvVendorAddress(kBullhornServiceHostKey, host);
  std::string overrideHost;
  AdvBullhornOverridesBaseURL(overrideHost);
  if (!overrideHost.empty()) host = overrideHost;
  std::lock_guard<std::mutex> guard(bullhorn_unit::gEndpointLock);
  bullhorn_unit::gServiceHost = host;
  bullhorn_unit::gUsesSSL = AdvBullhornUseSSL();
}

std::string BullhornServiceHost() {
  std::lock_guard<std::mutex> guard(bullhorn_unit::gEndpointLock);
  return bullhorn_unit::gServiceHost;
}

bool BullhornUsesSSL() {
  std::lock_guard<std::mutex> guard(bullhorn_unit::gEndpointLock);
  return bullhorn_unit::gUsesSSL;
}

TLogWriter* GetBullhornLog() {
  std::lock_guard<std::mutex> guard(bullhorn_unit::gLogLock);
  if (!bullhorn_unit::gLog) {
    const bool on = AdvBullhornDebugLogging();
    bullhorn_unit::gLog = GetConnectorEnvironment().CreateLogWriter("XELT_Bullhorn", on, on && AdvBullhornDebugLoggingCumulative());
  }
  return bullhorn_unit::gLog;
}

// Only drops the pointer, so the next GetBullhornLog makes a new writer and reads the debug keys
// again.
void ForgetBullhornLog() {
  std::lock_guard<std::mutex> guard(bullhorn_unit::gLogLock);
  bullhorn_unit::gLog = nullptr;
}

// ---- What both connectors share ---------------------------------------------------------------

void TBullhornPhoneSlots::Begin() {
  General1.clear();
  General2.clear();
  General3.clear();
  Fax1.clear();
  Fax2.clear();
  Mobile.clear();
  Pager.clear();
  Home.clear();
  Open = true;
}

// The first number of a record clears all slots. Each number fills the first empty slot of its
// type, and a number is dropped once those slots are full. For example, a fourth general number is
// dropped after General1 to General3, and type 1 fills Fax1 and then Fax2.
void TBullhornPhoneSlots::Add(int32_t PhoneType, std::string_view Number, std::string_view Extension) {
  if (!Open) Begin();
  const std::string text = AppendPhoneExtension(Number, Extension);
  auto fill = [&text](std::initializer_list<std::string*> Slots) {
    for (std::string* slot : Slots)
      if (slot->empty()) {
        *slot = text;
        return;
      }
  };
  switch (PhoneType) {
    case 1: fill({&Fax1, &Fax2}); break;
    case 2: fill({&Mobile}); break;
    case 4: fill({&Pager}); break;
    case 6: fill({&Home}); break;
    default: fill({&General1, &General2, &General3}); break;
  }
}

// "jane : 77" sends "jane", and sends "77" only when no label ID is configured. Only the first
// colon splits the name, and a name without a colon is sent untrimmed.
void SplitBullhornLogin(const std::string& UserName, const std::string& ConfiguredLabelID, std::string& SentUserName,
                        std::string& SentLabelID) {
  SentLabelID = ConfiguredLabelID;
  const size_t colon = UserName.find(':');
  if (colon == std::string::npos) {
    SentUserName = UserName;
    return;
  }
  SentUserName = Trim(UserName.substr(0, colon));
  if (SentLabelID.empty()) SentLabelID = Trim(UserName.substr(colon + 1));
}

TBullhornConnectorBase::TBullhornConnectorBase() { LoadBullhornServiceSettings(); }

void TBullhornConnectorBase::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TBullhornConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  Upload = config->Upload->Value;
  RecordType = config->RecordType->Value;
  Filename = config->Filename->Value;
  UserName = config->U->Value;
  Password = config->P->Password;
  BatchDescription = config->BatchDescription->Value;
  PrivateLabelID = config->PrivateLabelID->Value;
  ExportCompanies = config->ExportCompanies->Value;
}

// ---- Profile import ---------------------------------------------------------------------------

TBullhornReply ParseBullhornReply(const std::string& Body) {
  // A reply that cannot be parsed gives an empty reply whose HasStatus is false, which CheckReply
  // reports as unrecognized.
  try {
    bullhorn_unit::TBullhornResponseParser parser;
    return parser.Read(Body);
  } catch (const EXmlParserError&) {
    return {};
  }
}

TBullhornAPIConnector::TBullhornAPIConnector()
    : FNameParts(std::make_unique<THashTable>(147)),
      FClientFields(std::make_unique<THashTable>(147)),
      FCandidateFields(std::make_unique<THashTable>(147)) {}

TBullhornAPIConnector::~TBullhornAPIConnector() = default;

// A later value for the same name replaces the earlier one, so each name appears once in the
// posted form.
void TBullhornAPIConnector::StoreField(THashTable& Table, std::string_view Name, std::string_view Value) {
  if (auto* node = static_cast<TBullhornValueNode*>(Table.FindNode(Name))) {
    node->Value = Value;
    return;
  }
  auto node = std::make_unique<TBullhornValueNode>();
  node->Value = Value;
  Table.AddNode(Name, std::move(node));
}

std::string TBullhornAPIConnector::FieldValue(THashTable& Table, std::string_view Name) {
  auto* node = static_cast<TBullhornValueNode*>(Table.FindNode(Name));
  return node ? node->Value : std::string();
}

void TBullhornAPIConnector::SetClientField(std::string_view Name, std::string_view Value) {
  // Record type 0 fills only the client table and type 1 only the candidate table; any other type
  // stores nothing.
  if (RecordType == 0) StoreField(*FClientFields, Name, Value);
}

void TBullhornAPIConnector::SetCandidateField(std::string_view Name, std::string_view Value) {
  if (RecordType == 1) StoreField(*FCandidateFields, Name, Value);
}

void TBullhornAPIConnector::NewRecord() {
  FNameParts->Clear();
  FClientFields->Clear();
  FCandidateFields->Clear();
}

void TBullhornAPIConnector::SetFullName(std::string_view Value) {
  std::string prefix, first, middle, last, suffix;
  // The prefix and suffix are split off and not stored.
  SplitPersonNameWithSuffix(Value, prefix, first, middle, last, suffix);
  SetFirstName(first);
  SetMiddleName(middle);
  SetLastName(last);
}

void TBullhornAPIConnector::SetCompanyName(std::string_view Value) {
  SetClientField("clientCorporation_name", Value);
  SetCandidateField("companyName", Value);
}

void TBullhornAPIConnector::SetTitle(std::string_view Value) {
  SetClientField("occupation", Value);
  SetCandidateField("occupation", Value);
}

void TBullhornAPIConnector::SetEmail(int32_t Index, std::string_view Address) {
  // Only the first two addresses are sent; any further index is ignored.
  const char* name = Index == 0 ? "email" : Index == 1 ? "email2" : nullptr;
  if (!name) return;
  SetClientField(name, Address);
  SetCandidateField(name, Address);
}

void TBullhornAPIConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  if (Index != 0) return;
  SetClientField("address1", Line1);
  SetClientField("clientCorporation_address1", Line1);
  SetCandidateField("address1", Line1);
  // A blank second line is skipped, so it never clears a value stored before.
  if (IsNotBlank(Line2)) {
    SetClientField("address2", Line2);
    SetClientField("clientCorporation_address2", Line2);
    SetCandidateField("address2", Line2);
  }
}

void TBullhornAPIConnector::SetCity(int32_t Index, std::string_view Value) {
  if (Index != 0) return;
  SetClientField("city", Value);
  SetClientField("clientCorporation_city", Value);
  SetCandidateField("city", Value);
}

void TBullhornAPIConnector::SetState(int32_t Index, std::string_view Value) {
  if (Index != 0) return;
  SetClientField("state", Value);
  SetClientField("clientCorporation_state", Value);
  SetCandidateField("state", Value);
}

void TBullhornAPIConnector::SetZip(int32_t Index, std::string_view Value) {
  if (Index != 0) return;
  SetClientField("Zip", Value);
  SetClientField("clientCorporation_zip", Value);
  SetCandidateField("zip", Value);
}

void TBullhornAPIConnector::EndPhones() {
  // The Open flag makes a second call without new numbers do nothing. The API sends no General3,
  // Fax2 or Pager numbers, and sends the home number only for candidates, as their "phone".
  if (!Phones.Open) return;
  Phones.Open = false;
  auto store = [this](const std::string& Slot, const char* Client, const char* Candidate) {
    if (Slot.empty()) return;
    if (Client) SetClientField(Client, Slot);
    if (Candidate) SetCandidateField(Candidate, Slot);
  };
  store(Phones.General1, "phone", "workPhone");
  store(Phones.General2, "phone2", "phone2");
  store(Phones.Mobile, "mobile", "mobile");
  store(Phones.Fax1, "clientCorporation_fax", "fax");
  store(Phones.Home, nullptr, "phone");
}

void TBullhornAPIConnector::PostProfile() {
  std::string first = FieldValue(*FNameParts, "First");
  const std::string middle = FieldValue(*FNameParts, "Middle");
  // "Ann" with middle "Lee" is sent as "Ann Lee"; a lone middle name becomes the first name.
  if (!middle.empty()) first = first.empty() ? middle : first + " " + middle;
  std::string last = FieldValue(*FNameParts, "Last");
  if (last.empty()) {
    // With no last name, the record is either skipped without a request or sent with "TBD" for
    // both first and last name, replacing any first and middle name.
    if (!ExportCompanies) return;
    first = "TBD";
    last = "TBD";
  }
  std::string userName, labelID;
  SplitBullhornLogin(UserName, PrivateLabelID, userName, labelID);

  std::vector<std::pair<std::string, std::string>> parts;
  if (!labelID.empty()) parts.emplace_back("privateLabelID", labelID);
  parts.emplace_back("username", userName);
  parts.emplace_back("password", Password);
  parts.emplace_back("returnType", "XML");
  parts.emplace_back("parameterPrefix", "");
  if (RecordType == 0) parts.emplace_back("profileType", "Client");
  if (!BatchDescription.empty()) parts.emplace_back("source", BatchDescription);
  if (!first.empty()) parts.emplace_back("firstName", first);
  if (!last.empty()) parts.emplace_back("lastName", last);
  parts.emplace_back("disableWelcomeEmail", "TRUE");
  // The table's fields follow the fixed parts, in the table's iteration order.
  THashTable& fields = RecordType == 1 ? *FCandidateFields : *FClientFields;
  fields.ResetIteration();
  while (TStringHashNode* node = fields.NextNode())
    parts.emplace_back(node->Key, static_cast<TBullhornValueNode*>(node)->Value);

  std::string host = BullhornServiceHost();
  if (host.empty()) host = RequireVendorAddress(kBullhornServiceHostKey);
  const std::string url = std::string(BullhornUsesSSL() ? "https://" : "http://") + host + kBullhornProfileImportPath;
  TLogWriter* log = GetBullhornLog();
  log->Log("URL: " + url);

  http::MultipartForm form(bullhorn_unit::kBoundaryDashes);
  for (const auto& [name, value] : parts) form.AddField(name, value);
  const http::MultipartForm::Built built = form.Build();

  // A request of its own for every record; the HTTP layer checks the certificate over https.
  http::Request request;
  request.Url = url;
  request.Http11 = true;
  request.UserAgent = bullhorn_unit::kUserAgent;
  // The Host header carries the host exactly as configured, port included when one is given.
  request.SetHeader("Host", host);
  request.SetHeader("Accept", "*/*");
  request.SetHeader("Accept-Language", "en-us");
  request.SetHeader("Pragma", "no-cache");
  ApplyProxySettings(request.Proxy);

  LogRequest(parts, built.Boundary);
  const http::Response reply = http::Post(request, built.Body, built.ContentType);
  // A transport failure or non-success answer is raised before anything is logged; a body that did
  // come is logged before it is checked.
  if (!reply.Ok()) RaiseError(reply.ErrorText);
  LogResponse(reply.Body);
  CheckReply(reply);
}

void TBullhornAPIConnector::CheckReply(const http::Response& Reply) {
  const TBullhornReply reply = ParseBullhornReply(Reply.Body);
  if (!reply.HasStatus || IsBlank(reply.Status)) {
    // A page in place of the answer (a proxy's sign-in, a maintenance notice) is named by its
    // status and the start of its text, so the user can tell what answered.
    const std::string excerpt = ReplyExcerpt(Reply.Body);
    RaiseError(std::string(bullhorn_unit::kUnrecognizedReply) + " (" + HttpStatusText(Reply.Status, Reply.StatusLine) +
               ")" + (excerpt.empty() ? std::string() : ": " + excerpt));
  }
  // Any status other than FAILED, after trimming and in any letter case, counts as accepted.
  if (UpperCase(Trim(reply.Status)) == "FAILED")
    RaiseError(reply.Message.empty() ? std::string(bullhorn_unit::kRefusedWithoutReason) : reply.Message);
}

void TBullhornAPIConnector::LogRequest(const std::vector<std::pair<std::string, std::string>>& Parts,
                                       const std::string& Boundary) {
  TLogWriter* log = GetBullhornLog();
  // A muted log returns before building anything, so the form's values are not copied into lines.
  if (log->IsMuted()) return;
  // Written from the parts, so the password's value is masked whatever the other values hold.
  TStringList lines;
  for (const auto& [name, value] : Parts) {
    lines.Add("--" + Boundary);
    lines.Add("Content-Disposition: form-data; name=\"" + name + "\"");
    lines.Add("");
    if (name == "password") {
      // As many asterisks as the password has characters.
      lines.Add(std::string(value.size(), '*'));
    } else {
      bullhorn_unit::AddLogLines(lines, value);
    }
  }
  lines.Add("--" + Boundary + "--");
  log->Log("** Begin Header **");
  log->Indent();
  log->LogStrings(lines);
  log->Outdent();
  log->Log("** End Header **");
}

void TBullhornAPIConnector::LogResponse(const std::string& Body) {
  TLogWriter* log = GetBullhornLog();
  if (log->IsMuted()) return;
  log->Log("** Begin Response **");
  log->Indent();
  TStringList lines;
  bullhorn_unit::AddLogLines(lines, Body);
  log->LogStrings(lines);
  log->Outdent();
  log->Log("** End Response **");
}

// ---- CSV file ---------------------------------------------------------------------------------

std::string_view BullhornCSVHeader(int32_t Column) {
  // Row 0 of the column table is skipped, so column c reads row c + 1: item 0 is its header and
  // item 1 its default cell. An index out of range gives an empty view.
  if (Column < 0 || Column >= BullhornCSVColumnsCount) return {};
  return BullhornCSVColumns[Column + 1][0];
}

std::string_view BullhornCSVDefaultCell(int32_t Column) {
  if (Column < 0 || Column >= BullhornCSVColumnsCount) return {};
  return BullhornCSVColumns[Column + 1][1];
}

// Keeps the table's column count and the connector's row width equal, so NewRecord, RowLine and
// the table agree on every column.
static_assert(BullhornCSVColumnsCount == BullhornCSVColumnCount);

TBullhornCSVConnector::TBullhornCSVConnector() = default;
TBullhornCSVConnector::~TBullhornCSVConnector() = default;

void TBullhornCSVConnector::BeginContacts() {
  FCells.clear();
  FRowStart = 0;
  FKeptRows = 0;
}

void TBullhornCSVConnector::NewRecord() {
  FFirstInitial.clear();
  FMiddleInitial.clear();
  FLastInitial.clear();
  // Each record appends a full row of defaults at the end of FCells. Row r therefore starts at r
  // times BullhornCSVColumnCount, as long as SaveRecord removes every row it does not keep.
  FRowStart = FCells.size();
  FCells.reserve(FCells.size() + BullhornCSVColumnCount);
  for (int32_t column = 0; column < BullhornCSVColumnCount; ++column)
    FCells.emplace_back(BullhornCSVDefaultCell(column));
}

void TBullhornCSVConnector::SetCell(int32_t Column, std::string_view Value) {
  // Writes only within the current row. After a dropped row, FRowStart equals the vector's size,
  // so setters do nothing until the next NewRecord.
  if (Column < 0 || Column >= BullhornCSVColumnCount || FRowStart + Column >= FCells.size()) return;
  // A value is cut to its first 80 bytes, and line breaks become blanks so that one row stays on
  // one line.
  std::string text(Value.substr(0, 80));
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  FCells[FRowStart + Column] = std::move(text);
}

void TBullhornCSVConnector::SetFullName(std::string_view Value) { WriteFullNameAsParts(this, Value); }

void TBullhornCSVConnector::SetFirstName(std::string_view Value) {
  SetCell(1, Value);
  FFirstInitial = bullhorn_unit::InitialOf(Value);
}

void TBullhornCSVConnector::SetMiddleName(std::string_view Value) {
  SetCell(2, Value);
  FMiddleInitial = bullhorn_unit::InitialOf(Value);
}

void TBullhornCSVConnector::SetLastName(std::string_view Value) {
  SetCell(3, Value);
  FLastInitial = bullhorn_unit::InitialOf(Value);
}

void TBullhornCSVConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  if (Index == 0) {
    SetCell(8, Line1);
    SetCell(9, Line2);
    SetCell(15, Line1);
    SetCell(16, Line2);
  } else if (Index == 1) {
    SetCell(22, Line1);
    SetCell(23, Line2);
  }
}

void TBullhornCSVConnector::SetCity(int32_t Index, std::string_view Value) {
  if (Index == 0) {
    SetCell(11, Value);
    SetCell(18, Value);
  } else if (Index == 1) {
    SetCell(25, Value);
  }
}

void TBullhornCSVConnector::SetState(int32_t Index, std::string_view Value) {
  if (Index == 0) {
    SetCell(12, Value);
    SetCell(19, Value);
  } else if (Index == 1) {
    SetCell(26, Value);
  }
}

void TBullhornCSVConnector::SetZip(int32_t Index, std::string_view Value) {
  if (Index == 0) {
    SetCell(13, Value);
    SetCell(20, Value);
  } else if (Index == 1) {
    SetCell(27, Value);
  }
}

void TBullhornCSVConnector::SetCountry(int32_t Index, std::string_view Value) {
  if (Index == 0) {
    SetCell(14, Value);
    SetCell(21, Value);
  } else if (Index == 1) {
    SetCell(28, Value);
  }
}

void TBullhornCSVConnector::SetEmail(int32_t Index, std::string_view Address) {
  if (Index == 0) SetCell(56, Address);
  if (Index == 1) SetCell(58, Address);
  if (Index == 2) SetCell(60, Address);
}

void TBullhornCSVConnector::SetUserField(int32_t Index, std::string_view Value) {
  // User fields 0 to 3 go to columns 82 to 85; any other index is ignored.
  if (Index >= 0 && Index <= 3) SetCell(82 + Index, Value);
}

void TBullhornCSVConnector::EndPhones() {
  if (!Phones.Open) return;
  Phones.Open = false;
  auto store = [this](const std::string& Slot, int32_t Column) {
    if (!Slot.empty()) SetCell(Column, Slot);
  };
  store(Phones.General1, 31);
  store(Phones.General2, 32);
  // Unlike the API connector, the CSV row also keeps General3, Fax2 and Pager.
  store(Phones.General3, 42);
  store(Phones.Mobile, 40);
  store(Phones.Fax1, 30);
  store(Phones.Fax2, 41);
  store(Phones.Pager, 43);
  store(Phones.Home, 37);
}

void TBullhornCSVConnector::SaveRecord() {
  // Covers SaveRecord with no row open: before the first NewRecord, or after a row was dropped.
  if (FRowStart >= FCells.size()) return;
  // The initials need a first and last name, and the middle initial is optional: "ann b lee" gives
  // "ABL", "ann lee" gives "AL".
  if (!FFirstInitial.empty() && !FLastInitial.empty()) SetCell(65, FFirstInitial + FMiddleInitial + FLastInitial);
  if (!FLastInitial.empty()) {
    ++FKeptRows;
  } else if (ExportCompanies) {
    SetCell(1, "TBD");
    SetCell(3, "TBD");
    ++FKeptRows;
  } else {
    // Cutting the vector back to the row's start removes it, which keeps the kept rows contiguous
    // for RowLine.
    FCells.resize(FRowStart);
  }
}

std::string TBullhornCSVConnector::HeaderLine() {
  std::string line;
  for (int32_t column = 0; column < BullhornCSVColumnCount; ++column) {
    if (column > 0) line += ',';
    line += BullhornCSVHeader(column);
  }
  return line;
}

std::string TBullhornCSVConnector::RowLine(int32_t Row) const {
  std::string line;
  const size_t start = static_cast<size_t>(Row) * BullhornCSVColumnCount;
  for (int32_t column = 0; column < BullhornCSVColumnCount; ++column) {
    if (column > 0) line += ',';
    // The cells were already cut and freed of line breaks; AppendCSVValue handles the ","
    // delimiter and the quoting.
    AppendCSVValue(line, FCells[start + column], ",", false);
  }
  return line;
}

void TBullhornCSVConnector::WriteLocalFiles() {
  const std::string header = HeaderLine() + "\r\n";
  // Without batching, one file always gets written, even one holding only the header when no row
  // was kept.
  if (BatchSize <= 0) {
    std::string text = header;
    for (int32_t row = 0; row < FKeptRows; ++row) text += RowLine(row) + "\r\n";
    SaveTextFile(Filename, text);
    return;
  }
  const size_t slash = Filename.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = Filename.find_last_of('.');
  // A dot before the last "/" belongs to a folder, so "/out.d/list" has no extension. Only "/" is
  // taken as a folder delimiter.
  if (dot == std::string::npos || dot < nameStart) dot = Filename.size();
  const std::string folder = Filename.substr(0, nameStart);
  const std::string base = Filename.substr(nameStart, dot - nameStart);
  const std::string extension = Filename.substr(dot);
  int32_t number = 0;
  // "/out/list.csv" with BatchSize 100 and 250 rows gives list_1.csv and list_2.csv with 100 rows
  // each and list_3.csv with 50, each with the header. With no rows, no file is written.
  for (int32_t first = 0; first < FKeptRows; first += BatchSize) {
    std::string text = header;
    for (int32_t row = first; row < FKeptRows && row < first + BatchSize; ++row) text += RowLine(row) + "\r\n";
    SaveTextFile(folder + base + "_" + std::to_string(++number) + extension, text);
  }
}
