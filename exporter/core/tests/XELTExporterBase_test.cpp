/*
 * Tests that drive the exporter base through whole export runs and check the order and thread of
 * each step. A fake exporter and a fake jump helper log every call through the global runLog. Each
 * step logged off the main thread carries " [stage]". The fixture installs a factory lookup so ids
 * 901 to 903 reach the fake class, a class switch to it, or a switch that selects nothing. Run
 * makes the driver's calls in order, and each test compares the log with an expected list. A
 * second group feeds many records through a threaded stage whose events are handed to the main
 * thread one by one or in blocks.
 */
#include "exporter/core/XELTExporterBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExportPlugins.h"
#include "testing/support/FakeOpener.h"
#include "platform/mainthread.h"

namespace {

// An error with a field of its own, which must arrive from the stage thread unchanged.
class EFakeTarget : public EExporter {
public:
  // Code is a value the base error does not carry, so a test can tell that the object thrown on
  // the stage thread kept its own type when it was raised again on the main thread.
  EFakeTarget(std::string message, int code) : EExporter(std::move(message)), Code(code) {}
  // The name returned here is what ExportError receives and what the tests compare against
  // "EFakeTarget".
  const char* ClassName() const override { return "EFakeTarget"; }
  int Code;
};

// What happened, in order, with the thread it happened on.
struct TRunLog {
  // Handlers and the stage thread can add steps at the same time, so every Add holds this lock.
  std::mutex lock;
  std::vector<std::string> steps;
  void Add(const std::string& step) {
    std::lock_guard<std::mutex> guard(lock);
    // Only steps logged off the main thread get the suffix, so the expected lists read plainly for
    // events delivered on the main thread.
    steps.push_back(step + (mainthread::IsMainThread() ? "" : " [stage]"));
  }
};

// SetUp points this at the fixture's log and TearDown clears it. The factory makes the fake
// exporter and the fake jump helper itself, so they reach the log through this global.
TRunLog* runLog = nullptr;

// Each override logs its name. SetContactTree and SetAdapterList call the base first, so
// AdapterList is set before Export reads it.
class TFakeExporter : public TXELT1_ExporterBase {
public:
  void BeginExport() override {
    runLog->Add("BeginExport");
    // FailBegin lets CleanupRunsExactlyOnce free an exporter whose BeginExport raised.
    if (FailBegin) throw EFakeTarget("cannot connect", 1);
  }
  void Cleanup() override { runLog->Add("Cleanup"); }
  void AfterExport() override { runLog->Add("AfterExport"); }
  void ExportError(const std::string& ClassName, const std::string& Message) override {
    runLog->Add("ExportError " + ClassName + ": " + Message);
  }
  void SetContactTree(TTovaContactTree* Tree) override {
    TXELT1_ExporterBase::SetContactTree(Tree);
    runLog->Add("SetContactTree");
  }
  void Prepare(TTovaContactTree*) override { runLog->Add("Prepare"); }
  void SetAdapterList(IXELT1Adapter_ContactList* List) override {
    TXELT1_ExporterBase::SetAdapterList(List);
    // Run's tree has two top-level contacts, the company (which holds a child) and a lone person,
    // so this logs "SetAdapterList 2".
    runLog->Add("SetAdapterList " + std::to_string(List->Count()));
  }
  bool CanRunThreaded() override { return Threadable; }
  void Export() override {
    runLog->Add("Export");
    // The expected logs show esExporting as stage 1, raised with Cancel allowed: "stage 1 cancel".
    DoStage(esExporting, true);
    for (int i = 0; i < AdapterList->Count(); i++) {
      IXELT1Adapter_ContactRef c;
      AdapterList->Item(i, c);
      (c->Get_ContactType() == 1 ? CompaniesExported : PeopleExported)++;
      // Progress is reported after each record, numbered from 1, with ProgressKindRecords, which
      // the handlers log as kind 5.
      DoProgress(i + 1, ProgressKindRecords);
      // A false answer stops the loop before the next record. In ContinueFalseStopsAtTheNextRecord
      // only the first record, the company, is counted.
      if (!CheckContinue()) break;
    }
    // Run sets OnBreathe only for inline runs, so "breathe" shows up only in InlineRun.
    DoBreathe();
    // FailExport raises only after every record is done. Its code 28 is checked once the error
    // reaches the main thread.
    if (FailExport) throw EFakeTarget("disk full", 28);
  }

