/*
 * Exercises the persistent property kinds and the configuration that groups them, each loaded and
 * saved both through a TRegistry key and through reader and writer callbacks. A fixture gives each
 * test a fresh registry, and TTextStore plays the callback side as a name-to-text map that also
 * logs which names the reader was asked for. The tests pin down how each kind treats values of the
 * wrong type or missing values, how the names of a property's extra values are formed, and in
 * which order configuration hooks and properties run. The enumeration register is process-wide, so
 * its values persist from one test to the next until FreeStringEnums empties it.
 */
#include "components/base/settings/zanPersistent.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Every test gets a registry of its own with the key "Software\Test" open.
class Persistent : public ::testing::Test {
protected:
  // Members are constructed in declaration order, so the temporary directory exists and the
  // environment variable names it before reg is constructed; they are destroyed in reverse order.
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
  TRegistry reg;

  // ASSERT stops the test at once if the key cannot be opened, since every test writes under it.
  void SetUp() override { ASSERT_TRUE(reg.OpenKey("Software\\Test", true)); }
};

// A text store for the callback forms.
struct TTextStore {
  // Keyed by property name; the writer overwrites, so saving twice keeps only the last text.
  std::map<std::string, std::string> values;
  // Every name the reader was called with, found or not, in call order; the configuration test
  // compares it with the registry's value names.
  std::vector<std::string> asked;

  TPropertyWriter Writer() {
    // Captures this, so the store must outlive any use of the callback.
    return [this](TPersistentProperty*, const std::string& name, const std::string& value) { values[name] = value; };
  }
  TPropertyReader Reader() {
    // When the name is absent, found is false and value is left as it was, which is what lets a
    // property keep its current value.
    return [this](TPersistentProperty*, const std::string& name, std::string& value, bool& found) {
      asked.push_back(name);
      auto it = values.find(name);
      found = it != values.end();
      if (found) value = it->second;
    };
  }
};

// Copies the strings in index order so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> ItemsOf(const TPersistentStringListProperty& p) {
  std::vector<std::string> items;
  for (int i = 0; i < p.Items.Count(); ++i) items.push_back(p.Items.Strings(i));
  return items;
}

// A configuration that records its hooks around the property loads and saves.
class TRecordingConfig : public TPersistentConfiguration {
public:
  TPersistentStringProperty* Server = nullptr;
  TPersistentIntegerProperty* Port = nullptr;
  TPersistentBooleanProperty* Secure = nullptr;
  TPersistentStringBoolProperty* Password = nullptr;
  TPersistentStringListProperty* Recent = nullptr;
  std::vector<std::string> hooks;

protected:
  // The order of these calls fixes the property indices and the order in which properties are
  // saved and loaded, as the round-trip test checks through the value names.
  void CreateProperties() override {
    CreateProperty(Server, "Server");
    CreateProperty(Port, "Port");
    CreateProperty(Secure, "Secure");
    CreateProperty(Password, "Password");
    CreateProperty(Recent, "Recent");
  }
  // Each hook appends its own name, so a test can compare the whole call sequence.
  void BeforeSave() override { hooks.push_back("BeforeSave"); }
  void AfterSave() override { hooks.push_back("AfterSave"); }
  void BeforeLoad() override { hooks.push_back("BeforeLoad"); }
  void AfterLoad() override { hooks.push_back("AfterLoad"); }
  void BeforeLoadFromRegistry() override { hooks.push_back("BeforeLoadFromRegistry"); }
  void AfterLoadFromRegistry() override { hooks.push_back("AfterLoadFromRegistry"); }
  void BeforeSaveToRegistry() override { hooks.push_back("BeforeSaveToRegistry"); }
  void AfterSaveToRegistry() override { hooks.push_back("AfterSaveToRegistry"); }
};

