/*
 * Tests TCaptureEngine through TTestEngine and a TRecordingClient, which logs each client call as
 * a "Name:args" string. Most tests compare that log in full against sequences built by BodyCalls
 * and Concat. The cases cover synchronous runs, threaded runs and runs that report to a caller.
 * SetUp routes the clipboard to an in-memory board and collects every error the engine displays
 * into `shown`. Each test then fills the board or the client's Parsed contacts, starts a capture,
 * pumps the main thread until the engine is idle, and checks the log, the engine's kept input and
 * its contacts. Thread counts taken from /proc show that each capture thread is joined, including
 * when the engine is destroyed mid-run.
 */
#include "capture/parser/extractor/tests/ScratchNameLibrary.h"
#include "capture/parser/engine/LumivoxEngine.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/tests/RecordingClient.h"
#include "capture/parser/extractor/ixoParser.h"
#include "capture/parser/html/LVEHTMLConverter.h"
#include "capture/parser/preprocessor/LVEPreprocessor.h"
#include "capture/parser/table/zanStringTable.h"
#include "platform/clipboard.h"
#include "platform/mainthread.h"

namespace {

using enginetest::PumpUntil;
using enginetest::TPerson;
using enginetest::TRecordingClient;
using Calls = std::vector<std::string>;

// A script that is not empty; it upper-cases the text or fails as a malformed expression would.
class TFakePreprocessor : public TPreprocessor {
public:
  VELMORA_NEW_INSTANCE(TFakePreprocessor)

  void Assign(const TPersistent* Source) override {
    // Copies the fake's own settings, including the shared Runs pointer, so a copy counts into the
    // same counter; any other source goes to the base class.
    if (const auto* other = dynamic_cast<const TFakePreprocessor*>(Source)) {
      Fails = other->Fails;
      DelayMs = other->DelayMs;
      Runs = other->Runs;
      return;
    }
    TPreprocessor::Assign(Source);
  }
  // Reporting non-empty makes the engine treat the script as present, so it runs whenever
  // PreprocessorEnabled is set.
  bool IsEmpty() const override { return false; }
  std::string Execute(const std::string& Text) override {
    // The delay lets a test destroy the engine while the script is still running; Runs is bumped
    // only after it, so a count of 1 proves the run finished.
    if (DelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
    if (Runs) Runs->fetch_add(1);
    // This exact message is what the tests expect OnPreprocessorError to receive.
    if (Fails) throw Exception("Unmatched () (pos 5)");
    std::string out = Text;
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }

  bool Fails = false;
  int DelayMs = 0;
  // Shared, so a test can keep reading the count after the engine, and with it this fake, has been
  // destroyed.
  std::shared_ptr<std::atomic<int>> Runs;
};

class TTestEngine : public TCaptureEngine {
public:
  // Replaces the engine's preprocessor with a fresh fake whose counter starts at 0. The returned
  // reference is valid only while the engine holds that fake.
  TFakePreprocessor& UseFakePreprocessor() {
    auto fake = std::make_unique<TFakePreprocessor>();
    fake->Runs = std::make_shared<std::atomic<int>>(0);
    TFakePreprocessor& ref = *fake;
    FPreprocessor = std::move(fake);
    return ref;
  }
};

// Counts this process's threads as the entries of /proc/self/task, skipping "." and ".."; if the
// directory cannot be opened the count is 0.
int ThreadCount() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

// The thread count once it has become Expected, or after a second: a joined thread's task entry
// may outlive the join for a moment.
int SettledThreadCount(int Expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int n = ThreadCount();
  // Polls every millisecond; after the deadline the last count is returned as it stands, and the
  // caller's EXPECT compares it.
  while (n != Expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    n = ThreadCount();
  }
  return n;
}

class CaptureEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Some run-times start a helper thread with the first thread of a process; let that
    // happen before a test counts threads.
    std::thread([] {}).join();
    // Clipboard calls go to this in-memory board, which the tests fill with Put and query for open
    // state and attempts.
    board = std::make_shared<clipboard::TMemoryClipboard>();
    clipboard::SetBackend(board);
    // Errors the engine displays, as a threaded capture's failure is, are rethrown here and kept
    // by message so tests can compare them.
    SetCaptureErrorDisplay([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        shown.push_back(x.what());
      }
    });
    client = std::make_shared<TRecordingClient>();
    engine = std::make_unique<TTestEngine>();
    engine->SetClient(client);
  }
  void TearDown() override {
    // The engine goes first so its thread is joined and its posted work can no longer reach a live
    // engine; then the pending main-thread work is drained before the hooks are removed.
    engine.reset();
    mainthread::ProcessPending();
    SetCaptureErrorDisplay(nullptr);
    clipboard::SetBackend(nullptr);
  }
  // A fresh client for the next capture.
  void NewClient() {
    client = std::make_shared<TRecordingClient>();
    // The engine takes the new client, so each run's log starts empty.
    engine->SetClient(client);
  }
  // Fails the test if PumpUntil gives up before the engine reports it is no longer busy.
  void WaitIdle() { ASSERT_TRUE(PumpUntil([&] { return !engine->Busy(); })); }

  // The calls of a run that reports the given contacts, from the body's start.
  static Calls BodyCalls(const std::vector<std::string>& added) {
    // For example, BodyCalls({"Ann Lee"}) has 11 entries: these five, "AddContact:Ann Lee",
    // "ReportCaptureStats:1", "CaptureFinished:1,false", then the three closing calls. Index 4 is
    // the ContactsParsed entry that the CSV test replaces.
    Calls calls = {"BeginUpdate", "ShowStatus:Capturing Contacts", "BeginBusy", "ShowStatus:Loading Contacts",
                   "ContactsParsed:0"};
    for (const auto& a : added) calls.push_back("AddContact:" + a);
    calls.push_back("ReportCaptureStats:" + std::to_string(added.size()));
    calls.push_back("CaptureFinished:" + std::to_string(added.size()) + ",false");
    for (const char* c : {"HideStatus", "EndUpdate", "EndBusy"}) calls.emplace_back(c);
    return calls;
  }
  // Takes a by value so it can append to it and return it.
  static Calls Concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::shared_ptr<clipboard::TMemoryClipboard> board;
  std::shared_ptr<TRecordingClient> client;
  std::unique_ptr<TTestEngine> engine;
  std::vector<std::string> shown;
};

