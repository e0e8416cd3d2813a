// The built library: loaded as the capture program loads it, with its database linked in.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "namedb/NameDbTrie.h"
#include "namedb/zanNameTableEncoding.h"
#include "platform/dynlib.h"
#include "platform/sysobjects.h"
#include "platform/version.h"
#include "testing/support/os_test_helpers.h"

namespace {

using TLookupName = uint8_t (*)(const char*, int16_t*, int16_t*, uint8_t*, uint8_t*);

class PellixTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Handle = dlopen(PELLIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Handle, nullptr) << dlerror();
    Lookup = reinterpret_cast<TLookupName>(dlsym(Handle, "LOOKUPNAME"));
    ASSERT_NE(Lookup, nullptr);
  }
  static void TearDownTestSuite() {
    if (Handle) dlclose(Handle);
    Handle = nullptr;
  }

  // Looks a lower-case name up as the capture program does: encode, then ask the library.
  static bool LookupName(const std::string& name, TNameRecord& r) {
    std::string key;
    if (!EncodeNameTableKey(name, key)) return false;
    return Lookup(key.c_str(), &r.A, &r.B, &r.C, &r.D) == 1;
  }

  static inline void* Handle = nullptr;
  static inline TLookupName Lookup = nullptr;
};

TEST_F(PellixTest, ExportsOnlyTheLookup) {
  EXPECT_EQ(dlsym(Handle, "FindNameDbKey"), nullptr);
  EXPECT_EQ(dlsym(Handle, "_Z13FindNameDbKeyRK12TNameDbImagePKhmR11TNameRecord"), nullptr);
}

