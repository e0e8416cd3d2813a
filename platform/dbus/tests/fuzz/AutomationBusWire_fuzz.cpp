// Fuzzes the automation bus where it reads what a peer sent: a server's decoding of calls (any
// member, any argument signature, any values inside the arguments, any flags) and a client's
// decoding of answers (any return values, any error names and texts). The peer is a raw libdbus
// connection on a private bus that sends whatever the input describes; the server and the
// client are TAutomationBus connections of this process.
//
// Every call of the raw peer must be answered (the server neither crashes nor stops serving),
// a call of a known member with arguments of another signature must be a type mismatch, and
// every call of the client must return or raise the layer's own errors.
#include <dbus/dbus.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QSocketNotifier>

#include "platform/automation/guid.h"
#include "platform/dbus/AutomationBus.h"
#include "testing/fuzz/FuzzInput.h"
#include "testing/fuzz/FuzzRequire.h"
#include "testing/support/privatebus.h"

namespace {

constexpr const char* kService = "com.velmora.Fuzz";

// ---- a small served object ----

constexpr TGUID IID_IFuzzThing = GUIDFromText("{5B8C2D6E-1F0A-4C3B-9D7E-2A6F4B1C8E01}");
constexpr TGUID CLSID_FuzzThing = GUIDFromText("{5B8C2D6E-1F0A-4C3B-9D7E-2A6F4B1C8E02}");

class IFuzzThing : public virtual IDispatch {
 public:
  static constexpr const TGUID& InterfaceID = IID_IFuzzThing;
  virtual std::string Get_Text() = 0;
  virtual void Set_Text(std::string_view Value) = 0;
  virtual Variant Echo(Variant Value) = 0;
  virtual int32_t Sum(int32_t A, int32_t B) = 0;
  virtual bool Swap(std::string& Text, int32_t& Count) = 0;
  virtual TInterfaceRef<IDispatch> Child() = 0;

 protected:
  ~IFuzzThing() = default;
};
extern const TDispInterface DispIntf_IFuzzThing;

class TFuzzThing : public TAutoIntfObject, public virtual IFuzzThing {
 public:
  TFuzzThing() : TAutoIntfObject(DispIntf_IFuzzThing) {}
  std::string Get_Text() override { return FText; }
  void Set_Text(std::string_view Value) override { FText = Value; }
  Variant Echo(Variant Value) override { return Value; }
  int32_t Sum(int32_t A, int32_t B) override { return static_cast<int32_t>(static_cast<int64_t>(A) + B); }
  bool Swap(std::string& Text, int32_t& Count) override {
    Text = std::to_string(Count);
    Count = static_cast<int32_t>(FText.size());
    return true;
  }
  TInterfaceRef<IDispatch> Child() override {
    if (!FChild) FChild = TInterfaceRef<IDispatch>(new TFuzzThing());
    return FChild;
  }