// The closing calls when the cursor goes to the first record, which happens when the client held
// no record before the capture or the records were cleared.
const Calls kCursorAndEnd = {"GotoBookmark", "MoveFirst", "EndUpdate", "FreeBookmark"};

TEST_F(CaptureEngineTest, SynchronousTextCaptureCallsTheClientInOrderOnTheCallingThread) {
  TScratchNameLibrary names;  // the free-text parser looks names up
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}};
  // A synchronous run calls MoveLast before GetBookmark; the threaded run below does not.
  ASSERT_TRUE(engine->CaptureFromText("ann lee\r\nbob ray", true));
  EXPECT_FALSE(engine->Busy());
  const Calls expected = Concat(Concat({"PreprocessInput:0:ann lee\r\nbob ray", "BeginUpdate", "MoveLast", "GetBookmark"},
                                       BodyCalls({"Ann Lee", "Bob Ray"})),
                                {"GotoBookmark", "MoveFirst", "EndUpdate", "FreeBookmark"});
  EXPECT_EQ(client->Calls(), expected);
  EXPECT_TRUE(client->AllOnMainThread());
  // Every bookmark the engine got from the client was freed again.
  EXPECT_EQ(client->LiveBookmarks, 0);
  EXPECT_EQ(engine->InputKind(), cikText);
  EXPECT_EQ(engine->LastText(), "ann lee\r\nbob ray");
  ASSERT_EQ(engine->Contacts().GetCount(), 2);
  EXPECT_EQ(engine->Contacts().GetItem(1)->Name.Last, "Ray");
  EXPECT_GE(client->Seconds, 0.0);
}

// The text is one word: the parse finds no name and looks nothing up, the client adds the contact.
TEST_F(CaptureEngineTest, ThreadedTextCaptureEntersTheClientOnlyOnTheMainThread) {
  client->Parsed = {{"Ann", "Lee", ""}};
  // Counted before the capture so the capture thread's end can be checked afterwards.
  const int threadsBefore = ThreadCount();
  ASSERT_TRUE(engine->CaptureFromText("Ann", false));
  // The entry returns at once: the rest waits for the main thread.
  EXPECT_TRUE(engine->Busy());
  // Only the calls made before the entry returned; the rest come as the main thread is pumped.
  EXPECT_EQ(client->Calls(), (Calls{"PreprocessInput:0:Ann", "BeginUpdate", "GetBookmark"}));
  WaitIdle();
  const Calls expected = Concat(Concat({"PreprocessInput:0:Ann", "BeginUpdate", "GetBookmark"}, BodyCalls({"Ann Lee"})),
                                {"GotoBookmark", "MoveFirst", "EndUpdate", "FreeBookmark"});
  EXPECT_EQ(client->Calls(), expected);
  EXPECT_TRUE(client->AllOnMainThread());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(engine->Contacts().GetCount(), 1);
  // The capture thread has been joined.
  EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore);
}

TEST_F(CaptureEngineTest, HTMLCaptureRewritesTwiceAndConvertsBetween) {
  TScratchNameLibrary names;  // the free-text parser looks names up
  for (bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous);
    NewClient();
    client->Parsed = {{"Ann", "Lee", ""}};
    // Appends a different suffix for each kind so the log shows which pass saw what. The HTML pass
    // adds "<i>h</i>" before conversion and the text pass adds " t" after it. So LastText is the
    // converted, rewritten HTML plus " t", while LastHTML stays the untouched input.
    client->Rewrite = [](std::string& text, uint8_t kind) { text += kind == cikHTML ? "<i>h</i>" : " t"; };
    ASSERT_TRUE(engine->CaptureFromHTML("<b>Ann Lee</b>", synchronous));
    WaitIdle();
    const std::string converted = ConvertHTMLForCapture("<b>Ann Lee</b><i>h</i>", "");
    const Calls calls = client->Calls();
    ASSERT_GE(calls.size(), 2u);
    // The number after PreprocessInput is the input kind: 1 for HTML here, 0 for the converted
    // text that follows.
    EXPECT_EQ(calls[0], "PreprocessInput:1:<b>Ann Lee</b>");
    EXPECT_EQ(calls[1], "PreprocessInput:0:" + converted);
    EXPECT_EQ(engine->InputKind(), cikHTML);
    EXPECT_EQ(engine->LastHTML(), "<b>Ann Lee</b>");
    EXPECT_EQ(engine->LastText(), converted + " t");
    EXPECT_EQ(engine->SourceURL(), "");
    EXPECT_TRUE(client->Called("CaptureFinished:1,false"));
    EXPECT_TRUE(client->AllOnMainThread());
  }
}

TEST_F(CaptureEngineTest, CSVCaptureGoesToTheTableParserWithoutSourceAddress) {
  for (bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous);
    NewClient();
    // CSV input is handed to the client as kind 2.
    ASSERT_TRUE(engine->CaptureFromCSV("Name\r\nAnn Lee\r\n", synchronous));
    const Calls head = synchronous ? Calls{"PreprocessInput:2:Name\r\nAnn Lee\r\n", "BeginUpdate", "MoveLast", "GetBookmark"}
                                   : Calls{"PreprocessInput:2:Name\r\nAnn Lee\r\n", "BeginUpdate", "GetBookmark"};
    WaitIdle();
    // The table parser found the one row's contact itself.
    Calls body = BodyCalls({"Ann Lee"});
    // Index 4 of BodyCalls is the ContactsParsed entry.
    body[4] = "ContactsParsed:1";
    EXPECT_EQ(client->Calls(), Concat(Concat(head, body), kCursorAndEnd));
    EXPECT_EQ(engine->InputKind(), cikCSV);
    EXPECT_EQ(engine->LastCSV(), "Name\r\nAnn Lee\r\n");
    // A CSV capture leaves no text behind.
    EXPECT_EQ(engine->LastText(), "");
    EXPECT_TRUE(client->AllOnMainThread());
  }
}