  // The parameter slots, for the tests.
  bool SlotsEmpty() const { return !FProgressParams && !FStageParams && !FBreatheParams && !FContinueParams; }

  // These are static because the factory, not the test, creates the exporter. SetUp resets all
  // three before each test.
  static inline bool Threadable = true;
  static inline bool FailBegin = false;
  static inline bool FailExport = false;
};

class TSwitchToFake : public TExporterClassSwitch {
public:
  // The configuration is ignored, so id 902 always gives the fake exporter.
  TExporterClass SelectExporterClass(TConnectorConfiguration*) const override {
    return ExporterClassOf<TFakeExporter>();
  }
};

// This keeps the base selection. ClassLookup expects id 903 to fail as not implemented, just like
// an unknown id.
class TSwitchToNone : public TExporterClassSwitch {};

class TFakeJump : public TTovaSkelbyBase {
public:
  void Connect() override { runLog->Add("jump connect"); }
  void Disconnect() override { runLog->Add("jump disconnect"); }
  // Values("id") reads the value of the "id=..." entry, so the test's "id=42" logs "jump to 42".
  void PerformJump(const TStringList& Parameters) override { runLog->Add("jump to " + Parameters.Values("id")); }
};

class ExporterRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    runLog = &log;
    TFakeExporter::Threadable = true;
    TFakeExporter::FailBegin = false;
    TFakeExporter::FailExport = false;
    // The first function maps a target id to an exporter class and gives an empty class for other
    // ids. The second gives a jump-helper maker only for 901 and null for every other id.
    SetExporterFactoryLookup({[](int32_t id) -> TExporterClass {
                                switch (id) {
                                  case 901: return ExporterClassOf<TFakeExporter>();
                                  case 902: return ClassSwitchOf<TSwitchToFake>();
                                  case 903: return ClassSwitchOf<TSwitchToNone>();
                                  default: return {};
                                }
                              },
                              [](int32_t id) -> TRecordJumpClass {
                                if (id != 901) return nullptr;
                                return []() -> TTovaSkelbyPtr { return TTovaSkelbyPtr(new TFakeJump()); };
                              }});
  }
  void TearDown() override {
    // An empty lookup is installed so the fakes are not reachable once the fixture is gone.
    SetExporterFactoryLookup({});
    runLog = nullptr;
  }

  // Steps 3 to 11 of one export run, as the driver makes them; the events are logged by the
  // driver's handlers with the thread they ran on.
  void Run(bool threaded, bool cancelAfterFirst = false) {
    // No configuration is passed, which is enough because the lookup chooses by id alone.
    TExporterPtr exporter = CreateExporterForTarget(nullptr, 901);
    exporter->SourceName = "test client";
    // Both exit paths reset exporter explicitly while this tree is still in scope.
    TTovaContactTree tree;
    exporter->SetContactTree(&tree);
    // One company at the top with one child, plus one top-level person, gives three contacts in
    // the tree and two items in the adapter list.
    TTovaContact* company = tree.NewContact(nullptr);
    company->IsCompany = true;
    tree.NewContact(company);
    tree.NewContact(nullptr);
    exporter->Prepare(&tree);
    if (exporter->UsesAdapterList()) exporter->SetAdapterList(BuildAdapterContactList(tree).Get());
    try {
      // Handlers are assigned only after BeginExport has run, so BeginExport raises no logged
      // events.
      exporter->RunBeginExport();
      exporter->OnProgress = [&](TObject*, int32_t position, int32_t kind) {
        log.Add("progress " + std::to_string(position) + " kind " + std::to_string(kind));
      };
      exporter->OnStage = [&](TObject*, uint8_t stage, bool canCancel) {
        log.Add("stage " + std::to_string(stage) + (canCancel ? " cancel" : ""));
      };
      exporter->OnContinue = [&](TObject*, bool& goOn) {
        log.Add("continue?");
        if (cancelAfterFirst) goOn = false;
      };
      // PrepareThreading returns whether the stage will run on its own thread. Only an inline run
      // gets a breathe handler.
      if (!exporter->PrepareThreading(threaded)) {
        exporter->OnBreathe = [&](TObject*) { log.Add("breathe"); };
      }
      // This is "yes" only when threading was asked for and CanRunThreaded agreed.
      log.Add(std::string("threaded ") + (exporter->Threaded() ? "yes" : "no"));
      exporter->StartExportStage();
      // Events the stage raises reach the handlers on the main thread while this waits. An error
      // from the stage is raised again from here.
      exporter->WaitForExportStage();
      exporter->RunAfterExport();
      exporter->RunCleanup();
      log.Add("people " + std::to_string(exporter->PeopleExported) + " companies " +
              std::to_string(exporter->CompaniesExported));
      // After a finished run, none of the base's event parameter slots may still hold a record.
      EXPECT_TRUE(static_cast<TFakeExporter*>(exporter.get())->SlotsEmpty());
    } catch (...) {
      log.Add("failed");
      exporter.reset();
      throw;
    }
    exporter.reset();
    log.Add("freed");
  }

  TRunLog log;
};

