/*
 * Connects to ITRIS through its automation component. TITRISConnector creates the IXelt object,
 * writes each call to the shared ITRIS log, and turns failing result codes into EOleSysError
 * through ITRISCheck. TITRISConnection::Login sends the four login fields with AddFieldValue and
 * then calls Connect, and it skips both when the same values are already connected.
 * GetITRISConnection keeps one connector per process behind a mutex until ForgetITRISConnection
 * frees it, and GetITRISLog hands out the log pointer in the same way.
 */
#include "exporter/targets/recruiting/Tova_ITRIS.h"

#include <memory>
#include <mutex>
#include <string>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "platform/ansicase.h"
#include "platform/automation/comobj.h"
#include "platform/automation/oleerror.h"

namespace {

// A failing result code of the component as the automation error.
void ITRISCheck(HRESULT Result) {
  // Negative HRESULTs are failures, so positive success codes pass just as S_OK does.
  if (Result < 0) throw EOleSysError(OleSysErrorMessage(Result), Result);
}

// Guarded by gITRISLogLock; it is made by the connector environment's CreateLogWriter and is never
// deleted here.
std::mutex gITRISLogLock;
TLogWriter* gITRISLog = nullptr;

// Guards the holder in GetITRISConnection and ForgetITRISConnection, so two first calls cannot
// make two connectors.
std::mutex gITRISConnectionLock;

// The holder of the shared connection. It is made only after the connector environment that
// owns the log, so that at program end the connection is closed before its log goes away.
std::unique_ptr<TITRISConnector>& ITRISConnectionHolder() {
  // A function-local static, so it is constructed at its first call rather than at program start.
  static std::unique_ptr<TITRISConnector> holder;
  return holder;
}

}  // namespace

// ---- the creator -------------------------------------------------------------------------------

TInterfaceRef<IDispatch> CoXelt::Create() { return CreateComObjectWith(CLASS_CoXelt, IID_XeltDefault); }

// ---- settings ------------------------------------------------------------------------------------

void TITRISConfiguration::CreateProperties() {
  CreateProperty(ServerName, "ServerName");
  CreateProperty(Database, "Database");
  CreateProperty(U, "U");
  CreateProperty(P, "P");
}

void TITRISConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TITRISConfiguration*>(Source)) {
    ServerName->Value = other->ServerName->Value;
    Database->Value = other->Database->Value;
    U->Value = other->U->Value;
    // P goes through its own Assign rather than a copy of Value, because the property also carries
    // a Remember flag.
    P->Assign(other->P);
    return;
  }
  TConnectorConfiguration::Assign(Source);
}

bool TITRISConfiguration::IsComplete(bool ForReuse) const { return ForReuse || P->Remember; }

// ---- the connection --------------------------------------------------------------------------------

bool TITRISConnection::Login(std::string& ErrorText) {
  ErrorText.clear();
  // Example: server "srv", database "live", user "user1" and password "pw" give
  // "srv:live:user1:pw"; a change in any one value, letter case included, forces a new login.
  const std::string key = ServerName + ":" + Database + ":" + UserName + ":" + Password;
  if (Connected && key == LastLoginKey) return true;
  AddFieldValue("SERVER_NAME", ServerName);
  AddFieldValue("DATABASE_NAME", Database);
  AddFieldValue("USER_NAME", UserName);
  AddFieldValue("PASSWORD", Password);
  const bool success = Connect();
  Connected = success;
  // The key is stored even after a refused login, but Connected stays false, so the next call with
  // the same values tries again.
  LastLoginKey = key;
  // Only a refused login asks for the reason; when AddFieldValue or Connect throws, Connected and
  // LastLoginKey keep their earlier values.
  if (!success) GetLastError(ErrorText);
  return success;
}

void TITRISConnection::CloseConnection() {
  // If Disconnect throws, Connected stays true.
  if (!Connected) return;
  Disconnect();
  Connected = false;
}

std::string ITRISLoggedValue(const std::string& Name, const std::string& Value) {
  if (AsciiLowerCase(Name) == "password") return std::string(Value.size(), '*');
  return Value;
}

// The component is made in the constructor, so every existing connector holds Api; a failure
// throws out of construction and no connector is made.
TITRISConnector::TITRISConnector() { CreateApi(); }

