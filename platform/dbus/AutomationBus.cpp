#include "platform/dbus/AutomationBus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include "platform/ansicase.h"
#include "platform/automation/classfactory.h"
#include "platform/automation/connpoint.h"
#include "platform/automation/deferredcall.h"
#include "platform/automation/dispwrapper.h"
#include "platform/automation/guid.h"
#include "platform/codepage.h"
#include "platform/dbus/BusRegistration.h"
#include "platform/handover.h"

namespace {

using namespace automationbus;

QString ToBus(const std::string& text) { return QString::fromStdString(codepage::Cp1252ToUtf8(text)); }
// Straight from the string's UTF-16: a call can carry a document of megabytes, and every
// copy in between would be made on the main thread.
std::string FromBus(const QString& text) {
  return codepage::Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                     static_cast<size_t>(text.size())));
}

// A remote object: every call goes to its peer over the bus.
class TBusDispatchProxy;

// How long an outgoing call may wait for its answer; an export a client drives can take long.
constexpr int kCallTimeoutMs = 24 * 60 * 60 * 1000;

[[noreturn]] void RaiseTypeMismatch() {
  throw EOleSysError(OleSysErrorMessage(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
}

// The argument signature each member of the object interface takes; a call with any other is
// refused before one of its arguments is read, since reading a value as a type it does not have
// is not safe.
const char* ObjectMemberSignature(const QString& member) {
  static const std::pair<const char*, const char*> kMembers[] = {
      {"Invoke", "siqav"}, {"InvokeByRef", "siqav"}, {"GetIDsOfNames", "s"}, {"AddRef", ""},
      {"Release", ""},     {"Supports", "s"},        {"Advise", "sv"},       {"Unadvise", "su"}};
  for (const auto& [name, signature] : kMembers)
    if (member == QLatin1String(name)) return signature;
  return nullptr;
}

// A bus name as the bus accepts it: a connection's unique name (":1.42") or a well-known name of
// two or more elements.
bool IsBusName(const QString& name) {
  if (name.isEmpty() || name.size() > 255) return false;
  const bool unique = name.startsWith(QLatin1Char(':'));
  const QStringList elements = name.mid(unique ? 1 : 0).split(QLatin1Char('.'));
  if (elements.size() < 2) return false;
  auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  for (const QString& element : elements) {
    if (element.isEmpty() || (!unique && digit(element[0]))) return false;
    for (QChar c : element)
      if (!(digit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            c == QLatin1Char('_') || c == QLatin1Char('-')))
        return false;
  }
  return true;
}

// A call that waits for its answer while the thread goes on serving the calls that reach it
// (the peer may call back before it answers). QDBusConnection::call with BlockWithGui (Qt 6.4)
// looks for the answer and only then starts watching for it, without holding the call's lock:
// an answer that arrives in between wakes no one, and the call waits for ever. A watcher made on
// the pending call sees an answer that came first as well as one that comes later.
QDBusMessage CallAndWait(const QDBusConnection& connection, const QDBusMessage& call) {
  QDBusPendingCall pending = connection.asyncCall(call, kCallTimeoutMs);
  QDBusPendingCallWatcher watcher(pending);
  if (!watcher.isFinished()) {
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  return pending.reply();
}

// What QtDBus serves at the automation path; every call and question goes to the bus. QtDBus
// stops serving a registered object as the object is destroyed, on its own thread and under its
// own locks, so the bus never unregisters it by hand (~TAutomationBus says why).
class TServedTree final : public QDBusVirtualObject {
public:
  explicit TServedTree(TAutomationBus::TImpl& Bus) : FBus(Bus) {}
  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
  TAutomationBus::TImpl& FBus;
};

// Wakes the bus's thread for the answers other threads left in its queue. The wake-up is a
// queued call of a slot by its name, so Qt makes and frees the call's event itself, and the
// answers cross under the queue's own lock, where the thread sanitizer's build sees the
// hand-over; a queued function object would be built on one thread and run and freed on the
// other, handed over inside Qt.
class TAnswerPump : public QObject {
  Q_OBJECT
public:
  std::weak_ptr<TAutomationBus::TImpl> Bus;
  bool Sending = false;  // inside SendQueuedAnswers
  Q_INVOKABLE void SendQueuedAnswers();
};

}  // namespace

struct TAutomationBus::TImpl {
  struct TEntry {
    TInterfaceRef<IDispatch> Object;
    std::map<QString, int> Counts;  // references per peer
  };
  struct TClass {
    std::string ProgID;
    TGUID CLSID;
    TCreate Create;
  };

  QDBusConnection Connection;
  QString PrivateName;  // the name of a private connection, empty on the session bus
  std::unique_ptr<QDBusServiceWatcher> Watcher;
  std::map<QString, TEntry> Objects;           // by object path
  std::map<IInterface*, QString> PathOfObject;  // by the object's identity
  std::vector<TClass> Classes;
  // The receivers of broadcasts this connection listens to; QtDBus's thread has read them.
  struct TReceiverDelete {
    void operator()(QObject* receiver) const {
      VELMORA_TAKE_OVER(receiver);
      delete receiver;
    }
  };
  std::vector<std::unique_ptr<QObject, TReceiverDelete>> Receivers;
  // Sinks that peers connected to the events points of objects handed out.
  struct TAdvise {
    QString Peer;
    // Held until the sink goes, so that a peer that released the object and then left the bus
    // still loses its sink.
    TInterfaceRef<IDispatch> Object;
    TGUID EventsIID;
    uint32_t Cookie;
  };
  std::vector<TAdvise> Advises;
  uint64_t LastId = 0;
  bool HandedOut = false;
  // While an outgoing call waits for its answer, the peer may give back the last reference of
  // one of our objects that the answer itself names (an argument it returns, a result): the
  // release can be served before the answer is read. Such objects stay in the table until the
  // outermost outgoing call is done.
  int OutgoingCalls = 0;
  std::vector<QString> Unheld;
  std::function<void()> OnLastRelease;
  // Registered while the bus serves; its destruction ends the serving.
  std::unique_ptr<TServedTree> Served;
  // Answers of calls taken for later that other threads gave, waiting for the bus's thread.
  struct TQueuedAnswer {
    QDBusMessage Message;
    QString Peer;
    HRESULT Hr;
    Variant Result;
    TOleErrorInfo Info;
  };
  std::mutex AnswersLock;
  std::deque<TQueuedAnswer> QueuedAnswers;
  // Made on the bus's thread, whose event loop runs its wake-ups; a wake-up on its way goes with
  // it. The bus may go on another thread (its last holder there) or from inside the pump's own
  // wake-up (which holds it while it sends): then the pump goes later, through its thread's loop.
  struct TPumpDelete {
    void operator()(TAnswerPump* pump) const {
      if (QThread::currentThread() == pump->thread() && !pump->Sending) delete pump;
      else pump->deleteLater();
    }
  };
  std::unique_ptr<TAnswerPump, TPumpDelete> Pump{new TAnswerPump};

  explicit TImpl(QDBusConnection connection) : Connection(std::move(connection)) {}

  void Start() {
    if (!Connection.isConnected()) return;
    Served = std::make_unique<TServedTree>(*this);
    Connection.registerVirtualObject("/com/velmora/Automation", Served.get(), QDBusConnection::SubPath);
    Watcher = std::make_unique<QDBusServiceWatcher>();
    Watcher->setConnection(Connection);
    Watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(Watcher.get(), &QDBusServiceWatcher::serviceUnregistered, Watcher.get(),
                     [this](const QString& service) { DropPeer(service); });
  }

  // ---- the table of objects handed out ----

  static IInterface* Identity(IDispatch* object) {
    void* found = nullptr;
    if (object->QueryInterface(IID_IInterface, &found) != S_OK || !found) return object;
    auto* identity = static_cast<IInterface*>(found);
    identity->_Release();
    return identity;
  }

  // The path of Object with one more reference counted for Peer.
  QString Export(IDispatch* object, const QString& peer) {
    IInterface* identity = Identity(object);
    QString path;
    auto found = PathOfObject.find(identity);
    if (found != PathOfObject.end()) {
      path = found->second;
    } else {
      path = QString::fromLatin1(ObjectRoot) + "/" + QString::number(++LastId);
      Objects[path].Object = TInterfaceRef<IDispatch>(object);
      PathOfObject[identity] = path;
    }
    if (Objects[path].Counts[peer]++ == 0 && Watcher) Watcher->addWatchedService(peer);
    HandedOut = true;
    return path;
  }

  // The connection that owns a bus name (the name itself when it is a connection's own).
  QString UniqueNameOf(const QString& peer) {
    if (peer.startsWith(QLatin1Char(':')) || !Connection.isConnected()) return peer;
    auto owner = Connection.interface()->serviceOwner(peer);
    return owner.isValid() ? owner.value() : peer;
  }

  IDispatch* Resolve(const QString& path) const {
    auto found = Objects.find(path);
    return found == Objects.end() ? nullptr : found->second.Object.Get();
  }

  void Forget(std::map<QString, TEntry>::iterator entry) {
    // The object may release other objects of the table when it goes; take it out first.
    TInterfaceRef<IDispatch> object = std::move(entry->second.Object);
    PathOfObject.erase(Identity(object.Get()));
    Objects.erase(entry);
    object.Reset();
  }

  void ReleaseRef(const QString& path, const QString& peer) {
    auto entry = Objects.find(path);
    if (entry == Objects.end()) return;
    auto count = entry->second.Counts.find(peer);
    if (count == entry->second.Counts.end()) return;
    if (--count->second == 0) entry->second.Counts.erase(count);
    if (entry->second.Counts.empty()) Unhold(entry);
    CheckLastRelease();
  }

  // An object no peer holds any more: out of the table now, or when the outgoing calls are done.
  void Unhold(std::map<QString, TEntry>::iterator entry) {
    if (OutgoingCalls > 0) Unheld.push_back(entry->first);
    else Forget(entry);
  }
  void BeginOutgoingCall() { ++OutgoingCalls; }
  void EndOutgoingCall() {
    if (--OutgoingCalls > 0) return;
    std::vector<QString> paths = std::move(Unheld);
    Unheld.clear();
    for (const QString& path : paths) {
      auto entry = Objects.find(path);
      if (entry != Objects.end() && entry->second.Counts.empty()) Forget(entry);
    }
    CheckLastRelease();
  }

  // The events point of Object for EventsIID, null when it has none.
  static TConnectionPoint* FindPoint(IDispatch* object, const TGUID& eventsIID) {
    TInterfaceRef<IConnectionPointContainer> container = Supports<IConnectionPointContainer>(object);
    return container ? container->FindConnectionPoint(eventsIID) : nullptr;
  }

  void DropPeer(const QString& peer) {
    // The sinks of a peer that left can no longer answer; the points let go of them first, while
    // the objects still stand.
    std::vector<TAdvise> dropped;
    std::erase_if(Advises, [&](const TAdvise& a) {
      if (a.Peer != peer) return false;
      dropped.push_back(a);
      return true;
    });
    for (const TAdvise& a : dropped)
      if (TConnectionPoint* point = FindPoint(a.Object.Get(), a.EventsIID)) point->Unadvise(a.Cookie);
    std::vector<QString> gone;
    for (auto& [path, entry] : Objects) {
      entry.Counts.erase(peer);
      if (entry.Counts.empty()) gone.push_back(path);
    }
    for (const QString& path : gone) {
      auto entry = Objects.find(path);
      if (entry != Objects.end()) Unhold(entry);
    }
    if (Watcher) Watcher->removeWatchedService(peer);
    CheckLastRelease();
  }

  void CheckLastRelease() {
    if (HandedOut && Objects.empty() && OnLastRelease) OnLastRelease();
  }

  // ---- values ----

  static QVariant Tagged(const char* tag, const QVariant& value) {
    QDBusArgument arg;
    arg.beginStructure();
    arg << QString::fromLatin1(tag) << QDBusVariant(value);
    arg.endStructure();
    return QVariant::fromValue(arg);
  }

  // Value for the bus, sent to Peer (whose own objects go as their paths).
  QVariant ToWire(const Variant& value, const QString& peer);
  Variant FromWire(const QVariant& value, const QString& peer);
  Variant FromArgument(const QDBusArgument& arg, const QString& peer);
  QVariantList ArgsToWire(const TDispArgs& args, const QString& peer) {
    QVariantList list;
    for (const Variant& v : args) list << ToWire(v, peer);
    return list;
  }
  // The items of an array of variants (av), read to its end before any of them is converted:
  // leaving an array half read loses the message it came in.
  static QVariantList ReadVariants(const QDBusArgument& arg) {
    QVariantList items;
    arg.beginArray();
    while (!arg.atEnd()) {
      QDBusVariant item;
      arg >> item;
      items << item.variant();
    }
    arg.endArray();
    return items;
  }
  // Arguments that came as the array of variants (av); anything else is a type mismatch.
  TDispArgs ArgsFromWire(const QVariant& value, const QString& peer) {
    if (value.metaType().id() != qMetaTypeId<QDBusArgument>()) RaiseTypeMismatch();
    const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
    if (arg.currentSignature() != QLatin1String("av")) RaiseTypeMismatch();
    TDispArgs args;
    for (const QVariant& item : ReadVariants(arg)) args.push_back(FromWire(item, peer));
    return args;
  }

  // ---- serving ----

  QString introspect(const QString& path) const;
  bool handleMessage(const QDBusMessage& message);

  // The answer of a call that a member took to answer later (platform/automation/deferredcall.h),
  // sent from the bus's thread whichever thread gives it; nothing once the bus is gone.
  TDeferredCall::TAnswer LaterAnswer(const QDBusMessage& message, const QString& peer);
  // The bus's thread: sends the answers other threads queued, in the order they came.
  void SendQueuedAnswers() {
    for (;;) {
      std::optional<TQueuedAnswer> answer;
      {
        std::lock_guard<std::mutex> guard(AnswersLock);
        if (QueuedAnswers.empty()) return;
        answer.emplace(std::move(QueuedAnswers.front()));
        QueuedAnswers.pop_front();
      }
      SendAnswer(answer->Message, answer->Peer, answer->Hr, answer->Result, answer->Info);
    }
  }
  void SendAnswer(const QDBusMessage& message, const QString& peer, HRESULT hr, const Variant& result,
                  const TOleErrorInfo& info) {
    if (!Connection.isConnected()) return;
    if (hr < 0) {
      ReplyError(message, info, hr);
      return;
    }
    try {
      Connection.send(message.createReply(QVariant::fromValue(QDBusVariant(ToWire(result, peer)))));
    } catch (const Exception& e) {
      TOleErrorInfo failure;
      failure.SCode = E_UNEXPECTED_HRESULT;
      failure.Description = e.Message;
      ReplyError(message, failure, E_UNEXPECTED_HRESULT);
    }
  }

  // The error's name carries the code, the interface and the source, so that its body is the
  // description alone, which every client reads as the error's message.
  void ReplyError(const QDBusMessage& message, const TOleErrorInfo& info, HRESULT hr) {
    const std::string description = info.Description.empty() ? OleSysErrorMessage(hr) : info.Description;
    char code[16];
    std::snprintf(code, sizeof code, ".C%08X", static_cast<unsigned>(info.SCode != 0 ? info.SCode : hr));
    std::string name = std::string(ErrorName) + code;
    std::string iid = GUIDToString(info.IID);
    std::erase_if(iid, [](char c) { return c == '{' || c == '}' || c == '-'; });
    name += ".I" + iid;
    if (!info.Source.empty()) {
      name += ".S";
      static const char* hex = "0123456789ABCDEF";
      for (unsigned char c : info.Source.substr(0, 80)) {
        name += hex[c >> 4];
        name += hex[c & 15];
      }
    }
    Connection.send(message.createErrorReply(QString::fromStdString(name), ToBus(description)));
  }

  // ---- calling ----

  // The answer of a call to a peer, whose values have the signature Answers; a failure raises,
  // and an answer of any other signature is a type mismatch.
  QDBusMessage Call(const QString& service, const QString& path, const char* interface, const char* method,
                    const QVariantList& args, const char* answers) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QString::fromLatin1(interface),
                                                       QString::fromLatin1(method));
    call.setArguments(args);
    QDBusMessage reply = CallAndWait(Connection, call);
    if (reply.type() == QDBusMessage::ErrorMessage) RaiseReply(reply);
    if (reply.type() != QDBusMessage::ReplyMessage)
      throw EAutomationBusError("The automation server did not answer");
    if (reply.signature() != QLatin1String(answers)) RaiseTypeMismatch();
    return reply;
  }

  static bool IsAutomationError(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QLatin1String(ErrorName) || name.startsWith(QLatin1String(ErrorName) + ".");
  }
  // The failure an error reply stands for.
  static TOleErrorInfo ErrorInfoOf(const QDBusMessage& reply, HRESULT& hr) {
    TOleErrorInfo info;
    hr = DISP_E_EXCEPTION;
    info.Description = FromBus(reply.errorMessage());
    if (!IsAutomationError(reply)) {
      info.SCode = E_FAIL_HRESULT;
      return info;
    }
    const std::string name = reply.errorName().toStdString();
    size_t at = std::string(ErrorName).size();
    while (at < name.size() && name[at] == '.') {
      size_t end = name.find('.', at + 1);
      if (end == std::string::npos) end = name.size();
      const std::string part = name.substr(at + 1, end - at - 1);
      if (part.size() > 1 && part[0] == 'C') {
        info.SCode = static_cast<int32_t>(std::strtoul(part.c_str() + 1, nullptr, 16));
      } else if (part.size() == 33 && part[0] == 'I') {
        const std::string g = "{" + part.substr(1, 8) + "-" + part.substr(9, 4) + "-" + part.substr(13, 4) + "-" +
                              part.substr(17, 4) + "-" + part.substr(21, 12) + "}";
        TryTextToGUID(g, info.IID);
      } else if (part.size() > 1 && part[0] == 'S') {
        for (size_t i = 1; i + 1 < part.size(); i += 2)
          info.Source += static_cast<char>(std::strtoul(part.substr(i, 2).c_str(), nullptr, 16));
      }
      at = end;
    }
    return info;
  }
  [[noreturn]] static void RaiseReply(const QDBusMessage& reply) {
    if (!IsAutomationError(reply))
      throw EAutomationBusError(FromBus(reply.errorName() + ": " + reply.errorMessage()));
    HRESULT hr = 0;
    const TOleErrorInfo info = ErrorInfoOf(reply, hr);
    throw EOleException(info.Description, info.SCode, info.Source, "", 0, info.IID);
  }
};

