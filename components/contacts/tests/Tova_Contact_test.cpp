#include "components/contacts/Tova_Contact.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/exception.h"

namespace {

class TovaContact : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterContactFields();
    RegisterTovaContactFields();
  }
};

// A record held by one reference for the test's scope.
TInterfaceRef<TTovaContact> NewRecord() { return TInterfaceRef<TTovaContact>(new TTovaContact()); }

// Counts the records of its class that are alive.
std::atomic<int> gAlive{0};
class TCountedContact : public TTovaContact {
public:
  TCountedContact() { ++gAlive; }
  ~TCountedContact() override { --gAlive; }
};

// ---- Reference counting ----

TEST_F(TovaContact, ReferenceCounting) {
  TTovaContact* c = new TCountedContact();
  EXPECT_EQ(c->RefCount(), 0);
  EXPECT_EQ(gAlive, 1);
  EXPECT_EQ(c->_AddRef(), 1);
  EXPECT_EQ(c->_AddRef(), 2);
  EXPECT_THROW(c->Free(), EInvalidPointer);  // held through an interface: not freed directly
  try {
    c->Free();
  } catch (const EInvalidPointer& e) {
    EXPECT_EQ(e.Message, "Invalid pointer operation");
  }
  EXPECT_EQ(c->_Release(), 1);
  EXPECT_EQ(gAlive, 1);
  EXPECT_EQ(c->_Release(), 0);  // the last release frees it
  EXPECT_EQ(gAlive, 0);

  TTovaContact* unheld = new TCountedContact();
  unheld->Free();
  EXPECT_EQ(gAlive, 0);
}

