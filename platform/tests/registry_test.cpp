#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/support/os_test_helpers.h"

namespace {

using Names = std::vector<std::string>;

class Registry : public ::testing::Test {
protected:
  ostest::TempDir dir;
  ostest::ScopedEnv env{"VELMORA_REGISTRY_DIR", dir.path()};

  // The registry object with the key (from the root) open, created when missing.
  static TRegistry* Open(TRegistry& reg, const std::string& key, HKEY root = HKEY_CURRENT_USER) {
    reg.SetRootKey(root);
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKey(key, true)) << key;
    return &reg;
  }

  void CheckConcurrentWriters(HKEY root, const char* file, int perChild);

  std::string MessageOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const ERegistryException& e) {
      EXPECT_STREQ(e.ClassName(), "ERegistryException");
      return e.Message;
    }
    return "(nothing raised)";
  }
};

TEST_F(Registry, TypedValuesRoundTrip) {
  TRegistry reg;
  Open(reg, "Software\\Velmora Technologies\\Exporter\\Advanced");
  reg.WriteString("Text", "Bullhorn");
  reg.WriteInteger("Count", -7);
  reg.WriteInteger("Big", static_cast<int32_t>(0xFFFFFFFEu));
  reg.WriteBinaryData("P", std::string("\x00\x01\xFF", 3));
  reg.WriteBinaryData("Empty", "", 0);
  reg.WriteString("Blank", "");

  EXPECT_EQ(reg.ReadString("Text"), "Bullhorn");
  EXPECT_EQ(reg.ReadInteger("Count"), -7);
  EXPECT_EQ(reg.ReadInteger("Big"), -2);
  EXPECT_EQ(reg.ReadBinaryData("P"), std::string("\x00\x01\xFF", 3));
  EXPECT_EQ(reg.ReadBinaryData("Empty"), "");
  EXPECT_TRUE(reg.ValueExists("Empty"));
  EXPECT_EQ(reg.ReadString("Blank"), "");
  EXPECT_TRUE(reg.ValueExists("Blank"));

  struct Case { const char* name; TRegDataType type; int size; } cases[] = {
      {"Text", rdString, 9}, {"Blank", rdString, 1}, {"Count", rdInteger, 4},
      {"P", rdBinary, 3},    {"Empty", rdBinary, 0}, {"Missing", rdUnknown, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
    EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
  }

  // A value can change its type when written again.
  reg.WriteInteger("Text", 1);
  EXPECT_EQ(reg.GetDataType("Text"), rdInteger);

  unsigned char buf[8] = {};
  EXPECT_EQ(reg.ReadBinaryData("P", buf, sizeof buf), 3);
  EXPECT_EQ(buf[2], 0xFF);
  EXPECT_EQ(reg.ReadBinaryData("Missing", buf, sizeof buf), 0);
}

TEST_F(Registry, ReadOfTheWrongTypeRaises) {
  TRegistry reg;
  Open(reg, "Software\\Velmora Technologies\\Global Settings\\Proxy\\HTTP");
  reg.WriteString("UseProxy", "1");
  reg.WriteInteger("RememberName", 1);
  reg.WriteBinaryData("P", std::string("\x10\x20", 2));

  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("UseProxy"); }), "Invalid data type for 'UseProxy'");
  EXPECT_EQ(MessageOf([&] { reg.ReadString("RememberName"); }), "Invalid data type for 'RememberName'");
  EXPECT_EQ(MessageOf([&] { reg.ReadString("P"); }), "Invalid data type for 'P'");
  EXPECT_EQ(MessageOf([&] { reg.ReadBinaryData("UseProxy"); }), "Invalid data type for 'UseProxy'");
  EXPECT_EQ(MessageOf([&] { reg.ReadBinaryData("RememberName"); }), "Invalid data type for 'RememberName'");
  char small[1];
  EXPECT_EQ(MessageOf([&] { reg.ReadBinaryData("P", small, 1); }), "Invalid data type for 'P'");

  // Missing values: an integer cannot be made up, a string and binary data read as empty.
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Port"); }), "Failed to get data for 'Port'");
  EXPECT_EQ(reg.ReadString("Port"), "");
  EXPECT_EQ(reg.ReadBinaryData("Port"), "");
}

