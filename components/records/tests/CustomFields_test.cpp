// Custom-field slots against fake grid columns, the saved configuration against golden files,
// and the name cleaning.
#include "components/records/CustomFields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "components/records/zanFileUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Records the last caption, chooser availability and visibility that a slot set, so the tests can
// read a column's state directly; a new column starts hidden and not offered in the chooser.
class TFakeColumn : public ICustomFieldColumn {
public:
  std::string Caption;
  bool Available = false;
  bool Visible = false;
  void SetCaption(std::string_view c) override { Caption = c; }
  void SetChooserAvailable(bool a) override { Available = a; }
  void SetVisible(bool v) override { Visible = v; }
};

// Golden files come from the folder named by VELMORA_TEST_DATA, or from a relative "data" folder
// when it is unset, always inside its CustomFields subfolder.
std::string DataFile(const std::string& name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return std::string(dir ? dir : "data") + "/CustomFields/" + name;
}

// A plain copy of one configuration item, so whole configurations compare with == and print on
// failure; the defaulted operator compares all three fields.
struct TItem {
  int SlotIndex;
  std::string Name;
  bool Dynamic;
  bool operator==(const TItem&) const = default;
};

// Copies the items in index order, so the comparisons also check the order the configuration
// keeps.
std::vector<TItem> Items(const TCustomFieldsConfig& config) {
  std::vector<TItem> items;
  for (int i = 0; i < config.Count(); ++i) {
    const TCustomFieldConfigItem* item = config.GetItem(i);
    items.push_back({item->SlotIndex, item->Name, item->Dynamic});
  }
  return items;
}

// Clears first, so the configuration ends up holding exactly the given items, in their order.
void Fill(TCustomFieldsConfig& config, const std::vector<TItem>& items) {
  config.Clear();
  for (const TItem& i : items) {
    TCustomFieldConfigItem* item = config.AddItem();
    item->SlotIndex = i.SlotIndex;
    item->Name = i.Name;
    item->Dynamic = i.Dynamic;
  }
}

// gtest finds this overload by argument-dependent lookup in the same namespace and uses it to
// print a TItem in failure messages.
void PrintTo(const TItem& i, std::ostream* os) {
  *os << "{" << i.SlotIndex << ", \"" << i.Name << "\", " << i.Dynamic << "}";
}

class CustomFields : public ::testing::Test {
protected:
  void SetUp() override {
    // Each fake column becomes one slot, in array order, so slot i drives Columns[i] and every
    // test starts with four free slots.
    for (auto& column : Columns) Manager.AddSlot(nullptr, &column);
  }
  // The slots' names, "-" for a free slot.
  std::vector<std::string> State() const {
    std::vector<std::string> names;
    for (int i = 0; i < Manager.GetSlotCount(); ++i) {
      TCustomFieldSlot* slot = Manager.GetSlot(i);
      names.push_back(slot->InUse() ? slot->Name() : "-");
    }
    return names;
  }
  // Builds a fresh configuration on each call, so every Apply hands the manager a complete
  // configuration and not a change to the last one; show is passed on as ApplyConfig's second
  // argument.
  void Apply(const std::vector<TItem>& items, bool show = true) {
    TCustomFieldsConfig config;
    Fill(config, items);
    Manager.ApplyConfig(config, show);
  }

  // Declared before Manager, so the columns are destroyed after it.
  TFakeColumn Columns[4];
  TCustomFieldsManager Manager;
};

// ---- Names ----

TEST(CustomFieldNames, CleaningTypedNames) {
  // Trimmed, runs of blanks and TABs become one space, "!" and "." go, leading hyphens go but a
  // leading underscore stays; in "one ! two" the "!" goes and the two spaces left around it
  // collapse, while a hyphen between words stays; a byte above 0x7F is dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"  my  field!! name ", "my field name"},
      {"a.b", "ab"},
      {"", ""},
      {"!!! ", ""},
      {"-lead", "lead"},
      {"--x-y_z", "x-y_z"},
      {"_under", "_under"},
      {"one\ttwo", "one two"},
      {"one ! two", "one two"},
      {"one - two", "one - two"},
      {"caf\xE9 au", "caf au"},
      {"Field 2", "Field 2"},
  };
  // Streaming the input into the failure message shows which case failed.
  for (const auto& [text, expected] : cases) EXPECT_EQ(NormalizeCustomFieldName(text), expected) << text;
}