// The inline order: every step is on the main thread, Export has no suffix, and "breathe" follows
// the last question.
const std::vector<std::string> InlineRun = {
    "SetContactTree", "Prepare", "SetAdapterList 2", "BeginExport", "threaded no", "Export",
    "stage 1 cancel", "progress 1 kind 5", "continue?", "progress 2 kind 5", "continue?", "breathe",
    "AfterExport", "Cleanup", "people 1 companies 1", "freed"};

// Only Export itself runs on the stage thread. Every event it raises is logged on the main thread,
// and no breathe handler is set.
TEST_F(ExporterRunTest, ThreadedRunRaisesEveryEventOnTheMainThread) {
  Run(true);
  const std::vector<std::string> expected = {
      "SetContactTree", "Prepare", "SetAdapterList 2", "BeginExport", "threaded yes", "Export [stage]",
      "stage 1 cancel", "progress 1 kind 5", "continue?", "progress 2 kind 5", "continue?",
      "AfterExport", "Cleanup", "people 1 companies 1", "freed"};
  EXPECT_EQ(log.steps, expected);
}

TEST_F(ExporterRunTest, InlineRunsFollowTheSameOrder) {
  struct Case {
    const char* what;
    bool wanted;
    bool threadable;
  };
  // An inline run comes about either because threading was not asked for, or because it was asked
  // for and the target refused it.
  for (const Case& c : {Case{"not wanted", false, true}, Case{"target cannot run threaded", true, false}}) {
    log.steps.clear();
    TFakeExporter::Threadable = c.threadable;
    Run(c.wanted);
    EXPECT_EQ(log.steps, InlineRun) << c.what;
  }
}

TEST_F(ExporterRunTest, ContinueFalseStopsAtTheNextRecord) {
  Run(true, true);
  // The first record is the company, so stopping after it leaves no people counted.
  EXPECT_NE(std::find(log.steps.begin(), log.steps.end(), "people 0 companies 1"), log.steps.end());
  EXPECT_EQ(std::count(log.steps.begin(), log.steps.end(), "continue?"), 1);
}

// This runs threaded and inline. ExportError sees the error first, on the thread that raised it.
// The same error then leaves Run with its class, message and Code intact.
TEST_F(ExporterRunTest, StageErrorArrivesWithItsClassAfterExportErrorSawIt) {
  for (bool threaded : {true, false}) {
    log.steps.clear();
    TFakeExporter::FailExport = true;
    try {
      Run(threaded);
      ADD_FAILURE() << "no exception";
    } catch (const EFakeTarget& e) {
      EXPECT_EQ(std::string(e.ClassName()), "EFakeTarget");
      EXPECT_EQ(e.Message, "disk full");
      EXPECT_EQ(e.Code, 28);
    }
    // The stage thread calls ExportError only in a threaded run, so only then does the report
    // carry the suffix.
    const std::string reported = std::string("ExportError EFakeTarget: disk full") + (threaded ? " [stage]" : "");
    const auto at = std::find(log.steps.begin(), log.steps.end(), reported);
    ASSERT_NE(at, log.steps.end()) << threaded;
    // Reported first; then the run failed and freeing still cleaned up once.
    EXPECT_EQ(std::vector<std::string>(at + 1, log.steps.end()), (std::vector<std::string>{"failed", "Cleanup"}));
  }
}

