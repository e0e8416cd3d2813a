#include "components/base/process/kvrLogWriter.h"

#include <sys/stat.h>
#include <time.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>
#include <vector>

#include "platform/exception.h"
#include "platform/fileutils.h"
#include "platform/shell.h"
#include "testing/support/os_test_helpers.h"

namespace {

using ostest::ReadFile;
using ostest::ScopedEnv;
using ostest::TempDir;

// The log with each line's time stamp checked and masked, so it compares with a golden file.
std::string MaskTimeStamps(const std::string& log) {
  static const std::regex stamp("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d: ");
  std::string out;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF at " << start;
    if (end == std::string::npos) break;
    std::string line = log.substr(start, end - start);
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    out += "MM/DD/YY HH:NN:SS: " + line.substr(std::min<size_t>(19, line.size())) + "\r\n";
    start = end + 2;
  }
  return out;
}

std::string Today() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char buf[16];
  strftime(buf, sizeof buf, "%m/%d/%y", &local);
  return buf;
}

TStringList* Lines(TStringList& list, int n) {
  for (int i = 0; i < n; ++i) list.Add("L" + std::to_string(i));
  return &list;
}

TEST(LogWriter, LineFormatMatchesTheGoldenFile) {
  TempDir dir;
  const std::string file = dir / "XELT_Test.log";
  const std::string before = Today();
  {
    TLogFileWriter log(file);
    TStringList five, two;
    Lines(five, 5);
    Lines(two, 2);
    log.Log("Export started");
    log.Indent();
    log.LogHeading("Request");
    log.Indent();
    log.Log(MaskPassword("login user=jo password=s3cret!", "s3cret!"));
    log.Log("caf\xE9 \x80 bytes unchanged");
    log.Outdent();
    log.Outdent();
    log.Outdent();
    log.Log("below zero: no TAB");
    log.Indent();
    log.WriteBlankLines(2);
    log.LogStringRange(five, 2, 10);
    log.LogStringRange(five, 5, 1);
    log.LogStrings(two);
    log.Log("");
  }
  const std::string written = ReadFile(file);
  EXPECT_TRUE(written.rfind(before, 0) == 0 || written.rfind(Today(), 0) == 0) << written.substr(0, 20);
  const std::string golden = std::string(std::getenv("VELMORA_TEST_DATA")) + "/kvrLogWriter.expected";
  const std::string masked = MaskTimeStamps(written);
  if (std::getenv("VELMORA_REGENERATE_EXPECTED")) ostest::WriteFile(golden, masked);
  EXPECT_EQ(masked, ReadFile(golden));
}

TEST(LogWriter, AppendsAcrossWritersUntilCleared) {
  TempDir dir;
  const std::string file = dir / "a.log";
  {
    TLogFileWriter log(file);
    EXPECT_FALSE(fileutils::FileExists(file));  // nothing made before the first write
    log.WriteBlankLines(0);
    EXPECT_EQ(ReadFile(file), "");  // created empty
    log.Log("one");
  }
  TLogFileWriter again(file);  // another run of the program
  again.Log("two");
  EXPECT_EQ(MaskTimeStamps(ReadFile(file)), "MM/DD/YY HH:NN:SS: one\r\nMM/DD/YY HH:NN:SS: two\r\n");
  // Closed between writes: another program may delete the file, the next write makes it anew.
  ASSERT_EQ(unlink(file.c_str()), 0);
  again.Log("three");
  EXPECT_EQ(MaskTimeStamps(ReadFile(file)), "MM/DD/YY HH:NN:SS: three\r\n");
  EXPECT_TRUE(again.Clear());
  EXPECT_FALSE(fileutils::FileExists(file));
  EXPECT_TRUE(again.Clear());  // nothing there: nothing failed
}

TEST(LogWriter, ClearReportsADeleteThatFailed) {
  TempDir dir;
  ASSERT_TRUE(fileutils::ForceDirectories(dir / "busy.log/inside"));  // cannot be unlinked
  TLogFileWriter log(dir / "busy.log");
  EXPECT_FALSE(log.Clear());
}

