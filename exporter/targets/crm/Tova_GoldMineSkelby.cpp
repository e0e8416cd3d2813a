/*
 * Carries out one record jump over a single process-wide DDE conversation held in gGoldMineDDE.
 * GoldMineDDEJumpTo blanks unsafe values, takes the busy flag through TGoldMineJumpGuard, then
 * calls GoldMineDDEConnect, which initialises DDE, connects to service and topic, and opens a
 * CONTSUPP record object. It then tries the e-mail seek and falls back to the name seek.
 * GoldMineDDEDisconnect runs on both the normal and the throwing path. Every request goes through
 * GoldMineDDERequest, which needs Instance and Conversation to be set up first.
 */
#include "exporter/targets/crm/Tova_GoldMineSkelby.h"

#include <atomic>
#include <chrono>
#include <string>

#include "platform/ansicase.h"
#include "platform/classes.h"
#include "platform/dde.h"

namespace goldmine_skelby {

// The conversation of the process.
struct TGoldMineDDEState {
  dde::InstanceId Instance = 0;
  dde::ConversationHandle Conversation = 0;
  dde::StringHandle Service = 0;
  dde::StringHandle Topic = 0;
  // The answer to "[OPEN(CONTSUPP)]", used as the handle in the MOVE, READ and CLOSE commands. It
  // is empty when the open gave no answer, and then no CLOSE is sent.
  std::string RecordObject;
};
TGoldMineDDEState gGoldMineDDE;
// Set only through TGoldMineJumpGuard, so at most one jump at a time uses gGoldMineDDE.
std::atomic<bool> gGoldMineJumpBusy{false};

// Adds no escaping; the searched name and address pass IsSafeGoldMineDDEValue before they get
// here.
std::string GoldMineQuoted(const std::string& Text) { return "\"" + Text + "\""; }

// Holds the conversation for one jump; a second jump meanwhile is refused.
class TGoldMineJumpGuard {
public:
  TGoldMineJumpGuard() {
    bool expected = false;
    // The flag is set only if it was false; otherwise the constructor throws, no destructor runs,
    // and the running jump keeps the flag.
    if (!gGoldMineJumpBusy.compare_exchange_strong(expected, true)) throw ETovaConnector(GoldMineJumpBusyMessage);
  }
  // Runs on every exit from the jump's scope, including a throw, so a failed jump never leaves the
  // flag set.
  ~TGoldMineJumpGuard() { gGoldMineJumpBusy = false; }
  TGoldMineJumpGuard(const TGoldMineJumpGuard&) = delete;
  TGoldMineJumpGuard& operator=(const TGoldMineJumpGuard&) = delete;
};

}  // namespace goldmine_skelby

using goldmine_skelby::gGoldMineDDE;
using goldmine_skelby::GoldMineQuoted;

void TGoldMineSkelby::PerformJump(const TStringList& Parameters) {
  const std::string name = Parameters.Values("NAME");
  const std::string email = Parameters.Values("EMAIL");
  if (!name.empty() || !email.empty()) GoldMineDDEJumpTo(name, email);
}

TTovaSkelbyPtr NewGoldMineSkelby() { return TTovaSkelbyPtr(new TGoldMineSkelby()); }

bool IsSafeGoldMineDDEValue(const std::string& Value) {
  for (char ch : Value) {
    const auto c = static_cast<unsigned char>(ch);
    // The cast makes bytes of 0x80 and above, such as ANSI accented letters (0xE9), compare as
    // large values and pass. As plain signed chars they would be negative and rejected as control
    // characters.
    if (c < 0x20 || c == 0x7F || ch == '"' || ch == '[' || ch == ']') return false;
  }
  return true;
}

std::optional<std::string> GoldMineDDERequest(const std::string& Command) {
  // A fresh item handle per request, freed after the answer whether or not the request succeeded.
  const dde::StringHandle item = dde::CreateStringHandle(gGoldMineDDE.Instance, Command, dde::CP_WINANSI);
  std::optional<std::string> answer = dde::RequestText(gGoldMineDDE.Conversation, item, dde::CF_TEXT,
                                                       std::chrono::milliseconds(GoldMineDDETimeOut));
  if (item) dde::FreeStringHandle(gGoldMineDDE.Instance, item);
  return answer;
}

bool GoldMineDDECommand(const std::string& Command) {
  const std::optional<std::string> answer = GoldMineDDERequest(Command);
  // No answer, a time-out or any text other than "1" counts as failure.
  return answer && *answer == "1";
}