namespace {

class TBusDispatchProxy final : public IDispatch {
public:
  virtual ~TBusDispatchProxy() = default;
  TBusDispatchProxy(std::shared_ptr<TAutomationBus::TImpl> bus, QString service, QString path)
      : FBus(std::move(bus)), FService(std::move(service)), FPath(std::move(path)) {}

  const QString& Service() const { return FService; }
  const QString& Path() const { return FPath; }

  // True when the peer's object has the events interface EventsIID; from then on the proxy
  // answers it as IDispatch, the face every events interface has on the bus.
  bool ConfirmEvents(const TGUID& EventsIID) {
    std::string iid = GUIDToString(EventsIID);
    QDBusMessage reply = FBus->Call(FService, FPath, ObjectInterface, "Supports", {QString::fromStdString(iid)}, "b");
    if (!reply.arguments()[0].toBool()) return false;
    FEventsIID = EventsIID;
    return true;
  }

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    if (!Obj) return E_POINTER_HRESULT;
    *Obj = nullptr;
    // Only the late-bound face crosses the bus.
    if (IID == IID_IInterface) *Obj = static_cast<IInterface*>(this);
    else if (IID == IID_IDispatch || (FEventsIID && IID == *FEventsIID)) *Obj = static_cast<IDispatch*>(this);
    if (*Obj) {
      _AddRef();
      return S_OK;
    }
    // An interface with a registered wrapper: its early-bound face over this proxy, when the
    // peer's object has it.
    if (!HasDispatchWrapper(IID) || !PeerSupports(IID)) return E_NOINTERFACE;
    *Obj = WrapDispatch(IID, *this);
    return *Obj ? S_OK : E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    const int32_t count = --FRefCount;
    if (count == 0) {
      // Gives back the reference the peer counted for this connection; a peer that is gone
      // has already let go of it.
      if (FBus->Connection.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(FService, FPath, QString::fromLatin1(ObjectInterface),
                                                           QStringLiteral("Release"));
        FBus->Connection.call(call, QDBus::NoBlock);
      }
      delete this;
    }
    return count;
  }