TEST_F(Persistent, IntegerFromEveryStoredForm) {
  // The cases share one value N and run in order, each overwriting what the one before stored; the
  // last deletes it.
  struct Case {
    const char* what;
    std::function<void()> store;
    int32_t expected;
  } cases[] = {
      {"DWORD", [&] { reg.WriteInteger("N", -7); }, -7},
      {"digits as a string", [&] { reg.WriteString("N", "42"); }, 42},
      {"no number as a string", [&] { reg.WriteString("N", "4x2"); }, 0},
      {"raw bytes keep the value", [&] { reg.WriteBinaryData("N", std::string("\x01\x02", 2)); }, 5},
      {"missing keeps the value", [&] { reg.DeleteValue("N"); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.store();
    // A fresh property starting at 5 tells a load that kept the value apart from one that stored
    // 0: the text "4x2" yields 0 from the registry, whereas raw bytes or a missing value leave 5.
    TPersistentIntegerProperty p;
    p.Name = "N";
    p.Value = 5;
    p.LoadFromRegistry(reg);
    EXPECT_EQ(p.Value, c.expected);
  }
}

TEST_F(Persistent, IntegerThroughTheReaderKeepsItsValueForNoNumber) {
  TTextStore store;
  TPersistentIntegerProperty p;
  p.Name = "N";
  p.Value = 5;
  // Through the reader, text that is no number leaves the value at 5, unlike the registry path
  // where such a string gives 0.
  store.values["N"] = "many";
  p.LoadFrom(store.Reader());
  EXPECT_EQ(p.Value, 5);
  store.values["N"] = "-12";
  p.LoadFrom(store.Reader());
  EXPECT_EQ(p.Value, -12);
  // The integer is written back as its decimal text.
  p.SaveTo(store.Writer());
  EXPECT_EQ(store.values["N"], "-12");
}

TEST_F(Persistent, BooleanFromStringsAndDWords) {
  // The cases show the text rule: after trimming and ignoring case, "true" or "t" is true, as is
  // text that reads as a nonzero integer such as "-3"; "yes", "on", "" and "0" are false.
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"true", true}, {"TrUe", true}, {" t ", true}, {"T", true}, {"1", true}, {"-3", true},
      {"yes", false}, {"on", false}, {"", false},  {"0", false}, {"FALSE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reg.WriteString("B", c.text);
    TPersistentBooleanProperty p;
    p.Name = "B";
    // Starting from the opposite value makes a load that changed nothing fail the check.
    p.Value = !c.expected;
    p.LoadFromRegistry(reg);
    EXPECT_EQ(p.Value, c.expected);
    // The text form follows the same rule.
    TTextStore store;
    store.values["B"] = c.text;
    p.Value = !c.expected;
    p.LoadFrom(store.Reader());
    EXPECT_EQ(p.Value, c.expected);
  }
  TPersistentBooleanProperty p;
  p.Name = "B";
  // A DWORD counts as true when nonzero, so 2 reads as true.
  reg.WriteInteger("B", 2);
  p.LoadFromRegistry(reg);
  EXPECT_TRUE(p.Value);
  reg.WriteInteger("B", 0);
  p.LoadFromRegistry(reg);
  EXPECT_FALSE(p.Value);
  p.Value = true;
  // Saving stores an integer 1 rather than text.
  p.SaveToRegistry(reg);
  EXPECT_EQ(reg.GetDataType("B"), rdInteger);
  EXPECT_EQ(reg.ReadInteger("B"), 1);
}

TEST_F(Persistent, StringListSavesItsCountAndLeavesStaleItems) {
  TPersistentStringListProperty p;
  p.Name = "List";
  for (const char* s : {"a", "b", "c"}) p.Items.Add(s);
  // The count goes under the property's name and each item under Name_index.
  p.SaveToRegistry(reg);
  p.Items.Clear();
  p.Items.Add("x");
  p.Items.Add("y");
  // Saving two items over three rewrites the count, List_0 and List_1 but leaves List_2 in place.
  p.SaveToRegistry(reg);
  EXPECT_EQ(reg.ReadInteger("List"), 2);
  EXPECT_EQ(reg.ReadString("List_0"), "x");
  EXPECT_EQ(reg.ReadString("List_1"), "y");
  EXPECT_EQ(reg.ReadString("List_2"), "c");  // stays, not read back
  TPersistentStringListProperty q;
  q.Name = "List";
  // Loading walks only up to the stored count, so the leftover List_2 never comes back.
  q.LoadFromRegistry(reg);
  EXPECT_EQ(ItemsOf(q), (std::vector<std::string>{"x", "y"}));
}

TEST_F(Persistent, StringListSkipsMissingAndDamagedItems) {
  // Count 4 with List_1 absent and List_2 of integer type: both are skipped and the remaining
  // items keep their order.
  reg.WriteInteger("List", 4);
  reg.WriteString("List_0", "first");
  reg.WriteInteger("List_2", 9);  // not a string
  reg.WriteString("List_3", "last");
  TPersistentStringListProperty p;
  p.Name = "List";
  // The old item is gone after the load, so a load replaces the list rather than appending to it.
  p.Items.Add("old");
  p.LoadFromRegistry(reg);
  EXPECT_EQ(ItemsOf(p), (std::vector<std::string>{"first", "last"}));

  // A count stored as a string leaves the list empty.
  reg.WriteString("List", "2");
  // A count of string type is not read as a number; the list is cleared and no item is read.
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Items.Count(), 0);

  // A damaged count cannot make the load walk billions of names.
  reg.WriteInteger("List", 0x7FFFFFFF);
  // Only the two items that exist come back, and the load must finish despite the huge count.
  p.LoadFromRegistry(reg);
  EXPECT_EQ(ItemsOf(p), (std::vector<std::string>{"first", "last"}));
}

