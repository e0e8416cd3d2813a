#pragma once
// The protocol every export target is driven through: an exporter with nine overridable
// operations called in a fixed order, four events that report progress and ask whether to go
// on, and the stage runner that runs the export body on a stage thread or on the caller's.
//
// While the stage thread runs, every event handler runs on the main thread: the stage thread
// hands the call over (mainthread::Send) and waits until the main thread, woken by it, has run
// it. A driver whose handlers need not be waited for record by record sets HandOverInBlocks:
// the stage then collects its events and hands them over in blocks (see there). An exception
// of the stage reaches the main thread as the very exception object (a std::exception_ptr), so
// its class, message and fields arrive unchanged.
//
// Only Export (with its error reporting) runs on the stage thread; every other operation runs
// on the main thread. ExportError for a failure of Export is therefore called on the stage
// thread: overrides must not touch windows there.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/interfaces.h"

class TConnectorConfiguration;
class TExportConfiguration;
class TExportPluginBase;
class TTovaContactTree;
class IXELT1Adapter_ContactList;

// Base of the exporters' own errors.
VELMORA_EXCEPTION(EExporter, Exception);
// The user cancelled: "Export canceled". The driver reports the run as cancelled.
VELMORA_EXCEPTION(ECancelExport, EExporter);
// The wizard ended without an export; reported as success.
VELMORA_EXCEPTION(EPseudoExport, EExporter);

// Stage codes of OnStage.
inline constexpr uint8_t esConnecting = 0;
inline constexpr uint8_t esExporting = 1;  // the progress position counts the records written
inline constexpr uint8_t esUploading = 2;
// The Kind every exporter raises OnProgress with; handlers do not read it.
inline constexpr int32_t ProgressKindRecords = 5;

using TExportProgressEvent = std::function<void(TObject* Sender, int32_t Position, int32_t Kind)>;
using TExportStageEvent = std::function<void(TObject* Sender, uint8_t Stage, bool CanCancel)>;
using TBreatheEvent = std::function<void(TObject* Sender)>;
using TContinueEvent = std::function<void(TObject* Sender, bool& Continue)>;

// The parameters of one event while it is being raised.
class TExportEventParams : public TObject {
public:
  TObject* Sender = nullptr;
};
class TExportProgressEventParams : public TExportEventParams {
public:
  int32_t Position = 0;
  int32_t Kind = 0;
};
class TExportStageEventParams : public TExportEventParams {
public:
  uint8_t Stage = 0;
  bool CanCancel = false;
};
class TAfterExportEventParams : public TExportEventParams {
public:
  bool Continue = true;
};
class TBreatheEventParams : public TExportEventParams {};

class TExporterBase;
class TExportStage1Thread;

// Frees an exporter: BeforeDestruction, then delete. Exporters are held through it so that
// freeing still reaches the derived class's Cleanup.
struct TExporterFree {
  void operator()(TExporterBase* Exporter) const;
};
using TExporterPtr = std::unique_ptr<TExporterBase, TExporterFree>;

class TExporterBase : public TObject {
public:
  TExporterBase();
  ~TExporterBase() override;
  TExporterBase(const TExporterBase&) = delete;
  TExporterBase& operator=(const TExporterBase&) = delete;

  // Freeing, while the object is still whole: lets a stage thread still running end (running
  // what it hands over), then runs Cleanup unless RunCleanup has run it; an error of that
  // Cleanup is swallowed, as freeing must not fail.
  virtual void BeforeDestruction();

  // ---- the nine operations, in the order of their slots ----
  // Connect, open files, check settings. Empty.
  virtual void BeginExport() {}
  // Final clean-up; runs exactly once. Empty.
  virtual void Cleanup() {}
  // AutoOpenTargetFolder of TargetConfiguration.
  virtual void AfterExport();
  // Told of an exception a stage raised, before it travels on. Empty. For a failure of Export
  // in a threaded run this is called on the stage thread: no windows here.
  virtual void ExportError(const std::string& ClassName, const std::string& Message);
  // Stores ContactTree.
  virtual void SetContactTree(TTovaContactTree* Tree);
  // Called with the filled tree before it is normalised. Empty.
  virtual void Prepare(TTovaContactTree* Tree);
  virtual void SetAdapterList(IXELT1Adapter_ContactList* List);
  virtual bool UsesAdapterList() { return false; }
  // The export body. Empty.
  virtual void Export() {}

