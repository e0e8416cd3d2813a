/*
 * Implements the capture engine. An entry claims Busy in BeginRequest and copies the engine's
 * settings, exclusions, filter, script and client into a shared TCaptureRun. The entry's steps
 * then turn clipboard, HTML or CSV input into text, and StartRun either runs the capture inline or
 * hands the run to a TCaptureThread. On that thread every client call goes through Carry, which
 * posts the call to the main thread and waits on the run's mutex and condition variable until the
 * call is done or the run is cancelled. When the thread ends it posts CaptureThreadTerminated,
 * which clears Busy and sends the run's error to the caller's Done or to ShowCaptureError. The run
 * is held by shared pointers in the engine's thread and in every posted call, so a posted call can
 * still read it after the engine has gone.
 */
#include "capture/parser/engine/LumivoxEngine.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "capture/parser/engine/LVEClipboard.h"
#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/LVEHTMLContentData.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/freetext/zanFreeTextContactParser.h"
#include "capture/parser/html/LVEHTMLConverter.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "capture/parser/table/zanStringTable.h"
#include "capture/parser/table/zanTableContactParser.h"
#include "platform/mainthread.h"
#include "platform/workercall.h"

// Run modes.
constexpr int kFreeTextRun = 0;
// Chosen by CsvSteps for every CSV input, with no look at the text.
constexpr int kCsvTableRun = 1;
// Chosen by TextSteps when IsTabSeparatedTable accepts the text (HTML input reaches it too, after
// conversion); any other text stays kFreeTextRun.
constexpr int kTabTableRun = 2;

// One accepted capture: what it read of the engine at its start, its client, and the state its
// threads share.
struct TCaptureRun : std::enable_shared_from_this<TCaptureRun> {
  // The negation of the entry's Synchronous flag; it makes DocumentStep use a worker and StartRun
  // start a TCaptureThread.
  bool Threaded = false;
  bool AutoClear = false;
  bool SortAfterCapture = false;
  bool ExclusionsEnabled = false;
  bool InternalDebug = false;
  bool ExtraValues = false;
  // A copy of the engine's lists, so that editing them during a run changes only the next capture.
  TCaptureExclusions Exclusions;
  TSimpleFilter QuickFilter;
  // A copy of the script, present only when preprocessing runs.
  std::unique_ptr<TPreprocessor> Preprocessor;
  TPreprocessorErrorEvent OnPreprocessorError;
  std::shared_ptr<ICaptureEngineClient> Client;
  // The caller that waits for the outcome of a threaded run (see CaptureFromTextFor); it, and
  // not the error display, hears the run's error.
  TCaptureEngine::TCaptureDone Done;

  std::string SourceURL;
  int RunMode = kFreeTextRun;
  std::string Text;
  // The client's mark of its record before the run; RunCapture returns the cursor there and
  // EndSteps frees it.
  TBookmark Bookmark = 0;
  // Written by the capture thread just before it posts the termination handler, and read there by
  // CaptureThreadTerminated.
  std::exception_ptr FatalError;

  // Set on the main thread when the engine goes away; wakes a carried call's wait.
  std::atomic<bool> Cancelled{false};
  std::mutex Lock;
  std::condition_variable Wake;

  // Setting the flag under Lock before notifying means a Carry waiting on Wake cannot test the
  // predicate, miss the change and then sleep through the notification.
  void Cancel() {
    {
      std::lock_guard<std::mutex> guard(Lock);
      Cancelled = true;
    }
    Wake.notify_all();
  }
};

namespace {

// The run whose capture thread this is.
thread_local TCaptureRun* tCurrentRun = nullptr;

// Clears Busy when an entry ends without handing its capture to a thread.
struct TBusyGuard {
  std::atomic<bool>& Busy;
  bool Keep = false;
  ~TBusyGuard() {
    if (!Keep) Busy = false;
  }
};

// Shared by the waiting capture thread and the posted call; Done is written under the run's Lock
// so the wait's predicate sees it.
struct TCarriedCall {
  bool Done = false;
  std::exception_ptr Error;
};

// The one exception a cancelled run raises, from Carry and RunPreprocessor; PreprocessText and
// PreprocessTable let it through rather than asking about it.
[[noreturn]] void RaiseCancelled() { throw ECaptureCancelled("Capture cancelled"); }

}  // namespace

