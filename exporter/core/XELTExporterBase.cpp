#include "exporter/core/XELTExporterBase.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExportConfig.h"
#include "exporter/core/XELTExportPlugins.h"
#include "platform/fileutils.h"
#include "platform/http.h"
#include "platform/mainthread.h"

namespace {

// How long the main thread waits at most for the stage thread before it looks again; the
// stage's hand-offs and its end wake it earlier.
constexpr int kStageWaitMs = 200;

std::mutex& LookupLock() {
  static std::mutex lock;
  return lock;
}
TExporterFactoryLookup& Lookup() {
  static TExporterFactoryLookup lookup;
  return lookup;
}

TExporterClass FindExporterClass(int32_t TargetID) {
  std::function<TExporterClass(int32_t)> find;
  {
    std::lock_guard<std::mutex> lock(LookupLock());
    find = Lookup().FindExporterClass;
  }
  return find ? find(TargetID) : TExporterClass{};
}

TRecordJumpClass FindRecordJumpClass(int32_t TargetID) {
  std::function<TRecordJumpClass(int32_t)> find;
  {
    std::lock_guard<std::mutex> lock(LookupLock());
    find = Lookup().FindRecordJumpClass;
  }
  return find ? find(TargetID) : nullptr;
}

// Fills the event's slot for the duration of one raise; the record goes in every case.
template <class Params>
class TEventSlot {
public:
  TEventSlot(Params*& Slot, TObject* Sender) : FSlot(Slot) {
    FParams.Sender = Sender;
    FSlot = &FParams;
  }
  ~TEventSlot() { FSlot = nullptr; }
  Params& operator*() { return FParams; }
  Params* operator->() { return &FParams; }

private:
  Params FParams;
  Params*& FSlot;
};

// The class name of a raised object of the standard exception class or a descendant.
std::string ExceptionClassName(const std::exception& E) {
  if (const auto* own = dynamic_cast<const Exception*>(&E)) return own->ClassName();
  return "Exception";
}

}  // namespace

void SetExporterFactoryLookup(TExporterFactoryLookup Value) {
  std::lock_guard<std::mutex> lock(LookupLock());
  Lookup() = std::move(Value);
}

// ---- the events of a stage in blocks -------------------------------------------------------

// What the stage thread collected since its last hand-over, and when that was. Only the stage
// thread touches it, except AskNow, which the main thread sets.
class TExporterBase::TEventBlock {
public:
  struct TEvent {
    bool Question;  // else a progress event
    int32_t Position;
    int32_t Kind;
  };
  static constexpr int kMaxQuestions = 256;
  static constexpr auto kMaxAge = std::chrono::milliseconds(20);
  // A block of progress events without a question ends here, so that it stays small.
  static constexpr size_t kMaxEvents = 2 * kMaxQuestions;

  TEventBlock() : LastHandOver(std::chrono::steady_clock::now()) {}

  void Add(bool Question, int32_t Position, int32_t Kind) {
    Events.push_back({Question, Position, Kind});
    if (Question) ++Questions;
  }
  bool Due() {
    return AskNow.exchange(false, std::memory_order_acq_rel) || Questions >= QuestionLimit ||
           Events.size() >= kMaxEvents || std::chrono::steady_clock::now() - LastHandOver >= kMaxAge;
  }

  std::vector<TEvent> Events;
  int Questions = 0;
  // One record in the first block, so that the window shows it at once and a Cancel pressed
  // before the export began stops it there; then twice as many each time.
  int QuestionLimit = 1;
  std::chrono::steady_clock::time_point LastHandOver;
  // A question of an earlier block was answered no.
  bool Stop = false;
  std::atomic<bool> AskNow{false};
};

// ---- TExporterBase ------------------------------------------------------------------------

TExporterBase::TExporterBase() = default;

void TExporterFree::operator()(TExporterBase* Exporter) const {
  if (!Exporter) return;
  Exporter->BeforeDestruction();
  delete Exporter;
}

TExporterBase::~TExporterBase() { JoinStageThread(); }

void TExporterBase::BeforeDestruction() {
  while (!StageDone() && StageThread())
    if (mainthread::ProcessPending() == 0) mainthread::WaitForPending(kStageWaitMs);
  JoinStageThread();
  if (!FCleanedUp) {
    FCleanedUp = true;
    try {
      Cleanup();
    } catch (...) {
      // A destructor must not raise; a failed run has reported its own error already.
    }
  }
}

void TExporterBase::AfterExport() { AutoOpenTargetFolder(TargetConfiguration); }
void TExporterBase::ExportError(const std::string&, const std::string&) {}
void TExporterBase::SetContactTree(TTovaContactTree* Tree) { ContactTree = Tree; }
void TExporterBase::Prepare(TTovaContactTree*) {}
void TExporterBase::SetAdapterList(IXELT1Adapter_ContactList*) {}

void TExporterBase::CallHandler(const std::function<void()>& Handler) {
  if (StageThread() && !mainthread::IsMainThread()) mainthread::Send(Handler);
  else Handler();
}