  // False for a target whose Export must run on the main thread.
  virtual bool CanRunThreaded() { return true; }
  // True for a target whose BeginExport signs in, asks a server or opens files that may wait,
  // and touches no window but through the question hooks: the driver then runs RunBeginExport
  // on a worker while the main thread goes on serving. The base answers false.
  virtual bool CanBeginThreaded() { return false; }
  // Raises OnBreathe.
  virtual void DoBreathe();

  // ---- raising the events (from Export) ----
  void DoProgress(int32_t Position, int32_t Kind);
  void DoStage(uint8_t Stage, bool CanCancel);
  // True without a handler.
  bool CheckContinue();

  // Set by a driver, before StartExportStage, whose OnProgress only shows the position and
  // whose OnContinue answers from what the user did: a threaded stage then does not wait for
  // the main thread after every record. It collects the progress events and questions of its
  // records and hands them over together, in order, when a block is full: the first block
  // holds one record and each next one twice as many, up to 256, and a block ends after 20 ms
  // in any case, so the position moves as often as the window can show it. A question that
  // the main thread answers no stops the stage before its next record; the driver calls
  // AskBeforeNextRecord when its answer may have changed (the user pressed Cancel), so that
  // the stage asks before its next record. Inline stages, and drivers that leave it unset,
  // wait for every event as before.
  bool HandOverInBlocks = false;
  // On the main thread, while a threaded stage runs in blocks: its next question is handed
  // over with what it collected, and answered, before the stage goes on. Nothing otherwise.
  void AskBeforeNextRecord();

  // ---- the runners the driver calls in order ----
  // Threaded := Wanted and CanRunThreaded; answers Threaded.
  bool PrepareThreading(bool Wanted);
  // Threaded: starts the stage thread and returns at once. Else runs the stage here, with
  // StageDone set afterwards also when it raises.
  void StartExportStage();
  // On the main thread: runs what the stage thread hands over until StageDone, then raises
  // StageError when there is one. Whenever nothing is queued, Pump, when given, waits for the
  // next message or queued call and handles it (it may pump a wider event loop); else the
  // thread blocks until the stage thread queues a call. Every hand-off and the stage's end
  // queue one, so the main thread answers a record at once and never polls.
  void WaitForExportStage(const std::function<void()>& Pump = {});
  // Slots 0, 8 and 2 with error reporting: an exception is told to ExportError (class name and
  // message), then raised again. While BeginExport or Export runs, a web request in flight on
  // its thread asks CheckContinue about four times a second (once it has run a quarter
  // second), and false interrupts it; the slot then ends with ECancelExport whatever the target
  // made of it. Requests without a time-out of their own end after the advanced setting's idle
  // time-out (AdvWebIdleTimeoutSeconds).
  void RunBeginExport();
  void RunExportStage();
  void RunAfterExport();
  // CleanedUp := true, then Cleanup (no error reporting).
  void RunCleanup();

  bool StageDone() const { return FStageDone.load(std::memory_order_acquire); }
  // The stage thread's exception, null normally; read it after StageDone.
  std::exception_ptr StageError() const { return FStageError; }
  bool Threaded() const { return FThreaded; }
  bool CleanedUp() const { return FCleanedUp; }
  // The running stage thread, null when none runs.
  TExportStage1Thread* StageThread() const { return FStageThread.load(std::memory_order_acquire); }