TEST_F(Registry, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
  TRegistry reg;
  Open(reg, "Software\\Velmora Technologies\\Lumivox\\Settings");
  reg.WriteString("HotKey", "C");
  EXPECT_EQ(reg.ReadString("HOTKEY"), "C");
  EXPECT_TRUE(reg.ValueExists("hotkey"));
  reg.WriteString("hotKEY", "D");  // the same value, its name unchanged
  EXPECT_EQ(reg.GetValueNames(), Names{"HotKey"});
  EXPECT_EQ(reg.ReadString("HotKey"), "D");

  TRegistry other;
  ASSERT_TRUE(other.OpenKey("SOFTWARE\\velmora technologies\\LUMIVOX\\settings", false));
  EXPECT_EQ(other.ReadString("hotkey"), "D");
  ASSERT_TRUE(other.OpenKey("\\software\\VELMORA TECHNOLOGIES", false));
  EXPECT_EQ(other.GetKeyNames(), Names{"Lumivox"});
  EXPECT_TRUE(other.DeleteKey("LUMIVOX"));
  EXPECT_FALSE(reg.ValueExists("HotKey"));

  // Only ASCII letters fold: bytes above 127 are compared as they are.
  Open(reg, "\\Software\\Caf\xE9");
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\CAF\xE9"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Caf\xC9"));
}

TEST_F(Registry, EnumerationOrderIsStable) {
  TRegistry reg;
  Open(reg, "Software\\Order");
  for (const char* k : {"beta", "Alpha", "_under", "gamma", "Beta2", "1st"}) {
    TRegistry sub;
    Open(sub, std::string("Software\\Order\\") + k);
  }
  // Sub-keys by name, the letters folded to upper case ("_" sorts after them, as on Windows).
  const Names keys{"1st", "Alpha", "beta", "Beta2", "gamma", "_under"};
  EXPECT_EQ(reg.GetKeyNames(), keys);

  for (const char* v : {"zeta", "Alpha", "mid"}) reg.WriteString(v, v);
  reg.WriteString("ALPHA", "again");  // rewriting keeps the place
  EXPECT_EQ(reg.GetValueNames(), (Names{"zeta", "Alpha", "mid"}));
  reg.DeleteValue("zeta");
  reg.WriteString("zeta", "back");  // a new value goes last
  EXPECT_EQ(reg.GetValueNames(), (Names{"Alpha", "mid", "zeta"}));

  TRegistry again;
  ASSERT_TRUE(again.OpenKeyReadOnly("Software\\Order"));
  EXPECT_EQ(again.GetKeyNames(), keys);
  EXPECT_EQ(again.GetValueNames(), (Names{"Alpha", "mid", "zeta"}));
}

TEST_F(Registry, RelativeAndAbsolutePaths) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Software\\Velmora Technologies", false));
  EXPECT_FALSE(reg.HasCurrentKey());
  ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Velmora Technologies");

  ASSERT_TRUE(reg.OpenKey("Exporter\\Advanced", true));  // under the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\Velmora Technologies\\Exporter\\Advanced");
  EXPECT_TRUE(reg.KeyExists("\\Software\\Velmora Technologies\\Exporter"));
  EXPECT_FALSE(reg.KeyExists("Exporter"));  // relative: there is no Advanced\Exporter

  ASSERT_TRUE(reg.OpenKey("\\Software\\Velmora Technologies\\Lumivox\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Velmora Technologies\\Lumivox");
  EXPECT_FALSE(reg.OpenKey("Missing", false));  // a failed open leaves the key as it was
  EXPECT_EQ(reg.CurrentPath(), "Software\\Velmora Technologies\\Lumivox");

  ASSERT_TRUE(reg.OpenKey("\\", false));
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_EQ(reg.GetKeyNames(), Names{"Software"});

  reg.CloseKey();
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_FALSE(reg.ValueExists("x"));
  EXPECT_EQ(MessageOf([&] { reg.WriteString("x", "y"); }), "Failed to set data for 'x'");

  // Key names are limited to 255 characters.
  EXPECT_TRUE(reg.OpenKey("\\Long\\" + std::string(255, 'k'), true));
  EXPECT_FALSE(reg.OpenKey("\\Long\\" + std::string(256, 'k'), true));
}

