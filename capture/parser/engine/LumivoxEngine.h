#pragma once
// The capture engine: one piece of input (the clipboard, a plain text, an HTML fragment or CSV
// text) into contacts, handed one by one to its client.
//
// A capture prepares the input (clipboard formats, the client's rewriting, HTML to text),
// chooses the free-text or the table parser, runs the user's preprocessing script when it is
// on, parses, sorts and merges, shows the client the whole list, passes each contact through the
// exclusions and the quick filter, hands the kept ones over and reports the statistics.
//
// Threads. The entries are called on the main thread. A synchronous capture runs there and
// calls its client directly; a threaded one runs on a capture thread, and every client call it
// makes is carried to the main thread, which runs it between its messages while the capture
// thread waits (the main thread must keep pumping platform/mainthread). Before a threaded
// capture's thread starts, the entry converts and examines the document on a worker and waits
// for it in WaitForApplicationMessages, so the main thread serves meanwhile; the engine is Busy
// all along, so an entry called from that wait is refused. A capture reads the
// settings, the exclusion lists, the quick filter, the preprocessing script and the client once,
// at its start: changes made while it runs apply to the next one. The shared field extractor
// serves one parse at a time.
//
// While a capture runs the engine is Busy and every entry refuses a new request at once,
// touching neither the clipboard nor the client, and answers false; callers that must report
// failure (automation) tell a refusal from a capture that way. Destroying the engine while a
// threaded capture runs cancels the capture (its client hears nothing more) and waits for its
// thread.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "capture/parser/engine/LVEExclusions.h"
#include "capture/parser/engine/LVESimpleFilters.h"
#include "components/records/zanContact.h"
#include "platform/classes.h"

class TixoParser;
class TPreprocessor;
class TzanStringTable;
class TCaptureEngine;
class TCaptureThread;
struct TCaptureRun;

// The kind of a capture's input (InputKind, and the kind PreprocessInput is told).
enum TCaptureInputKind : uint8_t { cikText = 0, cikHTML = 1, cikCSV = 2 };

// A client's mark of one of its records, opaque to the engine.
using TBookmark = std::uintptr_t;

// Everything the engine tells or asks its client. The engine holds a counted reference.
class ICaptureEngineClient {
public:
  virtual ~ICaptureEngineClient() = default;

  virtual void MoveNext() = 0;
  // Part of the cursor set; the engine does not call it.
  virtual void MovePrior() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveLast() = 0;
  // A mark of the current record, handed back only to GotoBookmark and FreeBookmark.
  virtual TBookmark GetBookmark() = 0;
  // True when the mark still names a record and the cursor moved there.
  virtual bool GotoBookmark(TBookmark Bookmark) = 0;
  virtual void FreeBookmark(TBookmark Bookmark) = 0;
  // Display updates of the records stop; calls nest.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Empties the records; a capture that replaces them asks just before its first contact.
  virtual void ClearRecords() = 0;
  // Shows or replaces the status text.
  virtual void ShowStatus(const std::string& Text) = 0;
  virtual void HideStatus() = 0;
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // Appends one record; the contact stays the engine's, the client copies what it keeps.
  virtual void AddContact(const TzanContact& Contact) = 0;
  virtual void ReportCaptureStats(int32_t Count, double Seconds) = 0;
  // The parser's debug report (only with InternalDebug); the list stays the parser's.
  virtual void ShowParserReport(const TStringList& Lines) = 0;
  // Overwrites the current record (parsing one record again).
  virtual void UpdateCurrentContact(const TzanContact& Contact) = 0;
  // The engine always passes false as the flag.
  virtual void CaptureFinished(int32_t Count, bool Flag) = 0;
  // The whole parsed list, sorted and merged, before the exclusions; the client may change it.
  virtual void ContactsParsed(TzanContactList& Contacts) = 0;
  // May rewrite the raw input before it is parsed.
  virtual void PreprocessInput(std::string& Text, uint8_t Kind) = 0;
};

// Asks whether a capture goes on without preprocessing after the script failed (Ignore true)
// or ends silently (Ignore false, as on entry). Runs on the main thread.
using TPreprocessorErrorEvent =
    std::function<void(TCaptureEngine* Sender, const std::string& Message, bool& Ignore)>;

// The field extractor every parser of the engine shares.
class TCaptureEngineBase : public TObject {
public:
  TCaptureEngineBase();
  ~TCaptureEngineBase() override;
  TCaptureEngineBase(const TCaptureEngineBase&) = delete;
  TCaptureEngineBase& operator=(const TCaptureEngineBase&) = delete;