// The thread of one threaded capture.
class TCaptureThread {
public:
  TCaptureThread(TCaptureEngine& Engine, std::shared_ptr<TCaptureRun> Run) : FEngine(Engine), FRun(std::move(Run)) {}
  // Joins; the main thread destroys the object only after Execute has posted its handler, or after
  // the engine's destructor cancelled the run.
  ~TCaptureThread() { WaitFor(); }
  TCaptureThread(const TCaptureThread&) = delete;
  TCaptureThread& operator=(const TCaptureThread&) = delete;

  // The lambda captures this, so the object must stay where it is; the engine holds it in a
  // unique_ptr.
  void Start() { FThread = std::thread([this] { Execute(); }); }
  void WaitFor() {
    if (FThread.joinable()) FThread.join();
  }
  void Cancel() { FRun->Cancel(); }

private:
  // EndSteps runs even when the capture failed, so the client's BeginUpdate from StartRun is
  // matched and the bookmark freed; the first error is the one kept.
  void Execute() {
    tCurrentRun = FRun.get();
    std::exception_ptr fatal;
    try {
      FEngine.RunCapture(*FRun);
    } catch (...) {
      fatal = std::current_exception();
    }
    try {
      FEngine.EndSteps(*FRun);
    } catch (...) {
      if (!fatal) fatal = std::current_exception();
    }
    FRun->FatalError = fatal;
    tCurrentRun = nullptr;
    // The termination handler, on the main thread; an engine that went away hears nothing.
    TCaptureEngine* engine = &FEngine;
    std::shared_ptr<TCaptureRun> run = FRun;
    mainthread::Post([engine, run] {
      if (!run->Cancelled) engine->CaptureThreadTerminated(run);
    });
  }

  TCaptureEngine& FEngine;
  std::shared_ptr<TCaptureRun> FRun;
  std::thread FThread;
};

// ---- TCaptureEngineBase ----

TCaptureEngineBase::TCaptureEngineBase() { CreateSharedParser(); }

TCaptureEngineBase::~TCaptureEngineBase() = default;

// Turns off the extractor's own passes for addresses, titles, e-mail, web addresses, phones and
// the like, keeps contact parsing on, and allows duplicate names and skips city checks.
void TCaptureEngineBase::CreateSharedParser() {
  FSharedParser = std::make_unique<TixoParser>();
  TixoParser& parser = *FSharedParser;
  parser.NameSettings().IgnoreWordWord1000 = false;
  TixoParserParserSettings& passes = parser.ParserSettings();
  passes.ParseAddress = false;
  passes.ParseTitles = false;
  passes.ParseNameTitles = false;
  passes.ParseEmails = false;
  passes.ParseUrls = false;
  passes.ParsePhones = false;
  passes.ParseReloTravel = false;
  passes.ParseCitizenship = false;
  parser.DocumentType = ixodtUnknown;
  parser.DocumentHasTags = false;
  parser.QuickEmailsParsing = true;
  parser.SetAction(ixopaNone);
  parser.ContactsEnabled = true;
  parser.DisableCityChecking = true;
  parser.NameSettings().AllowDuplicates = true;
}

void TCaptureEngineBase::MergeDuplicatePair(TzanContactList& List) { MergeDuplicateContactPair(List); }

// ---- TCaptureEngine ----

TCaptureEngine::TCaptureEngine()
    : FPreprocessor(std::make_unique<TPreprocessor>()), FContacts(std::make_unique<TzanContactList>()) {}

// Cancel comes first: it wakes a Carry wait, which then throws, and it sets the flag the parser
// polls, so the join below can end; the flag also silences the termination handler.
TCaptureEngine::~TCaptureEngine() {
  if (FCaptureThread) {
    FCaptureThread->Cancel();
    FCaptureThread->WaitFor();
    FCaptureThread.reset();
  }
}

