// Preprocessor scripts: the instruction model, the script line format and ".pqf" files.
#include "capture/parser/preprocessor/LVEPreprocessor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "testing/support/os_test_helpers.h"

namespace {

// The fields one script line should yield; options are the bits as lines write them, 1 for "+r"
// and 2 for "+m" (which "+c" also sets).
struct Expected {
  uint8_t type;
  uint8_t options;
  const char* expression;
  const char* argument;
};

// Saves through an in-memory stream and returns its text, so tests can compare the exact line
// format, CRLF endings included.
std::string SaveToText(const TPreprocessorScript& script) {
  TStringStream out;
  script.SaveToStream(out);
  return out.DataString();
}

// Loads from a fresh stream over the text, so reading starts at its first byte.
void LoadFromText(TPreprocessorScript& script, const std::string& text) {
  TStringStream in(text);
  script.LoadFromStream(in);
}

// A new instruction is a case-insensitive, multi-line preserve with no options; the options then
// decide how the expression compiles and which matcher modifiers are set.
TEST(PreprocessorInstruction, MatcherSettingsFollowTheOptions) {
  TPreprocessorInstruction instruction;
  EXPECT_EQ(instruction.InstructionType, pitPreserve);
  EXPECT_EQ(instruction.Options(), 0);
  EXPECT_TRUE(instruction.Matcher().ModifierM());
  EXPECT_FALSE(instruction.Matcher().ModifierS());
  EXPECT_FALSE(instruction.Matcher().ModifierR());
  EXPECT_TRUE(instruction.Matcher().ModifierI());

  // A literal expression is escaped so that it matches itself.
  instruction.SetExpression("a.b*(x)");
  // Without the regular-expression option each metacharacter gets a backslash, so ".", "*", "("
  // and ")" match only themselves.
  EXPECT_EQ(instruction.CompiledPattern(), "a\\.b\\*\\(x\\)");
  EXPECT_TRUE(instruction.Matcher().Exec("A.B*(X)"));
  instruction.SetOptions(poMatchCase);
  EXPECT_FALSE(instruction.Matcher().ModifierI());
  EXPECT_FALSE(instruction.Matcher().Exec("A.B*(X)"));
  instruction.SetOptions(poRegularExpression | poMatchCase);
  // With the regular-expression option the expression compiles as written: in "aXbbbx", "." takes
  // X, "b*" takes bbb and "(x)" the last x.
  EXPECT_EQ(instruction.CompiledPattern(), "a.b*(x)");
  EXPECT_TRUE(instruction.Matcher().Exec("aXbbbx"));

  // A malformed expression is accepted and fails only when it runs.
  instruction.SetExpression("(open");
  EXPECT_THROW(instruction.Matcher().Exec("open"), ERegExpr);
}

TEST(PreprocessorInstruction, AssignCopiesAndRecompiles) {
  // CreateWith takes type, options, argument, then expression: here "\\2" is the argument and
  // "(a)(b)" the pattern.
  auto source = TPreprocessorInstruction::CreateWith(pitReplace, poRegularExpression, "\\2", "(a)(b)");
  TPreprocessorInstruction copy;
  copy.Assign(source.get());
  EXPECT_EQ(copy.InstructionType, pitReplace);
  EXPECT_EQ(copy.Options(), poRegularExpression);
  EXPECT_EQ(copy.Argument, "\\2");
  EXPECT_EQ(copy.GetExpression(), "(a)(b)");
  // Assign leaves the copy compiled from the copied options, so its regular expression is used
  // unescaped.
  EXPECT_EQ(copy.CompiledPattern(), "(a)(b)");
  EXPECT_TRUE(copy.Matcher().Exec("xab"));

  TPreprocessorScript notAnInstruction;
  // Only an instruction can be assigned to an instruction; a script raises EConvertError.
  EXPECT_THROW(copy.Assign(&notAnInstruction), EConvertError);
}

// Each known type writes one CRLF-ended line: keyword, "+r" for bit 1, "+m" for bit 2, the quoted
// expression, and for replace and insert lines the quoted argument; quotes inside a text are
// doubled and execute writes its keyword alone.
TEST(PreprocessorScript, LinesOfEachInstruction) {
  TPreprocessorScript script;
  script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitPreserve, 0, "", "Dear Sir").get());
  script.AddInstruction()->InstructionType = pitExecute;
  script.AddInstruction()->Assign(
      TPreprocessorInstruction::CreateWith(pitReplace, 3, "say \"hi\"", "\"q\"").get());
  script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitDeleteData, 2, "", "Fax:").get());
  script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitInsertAfter, 1, "", "").get());
  // trim_after writes no argument, so "unused" is dropped.
  script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitTrimAfter, 0, "unused", "--").get());
  script.AddInstruction()->InstructionType = 9;  // unknown: writes no line
  EXPECT_EQ(SaveToText(script),
            "preserve \"Dear Sir\"\r\n"
            "execute\r\n"
            "replace +r +m \"\"\"q\"\"\" \"say \"\"hi\"\"\"\r\n"
            "delete_data +m \"Fax:\"\r\n"
            "insert_after +r \"\" \"\"\r\n"
            "trim_after \"--\"\r\n");
}