TEST_F(Registry, DeleteKeyRemovesTheSubtree) {
  TRegistry reg;
  Open(reg, "Software\\Tree\\a\\b\\c")->WriteString("deep", "1");
  Open(reg, "Software\\Tree\\a\\b")->WriteInteger("mid", 2);
  Open(reg, "Software\\Tree\\a2")->WriteString("sibling", "kept");
  Open(reg, "Software\\Tree");

  EXPECT_TRUE(reg.DeleteKey("a"));
  EXPECT_FALSE(reg.KeyExists("a"));
  EXPECT_FALSE(reg.KeyExists("a\\b\\c"));
  EXPECT_EQ(reg.GetKeyNames(), Names{"a2"});
  EXPECT_FALSE(reg.DeleteKey("a"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // the hive's root stays

  // Re-created keys start empty, and nothing of the old tree is left in the store.
  Open(reg, "Software\\Tree\\a\\b");
  EXPECT_TRUE(reg.GetValueNames().empty());
  EXPECT_TRUE(reg.GetKeyNames().empty());
  Open(reg, "Software\\Tree\\a2");
  EXPECT_EQ(reg.ReadString("sibling"), "kept");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "HKCU.db").c_str(), &db), SQLITE_OK);
  auto count = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  };
  EXPECT_EQ(count("SELECT count(*) FROM vals WHERE key NOT IN (SELECT id FROM keys)"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM keys WHERE id <> 1 AND parent NOT IN (SELECT id FROM keys)"), 0);
  sqlite3_close(db);
}

TEST_F(Registry, TextKeepsItsBytes) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  TRegistry reg;
  Open(reg, "Software\\Bytes");
  reg.WriteString("All \x80\xE9", all);
  EXPECT_EQ(reg.ReadString("all \x80\xE9"), all);
  EXPECT_EQ(reg.GetValueNames(), Names{"All \x80\xE9"});
  // A string value ends at a zero byte, as on Windows.
  reg.WriteString("Cut", std::string("ab\0cd", 5));
  EXPECT_EQ(reg.ReadString("Cut"), "ab");
}

TEST_F(Registry, ReadOnlyKeysRefuseWrites) {
  TRegistry writer;
  Open(writer, "Software\\RO")->WriteString("v", "1");

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\RO"));
  EXPECT_EQ(reg.ReadString("v"), "1");
  EXPECT_EQ(MessageOf([&] { reg.WriteString("v", "2"); }), "Failed to set data for 'v'");
  EXPECT_FALSE(reg.DeleteValue("v"));
  EXPECT_EQ(reg.Access(), KEY_ALL_ACCESS);  // the next OpenKey writes again
  ASSERT_TRUE(reg.OpenKey("\\Software\\RO", false));
  reg.WriteString("v", "2");
  EXPECT_EQ(writer.ReadString("v"), "2");

  // Read access still creates a missing key, as RegCreateKeyEx does, but writes nothing into it.
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey("Software\\RO\\New", true));
  EXPECT_THROW(reader.WriteInteger("n", 1), ERegistryException);
  ASSERT_TRUE(reader.OpenKey("\\Software\\RO", false));
  EXPECT_EQ(reader.ReadString("v"), "2");
}

TEST_F(Registry, HivesAreSeparate) {
  TRegistry reg;
  Open(reg, "Software\\Velmora Technologies")->WriteString("Common", "user");
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.HasCurrentKey());  // changing the root closes the key
  EXPECT_FALSE(reg.KeyExists("Software\\Velmora Technologies"));
  Open(reg, "Software\\Velmora Technologies", HKEY_LOCAL_MACHINE)->WriteString("Common", "machine");
  Open(reg, "CLSID", HKEY_CLASSES_ROOT);

  TRegistry check;
  ASSERT_TRUE(check.OpenKeyReadOnly("Software\\Velmora Technologies"));
  EXPECT_EQ(check.ReadString("Common"), "user");
  check.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(check.OpenKeyReadOnly("Software\\Velmora Technologies"));
  EXPECT_EQ(check.ReadString("Common"), "machine");
  for (const char* f : {"HKCU.db", "HKLM.db", "HKCR.db"}) EXPECT_EQ(access((dir / f).c_str(), R_OK), 0) << f;
}

