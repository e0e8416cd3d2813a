#pragma once
// The hub client: the machine-wide list of hub servers, their verbs and the classes of data the
// verbs handle, read from the machine hive below "Software\Velmora Technologies\Avenor"; kept
// current by the registered message "KVAvenorRegistryUpdated"; and the verb thread that creates
// a server's hub object by its class id and calls its AvenorExec(verb, data).
//
// The client and its lists belong to the main thread. A verb thread copies what it needs when
// it is made and touches nothing of the client afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/app/zanAvenorCommon.h"
#include "platform/automation/dispatch.h"
#include "platform/classes.h"

// One server below "Servers".
class TAvenorServerNode : public TObject {
public:
  std::string Key;
  std::string ClassID;     // value "Avenor" of the server's "CLSID" key
  std::string ServerName;  // value "ServerName"
  std::string Version;     // value "AvenorVersion"
};

// One verb of a server: the fields of the servers' own verb record, with its classes read from
// the "Classes" tree.
class TAvenorClientVerb : public TObject {
public:
  TAvenorClientVerb(TAvenorServerNode* AServer, std::string_view AName, std::string_view ACaption,
                    std::string_view AHint, bool ADebug);

  TAvenorServerNode* Server() const { return FServer; }
  const std::string& Name() const { return FName; }
  const std::string& Caption() const { return FCaption; }
  const std::string& Hint() const { return FHint; }
  bool Debug() const { return FDebug; }
  // Case-insensitive.
  TStringList& Classes() { return FClasses; }
  int ClassCount() const { return FClasses.Count(); }
  // A listed class by its index, beside the object's own class name.
  using TObject::ClassName;
  const std::string& ClassName(int Index) const { return FClasses.Strings(Index); }

private:
  TAvenorServerNode* FServer;
  std::string FName;
  std::string FCaption;
  std::string FHint;
  bool FDebug;
  TStringList FClasses;
};

// References to verbs; it owns none of them.
class TAvenorClientVerbList : public TObject {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TAvenorClientVerb* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  void Add(TAvenorClientVerb* Verb) { FItems.push_back(Verb); }

private:
  std::vector<TAvenorClientVerb*> FItems;
};

class TAvenorClient : public TObject {
public:
  // Loads the lists and hooks the main window's messages.
  TAvenorClient();
  ~TAvenorClient() override;
  TAvenorClient(const TAvenorClient&) = delete;
  TAvenorClient& operator=(const TAvenorClient&) = delete;

  // Everything again from the machine hive, then the on-change notification, which is called
  // also when the load fails (the failure propagates after it).
  void Load();
  // The first verb, in the order read, of that server key and name (ASCII case ignored).
  TAvenorClientVerb* FindVerb(std::string_view ServerKey, std::string_view VerbName) const;

  // Server keys, each with its TAvenorServerNode (owned here).
  const TStringList& Servers() const { return FServers; }
  // Class names, each with its TAvenorClientVerbList (owned here, its verbs not).
  const TStringList& Classes() const { return FClasses; }
  int VerbCount() const { return static_cast<int>(FVerbs.size()); }
  TAvenorClientVerb* Verbs(int Index) const { return FVerbs.at(static_cast<size_t>(Index)).get(); }

  // Called with the client after every load.
  std::function<void(TObject* Sender)> OnChange;
  // The number of the registered message "KVAvenorRegistryUpdated".
  unsigned Message() const { return FMessage; }

private:
  void ClearLists();
  void ReadLists();

  TStringList FServers;
  TStringList FClasses;
  std::vector<std::unique_ptr<TAvenorServerNode>> FNodes;
  std::vector<std::unique_ptr<TAvenorClientVerbList>> FClassLists;
  std::vector<std::unique_ptr<TAvenorClientVerb>> FVerbs;
  unsigned FMessage = 0;
  int FHook = 0;
};

// The process's client, made (and loaded) on first use.
TAvenorClient* GetAvenorClient();
// The client when it was made; null otherwise (it is not made here).
TAvenorClient* AvenorClientIfCreated();
// Program end.
void FreeAvenorClient();

// ---- the verb thread ----

// What a verb thread holds its servers by: made on the thread when it starts and gone when it
// ends, like a thread's own COM apartment, so that each verb call has a connection of its own.
class IAvenorApartment {
public:
  virtual ~IAvenorApartment() = default;
  // A new object of the class; raises when no server makes one.
  virtual TInterfaceRef<IDispatch> CreateObject(const TGUID& ClassID) = 0;
};
using TAvenorApartmentFactory = std::function<std::unique_ptr<IAvenorApartment>()>;
// The program installs the bus's; none (the default) ends every verb thread at its start.
void SetAvenorApartmentFactory(TAvenorApartmentFactory Factory);

using TAvenorResultMethod = std::function<void(const std::string& Result)>;
using TAvenorResultMethodEx = std::function<void(const std::string& Result, int32_t UserValue)>;
using TAvenorResultProc = void (*)(const std::string& Result);
using TAvenorResultProcEx = void (*)(const std::string& Result, int32_t UserValue);

// One verb call on a thread of its own, which starts at once and frees the object when it ends
// (so no caller keeps a reference to it). A failure (a class id that is not one, no server, a
// failed call) ends it silently. The callback, the first one set, runs on that thread.
class TAvenorClientThread {
public:
  static void Start(std::string ClassID, std::string Verb, std::string Data,
                                    TAvenorResultMethod OnResult = nullptr, TAvenorResultMethodEx OnResultEx = nullptr,
                                    TAvenorResultProc OnResultProc = nullptr, TAvenorResultProcEx OnResultProcEx = nullptr);

  // Verb threads still running in the process.
  static int RunningCount();
  // Waits until none runs or TimeoutMs passed; true when none runs.
  static bool WaitForAll(int TimeoutMs);

  const std::string ClassID;
  const std::string Verb;
  const std::string Data;
  const int32_t UserValue = 0;

private:
  TAvenorClientThread(std::string AClassID, std::string AVerb, std::string AData);
  void Execute();

  TAvenorResultMethod FOnResult;
  TAvenorResultMethodEx FOnResultEx;
  TAvenorResultProc FOnResultProc = nullptr;
  TAvenorResultProcEx FOnResultProcEx = nullptr;
};

// Runs the verb of its server with the data on a verb thread, without waiting; the plain form
// has no callback.
void RunAvenorVerb(const TAvenorClientVerb& Verb, std::string_view Data);
void RunAvenorVerb(const TAvenorClientVerb& Verb, std::string_view Data, TAvenorResultMethod OnResult,
                   TAvenorResultMethodEx OnResultEx, TAvenorResultProc OnResultProc,
                   TAvenorResultProcEx OnResultProcEx);

// The list-cleaning product's main class is registered (HKCR "VelmoraFennick.Main").
bool IsFennickInstalled();