// Every type with every option, texts with quotes, blanks and high bytes, saved and read back.
TEST(PreprocessorScript, SavedScriptReadsBackTheSame) {
  // The texts cycle over every type and all four option values, so each text lands in expressions
  // and arguments under several options.
  TPreprocessorScript script;
  const char* texts[] = {"", "plain", "with \"quotes\"", "\"", " blanks \t", "caf\xE9 \\n &"};
  int t = 0;
  for (uint8_t type = 0; type <= pitTrimAfter; ++type) {
    for (uint8_t options = 0; options < 4; ++options) {
      TPreprocessorInstruction* instruction = script.AddInstruction();
      instruction->InstructionType = type;
      // An execute line carries no options or texts, so its instruction keeps the defaults.
      if (type == pitExecute) continue;
      instruction->SetOptions(options);
      // t advances once per text and wraps over the six entries, so an argument always takes a
      // different entry than its own expression.
      instruction->SetExpression(texts[t++ % std::size(texts)]);
      // Only these three types save an argument; one given to another type would not read back.
      if (type == pitReplace || type == pitInsertBefore || type == pitInsertAfter)
        instruction->Argument = texts[t++ % std::size(texts)];
    }
  }
  TPreprocessorScript loaded;
  LoadFromText(loaded, SaveToText(script));
  ASSERT_EQ(loaded.Count(), script.Count());
  for (int i = 0; i < script.Count(); ++i) {
    const TPreprocessorInstruction& a = *script.GetInstruction(i);
    const TPreprocessorInstruction& b = *loaded.GetInstruction(i);
    EXPECT_EQ(b.InstructionType, a.InstructionType) << i;
    // An execute instruction reads back with options 0 whatever it held.
    EXPECT_EQ(b.Options(), a.InstructionType == pitExecute ? 0 : a.Options()) << i;
    EXPECT_EQ(b.GetExpression(), a.GetExpression()) << i;
    EXPECT_EQ(b.Argument, a.Argument) << i;
  }
  // Assign makes the same copy.
  TPreprocessorScript copy;
  // The instruction added first shows that Assign replaces the target's instructions rather than
  // appending to them.
  copy.AddInstruction();
  copy.Assign(&script);
  EXPECT_EQ(SaveToText(copy), SaveToText(script));
  copy.Assign(script.GetInstruction(0));  // not a script: ignored
  EXPECT_EQ(copy.Count(), script.Count());
}