TEST_F(CaptureEngineTest, ClipboardHTMLGivesEveryContactItsPageAddress) {
  // The SourceURL header line gives the address, and only the part between the fragment markers is
  // captured.
  board->Put(clipboard::FormatHTML,
             "Version:0.9\r\nSourceURL:https://example.com/team\r\n<html><body><!--StartFragment--><p>Jos\xC3\xA9"
             "</p><!--EndFragment--></body></html>");
  // A text format is present too, but the HTML format is taken before it.
  board->Put(clipboard::FormatText, "ignored");
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}};
  ASSERT_TRUE(engine->CaptureFromClipboard(false));
  // The clipboard is closed by the time the entry returns, though the threaded capture is still
  // running.
  EXPECT_FALSE(board->IsOpen());
  WaitIdle();
  EXPECT_EQ(engine->InputKind(), cikHTML);
  EXPECT_EQ(engine->SourceURL(), "https://example.com/team");
  // The fragment, its UTF-8 decoded.
  EXPECT_EQ(engine->LastHTML(), "<p>Jos\xE9</p>");
  // Added holds the source address of each contact the client added, one per parsed contact.
  EXPECT_EQ(client->Added, (std::vector<std::string>{"https://example.com/team", "https://example.com/team"}));
  EXPECT_EQ(engine->Contacts().GetItem(0)->SourceUrl, "https://example.com/team");
  // Nothing was read from the board while it was closed.
  EXPECT_EQ(board->ReadsWhileClosed(), 0);

  // The same HTML handed over directly carries no address.
  NewClient();
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromHTML("<p>Jos\xE9</p>", true));
  EXPECT_EQ(engine->SourceURL(), "");
  EXPECT_EQ(client->Added, (std::vector<std::string>{""}));
}

TEST_F(CaptureEngineTest, ClipboardPrefersCSVWithItsHeaderRow) {
  TScratchNameLibrary names;  // the table parser looks the name columns up
  // CSV is taken over HTML and text. Its header row is joined to the data with "\r\n", while the
  // data keeps its own "\n": "First,Last\r\nAnn,Lee\nBob,Ray".
  board->Put(clipboard::FormatCSV, "Ann,Lee\nBob,Ray");
  board->Put(clipboard::FormatCSVHeader, "First,Last");
  board->Put(clipboard::FormatHTML, "<table></table>");
  board->Put(clipboard::FormatText, "Ann\tLee");
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromClipboard(true));
  EXPECT_EQ(engine->InputKind(), cikCSV);
  EXPECT_EQ(engine->LastCSV(), "First,Last\r\nAnn,Lee\r\nBob,Ray");
  EXPECT_EQ(engine->LastHTML(), "");
  EXPECT_EQ(client->Calls().front(), "PreprocessInput:2:First,Last\r\nAnn,Lee\r\nBob,Ray");
}

TEST_F(CaptureEngineTest, ClipboardHeldElsewhereCannotBeOpened) {
  board->Put(clipboard::FormatText, "Ann Lee");
  // Every open now fails. The engine tries three times, at least 150 ms in all, before throwing
  // ELumivoxUser.
  board->HoldElsewhere(true);
  const auto started = std::chrono::steady_clock::now();
  try {
    engine->CaptureFromClipboard(false);
    FAIL() << "no error";
  } catch (const ELumivoxUser& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open clipboard");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
  EXPECT_EQ(board->OpenAttempts(), 3);
  // A failed open reaches neither the client nor the busy state.
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(engine->Busy());
}

TEST_F(CaptureEngineTest, EmptyClipboardIsAUserError) {
  try {
    engine->CaptureFromClipboard(true);
    FAIL() << "no error";
  } catch (const EClipboardEmpty& e) {
    EXPECT_EQ(std::string(e.what()), "Clipboard contains no text to capture.");
  }
  // The board was closed again before the error left the entry.
  EXPECT_FALSE(board->IsOpen());
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(engine->Busy());
}

TEST_F(CaptureEngineTest, EveryEntryRefusesWhileAThreadedCaptureRuns) {
  // A threaded capture is started. While it runs, all six entries below must return false without
  // opening the clipboard, calling the client or replacing the kept input.
  board->Put(clipboard::FormatHTML, "SourceURL:https://first.example\r\n<!--StartFragment-->x<!--EndFragment-->");
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromClipboard(false));
  const int opens = board->OpenAttempts();
  const size_t calls = client->Calls().size();
  board->Put(clipboard::FormatHTML, "SourceURL:https://second.example\r\n<!--StartFragment-->y<!--EndFragment-->");
  EXPECT_FALSE(engine->CaptureFromClipboard(false));
  EXPECT_FALSE(engine->CaptureFromClipboard(true));
  EXPECT_FALSE(engine->CaptureFromText("x", true));
  EXPECT_FALSE(engine->CaptureFromHTML("x", false));
  EXPECT_FALSE(engine->CaptureFromCSV("x", true));
  EXPECT_FALSE(engine->ParseSingleContact("x"));
  EXPECT_EQ(board->OpenAttempts(), opens);
  EXPECT_EQ(client->Calls().size(), calls);
  EXPECT_EQ(engine->SourceURL(), "https://first.example");
  EXPECT_EQ(engine->LastHTML(), "x");
  WaitIdle();
  EXPECT_EQ(client->Added, (std::vector<std::string>{"https://first.example"}));
  // Once it has ended, the next request runs.
  EXPECT_TRUE(engine->CaptureFromClipboard(true));
  EXPECT_EQ(engine->SourceURL(), "https://second.example");
}