bool TCaptureEngine::IsContactExcluded(const TzanContact& Contact) const {
  return ExclusionsEnabled && FExclusions.IsContactExcluded(Contact);
}

bool TCaptureEngine::IsContactAccepted(const TzanContact& Contact) const {
  return !IsContactExcluded(Contact) && QuickFilter.Passes(Contact);
}

// Same test as IsContactAccepted, but on the run's copies, so edits made while the run goes on do
// not count.
bool TCaptureEngine::Accepts(const TCaptureRun& Run, const TzanContact& Contact) const {
  return !(Run.ExclusionsEnabled && Run.Exclusions.IsContactExcluded(Contact)) && Run.QuickFilter.Passes(Contact);
}

// ---- Entries ----

std::shared_ptr<TCaptureRun> TCaptureEngine::BeginRequest(bool Synchronous, TCaptureDone Done) {
  bool idle = false;
  // Atomically claims Busy (false to true); when it is already set the entry is refused with null,
  // before anything else is touched.
  if (!FBusy.compare_exchange_strong(idle, true)) return nullptr;
  TBusyGuard guard{FBusy};
  FThreaded = !Synchronous;
  // The last-input fields and the page address are cleared for each accepted request, so a
  // clipboard capture without HTML leaves SourceURL empty.
  FLastText.clear();
  FLastHTML.clear();
  FLastCSV.clear();
  FSourceURL.clear();
  auto run = std::make_shared<TCaptureRun>();
  run->Threaded = !Synchronous;
  run->AutoClear = AutoClear;
  run->SortAfterCapture = SortAfterCapture;
  run->ExclusionsEnabled = ExclusionsEnabled;
  run->InternalDebug = InternalDebug;
  run->ExtraValues = ExtraValues;
  run->Exclusions = FExclusions;
  run->QuickFilter.Assign(&QuickFilter);
  // With no clone, PreprocessText and PreprocessTable skip the script; an empty script is treated
  // as off.
  if (PreprocessorEnabled && !FPreprocessor->IsEmpty()) run->Preprocessor = FPreprocessor->Clone();
  run->OnPreprocessorError = OnPreprocessorError;
  run->Client = FClient;
  run->Done = std::move(Done);
  // Busy stays set on return; Request's own guard takes it over.
  guard.Keep = true;
  return run;
}

// Any exception from Steps passes to the caller and Request's guard clears Busy. A synchronous run
// has finished when Steps returns, so Busy clears then; a started thread keeps it.
bool TCaptureEngine::Request(bool Synchronous, TCaptureDone Done,
                             const std::function<void(const std::shared_ptr<TCaptureRun>&)>& Steps) {
  auto run = BeginRequest(Synchronous, std::move(Done));
  if (!run) return false;
  TBusyGuard guard{FBusy};
  Steps(run);
  // A threaded capture keeps Busy until its termination handler has run.
  guard.Keep = FCaptureThread != nullptr;
  return true;
}

// A null Done sends a threaded run's error to ShowCaptureError.
bool TCaptureEngine::CaptureFromClipboard(bool Synchronous) { return RequestClipboard(Synchronous, nullptr); }
bool TCaptureEngine::CaptureFromText(const std::string& Text, bool Synchronous) {
  return RequestText(Text, Synchronous, nullptr);
}
bool TCaptureEngine::CaptureFromHTML(const std::string& Html, bool Synchronous) {
  return RequestHTML(Html, Synchronous, nullptr);
}
bool TCaptureEngine::CaptureFromCSV(const std::string& Csv, bool Synchronous) {
  return RequestCSV(Csv, Synchronous, nullptr);
}