  const TDispInterface* GetTypeInfo() override { return nullptr; }

  HRESULT GetIDsOfNames(std::string_view Name, DISPID& DispId) override {
    try {
      QDBusMessage reply = FBus->Call(FService, FPath, ObjectInterface, "GetIDsOfNames",
                                      {ToBus(std::string(Name))}, "ii");
      const QList<QVariant> args = reply.arguments();
      if (args[0].toInt() != S_OK) return args[0].toInt();
      DispId = args[1].toInt();
      return S_OK;
    } catch (...) {
      return E_UNEXPECTED_HRESULT;
    }
  }

  HRESULT Invoke(DISPID DispId, uint16_t Flags, const TDispArgs& Args, Variant* Result,
                 TOleErrorInfo* ErrorInfo) override {
    TInterfaceRef<IDispatch> keep(this);
    // Arguments by reference ask for their values after the call.
    bool byRef = std::any_of(Args.begin(), Args.end(), [](const Variant& a) { return a.IsByRef(); });
    // Until the answer is read, objects of ours that it names stay in the table.
    struct TScope {
      TAutomationBus::TImpl& Bus;
      explicit TScope(TAutomationBus::TImpl& bus) : Bus(bus) { Bus.BeginOutgoingCall(); }
      ~TScope() { Bus.EndOutgoingCall(); }
    } scope(*FBus);
    try {
      auto send = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(
            FService, FPath, QString::fromLatin1(ObjectInterface),
            byRef ? QStringLiteral("InvokeByRef") : QStringLiteral("Invoke"));
        call << QString() << static_cast<int>(DispId) << QVariant::fromValue(static_cast<ushort>(Flags))
             << QVariant::fromValue(FBus->ArgsToWire(Args, FService));
        return CallAndWait(FBus->Connection, call);
      };
      QDBusMessage reply = send();
      // A peer that has no InvokeByRef (a client's own object in another language, say) is
      // called by value: its out values are lost, as for a member called by value.
      if (byRef && reply.type() == QDBusMessage::ErrorMessage &&
          reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        byRef = false;
        reply = send();
      }
      if (reply.type() == QDBusMessage::ErrorMessage) {
        HRESULT hr = 0;
        TOleErrorInfo info = TAutomationBus::TImpl::ErrorInfoOf(reply, hr);
        if (ErrorInfo) *ErrorInfo = info;
        return hr;
      }
      if (reply.type() != QDBusMessage::ReplyMessage) {
        if (ErrorInfo) *ErrorInfo = TOleErrorInfo{E_FAIL_HRESULT, "The automation server did not answer", "", "", 0, {}};
        return DISP_E_EXCEPTION;
      }
      if (reply.signature() != QLatin1String(byRef ? "vav" : "v")) RaiseTypeMismatch();
      Variant value = FBus->FromWire(qvariant_cast<QDBusVariant>(reply.arguments()[0]).variant(), FService);
      if (byRef) {
        TDispArgs outs = FBus->ArgsFromWire(reply.arguments()[1], FService);
        for (size_t i = 0; i < Args.size() && i < outs.size(); ++i) Args[i].SetRefValue(std::move(outs[i]));
      }
      if (Result) *Result = std::move(value);
      return S_OK;
    } catch (const EOleSysError& e) {
      if (ErrorInfo) *ErrorInfo = TOleErrorInfo{e.ErrorCode, e.Message, "", "", 0, {}};
      return DISP_E_EXCEPTION;
    } catch (const Exception& e) {
      if (ErrorInfo) *ErrorInfo = TOleErrorInfo{E_FAIL_HRESULT, e.Message, "", "", 0, {}};
      return DISP_E_EXCEPTION;
    }
  }