// How a caller's capture ended: "ok" or the error's message.
std::string Outcome(std::exception_ptr Error) {
  if (!Error) return "ok";
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

// A caller's capture makes a synchronous capture's client calls in their order, on the main
// thread, while its parse runs on a capture thread; only its caller hears how it ended, once the
// engine is idle again, so that the caller may start the next one.
TEST_F(CaptureEngineTest, ACallersCaptureRunsOffTheMainThreadAndTellsOnlyItsCaller) {
  // With three existing records and the cursor on the first, the cursor must end on index 3, the
  // first new record. It gets there by GotoBookmark and then MoveNext.
  client->Records = {"r1", "r2", "r3"};
  client->Cursor = 0;
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}};
  std::vector<std::string> outcomes;
  std::vector<bool> busyAtEnd;
  // The callback records whether the engine was busy when it was called; the test expects false,
  // so a caller may start another capture from here.
  auto done = [&](std::exception_ptr Error) {
    busyAtEnd.push_back(engine->Busy());
    outcomes.push_back(Outcome(Error));
  };
  const int threadsBefore = ThreadCount();
  ASSERT_TRUE(engine->CaptureFromTextFor("Ann", done));
  EXPECT_TRUE(engine->Busy());
  // Unlike the threaded CaptureFromText, this entry's head includes MoveLast.
  const Calls start = {"PreprocessInput:0:Ann", "BeginUpdate", "MoveLast", "GetBookmark"};
  EXPECT_EQ(client->Calls(), start) << "the entry waited for the capture";
  EXPECT_TRUE(outcomes.empty());
  ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(client->Calls(),
            Concat(Concat(start, BodyCalls({"Ann Lee", "Bob Ray"})), {"GotoBookmark", "MoveNext", "EndUpdate", "FreeBookmark"}));
  EXPECT_TRUE(client->AllOnMainThread());
  EXPECT_EQ(client->Cursor, 3) << "the cursor is on the first new record";
  EXPECT_EQ(client->LiveBookmarks, 0);
  EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
  EXPECT_EQ(busyAtEnd, std::vector<bool>{false});
  EXPECT_EQ(engine->Contacts().GetCount(), 2);
  EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore);

  // A capture without contacts: the caller hears the engine's error, the display shows nothing.
  NewClient();
  outcomes.clear();
  // NewClient left Parsed empty, so this capture finds nothing.
  ASSERT_TRUE(engine->CaptureFromTextFor("Ann", done));
  ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"No contacts found"});
  EXPECT_TRUE(shown.empty());
  // A failed run reports only to its caller; it never tells the client that the capture finished.
  EXPECT_FALSE(client->Called("CaptureFinished:0,false"));

  // While one runs every entry refuses; from its end the caller starts the next.
  NewClient();
  outcomes.clear();
  client->Parsed = {{"Ann", "Lee", ""}};
  bool nextAccepted = false;
  // The next capture is started from inside the first one's callback; it is accepted because the
  // engine is already idle by then.
  auto chain = [&](std::exception_ptr Error) {
    outcomes.push_back(Outcome(Error));
    nextAccepted = engine->CaptureFromCSVFor("Name\r\nCy Day\r\n", done);
  };
  ASSERT_TRUE(engine->CaptureFromHTMLFor("<p>Ann</p>", chain));
  // While the HTML capture is pending, new entries of either style are refused.
  EXPECT_FALSE(engine->CaptureFromTextFor("x", done));
  EXPECT_FALSE(engine->CaptureFromClipboardFor(done));
  EXPECT_FALSE(engine->CaptureFromText("x", true));
  // One outcome comes from the chained callback and one from done after the CSV capture.
  ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
  EXPECT_TRUE(nextAccepted);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "ok"}));
  EXPECT_EQ(engine->InputKind(), cikCSV);
  EXPECT_FALSE(engine->Busy());
  EXPECT_TRUE(shown.empty());
}

// A caller's page is converted and examined off the main thread: the main thread serves its
// messages meanwhile, the engine busy, and the client hears the calls a synchronous capture makes.
TEST_F(CaptureEngineTest, ACallersPageIsConvertedWhileTheMainThreadServes) {
  TScratchNameLibrary names;  // the free-text parser looks names up
  client->Parsed = {{"Ann", "Lee", ""}};
  std::string page = "<html><body><b>Ann Lee</b>";
  while (page.size() < (4u << 20)) page += "<p>the quiet <i>river</i> runs past old mills and green fields</p>\n";
  page += "</body></html>";
  int waits = 0;
  bool refused = true;
  std::size_t callsInWait = 0;
  // Runs each time the main thread waits during the entry. It checks that the engine is busy and
  // refuses both entry styles, and it tracks the largest log size. It then serves pending
  // main-thread work, waiting up to 20 for some.
  SetApplicationMessageWait([&] {
    ++waits;
    // Once one check fails, short-circuiting stops further capture attempts from this hook.
    refused = refused && engine->Busy() && !engine->CaptureFromText("Bob Ray", true) &&
              !engine->CaptureFromTextFor("Bob Ray", [](std::exception_ptr) {});
    callsInWait = std::max(callsInWait, client->Calls().size());
    mainthread::WaitForPending(20);
    mainthread::ProcessPending();
  });
  std::vector<std::string> outcomes;
  const bool accepted = engine->CaptureFromHTMLFor(page, [&](std::exception_ptr Error) { outcomes.push_back(Outcome(Error)); });
  // The hook is removed right after the entry returns, so only waits made inside the entry are
  // counted.
  SetApplicationMessageWait(nullptr);
  ASSERT_TRUE(accepted);
  EXPECT_GT(waits, 0) << "the main thread waited without serving";
  EXPECT_TRUE(refused) << "a capture was accepted while the page was converted";
  // At most the two PreprocessInput calls may happen before the conversion ends.
  EXPECT_LE(callsInWait, 2u) << "the client was called on while the page was converted";
  ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
  const std::string converted = ConvertHTMLForCapture(page, "");
  const Calls calls = client->Calls();
  ASSERT_GE(calls.size(), 5u);
  // EXPECT_TRUE with a short substr message avoids printing strings of several megabytes on
  // failure.
  EXPECT_TRUE(calls[0] == "PreprocessInput:1:" + page) << calls[0].substr(0, 80);
  EXPECT_TRUE(calls[1] == "PreprocessInput:0:" + converted) << calls[1].substr(0, 80);
  EXPECT_EQ(Calls(calls.begin() + 2, calls.begin() + 5), (Calls{"BeginUpdate", "MoveLast", "GetBookmark"}));
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("CaptureFinished:"); }));
  EXPECT_EQ(calls.back(), "FreeBookmark");
  EXPECT_TRUE(client->AllOnMainThread());
  EXPECT_TRUE(engine->LastHTML() == page);
  EXPECT_TRUE(engine->LastText() == converted);
  EXPECT_EQ(engine->InputKind(), cikHTML);
}