TExporterBase::TEventBlock* TExporterBase::StageBlock() const {
  if (!FEventBlock || !StageThread() || mainthread::IsMainThread()) return nullptr;
  return FEventBlock.get();
}

void TExporterBase::HandOverBlock() {
  TEventBlock& block = *FEventBlock;
  block.LastHandOver = std::chrono::steady_clock::now();
  if (block.Events.empty()) return;
  std::vector<TEventBlock::TEvent> events;
  events.swap(block.Events);
  // Only a block that asked lets the next one ask more.
  if (block.Questions > 0) block.QuestionLimit = std::min(block.QuestionLimit * 2, TEventBlock::kMaxQuestions);
  block.Questions = 0;
  bool goOn = true;
  // Each event with its parameter record, as if it had been raised on its own.
  mainthread::Send([&] {
    for (const TEventBlock::TEvent& event : events) {
      if (event.Question) {
        if (!OnContinue) continue;
        TEventSlot<TAfterExportEventParams> params(FContinueParams, this);
        OnContinue(params->Sender, params->Continue);
        goOn = goOn && params->Continue;
      } else if (OnProgress) {
        TEventSlot<TExportProgressEventParams> params(FProgressParams, this);
        params->Position = event.Position;
        params->Kind = event.Kind;
        OnProgress(params->Sender, params->Position, params->Kind);
      }
    }
  });
  if (!goOn) block.Stop = true;
}

void TExporterBase::AskBeforeNextRecord() {
  if (FEventBlock) FEventBlock->AskNow.store(true, std::memory_order_release);
}

void TExporterBase::DoProgress(int32_t Position, int32_t Kind) {
  if (!OnProgress) return;
  if (TEventBlock* block = StageBlock()) {
    block->Add(false, Position, Kind);
    // Only the age or the size of the block ends it here; its questions wait for the next one.
    if (block->Events.size() >= TEventBlock::kMaxEvents ||
        std::chrono::steady_clock::now() - block->LastHandOver >= TEventBlock::kMaxAge)
      HandOverBlock();
    return;
  }
  TEventSlot<TExportProgressEventParams> params(FProgressParams, this);
  params->Position = Position;
  params->Kind = Kind;
  CallHandler([&] { OnProgress(params->Sender, params->Position, params->Kind); });
}

void TExporterBase::DoStage(uint8_t Stage, bool CanCancel) {
  if (!OnStage) return;
  // What the stage collected comes first, as it happened first.
  if (StageBlock()) HandOverBlock();
  TEventSlot<TExportStageEventParams> params(FStageParams, this);
  params->Stage = Stage;
  params->CanCancel = CanCancel;
  CallHandler([&] { OnStage(params->Sender, params->Stage, params->CanCancel); });
}

bool TExporterBase::CheckContinue() {
  if (!OnContinue) return true;
  if (TEventBlock* block = StageBlock()) {
    block->Add(true, 0, 0);
    if (block->Stop || block->Due()) HandOverBlock();
    return !block->Stop;
  }
  TEventSlot<TAfterExportEventParams> params(FContinueParams, this);
  CallHandler([&] { OnContinue(params->Sender, params->Continue); });
  return params->Continue;
}

void TExporterBase::DoBreathe() {
  if (!OnBreathe) return;
  if (StageBlock()) HandOverBlock();
  TEventSlot<TBreatheEventParams> params(FBreatheParams, this);
  CallHandler([&] { OnBreathe(params->Sender); });
}

bool TExporterBase::PrepareThreading(bool Wanted) {
  FThreaded = Wanted && CanRunThreaded();
  return FThreaded;
}

void TExporterBase::StartExportStage() {
  JoinStageThread();
  FStageError = nullptr;
  FStageDone.store(false, std::memory_order_release);
  if (FThreaded) {
    FEventBlock = HandOverInBlocks ? std::make_unique<TEventBlock>() : nullptr;
    FStageThreadObject = std::make_unique<TExportStage1Thread>(this);
    FStageThread.store(FStageThreadObject.get(), std::memory_order_release);
    FStageThreadObject->Start();
    return;
  }
  try {
    RunExportStage();
  } catch (...) {
    FStageDone.store(true, std::memory_order_release);
    throw;
  }
  FStageDone.store(true, std::memory_order_release);
}

void TExporterBase::WaitForExportStage(const std::function<void()>& Pump) {
  // Every hand-off of the stage thread and its end queue a call, which wakes the wait below
  // at once; the main thread never sleeps on a record's way.
  while (!StageDone()) {
    if (mainthread::ProcessPending() > 0) continue;
    if (Pump) Pump();
    else mainthread::WaitForPending(kStageWaitMs);
  }
  JoinStageThread();
  if (FStageError) std::rethrow_exception(std::exchange(FStageError, nullptr));
}

void TExporterBase::JoinStageThread() {
  if (!FStageThreadObject) return;
  FStageThreadObject->Join();
  FStageThreadObject.reset();
  FEventBlock.reset();
}