private:
  // Whether the peer's object has the interface IID, asked once per interface.
  bool PeerSupports(const TGUID& IID) {
    for (const auto& [iid, supported] : FSupports)
      if (iid == IID) return supported;
    bool supported = false;
    try {
      QDBusMessage reply = FBus->Call(FService, FPath, ObjectInterface, "Supports",
                                      {QString::fromStdString(GUIDToString(IID))}, "b");
      supported = reply.arguments()[0].toBool();
    } catch (const Exception&) {
      return false;  // a peer that does not answer has nothing; it may answer a later query
    }
    FSupports.emplace_back(IID, supported);
    return supported;
  }

  std::shared_ptr<TAutomationBus::TImpl> FBus;
  QString FService;
  QString FPath;
  int32_t FRefCount = 0;
  std::optional<TGUID> FEventsIID;
  std::vector<std::pair<TGUID, bool>> FSupports;
};

// The proxies need the implementation as a shared pointer; the implementation hands out its
// own through this.
std::map<TAutomationBus::TImpl*, std::weak_ptr<TAutomationBus::TImpl>>& Selves() {
  static std::map<TAutomationBus::TImpl*, std::weak_ptr<TAutomationBus::TImpl>> selves;
  return selves;
}

}  // namespace

TDeferredCall::TAnswer TAutomationBus::TImpl::LaterAnswer(const QDBusMessage& message, const QString& peer) {
  std::weak_ptr<TImpl> self = Selves()[this];
  return [self, message, peer](HRESULT hr, const Variant& result, const TOleErrorInfo& info) {
    std::shared_ptr<TImpl> bus = self.lock();
    if (!bus) return;
    if (QThread::currentThread() == bus->Pump->thread()) {
      bus->SendAnswer(message, peer, hr, result, info);
      return;
    }
    {
      std::lock_guard<std::mutex> guard(bus->AnswersLock);
      bus->QueuedAnswers.push_back({message, peer, hr, result, info});
    }
    QMetaObject::invokeMethod(bus->Pump.get(), "SendQueuedAnswers", Qt::QueuedConnection);
  };
}

