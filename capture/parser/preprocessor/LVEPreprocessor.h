#pragma once
// The user's preprocessing script: an ordered list of instructions, each finding a literal text
// or a regular expression and preserving, replacing, deleting, inserting or trimming around
// what it finds; the script's text form (".pqf" files, one instruction per line); and the run
// of a script over one text, on the caller's thread or on a preprocessing thread of its own.
//
// Texts are single-byte Windows-1252 strings with 1-based positions.
//
// The capture engine runs a copy of the user's script (Clone) through
// TPreprocessor::RunThreadedAndWait: the text goes in, and the processed text comes out, or the
// message of the failure that ended the script (a malformed expression, a runaway match).

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "components/base/text/kvrRegExpr.h"
#include "platform/classes.h"
#include "platform/exception.h"
#include "platform/stream.h"

// Instruction types, as stored; the keyword of each in a script line is in parentheses.
enum TPreprocessorInstructionType : uint8_t {
  pitPreserve = 0,      // ("preserve") every match becomes finished text, unchanged
  pitExecute = 1,       // ("execute") ends a block: the next block works on its result
  pitReplace = 2,       // ("replace") every match becomes the argument
  pitDelete = 3,        // ("delete") every match goes
  pitDeleteData = 4,    // ("delete_data") every match goes, and the rest of its line after the block
  pitInsertBefore = 5,  // ("insert_before") the argument before every match
  pitInsertAfter = 6,   // ("insert_after") the argument after every match
  pitTrimBefore = 7,    // ("trim_before") the unprocessed text before the first match goes
  pitTrimAfter = 8,     // ("trim_after") the unprocessed text after the last match goes
};

// Option flags of an instruction.
constexpr uint8_t poRegularExpression = 1;  // the expression is a regular expression, not a literal
constexpr uint8_t poMatchCase = 2;

// One instruction with the matcher it owns. The matcher works in multi-line mode (m on), "."
// does not match line breaks (s off), extended Cyrillic ranges are off (r), and letter case is
// ignored unless poMatchCase is set. Setting the expression or the options recompiles, which
// only prepares the pattern: a malformed regular expression raises ERegExpr when the
// instruction first runs.
class TPreprocessorInstruction : public TPersistent {
public:
  TPreprocessorInstruction();
  ~TPreprocessorInstruction() override;

  static std::unique_ptr<TPreprocessorInstruction> CreateWith(uint8_t InstructionType, uint8_t Options,
                                                              std::string_view Argument,
                                                              std::string_view Expression);

  // From another instruction: type, argument, options and expression. Any other source is
  // the base's conversion error.
  void Assign(const TPersistent* Source) override;

  const std::string& GetExpression() const { return FExpression; }
  void SetExpression(std::string_view Value);
  uint8_t Options() const { return FOptions; }
  void SetOptions(uint8_t Value);
  // The pattern given to the matcher: the expression itself for a regular expression, else
  // the expression escaped so that it matches literally.
  const std::string& CompiledPattern() const { return FCompiledPattern; }
  TkvrRegExpr& Matcher() { return *FMatcher; }

  // Case modifier from the options, pattern from the expression.
  void Compile();

  uint8_t InstructionType = pitPreserve;
  // The replacement or inserted text (replace, insert_before, insert_after).
  std::string Argument;

private:
  uint8_t FOptions = 0;
  std::string FExpression;
  std::string FCompiledPattern;
  std::unique_ptr<TkvrRegExpr> FMatcher;
};

// The instructions of a script in their order of execution.
class TPreprocessorScript : public TPersistent {
public:
  TPreprocessorScript() = default;
  ~TPreprocessorScript() override;

  void Clear();
  // Appends a new empty instruction.
  TPreprocessorInstruction* AddInstruction();
  // EListError for an index outside 0..Count-1.
  TPreprocessorInstruction* GetInstruction(int Index) const;
  int Count() const { return static_cast<int>(FInstructions.size()); }

  // From another script: a copy of each of its instructions in order. Any other source is
  // ignored.
  void Assign(const TPersistent* Source) override;

  // File errors (EFOpenError, EFCreateError, ...) reach the caller. Saving writes a new file
  // beside the old one and renames it over it, so a failed save leaves the old file whole.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  // Replaces the script with the instructions of the stream's lines, from its position to its
  // end (CR LF, CR or LF end a line); lines that make no instruction are skipped silently.
  void LoadFromStream(TStream& Stream);
  // One line per instruction, each ended by CR LF.
  void SaveToStream(TStream& Stream) const;

private:
  std::vector<std::unique_ptr<TPreprocessorInstruction>> FInstructions;
};

// ---- The script line format ----