TEST(CustomFieldNames, FieldNamesFromLabels) {
  // Each run of letters becomes one capitalised word and the words are joined: "2nd e-mail:" loses
  // the digit, then "nd", "e" and "mail" give "Nd", "E", "Mail", so "NdEMail"; "SKYPE" gives
  // "Skype", and a label with no letters gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"home phone #", "HomePhone"},
      {"2nd e-mail:", "NdEMail"},
      {"Twitter", "Twitter"},
      {"SKYPE", "Skype"},
      {"12-34 #", ""},
      {"", ""},
      {"  a", "A"},
      {"x\xE9y", "XY"},
  };
  for (const auto& [label, expected] : cases) EXPECT_EQ(NormalizeDynamicLabel(label), expected) << label;
}

TEST(CustomFieldNames, ClampInt) {
  // Arguments are the value, the lower bound and the upper bound.
  EXPECT_EQ(ClampInt(12, 0, 10), 10);
  EXPECT_EQ(ClampInt(-3, 0, 10), 0);
  EXPECT_EQ(ClampInt(5, 0, 10), 5);
}

TEST_F(CustomFields, NewFieldName) {
  TCustomFieldsConfig config;
  // The new name is one above the highest number N among names of the form "CustomField" plus N,
  // with letter case ignored: "customfield7" gives 8. An underscore, no digits or a letter suffix
  // do not count, so the second set gives 1, and 2147483647 is followed by 2147483648 without
  // wrapping.
  EXPECT_EQ(Manager.NewFieldName(config), "CustomField1");
  Fill(config, {{0, "CustomField1", false}, {1, "customfield7", false}, {2, "Phone", false}});
  EXPECT_EQ(Manager.NewFieldName(config), "CustomField8");
  Fill(config, {{0, "CustomField_3", false}, {1, "CustomField", false}, {2, "CustomFieldX", false}});
  EXPECT_EQ(Manager.NewFieldName(config), "CustomField1");
  Fill(config, {{0, "CustomField2147483647", false}});
  EXPECT_EQ(Manager.NewFieldName(config), "CustomField2147483648");
}

// ---- Venue and phone display texts ----

TEST(CustomFieldTexts, VenueDisplayTextsRoundTrip) {
  // A display text is the venue text with blank runs collapsed and trimmed, three spaces, then the
  // kind's key word in parentheses; lvVenueNone gives the text alone, and text of blanks only
  // gives an empty display.
  struct {
    const char* Text;
    VenueType Kind;
    const char* Display;
  } cases[] = {
      {"my.handle", lvVenueIM, "my.handle   (im)"},
      {"  a   b ", lvVenueSocial, "a b   (social)"},
      {"+1 555 0100", lvVenueSMS, "+1 555 0100   (sms)"},
      {"blog.example.com/me", lvVenueBlog, "blog.example.com/me   (blog)"},
      {"sip:me", lvVenueVOIP, "sip:me   (voip)"},
      {"plain", lvVenueNone, "plain"},
      {"   ", lvVenueIM, ""},
  };
  // Each display text is parsed back and only its kind is compared, since the text itself has been
  // collapsed.
  for (const auto& c : cases) {
    TVenue venue(c.Text, c.Kind);
    std::string display = FormatVenueDisplayText(&venue);
    EXPECT_EQ(display, c.Display) << c.Text;
    std::unique_ptr<TVenue> back = ParseVenueDisplayText(display);
    // An empty display text must parse to no venue at all.
    if (*c.Display == 0) {
      EXPECT_EQ(back, nullptr);
      continue;
    }
    ASSERT_NE(back, nullptr) << c.Text;
    EXPECT_EQ(back->Kind, c.Kind) << c.Text;
  }
  EXPECT_EQ(FormatVenueDisplayText(nullptr), "");
}

TEST(CustomFieldTexts, ParsingVenueDisplayTexts) {
  // Only a last parenthesised group that begins with a type word is taken as the kind: "(later)"
  // and "()" stay part of the text, a missing ")" is accepted, "(im handle)" is IM, and a type
  // word with nothing before it gives no venue.
  struct {
    const char* Display;
    const char* Text;  // null: no venue
    VenueType Kind;
  } cases[] = {
      {"my.handle   (im)", "my.handle", lvVenueIM},
      {"Call me (later)", "Call me (later)", lvVenueNone},
      {"   ", nullptr, lvVenueNone},
      {"", nullptr, lvVenueNone},
      {"Me (SMS", "Me", lvVenueSMS},
      {"x (a) (Blog) ", "x (a)", lvVenueBlog},
      {"(im)", nullptr, lvVenueNone},
      {"Name ()", "Name ()", lvVenueNone},
      {"Name (im handle)", "Name", lvVenueIM},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TVenue> venue = ParseVenueDisplayText(c.Display);
    if (!c.Text) {
      EXPECT_EQ(venue, nullptr) << c.Display;
      continue;
    }
    ASSERT_NE(venue, nullptr) << c.Display;
    EXPECT_EQ(venue->Text, c.Text) << c.Display;
    EXPECT_EQ(venue->Kind, c.Kind) << c.Display;
  }
}

