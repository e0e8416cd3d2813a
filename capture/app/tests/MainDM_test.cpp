/*
 * Drives TdmMain through the shell's fakes and checks its behaviour in several areas. These are
 * its contacts table layout, field metadata, quick-filter flags and record filter, and context
 * display. They also cover copies between records and automation contact records, selection,
 * deletion, user tags, custom-field columns and the user's files, stored registry values, and the
 * interfaces it publishes. Tests build records with AddRow, read what the table shows through
 * Column, and read what the module asked of the window from the form's recorded Calls. Tag tests
 * use MainDMTagTest, which installs a three-tag scheme first, and registry tests use
 * MainDMStoredValues, which deletes the module's keys before and after each test.
 */
#include "capture/app/MainDM.h"

#include <gtest/gtest.h>

#include <fstream>

#include "capture/app/KeywordManager.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/UserTags.h"
#include "capture/app/tests/MainDMShell.h"
#include "components/records/CustomFields.h"
#include "components/records/zanContact.h"
#include "platform/clipboard.h"
#include "testing/support/raised.h"

namespace maindmtest {
namespace {

// Passes a space as the separator and nothing as the no-exception text to testsupport::Raised;
// tests compare the result against texts such as EIntfCastError Interface not supported.
std::string Raised(const std::function<void()>& action) { return testsupport::Raised(action, " ", "nothing"); }

// ---- the table and its field ids ----

TEST_F(MainDMTest, FieldIdsNameTheirColumnsAndOthersNone) {
  // Ids map to columns with gaps. 11 is FirstName and 17 is Suffix, 19..24 are Venue1..Venue6,
  // 27..32 are Phone1..Phone6, and 33 is UserTags, the highest id with a column.
  const std::map<int32_t, std::string> cases = {
      {0, "Address1"}, {3, "Company"}, {4, "Context"}, {9, "Email"}, {11, "FirstName"}, {17, "Suffix"},
      {19, "Venue1"},  {24, "Venue6"}, {25, "Web"},    {26, "Zip"},  {27, "Phone1"},    {32, "Phone6"},
      {33, "UserTags"}};
  for (const auto& [id, name] : cases) {
    ASSERT_NE(dm->GetTableField(id), nullptr) << id;
    EXPECT_EQ(dm->GetTableField(id)->FieldName(), name) << id;
  }
  // Ids past 33, negative ids and far-out ids all give nullptr rather than failing.
  for (int32_t id : {34, 35, -1, 1000}) EXPECT_EQ(dm->GetTableField(id), nullptr) << id;
}

TEST_F(MainDMTest, TheTableHoldsItsFieldsInOrderWithTheirSizes) {
  // Layout: DBID at 0, the seven quick-filter flags at 34..40, custom slots at 41..56, and
  // UserTags last at 57. The 41..56 range gives 16 slots, matching the 16 grid columns made later.
  EXPECT_EQ(Table().FieldCount(), 58);
  EXPECT_EQ(Table().Fields(0).FieldName(), "DBID");
  EXPECT_EQ(Table().Fields(0).DataType(), ftAutoInc);
  EXPECT_EQ(Table().FieldByName("Prefix").Size(), 8);
  EXPECT_EQ(Table().FieldByName("Email").Size(), 40);
  EXPECT_EQ(Table().FieldByName("Venue3").Size(), 128);
  EXPECT_EQ(Table().FieldByName("Context").DataType(), ftMemo);
  EXPECT_EQ(Table().Fields(34).FieldName(), "QuickFilterHasName");
  EXPECT_EQ(Table().Fields(41).FieldName(), "CustomSlot_0");
  EXPECT_EQ(Table().Fields(57).FieldName(), "UserTags");
  EXPECT_EQ(Table().Fields(57).DataType(), ftInteger);
}

// A value longer than its column's declared size is kept whole: a long e-mail address is a
// valid one.
TEST_F(MainDMTest, LongValuesAreStoredWhole) {
  // 48 characters plus the 12 of @example.com make 60, past the declared size of 40; 242 plus 12
  // make 254.
  const std::string email60 = std::string(48, 'a') + "@example.com";
  const std::string email254 = std::string(242, 'b') + "@example.com";
  ASSERT_EQ(email60.size(), 60u);
  for (const std::string& email : {email60, email254}) {
    TInterfaceRef<TFakeContactRecord> record(new TFakeContactRecord);
    record->Values["Email"] = email;
    Table().Append();
    // Fills the appended record from the automation record before posting, which is the path a
    // captured contact takes.
    dm->SetRecordFromContactRecord(record.Get());
    Table().Post();
    EXPECT_EQ(Table().FieldByName("Email").AsString(), email);
  }
}

TEST_F(MainDMTest, FieldMetadataByKindOfField) {
  struct Case {
    const char* Field;
    bool Accumulate, Fillable, IsCustomSlot, Searchable, HoldsData;
  };
  // Context and UserTags hold data but are neither fillable nor searchable; DBID and the flag
  // columns hold no data at all.
  const Case cases[] = {{"Prefix", true, true, false, true, true},      {"Phone6", true, true, false, true, true},
                        {"Venue2", true, true, false, true, true},      {"SourceURL", true, true, false, true, true},
                        {"Context", true, false, false, false, true},   {"UserTags", true, false, false, false, true},
                        {"CustomSlot_7", true, true, true, true, true}, {"DBID", false, false, false, false, false},
                        {"QuickFilterHasName", false, false, false, false, false}};
  for (const Case& c : cases) {
    const TFieldMeta& meta = dm->GetFieldMeta(Table().FieldByName(c.Field));
    EXPECT_EQ(meta.Accumulate, c.Accumulate) << c.Field;
    EXPECT_EQ(meta.Fillable, c.Fillable) << c.Field;
    // Transposable is expected to match Fillable for every kind of field.
    EXPECT_EQ(meta.Transposable, c.Fillable) << c.Field;
    EXPECT_EQ(meta.IsCustomSlot, c.IsCustomSlot) << c.Field;
    EXPECT_EQ(meta.Searchable, c.Searchable) << c.Field;
    EXPECT_EQ(meta.HoldsData, c.HoldsData) << c.Field;
  }
  // A custom slot without its slot, or with a slot not in use, is not offered.
  EXPECT_FALSE(dm->GetFieldMeta(Table().FieldByName("CustomSlot_7")).IsAvailable());
  EXPECT_TRUE(dm->GetFieldMeta(Table().FieldByName("Title")).IsAvailable());
  // After setup the slot object exists but is unnamed and not in use, so the field is still
  // unavailable.
  dm->SetupCustomSlotColumns();
  TCustomFieldSlot* slot = dm->GetCustomFields()->GetSlot(7);
  EXPECT_FALSE(dm->GetFieldMeta(Table().FieldByName("CustomSlot_7")).IsAvailable());
  // Naming the slot and putting it in use makes the field available, and its caption becomes the
  // slot's name instead of the field name.
  slot->SetName("Budget");
  slot->Use(true);
  EXPECT_TRUE(dm->GetFieldMeta(Table().FieldByName("CustomSlot_7")).IsAvailable());
  EXPECT_EQ(dm->GetFieldCaption(Table().FieldByName("CustomSlot_7")), "Budget");
  EXPECT_EQ(dm->GetFieldCaption(Table().FieldByName("Title")), "Title");
}

// ---- quick filters ----

TEST_F(MainDMTest, QuickFilterFlagsFollowTheFieldsAndOnlySetNeverClears) {
  // The seven flags, in the order of the digits flagText produces.
  const std::vector<std::string> flags = {"QuickFilterHasName",  "QuickFilterHasCompany", "QuickFilterHasTitle",
                                          "QuickFilterHasAddress", "QuickFilterHasCity",  "QuickFilterHasPhone",
                                          "QuickFilterHasEmail"};
  auto flagText = [&] {
    std::string text;
    for (const std::string& flag : flags) text += Table().FieldByName(flag).AsBoolean() ? "1" : "0";
    return text;
  };
  struct Case {
    std::map<std::string, std::string> Values;
    std::string Expected;
  };
  // Only LastName sets the name flag; FirstName alone leaves it clear. Address2 counts as an
  // address and Phone5 as a phone.
  const Case cases[] = {{{}, "0000000"},
                        {{{"LastName", "Ode"}}, "1000000"},
                        {{{"FirstName", "Ann"}}, "0000000"},
                        {{{"Company", "Acme"}, {"Title", "CEO"}}, "0110000"},
                        {{{"Address2", "Suite 4"}, {"City", "Oslo"}}, "0001100"},
                        {{{"Phone5", "555 1234"}, {"Email", "a@b.c"}}, "0000011"}};
  for (const Case& c : cases) {
    Table().Append();
    for (const auto& [name, value] : c.Values) Table().FieldByName(name).SetAsString(value);
    // Each case appends a fresh record, so with false the flags come from that record's fields
    // alone.
    dm->UpdateQuickFilterFlags(false);
    EXPECT_EQ(flagText(), c.Expected);
    // Every flag on, then only set: nothing is cleared.
    for (const std::string& flag : flags) Table().FieldByName(flag).SetAsBoolean(true);
    dm->UpdateQuickFilterFlags(true);
    EXPECT_EQ(flagText(), "1111111");
    // Every flag off, then only set: exactly the true ones come back.
    for (const std::string& flag : flags) Table().FieldByName(flag).SetAsBoolean(false);
    dm->UpdateQuickFilterFlags(true);
    EXPECT_EQ(flagText(), c.Expected);
    // Cancel drops the appended record, so every case starts again from an empty table.
    Table().Cancel();
  }
}

TEST_F(MainDMTest, TheRecordFilterKeepsWhatEveryDownFilterAsksFor) {
  AddRow({{"LastName", "Ode"}, {"Email", "ode@x.org"}});
  AddRow({{"FirstName", "Ann"}});
  AddRow({{"LastName", "Berg"}, {"Phone1", "555"}});
  AddRow({{"LastName", "Lund"}});
  AddRow({{"Company", "Acme"}, {"Email", "info@acme.com"}});
  dm->ApplyQuickFilters();
  EXPECT_EQ(Table().RecordCount(), 5);  // nothing down: every record
  // With name and phone-or-email down, a record must satisfy both. Ode has a last name and an
  // e-mail, and Berg a last name and a phone; Lund lacks any phone or e-mail, and Acme lacks a
  // last name.
  form.Down[qfName] = true;
  form.Down[qfPhoneOrEmail] = true;
  dm->ApplyQuickFilters();
  EXPECT_EQ(Column("LastName"), (std::vector<std::string>{"Ode", "Berg"}));
  form.Down[qfName] = false;
  // With company and phone-or-email down, only Acme is left; Ann satisfies neither filter.
  form.Down[qfCompany] = true;
  dm->ApplyQuickFilters();
  EXPECT_EQ(Column("Company"), (std::vector<std::string>{"Acme"}));
  // Applying the filters also asks the window to update its position display.
  EXPECT_FALSE(form.CallsOf("PostPositionUpdate").empty());
}

TEST_F(MainDMTest, BlankRecordTest) {
  EXPECT_FALSE(dm->IsCurrentRecordBlank());  // empty table
  // Only the quick-filter flags set (and DBID, which the table numbers).
  Table().Append();
  Table().FieldByName("QuickFilterHasName").SetAsBoolean(true);
  // Detaching BeforePost keeps posting from touching the hand-set flag, so the record holds
  // nothing but that flag and DBID.
  dm->tblContacts.BeforePost = nullptr;
  Table().Post();
  EXPECT_TRUE(dm->IsCurrentRecordBlank());
  // A memo, a custom slot, a venue and the integer tag field each count as content on their own,
  // and clearing one makes the record blank again.
  for (const char* field : {"Context", "CustomSlot_3", "Venue6", "UserTags"}) {
    Table().Edit();
    Table().FieldByName(field).SetAsString("1");
    Table().Post();
    EXPECT_FALSE(dm->IsCurrentRecordBlank()) << field;
    Table().Edit();
    Table().FieldByName(field).Clear();
    Table().Post();
    EXPECT_TRUE(dm->IsCurrentRecordBlank()) << field;
  }
}

// ---- context display ----

TEST_F(MainDMTest, TheContextDisplayShowsTheCurrentRecordUnlessSuspended) {
  AddRow({{"ContextPre", "pre"}, {"Context", "hit"}, {"ContextPost", "post"}});
  form.Calls.clear();
  dm->RefreshContextDisplay();
  // A refresh shows the context in the single memo and then the grid memo, then refreshes tag
  // values and position, and finally reports the context shown, in that order.
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"ShowContext single pre|hit|post", "ShowContext grid pre|hit|post",
                                                  "RefreshUserTagValues", "PostPositionUpdate", "ContextShown"}));
  form.Calls.clear();
  // Suspensions nest: a refresh asked inside two begins shows nothing, even after the inner end.
  dm->BeginContextRefreshSuspend();
  dm->BeginContextRefreshSuspend();
  dm->RefreshContextDisplay();
  dm->EndContextRefreshSuspend();
  EXPECT_TRUE(form.Calls.empty());
  dm->EndContextRefreshSuspend();  // the outermost end refreshes
  EXPECT_EQ(form.CallsOf("ContextShown").size(), 1u);
  // Scrolling refreshes only while the controls and the data source are on.
  AddRow({{"Context", "second"}});
  form.Calls.clear();
  // Between BeginTableUpdate and EndTableUpdate, cursor moves do not refresh. The end then
  // refreshes once for where the cursor stopped, the first record.
  dm->BeginTableUpdate();
  Table().First();
  EXPECT_TRUE(form.Calls.empty());
  dm->EndTableUpdate();
  EXPECT_EQ(form.CallsOf("ShowContext single"), (std::vector<std::string>{"ShowContext single pre|hit|post"}));
  form.Calls.clear();
  // With input disabled, moving to the last record shows nothing.
  dm->SetInputEnabled(false);
  Table().Last();
  EXPECT_TRUE(form.Calls.empty());
}