// These entries are always threaded; Done makes StartRun add the MoveLast a synchronous run makes.
bool TCaptureEngine::CaptureFromClipboardFor(TCaptureDone Done) { return RequestClipboard(false, std::move(Done)); }
bool TCaptureEngine::CaptureFromTextFor(std::string Text, TCaptureDone Done) {
  return RequestText(std::move(Text), false, std::move(Done));
}
bool TCaptureEngine::CaptureFromHTMLFor(std::string Html, TCaptureDone Done) {
  return RequestHTML(std::move(Html), false, std::move(Done));
}
bool TCaptureEngine::CaptureFromCSVFor(std::string Csv, TCaptureDone Done) {
  return RequestCSV(std::move(Csv), false, std::move(Done));
}

bool TCaptureEngine::RequestClipboard(bool Synchronous, TCaptureDone Done) {
  return Request(Synchronous, std::move(Done), [&](const std::shared_ptr<TCaptureRun>& run) {
    if (!OpenClipboardWithRetries(4, 50)) throw ELumivoxUser("Cannot open clipboard");
    std::unique_ptr<TClipboardContent> content;
    // The clipboard is closed on both paths before anything is parsed, so it is not held during
    // the capture.
    try {
      content = ReadClipboardContent();
    } catch (...) {
      CloseClipboardNow();
      throw;
    }
    CloseClipboardNow();
    if (!content) throw EClipboardEmpty("Clipboard contains no text to capture.");
    // CSV wins over HTML, and HTML over plain text, when the clipboard holds several formats.
    if (content->HasCSV) {
      FInputKind = cikCSV;
      CsvSteps(run, std::move(content->CSV));
    } else if (content->HasHTML) {
      FInputKind = cikHTML;
      // Parse splits the clipboard's HTML into the page address and the fragment; this is the only
      // place SourceURL gets a value.
      THTMLContentData data;
      data.Parse(content->HTML);
      FSourceURL = data.SourceURL;
      HtmlSteps(run, std::move(data.Fragment));
    } else {
      FInputKind = cikText;
      TextSteps(run, std::move(content->Text));
    }
  });
}

bool TCaptureEngine::RequestText(std::string Text, bool Synchronous, TCaptureDone Done) {
  return Request(Synchronous, std::move(Done), [&](const std::shared_ptr<TCaptureRun>& run) {
    FInputKind = cikText;
    TextSteps(run, std::move(Text));
  });
}

bool TCaptureEngine::RequestHTML(std::string Html, bool Synchronous, TCaptureDone Done) {
  return Request(Synchronous, std::move(Done), [&](const std::shared_ptr<TCaptureRun>& run) {
    FInputKind = cikHTML;
    HtmlSteps(run, std::move(Html));
  });
}

bool TCaptureEngine::RequestCSV(std::string Csv, bool Synchronous, TCaptureDone Done) {
  return Request(Synchronous, std::move(Done), [&](const std::shared_ptr<TCaptureRun>& run) {
    FInputKind = cikCSV;
    CsvSteps(run, std::move(Csv));
  });
}

// Takes Busy like an entry because it uses the shared extractor; it runs on the calling thread and
// calls the client directly, not through Carry.
bool TCaptureEngine::ParseSingleContact(const std::string& Text) {
  bool idle = false;
  if (!FBusy.compare_exchange_strong(idle, true)) return false;
  TBusyGuard guard{FBusy};
  TzanFreeTextContactParser parser;
  parser.CallProcessMessages = IsMainThread();
  parser.SetixoParser(SharedParser());
  parser.ExtraValues = ExtraValues;
  parser.SetText(Text);
  parser.PeopleOnly = false;
  parser.Parse();
  // No contact found raises EAbort; the guard clears Busy on the way out.
  const TzanContact* first = parser.Contacts().GetCount() > 0 ? parser.Contacts().GetItem(0) : nullptr;
  if (!first) throw EAbort();
  if (auto client = FClient) client->UpdateCurrentContact(*first);
  return true;
}