TEST_F(CaptureEngineTest, ACaptureAskedForFromANotificationIsRefused) {
  client->Parsed = {{"Ann", "Lee", ""}};
  bool accepted = true;
  // The client runs Hook when it logs the call named in HookAt, so the nested request is made from
  // inside a notification of the running capture.
  client->HookAt = "ContactsParsed:0";
  client->Hook = [&] { accepted = engine->CaptureFromText("again", true); };
  ASSERT_TRUE(engine->CaptureFromText("Ann", true));
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(client->Called("CaptureFinished:1,false"));
}

struct NoContactCase {
  std::vector<TPerson> parsed;
  const char* message;
};

TEST_F(CaptureEngineTest, ALongTextGivesForEachPieceWhatThePieceGivesAlone) {
  // A piece of signature blocks repeated many times in one text: the long capture must give the
  // short one's contacts once per piece. In the first piece the repeated block merges into its
  // twin; the blocks of the second all merge into one contact. (A long text's blank lines are
  // paragraph breaks, which the contexts leave out.)
  TScratchNameLibrary names;
  const std::string ann = "Ann Lee\nSales Manager\nAcme Inc.\nann@acme.com\n\n";
  const std::string bob = "Bob Stone\nPlant Engineer\nZenith Corp.\nbob@zenith.com\n\n";
  struct Case {
    std::string Piece;
    int Times;
    int PiecesPerResult;  // how many pieces the short capture's contacts stand for
  } cases[] = {
      {ann + ann + bob, 5000, 1},
      {"Ann Lee\nSales Manager\nAcme Inc.\n\n", 20000, 20000},
  };
  // Each capture gets a fresh client; every contact is reduced to one comparable line of name,
  // title, company, email and context.
  auto capture = [&](const std::string& Text) {
    NewClient();
    EXPECT_TRUE(engine->CaptureFromText(Text, true));
    std::vector<std::string> out;
    for (int i = 0; i < engine->Contacts().GetCount(); ++i) {
      const TzanContact& c = *engine->Contacts().GetItem(i);
      std::string context = c.Context;
      while (!context.empty() && context.back() == '\r') context.pop_back();
      out.push_back(c.Name.GetAsString() + "|" + c.JobTitle + "|" + c.Company + "|" + c.Email + "|" + context);
    }
    return out;
  };
  for (const Case& c : cases) {
    const std::vector<std::string> alone = capture(c.Piece);
    ASSERT_FALSE(alone.empty());
    std::string text;
    for (int i = 0; i < c.Times; ++i) text += c.Piece;
    const std::vector<std::string> all = capture(text);
    std::vector<std::string> expected;
    // For the first case this expects the piece's contacts 5000 / 1 = 5000 times; for the second,
    // 20000 / 20000 = 1, the single contact the piece gives alone.
    for (int i = 0; i < c.Times / c.PiecesPerResult; ++i) expected.insert(expected.end(), alone.begin(), alone.end());
    ASSERT_EQ(all.size(), expected.size()) << c.Piece;
    // EXPECT_TRUE keeps a failure from printing both very long vectors.
    EXPECT_TRUE(all == expected) << c.Piece;
  }
}

TEST_F(CaptureEngineTest, NoContactFoundTexts) {
  // The message counts the contacts the filter removed, singular for 1 and plural otherwise, after
  // a "\r".
  const NoContactCase cases[] = {
      {{}, "No contacts found"},
      {{{"Ann", "Lee", ""}}, "No contacts found\r(1 was removed by exclusions and/or filters)"},
      {{{"Ann", "Lee", ""}, {"Bob", "Ray", ""}}, "No contacts found\r(2 were removed by exclusions and/or filters)"},
  };
  // Every parsed person here has an empty company, so this requirement removes them all.
  engine->QuickFilter.RequireCompany = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Synchronous: the caller gets the error after the client's calls were balanced.
    NewClient();
    client->Parsed = c.parsed;
    try {
      engine->CaptureFromText("text", true);
      ADD_FAILURE() << "no error";
    } catch (const ENoContactsFound& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The cursor step is skipped; the status, busy and update calls are balanced.
    const Calls calls = client->Calls();
    // After ContactsParsed come no AddContact, no ReportCaptureStats and no cursor step. The two
    // EndUpdate calls balance the entry's BeginUpdate and the body's.
    EXPECT_EQ(Calls(calls.end() - 6, calls.end()),
              (Calls{"ContactsParsed:0", "HideStatus", "EndUpdate", "EndBusy", "EndUpdate", "FreeBookmark"}));
    EXPECT_FALSE(client->Called("CaptureFinished:0,false"));
    EXPECT_FALSE(engine->Busy());
    EXPECT_EQ(engine->Contacts().GetCount(), 0);

    // Threaded: the error is shown on the main thread once the thread has ended.
    shown.clear();
    NewClient();
    client->Parsed = c.parsed;
    ASSERT_TRUE(engine->CaptureFromText("text", false));
    WaitIdle();
    // A threaded capture does not throw; the same message goes to the error display instead.
    EXPECT_EQ(shown, (std::vector<std::string>{c.message}));
  }
}