// ---- records and automation contact records ----

TEST_F(MainDMTest, RecordCopiesWriteOrSkipEmptyValues) {
  // Phone2 and Extra start filled so that the merge can show that empty incoming values leave them
  // alone.
  AddRow({{"FirstName", "Old"}, {"LastName", "Name"}, {"Title", "Boss"}, {"Phone2", "555 0000"}, {"Extra", "keep"}});
  TInterfaceRef<TFakeContactRecord> record(new TFakeContactRecord);
  // The empty values are the ones that merge and set treat differently.
  record->Values = {{"NameFirst", "Ann"}, {"NameLast", ""}, {"Company", "Acme"}, {"Phone2", ""}, {"ZipCode", "0150"},
                    {"WebSite", "acme.com"}, {"Extra", ""}};

  // Merge: empty values leave the fields alone.
  Table().Edit();
  // The read-back shows the mapping: NameFirst goes to FirstName, NameLast to LastName, ZipCode to
  // Zip and WebSite to Web.
  dm->MergeRecordFromContactRecord(record.Get());
  Table().Post();
  TInterfaceRef<TFakeContactRecord> read(new TFakeContactRecord);
  dm->GetContactRecordFromRecord(read.Get());
  EXPECT_EQ(read->Filled(), (std::map<std::string, std::string>{{"NameFirst", "Ann"},
                                                                {"NameLast", "Name"},
                                                                {"Title", "Boss"},
                                                                {"Company", "Acme"},
                                                                {"Phone2", "555 0000"},
                                                                {"ZipCode", "0150"},
                                                                {"WebSite", "acme.com"},
                                                                {"Extra", "keep"}}));

  // Set: every value, empty ones included; the flags follow.
  Table().Edit();
  // Set writes every property, so the empty NameLast, Phone2 and Extra clear their fields. The
  // flags are recomputed before posting: with no last name, there is no name flag.
  dm->SetRecordFromContactRecord(record.Get());
  EXPECT_FALSE(Table().FieldByName("QuickFilterHasName").AsBoolean());
  EXPECT_TRUE(Table().FieldByName("QuickFilterHasCompany").AsBoolean());
  Table().Post();
  dm->GetContactRecordFromRecord(read.Get());
  EXPECT_EQ(read->Filled(), (std::map<std::string, std::string>{
                                {"NameFirst", "Ann"}, {"Company", "Acme"}, {"ZipCode", "0150"}, {"WebSite", "acme.com"}}));
  EXPECT_EQ(read->Values.count("FullName"), 0u);  // not set from the row

  // No current record: the record is cleared.
  dm->ClearRecords();
  dm->GetContactRecordFromRecord(read.Get());
  EXPECT_EQ(read->Cleared, 1);
  EXPECT_TRUE(read->Filled().empty());
}