// Freeing calls Cleanup only when it has not already run, in each of these three ways an exporter
// can end.
TEST_F(ExporterRunTest, CleanupRunsExactlyOnce) {
  struct Case {
    const char* what;
    std::function<void(TExporterBase&)> before;
  };
  const Case cases[] = {
      {"freed unused", [](TExporterBase&) {}},
      {"freed after RunCleanup", [](TExporterBase& e) { e.RunCleanup(); }},
      {"freed after a failed BeginExport",
       [](TExporterBase& e) {
         // FailBegin stays set after this case, which is the last in the list; SetUp clears it
         // before the next test.
         TFakeExporter::FailBegin = true;
         EXPECT_THROW(e.RunBeginExport(), EFakeTarget);
       }},
  };
  for (const Case& c : cases) {
    log.steps.clear();
    TExporterPtr exporter = CreateExporterForTarget(nullptr, 901);
    c.before(*exporter);
    exporter.reset();
    EXPECT_EQ(std::count(log.steps.begin(), log.steps.end(), "Cleanup"), 1) << c.what;
  }
}

// Id 902 reaches the fake exporter through its switch. Unknown ids 0 and 77, and 903 whose switch
// selects nothing, all raise a plain Exception that names the id.
TEST_F(ExporterRunTest, ClassLookup) {
  EXPECT_NE(dynamic_cast<TFakeExporter*>(CreateExporterForTarget(nullptr, 902).get()), nullptr);
  for (int32_t id : {0, 77, 903}) {
    try {
      CreateExporterForTarget(nullptr, id);
      ADD_FAILURE() << id;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "This export format not implemented yet. (ID " + std::to_string(id) + ")");
      EXPECT_STREQ(e.ClassName(), "Exception");
    }
  }
  // Jump helpers are looked up by id alone, and the lookup answers only 901.
  EXPECT_EQ(CreateRecordJumpHelper(nullptr, 902), nullptr);
}

// Open logs the connect, and freeing the helper while it is still open logs the disconnect.
TEST_F(ExporterRunTest, RecordJumpHelperOpensJumpsAndClosesQuietly) {
  TTovaSkelbyPtr jump = CreateRecordJumpHelper(nullptr, 901);
  ASSERT_NE(jump, nullptr);
  jump->Open();
  TStringList parameters;
  parameters.Add("id=42");
  jump->PerformJump(parameters);
  // Freed while open: closed on the way.
  jump.reset();
  EXPECT_EQ(log.steps, (std::vector<std::string>{"jump connect", "jump to 42", "jump disconnect"}));
}

// With no handler assigned, each Do call does nothing and CheckContinue answers true.
TEST(ExporterEventsTest, WithoutHandlersNothingHappens) {
  TExporterBase exporter;
  exporter.DoProgress(1, 5);
  exporter.DoStage(esConnecting, false);
  exporter.DoBreathe();
  EXPECT_TRUE(exporter.CheckContinue());
}

TEST(ExporterEventsTest, AHandlerThatRaisesStillFreesItsRecord) {
  struct TProbe : TExporterBase {
    // TProbe only exposes the base's protected slots.
    bool Empty() const { return !FProgressParams && !FContinueParams; }
    TExportProgressEventParams* Progress() const { return FProgressParams; }
  } exporter;
  bool sawRecord = false;
  exporter.OnProgress = [&](TObject* sender, int32_t position, int32_t) {
    // While the handler runs, the progress slot holds a record whose Sender is the sender passed
    // to the handler.
    sawRecord = exporter.Progress() && exporter.Progress()->Sender == sender && position == 3;
    throw EAbort();
  };
  EXPECT_THROW(exporter.DoProgress(3, 5), EAbort);
  EXPECT_TRUE(sawRecord);
  // The record is freed even though the handler raised, and the same holds for CheckContinue
  // below.
  EXPECT_TRUE(exporter.Empty());
  exporter.OnContinue = [](TObject*, bool& goOn) { goOn = false; };
  EXPECT_FALSE(exporter.CheckContinue());
  EXPECT_TRUE(exporter.Empty());
}

