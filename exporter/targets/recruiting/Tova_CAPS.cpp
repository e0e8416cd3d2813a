/*
 * Implements the CAPS target: its settings, a per-process probe of the data pump, and the
 * connector that sends records to it by late-bound calls. The probe is made once under a lock and
 * kept until ForgetCAPSPreQuery. The settings check and ApplySettings both read the probe, so
 * whichever comes first may start the data pump. The connector needs Connect before any other
 * call. BeginContacts then opens the run; each record is NewRecord, its setters and SaveRecord;
 * EndContacts closes the run.
 */
#include "exporter/targets/recruiting/Tova_CAPS.h"

#include <memory>
#include <mutex>
#include <string>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Exporter_ContactFields.h"
#include "platform/ansicase.h"
#include "platform/automation/comobj.h"

namespace {

// Guards both making and forgetting the probe. It is held while Run talks to the data pump, so a
// second caller waits for the first probe and does not start its own.
std::mutex gCAPSPreQueryLock;

std::unique_ptr<TCAPSPreQuery>& CAPSPreQueryHolder() {
  static std::unique_ptr<TCAPSPreQuery> holder;
  return holder;
}

// Replaces only the first "%d" with Number. For example, ("Address%d City", 2) gives "Address2
// City"; a format without "%d" comes back unchanged.
std::string CAPSNumbered(const char* Format, int32_t Number) {
  std::string text = Format;
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(Number));
  return text;
}

}  // namespace

void RaiseCAPSNotInstalled() { throw ETovaConnector(CAPSNotInstalledMessage); }

// ---- settings ------------------------------------------------------------------------------------

void TCAPSConfiguration::CreateProperties() {
  CreateProperty(SearchCode, "SearchCode");
  CreateProperty(UserID, "UserID");
}