TEST_F(MainDMTest, RecordCopiesRefuseObjectsThatAreNoContactRecord) {
  TInterfaceRef<TOtherObject> other(new TOtherObject);
  Table().Append();
  // Each of the three copies raises the same cast error for an object that lacks the
  // contact-record interface.
  for (auto op : {&TdmMain::SetRecordFromContactRecord, &TdmMain::MergeRecordFromContactRecord,
                  &TdmMain::GetContactRecordFromRecord})
    EXPECT_EQ(Raised([&] { ((*dm).*op)(other.Get()); }), "EIntfCastError Interface not supported");
  // A null object gives the same cast error.
  EXPECT_EQ(Raised([&] { dm->SetRecordFromContactRecord(nullptr); }), "EIntfCastError Interface not supported");
}

// The first record right after a move to it is read like any other.
TEST_F(MainDMTest, TheRecordAtEitherEndIsRead) {
  AddRow({{"LastName", "First"}});
  AddRow({{"LastName", "Last"}});
  TInterfaceRef<TFakeContactRecord> read(new TFakeContactRecord);
  Table().First();
  dm->GetContactRecordFromRecord(read.Get());
  EXPECT_EQ(read->Values["NameLast"], "First");
  Table().Last();
  dm->GetContactRecordFromRecord(read.Get());
  EXPECT_EQ(read->Values["NameLast"], "Last");
  TzanContact contact;
  // ReadContact fills a TzanContact from the same current record.
  dm->ReadContact(contact);
  EXPECT_EQ(contact.Name.Last, "Last");
}