TEST_F(TovaContact, QueryInterface) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  void* obj = nullptr;
  EXPECT_EQ(c->QueryInterface(IID_IInterface, &obj), S_OK);
  EXPECT_EQ(obj, static_cast<IInterface*>(c.Get()));
  EXPECT_EQ(c->RefCount(), 2);
  static_cast<IInterface*>(obj)->_Release();
  const TGUID other = {0x12345678u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  obj = &obj;
  EXPECT_EQ(c->QueryInterface(other, &obj), E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(c->RefCount(), 1);
}

TEST_F(TovaContact, ReferencesFromManyThreads) {
  TTovaContact* c = new TCountedContact();
  TInterfaceRef<TTovaContact> held(c);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([c] {
      for (int i = 0; i < 20000; ++i) {
        TInterfaceRef<TTovaContact> ref(c);
        TInterfaceRef<TTovaContact> copy = ref;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(c->RefCount(), 1);
  EXPECT_EQ(gAlive, 1);
  held.Reset();
  EXPECT_EQ(gAlive, 0);
}

// ---- Exporter fields ----

// The exporter's descriptor classes, as registered after the record's 34.
TContactFieldClassList ExporterClasses() {
  const TContactFieldClassList& registry = GetContactFieldClasses();
  return TContactFieldClassList(registry.begin() + 34, registry.end());
}

// The exporter classes of text fields (all but the position number).
TContactFieldClassList ExporterTextClasses() {
  TContactFieldClassList classes;
  for (TContactFieldClass field : ExporterClasses())
    if (field != ContactFieldClass<TkvrContactFieldPositionNumber>()) classes.push_back(field);
  return classes;
}

TEST_F(TovaContact, ExporterFieldsByDescriptor) {
  const TContactFieldClassList fields = ExporterTextClasses();
  ASSERT_EQ(fields.size(), 42u);
  TInterfaceRef<TTovaContact> c = NewRecord();
  for (TContactFieldClass field : fields) {
    c->SetFieldValue(field, 5, "v-" + field->FieldName());  // the item index is ignored
    std::string read;
    EXPECT_TRUE(c->GetFieldValue(field, 9, read)) << field->FieldName();
    EXPECT_EQ(read, "v-" + field->FieldName());
  }
  // Each class has a field of its own: no write above overwrote another's value.
  int withId = 0;
  for (TContactFieldClass field : fields) {
    EXPECT_EQ(c->GetFieldAsString(field), "v-" + field->FieldName());
    // The field is the one its field id names, where it has one.
    const TTovaFieldID id = FieldIdOfName(field->FieldName());
    std::string byId;
    if (id > 0) {
      ++withId;
      EXPECT_TRUE(GetContactFieldById(c.Get(), id, byId)) << field->FieldName();
      EXPECT_EQ(byId, "v-" + field->FieldName()) << field->FieldName() << " id " << id;
    }
  }
  EXPECT_EQ(withId, 40);
  EXPECT_EQ(c->Extra().CreatedBy, "v-CreatedBy");  // the two without an id
  EXPECT_EQ(c->Extra().GroupName, "v-GroupName");
  for (TContactFieldClass field : fields) {
    c->SetFieldValue(field, 0, "");
    EXPECT_FALSE(c->HasField(field)) << field->FieldName();
  }
  // The record's own classes still reach the base record.
  c->SetFieldValue(ContactFieldClass<TkvrContactFieldCompanyName>(), 0, "Acme");
  EXPECT_EQ(c->CompanyName, "Acme");
  EXPECT_EQ(c->GetFieldAsString(ContactFieldClass<TkvrContactFieldPhoneCount>()), "0");
}

TEST_F(TovaContact, PositionNumber) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  const TContactFieldClass position = ContactFieldClass<TkvrContactFieldPositionNumber>();
  std::string value;
  EXPECT_TRUE(c->GetFieldValue(position, 0, value));
  EXPECT_EQ(value, "0");
  const struct {
    const char* text;
    int32_t position;
  } cases[] = {{"42", 42},          {"-7", -7},   {" 12 ", 12}, {"+3", 3},    {"first", 0},
               {"12abc", 0},        {"", 0},      {"$10", 0},   {"0x10", 0},  {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1}, {"2147483648", 0}, {"99999999999999999999", 0}};
  for (const auto& k : cases) {
    c->Position = 99;
    c->SetFieldValue(position, 0, k.text);
    EXPECT_EQ(c->Position, k.position) << "'" << k.text << "'";
    EXPECT_EQ(c->GetFieldAsString(position), std::to_string(k.position));
  }
}

void FillExporter(TTovaContact& c) {
  c.SetFullName("John Smith");
  c.CompanyName = "Acme";
  c.SetCity("Springfield");
  c.AddPhone()->SetText("5551234567");
  for (TContactFieldClass field : ExporterTextClasses()) c.SetFieldValue(field, 0, "t-" + field->FieldName());
  c.RecordNumber = "17";
  c.IsCompany = true;
  c.ReferenceOnly = true;
  c.Position = 4;
  c.ExtendedFields.SetValue("Website2", "http://two");
  c.ExtendedFields.SetValue("Custom", "x");
  c.MetaFields.SetValue("Origin", "client");
}

TEST_F(TovaContact, AssignCopiesTheExporterFieldsButNotTheLinks) {
  TInterfaceRef<TTovaContact> source = NewRecord();
  FillExporter(*source);
  TInterfaceRef<TTovaContact> company = NewRecord();
  TTovaContactTree tree;
  tree.AddContact(company.Get(), nullptr);
  tree.AddContact(source.Get(), company.Get());

  TInterfaceRef<TTovaContact> copy = NewRecord();
  copy->Assign(source.Get());
  for (TContactFieldClass field : ExporterTextClasses())
    EXPECT_EQ(copy->GetFieldAsString(field), "t-" + field->FieldName());
  EXPECT_EQ(copy->RecordNumber, "17");
  EXPECT_TRUE(copy->IsCompany);
  EXPECT_TRUE(copy->ReferenceOnly);
  EXPECT_EQ(copy->Position, 4);
  EXPECT_EQ(copy->GetFullName(), "John Smith");
  EXPECT_EQ(copy->GetCity(), "Springfield");
  EXPECT_EQ(copy->GetAddress(0)->ClassName(), "TTovaAddress");
  EXPECT_EQ(copy->GetPhone(0)->ClassName(), "TTovaPhone");
  // The stored pairs; the lists keep their own hooks.
  ASSERT_EQ(copy->ExtendedFields.Count(), 2);
  EXPECT_EQ(copy->ExtendedFields.GetNameByIndex(0), "Website2");
  EXPECT_EQ(copy->MetaFields.GetValue("Origin"), "client");
  copy->ExtendedFields.SetValue("Score", "99");
  EXPECT_EQ(copy->Extra().Score, "99");
  EXPECT_EQ(source->Extra().Score, "t-Score");
  // Links stay behind.
  EXPECT_EQ(copy->Parent, nullptr);
  EXPECT_EQ(company->ChildCount(), 1);

  // From a plain record: the base is copied, the exporter fields are cleared, and the items
  // keep their plain classes.
  TkvrContact plain;
  plain.SetCity("Shelbyville");
  plain.AddPhone();
  copy->Assign(&plain);
  EXPECT_EQ(copy->GetCity(), "Shelbyville");
  EXPECT_EQ(copy->GetAddress(0)->ClassName(), "TkvrAddress");
  EXPECT_EQ(copy->GetPhone(0)->ClassName(), "TkvrPhone");
  EXPECT_EQ(copy->Extra().SIC, "");
  EXPECT_FALSE(copy->IsCompany);
  EXPECT_EQ(copy->ExtendedFields.Count(), 0);
  EXPECT_EQ(copy->AddAddress()->ClassName(), "TTovaAddress");

  copy->Assign(copy.Get());  // to itself: nothing changes
  EXPECT_EQ(copy->GetCity(), "Shelbyville");
}

TEST_F(TovaContact, ClearEmptiesEverything) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  FillExporter(*c);
  c->Clear();
  for (TContactFieldClass field : ExporterTextClasses()) EXPECT_FALSE(c->HasField(field)) << field->FieldName();
  EXPECT_EQ(c->RecordNumber, "");
  EXPECT_FALSE(c->IsCompany);
  EXPECT_FALSE(c->ReferenceOnly);
  EXPECT_EQ(c->Position, 0);
  EXPECT_EQ(c->ExtendedFields.Count(), 0);
  EXPECT_EQ(c->MetaFields.Count(), 0);
  EXPECT_EQ(c->AddressCount(), 0);
  EXPECT_EQ(c->GetFullName(), "");
}

TEST_F(TovaContact, TheExporterTextsAreMadeOnTheFirstTextWritten) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  // A record that never got one reads every text empty and holds none.
  for (TContactFieldClass field : ExporterTextClasses()) EXPECT_EQ(c->GetFieldAsString(field), "");
  EXPECT_EQ(c->Extra().Notes, "");
  EXPECT_TRUE(c->Extra().UserTags.empty());
  // Empty writes, by any way in, make nothing.
  c->SetFieldAsString(ContactFieldClass<TkvrContactFieldNotes>(), 0, "");
  c->SetExtraText(&TTovaContactTexts::Biography, "");
  c->ExtendedFields.SetValue("Score", "");
  EXPECT_FALSE(c->HasExtraTexts());
  EXPECT_EQ(c->ExtendedFields.GetValue("Score"), "");

  // Copying a record without texts over one with texts leaves none behind.
  TInterfaceRef<TTovaContact> full = NewRecord();
  FillExporter(*full);
  ASSERT_TRUE(full->HasExtraTexts());
  full->Assign(c.Get());
  EXPECT_FALSE(full->HasExtraTexts());
  for (TContactFieldClass field : ExporterTextClasses()) EXPECT_EQ(full->GetFieldAsString(field), "");

  // The first text makes the block; a copy gets a block of its own.
  c->SetExtraText(&TTovaContactTexts::Notes, "met at the fair");
  ASSERT_TRUE(c->HasExtraTexts());
  TInterfaceRef<TTovaContact> copy = NewRecord();
  copy->Assign(c.Get());
  EXPECT_EQ(copy->Extra().Notes, "met at the fair");
  copy->EditExtra().Notes = "changed";
  copy->SetExtraText(&TTovaContactTexts::User1, "u1");
  EXPECT_EQ(c->Extra().Notes, "met at the fair");
  EXPECT_EQ(c->Extra().User1, "");
  // An empty write into a record that has texts empties that text only.
  copy->SetExtraText(&TTovaContactTexts::Notes, "");
  EXPECT_EQ(copy->Extra().Notes, "");
  EXPECT_EQ(copy->Extra().User1, "u1");

  // Clear lets the block go.
  c->Clear();
  EXPECT_FALSE(c->HasExtraTexts());
  EXPECT_EQ(c->Extra().Notes, "");
}

TEST_F(TovaContact, RecordType) {
  const struct {
    const char* text;
    bool company;
  } cases[] = {{"  company ", true}, {"COMPANY", true}, {"Company", true}, {"Organization", false},
               {"", false},          {"companies", false}, {"person", false}};
  TInterfaceRef<TTovaContact> c = NewRecord();
  EXPECT_EQ(c->GetRecordType(), "Person");
  for (const auto& k : cases) {
    c->IsCompany = !k.company;
    c->SetRecordType(k.text);
    EXPECT_EQ(c->IsCompany, k.company) << "'" << k.text << "'";
    EXPECT_EQ(c->GetRecordType(), k.company ? "Company" : "Person");
  }
}

TEST_F(TovaContact, VenuesByKind) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  c->Venues.AddVenue("blog-a", lvVenueBlog);
  c->Venues.AddVenue("im-a", lvVenueIM);
  c->Venues.AddVenue("blog-b", lvVenueBlog);
  EXPECT_EQ(c->GetVenueText(lvVenueBlog, 0), "blog-a");
  EXPECT_EQ(c->GetVenueText(lvVenueBlog, 1), "blog-b");
  EXPECT_EQ(c->GetVenueText(lvVenueBlog, 2), "");
  EXPECT_EQ(c->GetVenueText(lvVenueSocial, 0), "");
  EXPECT_EQ(c->GetVenueText(lvVenueBlog, -1), "");
  c->SetVenueText(lvVenueIM, 2, "im-c");  // appends empty venues until the third exists
  ASSERT_EQ(c->Venues.Count(), 5);
  EXPECT_EQ(c->GetVenueText(lvVenueIM, 1), "");
  EXPECT_EQ(c->GetVenueText(lvVenueIM, 2), "im-c");
  c->SetVenueText(lvVenueBlog, 0, "blog-z");
  EXPECT_EQ(c->Venues.GetText(0), "blog-z");
  c->SetVenueText(lvVenueSMS, 0, "");  // also for an empty text
  EXPECT_EQ(c->Venues.Count(), 6);
}

