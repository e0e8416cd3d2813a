// The served classes over a small data module of the test's own: what they do when the
// module refuses a record or has no engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/app/MainDMIntf.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/CLS_ContactList.h"
#include "capture/app/automation/CLS_ContactRecord.h"
#include "capture/app/automation/tests/TableDataModule.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/RecordingClient.h"
#include "components/records/zanRegPaths.h"
#include "platform/automation/deferredcall.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

namespace {

// A contacts table of one column, which the record's last name fills; a record whose last name
// is "refuse" is refused, as a column that rejects a value would.
class TTestDataModule : public TTableDataModule {
 public:
  TTestDataModule() {
    Table.AddFieldDef("LastName", ftString, 50);
    Table.Open();
    SetMainDataModuleIntf(this);
  }
  ~TTestDataModule() override { SetMainDataModuleIntf(nullptr); }

  TCaptureEngine* GetEngine() override { return Engine; }
  void GetContactRecordFromRecord(IInterface* Record) override {
    Supports<Lumivox::IContactRecord>(Record)->Set_NameLast(Table.FieldByName("LastName").AsString());
  }
  void BeginCallerCapture() override { ++CallerCaptures; }
  std::string EndCallerCapture() override {
    --CallerCaptures;
    return AfterFailure;
  }

  TCaptureEngine* Engine = nullptr;
  // What fails once a caller's capture has its contacts in; the captures begun and not ended.
  std::string AfterFailure;
  int CallerCaptures = 0;

 private:
  void Write(IInterface* Record) override {
    const std::string last = Supports<Lumivox::IContactRecord>(Record)->Get_NameLast();
    if (last == "refuse") throw Exception("The value is refused");
    Table.FieldByName("LastName").SetAsString(last);
  }
};

TInterfaceRef<Lumivox::IContactRecord> Record(const char* Last) {
  TInterfaceRef<Lumivox::IContactRecord> record(new TContactRecord());
  record->Set_NameLast(Last);
  return record;
}

TEST(ContactList, ARefusedRecordLeavesTheTableAsItWas) {
  TTestDataModule dm;
  TInterfaceRef<TContactList> list(new TContactList());
  list->Append(Record("One"));
  list->Append(Record("Two"));
  using TWrite = void (TContactList::*)(TInterfaceRef<Lumivox::IContactRecord>);
  const struct {
    const char* name;
    TWrite write;
  } cases[] = {{"ReplaceCurrent", &TContactList::ReplaceCurrent},
               {"Append", &TContactList::Append},
               {"Insert", &TContactList::Insert},
               {"MergeCurrent", &TContactList::MergeCurrent}};
  for (const auto& c : cases) {
    list->Set_RecordNumber(2);
    EXPECT_THROW(((*list).*c.write)(Record("refuse")), Exception) << c.name;
    EXPECT_EQ(dm.Table.State(), dsBrowse) << c.name;
    EXPECT_EQ(dm.Table.RecordCount(), 2) << c.name;
    EXPECT_EQ(dm.Table.FieldByName("LastName").AsString(), "Two") << c.name;
  }
  // The table takes the next record as usual.
  list->Append(Record("Three"));
  EXPECT_EQ(dm.Table.RecordCount(), 3);
}

TEST(ContactList, BookmarksAreFreedWithTheList) {
  TTestDataModule dm;
  TInterfaceRef<TContactList> list(new TContactList());
  list->Append(Record("One"));
  const int32_t a = list->GetBookmark();
  const int32_t b = list->GetBookmark();
  EXPECT_NE(a, b);
  EXPECT_EQ(list->BookmarkCount(), 2u);
  list->FreeBookmark(a);
  list->FreeBookmark(a);
  list->FreeBookmark(12345);
  EXPECT_EQ(list->BookmarkCount(), 1u);
  EXPECT_FALSE(list->BookmarkValid(a));
  EXPECT_TRUE(list->BookmarkValid(b));
}

TEST(ContactList, WithoutADataModuleEveryCallFails) {
  TInterfaceRef<TContactList> list(new TContactList());
  EXPECT_THROW(list->Get_RecordCount(), ELumivoxApp);
  // Through dispatch: a failed call naming the class and the interface.
  Variant result;
  TOleErrorInfo info;
  EXPECT_EQ(list->Invoke(Lumivox::DispIdContactList::RecordCount, DISPATCH_PROPERTYGET, {}, &result, &info),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.Source, "Lumivox.ContactList");
  EXPECT_EQ(info.IID, Lumivox::IID_IContactList);
  EXPECT_EQ(info.SCode, E_UNEXPECTED_HRESULT);
  EXPECT_FALSE(info.Description.empty());
}

// A capture that fails fails the call; its message is shown from the queue, after the call.
TEST(Capture, AFailedCaptureIsShownAfterTheCallReturns) {
  mainthread::InitMainThread();
  TTestDataModule dm;  // it has no engine: every capture fails
  std::vector<std::string> shown;
  SetCaptureFailureDisplay([&](const std::string& Message) { shown.push_back(Message); });
  TInterfaceRef<TCapture> capture(new TCapture());
  Variant result;
  TOleErrorInfo info;
  EXPECT_EQ(
      capture->Invoke(Lumivox::DispIdCapture::CaptureFromText, DISPATCH_METHOD, {Variant("Ann Lee")}, &result, &info),
      DISP_E_EXCEPTION);
  EXPECT_EQ(info.Source, "Lumivox.Capture");
  EXPECT_EQ(info.IID, Lumivox::IID_ICapture);
  EXPECT_TRUE(shown.empty()) << "shown while the call ran";
  mainthread::ProcessPending();
  EXPECT_EQ(shown, std::vector<std::string>{info.Description});
  SetCaptureFailureDisplay(nullptr);
}

// Stores the size limit as the advanced setting's value; nullptr deletes it.
void StoreSizeLimit(const char* Value) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(GetAppRegKeyAdvanced(), true));
  if (Value) reg.WriteString(kMaxCaptureDocumentSizeKey, Value);
  else reg.DeleteValue(kMaxCaptureDocumentSizeKey);
}