void TAnswerPump::SendQueuedAnswers() {
  Sending = true;
  if (std::shared_ptr<TAutomationBus::TImpl> bus = Bus.lock()) bus->SendQueuedAnswers();
  Sending = false;
}

QVariant TAutomationBus::TImpl::ToWire(const Variant& value, const QString& peer) {
  switch (value.VarType()) {
    case varEmpty: return Tagged("empty", QString());
    case varNull: return Tagged("null", QString());
    case varSmallint: return QVariant::fromValue(static_cast<short>(value.AsSmallint()));
    case varInteger: return QVariant::fromValue(static_cast<int>(value.AsInteger()));
    case varInt64: return QVariant::fromValue(static_cast<qlonglong>(value.AsInt64()));
    case varByte: return QVariant::fromValue(static_cast<uchar>(value.AsByte()));
    case varDouble: return QVariant::fromValue(value.AsDouble());
    case varDate: return Tagged("date", QVariant::fromValue(value.AsDate()));
    case varBoolean: return QVariant::fromValue(value.AsBoolean());
    case varOleStr: return ToBus(value.AsString());
    case varArray | varByte: return QByteArray::fromStdString(value.AsBytes());
    case varArray | varVariant: {
      QVariantList items;
      for (const Variant& item : value.AsArray()) items << ToWire(item, peer);
      return QVariant::fromValue(items);
    }
    case varDispatch: {
      IDispatch* object = value.AsDispatch();
      if (!object) return Tagged("nothing", QString());
      // A wrapper of a peer's object is that object: its identity is the proxy.
      if (auto* proxy = dynamic_cast<TBusDispatchProxy*>(Identity(object))) {
        if (proxy->Service() == peer) {
          // Marshalled at once rather than kept as a path value: an outgoing call's arguments
          // may be let go on QtDBus's own thread, and a value of a type this program
          // instantiates would then be freed there by code of ours that cannot know how QtDBus
          // handed it over.
          QDBusArgument arg;
          arg << QDBusObjectPath(proxy->Path());
          return QVariant::fromValue(arg);
        }
        QDBusArgument arg;
        arg.beginStructure();
        arg << proxy->Service() << QDBusObjectPath(proxy->Path());
        arg.endStructure();
        return QVariant::fromValue(arg);
      }
      // Counted for the peer's own connection, which is what its calls and its leaving the bus
      // are known by.
      const QString path = Export(object, UniqueNameOf(peer));
      QDBusArgument arg;
      arg.beginStructure();
      arg << Connection.baseService() << QDBusObjectPath(path);
      arg.endStructure();
      return QVariant::fromValue(arg);
    }
    default: throw EOleSysError(OleSysErrorMessage(DISP_E_TYPEMISMATCH), DISP_E_TYPEMISMATCH);
  }
}

Variant TAutomationBus::TImpl::FromArgument(const QDBusArgument& arg, const QString& peer) {
  const QString signature = arg.currentSignature();
  if (signature == QLatin1String("(sv)")) {
    QString tag;
    QDBusVariant inner;
    arg.beginStructure();
    arg >> tag >> inner;
    arg.endStructure();
    if (tag == QLatin1String("empty")) return Variant();
    if (tag == QLatin1String("null")) return Variant::Null();
    if (tag == QLatin1String("nothing")) return Variant::Dispatch(nullptr);
    if (tag == QLatin1String("date") && inner.variant().metaType().id() == QMetaType::Double)
      return Variant::Date(inner.variant().toDouble());
    RaiseTypeMismatch();
  }
  if (signature == QLatin1String("(so)")) {
    QString service;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> service >> path;
    arg.endStructure();
    if (service == Connection.baseService()) {
      IDispatch* object = Resolve(path.path());
      if (!object) throw EOleSysError("The object does not exist", E_INVALIDARG_HRESULT);
      return Variant::Dispatch(object);
    }
    if (!IsBusName(service)) RaiseTypeMismatch();
    auto self = Selves()[this].lock();
    return Variant::Dispatch(new TBusDispatchProxy(self, service, path.path()));
  }
  if (signature == QLatin1String("av")) {
    std::vector<Variant> items;
    for (const QVariant& item : ReadVariants(arg)) items.push_back(FromWire(item, peer));
    return Variant::Array(std::move(items));
  }
  RaiseTypeMismatch();
}