// ---- a threaded stage that hands its events over in blocks ----------------------------------

// Writes Records records, each followed by its progress event and its question. Done counts
// the records written; the handlers read it on the main thread.
class TRecordsExporter : public TExporterBase {
public:
  void Export() override {
    DoStage(esExporting, true);
    for (int i = 1; i <= Records; i++) {
      // The user presses Cancel: the main thread sees it and has the stage ask.
      if (i == CancelAt) mainthread::Send([this] {
        Cancelled = true;
        AskBeforeNextRecord();
      });
      // Done is stored before the progress event, so each handler can see how far the stage had
      // got when it ran.
      Done.store(i);
      DoProgress(i, ProgressKindRecords);
      if (!CheckContinue()) break;
    }
  }
  int Records = 0;
  int CancelAt = 0;
  // Cancelled is touched only by the Send call and by the continue handler, and both run on the
  // main thread.
  bool Cancelled = false;  // main thread only
  // Done is atomic because the stage thread writes it and the handlers read it on the main thread.
  std::atomic<int> Done{0};
};

struct TRecordsRun {
  std::vector<std::string> Events;
  // Seen has one entry per event, in the same order as Events.
  std::vector<int> Seen;  // for each handler: Done when it ran
  bool AllOnMainThread = true;
  int Done = 0;
};

// The question answered no (0: none) and the position whose progress handler raises (0: none).
TRecordsRun RunRecords(int Records, bool Threaded, bool InBlocks, int NoAt = 0, int CancelAt = 0, int RaiseAt = 0) {
  // The exporter is built directly rather than through the factory. No BeginExport, AfterExport or
  // cleanup is run.
  TRecordsRun run;
  TExporterPtr hold(new TRecordsExporter());
  auto* exporter = static_cast<TRecordsExporter*>(hold.get());
  exporter->Records = Records;
  exporter->CancelAt = CancelAt;
  int asked = 0;
  auto note = [&](const std::string& event) {
    run.Seen.push_back(exporter->Done.load());
    if (!mainthread::IsMainThread()) run.AllOnMainThread = false;
    run.Events.push_back(event);
  };
  exporter->OnStage = [&](TObject*, uint8_t stage, bool) { note("stage " + std::to_string(stage)); };
  exporter->OnProgress = [&](TObject*, int32_t position, int32_t) {
    note("progress " + std::to_string(position));
    if (position == RaiseAt) throw EFakeTarget("window gone", 3);
  };
  exporter->OnContinue = [&](TObject*, bool& goOn) {
    // The count of questions rises by one with each question. The answer is no at question NoAt,
    // or once Cancel has been seen.
    goOn = ++asked != NoAt && !exporter->Cancelled;
    note(std::string("continue? ") + (goOn ? "yes" : "no"));
  };
  exporter->HandOverInBlocks = InBlocks;
  exporter->PrepareThreading(Threaded);
  exporter->StartExportStage();
  try {
    // An error raised by a handler comes out of this wait and is logged as the last event.
    exporter->WaitForExportStage();
  } catch (const EFakeTarget& e) {
    run.Events.push_back("error " + e.Message);
  }
  run.Done = exporter->Done.load();
  return run;
}