// ---- ExtendedFields ----

// A hook set on a record's extended fields answers in the record's place for what it answers,
// and the record answers the rest; a plain list answers only from its pairs and its hooks.
TEST_F(TovaContact, AHookOnTheExtendedFieldsAnswersInTheRecordsPlace) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  c->EditExtra().Industry = "Mining";
  TNameValueList& ext = c->ExtendedFields;
  TNameValueList plain;
  struct TCase {
    TNameValueList* List;
    const char* Get;  // GetValue("Industry")
    bool Exists;      // ValueExists("Score")
  };
  auto hook = [](TNameValueList& List) {
    List.EditHooks().OnGetValue = [](const TNameValueList*, const std::string& Name, std::string& Value, bool& Handled) {
      Value = "hooked " + Name;
      Handled = true;
    };
    List.EditHooks().OnValueExists = [](const TNameValueList*, const std::string&, bool& Exists, bool& Handled) {
      Exists = false;
      Handled = true;
    };
    List.EditHooks().OnSetValue = [](const TNameValueList*, const std::string&, std::string& Value, bool& Handled) {
      Value = "kept " + Value;
      Handled = false;
    };
  };
  for (const TCase& t : {TCase{&ext, "Mining", true}, TCase{&plain, "", false}}) {
    EXPECT_EQ(t.List->GetValue("Industry"), t.Get);
    EXPECT_EQ(t.List->ValueExists("Score"), t.Exists);
  }
  ext.SetValue("Industry", "Oil");
  EXPECT_EQ(c->Extra().Industry, "Oil");
  EXPECT_EQ(ext.GetValueByIndex(ext.IndexOfName("Industry")), "Oil");

  hook(ext);
  hook(plain);
  for (TNameValueList* list : {&ext, &plain}) {
    EXPECT_EQ(list->GetValue("Industry"), "hooked Industry");
    EXPECT_FALSE(list->ValueExists("Score"));
    list->SetValue("Industry", "Gas");
    EXPECT_EQ(list->GetValueByIndex(list->IndexOfName("Industry")), "kept Gas");
  }
  EXPECT_EQ(c->Extra().Industry, "Oil");  // the hook took the write, not the record

  // Without its get hook the record answers reads again; the other hooks stay.
  ext.EditHooks().OnGetValue = nullptr;
  EXPECT_EQ(ext.GetValue("Industry"), "Oil");
  EXPECT_FALSE(ext.ValueExists("Score"));
}