TEST_F(MainDMTest, ReadContactTakesPhonesVenuesAndTheCustomFieldsInUse) {
  dm->SetupCustomSlotColumns();
  TCustomFieldsManager& slots = *dm->GetCustomFields();
  // Slots 2 and 5 are named and in use; slot 9 is only named, so CustomSlot_9's value must not be
  // read.
  for (auto [index, name] : {std::pair{2, "Budget"}, std::pair{5, "Region"}}) {
    slots.GetSlot(index)->SetName(name);
    slots.GetSlot(index)->Use(true);
  }
  slots.GetSlot(9)->SetName("Unused");  // named, not in use
  AddRow({{"Prefix", "Dr"},
          {"FirstName", "Ann"},
          {"MiddleName", "B"},
          {"LastName", "Ode"},
          {"Suffix", "PhD"},
          {"Title", "CTO"},
          {"Company", "Acme"},
          {"Email", "ann@acme.com"},
          {"Web", "acme.com"},
          {"Zip", "0150"},
          {"SourceURL", "http://acme.com/team"},
          {"Phone1", "555 0101 (fax)"},
          {"Phone3", "555 0103"},
          {"Venue1", "annode   (social)"},
          {"Venue4", "ann.ode"},
          {"CustomSlot_2", "10k"},
          {"CustomSlot_5", "North"},
          {"CustomSlot_9", "stale"}});
  TzanContact contact;
  // A value already in the contact is replaced by the record's empty Extra.
  contact.Extra = "old";
  dm->ReadContact(contact);
  EXPECT_EQ(contact.Name.Pre, "Dr");
  EXPECT_EQ(contact.Name.GetSuffix(), "PhD");
  // The name parts are joined with single spaces into the full name.
  EXPECT_EQ(contact.Name.GetAsString(), "Dr Ann B Ode PhD");
  EXPECT_EQ(contact.JobTitle, "CTO");
  EXPECT_EQ(contact.Website, "acme.com");
  EXPECT_EQ(contact.SourceUrl, "http://acme.com/team");
  EXPECT_EQ(contact.Extra, "");
  // Only filled phone columns become phones, so Phone1 and Phone3 give two. The trailing (fax)
  // stays in the text, and the type is 0.
  ASSERT_EQ(contact.PhoneCount(), 2);
  EXPECT_EQ(contact.GetPhoneText(0), "555 0101 (fax)");
  EXPECT_EQ(contact.GetPhoneType(0), 0);
  EXPECT_EQ(contact.GetPhoneText(1), "555 0103");
  // Venue1 and Venue4 give two venues, and the first keeps its inner spacing when formatted for
  // display.
  ASSERT_EQ(contact.VenueList.Count(), 2);
  EXPECT_EQ(FormatVenueDisplayText(contact.VenueList.GetVenue(0)), "annode   (social)");
  EXPECT_EQ(contact.VenueList.GetVenue(1)->Text, "ann.ode");
  // Only the two in-use slots give values, keyed by slot name; the stale CustomSlot_9 value is
  // left out.
  ASSERT_EQ(contact.CustomFieldValues.Count(), 2);
  EXPECT_EQ(contact.CustomFieldValues.GetValue("Budget"), "10k");
  EXPECT_EQ(contact.CustomFieldValues.GetValue("Region"), "North");

  dm->ClearRecords();
  // With no records, reading empties the contact, phones included.
  dm->ReadContact(contact);
  EXPECT_EQ(contact.Name.Last, "");
  EXPECT_EQ(contact.PhoneCount(), 0);
}

// ---- selection ----

TEST_F(MainDMTest, SelectedBookmarksComeInSelectionOrderWithTheFocusedOneInItsPlace) {
  const std::string a = AddRow({{"LastName", "A"}});
  const std::string b = AddRow({{"LastName", "B"}});
  const std::string c = AddRow({{"LastName", "C"}});
  const std::string d = AddRow({{"LastName", "D"}});
  struct Case {
    std::vector<std::string> Selected;
    std::string Focused;
    std::vector<std::string> Expected;
  };
  // With several records selected, the list keeps selection order wherever the focus is. With one
  // or none selected, only the current record is returned, not the selected one.
  const Case cases[] = {{{c, a, d}, a, {c, a, d}},  // the focused record second of three
                        {{c, a, d}, c, {c, a, d}},
                        {{c, a, d}, b, {c, a, d}},  // focus outside the selection
                        {{b}, d, {d}},              // one selected: the current record
                        {{}, b, {b}}};
  for (const Case& test : cases) {
    form.Grid.Selected = test.Selected;
    Table().SetBookmarkStr(test.Focused);
    form.Calls.clear();
    std::vector<std::string> list;
    dm->GetSelectedBookmarks(list);
    EXPECT_EQ(list, test.Expected);
    // The cursor is back on the focused record, and the grid's begin and end updates balance.
    EXPECT_EQ(Table().GetBookmarkStr(), test.Focused);
    EXPECT_EQ(form.Grid.Updating, 0);
    // The context shows once, for the record the grid returned to.
    if (test.Selected.size() > 1) {
      // The context is shown only once, even though the cursor visited every selected record.
      EXPECT_EQ(form.CallsOf("ContextShown").size(), 1u);
    }
  }
}

