/*
 * Checks the version-information reader against built images and ordinary files. ReadParts takes
 * the steps a caller must take, in order: ask for the size, fill a buffer of that size, then query
 * the fixed root value. It then splits the two 32-bit file-version words into four 16-bit parts.
 * The fixture gives each test a fresh temporary folder for the files it writes and removes that
 * folder afterwards. Other tests check that files with no version note report a zero size with a
 * specific last error, and that queries for unsupported paths, or on blocks the reader did not
 * fill, fail.
 */
#include "platform/version.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The four numbers of a file version, most significant first, each taken from one 16-bit half of
// the fixed file information.
struct Parts {
  unsigned major, minor, release, build;
};

// Reads a file's version the way the install information does: size, read, query "\".
bool ReadParts(const std::string& file, Parts& out, version::LangAndCodePage* translation = nullptr) {
  std::uint32_t size = version::GetFileVersionInfoSize(file);
  // A zero size means no readable version note; the error then reported is checked by the tests
  // below.
  if (size == 0) return false;
  std::vector<unsigned char> block(size);
  if (!version::GetFileVersionInfo(file, size, block.data())) return false;
  const void* value = nullptr;
  std::uint32_t len = 0;
  // The length check makes sure the returned pointer covers a whole fixed-info structure before it
  // is cast.
  if (!version::VerQueryValue(block.data(), "\\", &value, &len) || len < sizeof(version::FixedFileInfo)) return false;
  const auto* fixed = static_cast<const version::FixedFileInfo*>(value);
  EXPECT_EQ(fixed->Signature, version::kFixedFileInfoSignature);
  out = {fixed->FileVersionMS >> 16, fixed->FileVersionMS & 0xFFFF, fixed->FileVersionLS >> 16,
         fixed->FileVersionLS & 0xFFFF};
  if (translation) {
    // The translation must be exactly one language and code-page pair; any other length is treated
    // as a failure here.
    if (!version::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &len) ||
        len != sizeof(version::LangAndCodePage))
      return false;
    *translation = *static_cast<const version::LangAndCodePage*>(value);
  }
  return true;
}

class VersionTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-version-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so pattern names the created folder
    // afterwards; a null return fails SetUp and the test body is not run.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir;
};

}  // namespace

TEST_F(VersionTest, NoteOfABuiltImageIsReadBack) {
  Parts p{};
  version::LangAndCodePage translation{};
  ASSERT_TRUE(ReadParts(VELMORA_TEST_MODULE, p, &translation));
  EXPECT_EQ(p.major, 2u);
  EXPECT_EQ(p.minor, 5u);
  EXPECT_EQ(p.release, 7u);
  EXPECT_EQ(p.build, 123u);
  EXPECT_EQ(translation.Language, 0x0409);
  EXPECT_EQ(translation.CodePage, 1252);
}

TEST_F(VersionTest, RunningProgramCarriesTheProjectVersion) {
  Parts p{};
  ASSERT_TRUE(ReadParts(version::ProgramFileName(), p));
  EXPECT_EQ(p.major, unsigned{VELMORA_TEST_VERSION_MAJOR});
  EXPECT_EQ(p.minor, unsigned{VELMORA_TEST_VERSION_MINOR});
  EXPECT_EQ(p.release, unsigned{VELMORA_TEST_VERSION_RELEASE});
  EXPECT_EQ(p.build, unsigned{VELMORA_TEST_VERSION_BUILD});
}

TEST_F(VersionTest, FilesWithoutANoteHaveNoVersionInformation) {
  // Each case pairs a path with the error LastError must report after the size query; a missing
  // file and a folder report the system errno rather than the no-version code.
  struct Case { std::string path; std::uint32_t error; } cases[] = {
      {VELMORA_TEST_PLAIN_MODULE, version::kErrorNoVersionInfo},
      {Write("notes.txt", "just text"), version::kErrorNoVersionInfo},
      {Write("empty.bin", ""), version::kErrorNoVersionInfo},
      // An ELF header whose tables point outside the file.
      {Write("broken.so", std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(57, '\xFF')),
       version::kErrorNoVersionInfo},
      {(dir / "missing.dll").string(), ENOENT},
      {dir.string(), EISDIR},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(version::GetFileVersionInfoSize(c.path), 0u) << c.path;
    EXPECT_EQ(version::LastError(), c.error) << c.path;
    unsigned char block[256];
    // Even with a real buffer, the fetch must still refuse a file whose size query gave zero.
    EXPECT_FALSE(version::GetFileVersionInfo(c.path, sizeof block, block)) << c.path;
  }
}

TEST_F(VersionTest, QueryOfOtherValuesOrForeignBlocksFails) {
  std::uint32_t size = version::GetFileVersionInfoSize(VELMORA_TEST_MODULE);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(version::GetFileVersionInfo(VELMORA_TEST_MODULE, size, block.data()));
  const void* value = nullptr;
  std::uint32_t len = 0;
  // Path matching ignores case: this lower-case spelling still finds the translation value.
  EXPECT_TRUE(version::VerQueryValue(block.data(), "\\varfileinfo\\translation", &value, &len));
  // String tables are not served, even under a well-formed language and code-page key.
  EXPECT_FALSE(version::VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value, &len));
  EXPECT_FALSE(version::VerQueryValue(block.data(), "", &value, &len));
  std::vector<unsigned char> foreign(size, 0);
  // A zeroed block of the right size was never filled by GetFileVersionInfo, so the query must not
  // read it as a version block.
  EXPECT_FALSE(version::VerQueryValue(foreign.data(), "\\", &value, &len));
  // A block smaller than the size asked for is refused.
  EXPECT_FALSE(version::GetFileVersionInfo(VELMORA_TEST_MODULE, size - 1, block.data()));
}