TEST_F(TovaContact, ExtendedFieldsAnswerTheRecordsOwnValues) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  TNameValueList& ext = c->ExtendedFields;
  // Extended names exist without a stored pair; others only when stored.
  EXPECT_TRUE(ext.ValueExists("Score"));
  EXPECT_TRUE(ext.ValueExists("  Social  "));
  EXPECT_FALSE(ext.ValueExists("Notes"));
  ext.SetValue("Notes", "n");
  EXPECT_TRUE(ext.ValueExists("Notes"));
  EXPECT_EQ(c->Extra().Notes, "");  // not an extended field: only the pair

  // A write fills the record's field and also keeps the pair.
  ext.SetValue("Industry", "Mining");
  EXPECT_EQ(c->Extra().Industry, "Mining");
  EXPECT_EQ(ext.GetValue("industry"), "Mining");
  EXPECT_EQ(ext.GetValueByIndex(ext.IndexOfName("Industry")), "Mining");
  // A later change of the field shows in reads by name, not in the stored pair.
  c->SetFieldValue(ContactFieldClass<TkvrContactFieldIndustry>(), 0, "Oil");
  EXPECT_EQ(ext.GetValue("Industry"), "Oil");
  EXPECT_EQ(ext.GetValueByIndex(ext.IndexOfName("Industry")), "Mining");
  c->EditExtra().Revenue = "1M";
  EXPECT_EQ(ext.GetValue("revenue"), "1M");  // answered without a pair

  // Venues: the bare text.
  ext.SetValue("SocialURL2", "http://social/two");
  ASSERT_EQ(c->Venues.Count(), 2);
  EXPECT_EQ(c->Venues.GetText(0), "");
  EXPECT_EQ(c->Venues.GetKind(0), lvVenueSocial);
  EXPECT_EQ(c->GetVenueText(lvVenueSocial, 1), "http://social/two");
  EXPECT_EQ(ext.GetValue("SocialURL2"), "http://social/two");
  EXPECT_TRUE(ext.IndexOfName("SocialURL2") >= 0);
  ext.SetValue("IM2", "im-two");
  EXPECT_EQ(c->GetVenueText(lvVenueIM, 1), "im-two");
  ext.SetValue("text/sms", "5551234567@sms");
  EXPECT_EQ(c->GetVenueText(lvVenueSMS, 0), "5551234567@sms");

  // Website2 and the descriptions live only in the list.
  ext.SetValue("Website2", "http://two");
  EXPECT_EQ(c->URLCount(), 0);
  EXPECT_EQ(ext.GetValue("Website2"), "http://two");
  EXPECT_EQ(ext.GetValue("Website3"), "");
  EXPECT_TRUE(ext.ValueExists("Website3Description"));

  // MetaFields carries the hooks but answers nothing itself.
  EXPECT_FALSE(c->MetaFields.ValueExists("Score"));
  c->MetaFields.SetValue("Score", "5");
  EXPECT_EQ(c->Extra().Score, "");
  EXPECT_EQ(c->MetaFields.GetValue("Score"), "5");
}