TEST(CustomFieldTexts, PhoneDisplayTexts) {
  TzanPhoneNumber phone;
  phone.Text = "555 0100";
  // Type 0 and type 7 both give the bare number; types 1, 5 and 6 append their word in
  // parentheses.
  const std::pair<int, const char*> cases[] = {{0, "555 0100"}, {1, "555 0100 (fax)"},
                                              {5, "555 0100 (vmail)"}, {6, "555 0100 (home)"},
                                              {7, "555 0100"}};
  for (const auto& [type, expected] : cases) {
    phone.PhoneType = static_cast<uint8_t>(type);
    EXPECT_EQ(FormatPhoneDisplayText(phone), expected) << type;
  }
}

// ---- Dynamic labels ----

// Contacts with the given label=value pairs, one contact per entry.
void AddContacts(TzanContactList& list, const std::vector<std::vector<std::pair<const char*, const char*>>>& contacts) {
  // Each inner list becomes one new contact, and each pair in it one dynamic field of that
  // contact.
  for (const auto& pairs : contacts) {
    TzanContact* contact = list.AddNew();
    for (const auto& [label, value] : pairs) contact->DynamicFields.SetValue(label, value);
  }
}

std::vector<std::string> InfoTexts(const TDynamicFieldInfos& infos) {
  std::vector<std::string> texts;
  // One "Label/Count/FieldName" string per info, in the order PromoteDynamicFields produced them.
  for (const auto& i : infos) texts.push_back(i->Label + "/" + std::to_string(i->Count) + "/" + i->FieldName);
  return texts;
}

TEST(DynamicFields, OneContactPromotesItsLabel) {
  TzanContactList contacts;
  // One contact out of one carries Twitter, so the label is promoted, and the value is copied into
  // CustomFieldValues under the field name.
  AddContacts(contacts, {{{"Twitter", "@me"}}});
  TDynamicFieldInfos infos;
  PromoteDynamicFields(contacts, infos);
  EXPECT_EQ(InfoTexts(infos), (std::vector<std::string>{"Twitter/1/Twitter"}));
  EXPECT_EQ(contacts.GetItem(0)->CustomFieldValues.GetValue("Twitter"), "@me");
}

TEST(DynamicFields, AtLeastHalfTheContactsMustCarryALabel) {
  TzanContactList four;
  // Skype appears in contacts 0 and 1 and "home phone #" in contacts 0 and 2, so both reach 2 of
  // 4, which is half; Pager and Other reach only 1 of 4. "12-34" also reaches 2 of 4 but has no
  // letters, so it gets no field name and is left out.
  AddContacts(four, {{{"Skype", "a"}, {"home phone #", "1"}, {"Pager", "p"}},
                     {{"skype", "b"}, {"12-34", "x"}},
                     {{"Home Phone #", "3"}, {"12-34", "y"}},
                     {{"Other", "o"}}});
  TDynamicFieldInfos infos;
  PromoteDynamicFields(four, infos);
  // "Skype" and "skype" are one label; a label without letters gives no field.
  EXPECT_EQ(InfoTexts(infos), (std::vector<std::string>{"Skype/2/Skype", "home phone #/2/HomePhone"}));
  // Promoted values land under the field name ("HomePhone"), not under the label the contact used.
  EXPECT_EQ(four.GetItem(1)->CustomFieldValues.GetValue("Skype"), "b");
  EXPECT_EQ(four.GetItem(2)->CustomFieldValues.GetValue("HomePhone"), "3");
  EXPECT_EQ(four.GetItem(0)->CustomFieldValues.GetValue("Pager"), "");
  // Contact 3's only label was not promoted, so nothing is copied for it.
  EXPECT_EQ(four.GetItem(3)->CustomFieldValues.Count(), 0);

  TzanContactList five;
  AddContacts(five, {{{"A", "1"}, {"B", "1"}}, {{"A", "2"}, {"B", "2"}}, {{"A", "3"}}, {}, {}});
  // The infos are reused: A is in 3 of 5 contacts and is promoted, B is in 2 of 5, below half, and
  // is not; the result holds A alone, so the earlier entries are gone.
  PromoteDynamicFields(five, infos);
  EXPECT_EQ(InfoTexts(infos), (std::vector<std::string>{"A/3/A"}));
}