// From another CAPS configuration, copies the search code through its own Assign and the user ID
// by value. Any other source goes to the base class.
void TCAPSConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TCAPSConfiguration*>(Source)) {
    SearchCode->Assign(other->SearchCode);
    UserID->Value = other->UserID->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TCAPSConfiguration::IsComplete(bool ForReuse) const {
  // Reuse never consults the probe, so it never starts the data pump.
  if (ForReuse) return true;
  if (!SearchCode->Remember && !SearchCode->IsBlank()) return false;
  const TCAPSPreQuery& query = GetCAPSPreQuery();
  // When CAPS lists users, the stored user must be non-empty and still listed, letter case aside.
  // Without a list, any user passes.
  if (query.UsersAvailable) return !UserID->Value.empty() && query.HasUser(UserID->Value);
  return true;
}

// ---- the probe -------------------------------------------------------------------------------------

void TCAPSPreQuery::Run() {
  // Everything is reset first, so a failed or partial probe never keeps values from an earlier
  // one.
  Installed = false;
  BuildNumber = 0;
  UsersAvailable = false;
  Users.clear();
  DefaultUser.clear();
  try {
    TInterfaceRef<IDispatch> pump = CreateOleObject(CAPSDataPumpProgID);
    if (!pump) return;
    Installed = true;
    // If this call or the list call throws, Installed stays true while the build number or the
    // users keep their reset values.
    BuildNumber = DispCall(pump.Get(), "GetCapsBuildNumber").AsInteger();
    // Only builds 998 and above are asked for a user list; for older builds UsersAvailable stays
    // false.
    if (BuildNumber >= 998) {
      ParseUserList(VarToStr(DispCall(pump.Get(), "GetCapsUserList")));
      // An empty list counts as no users, so the settings then ask for no user.
      UsersAvailable = !Users.empty();
    }
  } catch (const std::exception&) {
    // What the probe found so far stands; a failure is never shown.
  }
}

void TCAPSPreQuery::ParseUserList(const std::string& Text) {
  Users.clear();
  DefaultUser.clear();
  size_t start = 0;
  // The <= lets the piece after the last comma be read. For example, " Ann , *Bob,,*Cid" gives
  // Ann, Bob and Cid, with Bob as the default. An empty text yields one empty piece and ends.
  while (start <= Text.size()) {
    size_t comma = Text.find(',', start);
    if (comma == std::string::npos) comma = Text.size();
    const std::string piece = Trim(std::string_view(Text).substr(start, comma - start));
    start = comma + 1;
    if (piece.empty()) continue;
    if (piece[0] == '*') {
      const std::string name = Trim(std::string_view(piece).substr(1));
      // A lone "*" names nobody and is skipped.
      if (name.empty()) continue;
      Users.push_back(name);
      // Later starred names are still added as users but do not replace the default.
      if (DefaultUser.empty()) DefaultUser = name;
    } else {
      Users.push_back(piece);
    }
  }
}

bool TCAPSPreQuery::HasUser(const std::string& User) const {
  for (const std::string& listed : Users)
    if (AnsiSameText(listed, User)) return true;
  return false;
}

TCAPSPreQuery& GetCAPSPreQuery() {
  std::lock_guard<std::mutex> guard(gCAPSPreQueryLock);
  std::unique_ptr<TCAPSPreQuery>& holder = CAPSPreQueryHolder();
  if (!holder) {
    holder = std::make_unique<TCAPSPreQuery>();
    holder->Run();
  }
  return *holder;
}

void ForgetCAPSPreQuery() {
  std::lock_guard<std::mutex> guard(gCAPSPreQueryLock);
  CAPSPreQueryHolder().reset();
}

// ---- the connector -----------------------------------------------------------------------------------

const char* CAPSPhoneTypeText(int32_t PhoneType) {
  // Any kind outside 1 to 6, including 0, is sent as "Main".
  switch (PhoneType) {
    case 1: return "Fax";
    case 2: return "Mobile";
    case 3: return "Work";
    case 4: return "Pager";
    case 5: return "Voice Mail";
    case 6: return "Home";
    default: return "Main";
  }
}

void TCAPSDataPumpConnector::Connect() {
  // A creation that throws and one that yields a null object both become the same not-installed
  // error.
  try {
    DataPump = CreateOleObject(CAPSDataPumpProgID);
  } catch (const std::exception&) {
    RaiseCAPSNotInstalled();
  }
  if (!DataPump) RaiseCAPSNotInstalled();
}

void TCAPSDataPumpConnector::Disconnect() { DataPump = {}; }

void TCAPSDataPumpConnector::SetConfiguration(TConnectorConfiguration* Configuration) { ApplySettings(Configuration); }

void TCAPSDataPumpConnector::ApplySettings(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TCAPSConfiguration*>(Configuration);
  if (!config) RaiseInvalidSettingsType();
  SearchCode = config->SearchCode->Text;
  // When the probe found no users, UserID is cleared even if one was stored.
  UserID = GetCAPSPreQuery().UsersAvailable ? config->UserID->Value : std::string();
}

void TCAPSDataPumpConnector::BeginContacts() {
  Variant source(SourceName);
  DispCall(DataPump.Get(), "SessionStart", {Variant::Ref(source), Variant(1), Variant(0)});
  SessionOpen = true;
  // Records are numbered from 1 within each run.
  RecordNumber = 1;
}

void TCAPSDataPumpConnector::EndContacts() {
  Variant source(SourceName);
  // Cleared before SessionEnd, so a SessionEnd that fails is not tried again by EndOpenSession.
  SessionOpen = false;
  DispCall(DataPump.Get(), "SessionEnd", {Variant::Ref(source)});
}

void TCAPSDataPumpConnector::EndOpenSession() noexcept {
  if (!SessionOpen || !DataPump) return;
  try {
    EndContacts();
  } catch (...) {
    // The error that left the run open is the one to report.
  }
}

void TCAPSDataPumpConnector::NewRecord() {
  // StartRecord and SaveRecord's EndRecord carry the same number, as text.
  DispCall(DataPump.Get(), "StartRecord", {Variant(std::to_string(RecordNumber))});
}

void TCAPSDataPumpConnector::SaveRecord() {
  // Every record gets the search code, plus the user when there is one, just before it ends. An
  // empty search code is not sent.
  AddField("Search Code", SearchCode);
  if (!UserID.empty()) AddField("Caps_Userid", UserID);
  DispCall(DataPump.Get(), "EndRecord", {Variant(std::to_string(RecordNumber))});
  // Advanced only after EndRecord returns, so a failed record keeps its number.
  RecordNumber++;
}

void TCAPSDataPumpConnector::AddField(std::string_view Name, std::string_view Value) {
  if (Name.empty() || Value.empty()) return;
  DispCall(DataPump.Get(), "AddField", {Variant(Name), Variant(Value)});
}

void TCAPSDataPumpConnector::SetFullName(std::string_view Value) { WriteFullNameAsParts(this, Value); }

void TCAPSDataPumpConnector::SetNamePrefix(std::string_view Value) { AddField("Name Prefix", Value); }
void TCAPSDataPumpConnector::SetFirstName(std::string_view Value) { AddField("Name FirstName", Value); }
void TCAPSDataPumpConnector::SetMiddleName(std::string_view Value) { AddField("Name MiddleName", Value); }
void TCAPSDataPumpConnector::SetLastName(std::string_view Value) { AddField("Name LastName", Value); }
void TCAPSDataPumpConnector::SetNameSuffix(std::string_view Value) { AddField("Name Suffix", Value); }
void TCAPSDataPumpConnector::SetCompanyName(std::string_view Value) { AddField("Company Name", Value); }
void TCAPSDataPumpConnector::SetTitle(std::string_view Value) { AddField("Job Title", Value); }
void TCAPSDataPumpConnector::SetDepartment(std::string_view Value) { AddField("Department", Value); }

void TCAPSDataPumpConnector::SetEmail(int32_t Index, std::string_view Address) {
  // Index is zero-based: 0 gives "Email1".
  AddField(CAPSNumbered("Email%d", Index + 1), Address);
}

void TCAPSDataPumpConnector::SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) {
  AddField(CAPSNumbered("Address%d Line 1", Index + 1), Line1);
  AddField(CAPSNumbered("Address%d Line 2", Index + 1), Line2);
}