// ---- deleting ----

TEST_F(MainDMTest, DeleteCommandAsksWhenConfirmDeleteIsOn) {
  struct Case {
    bool Confirm;
    int32_t View;
    std::vector<bool> Answers;
    std::vector<std::string> Questions;
    std::vector<std::string> Left;
  };
  // View 0 deletes the current record B, and view 1 deletes the selection A and C, leaving B. A
  // false answer deletes nothing.
  const Case cases[] = {
      {true, 0, {false}, {"Delete current record?"}, {"A", "B", "C"}},
      {true, 0, {true}, {"Delete current record?"}, {"A", "C"}},
      {true, 1, {false}, {"Delete all selected records?"}, {"A", "B", "C"}},
      {true, 1, {true}, {"Delete all selected records?"}, {"B"}},
      {false, 0, {}, {}, {"A", "C"}},
      {false, 1, {}, {}, {"B"}},
  };
  for (const Case& test : cases) {
    // Each case starts from a cleared table with three fresh records, B current and A and C
    // selected.
    dm->GetSettings().SetConfirmDelete(test.Confirm);
    dm->ClearRecords();
    const std::string a = AddRow({{"LastName", "A"}});
    const std::string b = AddRow({{"LastName", "B"}});
    const std::string c = AddRow({{"LastName", "C"}});
    Table().SetBookmarkStr(b);
    form.Grid.Selected = {a, c};
    form.ActiveView = test.View;
    // The scripted prompt gives its answers in order and records each question asked.
    prompt.Answers = test.Answers;
    prompt.Questions.clear();
    dm->DeleteRecordCommand();
    EXPECT_EQ(prompt.Questions, test.Questions);
    EXPECT_EQ(Column("LastName"), test.Left);
  }
  // An empty table: nothing is asked.
  dm->ClearRecords();
  dm->GetSettings().SetConfirmDelete(true);
  prompt.Questions.clear();
  dm->DeleteRecordCommand();
  EXPECT_TRUE(prompt.Questions.empty());
}

// ---- user tags ----

class MainDMTagTest : public MainDMTest {
protected:
  // Installs one group of Hot, Called and Partner, with Many set, before each tag test.
  void SetUp() override {
    TUserTagScheme scheme;
    TUserTagSchemeGroup& group = *scheme.Groups.emplace_back(std::make_unique<TUserTagSchemeGroup>());
    group.Many = true;
    for (const char* tag : {"Hot", "Called", "Partner"}) group.AddTag(tag);
    dm->GetUserTagManager().SetScheme(scheme);
  }
  // Packs the named tags into the integer the UserTags column stores, using the manager's own
  // packer, so expectations follow whatever packing the scheme uses.
  int32_t Pack(std::initializer_list<const char*> Tags) {
    TUserTagValueState state;
    for (const char* tag : Tags) state.SetMember(GetKeywordManager().GetIdentity(tag), true);
    return dm->GetUserTagManager().Packer()->Pack(state);
  }
};

TEST_F(MainDMTagTest, TagStatesGoToTheSelectedOrToEveryRecord) {
  const std::string a = AddRow({{"LastName", "A"}});
  const std::string b = AddRow({{"LastName", "B"}});
  const std::string c = AddRow({{"LastName", "C"}});
  Table().SetBookmarkStr(b);
  TUserTagValueState state;
  state.SetMember(GetKeywordManager().GetIdentity("Hot"), true);
  state.SetMember(GetKeywordManager().GetIdentity("Partner"), true);
  const std::string hot = std::to_string(Pack({"Hot", "Partner"}));

  // With true, only the selected C and A get the tags; B, the current record, keeps none, and the
  // cursor stays on it.
  form.Grid.Selected = {c, a};
  dm->ApplyTagState(state, true);
  EXPECT_EQ(Column("UserTags"), (std::vector<std::string>{hot, "", hot}));
  EXPECT_EQ(Table().GetBookmarkStr(), b);

  TUserTagValueState called;
  called.SetMember(GetKeywordManager().GetIdentity("Called"), true);
  // With false, the state goes to every record and replaces the earlier tags.
  dm->ApplyTagState(called, false);
  const std::string calledValue = std::to_string(Pack({"Called"}));
  EXPECT_EQ(Column("UserTags"), (std::vector<std::string>{calledValue, calledValue, calledValue}));
  EXPECT_EQ(Table().GetBookmarkStr(), b);

  TUserTagValueState read;
  // The current record's tags read back as text; with no record, the read reports false.
  ASSERT_TRUE(dm->GetCurrentTagState(read));
  EXPECT_EQ(read.GetText(), "Called");
  dm->ClearRecords();
  EXPECT_FALSE(dm->GetCurrentTagState(read));
}

// Counts the records another table on the same records changes.
class TChangeCounter : public memtable::TMemTableLink {
public:
  // Counts each change notice that reaches the observing cursor, which the remap test uses to
  // count written rows.
  void DataSetChanged() override { ++Changes; }
  int Changes = 0;
};

