/*
 * Tests connector password properties, configurations and registry history lists, both against a
 * private registry and against a text form held in a std::map. The ConnectorRegistry fixture
 * points the registry folder variable at a temporary folder before the TRegistry member is built,
 * so every test starts with empty hives, and it resets the password key on teardown. Password
 * tests check that remembered passwords are sealed with a prefix, a nonce and a tag, that older
 * encrypted blobs still load and are resealed on the next save, and that damaged values load as
 * empty. Configuration tests cover completeness, assignment between kinds and round trips.
 */
#include "exporter/core/Tova_ConnectorConfig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/base/codecs/StoredPassword.h"
#include "components/base/codecs/Tova_DefPWEncrypt.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "platform/dataprotect.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "exporter/core/tests/TestTargetConfigurations.h"
#include "testing/support/os_test_helpers.h"

namespace {

// Key the fixture opens; the history tests delete it and reopen it by its backslash-rooted form so
// each case starts from an empty key.
const char* const SettingsKey = "Software\\Velmora Technologies\\Exporter\\Test";

// Every test gets registry hives of its own and a key opened for writing.
class ConnectorRegistry : public ::testing::Test {
protected:
  ostest::TempDir dir;
  // Members are built in declaration order, so the temporary folder exists and the variable is set
  // before reg is constructed; they are destroyed in reverse, after reg.
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};
  TRegistry reg;

  // ASSERT inside SetUp stops the test when the key cannot be opened, so no test body runs against
  // a missing key.
  void SetUp() override { ASSERT_TRUE(reg.OpenKey(SettingsKey, true)); }
  // One test installs a fixed key with InitPasswordKey; passing std::nullopt here removes it so
  // later tests seal under the user's own key again.
  void TearDown() override { InitPasswordKey(std::nullopt); }
};

// Builds the older registry value that EncryptStoredString writes, as raw stream bytes. Tests use
// it as a password saved before sealing existed and as a blob that a text reader must reject.
std::string Blob(const std::string& text) {
  TStringStream s;
  EncryptStoredString(text, s);
  return s.DataString();
}

// The text form as a map, and readers and writers over it.
using TextForm = std::map<std::string, std::string>;

// The lambda holds form by reference, so the map must outlive the writer; a second write under the
// same name replaces the first.
TPropertyWriter WriterInto(TextForm& form) {
  return [&form](TPersistentProperty*, const std::string& name, const std::string& value) { form[name] = value; };
}

// A name missing from the map reports found as false and leaves value untouched, which lets tests
// leave out "save_P" or "P" entirely.
TPropertyReader ReaderOf(const TextForm& form) {
  return [&form](TPersistentProperty*, const std::string& name, std::string& value, bool& found) {
    auto it = form.find(name);
    found = it != form.end();
    if (found) value = it->second;
  };
}

// A property named "P" stores its remember flag as "save_P" and its password as "P"; every
// password test relies on those two names.
TConnectorPasswordProperty NamedP() {
  TConnectorPasswordProperty p;
  p.Name = "P";
  return p;
}

// A configuration of another kind, without properties.
class TOtherConfiguration : public TConnectorConfiguration {
protected:
  // With no properties this class matches no other configuration, so Assign in either direction
  // throws EConvertError and IsComplete is false.
  void CreateProperties() override {}
};

}  // namespace

// ---- Password property: registry form ---------------------------------------------------------