Variant TAutomationBus::TImpl::FromWire(const QVariant& value, const QString& peer) {
  const int type = value.metaType().id();
  if (type == qMetaTypeId<QDBusArgument>()) return FromArgument(qvariant_cast<QDBusArgument>(value), peer);
  if (type == qMetaTypeId<QDBusVariant>()) return FromWire(qvariant_cast<QDBusVariant>(value).variant(), peer);
  if (type == qMetaTypeId<QDBusObjectPath>()) {
    // A path on its own names an object of the receiving side.
    if (IDispatch* object = Resolve(qvariant_cast<QDBusObjectPath>(value).path())) return Variant::Dispatch(object);
    throw EOleSysError("The object does not exist", E_INVALIDARG_HRESULT);
  }
  switch (type) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Short: return Variant::Smallint(static_cast<int16_t>(value.value<short>()));
    case QMetaType::UShort: return Variant(static_cast<int>(value.value<ushort>()));
    case QMetaType::UChar: return Variant::Byte(value.value<uchar>());
    case QMetaType::Int: return Variant(value.toInt());
    case QMetaType::UInt: return Variant(static_cast<int64_t>(value.toUInt()));
    case QMetaType::LongLong: return Variant(static_cast<int64_t>(value.toLongLong()));
    case QMetaType::ULongLong: return Variant(static_cast<int64_t>(value.toULongLong()));
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QString: return Variant(FromBus(value.toString()));
    case QMetaType::QByteArray: return Variant::Bytes(value.toByteArray().toStdString());
    default: break;
  }
  RaiseTypeMismatch();
}

QString TServedTree::introspect(const QString& path) const { return FBus.introspect(path); }

bool TServedTree::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  return FBus.handleMessage(message);
}

QString TAutomationBus::TImpl::introspect(const QString& path) const {
  if (path == QLatin1String(FactoryPath))
    return QStringLiteral(
        "<interface name=\"com.velmora.Automation.Factory\">"
        "<method name=\"CreateObject\"><arg name=\"class\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"object\" type=\"o\" direction=\"out\"/></method></interface>");
  if (Objects.count(path))
    return QStringLiteral(
        "<interface name=\"com.velmora.Automation.Object\">"
        "<method name=\"Invoke\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"dispid\" type=\"i\" direction=\"in\"/><arg name=\"flags\" type=\"q\" direction=\"in\"/>"
        "<arg name=\"args\" type=\"av\" direction=\"in\"/><arg name=\"result\" type=\"v\" direction=\"out\"/></method>"
        "<method name=\"InvokeByRef\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"dispid\" type=\"i\" direction=\"in\"/><arg name=\"flags\" type=\"q\" direction=\"in\"/>"
        "<arg name=\"args\" type=\"av\" direction=\"in\"/><arg name=\"result\" type=\"v\" direction=\"out\"/>"
        "<arg name=\"values\" type=\"av\" direction=\"out\"/></method>"
        "<method name=\"GetIDsOfNames\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"hr\" type=\"i\" direction=\"out\"/><arg name=\"dispid\" type=\"i\" direction=\"out\"/></method>"
        "<method name=\"AddRef\"/><method name=\"Release\"/>"
        "<method name=\"Advise\"><arg name=\"iid\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"sink\" type=\"v\" direction=\"in\"/><arg name=\"cookie\" type=\"u\" direction=\"out\"/></method>"
        "<method name=\"Unadvise\"><arg name=\"iid\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"cookie\" type=\"u\" direction=\"in\"/></method>"
        "<method name=\"Supports\"><arg name=\"iid\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"supported\" type=\"b\" direction=\"out\"/></method></interface>");
  return QString();
}