  TixoParser* SharedParser() const { return FSharedParser.get(); }

protected:
  // Creates SharedParser for the names the contact parsers ask of it: their own scanners find
  // addresses, phones, e-mail and web addresses.
  virtual void CreateSharedParser();
  // Merges a two-contact result that describes one person, or a person and his company.
  virtual void MergeDuplicatePair(TzanContactList& List);

  std::unique_ptr<TixoParser> FSharedParser;
};

class TCaptureEngine : public TCaptureEngineBase {
public:
  TCaptureEngine();
  // Cancels a running threaded capture and waits for its thread.
  ~TCaptureEngine() override;

  // Synchronous runs the whole capture on the calling thread; otherwise it runs on a capture
  // thread and the entry returns at once. False when refused because a capture runs.
  bool CaptureFromClipboard(bool Synchronous);
  bool CaptureFromText(const std::string& Text, bool Synchronous);
  // The HTML of a page or fragment, without the clipboard's header.
  bool CaptureFromHTML(const std::string& Html, bool Synchronous);
  bool CaptureFromCSV(const std::string& Csv, bool Synchronous);

  // The outcome of a capture whose caller waits for it: null when the capture succeeded (or
  // ended silently after a preprocessing failure), else its error.
  using TCaptureDone = std::function<void(std::exception_ptr Error)>;
  // Captures for a caller that waits for the outcome without holding the main thread (an
  // automation client): the client hears a synchronous capture's calls in its order (so the
  // cursor lands on the first new record), but the run goes on a capture thread as a threaded
  // one does, every client call carried to the main thread. Done runs on the main thread once
  // the run has ended and the engine is idle again, with the run's error, which nothing else
  // shows. False when refused because a capture runs; an error raised before the run's thread
  // starts (the clipboard cannot be opened, say) passes to the caller. Done is not called in
  // either case, nor when the engine goes away first.
  bool CaptureFromClipboardFor(TCaptureDone Done);
  bool CaptureFromTextFor(std::string Text, TCaptureDone Done);
  bool CaptureFromHTMLFor(std::string Html, TCaptureDone Done);
  bool CaptureFromCSVFor(std::string Csv, TCaptureDone Done);
  // Parses one record's text again and hands the first contact found to the client's
  // UpdateCurrentContact; none found is a silent abort (EAbort). It shares the field extractor
  // with the captures, so while one runs it is refused (false), and a capture requested during
  // it is refused too.
  bool ParseSingleContact(const std::string& Text);

  // Settings, copied from the program settings by the owner.
  bool IncludePhoneType = false;        // carried for the client
  bool SortAfterCapture = false;        // sort by name before reporting
  bool NormalizeCaseInNames = false;    // carried for the client
  bool NameAbbrevsHavePeriods = false;  // carried for the client
  bool ExclusionsEnabled = false;       // apply the exclusion lists
  bool PreprocessorEnabled = false;     // run the script when it is not empty
  // The capture replaces the client's records: they are cleared once the capture has a contact
  // to hand over, so a capture that finds none leaves them as they were.
  bool AutoClear = false;
  bool InternalDebug = false;           // the parsers' debug report goes to the client
  bool ExtraValues = false;             // label and value lines become extra values
  bool AutoDetectCustomFields = false;  // carried for the client
  TPreprocessorErrorEvent OnPreprocessorError;
  // Requirements a contact must meet to be kept; none set at creation.
  TSimpleFilter QuickFilter;

  void SetNameExclusions(std::string_view Text) { FExclusions.SetNameExclusions(Text); }
  void SetEmailExclusions(std::string_view Text) { FExclusions.SetEmailExclusions(Text); }
  void SetPhoneExclusions(std::string_view Text) { FExclusions.SetPhoneExclusions(Text); }
  void SetCompanyExclusions(std::string_view Text) { FExclusions.SetCompanyExclusions(Text); }
  const std::string& NameExclusions() const { return FExclusions.NameExclusions(); }
  const std::string& EmailExclusions() const { return FExclusions.EmailExclusions(); }
  const std::string& PhoneExclusions() const { return FExclusions.PhoneExclusions(); }
  const std::string& CompanyExclusions() const { return FExclusions.CompanyExclusions(); }
  // With exclusions on, whether a list excludes the contact.
  bool IsContactExcluded(const TzanContact& Contact) const;
  // Not excluded and passing the quick filter.
  bool IsContactAccepted(const TzanContact& Contact) const;