TEST_F(ConnectorRegistry, RememberedPasswordIsStoredEncryptedAndReadBack) {
  // Covers an ordinary password, the empty one, an 8-byte string built with an explicit length so
  // its control and quote bytes are kept, and a 300-character one.
  const std::vector<std::string> passwords = {"secret", "", std::string("caf\xE9 \x01;\"", 8),
                                              std::string(300, 'x')};
  for (const std::string& password : passwords) {
    auto p = NamedP();
    p.Remember = true;
    p.Password = password;
    p.SaveToRegistry(reg);
    EXPECT_EQ(reg.ReadInteger("save_P"), 1);
    ASSERT_EQ(reg.GetDataType("P"), rdBinary);
    const std::string stored = reg.ReadBinaryData("P");
    // Sealed under the user's key: the prefix, a nonce, the cipher text and the tag.
    EXPECT_EQ(stored.rfind(StoredPasswordPrefix, 0), 0u);
    // Sealing adds no padding: for "secret" the value is the prefix, then NonceBytes, then 6
    // cipher bytes, then TagBytes.
    EXPECT_EQ(stored.size(), StoredPasswordPrefix.size() + dataprotect::NonceBytes + password.size() +
                                 dataprotect::TagBytes);
    // An empty password is skipped because find("") returns 0 on any string.
    if (!password.empty()) {
      EXPECT_EQ(stored.find(password), std::string::npos);
    }

    // A fresh property proves that the values come from the registry and not from p.
    auto q = NamedP();
    q.LoadFromRegistry(reg);
    EXPECT_TRUE(q.Remember);
    EXPECT_EQ(q.Password, password);
  }
}