TEST_F(CustomFields, ApplyToTablePlacesPromotedFields) {
  // Notes is a fixed field in slot 0; Fax is a dynamic one in slot 1.
  Apply({{0, "Notes", false}, {1, "Fax", true}});
  TzanContactList contacts;
  AddContacts(contacts, {{{"Twitter", "@a"}, {"Fax", "1"}, {"Blog", "b"}}, {{"twitter", "@b"}, {"Blog", "c"}}});
  // Fax keeps its slot; Twitter and Blog take the free slots in slot order.
  Manager.ApplyToTable(contacts, true, false);
  EXPECT_EQ(State(), (std::vector<std::string>{"Notes", "Fax", "Twitter", "Blog"}));
  EXPECT_TRUE(Manager.GetSlot(2)->Dynamic);
  EXPECT_TRUE(Columns[2].Visible);
  EXPECT_EQ(contacts.GetItem(1)->CustomFieldValues.GetValue("Twitter"), "@b");

  // A new capture that overwrites the list: dynamic fields it lacks give their columns up,
  // the first to a new label.
  TzanContactList next;
  AddContacts(next, {{{"Skype", "s"}}});
  // Append is false: Fax, Twitter and Blog are absent, so their dynamic slots are released; Skype
  // takes slot 1, the first of them, and NeedsClear is set because the column still shows Fax
  // values. Notes is not dynamic and keeps its slot.
  Manager.ApplyToTable(next, true, false);
  EXPECT_EQ(State(), (std::vector<std::string>{"Notes", "Skype", "-", "-"}));
  EXPECT_TRUE(Manager.GetSlot(1)->NeedsClear);

  // Without AllowNew no label gets a column; appending keeps the dynamic ones.
  TzanContactList more;
  AddContacts(more, {{{"Web", "w"}}});
  // AllowNew false and Append true: the Web value is still copied into the contact, but no slot is
  // used, and the dynamic Skype slot survives.
  Manager.ApplyToTable(more, false, true);
  EXPECT_EQ(State(), (std::vector<std::string>{"Notes", "Skype", "-", "-"}));
  EXPECT_EQ(more.GetItem(0)->CustomFieldValues.GetValue("Web"), "w");
}

// ---- Slots ----

TEST_F(CustomFields, SlotsStartFree) {
  EXPECT_EQ(Manager.GetSlotCount(), 4);
  EXPECT_EQ(Manager.GetFreeSlotCount(), 4);
  EXPECT_EQ(Manager.GetSlot(2)->Column(), &Columns[2]);
  // Indexes outside 0..3 throw EListError, below as well as above.
  EXPECT_THROW(Manager.GetSlot(4), EListError);
  EXPECT_THROW(Manager.GetSlot(-1), EListError);
}

TEST_F(CustomFields, FreeSlots) {
  // Use marks a slot as in use; the argument says whether its column is shown.
  Manager.GetSlot(0)->Use(false);
  Manager.GetSlot(3)->Use(false);
  EXPECT_EQ(Manager.GetFreeSlotCount(), 2);
  // FindFreeSlot clamps the preferred index to the slot range and answers that slot when free,
  // else the first free slot; with slots 0 and 3 taken, 99 clamps to 3 and falls back to slot 1.
  EXPECT_EQ(Manager.FindFreeSlot(2), Manager.GetSlot(2));
  EXPECT_EQ(Manager.FindFreeSlot(3), Manager.GetSlot(1));   // taken: the first free one
  EXPECT_EQ(Manager.FindFreeSlot(99), Manager.GetSlot(1));  // clamped to the last
  EXPECT_EQ(Manager.FindFreeSlot(-5), Manager.GetSlot(1));  // clamped to the first
  Manager.GetSlot(1)->Use(false);
  Manager.GetSlot(2)->Use(false);
  EXPECT_EQ(Manager.FindFreeSlot(0), nullptr);

  // A manager without slots answers null and a count of 0.
  TCustomFieldsManager empty;
  EXPECT_EQ(empty.FindFreeSlot(0), nullptr);
  EXPECT_EQ(empty.GetFreeSlotCount(), 0);
}

TEST_F(CustomFields, UseAndReleaseDriveTheColumn) {
  TCustomFieldSlot* slot = Manager.GetSlot(1);
  // The caption follows the name at once, before the slot is in use.
  slot->SetName("Twitter");
  EXPECT_EQ(Columns[1].Caption, "Twitter");
  // Use(false) offers the column in the chooser but leaves it hidden; Use(true) also shows it.
  slot->Use(false);
  EXPECT_TRUE(Columns[1].Available);
  EXPECT_FALSE(Columns[1].Visible);
  slot->Use(true);
  EXPECT_TRUE(Columns[1].Visible);
  // SetInUse(false) both hides the column and withdraws it from the chooser.
  slot->SetInUse(false);
  EXPECT_FALSE(Columns[1].Available);
  EXPECT_FALSE(Columns[1].Visible);
  EXPECT_EQ(slot->Name(), "Twitter");  // a freed slot keeps its name
}