  // The user's script; the owner loads and edits it between captures.
  TPreprocessor& Preprocessor() { return *FPreprocessor; }

  void SetClient(std::shared_ptr<ICaptureEngineClient> Value) { FClient = std::move(Value); }
  std::shared_ptr<ICaptureEngineClient> Client() const { return FClient; }

  // The input of the last accepted request, after the client's rewriting (LastHTML before it;
  // for HTML, LastText is the converted text).
  const std::string& LastCSV() const { return FLastCSV; }
  const std::string& LastText() const { return FLastText; }
  const std::string& LastHTML() const { return FLastHTML; }
  // The address of the page the clipboard's HTML came from; empty for other input.
  const std::string& SourceURL() const { return FSourceURL; }
  uint8_t InputKind() const { return FInputKind; }
  // Every contact of the last capture that reported one, also those the exclusions removed.
  const TzanContactList& Contacts() const { return *FContacts; }
  bool Busy() const { return FBusy.load(); }

protected:
  // Owned by the engine; replaced only between captures.
  std::unique_ptr<TPreprocessor> FPreprocessor;

private:
  friend class TCaptureThread;

  // Entry steps: the test of Busy and the copy of the settings, then the entry's own steps.
  std::shared_ptr<TCaptureRun> BeginRequest(bool Synchronous, TCaptureDone Done);
  bool Request(bool Synchronous, TCaptureDone Done,
               const std::function<void(const std::shared_ptr<TCaptureRun>&)>& Steps);
  bool RequestClipboard(bool Synchronous, TCaptureDone Done);
  bool RequestText(std::string Text, bool Synchronous, TCaptureDone Done);
  bool RequestHTML(std::string Html, bool Synchronous, TCaptureDone Done);
  bool RequestCSV(std::string Csv, bool Synchronous, TCaptureDone Done);
  void TextSteps(const std::shared_ptr<TCaptureRun>& Run, std::string Text);
  void CsvSteps(const std::shared_ptr<TCaptureRun>& Run, std::string Csv);
  void HtmlSteps(const std::shared_ptr<TCaptureRun>& Run, std::string Html);
  // Work on the whole document before the run starts: for a threaded run on a worker while the
  // main thread goes on serving (its windows, the bus, the capture threads' calls), else right
  // there. Step touches only what it was handed, never the engine.
  void DocumentStep(const TCaptureRun& Run, const std::function<void()>& Step);
  void StartRun(const std::shared_ptr<TCaptureRun>& Run, int RunMode, std::string Text);
  // The run after its first steps: the body, the cursor step.
  void RunCapture(TCaptureRun& Run);
  void EndSteps(TCaptureRun& Run);
  void CaptureBody(TCaptureRun& Run);
  // The parse and the reporting of its result; false when a preprocessor failure ended it.
  bool ParseAndReport(TCaptureRun& Run, bool OnMainThread);
  bool PreprocessText(TCaptureRun& Run, std::string& Text);
  bool PreprocessTable(TCaptureRun& Run, TzanStringTable& Table);
  std::string RunPreprocessor(TCaptureRun& Run, const std::string& Text);
  bool AskPreprocessorError(TCaptureRun& Run, const std::string& Message);
  bool Accepts(const TCaptureRun& Run, const TzanContact& Contact) const;
  // Runs Call where the client may be entered: carried to the main thread from the capture
  // thread (waiting for it, an exception coming back), directly anywhere else.
  void Carry(TCaptureRun& Run, const std::function<void()>& Call);
  // Carry for a call of the run's client; nothing without a client.
  void CallClient(TCaptureRun& Run, const std::function<void(ICaptureEngineClient&)>& Call);
  // Main thread, once the capture thread has ended.
  void CaptureThreadTerminated(const std::shared_ptr<TCaptureRun>& Run);

  TCaptureExclusions FExclusions;
  std::shared_ptr<ICaptureEngineClient> FClient;
  std::string FLastCSV;
  std::string FLastText;
  std::string FLastHTML;
  std::string FSourceURL;
  uint8_t FInputKind = cikText;
  bool FThreaded = false;
  std::unique_ptr<TzanContactList> FContacts;
  std::atomic<bool> FBusy{false};
  std::unique_ptr<TCaptureThread> FCaptureThread;
};

// Runs every cell of a copy of the table through Run, row by row and within a row column by
// column, and copies the result back only when every cell succeeded; an exception of Run passes
// on and leaves the table as it was.
void PreprocessTableCells(TzanStringTable& Table, const std::function<std::string(const std::string&)>& Run);