TEST(LogWriter, DefaultNamesGoToTheVendorFolder) {
  TempDir data;
  ScopedEnv xdg("XDG_DATA_HOME", data.path());
  const std::string vendor = data.path() + "/Velmora Technologies/";
  EXPECT_EQ(GetVendorAppDataPath(), vendor);
  EXPECT_FALSE(fileutils::DirectoryExists(vendor));

  TLogFileWriter named("XELT_Bullhorn.log");
  EXPECT_EQ(named.FileName(), vendor + "XELT_Bullhorn.log");
  EXPECT_TRUE(fileutils::DirectoryExists(vendor));  // made by the constructor

  TLogFileWriter unnamed("");
  EXPECT_EQ(unnamed.FileName(), vendor + fileutils::ExtractFileName(shell::GetExecutablePath()) + ".log");

  TLogFileWriter relative("logs/x.log");  // a folder part: used as it stands, nothing created
  EXPECT_EQ(relative.FileName(), "logs/x.log");
  EXPECT_FALSE(fileutils::DirectoryExists("logs"));
}

TEST(LogWriter, MutedWriterTouchesNothing) {
  TempDir data;
  ScopedEnv xdg("XDG_DATA_HOME", data.path());
  TLogDoNothingWriter log;
  EXPECT_TRUE(log.IsMuted());
  TStringList two;
  log.Log("x");
  log.LogHeading("x");
  log.LogStrings(*Lines(two, 2));
  log.WriteBlankLines(3);
  EXPECT_TRUE(log.Clear());
  EXPECT_FALSE(fileutils::DirectoryExists(data.path() + "/Velmora Technologies"));
}

TEST(LogWriter, OpenFailureRaisesAndTheWriterStaysUsable) {
  TempDir dir;
  TLogFileWriter log(dir / "missing/x.log");
  EXPECT_THROW(log.Log("lost"), EInOutError);
  ASSERT_TRUE(fileutils::ForceDirectories(dir / "missing"));
  log.Log("kept");  // the lock was let go and the next write tries again
  EXPECT_EQ(MaskTimeStamps(ReadFile(dir / "missing/x.log")), "MM/DD/YY HH:NN:SS: kept\r\n");
}

// A file that cannot be opened or written (a full disk: /dev/full, whoever writes) is named in
// the error, with the reason.
TEST(LogWriter, ErrorsNameTheFile) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {dir / "missing/x.log", "Cannot open file \"" + (dir / "missing/x.log") + "\". No such file or directory"},
      {"/dev/full", "Cannot write file \"/dev/full\". No space left on device"},
  };
  for (const auto& [file, message] : cases) {
    TLogFileWriter log(file);
    try {
      log.Log("lost");
      ADD_FAILURE() << file;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
}

TEST(LogWriter, WritesOfSeveralThreadsStayWhole) {
  TempDir dir;
  TLogFileWriter log(dir / "threads.log");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&log, t] {
      for (int i = 0; i < 50; ++i) log.LogHeading("thread" + std::to_string(t));
    });
  for (auto& th : threads) th.join();
  const std::string masked = MaskTimeStamps(ReadFile(dir / "threads.log"));
  // Every heading is followed at once by its own dashes.
  std::regex pair("MM/DD/YY HH:NN:SS: thread\\d\r\nMM/DD/YY HH:NN:SS: -------\r\n");
  EXPECT_EQ(std::regex_replace(masked, pair, ""), "");
}

TEST(LogWriter, MaskPassword) {
  struct Case { const char* text; const char* password; const char* expected; } cases[] = {
      {"pw=abc&user=x&again=abc", "abc", "pw=********&user=x&again=********"},
      {"nothing secret", "abc", "nothing secret"},
      {"empty password", "", "empty password"},
      {"abcabc", "abc", "****************"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskPassword(c.text, c.password), c.expected) << c.text;
}

TEST(LogWriter, MessagesMaskSecretsFromFourCharacters) {
  struct Case { const char* text; std::initializer_list<std::string_view> secrets; const char* expected; } cases[] = {
      {"could not connect to port 443", {"p"}, "could not connect to port 443"},
      {"login with abc refused", {"abc"}, "login with abc refused"},
      {"login with abcd refused, abcd again", {"abcd"}, "login with *** refused, *** again"},
      {"Passwd=p%26ss+1 or p&ss 1", {"p&ss 1", "p%26ss+1"}, "Passwd=*** or ***"},
      {"hash 0123abcd, password s3cret", {"0123abcd", "s3cret", ""}, "hash ***, password ***"},
      {"aaaaaaaa", {"aaaa"}, "******"},
      {"nothing secret", {}, "nothing secret"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    MaskSecretsInMessage(text, c.secrets);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

}  // namespace