TEST_F(ConnectorRegistry, EqualPasswordsAreStoredAsDifferentValuesUnderAKeyOfTheUsersAlone) {
  auto p = NamedP();
  p.Remember = true;
  p.Password = "secret";
  p.SaveToRegistry(reg);
  const std::string first = reg.ReadBinaryData("P");
  // Saving the same password again gives different bytes, because each seal draws a fresh nonce.
  p.SaveToRegistry(reg);
  EXPECT_NE(reg.ReadBinaryData("P"), first);
  // The key lives in the private data folder, apart from the settings.
  EXPECT_EQ(dataprotect::KeyFile(), dir.path() + "/private/password.key");
  struct stat st {};
  ASSERT_EQ(stat(dataprotect::KeyFile().c_str(), &st), 0);
  // Masking with 07777 keeps only the permission bits; 0600 means the owner alone may read and
  // write the key file.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Writes the old unsealed form directly, as an earlier save would have left it.
TEST_F(ConnectorRegistry, AnOldPasswordIsReadAndStoredSealedOnTheNextSave) {
  reg.WriteInteger("save_P", 1);
  reg.WriteBinaryData("P", Blob("secret"));
  auto p = NamedP();
  p.LoadFromRegistry(reg);
  ASSERT_TRUE(p.Remember);
  EXPECT_EQ(p.Password, "secret");
  // Loading leaves the old value in place; only the next SaveToRegistry replaces it with the
  // sealed form checked below.
  EXPECT_EQ(reg.ReadBinaryData("P"), Blob("secret"));  // reading changes nothing
  p.SaveToRegistry(reg);
  const std::string stored = reg.ReadBinaryData("P");
  EXPECT_EQ(stored.rfind(StoredPasswordPrefix, 0), 0u);
  auto q = NamedP();
  q.LoadFromRegistry(reg);
  EXPECT_TRUE(q.Remember);
  EXPECT_EQ(q.Password, "secret");
}

TEST_F(ConnectorRegistry, SavingWithoutRememberRemovesTheStoredPassword) {
  auto p = NamedP();
  p.Remember = true;
  p.Password = "secret";
  p.SaveToRegistry(reg);
  ASSERT_TRUE(reg.ValueExists("P"));
  // Saving with Remember false deletes "P" and writes "save_P" as 0 rather than leaving the old
  // password behind.
  p.Remember = false;
  p.SaveToRegistry(reg);
  EXPECT_FALSE(reg.ValueExists("P"));
  EXPECT_EQ(reg.ReadInteger("save_P"), 0);

  // q starts with a password and Remember set, so the load must clear both values and not just
  // leave them.
  auto q = NamedP();
  q.Password = "left over";
  q.Remember = true;
  q.LoadFromRegistry(reg);
  EXPECT_FALSE(q.Remember);
  EXPECT_EQ(q.Password, "");
}

// Whatever the key holds, a password that cannot be read back loads as none, not remembered,
// and nothing is raised.
TEST_F(ConnectorRegistry, UnreadableStoredPasswordsLoadEmpty) {
  // Seals under an explicitly installed key, then removes that key, so the blob belongs to a key
  // the loader no longer uses.
  InitPasswordKey("00112233445566778899");
  const std::string foreign = Blob("someone else's");
  InitPasswordKey(std::nullopt);
  // Sealed under another user's key, and sealed values changed or cut.
  std::string otherUsers;
  {
    // A second temporary home holds its own key, so this seal stands for another user's; leaving
    // the scope restores the fixture's folder.
    ostest::TempDir otherHome;
    ostest::ScopedEnv otherEnv{"VELMORA_REGISTRY_DIR", otherHome.path()};
    otherUsers = SealPasswordBlob("someone else's");
  }
  std::string changed = SealPasswordBlob("secret");
  // Flipping the low bit of the last byte, which lies in the tag, makes authentication fail.
  changed.back() = static_cast<char>(changed.back() ^ 1);
  // Keeps the prefix and only 20 bytes after it, too few to hold the nonce, the cipher text and
  // the tag.
  const std::string cut = SealPasswordBlob("secret").substr(0, StoredPasswordPrefix.size() + 20);
  // A length field that claims more than the blob holds.
  const std::string plain = std::string("\xFF\x00\x00\x00", 4) + std::string(4, 'a');
  std::string tooLong(8, '\0');
  // tooLong is 8 bytes, the size of plain, and is encrypted under the default key so it decrypts
  // but then fails its own length check.
  EncryptBlocksDefaultKey(plain.data(), tooLong.data(), 1);
  // Each case writes "save_P" as a DWORD, as a string or not at all, and "P" as binary, as a
  // string or not at all. Only a nonzero DWORD (7 counts), the text " true ", a sealed blob or an
  // old blob loads a password.
  struct Case {
    const char* name;
    std::optional<int32_t> flag;        // DWORD "save_P"
    std::optional<std::string> flagText;  // string "save_P"
    std::optional<std::string> blob;    // binary "P"
    std::optional<std::string> text;    // string "P"
    bool remember;
    std::string password;
  } cases[] = {
      {"flag without value", 1, {}, {}, {}, false, ""},
      {"short blob", 1, {}, std::string(7, 'x'), {}, false, ""},
      {"empty blob", 1, {}, std::string(), {}, false, ""},
      {"foreign key", 1, {}, foreign, {}, false, ""},
      {"another user's key", 1, {}, otherUsers, {}, false, ""},
      {"changed sealed value", 1, {}, changed, {}, false, ""},
      {"cut sealed value", 1, {}, cut, {}, false, ""},
      {"prefix alone", 1, {}, std::string(StoredPasswordPrefix), {}, false, ""},
      {"sealed", 1, {}, SealPasswordBlob("secret"), {}, true, "secret"},
      {"length too large", 1, {}, tooLong, {}, false, ""},
      {"plain text value", 1, {}, {}, std::string("secret"), false, ""},
      {"flag off", 0, {}, Blob("secret"), {}, false, ""},
      {"no flag", {}, {}, Blob("secret"), {}, false, ""},
      {"flag as text", {}, std::string(" true "), Blob("secret"), {}, true, "secret"},
      {"flag as other text", {}, std::string("no"), Blob("secret"), {}, false, ""},
      {"sound", 7, {}, Blob("secret"), {}, true, "secret"},
  };
  // Both values are removed first, so each case sees only what it writes itself.
  for (const Case& c : cases) {
    for (const char* name : {"save_P", "P"})
      if (reg.ValueExists(name)) reg.DeleteValue(name);
    if (c.flag) reg.WriteInteger("save_P", *c.flag);
    if (c.flagText) reg.WriteString("save_P", *c.flagText);
    if (c.blob) reg.WriteBinaryData("P", *c.blob);
    if (c.text) reg.WriteString("P", *c.text);
    auto p = NamedP();
    // Remember starts opposite to the expected value and Password starts as "before", so a load
    // that changes nothing fails both checks.
    p.Remember = !c.remember;
    p.Password = "before";
    ASSERT_NO_THROW(p.LoadFromRegistry(reg)) << c.name;
    EXPECT_EQ(p.Remember, c.remember) << c.name;
    EXPECT_EQ(p.Password, c.password) << c.name;
  }
}

TEST_F(ConnectorRegistry, DeleteRemovesBothValues) {
  auto p = NamedP();
  p.Remember = true;
  p.Password = "secret";
  p.SaveToRegistry(reg);
  reg.WriteString("Other", "kept");
  // Deletion touches only "P" and "save_P"; other values under the key stay.
  p.DeleteFromRegistry(reg);
  EXPECT_FALSE(reg.ValueExists("P"));
  EXPECT_FALSE(reg.ValueExists("save_P"));
  EXPECT_TRUE(reg.ValueExists("Other"));
  // Deleting again after both values are gone must not raise.
  EXPECT_NO_THROW(p.DeleteFromRegistry(reg));  // nothing left to delete
}

// ---- Password property: text form -------------------------------------------------------------

TEST(ConnectorPasswordText, SavedFormsCarryNoPlainPassword) {
  // The text form writes "save_P" as "1" and "P" as sealed text with the same prefix;
  // OpenPasswordText recovers the password.
  auto p = NamedP();
  p.Remember = true;
  p.Password = "secret";
  TextForm form;
  p.SaveTo(WriterInto(form));
  EXPECT_EQ(form["save_P"], "1");
  EXPECT_EQ(form["P"].find("secret"), std::string::npos);
  EXPECT_EQ(form["P"].rfind(StoredPasswordPrefix, 0), 0u);
  std::string decoded;
  ASSERT_TRUE(OpenPasswordText(form["P"], decoded));
  EXPECT_EQ(decoded, "secret");

  p.Remember = false;
  form.clear();
  p.SaveTo(WriterInto(form));
  // Without Remember both names are still written, with "P" empty and "save_P" "0".
  EXPECT_EQ(form, (TextForm{{"P", ""}, {"save_P", "0"}}));
}

// Flags " true ", "2", "T", "TRUE" and "-1" turn remembering on; "no", "0", "", "yes" or a missing
// flag do not. The text must be the old encoded form or intact sealed text; missing, empty,
// garbled, shortened or altered text and a registry blob all load as not remembered.
TEST(ConnectorPasswordText, FlagsAndStoredTexts) {
  const std::string good = EncodeStoredPassword("secret");  // the old form, still read
  const std::string sealed = SealPasswordText("secret");
  struct Case {
    std::optional<std::string> flag;
    std::optional<std::string> text;
    bool remember;
  } cases[] = {
      {" true ", good, true}, {"2", good, true},      {"T", good, true},   {"TRUE", good, true},
      {"-1", good, true},     {"no", good, false},    {"0", good, false},  {"", good, false},
      {"yes", good, false},   {{}, good, false},      {"1", {}, false},    {"1", "", false},
      {"1", "ZZ", false},     {"1", good.substr(1), false},
      {"1", Blob("secret"), false},  // a registry blob is no stored-password text
      {"1", sealed, true},    {"1", sealed.substr(0, sealed.size() - 4), false},
      {"1", sealed.substr(0, StoredPasswordPrefix.size()) + "!" + sealed.substr(StoredPasswordPrefix.size()), false},
  };
  for (const Case& c : cases) {
    TextForm form;
    if (c.flag) form["save_P"] = *c.flag;
    if (c.text) form["P"] = *c.text;
    auto p = NamedP();
    p.Remember = true;
    p.Password = "before";
    p.LoadFrom(ReaderOf(form));
    EXPECT_EQ(p.Remember, c.remember) << c.flag.value_or("(none)") << " / " << c.text.value_or("(none)");
    // The password is "secret" exactly when it is remembered, and otherwise cleared from "before"
    // to "".
    EXPECT_EQ(p.Password, c.remember ? "secret" : "") << c.flag.value_or("(none)");
  }
}

TEST(ConnectorPasswordText, AssignCopiesBothFields) {
  auto p = NamedP();
  p.Remember = true;
  p.Password = "secret";
  auto q = NamedP();
  q.Assign(&p);
  EXPECT_TRUE(q.Remember);
  EXPECT_EQ(q.Password, "secret");
  TPersistentStringProperty text;
  // Assigning from a plain string property throws EConvertError instead of copying part of it.
  EXPECT_THROW(q.Assign(&text), EConvertError);
}

// ---- Configurations ---------------------------------------------------------------------------

TEST(ConnectorConfiguration, BaseAnswers) {
  // The base configuration is never complete, reports jump mode 0 and cannot jump.
  auto other = TPersistentConfiguration::Create<TOtherConfiguration>();
  EXPECT_FALSE(other->IsComplete(false));
  EXPECT_FALSE(other->IsComplete(true));
  EXPECT_EQ(other->JumpMode(), 0);
  EXPECT_FALSE(other->CanJumpWithSettings());

  auto login = TPersistentConfiguration::Create<TLoginConfiguration>();
  login->UserName->Value = "ann";
  // A user name alone is not enough; a login can jump with its settings only once the password is
  // remembered too.
  EXPECT_FALSE(login->CanJumpWithSettings());
  login->Password->Remember = true;
  EXPECT_TRUE(login->CanJumpWithSettings());
}

TEST(ConnectorConfiguration, PathCompleteness) {
  struct Case {
    const char* path;
    bool pathComplete;
  } cases[] = {{"", false}, {"  \t", false}, {"\t", false}, {"/tmp/out.csv", true}, {" x ", true}};
  for (const Case& c : cases) {
    auto path = TPersistentConfiguration::Create<TSimplePathConfiguration>();
    auto file = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
    path->Path->Value = c.path;
    file->Path->Value = c.path;
    EXPECT_EQ(path->IsComplete(false), c.pathComplete) << c.path;
    // For reuse a path configuration is complete whatever its path.
    EXPECT_TRUE(path->IsComplete(true)) << c.path;
    // A file target always shows its page and is always reusable.
    EXPECT_FALSE(file->IsComplete(false)) << c.path;
    EXPECT_TRUE(file->IsComplete(true)) << c.path;
  }
}

TEST(ConnectorConfiguration, FileConfigurationProperties) {
  auto file = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  // Properties are held in creation order, Path first and AutoOpen second, and AutoOpen starts
  // true.
  ASSERT_EQ(file->PropertyCount(), 2);
  EXPECT_EQ(file->Properties(0)->Name, "Path");
  EXPECT_EQ(file->Properties(1)->Name, "AutoOpen");
  EXPECT_TRUE(file->AutoOpen->Value);
}

TEST(ConnectorConfiguration, AssignBetweenPathAndFileConfigurations) {
  auto path = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  auto file = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  auto file2 = TPersistentConfiguration::Create<TSimpleTargetFileConfiguration>();
  path->Path->Value = "/a";
  file->AutoOpen->Value = true;
  // Copying from a path configuration takes its Path, and AutoOpen, which the source lacks, ends
  // false here even though file had it set.
  file->Assign(path.get());
  EXPECT_EQ(file->Path->Value, "/a");
  EXPECT_FALSE(file->AutoOpen->Value);

  file2->Path->Value = "/b";
  file2->AutoOpen->Value = true;
  file->Assign(file2.get());
  EXPECT_EQ(file->Path->Value, "/b");
  EXPECT_TRUE(file->AutoOpen->Value);

  // A file configuration gives a path configuration its Path, the one property both share.
  path->Assign(file2.get());
  EXPECT_EQ(path->Path->Value, "/b");

  auto other = TPersistentConfiguration::Create<TOtherConfiguration>();
  // A configuration with no matching properties cannot be assigned in either direction.
  EXPECT_THROW(path->Assign(other.get()), EConvertError);
  EXPECT_THROW(file->Assign(other.get()), EConvertError);
  EXPECT_THROW(other->Assign(path.get()), EConvertError);
}

TEST(ConnectorConfiguration, AssignOfTheSameClassCopiesEveryProperty) {
  auto a = TPersistentConfiguration::Create<TLoginConfiguration>();
  auto b = TPersistentConfiguration::Create<TLoginConfiguration>();
  a->UserName->Value = "ann";
  a->Password->Remember = true;
  a->Password->Password = "secret";
  a->TargetID = 9;
  a->ProfileName = "Lumivox";
  b->TargetID = 10;
  // Assign copies properties only: b keeps TargetID 10, and ProfileName is not taken from a.
  b->Assign(a.get());
  EXPECT_EQ(b->UserName->Value, "ann");
  EXPECT_TRUE(b->Password->Remember);
  EXPECT_EQ(b->Password->Password, "secret");
  EXPECT_EQ(b->TargetID, 10);
  EXPECT_EQ(b->ProfileName, "");
  // Assigning a configuration to itself leaves its values unchanged.
  b->Assign(b.get());
  EXPECT_EQ(b->UserName->Value, "ann");
}

TEST_F(ConnectorRegistry, ConfigurationRoundTripsThroughRegistryAndText) {
  auto a = TPersistentConfiguration::Create<TLoginConfiguration>();
  a->UserName->Value = "ann";
  a->Password->Remember = true;
  a->Password->Password = "p@ss";
  a->SaveToRegistry(reg);
  auto b = TPersistentConfiguration::Create<TLoginConfiguration>();
  b->LoadFromRegistry(reg);
  EXPECT_EQ(b->UserName->Value, "ann");
  EXPECT_EQ(b->Password->Password, "p@ss");

  TextForm form;
  // The same configuration saved through a text writer and loaded through a reader must give back
  // the user and the remembered password.
  a->SaveTo(WriterInto(form));
  auto c = TPersistentConfiguration::Create<TLoginConfiguration>();
  c->LoadFrom(ReaderOf(form));
  EXPECT_EQ(c->UserName->Value, "ann");
  EXPECT_TRUE(c->Password->Remember);
  EXPECT_EQ(c->Password->Password, "p@ss");
}

// Lookups ignore letter case and surrounding spaces, so all three calls reach one entry, which
// keeps the text it was first registered with.
TEST(ConnectorConfiguration, StringEnumsAreRegisteredOnce) {
  TStringEnum* a = nullptr;
  TStringEnum* b = nullptr;
  GetStringEnum(a, "Update Existing");
  GetStringEnum(b, "  update existing ");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, FindStringEnum("UPDATE EXISTING"));
  EXPECT_EQ(a->Text, "Update Existing");
}

