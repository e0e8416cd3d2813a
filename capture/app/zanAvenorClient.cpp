/*
 * Reads the hub's registry tree under the machine hive (Servers, then Verbs, then Classes) into
 * server nodes, verbs and per-class verb lists, and runs hub verbs on threads of their own. The
 * client owns its nodes, verbs and class lists through unique_ptr vectors, while its
 * case-insensitive string lists hold raw pointers into them. The constructor loads once and hooks
 * the main window so the registered update message reloads everything; each Load clears, rereads
 * and then notifies OnChange, including when reading fails. Get/Free keep one process-wide client.
 * Each verb thread is counted under a shared mutex, builds an apartment from the installed
 * factory, calls AvenorExec on an object of the server's class id, and passes the result to the
 * first callback set.
 */
#include "capture/app/zanAvenorClient.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "components/base/text/kvrStrUtils.h"
#include "platform/automation/guid.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

namespace {

// Built once, since every path starts from it.
const std::string& RootPath() {
  static const std::string root = AvenorRegistryRoot;
  return root;
}

// Each part is joined with a backslash; for example, {"Servers", "Orvant", "CLSID"} gives
// root\Servers\Orvant\CLSID.
std::string Path(std::initializer_list<std::string_view> Parts) {
  std::string path = RootPath();
  for (std::string_view part : Parts) {
    path += '\\';
    path += part;
  }
  return path;
}

// The sub-key names of a key; none when it does not open.
std::vector<std::string> KeyNames(TRegistry& Reg, const std::string& Key) {
  if (!Reg.OpenKeyReadOnly(Key)) return {};
  std::vector<std::string> names = Reg.GetKeyNames();
  // Closing frees the one open key of Reg for the caller's next OpenKeyReadOnly.
  Reg.CloseKey();
  return names;
}

// A text value of the open key; a value of another kind reads as absent, as another program
// may have written anything there.
std::string ReadText(TRegistry& Reg, const std::string& Name) {
  return Reg.GetDataType(Name) == rdString ? Reg.ReadString(Name) : std::string();
}

// Text is trimmed and parsed, with 0 for anything not a number, so " 2 " gives 2 and "x" gives 0.
// Integers are read as stored, and every other kind reads as 0.
int ReadNumber(TRegistry& Reg, const std::string& Name) {
  switch (Reg.GetDataType(Name)) {
    case rdString: return StrToIntDef(Trim(Reg.ReadString(Name)), 0);
    case rdInteger: return Reg.ReadInteger(Name);
    default: return 0;
  }
}

// Returns a reference to one static pointer so that Get, IfCreated and Free all share the same
// slot.
TAvenorClient*& TheClient() {
  static TAvenorClient* client = nullptr;
  return client;
}

}  // namespace

// ---- TAvenorClientVerb -------------------------------------------------------------------------

TAvenorClientVerb::TAvenorClientVerb(TAvenorServerNode* AServer, std::string_view AName, std::string_view ACaption,
                                     std::string_view AHint, bool ADebug)
    : FServer(AServer), FName(AName), FCaption(ACaption), FHint(AHint), FDebug(ADebug) {
  // Case-insensitive, so the duplicate check in ReadLists treats "URL" and "url" as one class.
  FClasses.SetCaseSensitive(false);
}

// ---- TAvenorClient -----------------------------------------------------------------------------

TAvenorClient::TAvenorClient() {
  // Server keys under Verbs and Classes find their node whatever their case.
  FServers.SetCaseSensitive(false);
  FClasses.SetCaseSensitive(false);
  FMessage = mainthread::RegisterWindowMessage(AvenorRegistryUpdatedMessage);
  FHook = mainthread::HookMainWindow([this](unsigned Msg, std::uintptr_t, std::intptr_t) {
    // Other messages return false so other hooks may handle them; a zero message id is never
    // claimed.
    if (Msg != FMessage || FMessage == 0) return false;
    // The list stays as far as it was read; the notification has been called all the same.
    try {
      Load();
    } catch (const std::exception&) {
    }
    // The message counts as handled even when the reload threw.
    return true;
  });
  // A client that failed to load is not made: its hook must not stay behind.
  try {
    Load();
  } catch (...) {
    mainthread::UnhookMainWindow(FHook);
    throw;
  }
}

// The hook is removed before the lists are cleared, so no message can reload a client being
// destroyed.
TAvenorClient::~TAvenorClient() {
  mainthread::UnhookMainWindow(FHook);
  OnChange = nullptr;
  ClearLists();
}

void TAvenorClient::ClearLists() {
  // The string lists hold raw pointers to the class lists and nodes, and the verbs point at nodes.
  // Non-owners are cleared before owners, so nothing is left pointing at freed objects.
  FClasses.Clear();
  FServers.Clear();
  FClassLists.clear();
  FVerbs.clear();
  FNodes.clear();
}