TEST_F(Registry, AnotherProcessesWritesAreSeenAtOnce) {
  TRegistry reg;
  Open(reg, "Software\\Shared");
  reg.WriteString("before", "1");
  EXPECT_EQ(reg.ReadString("mark"), "");

  int rc = ostest::RunChild([] {
    TRegistry child;
    if (!child.OpenKey("Software\\Shared", false) || child.ReadString("before") != "1") return 1;
    child.WriteString("mark", "from child");
    return child.DeleteKey("\\Software\\Gone") ? 2 : 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(reg.ReadString("mark"), "from child");  // no reopening needed

  // A key another process deletes takes no more values.
  TRegistry doomed;
  Open(doomed, "Software\\Shared\\Doomed");
  ASSERT_EQ(ostest::RunChild([] {
    TRegistry child;
    return child.DeleteKey("Software\\Shared\\Doomed") ? 0 : 1;
  }), 0);
  EXPECT_EQ(MessageOf([&] { doomed.WriteString("late", "x"); }), "Failed to set data for 'late'");
  EXPECT_FALSE(doomed.ValueExists("late"));
}

// Per-user hives run in WAL mode, the machine hive with a rollback journal: both must take
// writers at once.
TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    SCOPED_TRACE(root == HKEY_CURRENT_USER ? "HKCU" : "HKLM");
    // The journal syncs every commit, so the machine hive gets fewer rounds.
    CheckConcurrentWriters(root, root == HKEY_CURRENT_USER ? "HKCU.db" : "HKLM.db",
                           root == HKEY_CURRENT_USER ? 300 : 100);
  }
}

void Registry::CheckConcurrentWriters(HKEY root, const char* file, int perChild) {
  ostest::Gate start;
  auto writer = [&](int id) {
    return [&start, id, root, perChild] {
      // What is tested here is that two writers lose nothing of each other's, not how long a
      // writer waits for a lock: on a loaded machine one commit of the other may take longer
      // than the program's own wait.
      SetRegistryBusyTimeout(60000);
      start.Wait();
      for (int i = 0; i < perChild; ++i) {
        TRegistry reg;  // every write opens (and may create) the path anew
        reg.SetRootKey(root);
        if (!reg.OpenKey("Software\\Race\\Shared\\Child" + std::to_string(i % 7), true)) return 1;
        reg.WriteString("p" + std::to_string(id) + "_" + std::to_string(i), std::to_string(i * id));
        reg.WriteInteger("last" + std::to_string(id), i);
      }
      return 0;
    };
  };
  pid_t a = ostest::StartChild(writer(1));
  pid_t b = ostest::StartChild(writer(2));
  start.Signal();
  start.Signal();
  ASSERT_EQ(ostest::WaitChild(a), 0);
  ASSERT_EQ(ostest::WaitChild(b), 0);

  TRegistry reg;
  reg.SetRootKey(root);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Race\\Shared"));
  ASSERT_EQ(reg.GetKeyNames().size(), 7u);
  int found = 0;
  for (const std::string& k : reg.GetKeyNames()) {
    TRegistry sub;
    sub.SetRootKey(root);
    ASSERT_TRUE(sub.OpenKeyReadOnly("Software\\Race\\Shared\\" + k));
    for (const std::string& v : sub.GetValueNames()) {
      if (v[0] != 'p') continue;
      int id = v[1] - '0';
      int i = std::stoi(v.substr(3));
      EXPECT_EQ(sub.ReadString(v), std::to_string(i * id)) << v;
      ++found;
    }
  }
  EXPECT_EQ(found, 2 * perChild);
  EXPECT_EQ(reg.GetValueNames().size(), 0u);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / file).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// The machine hive as a user who may not write its file: reads work, writes fail cleanly.
TEST_F(Registry, MachineHiveWithoutWriteAccess) {
  {
    mode_t saved = umask(077);  // an administrator's strict umask must not hide the hive
    TRegistry reg;
    Open(reg, "Software\\Velmora Technologies", HKEY_LOCAL_MACHINE)->WriteString("Common", "/opt/velmora");
    umask(saved);
  }
  chmod(dir.path().c_str(), 0755);
  const bool root = geteuid() == 0;
  if (!root) {
    chmod((dir / "HKLM.db").c_str(), 0444);
    chmod(dir.path().c_str(), 0555);
  }
  int rc = ostest::RunChild([root] {
    // Root is never refused by the file system; the child becomes an ordinary user instead.
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey("Software\\Velmora Technologies", false)) return 1;  // write access asked
    if (reg.OpenKey("Software\\Velmora Technologies\\New", true)) return 2;
    if (!reg.OpenKeyReadOnly("Software\\Velmora Technologies")) return 3;
    if (reg.ReadString("Common") != "/opt/velmora") return 4;
    try {
      reg.WriteString("Common", "changed");
      return 5;
    } catch (const ERegistryException& e) {
      if (e.Message != "Failed to set data for 'Common'") return 6;
    }
    if (reg.DeleteValue("Common") || reg.DeleteKey("\\Software")) return 7;
    TRegistry reader(KEY_READ);
    reader.SetRootKey(HKEY_LOCAL_MACHINE);
    return reader.OpenKey("Software\\Velmora Technologies", false) ? 0 : 8;
  });
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(rc, 0);

  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Velmora Technologies"));
  EXPECT_EQ(reg.ReadString("Common"), "/opt/velmora");
}