// ---- History lists ----------------------------------------------------------------------------

namespace {

// Clears the list first, so the list holds exactly items.
TStringList& Fill(TStringList& list, const std::vector<std::string>& items) {
  list.Clear();
  for (const auto& item : items) list.Add(item);
  return list;
}

std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
  return items;
}

}  // namespace

// A maximum of 0 or less writes all five items; otherwise min(maximum, 5) are written. The key
// then holds "Count" plus one value per item, so 3 items give 4 names.
TEST_F(ConnectorRegistry, HistoryListsWriteAtMostTheMaximum) {
  struct Case {
    int maximum;
    int written;
  } cases[] = {{0, 5}, {3, 3}, {5, 5}, {9, 5}, {-1, 5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(reg.DeleteKey("\\" + std::string(SettingsKey)));
    ASSERT_TRUE(reg.OpenKey("\\" + std::string(SettingsKey), true));
    TStringList list;
    WriteRegistryStringList(reg, Fill(list, {"a", "b", "c", "d", "e"}), c.maximum);
    EXPECT_EQ(reg.ReadInteger("Count"), c.written) << c.maximum;
    EXPECT_EQ(reg.GetValueNames().size(), static_cast<size_t>(c.written) + 1) << c.maximum;
    TStringList back;
    // The "stale" entry must be gone after reading, which shows the read clears the list before
    // adding.
    back.Add("stale");
    ReadRegistryStringList(reg, back);
    std::vector<std::string> expected = {"a", "b", "c", "d", "e"};
    expected.resize(c.written);
    EXPECT_EQ(Items(back), expected) << c.maximum;
  }
}

TEST_F(ConnectorRegistry, HistoryListsSkipWhatIsMissingOrDamaged) {
  TStringList list;
  list.Add("stale");
  // Without "Count" the list is only cleared.
  ReadRegistryStringList(reg, list);  // no "Count": empty
  EXPECT_EQ(list.Count(), 0);

  reg.WriteInteger("Count", 4);
  reg.WriteString("Item0", "zero");
  // Item1 is not text and Item2 is missing; both are skipped and the read still reaches Item3.
  reg.WriteInteger("Item1", 1);  // not a text
  reg.WriteString("Item3", "three");
  ReadRegistryStringList(reg, list);
  EXPECT_EQ(Items(list), std::vector<std::string>({"zero", "three"}));

  // "Count" written as text "2" is still read as 2, so only Item0 and Item1 are tried, and Item1
  // is not text.
  reg.WriteString("Count", "2");
  ReadRegistryStringList(reg, list);
  EXPECT_EQ(Items(list), std::vector<std::string>({"zero"}));

  // A count far beyond what the key holds ends with the key's values.
  reg.WriteInteger("Count", 0x7FFFFFFF);
  ReadRegistryStringList(reg, list);
  EXPECT_EQ(Items(list), std::vector<std::string>({"zero", "three"}));
}

// Empty text, or text already first (case ignored), changes nothing. Text found further down moves
// to the front in its stored spelling; new text is inserted first. A positive maximum then trims
// the list: "d" into five items with 3 gives d, a, b. A maximum of 0 or less never trims.
TEST(HistoryList, AddToRecentList) {
  struct Case {
    const char* text;
    std::vector<std::string> before;
    int maximum;
    bool changed;
    std::vector<std::string> after;
  } cases[] = {
      {"", {"a", "b"}, 0, false, {"a", "b"}},
      {"a", {"a", "b"}, 0, false, {"a", "b"}},
      {"A", {"a", "b"}, 0, false, {"a", "b"}},  // the list's own comparison ignores case
      {"c", {"a", "b", "c", "d"}, 0, true, {"c", "a", "b", "d"}},
      {"C", {"a", "b", "c", "d"}, 0, true, {"c", "a", "b", "d"}},  // a move keeps the entry
      {"x", {"a", "b"}, 0, true, {"x", "a", "b"}},
      {"x", {}, 0, true, {"x"}},
      {"x", {"a", "b", "c", "d", "e"}, 3, true, {"x", "a", "b"}},
      {"d", {"a", "b", "c", "d", "e"}, 3, true, {"d", "a", "b"}},
      {"a", {"a", "b", "c", "d", "e"}, 3, false, {"a", "b", "c", "d", "e"}},
      {"x", {"a", "b", "c", "d", "e"}, -2, true, {"x", "a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    Fill(list, c.before);
    EXPECT_EQ(AddToRecentList(c.text, list, c.maximum), c.changed) << c.text;
    EXPECT_EQ(Items(list), c.after) << c.text;
  }
}