TEST_F(CaptureEngineTest, TheDebugReportGoesToTheClientWhenAskedFor) {
  // With InternalDebug on, the parser's report reaches the client after the last AddContact and
  // before ReportCaptureStats.
  engine->InternalDebug = true;
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromText("ann", true));
  const Calls calls = client->Calls();
  // The report of "ann": its one uncovered line, then the document section, the statistics of
  // names, company heads and potential companies (eight lines each) and the name section.
  const auto report = std::find(calls.begin(), calls.end(), "ShowParserReport:33");
  ASSERT_NE(report, calls.end());
  EXPECT_EQ(*(report - 1), "AddContact:Ann Lee");
  EXPECT_EQ(*(report + 1), "ReportCaptureStats:1");
}

TEST_F(CaptureEngineTest, AClientErrorStopsAThreadedCaptureAndIsShown) {
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}, {"Cy", "Day", ""}};
  // The client throws "Grid is read-only" at this contact, so Cy Day is never added and
  // CaptureFinished never comes.
  client->FailAtContact = 2;
  ASSERT_TRUE(engine->CaptureFromText("text", false));
  WaitIdle();
  EXPECT_EQ(shown, (std::vector<std::string>{"Grid is read-only"}));
  EXPECT_FALSE(client->Called("AddContact:Cy Day"));
  EXPECT_FALSE(client->Called("CaptureFinished:1,false"));
  const Calls calls = client->Calls();
  // After the failure the status, update and busy calls are still balanced and the bookmark is
  // freed, but the cursor is not moved.
  EXPECT_EQ(Calls(calls.end() - 5, calls.end()), (Calls{"HideStatus", "EndUpdate", "EndBusy", "EndUpdate", "FreeBookmark"}));
  EXPECT_TRUE(client->AllOnMainThread());
  EXPECT_EQ(client->LiveBookmarks, 0);
}

TEST_F(CaptureEngineTest, TheCursorLandsOnTheFirstNewRecord) {
  client->Records = {"r1", "r2", "r3"};
  client->Cursor = 0;
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}};
  ASSERT_TRUE(engine->CaptureFromText("text", true));
  // 3 old records plus 2 new make 5, and the cursor is on index 3, the first new one.
  EXPECT_EQ(client->Records.size(), 5u);
  EXPECT_EQ(client->Cursor, 3);

  // An empty client gives no valid bookmark: the cursor goes to the first record.
  NewClient();
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}};
  ASSERT_TRUE(engine->CaptureFromText("text", true));
  EXPECT_EQ(client->Cursor, 0);
  EXPECT_TRUE(client->Called("MoveFirst"));

  // Records cleared by AutoClear: the bookmark is gone too.
  NewClient();
  client->Records = {"r1", "r2"};
  client->Cursor = 1;
  client->Parsed = {{"Ann", "Lee", ""}};
  engine->AutoClear = true;
  // With AutoClear the two old records and the bookmark taken on them are gone, so only Ann's
  // record remains and the cursor goes to the first record.
  ASSERT_TRUE(engine->CaptureFromText("text", false));
  WaitIdle();
  const Calls calls = client->Calls();
  EXPECT_TRUE(client->Called("ClearRecords"));
  EXPECT_EQ(Calls(calls.end() - 4, calls.end()), kCursorAndEnd);
  EXPECT_EQ(client->Records.size(), 1u);
  EXPECT_EQ(client->Cursor, 0);
}

// A capture that replaces the records clears them only once it has a contact to hand over,
// just before the first one; one that finds none, or whose every contact is filtered out,
// leaves them as they were.
TEST_F(CaptureEngineTest, ReplacingCapturesClearOnlyOnceTheyHaveAContact) {
  struct Case {
    const char* What;
    bool AutoClear;
    std::vector<TPerson> Parsed;
    std::vector<std::string> Records;  // afterwards
  } cases[] = {
      {"two found, replacing", true, {{"Ann", "Lee", "Acme"}, {"Bob", "Ray", "Bolt"}}, {"Ann Lee#0", "Bob Ray#1"}},
      {"two found, appending", false, {{"Ann", "Lee", "Acme"}}, {"r1", "r2", "Ann Lee#2"}},
      {"none found, replacing", true, {}, {"r1", "r2"}},
      {"all filtered out, replacing", true, {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}}, {"r1", "r2"}},
  };
  // The empty companies of the last case make the filter remove both of its contacts.
  engine->QuickFilter.RequireCompany = true;
  for (const Case& c : cases) {
    for (bool synchronous : {true, false}) {
      SCOPED_TRACE(std::string(c.What) + (synchronous ? ", on the calling thread" : ", threaded"));
      NewClient();
      client->Records = {"r1", "r2"};
      client->Cursor = 1;
      client->Parsed = c.Parsed;
      engine->AutoClear = c.AutoClear;
      shown.clear();
      try {
        // A synchronous run that finds nothing throws ENoContactsFound; the threaded run reports
        // it through the display instead.
        engine->CaptureFromText("text", synchronous);
      } catch (const ENoContactsFound&) {
      }
      WaitIdle();
      EXPECT_EQ(client->Records, c.Records);
      const Calls calls = client->Calls();
      const auto clear = std::find(calls.begin(), calls.end(), "ClearRecords");
      const auto firstAdd = std::find_if(calls.begin(), calls.end(), [](const std::string& Call) {
        return Call.rfind("AddContact:", 0) == 0;
      });
      if (c.AutoClear && firstAdd != calls.end()) {
        ASSERT_NE(clear, calls.end());
        // ClearRecords must come immediately before the first AddContact.
        EXPECT_EQ(clear + 1, firstAdd) << "cleared before the parse had a contact";
      } else {
        EXPECT_EQ(clear, calls.end());
      }
    }
  }
}