TEST(Capture, TheSizeLimitIsReadFromTheAdvancedSetting) {
  const struct {
    const char* stored;  // nullptr: no value
    int32_t limit;
  } cases[] = {{nullptr, 16 * 1024 * 1024}, {"1000", 1000}, {" 2048", 2048}, {"0", 16 * 1024 * 1024},
               {"-5", 16 * 1024 * 1024}, {"many", 16 * 1024 * 1024}, {"", 16 * 1024 * 1024}};
  for (const auto& c : cases) {
    StoreSizeLimit(c.stored);
    EXPECT_EQ(MaxCaptureDocumentSize(), c.limit) << (c.stored ? c.stored : "(none)");
  }
  // A value of another type, written by hand, counts as none.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(GetAppRegKeyAdvanced(), true));
    reg.WriteInteger(kMaxCaptureDocumentSizeKey, 1000);
  }
  EXPECT_EQ(MaxCaptureDocumentSize(), kDefaultMaxCaptureDocumentSize);
  StoreSizeLimit(nullptr);
}

// A document over the limit fails the call with a message naming the limit, and the engine never
// sees it; one of the limit's size or less is captured.
TEST(Capture, ADocumentOverTheSizeLimitIsRefused) {
  mainthread::InitMainThread();
  TTestDataModule dm;
  TCaptureEngine engine;
  dm.Engine = &engine;
  StoreSizeLimit("1000");
  enum TKind { Text, HTML, CSV };
  const struct {
    TKind kind;
    size_t size;
    bool refused;
  } cases[] = {{Text, 999, false}, {Text, 1000, false}, {Text, 1001, true},   {HTML, 1000, false},
               {HTML, 1001, true}, {CSV, 1000, false},  {CSV, 1001, true},    {HTML, 20u << 20, true}};
  TInterfaceRef<TCapture> capture(new TCapture());
  for (const auto& c : cases) {
    const std::string kind = c.kind == Text ? "text" : c.kind == HTML ? "HTML" : "CSV";
    const DISPID member = c.kind == Text   ? Lumivox::DispIdCapture::CaptureFromText
                          : c.kind == HTML ? Lumivox::DispIdCapture::CaptureFromHTML
                                           : Lumivox::DispIdCapture::CaptureFromCSV;
    std::string document = "Ann Lee\nSales Manager\nAcme Inc.\n";
    document.resize(c.size, ' ');
    Variant result;
    TOleErrorInfo info;
    const HRESULT hr = capture->Invoke(member, DISPATCH_METHOD, {Variant(document)}, &result, &info);
    const std::string& seen =
        c.kind == Text ? engine.LastText() : c.kind == HTML ? engine.LastHTML() : engine.LastCSV();
    if (c.refused) {
      EXPECT_EQ(hr, DISP_E_EXCEPTION) << kind << " " << c.size;
      EXPECT_EQ(info.Description, "The document is too large to capture: it holds " + std::to_string(c.size) +
                                      " bytes, and the limit is 1000 bytes (advanced setting "
                                      "\"Capture.MaxDocumentSize\")")
          << kind << " " << c.size;
      EXPECT_NE(seen, document) << kind << " " << c.size << ": the engine saw it";
    } else {
      // Captured, whether or not the engine finds contacts in it.
      EXPECT_EQ(info.Description.find("too large"), std::string::npos) << kind << " " << c.size;
      EXPECT_EQ(seen, document) << kind << " " << c.size;
    }
    mainthread::ProcessPending();
  }
  StoreSizeLimit(nullptr);
}