// The database is the library's resource NAMEDB of type NAMETREE, the image the builder made,
// lying in the library's own mapping. The library carries a version of at least 1.
TEST_F(PellixTest, CarriesItsDatabaseAndVersion) {
  dynlib::ModuleHandle module = dynlib::LoadLibrary(PELLIX_LIBRARY_PATH);
  ASSERT_NE(module, nullptr);
  const dynlib::ResourceHandle res = dynlib::FindResource(module, "NAMEDB", "NAMETREE");
  ASSERT_NE(res, nullptr);
  const void* data = dynlib::LockResource(dynlib::LoadResource(module, res));
  const std::string image = ostest::ReadFile(NAMEDB_IMAGE_PATH);
  ASSERT_EQ(dynlib::SizeofResource(module, res), image.size());
  EXPECT_EQ(std::memcmp(data, image.data(), image.size()), 0);
  Dl_info info{};
  ASSERT_NE(dladdr(data, &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libpellix.so"), std::string::npos);
  dynlib::FreeLibrary(module);

  std::vector<char> block(version::GetFileVersionInfoSize(PELLIX_LIBRARY_PATH));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(version::GetFileVersionInfo(PELLIX_LIBRARY_PATH,
                                          static_cast<uint32_t>(block.size()), block.data()));
  const void* value = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(version::VerQueryValue(block.data(), "\\", &value, &length));
  EXPECT_GE(static_cast<const version::FixedFileInfo*>(value)->FileVersionMS >> 16, 1u);
}

TEST_F(PellixTest, CommonAndRareNames) {
  // Class n stands for a share of people of 2^(n-61): 54 is about one in 128, 40 about one
  // in two million.
  struct {
    const char* Name;
    int MinC, MaxC, MinD, MaxD;
  } cases[] = {
      {"james", 52, 54, 45, 52},      // one of the most common first names, also a surname
      {"mary", 52, 54, 0, 48},
      {"michael", 52, 54, 40, 50},
      {"jennifer", 49, 54, 0, 46},
      {"zyaire", 33, 46, 0, 0},       // rare first name, no surname
      {"smith", 0, 47, 52, 52},       // the most common surname, held at the top class
      {"johnson", 0, 46, 52, 52},
      {"garcia", 0, 45, 50, 53},
      {"nguyen", 0, 45, 46, 52},
      {"aarsvold", 0, 0, 36, 44},     // rare surname
      {"washington", 33, 48, 46, 52},
  };
  for (const auto& c : cases) {
    TNameRecord r;
    ASSERT_TRUE(LookupName(c.Name, r)) << c.Name;
    EXPECT_GE(r.C, c.MinC) << c.Name;
    EXPECT_LE(r.C, c.MaxC) << c.Name;
    EXPECT_GE(r.D, c.MinD) << c.Name;
    EXPECT_LE(r.D, c.MaxD) << c.Name;
    EXPECT_TRUE(r.C == 0 || r.C >= 33) << c.Name;
    EXPECT_TRUE(r.D == 0 || r.D >= 33) << c.Name;
  }
}

TEST_F(PellixTest, OrdinaryWordsAndPlaces) {
  TNameRecord r;
  ASSERT_TRUE(LookupName("rose", r));
  EXPECT_GT(r.A, 0);
  EXPECT_GT(r.C, 0);
  ASSERT_TRUE(LookupName("brown", r));
  EXPECT_GT(r.A, 0);
  EXPECT_GT(r.D, 0);
  ASSERT_TRUE(LookupName("jessica", r));
  EXPECT_EQ(r.A, 0);
  EXPECT_EQ(r.B, 0);
  ASSERT_TRUE(LookupName("france", r));
  EXPECT_TRUE(r.B & 16);
  ASSERT_TRUE(LookupName("texas", r));
  EXPECT_TRUE(r.B & 8);
  ASSERT_TRUE(LookupName("paris", r));
  EXPECT_TRUE(r.B & 4);
  EXPECT_GT(r.C, 0);
  ASSERT_TRUE(LookupName("new york", r));
  EXPECT_TRUE(r.B & 4);
  EXPECT_EQ(r.C, 0);
}

// A name or place of each source of the list, with its values. A source with counts gives
// its class from them; a list without counts gives class 33, and a list that does not say
// which kind of name it holds gives 33 as both. The places carry their flags.
TEST_F(PellixTest, KnowsTheNamesOfEverySource) {
  struct {
    const char* Name;  // and the source that brings it
    int A, B, C, D;
  } cases[] = {
      {"jennifer", 0, 0, 53, 42},             // baby-name counts
      {"arleatha", 0, 0, 39, 0},              // a rare one of them
      {"aarsvold", 0, 0, 0, 41},              // 1990 census surnames, share from the rank
      {"abbott", 0, 0, 42, 49},               // the census share of the 1,000 commonest
      {"laurencelle", 0, 0, 33, 33},          // humannames: no kind given
      {"borsetti", 0, 0, 33, 33},             // cspell people names: no kind given
      {"bayraktutan", 0, 0, 0, 33},           // faker (JavaScript), Turkish surnames
      {"arunthavanathan", 0, 0, 33, 0},       // faker (JavaScript), first names
      {"caddric", 0, 0, 33, 0},               // stdlib first names
      {"euphroisine", 0, 0, 33, 0},           // gender-detection-from-name (French)
      {"chiranjeet", 0, 0, 33, 0},            // random-indian-name
      {"gozdziewska", 0, 0, 0, 33},           // zxcvbn-ts Polish surnames, accents dropped
      {"chiho", 0, 0, 33, 0},                 // zxcvbn-ts Japanese first names
      {"googoosh", 0, 0, 33, 0},              // compromise's lexicon
      {"cosandey", 0, 0, 0, 33},              // Faker (Python)
      {"karadzic", 0, 0, 0, 33},              // Faker (PHP), "Karadžić"
      {"kolbjorn", 0, 0, 33, 0},              // Faker (PHP), "Kolbjørn"
      {"streefland", 0, 0, 0, 33},            // Faker (Ruby), Dutch surnames
      {"quisumbing", 0, 0, 0, 33},            // ffaker
      {"bahringer", 0, 0, 0, 33},             // Data::Faker
      {"kassens", 0, 0, 33, 33},              // a surname the census lists lacked
      {"myanmar", 0, 16, 0, 0},               // ISO 3166-1
      {"burma", 0, 16, 42, 0},                // the lexicon's country names
      {"texas", 0, 8, 42, 0},                 // ISO 3166-2
      {"bedfordshire", 0, 8, 0, 0},           // the lexicon's UK regions
      {"abbeville junction", 0, 4, 0, 0},     // the lexicon's place names
      {"saint louis", 0, 4, 0, 0},            // the lexicon's prefixed place names
      {"uvalde", 0, 4, 0, 0},                 // GeoNames US postal places
      {"moose jaw", 0, 4, 0, 0},              // Canadian postal places
      {"leeuwarden", 0, 4, 0, 0},             // GeoNames cities abroad
      {"austin", 0, 4, 51, 50},               // a name and a city of more than 500,000
      {"roe", 1, 0, 42, 47},                  // a name and only a small town: no city flag
      {"rose", 1, 0, 51, 50},                 // also an ordinary word
  };
  for (const auto& c : cases) {
    TNameRecord r;
    ASSERT_TRUE(LookupName(c.Name, r)) << c.Name;
    EXPECT_EQ(r, (TNameRecord{static_cast<int16_t>(c.A), static_cast<int16_t>(c.B),
                              static_cast<uint8_t>(c.C), static_cast<uint8_t>(c.D)}))
        << c.Name;
  }
}

// Words that only a list without counts calls names, and that the capture engine's own lists
// know as street, company, label or common words, or that are ordinary words from a list that
// does not say what kind of name they are; the gazetteers' places named after such words.
TEST_F(PellixTest, WordsThatAreNoNamesStayAbsent) {
  for (const char* word : {"avenue", "of", "inc", "llc", "www", "email", "anguish", "dunno", "nu"}) {
    TNameRecord r;
    EXPECT_FALSE(LookupName(word, r)) << word;
  }
}

// Company words are no names, whoever counts or lists them, nor places: the legal forms, firm
// words and kinds of organisation of the lexicons and the organisation scanner, and "pac".
// Real surnames that only look like such words stay names.
TEST_F(PellixTest, OrganisationWordsAreNoNames) {
  for (const char* word : {"co", "corp", "council", "pac", "bureau", "inc", "ltd", "llc", "company",
                           "corporation", "associates", "partners", "sons", "alliance", "guild",
                           "union", "college", "school", "service", "agency", "center"}) {
    TNameRecord r;
    const bool found = LookupName(word, r);
    EXPECT_TRUE(!found || (r.C == 0 && r.D == 0)) << word << " is a name (" << int(r.C) << ", " << int(r.D) << ")";
  }
  for (const char* word : {"co", "corp", "council", "pac", "bureau", "sons", "guild", "agency"}) {
    TNameRecord r;
    EXPECT_FALSE(LookupName(word, r)) << word;
  }
  for (const char* name : {"church", "hall", "west", "law", "banks"}) {
    TNameRecord r;
    ASSERT_TRUE(LookupName(name, r)) << name;
    EXPECT_GT(r.D, 0) << name;
  }
}

// Every word of the organisation list of the lexicons (legal forms, firm words, kinds of
// organisation, lines of business), read from the list itself, is no name.
TEST_F(PellixTest, NoWordOfTheOrganisationListIsAName) {
  std::ifstream in(ORGANISATION_WORDS_FILE);
  ASSERT_TRUE(in) << ORGANISATION_WORDS_FILE;
  size_t checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string entry = line.substr(0, line.find('\t'));
    std::string word;
    entry += ' ';
    for (char c : entry) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c == '\'' && !word.empty());
      if (letter) {
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        continue;
      }
      while (!word.empty() && word.back() == '\'') word.pop_back();
      if (word.size() >= 2 && word != "of" && word != "for") {
        TNameRecord r;
        EXPECT_TRUE(!LookupName(word, r) || (r.C == 0 && r.D == 0)) << word << " (" << line << ")";
        ++checked;
      }
      word.clear();
    }
  }
  EXPECT_GT(checked, 150u);
}