 private:
  std::string FText;
  TInterfaceRef<IDispatch> FChild;
};

constexpr TDispMember kThingMembers[] = {
    DispGet<&IFuzzThing::Get_Text>("Text", 1), DispPut<&IFuzzThing::Set_Text>("Text", 1),
    DispMethod<&IFuzzThing::Echo>("Echo", 2),   DispMethod<&IFuzzThing::Sum>("Sum", 3),
    DispMethod<&IFuzzThing::Swap>("Swap", 4),   DispGet<&IFuzzThing::Child>("Child", 5),
};
constinit const TDispInterface DispIntf_IFuzzThing = {"IFuzzThing", IID_IFuzzThing, nullptr, kThingMembers,
                                                      &DispCast<IFuzzThing>};
IDispatch* NewThing() { return new TFuzzThing(); }

// ---- the input ----

using fuzzsupport::TInput;

// ---- the state shared by all inputs ----

struct TWorld {
  TPrivateBus Bus;
  std::unique_ptr<TAutomationBus> Server;
  std::unique_ptr<TAutomationBus> Client;
  DBusConnection* Raw = nullptr;
  std::unique_ptr<QSocketNotifier> RawReadable;
  std::string RawName;
  std::string ServerName;
  QString LivePath;  // an object of the server that the raw peer holds
  TInterfaceRef<IDispatch> PeerObject;  // the client's proxy of an object of the raw peer
  // How the raw peer answers the calls it receives; null: as an object that has no such member.
  std::function<DBusMessage*(DBusMessage* Call)> Answer;
};
TWorld* World = nullptr;

using fuzzsupport::Require;

// Lets go of a message of the raw peer. libdbus keeps small freed messages for reuse under a
// lock that it takes itself but lets go of through a tail call, so that to the thread
// sanitizer the unlock looks like one of this program's own, of a mutex it never locked. Freed
// as the data of a message that lives as long as the program, the message goes from inside
// libdbus, which then also unlocks there.
void UnrefMessage(DBusMessage* Message) {
  static DBusMessage* const holder = dbus_message_new_signal("/com/velmora/Fuzz", "com.velmora.Fuzz", "Hold");
  static const dbus_int32_t slot = [] {
    dbus_int32_t allocated = -1;
    Require(dbus_message_allocate_data_slot(&allocated));
    return allocated;
  }();
  Require(holder && dbus_message_set_data(holder, slot, Message, reinterpret_cast<DBusFreeFunction>(dbus_message_unref)));
  Require(dbus_message_set_data(holder, slot, nullptr, nullptr));
}

void ServiceRaw() {
  dbus_connection_read_write(World->Raw, 0);
  while (dbus_connection_dispatch(World->Raw) == DBUS_DISPATCH_DATA_REMAINS) {
  }
}

DBusHandlerResult RawFilter(DBusConnection* Connection, DBusMessage* Message, void*) {
  if (dbus_message_get_type(Message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  if (dbus_message_get_no_reply(Message)) return DBUS_HANDLER_RESULT_HANDLED;
  DBusMessage* answer = World->Answer ? World->Answer(Message) : nullptr;
  if (!answer) answer = dbus_message_new_error(Message, DBUS_ERROR_UNKNOWN_METHOD, "No such member");
  dbus_connection_send(Connection, answer, nullptr);
  dbus_connection_flush(Connection);
  UnrefMessage(answer);
  return DBUS_HANDLER_RESULT_HANDLED;
}

bool PumpUntil(const std::function<bool()>& Done) {
  QDeadlineTimer deadline(30000);
  while (!Done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    ServiceRaw();
  }
  return true;
}

// The answer of the raw peer's call, pumping the server meanwhile; null when none came.
DBusMessage* CallFromRaw(DBusMessage* Call) {
  DBusPendingCall* pending = nullptr;
  Require(dbus_connection_send_with_reply(World->Raw, Call, &pending, 30000) && pending);
  dbus_connection_flush(World->Raw);
  const bool answered = PumpUntil([&] { return dbus_pending_call_get_completed(pending) != 0; });
  DBusMessage* reply = answered ? dbus_pending_call_steal_reply(pending) : nullptr;
  dbus_pending_call_unref(pending);
  return reply;
}

// ---- values on the wire ----

const char* const kTexts[] = {"", "date", "empty", "null", "nothing", "Text", "Echo", "x",
                              "com.velmora.Fuzz", "{5B8C2D6E-1F0A-4C3B-9D7E-2A6F4B1C8E01}", "Fuzz.Thing", "no name"};

std::string Text(TInput& In) {
  const uint8_t pick = In.Byte();
  if (pick < 0x40) return kTexts[pick % (sizeof kTexts / sizeof *kTexts)];
  if (pick < 0x48) return World->RawName;
  if (pick < 0x50) return World->ServerName;
  std::string text;
  const int length = In.Byte() % 24;
  for (int i = 0; i < length; ++i) {
    const uint8_t b = In.Byte();
    if (b >= 0xF0) text += "\xC3\xA9";  // valid UTF-8 beyond ASCII
    else if (b >= 0xE0) text += "\xE2\x82\xAC";
    else text += static_cast<char>(' ' + b % 95);
  }
  return text;
}

std::string Path(TInput& In) {
  switch (In.Byte() % 6) {
    case 0: return "/";
    case 1: return automationbus::FactoryPath;
    case 2: return World->LivePath.toStdString();
    case 3: return std::string(automationbus::ObjectRoot) + "/" + std::to_string(In.Byte() % 4);
    case 4: return "/fuzz/peer";
    default: return "/com/velmora/Automation";
  }
}

std::string AnySignature(TInput& In, int Depth);

// One complete type, short enough for any message; Depth bounds the nesting well below the
// bus's own limits.
std::string Signature(TInput& In, int Depth) {
  std::string sig = AnySignature(In, Depth);
  return sig.size() <= 48 ? sig : "i";
}

std::string AnySignature(TInput& In, int Depth) {
  static const char kBasic[] = "ybnqiuxtdsog";
  const uint8_t pick = In.Byte();
  if (Depth >= 4 || pick < 0x60) return std::string(1, kBasic[pick % 12]);
  if (pick < 0x78) return "v";
  if (pick < 0x88) return "(sv)";
  if (pick < 0x90) return "(so)";
  if (pick < 0xA8) return "a" + Signature(In, Depth + 1);
  if (pick < 0xB8) return "a{" + std::string(1, kBasic[In.Byte() % 12]) + Signature(In, Depth + 1) + "}";
  std::string fields;
  const int count = 1 + In.Byte() % 3;
  for (int i = 0; i < count; ++i) fields += Signature(In, Depth + 1);
  return "(" + fields + ")";
}

// The length of the complete type at the start of Sig.
size_t TypeLength(const std::string& Sig, size_t At) {
  const char c = Sig[At];
  if (c == 'a') return 1 + TypeLength(Sig, At + 1);
  if (c == '(' || c == '{') {
    const char close = c == '(' ? ')' : '}';
    size_t end = At + 1;
    while (Sig[end] != close) end += TypeLength(Sig, end);
    return end + 1 - At;
  }
  return 1;
}

void AppendValue(TInput& In, DBusMessageIter* Iter, const std::string& Sig, int Depth);

void AppendBasic(TInput& In, DBusMessageIter* Iter, char Type) {
  switch (Type) {
    case 'y': {
      uint8_t v = In.Byte();
      dbus_message_iter_append_basic(Iter, DBUS_TYPE_BYTE, &v);
      break;
    }
    case 'b': {
      dbus_bool_t v = In.Byte() & 1;
      dbus_message_iter_append_basic(Iter, DBUS_TYPE_BOOLEAN, &v);
      break;
    }
    case 'n':
    case 'q': {
      uint16_t v = static_cast<uint16_t>(In.Word());
      dbus_message_iter_append_basic(Iter, Type == 'n' ? DBUS_TYPE_INT16 : DBUS_TYPE_UINT16, &v);
      break;
    }
    case 'i':
    case 'u': {
      uint32_t v = In.Word();
      dbus_message_iter_append_basic(Iter, Type == 'i' ? DBUS_TYPE_INT32 : DBUS_TYPE_UINT32, &v);
      break;
    }
    case 'x':
    case 't': {
      uint64_t v = In.Long();
      dbus_message_iter_append_basic(Iter, Type == 'x' ? DBUS_TYPE_INT64 : DBUS_TYPE_UINT64, &v);
      break;
    }
    case 'd': {
      static const double kDates[] = {0.0, 1.5e155, -1.5e155, 2958465.5, -657434.0, 1e300};
      const uint8_t pick = In.Byte();
      double v;
      if (pick < 6) {
        v = kDates[pick];
      } else {
        uint64_t bits = In.Long();
        std::memcpy(&v, &bits, sizeof v);
      }
      dbus_message_iter_append_basic(Iter, DBUS_TYPE_DOUBLE, &v);
      break;
    }
    case 'o': {
      const std::string path = Path(In);
      const char* p = path.c_str();
      dbus_message_iter_append_basic(Iter, DBUS_TYPE_OBJECT_PATH, &p);
      break;
    }
    case 'g': {
      static const char* const kSignatures[] = {"", "i", "av", "(sv)", "a{sv}"};
      const char* g = kSignatures[In.Byte() % 5];
      dbus_message_iter_append_basic(Iter, DBUS_TYPE_SIGNATURE, &g);
      break;
    }
    default: {
      const std::string text = Text(In);
      const char* t = text.c_str();
      dbus_message_iter_append_basic(Iter, DBUS_TYPE_STRING, &t);
      break;
    }
  }
}

void AppendValue(TInput& In, DBusMessageIter* Iter, const std::string& Sig, int Depth) {
  const char c = Sig[0];
  DBusMessageIter sub;
  if (c == 'v') {
    const std::string inner = Signature(In, Depth + 1);
    dbus_message_iter_open_container(Iter, DBUS_TYPE_VARIANT, inner.c_str(), &sub);
    AppendValue(In, &sub, inner, Depth + 1);
    dbus_message_iter_close_container(Iter, &sub);
  } else if (c == 'a') {
    const std::string element = Sig.substr(1, TypeLength(Sig, 1));
    dbus_message_iter_open_container(Iter, DBUS_TYPE_ARRAY, element.c_str(), &sub);
    const int count = In.Byte() % 4;
    for (int i = 0; i < count; ++i) {
      if (element[0] == '{') {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&sub, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        AppendBasic(In, &entry, element[1]);
        AppendValue(In, &entry, element.substr(2, TypeLength(element, 2)), Depth + 1);
        dbus_message_iter_close_container(&sub, &entry);
      } else {
        AppendValue(In, &sub, element, Depth + 1);
      }
    }
    dbus_message_iter_close_container(Iter, &sub);
  } else if (c == '(') {
    dbus_message_iter_open_container(Iter, DBUS_TYPE_STRUCT, nullptr, &sub);
    for (size_t at = 1; Sig[at] != ')'; at += TypeLength(Sig, at))
      AppendValue(In, &sub, Sig.substr(at, TypeLength(Sig, at)), Depth + 1);
    dbus_message_iter_close_container(Iter, &sub);
  } else {
    AppendBasic(In, Iter, c);
  }
}

// The arguments of a call: mostly the member's own signature, now and then any other.
std::string Arguments(TInput& In, const char* Canonical) {
  if (Canonical && In.Byte() < 0xC0) return Canonical;
  std::string sig;
  const int count = In.Byte() % 5;
  for (int i = 0; i < count; ++i) sig += Signature(In, 0);
  return sig;  // at most 4 * 48 characters, below the bus's 255
}

// Values of Sig with known good starts for the arguments of Invoke.
void AppendArguments(TInput& In, DBusMessage* Message, const std::string& Sig) {
  DBusMessageIter iter;
  dbus_message_iter_init_append(Message, &iter);
  for (size_t at = 0; at < Sig.size(); at += TypeLength(Sig, at)) {
    const std::string type = Sig.substr(at, TypeLength(Sig, at));
    if (type == "q" && In.Byte() < 0xD0) {
      static const uint16_t kFlags[] = {1, 2, 3, 4};
      uint16_t flags = kFlags[In.Byte() % 4];
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT16, &flags);
    } else if (type == "i" && at == 1 && In.Byte() < 0xD0) {
      int32_t id = In.Byte() % 7;
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &id);
    } else {
      AppendValue(In, &iter, type, 0);
    }
  }
}

// ---- the two sides ----

struct TMember {
  const char* Name;
  const char* Signature;
};
const TMember kMembers[] = {{"Invoke", "siqav"}, {"InvokeByRef", "siqav"}, {"GetIDsOfNames", "s"},
                            {"Supports", "s"},   {"Advise", "sv"},          {"Unadvise", "su"},
                            {"AddRef", ""},      {"CreateObject", "s"},     {"Release", ""},
                            {"Missing", nullptr}};

void MakeLiveObject() {
  DBusMessage* call = dbus_message_new_method_call(kService, automationbus::FactoryPath,
                                                   automationbus::FactoryInterface, "CreateObject");
  const char* progID = "Fuzz.Thing";
  dbus_message_append_args(call, DBUS_TYPE_STRING, &progID, DBUS_TYPE_INVALID);
  DBusMessage* reply = CallFromRaw(call);
  UnrefMessage(call);
  const char* path = nullptr;
  Require(reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID));
  World->LivePath = QString::fromUtf8(path);
  UnrefMessage(reply);
}

