// The served classes over a small data module of the test's own: what they do when the
// module refuses a record or has no engine.
#include <gtest/gtest.h>

#include "capture/app/MainDMIntf.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/CLS_ContactList.h"
#include "capture/app/automation/CLS_ContactRecord.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/zanRegPaths.h"
#include "platform/mainthread.h"
#include "platform/registry.h"

namespace {

// A contacts table of one column, which the record's last name fills; a record whose last name
// is "refuse" is refused, as a column that rejects a value would.
class TTestDataModule : public IMainDataModule {
 public:
  TTestDataModule() {
    Table.AddFieldDef("LastName", ftString, 50);
    Table.Open();
    SetMainDataModuleIntf(this);
  }
  ~TTestDataModule() override { SetMainDataModuleIntf(nullptr); }

  Lumivox::ICaptureInfo* GetCaptureInfo() override { return nullptr; }
  TCaptureEngine* GetEngine() override { return Engine; }
  memtable::TMemTable* GetContactsTable() override { return &Table; }
  TCustomFieldsManager* GetCustomFields() override { return nullptr; }
  void BeginTableUpdate() override {}
  void EndTableUpdate() override {}
  memtable::TField* GetTableField(int32_t) override { return nullptr; }
  void UpdateQuickFilterFlags(bool) override {}
  void SetRecordFromContactRecord(IInterface* Record) override { Write(Record); }
  void MergeRecordFromContactRecord(IInterface* Record) override { Write(Record); }
  void GetContactRecordFromRecord(IInterface* Record) override {
    Supports<Lumivox::IContactRecord>(Record)->Set_NameLast(Table.FieldByName("LastName").AsString());
  }
  void ClearRecords() override { Table.EmptyTable(); }
  int32_t GetHotKey() override { return 'C'; }
  void ShowProductWebPage() override {}
  std::shared_ptr<IUserTagValueDecoder> GetUserTagDecoder() override { return nullptr; }
  std::shared_ptr<IUserTagValueEncoder> GetUserTagEncoder() override { return nullptr; }

  memtable::TMemTable Table;
  TCaptureEngine* Engine = nullptr;

 private:
  void Write(IInterface* Record) {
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

}  // namespace