TEST_F(Persistent, StringListThroughTheCallbacks) {
  TTextStore store;
  TPersistentStringListProperty p;
  p.Name = "L";
  p.Items.Add("one");
  p.Items.Add("two");
  // The count is written as decimal text under the plain name, items under name_index, as in the
  // registry.
  p.SaveTo(store.Writer());
  EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"L", "2"}, {"L_0", "one"}, {"L_1", "two"}}));
  store.values["L"] = "3";  // item 2 is missing
  TPersistentStringListProperty q;
  q.Name = "L";
  // The count 3 asks for L_2, which the reader reports not found; that item is skipped rather than
  // added empty.
  q.LoadFrom(store.Reader());
  EXPECT_EQ(ItemsOf(q), (std::vector<std::string>{"one", "two"}));
}

TEST_F(Persistent, StringBoolLoadsMissingAsEmptyAndDeletesOnlyItsText) {
  TPersistentStringBoolProperty p;
  p.Name = "Pwd";
  p.Text = "secret";
  p.Remember = true;
  p.SaveToRegistry(reg);
  // The flag is saved under "Remember" followed by the property name, as a DWORD 1.
  EXPECT_EQ(reg.ReadInteger("RememberPwd"), 1);

  p.DeleteFromRegistry(reg);
  EXPECT_FALSE(reg.ValueExists("Pwd"));
  EXPECT_TRUE(reg.ValueExists("RememberPwd"));
  // From the registry a missing text loads as empty instead of keeping "secret", while the
  // surviving flag still reads true.
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Text, "");
  EXPECT_TRUE(p.Remember);

  reg.DeleteValue("RememberPwd");
  // A missing flag loads as false.
  p.LoadFromRegistry(reg);
  EXPECT_FALSE(p.Remember);

  // A flag stored as a string is read by the boolean text rule; the text loads as well. Raw
  // bytes where the flag belongs count as missing.
  reg.WriteString("Pwd", "again");
  reg.WriteString("RememberPwd", "1");
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Text, "again");
  EXPECT_TRUE(p.Remember);
  reg.WriteString("RememberPwd", "0");
  p.LoadFromRegistry(reg);
  EXPECT_FALSE(p.Remember);
  p.Remember = true;
  // Remember was set to true first so the check shows raw bytes turning it false.
  reg.WriteBinaryData("RememberPwd", "\x01", 1);
  p.LoadFromRegistry(reg);
  EXPECT_FALSE(p.Remember);
}

TEST_F(Persistent, StringBoolThroughTheCallbacksKeepsWhatIsNotFound) {
  TTextStore store;
  TPersistentStringBoolProperty p;
  p.Name = "Pwd";
  p.Text = "kept";
  p.Remember = true;
  store.values["RememberPwd"] = "0";
  // Through the reader a text that is not found keeps "kept", while the flag "0" follows the
  // boolean text rule.
  p.LoadFrom(store.Reader());
  EXPECT_EQ(p.Text, "kept");
  EXPECT_FALSE(p.Remember);
  p.Remember = true;
  p.SaveTo(store.Writer());
  EXPECT_EQ(store.values["Pwd"], "kept");
  EXPECT_EQ(store.values["RememberPwd"], "1");
}

TEST_F(Persistent, StringPropertyKeepsItsValueWhenNotFound) {
  TTextStore store;
  TPersistentStringProperty p;
  p.Name = "S";
  p.Value = "before";
  p.LoadFrom(store.Reader());
  EXPECT_EQ(p.Value, "before");
  // A value of integer type is skipped by a string property, leaving "before".
  reg.WriteInteger("S", 3);  // wrong type: passed over
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Value, "before");
  reg.WriteString("S", "after");
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Value, "after");
  p.Value = " \t ";
  // IsBlank holds for text of whitespace only, here a tab between blanks.
  EXPECT_TRUE(p.IsBlank());
}