namespace {

template <class Slot>
void RunReported(TExporterBase& Exporter, Slot slot) {
  try {
    slot();
  } catch (const std::exception& e) {
    Exporter.ExportError(ExceptionClassName(e), e.what());
    throw;
  }
}

// The web requests of a slot end when nothing has moved for the advanced setting's idle
// time-out, and a request in flight asks the run whether to go on, so that Cancel interrupts
// it. A slot that fails after Cancel stopped one of its requests ends as cancelled, whatever
// the target made of the interrupted request. A scope the slot itself runs in (the wait of a
// slot run on a worker, with the Cancel of its window) is asked too.
template <class Slot>
void RunAskingContinue(TExporterBase& Exporter, Slot slot) {
  http::SetDefaultIdleTimeout(AdvWebIdleTimeoutSeconds());
  http::CancelScope* const outer = http::CancelScope::Current();
  http::CancelScope cancel([&Exporter, outer] { return !Exporter.CheckContinue() || (outer && outer->Ask()); });
  try {
    slot();
  } catch (const ECancelExport&) {
    throw;
  } catch (const std::exception&) {
    if (cancel.Cancelled()) throw ECancelExport("Export canceled");
    throw;
  }
}

}  // namespace

void TExporterBase::RunBeginExport() {
  RunReported(*this, [this] { RunAskingContinue(*this, [this] { BeginExport(); }); });
}
void TExporterBase::RunExportStage() {
  RunReported(*this, [this] {
    RunAskingContinue(*this, [this] {
      if (!StageBlock()) {
        Export();
        return;
      }
      // The events of the last block are handed over also when the stage fails; the stage's
      // own error is the one that travels.
      try {
        Export();
      } catch (...) {
        try {
          HandOverBlock();
        } catch (...) {
          // A handler's error gives way to the stage's own.
        }
        throw;
      }
      HandOverBlock();
    });
  });
}
void TExporterBase::RunAfterExport() {
  RunReported(*this, [this] { AfterExport(); });
}

void TExporterBase::RunCleanup() {
  FCleanedUp = true;
  Cleanup();
}

// ---- TExportStage1Thread ------------------------------------------------------------------

TExportStage1Thread::~TExportStage1Thread() { Join(); }

void TExportStage1Thread::Start() { FThread = std::thread([this] { Execute(); }); }

void TExportStage1Thread::Join() {
  if (FThread.joinable()) FThread.join();
}

void TExportStage1Thread::Execute() {
  try {
    Exporter->RunExportStage();
  } catch (...) {
    // The exception object itself travels, so the main thread sees its class and every field.
    Exporter->FStageError = std::current_exception();
  }
  // StageError is stored before StageDone is seen.
  Exporter->FStageThread.store(nullptr, std::memory_order_release);
  Exporter->FStageDone.store(true, std::memory_order_release);
  // Wakes the main thread waiting for the stage: an empty call, queued after the done flag.
  mainthread::Post([] {});
}

// ---- TXELT1_ExporterBase ------------------------------------------------------------------

void TXELT1_ExporterBase::SetAdapterList(IXELT1Adapter_ContactList* List) { AdapterList = List; }

// ---- class lookup -------------------------------------------------------------------------

TExporterClass TExporterClassSwitch::SelectExporterClass(TConnectorConfiguration*) const { return {}; }

TExporterPtr CreateExporterForTarget(TExportConfiguration* Configuration, int32_t TargetID) {
  TExporterClass cls = FindExporterClass(TargetID);
  if (cls.Switch) {
    TConnectorConfiguration* target = Configuration ? Configuration->Find(TargetID) : nullptr;
    cls = cls.Switch->SelectExporterClass(target);
    // A switch that selects another switch selects nothing usable.
    cls.Switch = nullptr;
  }
  TExporterPtr exporter;
  if (cls.NewPlugin) exporter = TExporterPtr(new TExportPluginWrapper(cls.NewPlugin()));
  else if (cls.NewExporter) exporter = cls.NewExporter();
  if (!exporter)
    throw Exception("This export format not implemented yet. (ID " + std::to_string(TargetID) + ")");
  exporter->TargetID = TargetID;
  exporter->Configuration = Configuration;
  if (Configuration) exporter->TargetConfiguration = Configuration->Find(TargetID);
  return exporter;
}

TTovaSkelbyPtr CreateRecordJumpHelper(TExportConfiguration* Configuration, int32_t TargetID) {
  TRecordJumpClass cls = FindRecordJumpClass(TargetID);
  if (!cls) return nullptr;
  TTovaSkelbyPtr helper = cls();
  if (helper && Configuration) helper->SetConfiguration(Configuration->Find(TargetID));
  return helper;
}

void AutoOpenTargetFolder(TConnectorConfiguration* TargetConfiguration) {
  auto* file = dynamic_cast<TSimpleTargetFileConfiguration*>(TargetConfiguration);
  if (!file || !file->AutoOpen || !file->AutoOpen->Value || !file->Path) return;
  const std::string folder = fileutils::ExtractFileDir(file->Path->Value);
  if (!folder.empty() && fileutils::DirectoryExists(folder)) ShellOpen(folder);
}