TITRISConnector::~TITRISConnector() {
  try {
    // Runs before Api is released, because Disconnect calls through Api.
    if (Api) CloseConnection();
  } catch (...) {
    // A component that fails to log out at the end leaves nothing to mend.
  }
  Api = {};
}

void TITRISConnector::CreateApi() {
  // Log is taken first, so it is already set when component creation fails.
  Log = GetITRISLog();
  try {
    TInterfaceRef<IDispatch> object = CoXelt::Create();
    // Supports gives an empty reference when the object lacks IXelt, and that case is raised here
    // as E_NOINTERFACE.
    Api = Supports<IXelt>(object.Get());
    if (!Api) throw EOleSysError(OleSysErrorMessage(E_NOINTERFACE), E_NOINTERFACE);
  } catch (const std::exception&) {
    // Any std::exception from creation or from the interface query is replaced by the
    // not-installed message; the original error is not passed on.
    throw ETovaConnector(ITRISNotInstalledMessage);
  }
  Log->Log("API object created");
}

void TITRISConnector::Init() {
  Log->Log("Calling Init");
  ITRISCheck(Api->Init());
}

bool TITRISConnector::AddFieldValue(const std::string& Name, const std::string& Value) {
  // With a muted log the message string is never built.
  if (!Log->IsMuted()) {
    Log->Indent();
    Log->Log("Calling AddFieldValue " + Name + "=" + ITRISLoggedValue(Name, Value));
    Log->Outdent();
  }
  ITRISCheck(Api->AddFieldValue(Name, Value));
  return true;
}

bool TITRISConnector::Connect() {
  Log->Log("Calling Connect");
  int16_t success = 0;
  // The component answers through the int16_t out value, and any nonzero value counts as success;
  // a failing HRESULT throws instead.
  ITRISCheck(Api->Connect(success));
  Log->Log(success ? "Succeeded." : "Failed.");
  return success != 0;
}

void TITRISConnector::Disconnect() {
  Log->Log("Calling Disconnect");
  ITRISCheck(Api->Disconnect());
}

bool TITRISConnector::IsFieldSupported(const std::string& Name) {
  int16_t supported = 0;
  ITRISCheck(Api->IsFieldSupported(Name, supported));
  if (!Log->IsMuted())
    Log->Log(std::string("IsFieldSupported \"") + Name + "\":  " + (supported ? "TRUE" : "FALSE"));
  return supported != 0;
}

void TITRISConnector::Push(std::string& Result) {
  // Result starts empty, so the log shows only what Push wrote.
  Result.clear();
  ITRISCheck(Api->Push(Result));
  Log->Log("Called Push.  Result=" + Result);
}

void TITRISConnector::GetLastError(std::string& Text) {
  Text.clear();
  ITRISCheck(Api->GetErrorText(Text));
}

// ---- shared objects ---------------------------------------------------------------------------------

TLogWriter* GetITRISLog() {
  std::lock_guard<std::mutex> guard(gITRISLogLock);
  // AdvITRISDebugLogging and AdvITRISDebugLoggingCumulative are read only here, when the log is
  // first made.
  if (!gITRISLog)
    gITRISLog = GetConnectorEnvironment().CreateLogWriter("XELT_ITRIS", AdvITRISDebugLogging(),
                                                          AdvITRISDebugLoggingCumulative());
  return gITRISLog;
}

void ForgetITRISLog() {
  std::lock_guard<std::mutex> guard(gITRISLogLock);
  gITRISLog = nullptr;
}

TITRISConnector* GetITRISConnection() {
  GetConnectorEnvironment();  // made first, so it outlives the connection
  std::lock_guard<std::mutex> guard(gITRISConnectionLock);
  std::unique_ptr<TITRISConnector>& holder = ITRISConnectionHolder();
  // The lock makes concurrent first calls share one connector; if construction throws, holder
  // stays empty.
  if (!holder) holder = std::make_unique<TITRISConnector>();
  return holder.get();
}

void ForgetITRISConnection() {
  std::lock_guard<std::mutex> guard(gITRISConnectionLock);
  // reset runs the connector's destructor under the lock, which logs out before the component is
  // released.
  ITRISConnectionHolder().reset();
}