// A call of the raw peer to the server.
// True when the call may have given back the live object.
bool FuzzServer(TInput& In) {
  const TMember& member = kMembers[In.Byte() % (sizeof kMembers / sizeof *kMembers)];
  const std::string path = Path(In);
  const bool factory = path == automationbus::FactoryPath;
  DBusMessage* call = dbus_message_new_method_call(
      kService, path.c_str(), factory ? automationbus::FactoryInterface : automationbus::ObjectInterface, member.Name);
  const std::string sig = Arguments(In, member.Signature);
  AppendArguments(In, call, sig);
  DBusMessage* reply = CallFromRaw(call);
  UnrefMessage(call);
  Require(reply != nullptr);
  const int type = dbus_message_get_type(reply);
  Require(type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR);
  // A member the path has, called with another signature, is a type mismatch.
  const bool known = member.Signature && (factory ? member.Name == std::string("CreateObject")
                                                  : path == World->LivePath.toStdString() &&
                                                        member.Name != std::string("CreateObject"));
  if (known && sig != member.Signature) {
    Require(type == DBUS_MESSAGE_TYPE_ERROR);
    Require(std::string(dbus_message_get_error_name(reply)).rfind("com.velmora.Automation.Error.C80020005", 0) == 0);
  }
  UnrefMessage(reply);
  return member.Name == std::string("Release");
}

