// Running preprocessor scripts: blocks, segments, each instruction type, replacement templates,
// the lines after deleted data, and the run on a preprocessing thread.
#include "capture/parser/preprocessor/LVEPreprocessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/mainthread.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

// A preprocessor whose script is given as script lines.
class Script {
public:
  explicit Script(const std::string& text) {
    TStringStream in(text);
    preprocessor.Script().LoadFromStream(in);
  }
  std::string RunScript(const std::string& text) { return preprocessor.Execute(text); }

  TPreprocessor preprocessor;
};

std::string RunScript(const std::string& script, const std::string& text) { return Script(script).RunScript(text); }

TEST(PreprocessorRun, ScriptsThatChangeNothing) {
  const std::string text = "John Smith\r\nAcme Inc.\r\n";
  EXPECT_EQ(RunScript("", text), text);
  EXPECT_EQ(RunScript("execute\r\nexecute\r\n", text), text);
  EXPECT_EQ(RunScript("delete \"zzz\"\r\nreplace +r \"\\d+\" \"N\"\r\ntrim_before \"qqq\"\r\ntrim_after \"qqq\"", text),
            text);
  // An instruction without an expression is passed over.
  EXPECT_EQ(RunScript("delete \"\"\r\ninsert_before +r \"\" \"x\"\r\ntrim_after \"\"", text), text);
  EXPECT_EQ(RunScript("delete \"x\"", ""), "");
}