  int32_t TargetID = 0;
  int32_t CompaniesExported = 0;  // statistic 2
  int32_t PeopleExported = 0;     // statistic 1
  TExportConfiguration* Configuration = nullptr;         // not owned
  TConnectorConfiguration* TargetConfiguration = nullptr;  // not owned; null without a class
  TExportProgressEvent OnProgress;
  TExportStageEvent OnStage;
  TBreatheEvent OnBreathe;
  TContinueEvent OnContinue;
  std::string SourceName;
  TTovaContactTree* ContactTree = nullptr;  // not owned

protected:
  // The parameter record of each event while it is raised.
  TExportProgressEventParams* FProgressParams = nullptr;
  TExportStageEventParams* FStageParams = nullptr;
  TBreatheEventParams* FBreatheParams = nullptr;
  TAfterExportEventParams* FContinueParams = nullptr;

private:
  friend class TExportStage1Thread;
  class TEventBlock;
  // Runs Handler on the main thread when a stage thread runs, else here.
  void CallHandler(const std::function<void()>& Handler);
  void JoinStageThread();
  // The block of a stage that runs in blocks, when the caller is its stage thread; else null.
  TEventBlock* StageBlock() const;
  // Hands the collected events to the main thread and waits until they have run.
  void HandOverBlock();

  std::exception_ptr FStageError;
  bool FCleanedUp = false;
  std::atomic<bool> FStageDone{false};
  bool FThreaded = false;
  std::atomic<TExportStage1Thread*> FStageThread{nullptr};
  std::unique_ptr<TExportStage1Thread> FStageThreadObject;
  // Lives from the start of a stage in blocks to the join of its thread.
  std::unique_ptr<TEventBlock> FEventBlock;
};

// Runs one exporter's export stage on its own thread. The exporter keeps the object and joins
// the thread once the stage has ended.
class TExportStage1Thread : public TObject {
public:
  explicit TExportStage1Thread(TExporterBase* Exporter) : Exporter(Exporter) {}
  ~TExportStage1Thread() override;
  void Start();
  void Join();

  TExporterBase* Exporter;

private:
  void Execute();
  std::thread FThread;
};

// An exporter that reads the contacts through the adapter list.
class TXELT1_ExporterBase : public TExporterBase {
public:
  void SetAdapterList(IXELT1Adapter_ContactList* List) override;
  bool UsesAdapterList() override { return true; }

  TInterfaceRef<IXELT1Adapter_ContactList> AdapterList;
};

class TExporterClassSwitch;

// What the exporter factory registers for a target id: an exporter class, a plug-in class or
// a class switch; all empty is none.
struct TExporterClass {
  TExporterPtr (*NewExporter)() = nullptr;
  std::unique_ptr<TExportPluginBase> (*NewPlugin)() = nullptr;
  const TExporterClassSwitch* Switch = nullptr;

  bool IsNone() const { return !NewExporter && !NewPlugin && !Switch; }
};

// Picks the exporter class from the target's settings.
class TExporterClassSwitch {
public:
  virtual ~TExporterClassSwitch() = default;
  // None in the base.
  virtual TExporterClass SelectExporterClass(TConnectorConfiguration* TargetConfiguration) const;
};

template <class T>
TExporterClass ExporterClassOf() {
  TExporterClass c;
  c.NewExporter = []() -> TExporterPtr { return TExporterPtr(new T()); };
  return c;
}
template <class T>
TExporterClass ClassSwitchOf() {
  static const T instance;
  TExporterClass c;
  c.Switch = &instance;
  return c;
}

using TRecordJumpClass = TTovaSkelbyPtr (*)();

// Where the lookups by target id go: the exporter factory installs its registry here at
// start-up (tests install their own). Unset entries answer none.
struct TExporterFactoryLookup {
  std::function<TExporterClass(int32_t TargetID)> FindExporterClass;
  std::function<TRecordJumpClass(int32_t TargetID)> FindRecordJumpClass;
};
void SetExporterFactoryLookup(TExporterFactoryLookup Lookup);

// The exporter for a target id, with TargetID, Configuration and TargetConfiguration set.
// Exception "This export format not implemented yet. (ID %d)" when no class serves the id.
TExporterPtr CreateExporterForTarget(TExportConfiguration* Configuration, int32_t TargetID);
// The record-jump object of the target id, given its settings; null when the id has none.
TTovaSkelbyPtr CreateRecordJumpHelper(TExportConfiguration* Configuration, int32_t TargetID);
// Opens the folder of a file target's Path when AutoOpen is set and the folder exists.
void AutoOpenTargetFolder(TConnectorConfiguration* TargetConfiguration);