// Per case: the line, whether ParseScriptLine yields an instruction, and the fields it must have.
// The keyword ignores letter case and leading blanks; words before the first quote toggle options
// ("+r"/"-r" bit 1, "+m", "+c" and "-c" bit 2, in any case) and unknown words are skipped; a
// doubled quote reads as one; text beyond the texts a type needs is ignored.
TEST(PreprocessorScript, ReadingLines) {
  const struct {
    const char* line;
    bool loads;
    Expected e;
  } cases[] = {
      {"preserve \"x\"", true, {pitPreserve, 0, "x", ""}},
      {"PreSERVE \"x\"", true, {pitPreserve, 0, "x", ""}},
      {" \t delete \"x\"", true, {pitDelete, 0, "x", ""}},
      {"delete_data \"Fax:\"", true, {pitDeleteData, 0, "Fax:", ""}},
      {"DELETE_DATA +R \"Fax:\" trailing", true, {pitDeleteData, 1, "Fax:", ""}},
      {"insert_before \"a\" \"b\"", true, {pitInsertBefore, 0, "a", "b"}},
      {"insert_after \"a\" \"b\" more", true, {pitInsertAfter, 0, "a", "b"}},
      {"trim_before \"a\"", true, {pitTrimBefore, 0, "a", ""}},
      {"trim_after \"a\" \"b\"", true, {pitTrimAfter, 0, "a", ""}},
      {"execute", true, {pitExecute, 0, "", ""}},
      {"execute \"ignored\" +r", true, {pitExecute, 0, "", ""}},
      {"EXECUTE now", true, {pitExecute, 0, "", ""}},
      // Options.
      {"delete +r +m \"x\"", true, {pitDelete, 3, "x", ""}},
      {"delete +c \"x\"", true, {pitDelete, 2, "x", ""}},
      {"delete +r -r \"x\"", true, {pitDelete, 0, "x", ""}},
      {"delete +m -C \"x\"", true, {pitDelete, 0, "x", ""}},
      {"delete +x +q \"x\"", true, {pitDelete, 0, "x", ""}},
      {"delete junk +r \"x\"", true, {pitDelete, 1, "x", ""}},
      // Quoted texts.
      {"delete \"a\"\"b\"", true, {pitDelete, 0, "a\"b", ""}},
      {"delete \"\"", true, {pitDelete, 0, "", ""}},
      {"delete \"unterminated", false, {}},
      {"delete \"", false, {}},
      {"delete", false, {}},
      {"delete x", false, {}},
      // The first quote must follow a blank.
      {"replace\"a\" \"b\"", false, {}},
      {"replace +r\"a\" \"b\"", false, {}},
      {"replace +r \"a\" \"b\"", true, {pitReplace, 1, "a", "b"}},
      // Room for the second text of replace and insert lines.
      {"replace \"a\"", false, {}},
      {"replace \"a\" ", false, {}},
      {"replace \"a\"  ", true, {pitReplace, 0, "a", ""}},
      {"insert_before \"a\" x", true, {pitInsertBefore, 0, "a", ""}},
      {"replace \"a\" \"unterminated", true, {pitReplace, 0, "a", ""}},
      // Keywords stand alone.
      {"replaced \"a\" \"b\"", false, {}},
      {"delete2 \"a\"", false, {}},
      {"bogus \"a\"", false, {}},
      {"\"a\"", false, {}},
      {"   ", false, {}},
  };
  for (const auto& c : cases) {
    // A replace or insert line fails unless at least two characters follow the first closing
    // quote; after that a missing or unterminated second text leaves the argument empty, as with
    // replace "a" followed by two blanks.
    const auto instruction = ParseScriptLine(c.line);
    ASSERT_EQ(instruction != nullptr, c.loads) << c.line;
    if (!instruction) continue;
    EXPECT_EQ(instruction->InstructionType, c.e.type) << c.line;
    EXPECT_EQ(instruction->Options(), c.e.options) << c.line;
    EXPECT_EQ(instruction->GetExpression(), c.e.expression) << c.line;
    EXPECT_EQ(instruction->Argument, c.e.argument) << c.line;
  }
}

