/*
 * Keeps one process-wide registry, behind a single mutex, that holds instances with their string
 * handles, conversations, and servers keyed by upper-cased service and topic. Connect resolves the
 * client's string handles to text, finds the server for that pair and copies the server's id and
 * shared handler into a new conversation. RequestText checks under the lock that the server id is
 * still registered, then calls the copied handler with the lock released. Instance ids, string
 * handles and conversation handles all come from one counter.
 */
#include "platform/dde.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace dde {

namespace {

// Each byte passes through unsigned char, so bytes above 127 never reach toupper as negative
// values.
std::string DdeUpper(std::string_view Text) {
  std::string u(Text);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A second registration of the same pair overwrites this entry with a new Id, so the older
// registration's destructor finds no match and erases nothing.
struct TDdeServer {
  uint64_t Id = 0;
  std::shared_ptr<TRequestHandler> Handler;
};

// Handler is a shared copy, so RequestText can call it after releasing the lock.
struct TDdeConversation {
  InstanceId Instance = 0;
  uint64_t ServerId = 0;
  std::shared_ptr<TRequestHandler> Handler;
};

struct TDdeInstance {
  std::map<StringHandle, std::string> Strings;
};

struct TDdeRegistry {
  std::mutex Lock;
  uint32_t NextHandle = 0;
  uint64_t NextServer = 0;
  std::map<InstanceId, TDdeInstance> Instances;
  std::map<ConversationHandle, TDdeConversation> Conversations;
  // By upper-cased service and topic.
  std::map<std::pair<std::string, std::string>, TDdeServer> Servers;

  // On wrap, 0 is skipped so it stays the failure value: from 0xFFFFFFFF the first increment gives
  // 0 and the second gives 1.
  uint32_t NewHandle() {
    if (++NextHandle == 0) ++NextHandle;
    return NextHandle;
  }
  // The caller must hold Lock; the pointer lasts only until the string is freed or the instance is
  // removed.
  const std::string* StringOf(InstanceId Instance, StringHandle Handle) {
    auto i = Instances.find(Instance);
    if (i == Instances.end()) return nullptr;
    auto s = i->second.Strings.find(Handle);
    return s == i->second.Strings.end() ? nullptr : &s->second;
  }
};

TDdeRegistry& Registry() {
  static TDdeRegistry registry;
  return registry;
}

}  // namespace

InstanceId Initialize(uint32_t Flags) {
  // Flags 0 and APPCMD_CLIENTONLY pass; 0x11 has an extra bit, so it returns 0.
  if ((Flags & ~APPCMD_CLIENTONLY) != 0) return 0;
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  const InstanceId id = r.NewHandle();
  // operator[] inserts an empty instance under the new id.
  r.Instances[id];
  return id;
}

bool Uninitialize(InstanceId Instance) {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  // The instance's string handles go with its map entry; its conversations are removed in the loop
  // below.
  if (!r.Instances.erase(Instance)) return false;
  for (auto c = r.Conversations.begin(); c != r.Conversations.end();)
    c = c->second.Instance == Instance ? r.Conversations.erase(c) : std::next(c);
  return true;
}

StringHandle CreateStringHandle(InstanceId Instance, std::string_view Text, int32_t CodePage) {
  if (CodePage != CP_WINANSI) return 0;
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto i = r.Instances.find(Instance);
  if (i == r.Instances.end()) return 0;
  // Each call makes a fresh handle, even for text already held, and each one must be freed on its
  // own.
  const StringHandle h = r.NewHandle();
  i->second.Strings[h] = std::string(Text);
  return h;
}

bool FreeStringHandle(InstanceId Instance, StringHandle Handle) {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  auto i = r.Instances.find(Instance);
  return i != r.Instances.end() && i->second.Strings.erase(Handle) > 0;
}

std::string QueryString(InstanceId Instance, StringHandle Handle) {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  const std::string* s = r.StringOf(Instance, Handle);
  return s ? *s : std::string();
}

ConversationHandle Connect(InstanceId Instance, StringHandle Service, StringHandle Topic,
                           const TConversationContext* Context) {
  // A null Context is accepted; only cb is read.
  if (Context && Context->cb != sizeof(TConversationContext)) return 0;
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  const std::string* service = r.StringOf(Instance, Service);
  const std::string* topic = r.StringOf(Instance, Topic);
  if (!service || !topic) return 0;
  // "System" and "system" both look up as "SYSTEM".
  auto s = r.Servers.find({DdeUpper(*service), DdeUpper(*topic)});
  if (s == r.Servers.end()) return 0;
  const ConversationHandle h = r.NewHandle();
  r.Conversations[h] = TDdeConversation{Instance, s->second.Id, s->second.Handler};
  return h;
}

bool Disconnect(ConversationHandle Conversation) {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  return r.Conversations.erase(Conversation) > 0;
}

std::optional<std::string> RequestText(ConversationHandle Conversation, StringHandle Item, uint32_t Format,
                                       std::chrono::milliseconds TimeOut) {
  if (Format != CF_TEXT) return std::nullopt;
  std::shared_ptr<TRequestHandler> handler;
  std::string item;
  {
    TDdeRegistry& r = Registry();
    std::lock_guard guard(r.Lock);
    auto c = r.Conversations.find(Conversation);
    if (c == r.Conversations.end()) return std::nullopt;
    // A withdrawn server answers nothing more.
    bool live = false;
    // Servers is keyed by name, so finding an id takes a full scan.
    for (const auto& [key, server] : r.Servers)
      if (server.Id == c->second.ServerId) live = true;
    if (!live) return std::nullopt;
    const std::string* text = r.StringOf(c->second.Instance, Item);
    if (!text) return std::nullopt;
    item = *text;
    handler = c->second.Handler;
  }
  // The handler runs without the lock, so that it may start conversations of its own.
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::string> answer = (*handler)(item);
  // The time-out is checked only after the handler returns, not enforced during the call: with 100
  // ms allowed and a 150 ms handler, the answer is computed and then dropped.
  if (std::chrono::steady_clock::now() - start > TimeOut) return std::nullopt;
  return answer;
}

TServerRegistration::~TServerRegistration() {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  // Stops at the first match, since ids are unique.
  for (auto s = r.Servers.begin(); s != r.Servers.end(); ++s)
    if (s->second.Id == FId) {
      r.Servers.erase(s);
      break;
    }
}

std::unique_ptr<TServerRegistration> RegisterServer(std::string_view Service, std::string_view Topic,
                                                    TRequestHandler Handler) {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  const uint64_t id = ++r.NextServer;
  r.Servers[{DdeUpper(Service), DdeUpper(Topic)}] =
      TDdeServer{id, std::make_shared<TRequestHandler>(std::move(Handler))};
  // The constructor is private, so this friend is the only way to get a registration.
  return std::unique_ptr<TServerRegistration>(new TServerRegistration(id));
}

int ActiveInstanceCount() {
  TDdeRegistry& r = Registry();
  std::lock_guard guard(r.Lock);
  return static_cast<int>(r.Instances.size());
}

}  // namespace dde
