#pragma once
// Dynamic data exchange, in place of the Windows DDE management library: an in-process
// registry of conversations. A client initialises an instance, makes string handles, connects
// to a (service, topic) pair, makes synchronous text requests with a time-out, disconnects and
// uninitialises. A server registers a handler for a (service, topic) pair; it answers each
// request of a conversation with its text, or with nothing.
//
// No product registers a server on Linux, so a client's connect finds nobody unless the
// program (or a test) registered one. Service, topic and item names are compared without
// regard to letter case, as DDE string handles are. Conversations between processes are not
// offered.
//
// The routines may be called from any thread; the registry is locked while it changes, never
// while a handler runs, so a handler may itself connect and request.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dde {

using InstanceId = uint32_t;
using StringHandle = uint32_t;
using ConversationHandle = uint32_t;

// Initialize flags: the instance is a client only.
inline constexpr uint32_t APPCMD_CLIENTONLY = 0x00000010;
// Clipboard format of plain text.
inline constexpr uint32_t CF_TEXT = 1;
// The Windows ANSI code page a string handle is made in.
inline constexpr int32_t CP_WINANSI = 1004;

// What a client hands to Connect: 36 bytes, only the size and the code page are read.
struct TConversationContext {
  uint32_t cb = sizeof(TConversationContext);
  uint32_t wFlags = 0;
  uint32_t wCountryID = 0;
  int32_t iCodePage = 0;
  uint32_t dwLangID = 0;
  uint32_t dwSecurity = 0;
  uint32_t qos[3] = {};
};
static_assert(sizeof(TConversationContext) == 36);

// A new instance; 0 when it cannot be made (no other flag than APPCMD_CLIENTONLY is offered).
InstanceId Initialize(uint32_t Flags);
// Ends the instance: its conversations are disconnected and its string handles freed. False
// for an instance that is not initialised.
bool Uninitialize(InstanceId Instance);

// A handle for the text in the instance; 0 for an unknown instance. Only CP_WINANSI is offered.
StringHandle CreateStringHandle(InstanceId Instance, std::string_view Text, int32_t CodePage = CP_WINANSI);
bool FreeStringHandle(InstanceId Instance, StringHandle Handle);
// The text of a handle; empty for an unknown one.
std::string QueryString(InstanceId Instance, StringHandle Handle);

// A conversation with the server registered for the service and topic; 0 when none is, or a
// handle is unknown, or the context's size is not that of TConversationContext.
ConversationHandle Connect(InstanceId Instance, StringHandle Service, StringHandle Topic,
                           const TConversationContext* Context);
bool Disconnect(ConversationHandle Conversation);

// A request transaction of the item in the format: the server's text, or nothing when the
// conversation or item is unknown, the format is not CF_TEXT, the server answered nothing or
// took longer than the time-out.
std::optional<std::string> RequestText(ConversationHandle Conversation, StringHandle Item, uint32_t Format,
                                       std::chrono::milliseconds TimeOut);

// A server's answer to one request: the text, or nothing.
using TRequestHandler = std::function<std::optional<std::string>(const std::string& Item)>;

// The registration of a server; destroying it withdraws the server, and the conversations
// with it then answer nothing. One server per (service, topic): a second registration of the
// same pair withdraws the first.
class TServerRegistration {
public:
  ~TServerRegistration();
  TServerRegistration(const TServerRegistration&) = delete;
  TServerRegistration& operator=(const TServerRegistration&) = delete;

private:
  friend std::unique_ptr<TServerRegistration> RegisterServer(std::string_view, std::string_view, TRequestHandler);
  explicit TServerRegistration(uint64_t Id) : FId(Id) {}
  uint64_t FId;
};
std::unique_ptr<TServerRegistration> RegisterServer(std::string_view Service, std::string_view Topic,
                                                    TRequestHandler Handler);

// Instances initialised and not yet uninitialised, for checks that every user ends its own.
int ActiveInstanceCount();

}  // namespace dde