bool TAutomationBus::TImpl::handleMessage(const QDBusMessage& message) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  const QString path = message.path();
  const QString member = message.member();
  const QString peer = message.service();
  const QString signature = message.signature();
  const QList<QVariant> args = message.arguments();
  auto fail = [&](HRESULT hr, const std::string& text) {
    TOleErrorInfo info;
    info.SCode = hr;
    info.Description = text;
    ReplyError(message, info, hr);
    return true;
  };
  auto mismatch = [&] { return fail(DISP_E_TYPEMISMATCH, OleSysErrorMessage(DISP_E_TYPEMISMATCH)); };
  // A name beyond the bound is refused before any work on it, and never echoed back.
  auto tooLong = [&](const QVariant& name) { return name.toString().size() > MaxNameLength; };
  const std::string bound = std::to_string(MaxNameLength);
  try {
    if (path == QLatin1String(FactoryPath)) {
      if (member != QLatin1String("CreateObject"))
        return fail(DISP_E_MEMBERNOTFOUND, OleSysErrorMessage(DISP_E_MEMBERNOTFOUND));
      if (signature != QLatin1String("s")) return mismatch();
      if (tooLong(args[0]))
        return fail(REGDB_E_CLASSNOTREG, "The class name is longer than " + bound + " characters");
      const std::string name = FromBus(args[0].toString());
      TGUID clsid{};
      const bool byGuid = TryTextToGUID(name, clsid);
      for (const TClass& c : Classes) {
        if (byGuid ? c.CLSID == clsid : AnsiSameText(c.ProgID, name)) {
          TInterfaceRef<IDispatch> object(c.Create());
          const QString objectPath = Export(object.Get(), peer);
          Connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(objectPath))));
          return true;
        }
      }
      return fail(REGDB_E_CLASSNOTREG, "Class not registered");
    }
    auto entry = Objects.find(path);
    if (entry == Objects.end()) return fail(E_INVALIDARG_HRESULT, "The object does not exist");
    TInterfaceRef<IDispatch> object = entry->second.Object;
    const char* expected = ObjectMemberSignature(member);
    if (!expected) return fail(DISP_E_MEMBERNOTFOUND, OleSysErrorMessage(DISP_E_MEMBERNOTFOUND));
    if (signature != QLatin1String(expected)) return mismatch();
    if (member == QLatin1String("Release")) {
      ReleaseRef(path, peer);
      Connection.send(message.createReply());
      return true;
    }
    if (member == QLatin1String("AddRef")) {
      Export(object.Get(), peer);
      Connection.send(message.createReply());
      return true;
    }
    if (member == QLatin1String("Supports")) {
      TGUID iid{};
      bool supported = false;
      if (TryTextToGUID(args[0].toString().toStdString(), iid)) {
        void* found = nullptr;
        supported = object->QueryInterface(iid, &found) == S_OK && found;
        if (supported) static_cast<IInterface*>(object.Get())->_Release();
      }
      Connection.send(message.createReply(QVariant(supported)));
      return true;
    }
    if (member == QLatin1String("Advise") || member == QLatin1String("Unadvise")) {
      // The sink lives in the caller: the point calls it back over the bus. Taken first, so that
      // every refusal gives back the reference the caller counted for it.
      const Variant sink = member == QLatin1String("Advise") ? FromWire(args[1], peer) : Variant();
      TGUID iid{};
      if (!TryTextToGUID(args[0].toString().toStdString(), iid))
        return fail(E_INVALIDARG_HRESULT, OleSysErrorMessage(E_INVALIDARG_HRESULT));
      TConnectionPoint* point = FindPoint(object.Get(), iid);
      if (!point) return fail(CONNECT_E_NOCONNECTION, OleSysErrorMessage(CONNECT_E_NOCONNECTION));
      if (member == QLatin1String("Unadvise")) {
        const uint32_t cookie = args[1].toUInt();
        const HRESULT hr = point->Unadvise(cookie);
        if (hr != S_OK) return fail(hr, OleSysErrorMessage(hr));
        std::erase_if(Advises, [&](const TAdvise& a) { return a.Object.Get() == object.Get() && a.Cookie == cookie; });
        Connection.send(message.createReply());
        return true;
      }
      auto* proxy = sink.VarType() == varDispatch ? dynamic_cast<TBusDispatchProxy*>(sink.AsDispatch()) : nullptr;
      if (!proxy || proxy->Service() != peer || !proxy->ConfirmEvents(iid))
        return fail(CONNECT_E_CANNOTCONNECT, OleSysErrorMessage(CONNECT_E_CANNOTCONNECT));
      uint32_t cookie = 0;
      const HRESULT hr = point->Advise(proxy, cookie);
      if (hr != S_OK) return fail(hr, OleSysErrorMessage(hr));
      Advises.push_back({peer, object, iid, cookie});
      if (Watcher) Watcher->addWatchedService(peer);
      Connection.send(message.createReply(QVariant::fromValue(cookie)));
      return true;
    }
    if (member == QLatin1String("GetIDsOfNames")) {
      if (tooLong(args[0]))
        return fail(DISP_E_UNKNOWNNAME, "The member name is longer than " + bound + " characters");
      DISPID id = 0;
      const HRESULT hr = object->GetIDsOfNames(FromBus(args[0].toString()), id);
      Connection.send(message.createReply(QVariantList{static_cast<int>(hr), static_cast<int>(id)}));
      return true;
    }
    // Invoke, InvokeByRef
    if (tooLong(args[0])) return fail(DISP_E_UNKNOWNNAME, "The member name is longer than " + bound + " characters");
    const uint16_t flags = static_cast<uint16_t>(args[2].toUInt());
    if (!ValidDispatchFlags(flags)) return mismatch();
    const std::string name = FromBus(args[0].toString());
    DISPID id = args[1].toInt();
    if (!name.empty() && object->GetIDsOfNames(name, id) != S_OK)
      return fail(DISP_E_UNKNOWNNAME, "Method '" + name + "' not supported by automation object");
    TDispArgs callArgs = ArgsFromWire(args[3], peer);
    // By reference every argument is a variable of the caller: the member may write it, and
    // the answer gives all of them back.
    const bool byRef = member == QLatin1String("InvokeByRef");
    TDispArgs refs;
    if (byRef)
      for (Variant& a : callArgs) refs.push_back(Variant::Ref(a));
    Variant result;
    TOleErrorInfo info;
    // A call by value may be taken by its member and answered when the member's work ends, so
    // that a long one does not hold the other callers; out values have to be answered at once.
    std::shared_ptr<TDeferredCall> taken;
    HRESULT hr = S_OK;
    {
      std::optional<TDeferrableCallScope> scope;
      if (!byRef) {
        const TDispInterface* type = object->GetTypeInfo();
        scope.emplace(object.Get(), LaterAnswer(message, peer), type ? type->IID : TGUID{});
      }
      hr = object->Invoke(id, flags, byRef ? refs : callArgs, &result, &info);
      if (scope) taken = scope->Taken();
    }
    if (taken) {
      // A member that fails after it took the call answers through it at once.
      if (hr < 0) taken->Fail(hr, info);
      return true;
    }
    if (hr < 0) {
      ReplyError(message, info, hr);
      return true;
    }
    QVariantList reply{QVariant::fromValue(QDBusVariant(ToWire(result, peer)))};
    if (byRef) reply << QVariant::fromValue(ArgsToWire(callArgs, peer));
    Connection.send(message.createReply(reply));
    return true;
  } catch (const Exception& e) {
    const auto* sys = dynamic_cast<const EOleSysError*>(&e);
    return fail(sys ? sys->ErrorCode : E_UNEXPECTED_HRESULT, e.Message);
  } catch (const std::exception& e) {
    return fail(E_UNEXPECTED_HRESULT, e.what());
  }
}

// ---- TAutomationBus ----------------------------------------------------------------------------

namespace {
std::shared_ptr<TAutomationBus::TImpl> MakeImpl(QDBusConnection connection) {
  auto impl = std::shared_ptr<TAutomationBus::TImpl>(new TAutomationBus::TImpl(std::move(connection)),
                                                     [](TAutomationBus::TImpl* p) {
                                                       Selves().erase(p);
                                                       delete p;
                                                     });
  Selves()[impl.get()] = impl;
  impl->Pump->Bus = impl;
  impl->Start();
  return impl;
}
}  // namespace

TAutomationBus::TAutomationBus() : FImpl(MakeImpl(QDBusConnection::sessionBus())) {}

TAutomationBus::TAutomationBus(const std::string& Address) {
  static int serial = 0;
  const QString name = QStringLiteral("velmora-automation-%1").arg(++serial);
  FImpl = MakeImpl(QDBusConnection::connectToBus(QString::fromStdString(Address), name));
  FImpl->PrivateName = name;
}

TAutomationBus::~TAutomationBus() {
  // No call is served from here on. The served object's destruction unregisters it: QtDBus
  // does so on its own thread, as it does for any registered object that goes, and this thread
  // waits for it. Unregistering it by hand instead would let go of QtDBus's lock of the object
  // tree from a frame of this program's (the library ends its unregistering with a jump into
  // the unlock), where the thread sanitizer's build sees a lock released that the library took
  // out of its sight.
  FImpl->Served.reset();
  // Objects still handed out go now; proxies that outlive the bus only lose their connection.
  // The sinks go with their objects (the proxies of the sinks hold the implementation).
  std::vector<TImpl::TAdvise> advises = std::move(FImpl->Advises);
  FImpl->Advises.clear();
  advises.clear();
  std::map<QString, TImpl::TEntry> objects = std::move(FImpl->Objects);
  FImpl->PathOfObject.clear();
  FImpl->OnLastRelease = nullptr;
  objects.clear();
  // A private connection leaves the bus with its owner, as a client process that ends would.
  // Proxies that outlive the bus keep the implementation, not the connection.
  if (!FImpl->PrivateName.isEmpty()) {
    FImpl->Watcher.reset();
    FImpl->Connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(FImpl->PrivateName);
  }
}