class TDoubleOddValues : public IUserTagValueRemapper {
public:
  int32_t Remap(int32_t OldValue) override {
    ++Calls;
    // Doubles odd values and returns even ones unchanged, so 1, 3 and 5 change while 2 and 4 do
    // not.
    return OldValue % 2 == 1 ? OldValue * 2 : OldValue;
  }
  int Calls = 0;
};

TEST_F(MainDMTagTest, TheRemapThroughTheLinkWritesOnlyChangedRowsAndKeepsThePlace) {
  // Five rows whose tags and last names are both 1..5.
  for (const char* tags : {"1", "2", "3", "4", "5"}) AddRow({{"UserTags", tags}, {"LastName", tags}});
  // One record hidden by a quick filter is remapped too.
  Table().First();
  // Clearing the first row's last name lets the name filter hide that row.
  Table().Edit();
  Table().FieldByName("LastName").Clear();
  Table().Post();
  form.Down[qfName] = true;
  dm->ApplyQuickFilters();
  // The visible rows are 2..5, so Next lands on the second visible row, the one with last name 3.
  Table().First();
  Table().Next();
  const std::string place = Table().GetBookmarkStr();

  // A second cursor on the same records, which watches for change notices while the module remaps.
  memtable::TMemTable observer;
  observer.SetAttachedTo(&Table());
  observer.Open();
  TChangeCounter counter;
  observer.AddLink(&counter);
  TDoubleOddValues remapper;
  dm->GetUserTagManager().DatabaseLink->RemapAll(remapper);
  observer.RemoveLink(&counter);

  // Every row goes through the remapper, the hidden one included, but only the three rows whose
  // value changed are written.
  EXPECT_EQ(remapper.Calls, 5);
  EXPECT_EQ(counter.Changes, 3);  // the rows holding 1, 3 and 5
  form.Down[qfName] = false;
  dm->ApplyQuickFilters();
  // With the filter up again, the formerly hidden first row shows 1 doubled to 2.
  EXPECT_EQ(Column("UserTags"), (std::vector<std::string>{"2", "2", "6", "4", "10"}));
  form.Down[qfName] = true;
  dm->ApplyQuickFilters();
  // The bookmark saved before the remap still leads to the same row.
  Table().SetBookmarkStr(place);
  EXPECT_EQ(Table().FieldByName("LastName").AsString(), "3");
}

// A new scheme carries every row's tags over, through the module's link.
TEST_F(MainDMTagTest, ANewSchemeKeepsTheRowsTags) {
  // The rows are written with the first scheme's packing.
  AddRow({{"LastName", "A"}, {"UserTags", std::to_string(Pack({"Hot", "Partner"}))}});
  AddRow({{"LastName", "B"}, {"UserTags", std::to_string(Pack({"Called"}))}});
  AddRow({{"LastName", "C"}});
  Table().First();
  TUserTagScheme scheme;
  TUserTagSchemeGroup& group = *scheme.Groups.emplace_back(std::make_unique<TUserTagSchemeGroup>());
  group.Many = true;
  for (const char* tag : {"Partner", "Hot", "Lead"}) group.AddTag(tag);  // "Called" goes
  dm->GetUserTagManager().SetScheme(scheme);
  // Values are decoded with the new scheme. A's value equals a fresh packing of Hot and Partner,
  // B's only tag is gone so it decodes empty, and C had no tags.
  auto decoder = dm->GetUserTagDecoder();
  ASSERT_TRUE(decoder);
  std::vector<std::string> tags;
  for (const std::string& value : Column("UserTags")) tags.push_back(decoder->Decode(value.empty() ? 0 : std::stoi(value)));
  EXPECT_EQ(tags, (std::vector<std::string>{decoder->Decode(Pack({"Hot", "Partner"})), "", ""}));
  EXPECT_NE(tags[0], "");
  // Carrying the tags over leaves the cursor on the first row.
  EXPECT_EQ(Table().FieldByName("LastName").AsString(), "A");
}

TEST_F(MainDMTagTest, TheLinkReadsAndWritesTheCurrentRow) {
  IUserTagDatabaseLink& link = *dm->GetUserTagManager().DatabaseLink;
  int32_t value = 7;
  // With no row, the read reports false and sets the value to 0, replacing the 7.
  EXPECT_FALSE(link.GetCurrentValue(value));
  EXPECT_EQ(value, 0);
  link.SetCurrentValue(3);  // no row: nothing
  EXPECT_TRUE(Table().IsEmpty());
  AddRow({{"LastName", "A"}});
  // In browse state, the write edits and posts by itself, leaving the table in browse.
  link.SetCurrentValue(5);
  EXPECT_EQ(Table().State(), dsBrowse);
  ASSERT_TRUE(link.GetCurrentValue(value));
  EXPECT_EQ(value, 5);
  Table().Edit();
  link.SetCurrentValue(6);  // already editing: only the field
  // An edit the caller opened is left open for the caller to post.
  EXPECT_EQ(Table().State(), dsEdit);
  Table().Post();
  ASSERT_TRUE(link.GetCurrentValue(value));
  EXPECT_EQ(value, 6);
}

// ---- custom-field columns and the user's files ----