TEST_F(CaptureEngineTest, AThreadedCaptureKeepsTheSettingsItStartedWith) {
  auto first = client;
  first->Parsed = {{"Ann", "Lee", ""}};
  first->Records = {"r1"};
  first->Cursor = 0;
  ASSERT_TRUE(engine->CaptureFromText("text", false));
  // Changed while it runs: none of it reaches this capture.
  engine->AutoClear = true;
  engine->QuickFilter.RequireCompany = true;
  engine->InternalDebug = true;
  auto second = std::make_shared<TRecordingClient>();
  // The running capture keeps the client it started with; this one must hear nothing.
  engine->SetClient(second);
  WaitIdle();
  EXPECT_FALSE(first->Called("ClearRecords"));
  EXPECT_TRUE(first->Called("AddContact:Ann Lee"));
  EXPECT_FALSE(first->Called("ShowParserReport:0"));
  EXPECT_TRUE(second->Calls().empty());
  EXPECT_TRUE(shown.empty());
}

TEST_F(CaptureEngineTest, AFailedCaptureKeepsThePreviousContacts) {
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromText("text", true));
  client->Parsed = {{"Bob", "Ray", ""}};
  engine->QuickFilter.RequireTitle = true;
  // The title requirement removes Bob, so the capture fails and the engine keeps the contacts of
  // the run before.
  EXPECT_THROW(engine->CaptureFromText("text", true), ENoContactsFound);
  ASSERT_EQ(engine->Contacts().GetCount(), 1);
  EXPECT_EQ(engine->Contacts().GetItem(0)->Name.First, "Ann");
  // A successful capture keeps every contact, also those the filter removed.
  engine->QuickFilter.RequireTitle = false;
  engine->QuickFilter.RequireCompany = true;
  client->Parsed = {{"Bob", "Ray", ""}, {"Cy", "Day", "Acme"}};
  ASSERT_TRUE(engine->CaptureFromText("text", true));
  // Contacts holds both parsed people, while the client hears of only the one that passed the
  // company requirement.
  EXPECT_EQ(engine->Contacts().GetCount(), 2);
  EXPECT_TRUE(client->Called("CaptureFinished:1,false"));
}

TEST_F(CaptureEngineTest, ThePreprocessorRunsOffTheCaptureThreadWhenOn) {
  TFakePreprocessor& script = engine->UseFakePreprocessor();
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromText("text", true));
  // The script is not run until PreprocessorEnabled is set.
  EXPECT_EQ(script.Runs->load(), 0) << "off until enabled";
  engine->PreprocessorEnabled = true;
  for (bool synchronous : {true, false}) {
    NewClient();
    client->Parsed = {{"Ann", "Lee", ""}};
    ASSERT_TRUE(engine->CaptureFromText("text", synchronous));
    WaitIdle();
    const Calls calls = client->Calls();
    // With the script on, the order changes from BodyCalls: BeginBusy comes first, then the
    // preprocessing status, then Capturing and Loading.
    const auto at = std::find(calls.begin(), calls.end(), "ShowStatus:Pre- processing");
    ASSERT_NE(at, calls.end());
    EXPECT_EQ(*(at - 1), "BeginBusy");
    EXPECT_EQ(*(at + 1), "ShowStatus:Capturing Contacts");
    EXPECT_EQ(*(at + 2), "ShowStatus:Loading Contacts");
  }
  // One run for each of the two captures made with the script on.
  EXPECT_EQ(script.Runs->load(), 2);
}

TEST_F(CaptureEngineTest, APreprocessorRunEndsTheWaitAtOnce) {
  // Tables run the script once per cell, so a wait that slept its 50 ms step after a quick
  // run would make a large table slow. Forty captures would then take two seconds.
  TFakePreprocessor& script = engine->UseFakePreprocessor();
  engine->PreprocessorEnabled = true;
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    NewClient();
    client->Parsed = {{"Ann", "Lee", ""}};
    ASSERT_TRUE(engine->CaptureFromText("text", true));
    EXPECT_TRUE(client->Called("CaptureFinished:1,false"));
  }
  // 40 captures at a 50 ms step each would take 2000 ms; the bound is 1500 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
  EXPECT_EQ(script.Runs->load(), 40);
}

TEST_F(CaptureEngineTest, APreprocessorFailureAsksOnceThenIgnoresOrEndsSilently) {
  TFakePreprocessor& script = engine->UseFakePreprocessor();
  script.Fails = true;
  engine->PreprocessorEnabled = true;
  for (bool synchronous : {true, false}) {
    for (bool ignore : {true, false}) {
      SCOPED_TRACE(std::string(synchronous ? "sync" : "threaded") + (ignore ? " ignore" : " abort"));
      NewClient();
      client->Parsed = {{"Ann", "Lee", ""}};
      std::vector<std::string> asked;
      bool onMain = true;
      // The handler is called on the main thread with the engine as sender. Setting answer to true
      // ignores the failure and goes on parsing; false ends the capture without an error.
      engine->OnPreprocessorError = [&](TCaptureEngine* sender, const std::string& message, bool& answer) {
        EXPECT_EQ(sender, engine.get());
        asked.push_back(message);
        onMain = onMain && mainthread::IsMainThread();
        answer = ignore;
      };
      ASSERT_NO_THROW(engine->CaptureFromText("text", synchronous));
      WaitIdle();
      EXPECT_EQ(asked, (std::vector<std::string>{"Unmatched () (pos 5)"}));
      EXPECT_TRUE(onMain);
      EXPECT_EQ(client->Called("CaptureFinished:1,false"), ignore);
      EXPECT_EQ(client->Called("ContactsParsed:0"), ignore);
      const Calls calls = client->Calls();
      // Either way the last seven calls balance status, update and busy, then move the cursor to
      // the first record and free the bookmark.
      EXPECT_EQ(Calls(calls.end() - 7, calls.end()),
                (Calls{"HideStatus", "EndUpdate", "EndBusy", "GotoBookmark", "MoveFirst", "EndUpdate", "FreeBookmark"}));
      EXPECT_TRUE(shown.empty());
    }
  }
  // Without a handler the capture ends silently.
  engine->OnPreprocessorError = nullptr;
  NewClient();
  client->Parsed = {{"Ann", "Lee", ""}};
  // Without a handler the capture stops before parsing and throws nothing.
  EXPECT_NO_THROW(engine->CaptureFromText("text", true));
  EXPECT_FALSE(client->Called("ContactsParsed:0"));
  EXPECT_FALSE(engine->Busy());
}