void TCaptureEngine::TextSteps(const std::shared_ptr<TCaptureRun>& Run, std::string Text) {
  // The client may rewrite Text before the copy and the tab scan see it.
  CallClient(*Run, [&](ICaptureEngineClient& c) { c.PreprocessInput(Text, cikText); });
  // The copy and the scan read the whole text; the engine takes the copy on the main thread.
  std::string last;
  int runMode = kFreeTextRun;
  DocumentStep(*Run, [&] {
    // The copy goes into a local: the step may run on a worker, and FLastText is written back on
    // this thread only.
    last = Text;
    if (IsTabSeparatedTable(Text)) runMode = kTabTableRun;
  });
  FLastText = std::move(last);
  StartRun(Run, runMode, std::move(Text));
}

void TCaptureEngine::CsvSteps(const std::shared_ptr<TCaptureRun>& Run, std::string Csv) {
  CallClient(*Run, [&](ICaptureEngineClient& c) { c.PreprocessInput(Csv, cikCSV); });
  FLastCSV = Csv;
  StartRun(Run, kCsvTableRun, std::move(Csv));
}

void TCaptureEngine::HtmlSteps(const std::shared_ptr<TCaptureRun>& Run, std::string Html) {
  // Stored before PreprocessInput, so LastHTML holds the input before the client's rewriting.
  FLastHTML = Html;
  CallClient(*Run, [&](ICaptureEngineClient& c) { c.PreprocessInput(Html, cikHTML); });
  std::string text;
  // A local copy, so the worker step reads no engine field.
  const std::string sourceURL = FSourceURL;
  DocumentStep(*Run, [&] { text = ConvertHTMLForCapture(Html, sourceURL); });
  // The converted text takes the text path, so the client's PreprocessInput is called again, this
  // time with cikText.
  TextSteps(Run, std::move(text));
}

void TCaptureEngine::DocumentStep(const TCaptureRun& Run, const std::function<void()>& Step) {
  if (!Run.Threaded) {
    Step();
    return;
  }
  // The caller waits in WaitForApplicationMessages while the step runs on a worker, so the main
  // thread keeps handling messages.
  workercall::TWait wait;
  wait.Pump = WaitForApplicationMessages;
  workercall::Run(Step, wait);
}

// ---- The run ----

void TCaptureEngine::StartRun(const std::shared_ptr<TCaptureRun>& Run, int RunMode, std::string Text) {
  Run->RunMode = RunMode;
  Run->Text = std::move(Text);
  Run->SourceURL = FSourceURL;
  TCaptureRun& run = *Run;
  // Synchronous: MoveLast then GetBookmark marks the old last record, so after the body
  // GotoBookmark and MoveNext land on the first new one. EndSteps runs on success and failure
  // alike.
  if (!run.Threaded) {
    CallClient(run, [](ICaptureEngineClient& c) { c.BeginUpdate(); });
    CallClient(run, [](ICaptureEngineClient& c) { c.MoveLast(); });
    CallClient(run, [&](ICaptureEngineClient& c) { run.Bookmark = c.GetBookmark(); });
    try {
      RunCapture(run);
    } catch (...) {
      EndSteps(run);
      throw;
    }
    EndSteps(run);
    return;
  }
  // A threaded run keeps the client's current record: it does not move to the last one first.
  // A caller's run makes a synchronous run's calls, so its cursor lands on the first new record.
  CallClient(run, [](ICaptureEngineClient& c) { c.BeginUpdate(); });
  if (run.Done) CallClient(run, [](ICaptureEngineClient& c) { c.MoveLast(); });
  CallClient(run, [&](ICaptureEngineClient& c) { run.Bookmark = c.GetBookmark(); });
  try {
    // These calls run on the main thread, where tCurrentRun is null, so Carry calls the client
    // directly.
    FCaptureThread = std::make_unique<TCaptureThread>(*this, Run);
    FCaptureThread->Start();
  } catch (...) {
    FCaptureThread.reset();
    EndSteps(run);
    throw;
  }
}