TEST_F(MainDMTest, TheWindowReadyStepMakesTheColumnsAndLoadsTheUsersFiles) {
  {
    TCustomFieldsConfig config;
    TCustomFieldConfigItem* item = config.AddItem();
    item->SlotIndex = 4;
    item->Name = "Budget";
    // Writes the user's files into the test's data folder before the module loads them.
    config.SaveToFile(data.File("CustomFields.ini"));
    std::ofstream(data.File("UserTags.ini")) << "[Group_0]\nRule=many\nMember_0=Hot\n";
  }
  dm->SetupCustomSlotColumns();
  // One column per custom slot, 16 in all, made in slot order, so column 4 belongs to
  // CustomSlot_4.
  ASSERT_EQ(form.Columns.size(), 16u);
  const TFakeColumn& column = *form.Columns[4];
  EXPECT_EQ(column.Name, "GridCustomSlot_4");
  // Tag 1 and the memo-editor settings all differ from the fake's defaults, which shows the module
  // set each one.
  EXPECT_EQ(column.Tag, 1);
  EXPECT_FALSE(column.Filtering);
  EXPECT_EQ(column.Field, &Table().FieldByName("CustomSlot_4"));
  EXPECT_FALSE(column.WordWrap);
  EXPECT_FALSE(column.WantReturns);
  EXPECT_TRUE(column.AutoSelect);
  // Slot 3 has no configuration item, so its column stays hidden.
  EXPECT_FALSE(form.Columns[3]->Visible);
  EXPECT_TRUE(column.Visible);  // the configuration shows the slot in use
  EXPECT_TRUE(dm->GetCustomFields()->GetSlot(4)->InUse());
  EXPECT_EQ(dm->GetFieldCaption(Table().FieldByName("CustomSlot_4")), "Budget");
  // The one group in UserTags.ini becomes the scheme, and the window's tag panel is refreshed.
  EXPECT_EQ(dm->GetUserTagManager().GetScheme().Groups.size(), 1u);
  EXPECT_FALSE(form.CallsOf("RefreshUserTagsPanel").empty());

  // Saved again when the module goes.
  dm->GetCustomFields()->GetSlot(6)->SetName("Region");
  dm->GetCustomFields()->GetSlot(6)->Use(true);
  // Destroying the module writes both files back; the configuration now holds Budget and Region.
  dm.reset();
  TCustomFieldsConfig saved;
  saved.LoadFromFile(data.File("CustomFields.ini"));
  ASSERT_EQ(saved.Count(), 2);
  EXPECT_EQ(saved.GetItem(1)->Name, "Region");
  EXPECT_TRUE(std::filesystem::exists(data.File("UserTags.ini")));
}

// A run that never reached the window-ready step leaves the user's files as they were.
TEST_F(MainDMTest, FilesThatWereNeverLoadedAreNotOverwritten) {
  std::ofstream(data.File("CustomFields.ini")) << "[Field_0]\nName=Budget\nSlot=2\n";
  std::ofstream(data.File("UserTags.ini")) << "[Group_0]\nRule=many\nMember_0=Hot\n";
  // The module is destroyed without SetupCustomSlotColumns ever being called, so both files keep
  // their first lines.
  dm.reset();
  std::ifstream fields(data.File("CustomFields.ini"));
  std::string first;
  std::getline(fields, first);
  EXPECT_EQ(first, "[Field_0]");
  std::ifstream tags(data.File("UserTags.ini"));
  std::getline(tags, first);
  EXPECT_EQ(first, "[Group_0]");
}

TEST_F(MainDMTest, AppliedConfigurationsEmptyTheColumnsTheyFreeInEveryRecord) {
  // Budget takes slot 0 and two rows fill it, and the name filter then hides the row without a
  // last name.
  dm->SetupCustomSlotColumns();
  TCustomFieldsConfig first;
  TCustomFieldConfigItem* item = first.AddItem();
  item->SlotIndex = 0;
  item->Name = "Budget";
  dm->ApplyCustomFieldsConfig(first);
  AddRow({{"LastName", "A"}, {"CustomSlot_0", "10k"}});
  AddRow({{"FirstName", "hidden"}, {"CustomSlot_0", "20k"}});
  form.Down[qfName] = true;
  dm->ApplyQuickFilters();
  // Budget goes; Region, placed by the manager, takes its column.
  TCustomFieldsConfig second;
  item = second.AddItem();
  // A slot index of -1 leaves placement to the manager, which gives Region the freed slot 0.
  item->SlotIndex = -1;
  item->Name = "Region";
  dm->ApplyCustomFieldsConfig(second);
  form.Down[qfName] = false;
  dm->ApplyQuickFilters();
  // Both rows, including the one hidden while the configuration was applied, have slot 0 emptied,
  // and the slot no longer needs clearing.
  EXPECT_EQ(Column("CustomSlot_0"), (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(dm->GetCustomFields()->GetSlot(0)->NeedsClear);
  EXPECT_EQ(dm->GetCustomFields()->GetSlot(0)->Name(), "Region");
}

// ---- settings and stored values ----

class MainDMStoredValues : public MainDMTest {
protected:
  void SetUp() override {
    // Deletes the module's export and version keys, so each test starts and ends with no stored
    // values.
    reg.DeleteKey("\\" + GetAppRegKeyExport());
    reg.DeleteKey("\\" + GetAppRegKeyVersion());
  }
  void TearDown() override { SetUp(); }
  TRegistry reg;
};

TEST_F(MainDMStoredValues, AFirstStartKeepsTheDefaults) {
  dm->LoadSettings();
  EXPECT_EQ(dm->LastExportTargetId, -1);
  EXPECT_EQ(dm->LastExportTarget, "");
  EXPECT_EQ(dm->LastRunVersion, "");
  // With no stored version, every version reads as not at least the last run.
  for (const char* version : {"0.0.0.0", "1.0", "99.9.9.9"}) EXPECT_FALSE(dm->IsVersionAtLeastLastRun(version));
}

TEST_F(MainDMStoredValues, StoredValuesRoundTrip) {
  dm->LastExportTargetId = 39;
  dm->LastExportTarget = "Export-state XML";
  dm->CurrentVersion = "3.2.1.456";
  dm->SaveSettings();
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + GetAppRegKeyExport()));
  EXPECT_EQ(reg.ReadString("last_export_target_id"), "39");
  // The method is written as 0 alongside the target id.
  EXPECT_EQ(reg.ReadString("last_export_method"), "0");
  reg.CloseKey();

  // The old module is destroyed before the new one is made. Otherwise the old destructor would
  // clear the published dmMain after the new module had set it.
  TdmMain* old = dm.release();
  delete old;
  dm = std::make_unique<TdmMain>();
  dm->LoadSettings();
  EXPECT_EQ(dm->LastExportTargetId, 39);
  EXPECT_EQ(dm->LastExportTarget, "Export-state XML");
  EXPECT_EQ(dm->LastRunVersion, "3.2.1.456");
  const std::map<std::string, bool> cases = {{"3.2.1.456", true}, {"3.2.1.457", true}, {"3.10", true},
                                             {"3.2.1.455", false}, {"3.2", false},     {"2.9.9.999", false}};
  for (const auto& [version, atLeast] : cases) EXPECT_EQ(dm->IsVersionAtLeastLastRun(version), atLeast) << version;
}