// ---- captures answered later ----

// The answers of calls taken by Capture objects and the messages shown, in the order they came.
class CaptureAnsweredLater : public testing::Test {
 protected:
  void SetUp() override {
    mainthread::InitMainThread();
    client = std::make_shared<enginetest::TRecordingClient>();
    engine.SetClient(client);
    dm.Engine = &engine;
    SetCaptureFailureDisplay([this](const std::string& Message) { Log.push_back("shown: " + Message); });
  }
  void TearDown() override {
    SetCaptureFailureDisplay(nullptr);
    mainthread::ProcessPending();
  }
  // Calls Member of Capture with Document as a caller that takes a later answer would; the
  // call taken, or null when it was answered through Invoke.
  std::shared_ptr<TDeferredCall> Start(TCapture& Capture, DISPID Member, const std::string& Document, const std::string& Name,
                                       HRESULT* Hr = nullptr) {
    auto answer = [this, Name](HRESULT hr, const Variant&, const TOleErrorInfo& Info) {
      Log.push_back(Name + ": " + (hr < 0 ? Info.Description + " (" + Info.Source + ")" : std::string("ok")));
      Answers[Name] = Info;
    };
    TDeferrableCallScope scope(static_cast<IDispatch*>(&Capture), answer, Lumivox::IID_ICapture);
    Variant result;
    TOleErrorInfo info;
    const HRESULT hr = Capture.Invoke(Member, DISPATCH_METHOD, {Variant(Document)}, &result, &info);
    if (Hr) *Hr = hr;
    return scope.Taken();
  }
  bool WaitForLog(size_t Count) {
    return enginetest::PumpUntil([&] { return Log.size() >= Count && !engine.Busy(); }, 60000);
  }

  TTestDataModule dm;
  TCaptureEngine engine;
  std::shared_ptr<enginetest::TRecordingClient> client;
  std::vector<std::string> Log;
  std::map<std::string, TOleErrorInfo> Answers;
};