// Double quote, the text with its double quotes doubled, double quote.
std::string QuoteScriptArgument(std::string_view Text);
// The line of an instruction: "execute"; or the keyword, a blank, the options ("+r +m ", "+r ",
// "+m " or nothing), the quoted expression and, for replace, insert_before and insert_after,
// a blank and the quoted argument. Empty for an unknown type.
std::string InstructionToScriptLine(const TPreprocessorInstruction& Instruction);
// The instruction a script line makes, or null when it makes none.
std::unique_ptr<TPreprocessorInstruction> ParseScriptLine(std::string_view Line);
// The keyword at pos of a lower-cased line, not followed by a letter or digit: 1 replace,
// 2 delete, 3 delete_data, 4 preserve, 5 execute, 6 insert_before, 7 insert_after,
// 8 trim_before, 9 trim_after, with pos after it. 0 for none, pos past the letters and digits
// at it or one on.
int MatchScriptKeyword(std::string_view LowerLine, int& Pos);

// ---- Running a script ----

// One piece of the text of the block being run. A finished segment is the result of an
// instruction of the block and is left alone by the block's later instructions.
struct TDocumentSegment {
  std::string Text;
  bool Finished = false;
  // The delete_data instruction whose match this segment stands for; null otherwise.
  const TPreprocessorInstruction* DeletedData = nullptr;
};

// A failure of a script run on the preprocessing thread, raised on the waiting thread with the
// failure's message.
VELMORA_EXCEPTION(EPreprocessorError, Exception);

class TPreprocessor;

// What a threaded run delivers: the processed text, or the message of the error that ended it.
struct TPreprocessorOutcome {
  bool Failed = false;
  std::string Text;
};

// Called on the preprocessing thread once the run has ended, whatever its outcome; the last
// thing the thread does with the preprocessor.
using TPreprocessorCompletion = std::function<void(TPreprocessor* Sender, const TPreprocessorOutcome& Outcome)>;

// One threaded run. The thread starts at once; the handle waits for it when destroyed, so the
// preprocessor and whatever the completion routine reports into outlive the run.
class TPreprocessorThread {
public:
  TPreprocessorThread(TPreprocessor& Preprocessor, std::string Text, TPreprocessorCompletion Completion);
  ~TPreprocessorThread();
  TPreprocessorThread(const TPreprocessorThread&) = delete;
  TPreprocessorThread& operator=(const TPreprocessorThread&) = delete;

private:
  static void Execute(TPreprocessor& Preprocessor, const std::string& Text, const TPreprocessorCompletion& Completion);
  std::thread FThread;
};

class TPreprocessor : public TPersistent {
public:
  TPreprocessor();
  ~TPreprocessor() override;

  VELMORA_NEW_INSTANCE(TPreprocessor)

  // From another preprocessor: a copy of its script. Any other source is the base's
  // conversion error.
  void Assign(const TPersistent* Source) override;
  // A copy of the script, of this preprocessor's own class.
  std::unique_ptr<TPreprocessor> Clone() const;

  TPreprocessorScript& Script() { return FScript; }
  const TPreprocessorScript& Script() const { return FScript; }
  // True when the script holds no instruction: there is nothing to run.
  virtual bool IsEmpty() const;

  // Runs the script over the text on the caller's thread. ERegExpr from a malformed or
  // runaway expression stops the run and passes on.
  virtual std::string Execute(const std::string& Text);

  // Runs Execute over the text on a preprocessing thread of its own and reports to Completion
  // there. One run at a time per preprocessor: it must stay unchanged, and alive, until the
  // handle is destroyed.
  std::unique_ptr<TPreprocessorThread> RunThreaded(const std::string& Text, TPreprocessorCompletion Completion);

  // Runs the script over the text on a preprocessing thread and waits for the run to end. The
  // wait ends as soon as the run does, and meanwhile wakes every 50 ms to call Pump (when set),
  // which keeps the program alive during a long script. The run is waited for to its end
  // whatever Pump raises; the first error of Pump is then passed on.
  TPreprocessorOutcome RunThreadedAndWait(const std::string& Text, const std::function<void()>& Pump);

  // RunThreadedAndWait pumping the calls queued for the main thread when called on it. The
  // processed text, or EPreprocessorError with the failure's message.
  std::string RunAndWait(const std::string& Text);

private:
  std::string RunBlock(const std::string& Text, int First, int Last);
  void SplitSegments(TPreprocessorInstruction& Instruction);
  void TrimBefore(TPreprocessorInstruction& Instruction);
  void TrimAfter(TPreprocessorInstruction& Instruction);
  void DropLinesAfterDeletedData();
  std::string JoinSegments() const;

  TPreprocessorScript FScript;
  std::list<TDocumentSegment> FSegments;
};

// The replacement text for the matcher's current match: "&" is the whole match, "\0".."\9" a
// group (nothing for a group that took no part or does not exist), "\n" CR LF, "\t" TAB, "\f"
// form feed, "\xHH" the byte HH (not 0), "\U" / "\L" upper / lower case from here, "\E" or "\e"
// no case change, "\u" / "\l" the next character upper / lower case, and a backslash before
// any other character that character. Case changes touch A-Z and a-z only.
std::string ExpandReplacementTemplate(const TRegExpr& Matcher, std::string_view Template);