TEST_F(PellixTest, MissesLeaveTheValuesAlone) {
  for (const char* key : {"", "xqzv", "jame", "jamesx", "smithsmithsmithsmith", "\x80", "j\xff"}) {
    int16_t a = 11, b = 12;
    uint8_t c = 13, d = 14;
    EXPECT_EQ(Lookup(key, &a, &b, &c, &d), 0) << key;
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
    EXPECT_EQ(c, 13);
    EXPECT_EQ(d, 14);
  }
  EXPECT_EQ(Lookup(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(PellixTest, NeverReadsPastTheKeysEnd) {
  std::string key;
  ASSERT_TRUE(EncodeNameTableKey("james", key));
  // The key at the very end of a page that is followed by nothing readable.
  const long page = sysconf(_SC_PAGESIZE);
  void* block = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(block) + page, page, PROT_NONE), 0);
  char* end = static_cast<char*>(block) + page;
  std::memcpy(end - key.size() - 1, key.c_str(), key.size() + 1);
  int16_t a = 0, b = 0;
  uint8_t c = 0, d = 0;
  EXPECT_EQ(Lookup(end - key.size() - 1, &a, &b, &c, &d), 1);
  // Thirty codes that end right at the guard page: the longest key, and no more is read.
  std::memset(end - 31, 'q', 30);
  end[-1] = 0;
  EXPECT_EQ(Lookup(end - 31, &a, &b, &c, &d), 0);
  munmap(block, 2 * page);
}

// Every name of the list the database was built from answers its own values.
TEST_F(PellixTest, AnswersTheNameList) {
  std::ifstream in(NAMEDB_NAMES_PATH);
  ASSERT_TRUE(in);
  std::string line;
  size_t checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int a, b, c, d;
    std::getline(fields, name, '\t');
    fields >> a >> b >> c >> d;
    TNameRecord r;
    ASSERT_TRUE(LookupName(name, r)) << name;
    ASSERT_EQ(r, (TNameRecord{static_cast<int16_t>(a), static_cast<int16_t>(b),
                              static_cast<uint8_t>(c), static_cast<uint8_t>(d)}))
        << name;
    ++checked;
  }
  EXPECT_GT(checked, 430000u);
}