TEST_F(CustomFields, SlotsByName) {
  // Names match whatever their letter case.
  Manager.GetSlot(0)->SetName("Skype");
  Manager.GetSlot(2)->SetName("skype");
  Manager.GetSlot(2)->Use(false);
  // With true only a slot in use matches, so once slot 2 is freed the answer is null; with false a
  // slot in use is preferred over the earlier free slot 0, and when none is in use the first
  // matching free slot is answered.
  EXPECT_EQ(Manager.FindSlotByName("SKYPE", true), Manager.GetSlot(2));   // in use wins
  EXPECT_EQ(Manager.FindSlotByName("SKYPE", false), Manager.GetSlot(2));
  Manager.GetSlot(2)->SetInUse(false);
  EXPECT_EQ(Manager.FindSlotByName("Skype", true), nullptr);
  EXPECT_EQ(Manager.FindSlotByName("Skype", false), Manager.GetSlot(0));  // the first free one
  EXPECT_EQ(Manager.FindSlotByName("Other", false), nullptr);
}

TEST_F(CustomFields, FindSlotByPredicate) {
  // The predicate matches a slot only when it is Dynamic and ReleasePending as well; being in use
  // and dynamic is not enough.
  EXPECT_EQ(Manager.FindSlot(IsReusableDynamicSlot, nullptr), nullptr);
  TCustomFieldSlot* slot = Manager.GetSlot(3);
  slot->Use(false);
  slot->Dynamic = true;
  EXPECT_EQ(Manager.FindSlot(IsReusableDynamicSlot, nullptr), nullptr);
  slot->ReleasePending = true;
  EXPECT_EQ(Manager.FindSlot(IsReusableDynamicSlot, nullptr), slot);
  int wanted = 1;
  // FindSlot passes its data pointer through to the predicate unchanged; here it carries the
  // column to look for.
  auto byIndex = [](TCustomFieldSlot* s, void* data) {
    return s->Column() == static_cast<TFakeColumn*>(data);
  };
  EXPECT_EQ(Manager.FindSlot(byIndex, &Columns[wanted]), Manager.GetSlot(1));
}

// ---- Applying a configuration ----

TEST_F(CustomFields, ApplyConfigPlacesFieldsAndShowsNewColumns) {
  // Twitter takes its given slot 2 and Notes, with -1, the first free slot 0; the never-used slot
  // 1 stays out of the chooser, and slot 0 needs no clearing because it held no field before.
  Apply({{2, "Twitter", true}, {-1, "Notes", false}});
  EXPECT_EQ(State(), (std::vector<std::string>{"Notes", "-", "Twitter", "-"}));
  EXPECT_TRUE(Manager.GetSlot(2)->Dynamic);
  EXPECT_EQ(Columns[2].Caption, "Twitter");
  EXPECT_TRUE(Columns[2].Visible && Columns[2].Available);
  EXPECT_TRUE(Columns[0].Visible);
  EXPECT_FALSE(Columns[1].Available);
  EXPECT_FALSE(Manager.GetSlot(0)->NeedsClear);

  TCustomFieldsConfig saved;
  // The saved items follow slot order and carry each slot's real index, so Notes comes first with
  // index 0 though it was given -1.
  Manager.SaveToConfig(saved);
  EXPECT_EQ(Items(saved), (std::vector<TItem>{{0, "Notes", false}, {2, "Twitter", true}}));

  // A column the user hid stays hidden when its field is applied again unchanged, and a
  // renamed one is shown.
  Columns[2].Visible = false;
  Columns[0].Visible = false;
  // Twitter comes back unchanged, so the hidden state the user chose is kept; slot 0 gets a new
  // name, Remarks, so its column is shown again.
  Apply({{2, "Twitter", true}, {0, "Remarks", false}});
  EXPECT_FALSE(Columns[2].Visible);
  EXPECT_TRUE(Columns[0].Visible);
  EXPECT_EQ(Columns[0].Caption, "Remarks");
  // Without ShowColumns nothing is made visible.
  Apply({{3, "Later", false}}, false);
  EXPECT_TRUE(Columns[3].Available);
  EXPECT_FALSE(Columns[3].Visible);
}