TEST_F(TovaContact, ExtendedIdsMapToTheirFields) {
  // Every extended id with a field: writing by its canonical name fills the field read by id.
  for (int id = 1; id <= TovaFieldIDCount; ++id) {
    if (!IsExtendedFieldName(FieldNameOfId(id))) continue;
    TInterfaceRef<TTovaContact> c = NewRecord();
    const std::string value = "value" + std::to_string(id);
    c->ExtendedFields.SetValue(FieldNameOfId(id), value);
    EXPECT_EQ(c->ExtendedFields.GetValue(FieldNameOfId(id)), value) << id;
    std::string byId;
    const bool served = GetContactFieldById(c.Get(), id, byId);
    if (id >= 69 && id <= 73) {
      // Web sites two and three are list entries of the record, not extended pairs.
      EXPECT_EQ(byId, "") << id;
      continue;
    }
    EXPECT_TRUE(served) << id;
    if (id >= 74 && id <= 81) {
      EXPECT_EQ(byId.substr(0, value.size() + 2), value + " (") << id;
    } else {
      EXPECT_EQ(byId, value) << id;
    }
  }
}

// ---- Values by field id ----

TEST_F(TovaContact, ServedIdsOfAnEmptyPerson) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  for (int id = -1; id <= 104; ++id) {
    const bool always = (id >= 1 && id <= 11) || (id >= 37 && id <= 47) || (id >= 58 && id <= 68) ||
                        (id >= 82 && id <= 102);
    std::string value = "stale";
    EXPECT_EQ(GetContactFieldById(c.Get(), id, value), always) << id;
    const char* expected = id == 1 ? "0" : id == 2 ? "Person" : "";
    EXPECT_EQ(value, expected) << id;
  }
  std::string value;
  EXPECT_FALSE(GetContactFieldById(nullptr, 1, value));
}