TEST(ExporterBlocksTest, EveryEventRunsOnTheMainThreadInTheOrderOfTheRecords) {
  const int records = 1000;
  const TRecordsRun inlineRun = RunRecords(records, false, false);
  // 1000 records give 2001 events: one stage event, then one progress event and one question per
  // record.
  ASSERT_EQ(inlineRun.Events.size(), 1u + 2 * records);
  struct Case {
    const char* what;
    bool inBlocks;
  };
  for (const Case& c : {Case{"record by record", false}, Case{"in blocks", true}}) {
    const TRecordsRun run = RunRecords(records, true, c.inBlocks);
    EXPECT_EQ(run.Events, inlineRun.Events) << c.what;
    EXPECT_TRUE(run.AllOnMainThread) << c.what;
    EXPECT_EQ(run.Done, records) << c.what;
  }
  // In blocks the stage is ahead of the handlers, by at most 256 records, and the main thread
  // is woken a few times instead of once per record.
  const TRecordsRun run = RunRecords(records, true, true);
  int lead = 0;
  // Odd indexes hold the progress events, and the one at index i is for record i/2+1. For example,
  // index 3 is record 2; if Done was 200 when it ran, the lead there is 198.
  for (size_t i = 1; i < run.Events.size(); i += 2) lead = std::max(lead, run.Seen[i] - static_cast<int>(i / 2 + 1));
  EXPECT_LE(lead, 256);
  // Fewer than 100 distinct Done values across 2001 events means the handlers ran in bursts.
  EXPECT_LT(std::set<int>(run.Seen.begin(), run.Seen.end()).size(), 100u);
}

TEST(ExporterBlocksTest, AnswerNoStopsTheStageBeforeItsNextRecord) {
  struct Case {
    const char* what;
    int noAt, cancelAt;
    int fewest, most;  // records written
  };
  // Blocks hold 1, 2, 4, ... questions. The first question is a block of its own, so "no" there
  // stops the stage after one record.
  const Case cases[] = {
      {"no to the first question, which is answered at once", 1, 0, 1, 1},
      {"Cancel seen by the main thread while the stage runs", 0, 10, 10, 10},
      // Questions 4 to 7 make the third block; it ends early when 20 ms have passed.
      {"no inside a block: the block's records are written", 5, 0, 5, 7},
  };
  for (const Case& c : cases) {
    const TRecordsRun run = RunRecords(1000, true, true, c.noAt, c.cancelAt);
    EXPECT_GE(run.Done, c.fewest) << c.what;
    EXPECT_LE(run.Done, c.most) << c.what;
    // Every record written has its progress event and its question, in order.
    ASSERT_EQ(run.Events.size(), 1u + 2 * run.Done) << c.what;
    EXPECT_NE(std::find(run.Events.begin(), run.Events.end(), "continue? no"), run.Events.end()) << c.what;
  }
}

TEST(ExporterBlocksTest, AHandlerThatRaisesEndsTheStageWithItsError) {
  // Progress 3 raises before question 3 is asked, so the last two events are "progress 3" and then
  // the error.
  const TRecordsRun run = RunRecords(1000, true, true, 0, 0, 3);
  // Records 2 and 3 make the second block; its third event raised.
  EXPECT_EQ(run.Done, 3);
  EXPECT_EQ(run.Events.back(), "error window gone");
  EXPECT_EQ(run.Events[run.Events.size() - 2], "progress 3");
}

TEST(AutoOpenTargetFolderTest, OpensOnlyAnExistingFolderWithAutoOpen) {
  TFakeOpener opener;
  ostest::TempDir out;
  auto file = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  struct Case {
    const char* what;
    std::string path;
    bool autoOpen;
    std::string opened;
  };
  // The opener records each folder it opens followed by a newline. A path whose folder is missing
  // opens nothing.
  const Case cases[] = {
      {"AutoOpen off", out / "a.csv", false, ""},
      {"missing folder", out / "none/a.csv", true, ""},
      {"existing folder", out / "a.csv", true, out.path() + "\n"},
  };
  for (const Case& c : cases) {
    file->Path->Value = c.path;
    file->AutoOpen->Value = c.autoOpen;
    // The opener's Opened() is the expected value for this case only, so each call opens at most
    // that one folder.
    AutoOpenTargetFolder(file.get());
    EXPECT_EQ(opener.Opened(), c.opened) << c.what;
  }
  // A null configuration is accepted without raising.
  AutoOpenTargetFolder(nullptr);
}

}  // namespace