int GoldMineDDEConnect() {
  // Cleared first, so an early return leaves zero handles and Disconnect can tell how far setup
  // got.
  gGoldMineDDE.Instance = 0;
  gGoldMineDDE.Conversation = 0;
  gGoldMineDDE.RecordObject.clear();
  gGoldMineDDE.Instance = dde::Initialize(dde::APPCMD_CLIENTONLY);
  // With Instance still 0, GoldMineDDEDisconnect returns at once.
  if (gGoldMineDDE.Instance == 0) return 1;
  gGoldMineDDE.Service = dde::CreateStringHandle(gGoldMineDDE.Instance, "GoldMine", dde::CP_WINANSI);
  gGoldMineDDE.Topic = dde::CreateStringHandle(gGoldMineDDE.Instance, "Data", dde::CP_WINANSI);
  dde::TConversationContext context;
  context.iCodePage = dde::CP_WINANSI;
  gGoldMineDDE.Conversation = dde::Connect(gGoldMineDDE.Instance, gGoldMineDDE.Service, gGoldMineDDE.Topic, &context);
  // The instance and string handles stay allocated here; the caller's GoldMineDDEDisconnect frees
  // them.
  if (gGoldMineDDE.Conversation == 0) return 2;
  gGoldMineDDE.RecordObject = GoldMineDDERequest("[OPEN(CONTSUPP)]").value_or("");
  return 0;
}

void GoldMineDDEDisconnect() {
  if (gGoldMineDDE.Instance == 0) return;
  if (!gGoldMineDDE.RecordObject.empty()) {
    GoldMineDDERequest("[CLOSE(" + gGoldMineDDE.RecordObject + ")]");
    gGoldMineDDE.RecordObject.clear();
  }
  if (gGoldMineDDE.Conversation) dde::Disconnect(gGoldMineDDE.Conversation);
  gGoldMineDDE.Conversation = 0;
  if (gGoldMineDDE.Service) dde::FreeStringHandle(gGoldMineDDE.Instance, gGoldMineDDE.Service);
  if (gGoldMineDDE.Topic) dde::FreeStringHandle(gGoldMineDDE.Instance, gGoldMineDDE.Topic);
  gGoldMineDDE.Service = 0;
  gGoldMineDDE.Topic = 0;
  dde::Uninitialize(gGoldMineDDE.Instance);
  gGoldMineDDE.Instance = 0;
}

bool GoldMineDDESeekByName(const std::string& Name) {
  if (Name.empty() || !IsSafeGoldMineDDEValue(Name)) return false;
  if (!GoldMineDDECommand("[RECORDOBJ(SETORDER,CONTNAME)]")) return false;
  if (!GoldMineDDECommand("[RECORDOBJ(TOP)]")) return false;
  // The name is upper-cased for the CONTNAME seek, and only SEEK's answer decides success.
  // REFRESH's answer is ignored.
  if (!GoldMineDDECommand("[RECORDOBJ(SEEK," + GoldMineQuoted(AnsiUpperCase(Name)) + ")]")) return false;
  GoldMineDDERequest("[RECORDOBJ(REFRESH)]");
  return true;
}

bool GoldMineDDESeekByEmail(const std::string& Email) {
  if (Email.empty() || !IsSafeGoldMineDDEValue(Email)) return false;
  const std::string& h = gGoldMineDDE.RecordObject;
  std::string key = "PE-MAIL ADDRESS";
  key.resize(31, ' ');
  key += AnsiUpperCase(Email);
  if (!GoldMineDDECommand("[MOVE(" + h + ",SETORDER,CONTSPFD)]")) return false;
  if (!GoldMineDDECommand("[MOVE(" + h + ",TOP)]")) return false;
  if (!GoldMineDDECommand("[MOVE(" + h + ",SEEK," + GoldMineQuoted(key) + ")]")) return false;
  // The matched row's ACCOUNTNO is read through the record-object handle, then the contact is
  // sought by it under CONTACC.
  const std::optional<std::string> accountNo = GoldMineDDERequest("[READ(" + h + "," + GoldMineQuoted("ACCOUNTNO") + ")]");
  if (!accountNo) return false;
  if (!GoldMineDDECommand("[RECORDOBJ(SETORDER,CONTACC)]")) return false;
  if (!GoldMineDDECommand("[RECORDOBJ(TOP)]")) return false;
  if (!GoldMineDDECommand("[RECORDOBJ(SEEK," + GoldMineQuoted(*accountNo) + ")]")) return false;
  GoldMineDDERequest("[RECORDOBJ(REFRESH)]");
  return true;
}

void GoldMineDDEJumpTo(const std::string& Name, const std::string& Email) {
  // An unsafe value is dropped rather than rejected, so its search is skipped as if it were empty.
  const std::string name = IsSafeGoldMineDDEValue(Name) ? Name : std::string();
  const std::string email = IsSafeGoldMineDDEValue(Email) ? Email : std::string();
  if (name.empty() && email.empty()) return;
  goldmine_skelby::TGoldMineJumpGuard hold;
  try {
    switch (GoldMineDDEConnect()) {
      case 1:
        throw ETovaConnector("Could not initialize DDE");
      case 2:
        throw ETovaConnector(GoldMineNotRunningMessage);
      default:
        break;
    }
    // The name seek runs only when there is no address or the address seek failed at any step.
    if (email.empty() || !GoldMineDDESeekByEmail(email)) {
      if (!name.empty()) GoldMineDDESeekByName(name);
    }
  } catch (...) {
    // Releases the conversation before the exception goes on, so the next jump starts from zeros.
    GoldMineDDEDisconnect();
    throw;
  }
  GoldMineDDEDisconnect();
}