TEST_F(MainDMStoredValues, ATargetIdThatIsNoNumberReadsAsNone) {
  // Empty, blank and partly numeric texts all read as -1, while the target name is still loaded.
  for (const char* text : {"abc", "", "12x", " "}) {
    ASSERT_TRUE(reg.OpenKey("\\" + GetAppRegKeyExport(), true));
    reg.WriteString("last_export_target_id", text);
    reg.WriteString("last_export_target", "Name");
    reg.CloseKey();
    dm->LastExportTargetId = 5;
    dm->LoadSettings();
    EXPECT_EQ(dm->LastExportTargetId, -1) << text;
    EXPECT_EQ(dm->LastExportTarget, "Name");
  }
  // Stored with another type: read as none as well.
  ASSERT_TRUE(reg.OpenKey("\\" + GetAppRegKeyExport(), true));
  // An integer stored under the same name also reads as -1.
  reg.WriteInteger("last_export_target_id", 7);
  reg.CloseKey();
  dm->LoadSettings();
  EXPECT_EQ(dm->LastExportTargetId, -1);
}

TEST_F(MainDMTest, QACommandAnswersPing) {
  struct Case {
    const char* Command;
    const char* Result;
    int Code;
  };
  // The command matches in any letter case. An unknown or empty command leaves Result untouched
  // and sets the code to -1.
  for (const Case& c : {Case{"ping", "Pong", 0}, Case{"Ping", "Pong", 0}, Case{"PING", "Pong", 0},
                        Case{"PONG", "unchanged", -1}, Case{"", "unchanged", -1}}) {
    TQACommand command{c.Command, "unchanged", 0};
    dm->HandleQACommand(command);
    EXPECT_EQ(command.Result, c.Result) << c.Command;
    EXPECT_EQ(command.ResultCode, c.Code) << c.Command;
  }
}

TEST_F(MainDMTest, SettingsChangesReachTheWindowAndTheFilter) {
  // The default hot key is C. Changing it through the settings reaches the window once through
  // ApplySettings, and the table stays filtered.
  EXPECT_EQ(dm->GetHotKey(), 'C');
  form.Calls.clear();
  dm->GetSettings().SetHotKey('K');
  EXPECT_EQ(dm->GetHotKey(), 'K');
  EXPECT_EQ(form.CallsOf("ApplySettings").size(), 1u);
  EXPECT_TRUE(Table().Filtered());
}

TEST_F(MainDMTest, PublishesItsInterfacesWhileItLives) {
  // The module is the main data module, its info interface and dmMain from construction until
  // destruction, when all three go back to nullptr.
  EXPECT_EQ(MainDataModuleIntf(), dm.get());
  EXPECT_EQ(MainDataModuleInfoIntf(), dm.get());
  EXPECT_EQ(dmMain, dm.get());
  dm->SetCurrentBuild(302001);
  EXPECT_EQ(MainDataModuleInfoIntf()->GetCurrentBuild(), 302001);
  dm.reset();
  EXPECT_EQ(MainDataModuleIntf(), nullptr);
  EXPECT_EQ(MainDataModuleInfoIntf(), nullptr);
  EXPECT_EQ(dmMain, nullptr);
}

TEST_F(MainDMTest, ApplicationStateAndRecordPresence) {
  // An in-memory clipboard replaces the system one for this test and is removed before the end.
  clipboard::SetBackend(std::make_shared<clipboard::TMemoryClipboard>());
  TApplicationState state;
  dm->GetApplicationState(state);
  EXPECT_FALSE(state.ClipboardHasText);
  EXPECT_TRUE(state.TableIsEmpty);
  // An empty table has no records, but an appended record counts even before it is posted.
  EXPECT_FALSE(dm->HasRecords());
  std::static_pointer_cast<clipboard::TMemoryClipboard>(clipboard::Backend())->Put(clipboard::FormatText, "x");
  Table().Append();
  EXPECT_TRUE(dm->HasRecords());
  // Posts the open append and returns the table to browse.
  dm->PostPendingEdit();
  EXPECT_EQ(Table().State(), dsBrowse);
  AddRow({{"LastName", "B"}});
  Table().First();
  dm->GetApplicationState(state);
  EXPECT_TRUE(state.ClipboardHasText);
  EXPECT_FALSE(state.TableIsEmpty);
  EXPECT_TRUE(state.TableAtBof);
  EXPECT_FALSE(state.TableAtEof);
  clipboard::SetBackend(nullptr);
  // The dummy popup handler asks the window for its context menu exactly once.
  dm->popContextDummyPopup();
  EXPECT_EQ(form.CallsOf("ContextMenuPopup").size(), 1u);
}

}  // namespace
}  // namespace maindmtest