TEST_F(Persistent, EnumerationsAreInternedByTrimmedTextWithoutCase) {
  // The register matches on trimmed text without case but keeps the first spelling, blanks
  // included, as the value's Text.
  TStringEnum* first = RegisterStringEnum(" Customers ");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RegisterStringEnum("CUSTOMERS"), first);
  EXPECT_EQ(first->Text, " Customers ");
  // Text that trims to nothing is not registered and gives null.
  EXPECT_EQ(RegisterStringEnum(" \t"), nullptr);
  EXPECT_EQ(FindStringEnum(""), nullptr);
  EXPECT_EQ(FindStringEnum("Prospects-never-registered"), nullptr);

  // Loading looks the stored text up in the register, so "CUSTOMERS" yields the value registered
  // as " Customers "; saving writes that registered Text, not the text that was read.
  reg.WriteString("Kind", "CUSTOMERS");
  TPersistentStringEnumProperty p;
  p.Name = "Kind";
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Value, first);
  p.SaveToRegistry(reg);
  EXPECT_EQ(reg.ReadString("Kind"), " Customers ");

  // Text that was never registered clears the value to null, which reads back as an empty string.
  p.SetAsString("unheard of");
  EXPECT_EQ(p.Value, nullptr);
  EXPECT_EQ(p.GetAsString(), "");
}

TEST_F(Persistent, EnumerationSetLoadsRegisteredMembersAndSavesThemSorted) {
  TStringEnum* a = RegisterStringEnum("a");
  TStringEnum* b = RegisterStringEnum("b");
  TPersistentStringEnumSetProperty p;
  p.Name = "Set";
  // The loaded members keep first-appearance order with each item trimmed; "B" is dropped as a
  // repeat of "b" without case, and the empty item and the unregistered "x" are skipped.
  reg.WriteString("Set", "b, a,B,,x");
  p.LoadFromRegistry(reg);
  EXPECT_EQ(p.Members, (std::vector<TStringEnum*>{b, a}));
  EXPECT_TRUE(p.Contains(a));
  // Saving writes the members sorted and joined by commas without blanks.
  p.SaveToRegistry(reg);
  EXPECT_EQ(reg.ReadString("Set"), "a,b");

  // Including null is ignored and including a member twice keeps one copy, so the count stays at
  // 2.
  p.Include(nullptr);
  p.Include(a);
  EXPECT_EQ(p.Members.size(), 2u);
  p.Clear();
  EXPECT_EQ(p.GetAsString(), "");
}

TEST_F(Persistent, AssignBetweenKinds) {
  TPersistentStringProperty s;
  s.Value = "text";
  TPersistentStringBoolProperty sb;
  sb.Remember = true;
  // A plain string assigned to the string-with-flag kind fills Text and sets Remember to false,
  // overriding the true set above.
  sb.Assign(&s);
  EXPECT_EQ(sb.Text, "text");
  EXPECT_FALSE(sb.Remember);

  // Between the string-based kinds the texts carry the value.
  TPersistentStringEnumProperty e;
  e.Value = RegisterStringEnum("Rows");
  s.Assign(&e);
  EXPECT_EQ(s.Value, "Rows");

  TPersistentStringEnumSetProperty set1, set2;
  set1.Include(e.Value);
  set2.Assign(&set1);
  EXPECT_EQ(set2.Members, set1.Members);

  TPersistentStringListProperty list;
  TStringList source;
  source.Add("one");
  list.Assign(&source);
  EXPECT_EQ(ItemsOf(list), (std::vector<std::string>{"one"}));

  TPersistentIntegerProperty i;
  TPersistentBooleanProperty b;
  // Kinds with no text in common refuse assignment with EConvertError, in both directions tried
  // here.
  EXPECT_THROW(i.Assign(&b), EConvertError);
  EXPECT_THROW(s.Assign(&i), EConvertError);
  try {
    b.Assign(&s);
    FAIL();
  } catch (const EConvertError& err) {
    // The message names the source kind first and the target kind second.
    EXPECT_EQ(err.Message, "Cannot assign a TPersistentStringProperty to a TPersistentBooleanProperty");
  }
}