// OnChange runs on success and before a failure is rethrown. After a failure the lists hold
// whatever was read before it.
void TAvenorClient::Load() {
  try {
    ClearLists();
    ReadLists();
  } catch (...) {
    if (OnChange) OnChange(this);
    throw;
  }
  if (OnChange) OnChange(this);
}

void TAvenorClient::ReadLists() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);

  // Servers: each with a hub object class id and a name, else left out.
  for (const std::string& name : KeyNames(reg, Path({"Servers"}))) {
    if (name.empty() || !reg.OpenKeyReadOnly(Path({"Servers", name}))) continue;
    auto node = std::make_unique<TAvenorServerNode>();
    node->Key = name;
    // Name and version are read while Servers\<name> is open. It is closed before CLSID is opened,
    // because one TRegistry holds one open key.
    node->ServerName = ReadText(reg, "ServerName");
    node->Version = ReadText(reg, "AvenorVersion");
    reg.CloseKey();
    if (reg.OpenKeyReadOnly(Path({"Servers", name, "CLSID"}))) {
      node->ClassID = ReadText(reg, "Avenor");
      reg.CloseKey();
    }
    // Servers without a class id or a name are dropped, and so is a key equal to an earlier one
    // apart from case. The unique_ptr then frees the node.
    if (node->ClassID.empty() || node->ServerName.empty() || FServers.IndexOf(name) >= 0) continue;
    FServers.AddObject(name, node.get());
    FNodes.push_back(std::move(node));
  }
  // With no server, verbs and classes cannot match anything, so they are not read.
  if (FServers.Count() == 0) return;

  // Verbs of the listed servers only.
  for (const std::string& serverKey : KeyNames(reg, Path({"Verbs"}))) {
    // Verbs of a server key that is not listed are skipped.
    const int index = FServers.IndexOf(serverKey);
    if (index < 0) continue;
    auto* node = static_cast<TAvenorServerNode*>(FServers.Objects(index));
    for (const std::string& verb : KeyNames(reg, Path({"Verbs", serverKey}))) {
      if (!reg.OpenKeyReadOnly(Path({"Verbs", serverKey, verb}))) continue;
      const std::string caption = ReadText(reg, "Caption");
      const std::string hint = ReadText(reg, "Hint");
      // Only a number above zero marks debug: "2" gives true, while "0", "-1" and "x" give false.
      const bool debug = ReadNumber(reg, "Debug") > 0;
      reg.CloseKey();
      // The verb keeps a raw pointer to its node, which FNodes keeps alive until ClearLists.
      FVerbs.push_back(std::make_unique<TAvenorClientVerb>(node, verb, caption, hint, debug));
    }
  }

  // Classes: each with the verbs that exist; a class with none is left out.
  for (const std::string& className : KeyNames(reg, Path({"Classes"}))) {
    // The list is made only at the first verb that exists, so a class whose entries all miss never
    // reaches FClasses.
    TAvenorClientVerbList* list = nullptr;
    for (const std::string& serverKey : KeyNames(reg, Path({"Classes", className}))) {
      for (const std::string& verbName : KeyNames(reg, Path({"Classes", className, serverKey}))) {
        TAvenorClientVerb* verb = FindVerb(serverKey, verbName);
        if (!verb) continue;
        // The verb records each class name once.
        if (verb->Classes().IndexOf(className) < 0) verb->Classes().Add(className);
        if (!list) {
          FClassLists.push_back(std::make_unique<TAvenorClientVerbList>());
          list = FClassLists.back().get();
          FClasses.AddObject(className, list);
        }
        list->Add(verb);
      }
    }
  }
}

// A linear search comparing upper-cased keys and names, so ("orvant", "quicksearchurl") finds
// Orvant/QuickSearchURL. The first match wins.
TAvenorClientVerb* TAvenorClient::FindVerb(std::string_view ServerKey, std::string_view VerbName) const {
  const std::string server = UpperCase(ServerKey);
  const std::string name = UpperCase(VerbName);
  for (const auto& verb : FVerbs)
    if (UpperCase(verb->Server()->Key) == server && UpperCase(verb->Name()) == name) return verb.get();
  return nullptr;
}

TAvenorClient* GetAvenorClient() {
  // If the constructor throws, nothing is assigned, and the next call tries again.
  if (!TheClient()) TheClient() = new TAvenorClient();
  return TheClient();
}

TAvenorClient* AvenorClientIfCreated() { return TheClient(); }

// Deletes the client, which unhooks it. A repeat call deletes null, which does nothing.
void FreeAvenorClient() {
  delete TheClient();
  TheClient() = nullptr;
}

// ---- the verb thread ---------------------------------------------------------------------------

namespace {

// Running counts started threads that have not finished. Done wakes waiters whenever a thread
// ends. Factory is read and replaced only under Lock.
struct TVerbThreads {
  std::mutex Lock;
  std::condition_variable Done;
  int Running = 0;
  TAvenorApartmentFactory Factory;
};

TVerbThreads& VerbThreads() {
  // Kept to the process's end: a verb thread may still finish while the program exits.
  static TVerbThreads* threads = new TVerbThreads();
  return *threads;
}

}  // namespace