TEST_F(PellixTest, ThreadsGetTheSameAnswers) {
  std::vector<std::string> keys;
  for (const char* n : {"james", "mary", "smith", "zyaire", "xqzv", "rose", "new york", "jame"}) {
    std::string key;
    ASSERT_TRUE(EncodeNameTableKey(n, key));
    keys.push_back(key);
  }
  std::vector<std::pair<uint8_t, TNameRecord>> expected;
  for (const std::string& k : keys) {
    TNameRecord r;
    const uint8_t found = Lookup(k.c_str(), &r.A, &r.B, &r.C, &r.D);
    expected.push_back({found, r});
  }
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        const size_t j = static_cast<size_t>(i + t) % keys.size();
        TNameRecord r;
        const uint8_t found = Lookup(keys[j].c_str(), &r.A, &r.B, &r.C, &r.D);
        if (found != expected[j].first || !(r == expected[j].second)) ++wrong[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

}  // namespace

namespace {

// Other processes can tell by name whether the library is loaded somewhere.
TEST(PellixMarker, SeenByAnotherProcessWhileLoaded) {
  ostest::TempDir runtime;  // a folder of our own, so no other test's library counts
  ostest::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
  ASSERT_FALSE(sysobjects::TNamedMutex::Exists("KovraPellixMutex"));
  ostest::Gate loaded, release;
  const pid_t child = ostest::StartChild([&] {
    void* h = dlopen(PELLIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!h) return 2;
    loaded.Signal();
    release.Wait();
    return dlclose(h) == 0 ? 0 : 3;
  });
  ASSERT_TRUE(loaded.Wait());
  EXPECT_TRUE(sysobjects::TNamedMutex::Exists("KovraPellixMutex"));
  release.Signal();
  EXPECT_EQ(ostest::WaitChild(child), 0);
  EXPECT_FALSE(sysobjects::TNamedMutex::Exists("KovraPellixMutex"));
}

}  // namespace

namespace {

// A library whose database cannot be loaded says why and finds nothing; its marker goes with
// it as the library is unloaded.
TEST(PellixMarker, StartUpFailures) {
  struct {
    const char* Library;
    const char* Message;
  } cases[] = {{PELLIX_NODB_PATH, "libpellix: Could not find the resource\n"},
               {PELLIX_EMPTYDB_PATH, "libpellix: Resource empty\n"}};
  for (const auto& c : cases) {
    ostest::TempDir dir;
    ostest::ScopedEnv env("XDG_RUNTIME_DIR", dir.path());
    const std::string errors = dir / "stderr.txt";
    const int rc = ostest::RunChild([&] {
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 2) != 2) return 2;
      void* h = dlopen(c.Library, RTLD_NOW | RTLD_LOCAL);
      if (!h) return 3;
      auto lookup = reinterpret_cast<TLookupName>(dlsym(h, "LOOKUPNAME"));
      int16_t a = 5, b = 5;
      uint8_t cc = 5, d = 5;
      if (!lookup || lookup("j", &a, &b, &cc, &d) != 0 || a != 5) return 4;
      if (!sysobjects::TNamedMutex::Exists("KovraPellixMutex")) return 5;
      dlclose(h);
      return sysobjects::TNamedMutex::Exists("KovraPellixMutex") ? 6 : 0;
    });
    EXPECT_EQ(rc, 0) << c.Library;
    EXPECT_EQ(ostest::ReadFile(errors), c.Message);
  }
}

}  // namespace