void TCaptureEngine::RunCapture(TCaptureRun& Run) {
  CaptureBody(Run);
  bool back = false;
  // GotoBookmark answers false when the marked record is gone, and the cursor then goes to the
  // first record.
  CallClient(Run, [&](ICaptureEngineClient& c) { back = c.GotoBookmark(Run.Bookmark); });
  // On the first new record, or the first of all when the old one is gone.
  if (back)
    CallClient(Run, [](ICaptureEngineClient& c) { c.MoveNext(); });
  else
    CallClient(Run, [](ICaptureEngineClient& c) { c.MoveFirst(); });
}

void TCaptureEngine::EndSteps(TCaptureRun& Run) {
  CallClient(Run, [](ICaptureEngineClient& c) { c.EndUpdate(); });
  CallClient(Run, [&](ICaptureEngineClient& c) { c.FreeBookmark(Run.Bookmark); });
}

void TCaptureEngine::CaptureBody(TCaptureRun& Run) {
  // Taken once here: it decides whether the parsers call CallProcessMessages and whether the
  // hand-over loop pumps messages.
  const bool onMainThread = IsMainThread();
  CallClient(Run, [](ICaptureEngineClient& c) { c.BeginUpdate(); });
  CallClient(Run, [](ICaptureEngineClient& c) { c.ShowStatus("Capturing Contacts"); });
  CallClient(Run, [](ICaptureEngineClient& c) { c.BeginBusy(); });
  auto finalSteps = [&] {
    CallClient(Run, [](ICaptureEngineClient& c) { c.HideStatus(); });
    CallClient(Run, [](ICaptureEngineClient& c) { c.EndUpdate(); });
    CallClient(Run, [](ICaptureEngineClient& c) { c.EndBusy(); });
  };
  try {
    ParseAndReport(Run, onMainThread);
  } catch (...) {
    finalSteps();
    throw;
  }
  finalSteps();
}

// Returns false only when preprocessing failed and the handler did not choose to go on; a capture
// that keeps no contact throws instead.
bool TCaptureEngine::ParseAndReport(TCaptureRun& Run, bool OnMainThread) {
  std::unique_ptr<TzanContactParser> parser;
  const TStringList* report = nullptr;
  if (Run.RunMode == kFreeTextRun) {
    auto freeText = std::make_unique<TzanFreeTextContactParser>();
    freeText->CallProcessMessages = OnMainThread;
    freeText->SetixoParser(SharedParser());
    freeText->ExtraValues = Run.ExtraValues;
    // A copy, so the script's result never replaces the run's text.
    std::string text = Run.Text;
    if (!PreprocessText(Run, text)) return false;
    freeText->SetText(text);
    freeText->ReportEnabled = Run.InternalDebug;
    report = &freeText->ReportLines;
    parser = std::move(freeText);
  } else {
    auto tabular = std::make_unique<TzanTableContactParser>();
    std::unique_ptr<TzanStringTable> table =
        Run.RunMode == kTabTableRun ? LoadTabbedTextTable(Run.Text) : LoadCsvTextTable(Run.Text);
    table->DeleteEmptyRows();
    table->DeleteEmptyColumns();
    if (!PreprocessTable(Run, *table)) return false;
    tabular->SetTable(*table);
    table.reset();
    tabular->SetixoParser(SharedParser());
    tabular->CallProcessMessages = OnMainThread;
    tabular->ReportEnabled = Run.InternalDebug;
    report = &tabular->ReportLines;
    parser = std::move(tabular);
  }
  // The parse polls the run's flag, which is how the engine's destructor stops a long parse.
  parser->SetCancelFlag(&Run.Cancelled);
  parser->Parse();

  int32_t count = 0;
  CallClient(Run, [](ICaptureEngineClient& c) { c.ShowStatus("Loading Contacts"); });
  TzanContactList& list = parser->Contacts();
  // Sorting comes before merging, so MergeDuplicatePair and ContactsParsed see the sorted list.
  if (Run.SortAfterCapture) list.Sort(CompareContactsByName);
  MergeDuplicatePair(list);
  CallClient(Run, [&](ICaptureEngineClient& c) { c.ContactsParsed(list); });
  // Table rows carry no page address.
  const bool setsSourceURL = Run.RunMode == kFreeTextRun;
  // Pointers into the parser's list; they are read before ExtractContacts takes the list.
  std::vector<TzanContact*> kept;
  for (int i = 0; i < list.GetCount(); ++i) {
    TzanContact* contact = list.GetItem(i);
    if (!contact) continue;
    if (setsSourceURL) contact->SourceUrl = Run.SourceURL;
    if (Accepts(Run, *contact)) kept.push_back(contact);
  }
  // The records the capture replaces go only once there is a contact to take their place.
  if (Run.AutoClear && !kept.empty()) CallClient(Run, [](ICaptureEngineClient& c) { c.ClearRecords(); });
  for (TzanContact* contact : kept) {
    CallClient(Run, [&](ICaptureEngineClient& c) { c.AddContact(*contact); });
    ++count;
    if (OnMainThread) PumpApplicationMessages();
  }
  if (Run.InternalDebug) CallClient(Run, [&](ICaptureEngineClient& c) { c.ShowParserReport(*report); });
  // Example: 3 contacts parsed and all excluded gives "No contacts found\r(3 were removed by
  // exclusions and/or filters)".
  if (count == 0) {
    const int found = list.GetCount();
    if (found == 0) throw ENoContactsFound("No contacts found");
    if (found == 1) throw ENoContactsFound("No contacts found\r(1 was removed by exclusions and/or filters)");
    throw ENoContactsFound("No contacts found\r(" + std::to_string(found) +
                           " were removed by exclusions and/or filters)");
  }
  // ParseTime is in milliseconds: 1250 becomes 1.25 seconds.
  const double seconds = parser->ParseTime / 1000.0;
  CallClient(Run, [&](ICaptureEngineClient& c) { c.ReportCaptureStats(count, seconds); });
  // Contacts belongs to the main thread, where the program reads it.
  Carry(Run, [&] { FContacts = parser->ExtractContacts(); });
  CallClient(Run, [&](ICaptureEngineClient& c) { c.CaptureFinished(count, false); });
  return true;
}

