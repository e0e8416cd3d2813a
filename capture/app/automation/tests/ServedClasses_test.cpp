// The served classes over a small data module of the test's own: what they do when the
// module refuses a record or has no engine.
#include <gtest/gtest.h>

#include "capture/app/MainDMIntf.h"
#include "capture/app/automation/CLS_Capture.h"
#include "capture/app/automation/CLS_ContactList.h"
#include "capture/app/automation/CLS_ContactRecord.h"
#include "platform/mainthread.h"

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
  TCaptureEngine* GetEngine() override { return nullptr; }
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

}  // namespace