bool TAutomationBus::Connected() const { return FImpl->Connection.isConnected(); }
std::string TAutomationBus::UniqueName() const { return FImpl->Connection.baseService().toStdString(); }

void TAutomationBus::RegisterClass(const std::string& ProgID, const TGUID& CLSID, TCreate Create) {
  FImpl->Classes.push_back({ProgID, CLSID, Create});
}

bool TAutomationBus::RequestName(const std::string& Name) {
  if (!Connected()) return false;
  auto reply = FImpl->Connection.interface()->registerService(QString::fromStdString(Name),
                                                              QDBusConnectionInterface::DontQueueService,
                                                              QDBusConnectionInterface::DontAllowReplacement);
  return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

void TAutomationBus::ReleaseName(const std::string& Name) {
  if (Connected()) FImpl->Connection.unregisterService(QString::fromStdString(Name));
}

int TAutomationBus::LiveObjectCount() const { return static_cast<int>(FImpl->Objects.size()); }

void TAutomationBus::SetOnLastRelease(std::function<void()> Handler) { FImpl->OnLastRelease = std::move(Handler); }

TInterfaceRef<IDispatch> TAutomationBus::CreateObject(const std::string& Service, const std::string& ProgIDOrCLSID) {
  if (!Connected()) throw EAutomationBusError("The session bus cannot be reached");
  const QString service = QString::fromStdString(Service);
  QDBusMessage reply = FImpl->Call(service, QString::fromLatin1(FactoryPath), FactoryInterface, "CreateObject",
                                   {ToBus(ProgIDOrCLSID)}, "o");
  const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments()[0]).path();
  return TInterfaceRef<IDispatch>(new TBusDispatchProxy(FImpl, service, path));
}

TInterfaceRef<IDispatch> TAutomationBus::CreateObject(const TGUID& CLSID) {
  std::string service;
  if (!FindBusClass(CLSID, service)) throw EOleSysError(OleSysErrorMessage(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
  return CreateObject(service, GUIDToString(CLSID));
}

namespace {

// The receiver of one kind of broadcast; the bus delivers signals only to slots.
class TBroadcastReceiver : public QObject {
  Q_OBJECT
public:
  explicit TBroadcastReceiver(std::function<void(uint64_t, int64_t)> Handler) : FHandler(std::move(Handler)) {}
public Q_SLOTS:
  void Received(qulonglong WParam, qlonglong LParam) {
    if (FHandler) FHandler(WParam, LParam);
  }

private:
  std::function<void(uint64_t, int64_t)> FHandler;
};

// QtDBus's own thread reads a receiver's meta-object as it hooks the receiver up and lets it
// go, after this thread made it and handed it over inside QtDBus. That read takes the receiver
// over and hands it back, so that the thread that frees it takes it over again first
// (TReceiverDelete).
class THandedOverBroadcastReceiver final : public TBroadcastReceiver {
public:
  using TBroadcastReceiver::TBroadcastReceiver;
  const QMetaObject* metaObject() const override {
    VELMORA_TAKE_OVER(this);
    const QMetaObject* meta = TBroadcastReceiver::metaObject();
    VELMORA_HAND_OVER(this);
    return meta;
  }
};

}  // namespace

bool TAutomationBus::Broadcast(const std::string& Message, uint64_t WParam, int64_t LParam) {
  if (!Connected()) return false;
  QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(BroadcastPath), QString::fromLatin1(BroadcastInterface),
                                                   QString::fromStdString(Message));
  signal << QVariant::fromValue(static_cast<qulonglong>(WParam)) << QVariant::fromValue(static_cast<qlonglong>(LParam));
  if (!FImpl->Connection.send(signal)) return false;
  // The bus answers in order: once it answered this, it has the signal.
  QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
  FImpl->Connection.call(ping, QDBus::Block, 5000);
  return true;
}

void TAutomationBus::OnBroadcast(const std::string& Message, std::function<void(uint64_t, int64_t)> Handler) {
  std::unique_ptr<QObject, TImpl::TReceiverDelete> receiver(new THandedOverBroadcastReceiver(std::move(Handler)));
  VELMORA_HAND_OVER(receiver.get());
  FImpl->Connection.connect(QString(), QString::fromLatin1(BroadcastPath), QString::fromLatin1(BroadcastInterface),
                            QString::fromStdString(Message), receiver.get(), SLOT(Received(qulonglong, qlonglong)));
  FImpl->Receivers.push_back(std::move(receiver));
}

namespace {
TBusDispatchProxy& RemoteObject(IDispatch* Object) {
  auto* proxy = dynamic_cast<TBusDispatchProxy*>(Object);
  if (!proxy) throw EOleSysError("The object is not served on the bus", E_INVALIDARG_HRESULT);
  return *proxy;
}
}  // namespace

uint32_t TAutomationBus::Advise(IDispatch* Object, const TGUID& EventsIID, IDispatch* Sink) {
  TBusDispatchProxy& remote = RemoteObject(Object);
  if (!Sink) throw EOleSysError(OleSysErrorMessage(E_POINTER_HRESULT), E_POINTER_HRESULT);
  const QVariant sink = FImpl->ToWire(Variant::Dispatch(Sink), remote.Service());
  QDBusMessage reply = FImpl->Call(remote.Service(), remote.Path(), ObjectInterface, "Advise",
                                   {QString::fromStdString(GUIDToString(EventsIID)), QVariant::fromValue(QDBusVariant(sink))},
                                   "u");
  return reply.arguments()[0].toUInt();
}

void TAutomationBus::Unadvise(IDispatch* Object, const TGUID& EventsIID, uint32_t Cookie) {
  TBusDispatchProxy& remote = RemoteObject(Object);
  FImpl->Call(remote.Service(), remote.Path(), ObjectInterface, "Unadvise",
              {QString::fromStdString(GUIDToString(EventsIID)), QVariant::fromValue(Cookie)}, "");
}

#include "AutomationBus.moc"