// ---- Preprocessing ----

bool TCaptureEngine::PreprocessText(TCaptureRun& Run, std::string& Text) {
  if (!Run.Preprocessor) return true;
  CallClient(Run, [](ICaptureEngineClient& c) { c.ShowStatus("Pre- processing"); });
  try {
    // On an exception Text keeps its value, so a run whose handler chooses to go on parses the
    // text as it was before the script.
    Text = RunPreprocessor(Run, Text);
  } catch (const ECaptureCancelled&) {
    throw;
  } catch (const std::exception& e) {
    return AskPreprocessorError(Run, e.what());
  }
  CallClient(Run, [](ICaptureEngineClient& c) { c.ShowStatus("Capturing Contacts"); });
  return true;
}

bool TCaptureEngine::PreprocessTable(TCaptureRun& Run, TzanStringTable& Table) {
  if (!Run.Preprocessor) return true;
  CallClient(Run, [](ICaptureEngineClient& c) { c.ShowStatus("Pre- processing"); });
  try {
    // PreprocessTableCells leaves the table as it was when a cell fails, so going on uses the
    // unprocessed cells.
    PreprocessTableCells(Table, [&](const std::string& cell) { return RunPreprocessor(Run, cell); });
  } catch (const ECaptureCancelled&) {
    throw;
  } catch (const std::exception& e) {
    return AskPreprocessorError(Run, e.what());
  }
  return true;
}

std::string TCaptureEngine::RunPreprocessor(TCaptureRun& Run, const std::string& Text) {
  std::function<void()> pump;
  // Messages are pumped during the wait only on the main thread; on the capture thread pump stays
  // empty.
  if (IsMainThread()) pump = PumpApplicationMessages;
  // The script borrows the run's copy of it, so the wait goes on until it ends, also when the
  // capture is being cancelled.
  TPreprocessorOutcome outcome = Run.Preprocessor->RunThreadedAndWait(Text, pump);
  // Tested after the wait, so a cancelled run ends as cancelled even when the script succeeded.
  if (Run.Cancelled) RaiseCancelled();
  if (outcome.Failed) throw EPreprocessorError(outcome.Text);
  return std::move(outcome.Text);
}