// What the registry reports, while a test runs.
class RegistryReports {
public:
  RegistryReports() {
    SetRegistryErrorDisplay([this](const std::string& Message) { said.push_back(Message); });
    SetRegistryBusyTimeout(100);
  }
  ~RegistryReports() {
    SetRegistryErrorDisplay(nullptr);
    SetRegistryBusyTimeout(2000);
  }
  std::vector<std::string> said;
};

bool Mentions(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string FileText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A hive another connection keeps locked past the wait, as when another process holds it at
// start-up: reads go on, every write waits and fails, the first failure is reported; once the
// lock is released the next write succeeds, and a later failure is reported again.
TEST_F(Registry, ABusyHiveIsTriedAgainAndAFailedWriteIsReportedOnce) {
  RegistryReports reports;
  // The hive of an earlier run, made by another process so that this one opens it afresh.
  ASSERT_EQ(ostest::RunChild([] {
    TRegistry reg;
    if (!reg.OpenKey("Software\\Busy", true)) return 1;
    reg.WriteString("v", "0");
    return 0;
  }), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "HKCU.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Busy", false));
  EXPECT_EQ(reg.ReadString("v"), "0");
  EXPECT_EQ(MessageOf([&] { reg.WriteString("v", "1"); }), "Failed to set data for 'v'");
  EXPECT_EQ(MessageOf([&] { reg.WriteInteger("n", 1); }), "Failed to set data for 'n'");
  TRegistry more;
  EXPECT_FALSE(more.OpenKey("Software\\Busy\\New", true));
  EXPECT_FALSE(more.DeleteKey("Software\\Busy"));
  ASSERT_TRUE(more.OpenKey("Software\\Busy", false));
  EXPECT_FALSE(more.DeleteValue("v"));
  ASSERT_EQ(reports.said.size(), 1u);
  EXPECT_TRUE(Mentions(reports.said[0], dir / "HKCU.db")) << reports.said[0];
  EXPECT_TRUE(Mentions(reports.said[0], "locked")) << reports.said[0];

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  reg.WriteString("v", "1");
  EXPECT_EQ(reg.ReadString("v"), "1");
  EXPECT_TRUE(more.OpenKey("Software\\Busy\\New", true));
  EXPECT_EQ(reports.said.size(), 1u);

  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_THROW(reg.WriteString("v", "2"), ERegistryException);
  EXPECT_EQ(reports.said.size(), 2u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(reg.ReadString("v"), "1");
}

// Another process holds the hive in a write transaction (BEGIN EXCLUSIVE or IMMEDIATE) while a
// program starts: its reads go on at once, its first write waits the 2 s, the later ones fail
// without waiting, the failure is said once; a start of many writes is served within 3 s.
TEST_F(Registry, AHiveLockedAtStartUpDelaysTheStartOnceAndSaysSoOnce) {
  ASSERT_EQ(ostest::RunChild([] {
    TRegistry reg;
    if (!reg.OpenKey("Software\\Locked", true)) return 1;
    reg.WriteString("v", "0");
    return 0;
  }), 0);
  for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
    SCOPED_TRACE(lock);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "HKCU.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, lock, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string saidFile = dir / "said.txt";
    const auto started = std::chrono::steady_clock::now();
    // A fresh process, as a program starting: exit 0 when it read what it should and its writes
    // failed; what it was told is left in the file.
    const int rc = ostest::RunChild([&saidFile] {
      std::vector<std::string> said;
      SetRegistryErrorDisplay([&said](const std::string& Message) { said.push_back(Message); });
      TRegistry reg;
      if (!reg.OpenKey("Software\\Locked", false) || reg.ReadString("v") != "0") return 2;
      const auto readAt = std::chrono::steady_clock::now();
      int failed = 0;
      for (int i = 0; i < 5; ++i) {
        try {
          reg.WriteString("w" + std::to_string(i), "x");
        } catch (const ERegistryException&) {
          ++failed;
        }
      }
      TRegistry more;
      if (more.OpenKey("Software\\Locked\\New", true)) return 3;
      if (failed != 5) return 4;
      if (reg.ReadString("v") != "0") return 5;
      std::ofstream out(saidFile);
      for (const std::string& s : said) out << s << "\n";
      // The reads did not wait for the writer.
      return std::chrono::steady_clock::now() - readAt > std::chrono::seconds(3) ? 6 : 0;
    });
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(rc, 0);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_GE(took, std::chrono::milliseconds(1500));  // the one wait
    const std::string said = FileText(saidFile);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(Mentions(said, dir / "HKCU.db")) << said;
    EXPECT_TRUE(Mentions(said, "locked")) << said;

    // Once the other process lets go, the next write gets through.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(ostest::RunChild([] {
      TRegistry reg;
      if (!reg.OpenKey("Software\\Locked", false)) return 1;
      reg.WriteString("w0", "y");
      return reg.ReadString("w0") == "y" ? 0 : 2;
    }), 0);
  }
}

