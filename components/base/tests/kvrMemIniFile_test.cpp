/*
 * Exercises the in-memory INI store through text round trips: each test loads text from a string
 * stream, calls the store's readers and writers, and compares what SaveToStream writes back. The
 * expectations fix the format: CRLF line ends, a blank line after each section, no comments and no
 * spaces around the first '='. Sections and names match ignoring case. Where a section or name
 * occurs twice, lookups, writes and deletes act on the last occurrence.
 */
#include "components/base/settings/kvrMemIniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the list into a vector so gtest can compare and print it as a whole.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

void Load(TkvrMemIniFile& ini, const std::string& text) {
  TStringStream in(text);
  ini.LoadFromStream(in);
}

std::string Save(const TkvrMemIniFile& ini) {
  TStringStream out;
  ini.SaveToStream(out);
  return out.DataString();
}

using Names = std::vector<std::string>;

TEST(MemIniFile, LastSectionAndLastNameWin) {
  TkvrMemIniFile ini;
  Load(ini, "[A]\r\nx = 1\r\n; comment\r\ny\r\n[a]\r\nx=2\r\n");
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (Names{"A", "a"}));
  // Both sections are kept, yet the lookup ignores case and takes the later one, so "X" in "A"
  // finds x=2 in [a].
  EXPECT_EQ(ini.ReadString("A", "X", "none"), "2");
  // The comment line is dropped and "x = 1" is saved trimmed as "x=1".
  EXPECT_EQ(Save(ini), "[A]\r\nx=1\r\ny\r\n\r\n[a]\r\nx=2\r\n\r\n");
  EXPECT_FALSE(ini.GetCaseSensitive());
}

TEST(MemIniFile, ParsingTrimsNamesAndValuesOnly) {
  TkvrMemIniFile ini;
  // The line before any header is lost, a lone CR also ends a line, and only the ends of names and
  // values are trimmed, not their inside.
  Load(ini, "lost=1\n  [  S  ]  \n  name  =  some  value  \t\n\tbare word \n\n=v\nk==x\r;c\r");
  EXPECT_EQ(ini.ReadString("S", "name", ""), "some  value");
  // The line splits at its first '=', so k==x gives name k and value =x.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "=x");
  // Both "bare word" and "=v" have an empty name; the later one, =v, answers.
  EXPECT_EQ(ini.ReadString("S", "", ""), "v");
  EXPECT_EQ(ini.ReadString("S", "lost", "gone"), "gone");
  TStringList list;
  ini.ReadSection("S", list);
  EXPECT_EQ(Lines(list), (Names{"name", "", "", "k"}));
  ini.ReadSectionValues("S", list);
  // Section values return the stored lines as trimmed, bare lines included.
  EXPECT_EQ(Lines(list), (Names{"name=some  value", "bare word", "=v", "k==x"}));
  EXPECT_EQ(Save(ini), "[S]\r\nname=some  value\r\nbare word\r\n=v\r\nk==x\r\n\r\n");
}

TEST(MemIniFile, NamelessSectionOfAServerReply) {
  TkvrMemIniFile ini;
  // The last line has no line break and is still read.
  Load(ini, "[]\r\nSTATUS=OK\r\nID = 42\r\nMessage=done, 3 items");
  TStringList list;
  ini.ReadSection("", list);
  EXPECT_EQ(Lines(list), (Names{"STATUS", "ID", "Message"}));
  EXPECT_EQ(ini.ReadInteger("", "id", 0), 42);
  EXPECT_EQ(ini.ReadString("", "message", ""), "done, 3 items");
}

TEST(MemIniFile, WritesAppendOrReplaceTheLastLine) {
  TkvrMemIniFile ini;
  Load(ini, "[S]\nk=1\nother=x\nk=2\n[T]\n");
  // The section is found as [S] ignoring case, and the last k line, k=2, is replaced in place by
  // the written name and the untrimmed value, while k=1 stays.
  ini.WriteString("s", "K", " new ");
  ini.WriteString("New", "a", "b");
  ini.WriteInteger("T", "n", -5);
  ini.WriteBool("T", "flag", true);
  // New sections go at the end, and the boolean is written as 1.
  EXPECT_EQ(Save(ini), "[S]\r\nk=1\r\nother=x\r\nK= new \r\n\r\n[T]\r\nn=-5\r\nflag=1\r\n\r\n[New]\r\na=b\r\n\r\n");
  EXPECT_EQ(ini.ReadString("S", "k", ""), " new ");
}

TEST(MemIniFile, EraseAndDeleteTakeTheLast) {
  TkvrMemIniFile ini;
  Load(ini, "[S]\nk=1\nk=2\n[S]\nk=3\n[T]\nx=1\n");
  // Only the later [S] goes, leaving the first one with k=1 and k=2.
  ini.EraseSection("s");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
  // Deleting a key removes its last line, here k=2.
  ini.DeleteKey("S", "K");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
  // Missing keys or sections are ignored without an exception.
  ini.DeleteKey("S", "missing");
  ini.DeleteKey("missing", "k");
  ini.EraseSection("missing");
  EXPECT_EQ(Save(ini), "[S]\r\nk=1\r\n\r\n[T]\r\nx=1\r\n\r\n");
}