bool TCaptureEngine::AskPreprocessorError(TCaptureRun& Run, const std::string& Message) {
  bool ignore = false;
  // Carried to the main thread; with no handler ignore stays false and the capture ends silently.
  if (Run.OnPreprocessorError) Carry(Run, [&] { Run.OnPreprocessorError(this, Message, ignore); });
  return ignore;
}

// Example: for a 2 by 3 table, Run sees cells (0,0), (0,1), (0,2), then (1,0), (1,1), (1,2).
void PreprocessTableCells(TzanStringTable& Table, const std::function<std::string(const std::string&)>& Run) {
  TzanStringTable work;
  work.Assign(&Table);
  for (int32_t row = 0; row < work.GetRowCount(); ++row)
    for (int32_t column = 0; column < work.ColumnCount(); ++column)
      work.SetCell(row, column, Run(work.GetCell(row, column)));
  Table.Assign(&work);
}

// ---- Reaching the client ----

void TCaptureEngine::Carry(TCaptureRun& Run, const std::function<void()>& Call) {
  // Only the run's own capture thread posts; any other thread, the main thread included, calls
  // Call at once.
  if (tCurrentRun != &Run) {
    Call();
    return;
  }
  if (Run.Cancelled) RaiseCancelled();
  auto carried = std::make_shared<TCarriedCall>();
  std::shared_ptr<TCaptureRun> run = Run.shared_from_this();
  // Call is passed by address and not copied: it lives on this thread's stack until the wait below
  // ends.
  const std::function<void()>* call = &Call;
  mainthread::Post([run, carried, call] {
    // Cancelled runs on this thread too: when it is not set, the capture thread still waits and
    // the call's objects are alive; when it is, they may be gone.
    if (run->Cancelled) return;
    try {
      (*call)();
    } catch (...) {
      carried->Error = std::current_exception();
    }
    {
      // Done is set under the lock so the waiting predicate cannot miss it.
      std::lock_guard<std::mutex> guard(run->Lock);
      carried->Done = true;
    }
    run->Wake.notify_all();
  });
  std::unique_lock<std::mutex> lock(Run.Lock);
  Run.Wake.wait(lock, [&] { return carried->Done || Run.Cancelled; });
  // A cancelled run raises here even if the posted call has not yet run; the call then sees
  // Cancelled and does nothing.
  if (!carried->Done) RaiseCancelled();
  lock.unlock();
  // A client exception is thrown again on the capture thread, where the run's own handling takes
  // it.
  if (carried->Error) std::rethrow_exception(carried->Error);
}

void TCaptureEngine::CallClient(TCaptureRun& Run, const std::function<void(ICaptureEngineClient&)>& Call) {
  // Without a client every call is skipped, including those that would set Bookmark or back, which
  // keep their defaults.
  if (!Run.Client) return;
  ICaptureEngineClient& client = *Run.Client;
  Carry(Run, [&] { Call(client); });
}

void TCaptureEngine::CaptureThreadTerminated(const std::shared_ptr<TCaptureRun>& Run) {
  // Moving Done out and clearing it before the call means a capture requested from inside Done
  // starts with no Done left behind.
  if (Run->Done) {
    // The engine is idle again before its caller hears, so that the caller may start the next.
    {
      TBusyGuard guard{FBusy};
      std::unique_ptr<TCaptureThread> ended = std::move(FCaptureThread);
      // Resetting joins the thread, which has already posted this handler, so the join ends as
      // soon as Execute returns.
      ended.reset();
    }
    TCaptureDone done = std::move(Run->Done);
    Run->Done = nullptr;
    done(Run->FatalError);
    return;
  }
  // This guard clears Busy only when the function returns, after ShowCaptureError has run.
  TBusyGuard guard{FBusy};
  std::unique_ptr<TCaptureThread> ended = std::move(FCaptureThread);
  ended.reset();
  ShowCaptureError(Run->FatalError);
}