TEST_F(TovaContact, ValuesById) {
  TInterfaceRef<TTovaContact> c = NewRecord();
  c->Name.Pre = "Dr";
  c->Name.First = "Ann";
  c->Name.Middle = "B";
  c->Name.Last = "Lee";
  c->Name.Post = "PhD";
  c->CompanyName = "Acme";
  c->JobTitle = "CTO";
  c->Department = "Labs";
  c->Position = 3;
  c->AddEmail("one@x");
  c->AddEmail("two@x");
  TkvrAddress* a = c->AddAddress();
  a->Line1 = "1 Main";
  a->Line2 = "Suite 2";
  a->City = "Springfield";
  a->State = "IL";
  a->PostalCode = "62701";
  a->Country = "USA";
  TkvrAddress* b = c->AddAddress();
  b->Line2 = "PO Box 9";
  b->City = "Shelbyville";
  b->Country = "US";
  for (auto [text, kind] : std::vector<std::pair<const char*, uint8_t>>{
           {"555-0001", 3}, {"555-0002", 1}, {"555-0003", 6}, {"555-0004", 2}, {"555-0005", 4}, {"555-0006", 5}}) {
    TkvrPhone* p = c->AddPhone();
    p->SetText(text);
    p->PhoneType = kind;
  }
  c->AddURL("http://one");
  c->AddURL("http://two");
  c->AddURL("http://three");
  c->Context = "ctx";
  c->EditExtra().Notes = "notes";
  c->EditExtra().Biography = "bio";
  c->EditExtra().User1 = "u1";
  c->EditExtra().User4 = "u4";
  c->EditExtra().Score = "9";
  c->EditExtra().SIC = "1234";
  c->SourceURL = "http://src";
  c->Venues.AddVenue("@ann", lvVenueSocial);
  c->Venues.AddVenue("ann.blog", lvVenueBlog);
  c->Venues.AddVenue("ann.voip", lvVenueVOIP);
  c->Venues.AddVenue("ann-im", lvVenueIM);
  c->EditExtra().UserTags = "hot, cold";

  const struct {
    int id;
    bool served;
    const char* value;
  } cases[] = {
      {1, true, "3"},           {2, true, "Person"},        {3, true, "Dr Ann B Lee PhD"},
      {4, true, "Dr"},          {5, true, "Ann"},           {6, true, "B"},
      {7, true, "Lee"},         {8, true, "PhD"},           {9, true, "Acme"},
      {10, true, "CTO"},        {11, true, "Labs"},         {12, true, "one@x"},
      {13, true, "two@x"},      {14, true, "1 Main Suite 2"}, {15, true, "1 Main"},
      {16, true, "Suite 2"},    {17, true, "Springfield"},  {18, true, "IL"},
      {19, true, "62701"},      {20, true, "USA"},          {21, true, "PO Box 9"},
      {22, true, ""},           {23, true, "PO Box 9"},     {24, true, "Shelbyville"},
      {25, true, ""},           {26, true, ""},             {27, true, "US"},
      {28, true, "555-0001"},   {29, true, "555-0002"},     {30, true, "555-0003"},
      {31, true, "555-0003"},   {32, true, "555-0002"},     {33, true, "555-0004"},
      {34, true, "555-0005"},   {35, true, "555-0006"},     {36, true, "555-0001"},
      {37, true, "http://one"}, {38, true, "ctx"},          {39, true, "notes"},
      {40, true, "bio"},        {41, true, "u1"},           {44, true, "u4"},
      {45, true, "9"},          {46, true, "1234"},         {47, true, "http://src"},
      {48, false, ""},          {57, false, ""},  // a person without a company
      {69, true, "http://two"}, {70, true, "http://three"}, {71, false, ""},
      {73, false, ""},          {74, true, "@ann (social)"}, {75, false, ""},
      {76, false, ""},          {77, true, "ann.blog (blog)"}, {78, true, "ann.voip (voip)"},
      {79, false, ""},          {80, true, "ann-im (im)"},  {81, false, ""},
      {102, true, "hot, cold"},
  };
  for (const auto& k : cases) {
    std::string value = "stale";
    EXPECT_EQ(GetContactFieldById(c.Get(), k.id, value), k.served) << k.id;
    EXPECT_EQ(value, k.value) << k.id;
  }
  // The bare text through ExtendedFields.
  EXPECT_EQ(c->ExtendedFields.GetValue("SocialURL"), "@ann");

  // With exactly one address the second address's ids are not served.
  TInterfaceRef<TTovaContact> one = NewRecord();
  one->SetCountry("France");
  std::string value;
  EXPECT_TRUE(GetContactFieldById(one.Get(), 20, value));
  EXPECT_EQ(value, "France");
  EXPECT_FALSE(GetContactFieldById(one.Get(), 27, value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(GetContactFieldById(one.Get(), 21, value));
  EXPECT_TRUE(GetContactFieldById(one.Get(), 37, value));  // no web address: served, empty
  EXPECT_EQ(value, "");
  EXPECT_FALSE(GetContactFieldById(one.Get(), 69, value));
  EXPECT_FALSE(GetContactFieldById(one.Get(), 13, value));
  EXPECT_FALSE(GetContactFieldById(one.Get(), 28, value));
}

TEST_F(TovaContact, CompanyFieldsComeFromTheCompany) {
  TTovaContactTree tree;
  TTovaContact* company = tree.NewContact(nullptr);
  company->IsCompany = true;
  company->SetAddressLine1("1 Corp Way");
  company->SetAddressLine2("Floor 3");
  company->SetCity("Metropolis");
  company->SetState("NY");
  company->SetPostalCode("10001");
  company->SetCountry("USA");
  TkvrPhone* main = company->AddPhone();
  main->SetText("2125550000");
  TkvrPhone* fax = company->AddPhone();
  fax->SetText("2125550001");
  fax->PhoneType = 1;
  company->AddURL("http://corp");
  TTovaContact* person = tree.NewContact(company);
  person->SetCity("Smallville");  // the person's own address is not asked for
  TTovaContact* loner = tree.NewContact(nullptr);
  TTovaContact* underPerson = tree.NewContact(loner);  // a parent that is no company

  const char* expected[] = {"1 Corp Way Floor 3", "1 Corp Way", "Floor 3", "Metropolis", "NY",
                            "10001", "USA", "212-555-0000", "212-555-0001", "http://corp"};
  for (int id = 48; id <= 57; ++id) {
    std::string value;
    EXPECT_TRUE(GetContactFieldById(person, id, value)) << id;
    EXPECT_EQ(value, expected[id - 48]) << id;
    EXPECT_TRUE(GetContactFieldById(company, id, value)) << id;
    EXPECT_EQ(value, expected[id - 48]) << id;
    EXPECT_FALSE(GetContactFieldById(loner, id, value)) << id;
    EXPECT_FALSE(GetContactFieldById(underPerson, id, value)) << id;
  }
  // The company's own rules hold: without a fax, 56 is not served.
  company->GetPhone(1)->PhoneType = 0;
  std::string value;
  EXPECT_FALSE(GetContactFieldById(person, 56, value));
  EXPECT_EQ(value, "");
  company->ClearAddresses();
  EXPECT_FALSE(GetContactFieldById(person, 48, value));
  EXPECT_TRUE(GetContactFieldById(person, 57, value));  // a web site is always served
}

// ---- The tree ----

std::vector<TTovaContact*> Ordered(const TTovaContactTree& tree) {
  std::vector<TTovaContact*> list;
  tree.GetOrderedList(list);
  return list;
}

TEST_F(TovaContact, TreeOrderAndLinks) {
  TTovaContactTree tree;
  TTovaContact* a = tree.NewContact(nullptr);
  TTovaContact* b = tree.NewContact(nullptr);
  TTovaContact* p = tree.NewContact(a);
  TTovaContact* q = tree.NewContact(b);
  TTovaContact* r = tree.NewContact(p);  // one level only in the ordered list
  EXPECT_EQ(tree.Count(), 5);
  EXPECT_EQ(tree.All, (std::vector<TTovaContact*>{a, b, p, q, r}));
  EXPECT_EQ(tree.Roots, (std::vector<TTovaContact*>{a, b}));
  EXPECT_EQ(Ordered(tree), (std::vector<TTovaContact*>{a, p, b, q}));
  EXPECT_EQ(p->Parent, a);
  EXPECT_EQ(r->Parent, p);
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(tree.GetContact(4), r);
  EXPECT_EQ(a->RefCount(), 1);  // the tree's one reference

  // The ordered list is appended to, not replaced.
  std::vector<TTovaContact*> list = {r};
  tree.GetOrderedList(list);
  EXPECT_EQ(list.size(), 5u);

  for (int index : {-1, 5}) {
    try {
      tree.GetContact(index);
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST_F(TovaContact, UnlinkingACompanyReleasesItsPeople) {
  TTovaContactTree tree;
  TTovaContact* company = tree.NewContact(nullptr);
  TTovaContact* p1 = tree.NewContact(company);
  TTovaContact* p2 = tree.NewContact(company);

  // Assigning into a company empties its Children, and its former people no longer name it.
  TInterfaceRef<TTovaContact> other = NewRecord();
  other->CompanyName = "Other";
  company->Assign(other.Get());
  EXPECT_EQ(company->ChildCount(), 0);
  EXPECT_EQ(p1->Parent, nullptr);
  EXPECT_EQ(p2->Parent, nullptr);

  // A person that is cleared leaves its company's list.
  TTovaContact* p3 = tree.NewContact(company);
  TTovaContact* p4 = tree.NewContact(company);
  p3->Clear();
  EXPECT_EQ(p3->Parent, nullptr);
  EXPECT_EQ(company->Children, (std::vector<TTovaContact*>{p4}));

  // Linked under another company, a person leaves the first one.
  TTovaContact* second = tree.NewContact(nullptr);
  tree.AddContact(p4, second);
  EXPECT_EQ(company->ChildCount(), 0);
  EXPECT_EQ(second->Children, (std::vector<TTovaContact*>{p4}));
  EXPECT_EQ(p4->Parent, second);

  second->Unlink();
  EXPECT_EQ(p4->Parent, nullptr);
  EXPECT_EQ(second->ChildCount(), 0);
}

TEST_F(TovaContact, ClearingAndRebuildingTrees) {
  ASSERT_EQ(gAlive, 0);
  TTovaContactTree tree;
  tree.RecordClass = &CreateTovaContactOf<TCountedContact>;
  TInterfaceRef<TTovaContact> kept;
  for (int round = 0; round < 3; ++round) {
    for (int c = 0; c < 20; ++c) {
      TTovaContact* company = tree.NewContact(nullptr);
      company->IsCompany = true;
      EXPECT_EQ(company->ClassName(), "TCountedContact");
      for (int p = 0; p < 5; ++p) {
        TTovaContact* person = tree.NewContact(company);
        person->SetFullName("Person " + std::to_string(p));
        person->AddPhone()->SetText("5551234567");
        person->ExtendedFields.SetValue("SocialURL", "x");
      }
    }
    EXPECT_EQ(gAlive, 120 + (kept ? 1 : 0));
    // A record held elsewhere outlives the tree's Clear, unlinked.
    kept = tree.GetContact(1);
    tree.Clear();
    EXPECT_EQ(gAlive, 1);
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_TRUE(tree.Roots.empty());
    EXPECT_TRUE(tree.Interfaces.empty());
    EXPECT_EQ(kept->Parent, nullptr);
    EXPECT_EQ(kept->RefCount(), 1);
  }
  kept.Reset();
  EXPECT_EQ(gAlive, 0);

  // A company held elsewhere keeps no pointers to people the tree freed.
  TInterfaceRef<TTovaContact> company;
  {
    TTovaContactTree local;
    local.RecordClass = &CreateTovaContactOf<TCountedContact>;
    company = local.NewContact(nullptr);
    local.NewContact(company.Get());
    local.NewContact(company.Get());
  }
  EXPECT_EQ(gAlive, 1);
  EXPECT_EQ(company->ChildCount(), 0);
  company.Reset();

  // A company outside the tree, with people in it: freeing the people leaves the company's
  // list, and freeing the company first leaves no person pointing at it.
  TInterfaceRef<TTovaContact> outside(new TCountedContact());
  {
    TTovaContactTree local;
    local.RecordClass = &CreateTovaContactOf<TCountedContact>;
    local.NewContact(outside.Get());
    EXPECT_EQ(outside->ChildCount(), 1);
  }
  EXPECT_EQ(outside->ChildCount(), 0);
  TTovaContactTree people;
  TTovaContact* orphan = people.NewContact(outside.Get());
  outside.Reset();
  EXPECT_EQ(orphan->Parent, nullptr);
  people.Clear();
  EXPECT_EQ(gAlive, 0);
}

}  // namespace