TEST(MemIniFile, EmptyObjectAndEmptySection) {
  TkvrMemIniFile ini;
  EXPECT_EQ(Save(ini), "");
  EXPECT_EQ(ini.ReadString("a", "b", "def"), "def");
  TStringList list;
  list.Add("stale");
  // The list is emptied before filling, so the stale entry goes even though no section matches.
  ini.ReadSection("a", list);
  EXPECT_EQ(list.Count(), 0);
  ini.AddSection("E");
  EXPECT_EQ(Save(ini), "[E]\r\n\r\n");
  ini.Clear();
  EXPECT_EQ(Save(ini), "");
}

TEST(MemIniFile, NamesIgnoreCaseTheLocaleWay) {
  TkvrMemIniFile ini;
  Load(ini, "[Soci\xE9t\xE9]\n\xE9t\xE9=summer\n");
  // A lookup with different high bytes in both section and name still matches, so case folding
  // reaches past ASCII.
  EXPECT_EQ(ini.ReadString("SOCI\xC9T\xC9", "\xC9T\xC9", ""), "summer");
}

TEST(MemIniFile, ReadInteger) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"12", 12},  {" -7", -7},      {"$1F", 31},           {"0x10", 16},       {"abc", 99},
      {"", 99},    {"12x", 99},      {"2147483648", 99},    {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1}, {"+3", 3},  {"3 ", 99},
  };
  // Leading blanks, a sign, $ hex and 0x hex are accepted, while trailing junk, trailing blanks,
  // empty text and decimals beyond the int range give the default. Hex is read as 32 bits, so
  // $FFFFFFFF yields -1 while 2147483648 falls back to 99.
  for (const auto& c : cases) {
    TkvrMemIniFile ini;
    ini.WriteString("S", "n", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "n", 99), c.value) << c.text;
  }
  TkvrMemIniFile ini;
  EXPECT_EQ(ini.ReadInteger("S", "missing", 7), 7);
  EXPECT_TRUE(ini.ReadBool("S", "missing", true));
  ini.WriteString("S", "b", "2");
  // A stored 2 reads as true, not only 1.
  EXPECT_TRUE(ini.ReadBool("S", "b", false));
}

class FailingStream : public TStringStream {
public:
  using TStringStream::TStringStream;
  // Every read throws, so a load from this stream fails partway.
  int64_t Read(void*, int64_t) override { throw EReadError("Stream read error"); }
};

TEST(MemIniFile, FailedLoadLeavesTheContents) {
  TkvrMemIniFile ini;
  Load(ini, "[S]\nk=v\n");
  EXPECT_THROW(ini.LoadFromFile("/nonexistent/x.ini"), EFOpenError);
  FailingStream bad("[T]\nother=1\n");
  EXPECT_THROW(ini.LoadFromStream(bad), EReadError);
  // Neither failed load touched the contents, so a failed load keeps what was there before.
  EXPECT_EQ(Save(ini), "[S]\r\nk=v\r\n\r\n");
}

TEST(MemIniFile, FileLoadAndUpdateFileWritesNothing) {
  // The process id in the name keeps concurrent test runs from sharing a file.
  fs::path path = fs::temp_directory_path() / ("kvrini." + std::to_string(getpid()) + ".ini");
  const std::string text = "[S]\r\nk=1\r\n";
  { std::ofstream(path, std::ios::binary) << text; }
  TkvrMemIniFile ini;
  ini.LoadFromFile(path.string());
  ini.WriteString("S", "k", "2");
  // UpdateFile leaves the file as loaded, as the byte compare below checks; the change lives only
  // in memory.
  ini.UpdateFile();
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), text);
  fs::remove(path);
}

TEST(HashedStringList, IndexesFollowEveryChange) {
  THashedStringList_Crack list;
  list.Add("a=1");
  list.Add("b=2");
  EXPECT_EQ(list.IndexOfName("A"), 0);
  list.Add("A=3");  // appended after the indexes were built
  // With a and A both present and names ignoring case, the later index, 2, is returned.
  EXPECT_EQ(list.IndexOfName("a"), 2);
  EXPECT_EQ(list.IndexOf("a=3"), 2);
  list.SetStrings(2, "c=3");
  // Renaming the entry drops it from the name index, so the earlier a is found again.
  EXPECT_EQ(list.IndexOfName("a"), 0);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfName("a"), -1);
  // After deleting index 0, b moves down to 0.
  EXPECT_EQ(list.IndexOfName("b"), 0);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOfName("B"), -1);
  EXPECT_EQ(list.Names(1), "c");
  EXPECT_THROW(list.Strings(5), EListError);
}

TEST(MemIniFile, ManyWritesStayFast) {
  TkvrMemIniFile ini;
  for (int i = 0; i < 20000; ++i) ini.WriteString("S" + std::to_string(i % 50), "k" + std::to_string(i), "v");
  // 19957 % 50 = 7, so that key was written to S7; the loop puts 400 keys in each of the 50
  // sections.
  EXPECT_EQ(ini.ReadString("S7", "k19957", ""), "v");
}

}  // namespace