TEST_F(Persistent, ConfigurationRoundTripsInOrderWithItsHooks) {
  // Create returns a configuration whose properties already exist, in CreateProperties order: five
  // of them, Server first and Recent last.
  auto config = TPersistentConfiguration::Create<TRecordingConfig>();
  ASSERT_EQ(config->PropertyCount(), 5);
  EXPECT_EQ(config->Properties(0), config->Server);
  EXPECT_EQ(config->Properties(4)->Name, "Recent");
  config->Server->Value = "mail.example.com";
  config->Port->Value = 993;
  config->Secure->Value = true;
  config->Password->Text = "p";
  config->Password->Remember = true;
  config->Recent->Items.Add("r1");
  // The registry save runs its registry-specific hooks inside the general ones.
  config->SaveToRegistry(reg);
  EXPECT_EQ(config->hooks, (std::vector<std::string>{"BeforeSave", "BeforeSaveToRegistry", "AfterSaveToRegistry",
                                                      "AfterSave"}));
  // Value names follow property order, each property writing its extra names right after its own:
  // RememberPassword after Password, Recent_0 after Recent.
  EXPECT_EQ(reg.GetValueNames(),
            (std::vector<std::string>{"Server", "Port", "Secure", "Password", "RememberPassword", "Recent", "Recent_0"}));

  auto loaded = TPersistentConfiguration::Create<TRecordingConfig>();
  loaded->LoadFromRegistry(reg);
  EXPECT_EQ(loaded->hooks, (std::vector<std::string>{"BeforeLoad", "BeforeLoadFromRegistry", "AfterLoadFromRegistry",
                                                      "AfterLoad"}));
  EXPECT_EQ(loaded->Server->Value, "mail.example.com");
  EXPECT_EQ(loaded->Port->Value, 993);
  EXPECT_TRUE(loaded->Secure->Value);
  EXPECT_EQ(loaded->Password->Text, "p");
  EXPECT_TRUE(loaded->Password->Remember);
  EXPECT_EQ(ItemsOf(*loaded->Recent), (std::vector<std::string>{"r1"}));

  TTextStore store;
  config->hooks.clear();
  // The callback forms run only the general hooks.
  config->SaveTo(store.Writer());
  EXPECT_EQ(config->hooks, (std::vector<std::string>{"BeforeSave", "AfterSave"}));
  auto fromText = TPersistentConfiguration::Create<TRecordingConfig>();
  fromText->LoadFrom(store.Reader());
  EXPECT_EQ(fromText->hooks, (std::vector<std::string>{"BeforeLoad", "AfterLoad"}));
  // The reader is asked for the same names the registry holds, in the same order; Recent_0 is
  // asked because the count "1" was read first.
  EXPECT_EQ(store.asked, (std::vector<std::string>{"Server", "Port", "Secure", "Password", "RememberPassword",
                                                   "Recent", "Recent_0"}));
  EXPECT_EQ(fromText->Port->Value, 993);
  EXPECT_EQ(fromText->Password->Text, "p");
}

// One value of the wrong type must not leave the properties after it unread.
TEST_F(Persistent, ConfigurationLoadGoesOnPastValuesOfTheWrongType) {
  // Server, Port and RememberPassword get raw bytes and Recent a count of string type, while
  // Secure and Password get readable strings.
  reg.WriteBinaryData("Server", std::string("\xFF\x00", 2));
  reg.WriteBinaryData("Port", std::string("\x01", 1));
  reg.WriteString("Secure", "T");
  reg.WriteString("Password", "pw");
  reg.WriteBinaryData("RememberPassword", std::string("\x01", 1));
  reg.WriteString("Recent", "1");
  auto config = TPersistentConfiguration::Create<TRecordingConfig>();
  config->Server->Value = "keep";
  config->Port->Value = 25;
  config->LoadFromRegistry(reg);
  // Properties with unreadable values keep what they held or fall back as their kind does, the
  // readable ones after them still load, and the last hook shows the load ran to its end.
  EXPECT_EQ(config->Server->Value, "keep");
  EXPECT_EQ(config->Port->Value, 25);
  EXPECT_TRUE(config->Secure->Value);
  EXPECT_EQ(config->Password->Text, "pw");
  EXPECT_FALSE(config->Password->Remember);
  EXPECT_EQ(config->Recent->Items.Count(), 0);
  EXPECT_EQ(config->hooks.back(), "AfterLoad");
}

// Uses no fixture; FreeStringEnums first empties the process-wide register so "Shared" is
// registered for the first time inside the threads.
TEST(StringEnumRegister, FirstUseFromManyThreadsMakesOneValue) {
  FreeStringEnums();
  EXPECT_EQ(FindStringEnum("Shared"), nullptr);
  std::vector<TStringEnum*> seen(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&seen, t] {
      // Eight threads register 200 times each, alternating spellings that are equal once trimmed
      // and compared without case, so all must end with one pointer.
      for (int i = 0; i < 200; ++i) seen[t] = RegisterStringEnum(i % 2 ? "Shared" : "SHARED ");
    });
  for (auto& th : threads) th.join();
  for (TStringEnum* v : seen) EXPECT_EQ(v, seen[0]);
  EXPECT_EQ(FindStringEnum("shared"), seen[0]);
  FreeStringEnums();
  // After freeing, the register no longer knows the text.
  EXPECT_EQ(FindStringEnum("shared"), nullptr);
}

}  // namespace