TEST_F(CaptureAnsweredLater, EachCallIsAnsweredWhenItsCaptureHasEndedInTheOrderTheCallsCame) {
  client->Parsed = {{"Ann", "Lee", ""}};
  TInterfaceRef<TCapture> first(new TCapture()), second(new TCapture());
  auto one = Start(*first, Lumivox::DispIdCapture::CaptureFromText, "first", "one");
  auto two = Start(*second, Lumivox::DispIdCapture::CaptureFromHTML, "<p>second</p>", "two");
  ASSERT_TRUE(one && two) << "a call was answered through Invoke";
  // Neither is answered yet: the first runs on the capture thread, the second waits for it.
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(engine.Busy());
  EXPECT_EQ(engine.LastText(), "first");
  one.reset();
  two.reset();
  ASSERT_TRUE(WaitForLog(2));
  EXPECT_EQ(Log, (std::vector<std::string>{"one: ok", "two: ok"}));
  const std::vector<std::string> calls = client->Calls();
  const auto at = [&](const std::string& Call) { return std::find(calls.begin(), calls.end(), Call) - calls.begin(); };
  EXPECT_LT(at("PreprocessInput:0:first"), at("PreprocessInput:1:<p>second</p>"));
  EXPECT_LT(at("PreprocessInput:1:<p>second</p>"), static_cast<long>(calls.size()));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AddContact:Ann Lee"), 2);
  EXPECT_TRUE(client->AllOnMainThread());
  EXPECT_EQ(dm.CallerCaptures, 0);
}

// The call fails with what went wrong, then the message is shown: a click on the box never
// holds the answer.
TEST_F(CaptureAnsweredLater, AFailureIsAnsweredBeforeItsMessageIsShown) {
  const std::string kept = "The capture could not be kept among the recent captures.\r\nNo space left on device";
  const struct {
    const char* What;
    std::vector<enginetest::TPerson> Parsed;
    std::string AfterFailure;
    std::string Message;
  } cases[] = {
      {"no contact found", {}, "", "No contacts found"},
      {"the contacts are in but their copy cannot be kept", {{"Ann", "Lee", ""}}, kept, kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Log.clear();
    client = std::make_shared<enginetest::TRecordingClient>();
    engine.SetClient(client);
    client->Parsed = c.Parsed;
    dm.AfterFailure = c.AfterFailure;
    TInterfaceRef<TCapture> capture(new TCapture());
    ASSERT_TRUE(Start(*capture, Lumivox::DispIdCapture::CaptureFromText, "Ann", "call"));
    ASSERT_TRUE(WaitForLog(2));
    EXPECT_EQ(Log, (std::vector<std::string>{"call: " + c.Message + " (Lumivox.Capture)", "shown: " + c.Message}));
    EXPECT_EQ(Answers["call"].IID, Lumivox::IID_ICapture);
    EXPECT_EQ(client->Called("AddContact:Ann Lee"), !c.Parsed.empty());
    EXPECT_EQ(dm.CallerCaptures, 0);
  }
  dm.AfterFailure.clear();
}

// A capture the user started is running: the call fails at once instead of capturing nothing.
TEST_F(CaptureAnsweredLater, ACaptureRefusedBecauseAnotherRunsFailsTheCall) {
  client->Parsed = {{"Ann", "Lee", ""}};
  ASSERT_TRUE(engine.CaptureFromText("the user's", false));
  TInterfaceRef<TCapture> capture(new TCapture());
  ASSERT_TRUE(Start(*capture, Lumivox::DispIdCapture::CaptureFromText, "the client's", "call"));
  const std::string refused = "Another capture is running; the document was not captured";
  EXPECT_EQ(Log, std::vector<std::string>{"call: " + refused + " (Lumivox.Capture)"}) << "not answered at once";
  ASSERT_TRUE(WaitForLog(2));
  EXPECT_EQ(Log[1], "shown: " + refused);
  EXPECT_FALSE(client->Called("PreprocessInput:0:the client's"));
  EXPECT_EQ(dm.CallerCaptures, 0);
  // Within the call (a caller in the process) the same.
  Variant result;
  TOleErrorInfo info;
  ASSERT_TRUE(engine.CaptureFromText("the user's", false));
  EXPECT_EQ(capture->Invoke(Lumivox::DispIdCapture::CaptureFromText, DISPATCH_METHOD, {Variant("x")}, &result, &info),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.Description, refused);
  ASSERT_TRUE(WaitForLog(3));
}

}  // namespace