// A write that waited in vain leaves the hive's later writes without a wait of their own, in the
// same process too, until one gets through.
TEST_F(Registry, AfterAWriteFoundTheHiveLockedTheNextOnesDoNotWaitAgain) {
  TRegistry reg;
  Open(reg, "Software\\Locked");
  reg.WriteString("v", "0");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "HKCU.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto timed = [&](const char* name) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(reg.WriteString(name, "x"), ERegistryException);
    return std::chrono::steady_clock::now() - started;
  };
  EXPECT_GE(timed("a"), std::chrono::milliseconds(1500));
  EXPECT_LT(timed("b"), std::chrono::milliseconds(500));
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  reg.WriteString("c", "x");
  // The wait is back for the next lock.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_GE(timed("d"), std::chrono::milliseconds(1500));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(reg.ReadString("c"), "x");
}

// A damaged per-user hive (with its log) is kept beside it under the first free name, a new one
// takes the writes, and that is said once.
TEST_F(Registry, ADamagedHiveIsKeptAsideAndANewOneStarted) {
  // A real hive of one value, its log folded in, then bytes at Offset overwritten.
  auto broken = [](std::size_t Offset) {
    return [Offset](const std::string& Dir) {
      ASSERT_EQ(ostest::RunChild([] {
        TRegistry reg;
        if (!reg.OpenKey("Software\\Old", true)) return 1;
        reg.WriteString("v", "old");
        return 0;
      }), 0);
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((Dir + "/HKCU.db").c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
      std::fstream file(Dir + "/HKCU.db", std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(Offset));
      file << std::string(4096 - Offset % 4096, '\xA5');
    };
  };
  struct Case {
    const char* Name;
    std::function<void(const std::string& Dir)> Damage;
    bool EarlierCopy;  // a damaged copy of an earlier run already lies beside it
  };
  const Case cases[] = {
      // A stale log must not be replayed into the new hive.
      {"garbage with a log",
       [](const std::string& Dir) {
         std::string noise;
         for (int i = 0; i < 5000; ++i) noise += static_cast<char>((i * 131 + 7) % 251);
         std::ofstream(Dir + "/HKCU.db", std::ios::binary) << noise;
         std::ofstream(Dir + "/HKCU.db-wal", std::ios::binary) << noise.substr(0, 1000);
       },
       false},
      {"broken first page", broken(100), true},
      {"broken table page", broken(4096), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ostest::TempDir folder;
    ostest::ScopedEnv here("VELMORA_REGISTRY_DIR", folder.path());
    c.Damage(folder.path());
    const std::string damaged = FileText(folder / "HKCU.db");
    if (c.EarlierCopy) std::ofstream(folder / "HKCU.db.damaged") << "earlier";
    const std::string aside = folder / (c.EarlierCopy ? "HKCU.db.damaged-2" : "HKCU.db.damaged");
    RegistryReports reports;

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\New", true));
    reg.WriteString("v", "new");
    EXPECT_EQ(reg.ReadString("v"), "new");
    EXPECT_FALSE(reg.KeyExists("\\Software\\Old"));
    // The kept file is the damaged one; opening it may have set its journal mode in the header.
    EXPECT_EQ(FileText(aside).substr(100), damaged.substr(100));
    if (c.EarlierCopy) {
      EXPECT_EQ(FileText(folder / "HKCU.db.damaged"), "earlier");
    }
    TRegistry again;
    EXPECT_TRUE(again.OpenKey("Software\\New", false));
    EXPECT_EQ(again.ReadString("v"), "new");
    ASSERT_EQ(reports.said.size(), 1u);
    EXPECT_TRUE(Mentions(reports.said[0], folder / "HKCU.db\"")) << reports.said[0];
    EXPECT_TRUE(Mentions(reports.said[0], aside)) << reports.said[0];
  }
}

}  // namespace