void TCAPSDataPumpConnector::SetCity(int32_t Index, std::string_view Value) {
  AddField(CAPSNumbered("Address%d City", Index + 1), Value);
}
void TCAPSDataPumpConnector::SetState(int32_t Index, std::string_view Value) {
  AddField(CAPSNumbered("Address%d State", Index + 1), Value);
}
void TCAPSDataPumpConnector::SetZip(int32_t Index, std::string_view Value) {
  AddField(CAPSNumbered("Address%d Zip", Index + 1), Value);
}
void TCAPSDataPumpConnector::SetCountry(int32_t Index, std::string_view Value) {
  AddField(CAPSNumbered("Address%d Country", Index + 1), Value);
}

void TCAPSDataPumpConnector::BeginPhones() { PhoneNumber = 1; }

void TCAPSDataPumpConnector::AddPhone(int32_t PhoneType, std::string_view Number, std::string_view Extension) {
  // A phone with neither a number nor an extension sends nothing, but the counter still advances,
  // so its slot number is skipped. With a number only, Phone1 and Phone1Type are sent and
  // Phone1Ext is not.
  if (!Number.empty() || !Extension.empty()) {
    AddField(CAPSNumbered("Phone%d", PhoneNumber), Number);
    AddField(CAPSNumbered("Phone%dType", PhoneNumber), CAPSPhoneTypeText(PhoneType));
    AddField(CAPSNumbered("Phone%dExt", PhoneNumber), Extension);
  }
  PhoneNumber++;
}

void TCAPSDataPumpConnector::SetWebsite(std::string_view Value) { AddField("Website", Value); }
void TCAPSDataPumpConnector::SetContext(std::string_view Value) { AddField("Context", Value); }
void TCAPSDataPumpConnector::SetNotes(std::string_view Value) { AddField("Notes", Value); }
void TCAPSDataPumpConnector::SetBiography(std::string_view Value) { AddField("Biography", Value); }
void TCAPSDataPumpConnector::SetSIC(std::string_view Value) { AddField("SIC Code", Value); }
void TCAPSDataPumpConnector::SetSourceURL(std::string_view Value) { AddField("Source URL", Value); }
// Sent as decimal text, which is never empty, so this field is always sent.
void TCAPSDataPumpConnector::SetPosition(int32_t Value) { AddField("Position Index", std::to_string(Value)); }

void TCAPSDataPumpConnector::SetUserField(int32_t Index, std::string_view Value) {
  // Only indexes 0 to 3 are sent, as "User Field 1" to "User Field 4"; other indexes are dropped.
  if (Index < 0 || Index > 3) return;
  AddField(CAPSNumbered("User Field %d", Index + 1), Value);
}