TEST(PreprocessorRun, EachInstructionType) {
  const struct {
    const char* script;
    const char* text;
    const char* result;
  } cases[] = {
      {"delete \"Mr. \"", "Mr. John and mr. Bob", "John and Bob"},
      {"delete +m \"Mr. \"", "Mr. John and mr. Bob", "John and mr. Bob"},
      {"replace \"a.b\" \"X\"", "a.b axb", "X axb"},  // a literal is no expression
      {"replace +r \"a.b\" \"X\"", "a.b axb", "X X"},
      {"replace +r \"(\\d+)-(\\d+)\" \"\\2/\\1\"", "on 12-34 or 5-6", "on 34/12 or 6/5"},
      {"replace \"-\" \"\\n&\"", "a-b", "a\\n&b"},   // a literal replacement stays as written
      {"replace +r \"-\" \"\\n\"", "a-b", "a\r\nb"},
      {"insert_before \"Tel\" \"[\"", "Tel 1, tel 2", "[Tel 1, [tel 2"},
      {"insert_after +r \"\\d\" \"#\"", "a1b22", "a1#b2#2#"},
      {"preserve \"at\"", "cat", "cat"},
      {"trim_before \"Start\"", "junk Start keep Start", "Start keep Start"},
      {"trim_before \"Start\"", "junk Start", "Start"},
      {"trim_after \"End\"", "keep End more End junk", "keep End more End"},
      {"trim_after \"End\"", "End junk", "End"},
      // The last match counts, overlapping ones included: "aa" at 3, not at 2.
      {"trim_after \"aa\"", "xaaay", "xaaa"},
      // Matches never overlap when splitting.
      {"replace \"aa\" \"b\"", "aaaaa", "bba"},
      // Empty matches advance: "^" in multi-line mode is every line start.
      {"insert_before +r \"^\" \"> \"", "one\r\ntwo\nthree\rfour", "> one\r\n> two\n> three\r> four"},
      {"replace +r \"x*\" \"-\"", "abc", "-a-b-c"},
      {"insert_after +r \"$\" \";\"", "a\r\nb", "a;\r\nb;"},
      {"insert_after +r \"$\" \";\"", "a\nb\rc", "a;\nb;\rc;"},
      {"trim_after +r \"$\"", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"trim_after +r \"x*$\"", "a\r\nbx\r\n", "a\r\nbx\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.script, c.text), c.result) << c.script << " on " << c.text;
}

TEST(PreprocessorRun, FinishedTextIsLeftAloneUntilTheBlockEnds) {
  // The preserved phrase is not touched by the delete of the same block ...
  EXPECT_EQ(RunScript("preserve \"Smith & Sons\"\r\ndelete \"&\"", "Smith & Sons & Co"), "Smith & Sons  Co");
  // ... but after execute it is ordinary text again.
  EXPECT_EQ(RunScript("preserve \"Smith & Sons\"\r\nexecute\r\ndelete \"&\"", "Smith & Sons & Co"),
            "Smith  Sons  Co");
  // A replacement is finished too: the later instruction does not see "b".
  EXPECT_EQ(RunScript("replace \"a\" \"b\"\r\nreplace \"b\" \"c\"", "ab"), "bc");
  EXPECT_EQ(RunScript("replace \"a\" \"b\"\r\nexecute\r\nreplace \"b\" \"c\"", "ab"), "cc");
  // Every segment is matched on its own: its ends are the text's ends for the anchors.
  EXPECT_EQ(RunScript("preserve \"b\"\r\nreplace +r \"^c\" \"X\"", "abc"), "abX");
  EXPECT_EQ(RunScript("preserve \"b\"\r\nreplace +r \"a$\" \"X\"", "abc"), "Xbc");
  // Both trims keep what earlier instructions of the block finished.
  EXPECT_EQ(RunScript("preserve \"KEEP\"\r\ntrim_before \"Start\"", "KEEP junk Start rest"), "KEEPStart rest");
  EXPECT_EQ(RunScript("preserve \"KEEP\"\r\ntrim_after \"End\"", "rest End junk KEEP"), "rest EndKEEP");
  // A trim tries the unfinished segments only, and drops the unfinished ones before its match.
  EXPECT_EQ(RunScript("preserve \"x\"\r\ntrim_before \"x\"", "axbxc"), "axbxc");
  EXPECT_EQ(RunScript("preserve \"x\"\r\ntrim_before \"b\"", "axbxc"), "xbxc");
}

TEST(PreprocessorRun, TrimsOfAnEmptyTextEndAtOnce) {
  EXPECT_EQ(RunScript("trim_before \"a\"\r\ntrim_after \"a\"", ""), "");
  EXPECT_EQ(RunScript("delete \"abc\"\r\nexecute\r\ntrim_before +r \".*\"\r\ntrim_after +r \".*\"", "abc"), "");
}

TEST(PreprocessorRun, DeletedDataTakesTheRestOfItsLine) {
  const struct {
    const char* script;
    const char* text;
    const char* result;
  } cases[] = {
      {"delete_data \"Fax:\"", "Fax: 555-1234\r\nJohn Smith", "\nJohn Smith"},
      {"delete_data \"Fax:\"", "Tel: 1\r\nFax: 555-1234\r\nJohn", "Tel: 1\r\n\nJohn"},
      // A label on the last line takes the rest of the text.
      {"delete_data \"Fax:\"", "John\r\nFax: 555-1234", "John\r\n"},
      {"delete_data \"Fax:\"", "Fax:", ""},
      // LF and CR line ends count like CR LF.
      {"delete_data \"Fax:\"", "Fax: 555-1234\nJohn\nSmith", "\nJohn\nSmith"},
      {"delete_data \"Fax:\"", "Fax: 555-1234\rJohn\rSmith", "\rJohn\rSmith"},
      // Two labels on one line: the second takes the line's end.
      {"delete_data \"Fax:\"\r\ndelete_data \"Tel:\"", "Fax: 1 Tel: 2\r\nJohn", "\nJohn"},
      // Labels side by side: the line after the second goes.
      {"delete_data \"Fax:\"", "Fax:Fax: 1\r\nJohn", "\nJohn"},
      // The segment after the label loses its first line also when the block finished it.
      {"delete_data \"Fax:\"\r\npreserve +r \"555\\r\\nJo\"", "Fax:555\r\nJohn", "\nJohn"},
      // ... and only that segment.
      {"delete_data \"Fax:\"\r\npreserve \"555\"", "Fax: 555 x\r\nJohn", "555 x\r\nJohn"},
      // The next block works on the result.
      {"delete_data \"Fax:\"\r\nexecute\r\ndelete \"x\"", "Fax: x\r\nxJohn", "\nJohn"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.script, c.text), c.result) << c.script << " on " << c.text;
}

TEST(PreprocessorRun, ReplacementTemplates) {
  TkvrRegExpr re;
  re.SetExpression("(\\w+) (\\w+)( x)?");
  ASSERT_TRUE(re.Exec("john smith"));
  const struct {
    const char* tmpl;
    const char* result;
  } cases[] = {
      {"&", "john smith"},
      {"\\0|\\1|\\2", "john smith|john|smith"},
      {"[\\3][\\5][\\9]", "[][][]"},  // a group that took no part, or that does not exist
      {"\\u\\1 \\u\\2", "John Smith"},
      {"\\U&", "JOHN SMITH"},
      {"\\U\\1\\E \\2", "JOHN smith"},
      {"\\Lab\\UCd\\eEf", "abCDEf"},
      {"\\U\\l&", "jOHN SMITH"},      // the one-character change wins over the mode
      {"\\L\\uJOHN", "John"},
      {"\\u\\ntail", "\r\ntail"},     // spent on the CR, which has no case
      {"\\x41\\x20\\x0A\\x61", "A \na"},
      {"\\xzz", "xzz"},
      {"\\x4", "x4"},
      {"\\x00y", "x00y"},             // code 0 gives the letter x
      {"a\\tb\\fc", "a\tb\fc"},
      {"\\\\ \\& \\q", "\\ & q"},
      {"end\\", "end\\"},
      {"", ""},
      {"\\xE9\\U\\xe9", "\xE9\xE9"},  // bytes above 127 keep their case
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandReplacementTemplate(re, c.tmpl), c.result) << c.tmpl;
}

TEST(PreprocessorRun, MalformedExpressionRaisesWhenItRuns) {
  Script script("delete \"a\"\r\ndelete +r \"ab(c\"");
  try {
    script.RunScript("text");
    FAIL() << "no error";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "Regular expression error: Unmatched () (pos 5)");
  }
  // An empty text is never matched, so the fault does not show.
  EXPECT_EQ(script.RunScript(""), "");
}

TEST(PreprocessorRun, RunawayExpressionEndsAsAnError) {
  Script script("delete +r \"(a+)+$\"");
  const auto started = std::chrono::steady_clock::now();
  try {
    script.RunScript(std::string(40, 'a') + "!");
    FAIL() << "no error";
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "Regular expression error: Match Limit Exceeded");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// ---- The preprocessing thread ----

TEST(PreprocessorThread, RunAndWaitGivesTheResult) {
  Script script("replace +r \"(\\d+)-(\\d+)\" \"\\2/\\1\"");
  EXPECT_EQ(script.preprocessor.RunAndWait("12-34"), "34/12");
  // The wait ends when the run does, not at the next 50 ms step: many short runs in a row, as
  // for the cells of a table, stay quick.
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(script.preprocessor.RunAndWait("1-2"), "2/1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(PreprocessorThread, FailuresReachTheWaitingThread) {
  Script malformed("delete +r \"(x\"");
  try {
    malformed.preprocessor.RunAndWait("x");
    FAIL() << "no error";
  } catch (const EPreprocessorError& e) {
    EXPECT_EQ(e.Message, "Regular expression error: Unmatched () (pos 3)");
  }

  // A runaway expression ends the wait (unlimited, it would backtrack for hours), and meanwhile the calls queued for
  // the main thread run.
  Script runaway("delete +r \"(a+)+$\"");
  bool pumped = false;
  mainthread::Post([&] { pumped = true; });
  const auto started = std::chrono::steady_clock::now();
  try {
    runaway.preprocessor.RunAndWait(std::string(40, 'a') + "!");
    FAIL() << "no error";
  } catch (const EPreprocessorError& e) {
    EXPECT_EQ(e.Message, "Regular expression error: Match Limit Exceeded");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(pumped);
}

TEST(PreprocessorThread, RunAndWaitOffTheMainThreadRunsNoQueuedCalls) {
  Script runaway("delete +r \"(a+)+$\"");
  bool pumped = false;
  mainthread::Post([&] { pumped = true; });
  std::string message;
  std::thread other([&] {
    try {
      runaway.preprocessor.RunAndWait(std::string(40, 'a') + "!");
    } catch (const EPreprocessorError& e) {
      message = e.Message;
    }
  });
  other.join();
  EXPECT_EQ(message, "Regular expression error: Match Limit Exceeded");
  EXPECT_FALSE(pumped);
  mainthread::ProcessPending();
  EXPECT_TRUE(pumped);
}

TEST(PreprocessorThread, CompletionRunsOnThePreprocessingThread) {
  Script script("insert_after \"b\" \"!\"");
  std::thread::id ranOn;
  TPreprocessor* sender = nullptr;
  TPreprocessorOutcome got;
  auto thread = script.preprocessor.RunThreaded("abc", [&](TPreprocessor* s, const TPreprocessorOutcome& o) {
    ranOn = std::this_thread::get_id();
    sender = s;
    got = o;
  });
  ASSERT_NE(thread, nullptr);
  thread.reset();  // joins
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_EQ(sender, &script.preprocessor);
  EXPECT_FALSE(got.Failed);
  EXPECT_EQ(got.Text, "ab!c");

  // A malformed expression ends the run with the error's message in place of the text.
  Script malformed("delete +r \"[x\"");
  TPreprocessorOutcome failed;
  malformed.preprocessor.RunThreaded("x", [&](TPreprocessor*, const TPreprocessorOutcome& o) { failed = o; }).reset();
  EXPECT_TRUE(failed.Failed);
  EXPECT_EQ(failed.Text, "Regular expression error: Unmatched [] (pos 3)");

  // A completion that raises does not take the program down; the run still ends.
  Script plain("delete \"a\"");
  bool called = false;
  plain.preprocessor
      .RunThreaded("abc",
                   [&](TPreprocessor*, const TPreprocessorOutcome&) {
                     called = true;
                     throw Exception("completion failed");
                   })
      .reset();
  EXPECT_TRUE(called);
}

// A script that takes several steps of the wait to run.
class TSlowPreprocessor : public TPreprocessor {
public:
  std::string Execute(const std::string& Text) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(180));
    return TPreprocessor::Execute(Text);
  }
};

TEST(PreprocessorThread, TheWaitPumpsUntilTheRunEnds) {
  TSlowPreprocessor slow;
  TStringStream in("replace \"a\" \"b\"");
  slow.Script().LoadFromStream(in);
  int pumps = 0;
  bool pumpedHere = true;
  const auto started = std::chrono::steady_clock::now();
  const TPreprocessorOutcome outcome = slow.RunThreadedAndWait("aa", [&] {
    ++pumps;
    pumpedHere = pumpedHere && mainthread::IsMainThread();
  });
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(outcome.Failed);
  EXPECT_EQ(outcome.Text, "bb");
  EXPECT_GE(took, std::chrono::milliseconds(180));
  // One pump per 50 ms step at the least, on the waiting thread.
  EXPECT_GE(pumps, 2);
  EXPECT_LE(pumps, static_cast<int>(took / std::chrono::milliseconds(50)) + 2);
  EXPECT_TRUE(pumpedHere);

  // Without a pump the wait only waits.
  Script script("replace \"a\" \"b\"");
  const TPreprocessorOutcome plain = script.preprocessor.RunThreadedAndWait("aa", nullptr);
  EXPECT_FALSE(plain.Failed);
  EXPECT_EQ(plain.Text, "bb");
}

TEST(PreprocessorThread, APumpFailureWaitsForTheRunThenPassesOn) {
  TSlowPreprocessor slow;
  TStringStream in("delete \"a\"");
  slow.Script().LoadFromStream(in);
  int pumps = 0;
  const auto started = std::chrono::steady_clock::now();
  try {
    slow.RunThreadedAndWait("abc", [&] {
      ++pumps;
      throw Exception("queued call failed");
    });
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "queued call failed");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(180));
  // The pumping goes on after the failure, so the calls behind the failed one still run.
  EXPECT_GE(pumps, 2);
}

TEST(Preprocessor, CloneCopiesTheScript) {
  Script script("replace +r +m \"(\\d+)\" \"<\\1>\"\r\nexecute\r\ndelete \"x\"");
  std::unique_ptr<TPreprocessor> copy = script.preprocessor.Clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Script().Count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(InstructionToScriptLine(*copy->Script().GetInstruction(i)),
              InstructionToScriptLine(*script.preprocessor.Script().GetInstruction(i)));
  EXPECT_EQ(copy->Execute("x12x"), "<12>");
  // The copy is on its own: changing it leaves the original as it was.
  copy->Script().Clear();
  EXPECT_TRUE(copy->IsEmpty());
  EXPECT_EQ(script.preprocessor.Execute("x12x"), "<12>");

  TPreprocessor other;
  other.Assign(&script.preprocessor);
  EXPECT_EQ(other.Script().Count(), 3);
  other.Assign(&other);
  EXPECT_EQ(other.Script().Count(), 3);
}

// ---- Scripts over texts, one case per file pair ----

// preprocessor/tests/data/runs: NAME.pqf run over NAME.txt gives NAME.expected.
// VELMORA_REGENERATE=1 rewrites the .expected files.
TEST(PreprocessorRun, ScriptFilesOverTexts) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("preprocessor/tests/data/runs")) {
    if (entry.path().extension() != ".pqf") continue;
    ++count;
    fs::path input = entry.path(), expected = entry.path();
    input.replace_extension(".txt");
    expected.replace_extension(".expected");
    TPreprocessor preprocessor;
    preprocessor.Script().LoadFromFile(entry.path().string());
    ASSERT_FALSE(preprocessor.IsEmpty()) << entry.path();
    const std::string result = preprocessor.Execute(ostest::ReadFile(input.string()));
    if (std::getenv("VELMORA_REGENERATE")) {
      ostest::WriteFile(expected.string(), result);
      continue;
    }
    EXPECT_EQ(result, ostest::ReadFile(expected.string())) << entry.path();
  }
  EXPECT_GE(count, 3);
}

}  // namespace