// MatchScriptKeyword reads a lower-case keyword at the 1-based pos, returns its code (1 replace
// through 9 trim_after, in the order the cases list them) and moves pos just past it: "replace x"
// from 1 gives 1 and pos 8, the blank. A keyword counts only when no letter or digit follows it; a
// miss returns 0.
TEST(PreprocessorScript, KeywordMatcher) {
  const struct {
    const char* text;
    int pos;
    int code;
    int posOut;
  } cases[] = {
      {"replace x", 1, 1, 8},
      {"delete x", 1, 2, 7},
      {"delete_data x", 1, 3, 12},  // the longer keyword wins
      {"delete_data", 1, 3, 12},
      {"delete_datum", 1, 2, 7},    // "_" is no letter: "delete" stands alone
      {"preserve", 1, 4, 9},
      {"execute;", 1, 5, 8},
      {"insert_before\"", 1, 6, 14},
      {"insert_after", 1, 7, 13},
      {"trim_before", 1, 8, 12},
      {"trim_after", 1, 9, 11},
      {"  trim_after", 3, 9, 13},
      {"replaced", 1, 0, 9},        // a miss skips the letters and digits
      {"execute2", 1, 0, 9},
      {"+replace", 1, 0, 2},        // or one character
      {"Replace", 1, 0, 8},         // the line is lower-cased by the caller
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    EXPECT_EQ(MatchScriptKeyword(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.posOut) << c.text;
  }
}

// Lines may end in CR, LF or both in either order; blank lines and lines that do not parse are
// skipped, and loading replaces whatever the script held, here the instruction added first.
TEST(PreprocessorScript, StreamLinesEndInAnyWay) {
  TPreprocessorScript script;
  script.AddInstruction();
  LoadFromText(script, "delete \"a\"\r\n\r\nbogus line\rdelete \"b\"\n\n  \ndelete \"c\"\n\rexecute");
  ASSERT_EQ(script.Count(), 4);
  EXPECT_EQ(script.GetInstruction(0)->GetExpression(), "a");
  EXPECT_EQ(script.GetInstruction(1)->GetExpression(), "b");
  EXPECT_EQ(script.GetInstruction(2)->GetExpression(), "c");
  EXPECT_EQ(script.GetInstruction(3)->InstructionType, pitExecute);
  // Indexes outside 0 to Count-1 raise EListError.
  EXPECT_THROW(script.GetInstruction(4), EListError);
  EXPECT_THROW(script.GetInstruction(-1), EListError);

  // From the stream's position on.
  TStringStream in("delete \"skipped\"\r\ndelete \"read\"\r\n");
  // 18 is the length of the first line with its CRLF (16 + 2), so reading starts at the second
  // line and replaces the four instructions held before.
  in.SetPosition(18);
  script.LoadFromStream(in);
  ASSERT_EQ(script.Count(), 1);
  EXPECT_EQ(script.GetInstruction(0)->GetExpression(), "read");

  // Loading nothing but blanks empties the script, and the preprocessor then reports itself empty.
  for (const char* empty : {"", "\r\n\r\n", "  \n\t\n"}) {
    TPreprocessor preprocessor;
    preprocessor.Script().AddInstruction();
    EXPECT_FALSE(preprocessor.IsEmpty());
    LoadFromText(preprocessor.Script(), empty);
    EXPECT_TRUE(preprocessor.IsEmpty()) << empty;
  }
}

TEST(PreprocessorScript, Files) {
  ostest::TempDir dir;
  const std::string file = dir / "preprocessor.pqf";
  TPreprocessorScript script;
  script.AddInstruction()->Assign(
      TPreprocessorInstruction::CreateWith(pitReplace, poRegularExpression, "\\2/\\1", "(\\d+)-(\\d+)").get());
  script.AddInstruction()->InstructionType = pitExecute;
  // The file holds the same CRLF text as the stream; backslashes in the texts are written as they
  // are, not doubled.
  script.SaveToFile(file);
  EXPECT_EQ(ostest::ReadFile(file), "replace +r \"(\\d+)-(\\d+)\" \"\\2/\\1\"\r\nexecute\r\n");

  TPreprocessorScript loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(SaveToText(loaded), SaveToText(script));

  // A missing file raises and leaves the script as it was.
  EXPECT_THROW(loaded.LoadFromFile(dir / "missing.pqf"), EFOpenError);
  EXPECT_EQ(loaded.Count(), 2);
  // A folder that does not exist raises EFCreateError.
  EXPECT_THROW(script.SaveToFile(dir / "no/such/folder.pqf"), EFCreateError);
}

// A save that cannot be written whole (here: the file size limit of the process) raises and
// leaves the old file as it was.
TEST(PreprocessorScript, FailedSaveKeepsTheOldFile) {
  ostest::TempDir dir;
  const std::string file = dir / "preprocessor.pqf";
  ostest::WriteFile(file, "delete \"old\"\r\n");
  // The lambda's result comes back as rc: 0 when the save raised, 1 when it succeeded, 2 when the
  // limit could not be set.
  const int rc = ostest::RunChild([&] {
    TPreprocessorScript script;
    // Each line is delete, the quoted 24-character text and CRLF, 35 bytes, so 200 lines make 7000
    // bytes, far over the 1024-byte limit.
    for (int i = 0; i < 200; ++i)
      script.AddInstruction()->Assign(TPreprocessorInstruction::CreateWith(pitDelete, 0, "", "a long enough expression").get());
    // With SIGXFSZ ignored, reaching the limit no longer ends the process; the write fails
    // instead, which the test expects the save to raise.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    try {
      script.SaveToFile(file);
    } catch (const Exception&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(rc, 0);
  // Both the bytes and the loaded script show the old file untouched.
  EXPECT_EQ(ostest::ReadFile(file), "delete \"old\"\r\n");
  TPreprocessorScript loaded;
  loaded.LoadFromFile(file);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.GetInstruction(0)->GetExpression(), "old");
}

}  // namespace