TEST_F(CaptureEngineTest, ParsingOneRecordAgainWithoutResultIsSilent) {
  // A single-record parse that finds nothing throws EAbort and makes no client call.
  EXPECT_THROW(engine->ParseSingleContact("nothing here"), EAbort);
  EXPECT_TRUE(client->Calls().empty());
  EXPECT_FALSE(engine->Busy());
}

TEST_F(CaptureEngineTest, DestroyedInTheMiddleOfAThreadedCaptureCancelsAndJoins) {
  client->Parsed = {{"Ann", "Lee", ""}, {"Bob", "Ray", ""}};
  const int threadsBefore = ThreadCount();
  ASSERT_TRUE(engine->CaptureFromText("text", false));
  ASSERT_TRUE(PumpUntil([&] { return client->Called("BeginBusy"); }));
  // Without pumping: the capture thread posts its next call and waits for it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits up to five seconds, without pumping, until the capture thread has posted a call for the
  // main thread.
  while (mainthread::PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(mainthread::PendingCount(), 0);
  const size_t calls = client->Calls().size();
  // Destruction cancels the capture and joins its thread, so the thread count returns to its old
  // value.
  engine.reset();
  EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore);
  // What the thread had posted runs to nothing; the client hears no more.
  mainthread::ProcessPending();
  mainthread::ProcessPending();
  EXPECT_EQ(client->Calls().size(), calls);
  EXPECT_TRUE(shown.empty());
}

TEST_F(CaptureEngineTest, DestroyedWhileTheScriptRunsWaitsForIt) {
  TFakePreprocessor& script = engine->UseFakePreprocessor();
  script.DelayMs = 300;
  engine->PreprocessorEnabled = true;
  client->Parsed = {{"Ann", "Lee", ""}};
  const int threadsBefore = ThreadCount();
  // A copy of the counter, since the fake is destroyed with the engine.
  auto runs = script.Runs;
  ASSERT_TRUE(engine->CaptureFromText("text", false));
  ASSERT_TRUE(PumpUntil([&] { return client->Called("ShowStatus:Pre- processing"); }));
  engine.reset();
  // Runs is bumped only after the 300 ms sleep, so 1 here shows the destructor waited for the
  // script to return.
  EXPECT_EQ(runs->load(), 1);
  EXPECT_EQ(SettledThreadCount(threadsBefore), threadsBefore);
  mainthread::ProcessPending();
  EXPECT_FALSE(client->Called("ShowStatus:Loading Contacts"));
  EXPECT_TRUE(shown.empty());
}

TEST_F(CaptureEngineTest, DestroyedAfterTheThreadEndedBeforeItsEndWasHandled) {
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine->CaptureFromText("text", false));
  // FreeBookmark is the capture's last client call, so the thread has ended, but its end may still
  // wait in the main-thread queue.
  ASSERT_TRUE(PumpUntil([&] { return client->Called("FreeBookmark"); }));
  engine.reset();
  EXPECT_NO_FATAL_FAILURE(mainthread::ProcessPending());
  EXPECT_TRUE(shown.empty());
}

TEST(CaptureEngineSetUp, TheSharedExtractorServesTheNames) {
  TCaptureEngine engine;
  // The shared parser is set up to parse names, with their phones and emails, and nothing else.
  const TixoParser& p = *engine.SharedParser();
  const TixoParserParserSettings& s = p.ParserSettings();
  EXPECT_FALSE(p.NameSettings().IgnoreWordWord1000);
  EXPECT_FALSE(p.NameSettings().IgnoreInitialWord1000());
  EXPECT_TRUE(p.NameSettings().AllowDuplicates);
  EXPECT_TRUE(s.ParseNames && s.ParseNamePhones && s.ParseNameEmails);
  EXPECT_FALSE(s.ParseAddress || s.ParseTitles || s.ParseNameTitles || s.ParseEmails || s.ParseUrls ||
               s.ParsePhones || s.ParseReloTravel || s.ParseCitizenship);
  EXPECT_FALSE(s.ParseLocations || s.ParseCV || s.ParseDates);
  EXPECT_EQ(p.DocumentType, ixodtUnknown);
  EXPECT_FALSE(p.DocumentHasTags);
  EXPECT_TRUE(p.QuickEmailsParsing);
  EXPECT_EQ(p.Action(), ixopaNone);
  EXPECT_TRUE(p.ContactsEnabled);
  EXPECT_TRUE(p.DisableCityChecking);
  // The settings start off and empty.
  EXPECT_FALSE(engine.AutoClear || engine.ExclusionsEnabled || engine.PreprocessorEnabled || engine.Busy());
  EXPECT_EQ(engine.Contacts().GetCount(), 0);
  EXPECT_TRUE(engine.QuickFilter.Passes(TzanContact()));
}

TEST(CaptureEngineTables, CellsArePreprocessedInOrderAndCommittedWhole) {
  // A table of two columns and two rows; cells are visited row by row, and each takes the
  // callback's result.
  TzanStringTable table(2);
  table.AddRow();
  table.AddRow();
  table.SetCell(0, 0, "a");
  table.SetCell(0, 1, "b");
  table.SetCell(1, 0, "c");
  table.SetCell(1, 1, "d");
  std::vector<std::string> seen;
  PreprocessTableCells(table, [&](const std::string& cell) {
    seen.push_back(cell);
    return cell + cell;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(table.GetCell(1, 1), "dd");
  // A failing cell leaves every cell as it was.
  EXPECT_THROW(PreprocessTableCells(table,
                                    [](const std::string& cell) -> std::string {
                                      if (cell == "cc") throw Exception("bad");
                                      return "x";
                                    }),
               Exception);
  EXPECT_EQ(table.GetCell(0, 0), "aa");
  EXPECT_EQ(table.GetCell(1, 0), "cc");
}

}  // namespace