// An error name of the layer's form with parts the input chooses, or another valid one.
std::string ErrorName(TInput& In) {
  std::string name = In.Byte() < 0x20 ? "org.freedesktop.DBus.Error.Failed" : automationbus::ErrorName;
  const int parts = In.Byte() % 4;
  static const char kPartStarts[] = "CISX";
  for (int i = 0; i < parts; ++i) {
    name += '.';
    name += kPartStarts[In.Byte() % 4];
    const int length = In.Byte() % 40;
    for (int k = 0; k < length; ++k) {
      static const char kDigits[] = "0123456789ABCDEFabcdefz_";
      name += kDigits[In.Byte() % 24];
    }
  }
  return dbus_validate_error_name(name.c_str(), nullptr) ? name : std::string(automationbus::ErrorName);
}

// A call of the client to the raw peer, answered as the input says.
void FuzzClient(TInput& In) {
  const uint8_t op = In.Byte() % 5;
  // What each operation's call is answered with when the peer answers in form.
  static const char* const kAnswers[] = {"v", "vav", "ii", "o", ""};
  const uint8_t kind = In.Byte() % 4;
  const std::string answerSig = kind == 1 ? std::string(kAnswers[op]) : Signature(In, 0);
  const std::vector<uint8_t> recipe = In.Rest();
  World->Answer = [&](DBusMessage* Call) -> DBusMessage* {
    TInput answer(recipe.data(), recipe.size());
    if (kind == 0 || kind == 3) {
      const std::string name = ErrorName(answer);
      const std::string text = Text(answer);
      return dbus_message_new_error(Call, name.c_str(), text.c_str());
    }
    DBusMessage* reply = dbus_message_new_method_return(Call);
    if (kind == 2 && answer.Byte() % 2 == 0) return reply;
    AppendArguments(answer, reply, answerSig);
    return reply;
  };
  try {
    IDispatch* peer = World->PeerObject.Get();
    switch (op) {
      case 0: DispInvoke(peer, 1, DISPATCH_METHOD, {Variant(1), Variant("x"), Variant::Date(2.0)}); break;
      case 1: {
        Variant out("kept");
        DispInvoke(peer, 2, DISPATCH_METHOD, {Variant::Ref(out), Variant::Array({Variant(true)})});
        break;
      }
      case 2: DispGet(peer, "Anything"); break;
      case 3: World->Client->CreateObject(World->RawName, "Any.Thing"); break;
      default: World->Client->Unadvise(peer, IID_IFuzzThing, 7); break;
    }
  } catch (const Exception&) {
  }
  World->Answer = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static int argc = 1;
  static char name[] = "automationbus_wire_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  World = new TWorld();
  Require(!World->Bus.Address().empty());
  World->Server = std::make_unique<TAutomationBus>(World->Bus.Address());
  World->Client = std::make_unique<TAutomationBus>(World->Bus.Address());
  World->Server->RegisterClass("Fuzz.Thing", CLSID_FuzzThing, &NewThing);
  Require(World->Server->RequestName(kService));
  World->ServerName = World->Server->UniqueName();

  DBusError error;
  dbus_error_init(&error);
  World->Raw = dbus_connection_open_private(World->Bus.Address().c_str(), &error);
  Require(World->Raw && dbus_bus_register(World->Raw, &error));
  dbus_connection_set_exit_on_disconnect(World->Raw, false);
  World->RawName = dbus_bus_get_unique_name(World->Raw);
  dbus_connection_add_filter(World->Raw, &RawFilter, nullptr, nullptr);
  int fd = -1;
  Require(dbus_connection_get_unix_fd(World->Raw, &fd));
  World->RawReadable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(World->RawReadable.get(), &QSocketNotifier::activated, [] { ServiceRaw(); });

  MakeLiveObject();
  // The client's proxy of an object of the raw peer.
  World->Answer = [](DBusMessage* Call) {
    DBusMessage* reply = dbus_message_new_method_return(Call);
    const char* path = "/fuzz/peer";
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    return reply;
  };
  World->PeerObject = World->Client->CreateObject(World->RawName, "Any.Thing");
  World->Answer = nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TInput in(data, size);
  if (in.Byte() % 3 == 2) {
    FuzzClient(in);
  } else if (FuzzServer(in)) {
    // The next input finds a live object again.
    MakeLiveObject();
  }
  return 0;
}