TEST_F(CustomFields, AnEmptyConfigReleasesEverySlot) {
  // Slots 0 and 2 hold fields, 1 and 3 have never held one.
  Apply({{0, "A", false}, {2, "C", false}});
  Apply({});
  EXPECT_EQ(State(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_TRUE(Manager.GetSlot(0)->NeedsClear);
  EXPECT_FALSE(Manager.GetSlot(1)->NeedsClear);
  // The empty configuration frees every slot, but NeedsClear is set only on the two that held a
  // field.
  EXPECT_TRUE(Manager.GetSlot(2)->NeedsClear);
  EXPECT_FALSE(Columns[0].Available || Columns[0].Visible);
}

TEST_F(CustomFields, NewFieldsTakeReleasedColumnsFirst) {
  Apply({{1, "A", false}, {3, "B", false}});
  // B is dropped, so its column is the first one free for the new field; A stays where it is.
  Apply({{1, "A", false}, {-1, "New", false}, {-7, "Newer", false}});
  EXPECT_EQ(State(), (std::vector<std::string>{"Newer", "A", "-", "New"}));
  // B's values still fill the column New took over; the never-used column holds nothing.
  EXPECT_TRUE(Manager.GetSlot(3)->NeedsClear);
  EXPECT_FALSE(Manager.GetSlot(0)->NeedsClear);
}

TEST_F(CustomFields, BadSlotIndexesAndSurplusFields) {
  // Far's index 9 is out of range, so it is placed like -1; A and A2 both name slot 0 and the
  // later, A2, takes it with its Dynamic flag; only four names fit: A2, Far, B and C.
  Apply({{9, "Far", false}, {0, "A", false}, {0, "A2", true}, {-1, "B", false}, {-1, "C", false},
         {-1, "D", false}, {-1, "E", false}});
  // Far lost its index and got the first free slot; two items on slot 0: the later wins; E
  // finds no slot left.
  EXPECT_EQ(State(), (std::vector<std::string>{"A2", "Far", "B", "C"}));
  EXPECT_TRUE(Manager.GetSlot(0)->Dynamic);
}

TEST_F(CustomFields, ApplyConfigLeavesTheConfigAlone) {
  TCustomFieldsConfig config;
  Fill(config, {{-1, "A", false}, {9, "B", false}});
  // The configuration passed in must come out unchanged, with its -1 and out-of-range 9 still as
  // given.
  Manager.ApplyConfig(config, true);
  EXPECT_EQ(Items(config), (std::vector<TItem>{{-1, "A", false}, {9, "B", false}}));
}

TEST(CustomFieldsConfig, AssignAndEquals) {
  TCustomFieldsConfig a, b;
  Fill(a, {{0, "A", false}, {1, "B", true}});
  Fill(b, {{5, "x", false}, {6, "y", false}, {7, "z", false}});
  TCustomFieldConfigItem* reused = b.GetItem(0);
  // Assign reuses the existing item objects in place (item 0 keeps its address) and drops the
  // surplus, so b goes from 3 items to 2.
  b.Assign(&a);
  EXPECT_EQ(b.GetItem(0), reused);
  EXPECT_EQ(Items(b), Items(a));
  EXPECT_TRUE(a.Equals(b));
  // Equals compares names with letter case, so "b" differs from "B".
  b.GetItem(1)->Name = "b";  // names compare with letter case
  EXPECT_FALSE(a.Equals(b));
  // A new item is {0, "", false}; assigning the longer list grows a to 3, and assigning a to
  // itself leaves it as it is.
  b.AddItem();
  a.Assign(&b);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(Items(a).back(), (TItem{0, "", false}));
  a.Assign(&a);
  EXPECT_EQ(a.Count(), 3);
  TStringList other;
  // Assigning from any other kind of object throws EConvertError.
  EXPECT_THROW(a.Assign(&other), EConvertError);
  EXPECT_THROW(a.GetItem(3), EListError);
}

// ---- Create requests ----

TEST_F(CustomFields, CreateRequests) {
  Apply({{1, "Twitter", false}, {3, "Fax Note", false}});
  // The second Apply drops Fax Note, so slot 3 becomes free but keeps the name "Fax Note".
  Apply({{1, "Twitter", false}});  // Fax Note leaves slot 3 free, still bearing its name

  TCustomFieldCreateRequest request;
  auto add = [&](const char* name, int preferred, bool dynamic) {
    TCustomFieldCreateRequestNode* node = request.Add();
    node->Name = name;
    node->PreferredSlot = preferred;
    node->Dynamic = dynamic;
    return node;
  };
  // Names are cleaned in place; a name matching a slot, in use or free, takes that slot before the
  // preferred one, so " twitter!" becomes "twitter" and gets slot 1, not slot 0.
  auto* twitter = add(" twitter!", 0, false);
  auto* fax = add("fax note", 0, false);
  auto* skype = add("Skype", 2, true);
  auto* again = add("SKYPE", 0, false);
  // "%%" cleans to an empty name and gets no slot.
  auto* empty = add("%%", 0, false);
  // Preferred slot 9 clamps to 3, which is taken, so More falls back to the first free slot, 0;
  // None then finds no free slot.
  auto* more = add("More", 9, false);
  auto* none = add("None", 0, false);
  Manager.ApplyCreateRequest(request);

  EXPECT_EQ(twitter->Name, "twitter");
  EXPECT_EQ(twitter->Slot, Manager.GetSlot(1));
  EXPECT_EQ(fax->Slot, Manager.GetSlot(3));
  // The reclaimed slot keeps its own letter case, not the request's "fax note".
  EXPECT_EQ(Manager.GetSlot(3)->Name(), "Fax Note");  // the column comes back as it was
  EXPECT_EQ(skype->Slot, Manager.GetSlot(2));
  EXPECT_TRUE(Manager.GetSlot(2)->Dynamic);
  EXPECT_EQ(Columns[2].Caption, "Skype");
  EXPECT_TRUE(Columns[2].Visible);
  // "SKYPE" matches the Skype just placed, letter case ignored, and gets no second slot.
  EXPECT_EQ(again->Slot, nullptr);
  EXPECT_EQ(empty->Slot, nullptr);
  EXPECT_EQ(more->Slot, Manager.GetSlot(0));  // preferred slot taken: the first free one
  EXPECT_EQ(none->Slot, nullptr);             // no slot left
  EXPECT_EQ(State(), (std::vector<std::string>{"More", "Twitter", "Skype", "Fax Note"}));
  // A column taken for a new name may still show another field's values: it is marked for
  // clearing. Fax Note's own column keeps the mark its release gave it.
  EXPECT_TRUE(Manager.GetSlot(0)->NeedsClear);
  EXPECT_TRUE(Manager.GetSlot(2)->NeedsClear);
  EXPECT_FALSE(Manager.GetSlot(1)->NeedsClear);
  EXPECT_TRUE(Manager.GetSlot(3)->NeedsClear);

  // Clear empties the request, and any index is then out of range.
  request.Clear();
  EXPECT_EQ(request.Count(), 0);
  EXPECT_THROW(request.GetItem(0), EListError);
}

// ---- "CustomFields.ini" ----

class CustomFieldsFile : public ::testing::Test {
protected:
  // Each test gets its own temporary folder.
  ostest::TempDir folder;
};

// Loads five fields, saves two, and compares with the golden file.
TEST_F(CustomFieldsFile, SavingRewritesOnlyTheFieldSections) {
  const std::string file = folder / "CustomFields.ini";
  WriteStringToFile(file, ReadFileToString(DataFile("five-fields.ini")));
  TCustomFieldsConfig config;
  config.LoadFromFile(file);
  EXPECT_EQ(Items(config), (std::vector<TItem>{{0, "Old Zero", false},
                                                {1, "Old One", true},
                                                {2, "Old Two", false},
                                                {3, "Old Three", false},
                                                {4, "Old Four", false}}));

  // Fax Note has slot -1, so it is saved that way.
  Fill(config, {{2, "Twitter", true}, {-1, "Fax Note", false}});
  config.SaveToFile(file);
  EXPECT_EQ(ReadFileToString(file), ReadFileToString(DataFile("five-fields.expected")));

  // Round trip: what was saved reads back, and saving it again changes nothing.
  TCustomFieldsConfig loaded;
  loaded.LoadFromFile(file);
  EXPECT_TRUE(loaded.Equals(config));
  // Saving what was loaded from the saved file gives the same bytes again.
  loaded.SaveToFile(file);
  EXPECT_EQ(ReadFileToString(file), ReadFileToString(DataFile("five-fields.expected")));
}

TEST_F(CustomFieldsFile, SavingCreatesANewFile) {
  const std::string file = folder / "CustomFields.ini";
  TCustomFieldsConfig config;
  // No file exists yet, so SaveToFile must create it; the name holds a byte above 0x7F.
  Fill(config, {{2, "Twitter", true}, {-1, "Caf\xE9 Name", false}});
  config.SaveToFile(file);
  EXPECT_EQ(ReadFileToString(file), ReadFileToString(DataFile("new.expected")));
}

TEST_F(CustomFieldsFile, MissingAndNamelessSectionsAreSkipped) {
  TCustomFieldsConfig config;
  // Sections whose number is missing or that have no name are skipped; Third keeps -1 for its
  // slot.
  config.LoadFromFile(DataFile("gaps.ini"));
  EXPECT_EQ(Items(config), (std::vector<TItem>{{4, "First", true}, {-1, "Third", false}}));
  config.LoadFromFile(DataFile("unnamed.ini"));
  EXPECT_EQ(Items(config), (std::vector<TItem>{{-1, "Kept", false}}));
  // Loading replaces the earlier content: a missing file leaves the configuration empty.
  config.LoadFromFile(folder / "missing.ini");
  EXPECT_EQ(config.Count(), 0);
}

TEST_F(CustomFieldsFile, NamesAreCleanedOnLoad) {
  const std::string file = folder / "CustomFields.ini";
  using namespace std::string_literals;
  WriteStringToFile(file, "[General]\r\nCustomFieldCount=5\r\n"
                          "[CustomField_0]\r\nName=ab\0c\x01" "d\r\nSlotIndex=1\r\n"
                          "[CustomField_1]\r\nName=\x07Skype\x1F\thandle!!\r\n"
                          "[CustomField_2]\r\nName=\x01\x02\x7F\r\nSlotIndex=2\r\n"
                          "[CustomField_3]\r\nName=Caf\xE9 Name\r\n"
                          "[CustomField_4]\r\nName=Home Phone\r\nDynamic=1\r\n"s);
  TCustomFieldsConfig config;
  // Control bytes and NUL are dropped, a TAB becomes a space and "!!" goes; a missing SlotIndex
  // reads as -1 and Dynamic=1 as true.
  config.LoadFromFile(file);
  // Nothing is left of the third name, so its section is skipped like a nameless one.
  EXPECT_EQ(Items(config), (std::vector<TItem>{{1, "abcd", false},
                                                {-1, "Skype handle", false},
                                                {-1, "Caf Name", false},
                                                {-1, "Home Phone", true}}));
}

TEST_F(CustomFieldsFile, AHugeCountReadsOnlyTheSectionsThere) {
  const std::string file = folder / "CustomFields.ini";
  // The count claims far more sections than exist; "CustomField_01" is not read as section 1.
  WriteStringToFile(file,
                    "[General]\r\nCustomFieldCount=2147483647\r\n[CustomField_2000000000]\r\nName=Far\r\n"
                    "[CustomField_01]\r\nName=Padded\r\n[CustomField_1]\r\nName=One\r\n");
  TCustomFieldsConfig config;
  config.LoadFromFile(file);
  // Only sections 1 and 2000000000 are read, in the order of their numbers.
  EXPECT_EQ(Items(config), (std::vector<TItem>{{-1, "One", false}, {-1, "Far", false}}));
}

TEST_F(CustomFieldsFile, AFailedSaveKeepsTheOldFile) {
  const std::string file = folder / "CustomFields.ini";
  WriteStringToFile(file, "[General]\r\nCustomFieldCount=0\r\n");
  TCustomFieldsConfig config;
  Fill(config, {{0, "A", false}});
  // A folder that does not exist makes the save throw.
  EXPECT_THROW(config.SaveToFile(folder / "no/such/folder/CustomFields.ini"), Exception);
  // A folder in the file's place: the new text cannot replace it, and nothing is left behind.
  ASSERT_EQ(mkdir((folder / "dir.ini").c_str(), 0755), 0);
  // A folder with the target's name makes the save throw as well.
  EXPECT_THROW(config.SaveToFile(folder / "dir.ini"), Exception);
  // The real file, untouched by both failed saves, still holds its old text.
  EXPECT_EQ(ReadFileToString(file), "[General]\r\nCustomFieldCount=0\r\n");
}

TEST_F(CustomFieldsFile, TheFileLivesInTheUserDataFolder) {
  ostest::TempDir registry;
  // Points registry storage at the temporary folder through VELMORA_REGISTRY_DIR for this test
  // only.
  ostest::ScopedEnv registryDir("VELMORA_REGISTRY_DIR", registry.path());
  // DoneFileUtils runs before the registry is written and again at the end, around the lookup.
  DoneFileUtils();
  {
    // The inner block ends reg's scope before the file name is looked up.
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies\\Lumivox", true));
    reg.WriteString("DataPath", folder / "data");
  }
  // The file name is the DataPath value with CustomFields.ini appended.
  EXPECT_EQ(GetCustomFieldsFileName(), folder / "data/CustomFields.ini");
  DoneFileUtils();
}

}  // namespace