// Threads that have already copied the factory keep using the old one.
void SetAvenorApartmentFactory(TAvenorApartmentFactory Factory) {
  std::lock_guard<std::mutex> lock(VerbThreads().Lock);
  VerbThreads().Factory = std::move(Factory);
}

TAvenorClientThread::TAvenorClientThread(std::string AClassID, std::string AVerb, std::string AData)
    : ClassID(std::move(AClassID)), Verb(std::move(AVerb)), Data(std::move(AData)) {}

void TAvenorClientThread::Start(std::string ClassID, std::string Verb, std::string Data, TAvenorResultMethod OnResult,
                                TAvenorResultMethodEx OnResultEx, TAvenorResultProc OnResultProc,
                                TAvenorResultProcEx OnResultProcEx) {
  std::unique_ptr<TAvenorClientThread> thread(
      new TAvenorClientThread(std::move(ClassID), std::move(Verb), std::move(Data)));
  thread->FOnResult = std::move(OnResult);
  thread->FOnResultEx = std::move(OnResultEx);
  thread->FOnResultProc = OnResultProc;
  thread->FOnResultProcEx = OnResultProcEx;
  {
    std::lock_guard<std::mutex> lock(VerbThreads().Lock);
    // The count goes up before the thread exists, so a WaitForAll right after Start cannot see
    // zero before the thread has run.
    ++VerbThreads().Running;
  }
  try {
    // The detached thread owns the object and destroys it before counting down, so WaitForAll
    // returns only once that cleanup is done.
    std::thread([self = std::move(thread)]() mutable {
      self->Execute();
      self.reset();
      TVerbThreads& threads = VerbThreads();
      std::lock_guard<std::mutex> lock(threads.Lock);
      --threads.Running;
      threads.Done.notify_all();
    }).detach();
  } catch (...) {
    // If the thread cannot be made, the count is undone before the error goes on to the caller.
    std::lock_guard<std::mutex> lock(VerbThreads().Lock);
    --VerbThreads().Running;
    throw;
  }
}

void TAvenorClientThread::Execute() {
  // Every failure ends the thread without a word: the user asked for nothing that waits on it.
  try {
    TAvenorApartmentFactory factory;
    {
      std::lock_guard<std::mutex> lock(VerbThreads().Lock);
      // The factory is copied under the lock and called outside it, so making an apartment does
      // not hold up other threads.
      factory = VerbThreads().Factory;
    }
    if (!factory) return;
    TGUID classId{};
    // Id text that is not a GUID, even after trimming, ends the thread before any apartment is
    // made.
    if (!TryTextToGUID(Trim(ClassID), classId)) return;
    std::unique_ptr<IAvenorApartment> apartment = factory();
    if (!apartment) return;
    std::string result;
    {
      // The inner scope releases the server before any callback runs.
      TInterfaceRef<IDispatch> server = apartment->CreateObject(classId);
      if (!server) return;
      result = DispCall(server.Get(), "AvenorExec", {Variant(Verb), Variant(Data)}).AsString();
    }
    // Only the first set callback runs, in the order method, method-ex, proc, proc-ex. It runs on
    // this thread.
    if (FOnResult)
      FOnResult(result);
    else if (FOnResultEx)
      FOnResultEx(result, UserValue);
    else if (FOnResultProc)
      FOnResultProc(result);
    else if (FOnResultProcEx)
      FOnResultProcEx(result, UserValue);
  } catch (...) {
  }
}

int TAvenorClientThread::RunningCount() {
  std::lock_guard<std::mutex> lock(VerbThreads().Lock);
  return VerbThreads().Running;
}

// Returns true once nothing is running, and false if the timeout passes first.
bool TAvenorClientThread::WaitForAll(int TimeoutMs) {
  TVerbThreads& threads = VerbThreads();
  std::unique_lock<std::mutex> lock(threads.Lock);
  return threads.Done.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [&] { return threads.Running == 0; });
}

// Runs the verb with no callback, so its result is dropped.
void RunAvenorVerb(const TAvenorClientVerb& Verb, std::string_view Data) {
  RunAvenorVerb(Verb, Data, nullptr, nullptr, nullptr, nullptr);
}

void RunAvenorVerb(const TAvenorClientVerb& Verb, std::string_view Data, TAvenorResultMethod OnResult,
                   TAvenorResultMethodEx OnResultEx, TAvenorResultProc OnResultProc,
                   TAvenorResultProcEx OnResultProcEx) {
  // The verb's server supplies the class id, and Data is copied for the thread.
  TAvenorClientThread::Start(Verb.Server()->ClassID, Verb.Name(), std::string(Data), std::move(OnResult),
                             std::move(OnResultEx), OnResultProc, OnResultProcEx);
}

// Only the key's presence counts; nothing below it is read.
bool IsFennickInstalled() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  return reg.KeyExists("\\VelmoraFennick.Main");
}
