/*
 * Runs preprocessor scripts over a text. Each instruction keeps a matcher compiled from its
 * expression and options. A script holds the instructions and reads or writes them one per line.
 * The preprocessor cuts the script at execute instructions into blocks, and each block's output is
 * the next block's input. Within a block the text lives as a list of segments: splitting
 * instructions cut unfinished segments at their matches into finished ones, and trim instructions
 * keep one match and drop unfinished segments on one side; then lines after deleted data are
 * dropped and the segments joined. A thread class runs a preprocessor and hands its outcome to a
 * completion, and the wait helpers pump the main thread's queue until the outcome arrives.
 */
#include "capture/parser/preprocessor/LVEPreprocessor.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <utility>

#include "capture/parser/ScriptKeywords.lex.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/mainthread.h"

namespace {

// The keyword of each instruction type, by type code; execute writes no options or texts.
constexpr const char* InstructionKeywords[] = {
    "preserve", "execute", "replace", "delete", "delete_data",
    "insert_before", "insert_after", "trim_before", "trim_after",
};
// InstructionToScriptLine returns an empty line for a type at or past this count, and SaveToStream
// then writes nothing for that instruction.
constexpr int InstructionTypeCount = static_cast<int>(std::size(InstructionKeywords));

// The instruction type of each keyword-matcher code (index 0 unused).
constexpr uint8_t TypeOfKeywordCode[] = {
    0, pitReplace, pitDelete, pitDeleteData, pitPreserve, pitExecute,
    pitInsertBefore, pitInsertAfter, pitTrimBefore, pitTrimAfter,
};

// The types whose second quoted text is written by InstructionToScriptLine and read by
// ParseScriptLine.
bool TakesArgument(uint8_t type) {
  return type == pitReplace || type == pitInsertBefore || type == pitInsertAfter;
}

// Every type but execute and the two trims; SplitSegments cuts segments at each match of these.
bool IsSplittingType(uint8_t type) {
  return type == pitPreserve || type == pitReplace || type == pitDelete || type == pitDeleteData ||
         type == pitInsertBefore || type == pitInsertAfter;
}

char AsciiUpper(char c) { return static_cast<char>(UpperAsciiChar(static_cast<unsigned char>(c))); }
char AsciiLower(char c) { return static_cast<char>(LowerAsciiChar(static_cast<unsigned char>(c))); }

// Walks a replacement template once, handing every output character to out. The count and the
// writing of ExpandReplacementTemplate both run this walk, so they cannot disagree.
template <class Out>
void WalkTemplate(const TRegExpr& matcher, std::string_view t, Out&& out) {
  enum { keep, upper, lower } mode = keep, once = keep;
  auto put = [&](char c) {
    const auto rule = once != keep ? once : mode;
    once = keep;
    out(rule == upper ? AsciiUpper(c) : rule == lower ? AsciiLower(c) : c);
  };
  auto putText = [&](std::string_view s) {
    for (char c : s) put(c);
  };
  const size_t n = t.size();
  size_t i = 0;
  while (i < n) {
    const char c = t[i++];
    // '&' inserts the whole match, like "\0".
    if (c == '&') {
      putText(matcher.MatchView(0));
      continue;
    }
    if (c != '\\') {
      put(c);
      continue;
    }
    // A backslash at the end of the template is written as itself.
    if (i == n) {
      put('\\');
      break;
    }
    const char d = t[i++];
    switch (d) {
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        putText(matcher.MatchView(d - '0'));
        break;
      // "\n" writes a CR LF pair, two characters.
      case 'n':
        put('\r');
        put('\n');
        break;
      case 't':
        put('\t');
        break;
      case 'f':
        put('\f');
        break;
      // Needs exactly two hex digits with a value other than zero: "\x41" writes 'A'. Otherwise
      // only 'x' is written, and the following characters are read as plain text, so "\x00" writes
      // "x00".
      case 'x': {
        const int hi = i < n ? HexDigitValue(static_cast<unsigned char>(t[i])) : -1;
        const int lo = i + 1 < n ? HexDigitValue(static_cast<unsigned char>(t[i + 1])) : -1;
        if (hi >= 0 && lo >= 0 && hi * 16 + lo != 0) {
          put(static_cast<char>(hi * 16 + lo));
          i += 2;
        } else {
          put('x');
        }
        break;
      }
      case 'U': mode = upper; break;
      case 'L': mode = lower; break;
      case 'E': case 'e': mode = keep; break;
      case 'u': once = upper; break;
      case 'l': once = lower; break;
      // Any other escaped character is written as itself: "\\" gives a backslash and "\&" an
      // ampersand.
      default:
        put(d);
        break;
    }
  }
}

// Where a search goes on after an empty match at p: one character further, or past a CR LF
// pair as a whole, since between its CR and its LF is no line end ("$" would match there).
int StepPast(std::string_view text, int p) {
  // p is 1-based, so p - 1 is the 0-based index of the match. In "a\r\nb", an empty match at p =
  // 2, the CR, moves the search to 4.
  return text.substr(static_cast<size_t>(p - 1)).starts_with("\r\n") ? p + 2 : p + 1;
}

// The text of a line-break-ended first line removed, down to the line break's last character:
// "a\r\nb" gives "\nb", "a\rb" "\rb", "a\nb" "\nb"; a text without a line break becomes empty.
void DropFirstLine(std::string& text) {
  const size_t brk = text.find_first_of("\r\n");
  if (brk == std::string::npos) {
    text.clear();
    return;
  }
  const bool pair = text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n';
  // For a CR LF pair one character fewer is erased, so the LF stays as the first character.
  text.erase(0, pair ? brk + 1 : brk);
}

}  // namespace

// ---- TPreprocessorInstruction ----

TPreprocessorInstruction::TPreprocessorInstruction() : FMatcher(std::make_unique<TkvrRegExpr>()) {
  // The modifiers are set before the first Compile so that compilation uses them; only the case
  // modifier changes later, in Compile.
  FMatcher->SetModifierM(true);
  FMatcher->SetModifierS(false);
  FMatcher->SetModifierR(false);
  Compile();
}

TPreprocessorInstruction::~TPreprocessorInstruction() = default;

// Argument and options are stored before SetExpression, which compiles, so the single compilation
// sees the given options.
std::unique_ptr<TPreprocessorInstruction> TPreprocessorInstruction::CreateWith(
    uint8_t InstructionType, uint8_t Options, std::string_view Argument, std::string_view Expression) {
  auto result = std::make_unique<TPreprocessorInstruction>();
  result->Argument.assign(Argument);
  result->FOptions = Options;
  result->SetExpression(Expression);
  result->InstructionType = InstructionType;
  return result;
}

// Fields are copied and the matcher is compiled anew rather than copied. Any other source type
// goes to TPersistent::Assign.
void TPreprocessorInstruction::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TPreprocessorInstruction*>(Source)) {
    InstructionType = other->InstructionType;
    Argument = other->Argument;
    FOptions = other->FOptions;
    FExpression = other->FExpression;
    Compile();
    return;
  }
  TPersistent::Assign(Source);
}

void TPreprocessorInstruction::SetExpression(std::string_view Value) {
  FExpression.assign(Value);
  Compile();
}

void TPreprocessorInstruction::SetOptions(uint8_t Value) {
  FOptions = Value;
  Compile();
}

// Case is ignored unless poMatchCase is set. Without poRegularExpression the expression is escaped
// so that it matches as literal text. Each setter calls this, which keeps the matcher in step with
// FExpression and FOptions.
void TPreprocessorInstruction::Compile() {
  FMatcher->SetModifierI((FOptions & poMatchCase) == 0);
  FCompiledPattern = (FOptions & poRegularExpression) != 0 ? FExpression : EscapeRegExprText(FExpression);
  FMatcher->SetExpression(FCompiledPattern);
}

// ---- TPreprocessorScript ----

TPreprocessorScript::~TPreprocessorScript() { Clear(); }

void TPreprocessorScript::Clear() { FInstructions.clear(); }

TPreprocessorInstruction* TPreprocessorScript::AddInstruction() {
  FInstructions.push_back(std::make_unique<TPreprocessorInstruction>());
  return FInstructions.back().get();
}

// Raises a list index error for an index outside 0 to Count() - 1.
TPreprocessorInstruction* TPreprocessorScript::GetInstruction(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return FInstructions[static_cast<size_t>(Index)].get();
}

// Returns early for the same script, since Clear would otherwise destroy the instructions about to
// be copied. A source that is not a script is ignored.
void TPreprocessorScript::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TPreprocessorScript*>(Source);
  if (other == nullptr || other == this) return;
  Clear();
  for (const auto& instruction : other->FInstructions) AddInstruction()->Assign(instruction.get());
}

void TPreprocessorScript::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromStream(file);
}

void TPreprocessorScript::SaveToFile(const std::string& FileName) const {
  TStringStream text;
  SaveToStream(text);
  WriteStringToFile(FileName, text.DataString());
}

// Empty lines are skipped, and lines that ParseScriptLine rejects are dropped without error. For
// "a\r\n\r\nb" the lines are "a", "" and "b".
void TPreprocessorScript::LoadFromStream(TStream& Stream) {
  std::string text;
  ReadStringFromStream(Stream, 0, text);
  Clear();
  const std::string_view all(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(start, end - start);
    if (!line.empty()) {
      if (auto instruction = ParseScriptLine(line)) FInstructions.push_back(std::move(instruction));
    }
    // CR LF is one line end, a lone CR or LF another.
    start = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

// Each line is ended by CR LF. Instructions whose line is empty are not written, so saving and
// loading again drops them.
void TPreprocessorScript::SaveToStream(TStream& Stream) const {
  for (const auto& instruction : FInstructions) {
    const std::string line = InstructionToScriptLine(*instruction);
    if (!line.empty()) WriteStringToStream(Stream, line + "\r\n");
  }
}

// ---- The script line format ----

std::string QuoteScriptArgument(std::string_view Text) { return QuoteString(Text, '"'); }

// The line is the keyword, "+r " and "+m " as set, the quoted expression, then for replace and the
// inserts the quoted argument. A case-sensitive regular-expression replace of "a" by "b" gives:
// replace +r +m "a" "b".
std::string InstructionToScriptLine(const TPreprocessorInstruction& Instruction) {
  const uint8_t type = Instruction.InstructionType;
  if (type >= InstructionTypeCount) return {};
  if (type == pitExecute) return "execute";
  std::string line = InstructionKeywords[type];
  line += ' ';
  const bool regular = (Instruction.Options() & poRegularExpression) != 0;
  const bool matchCase = (Instruction.Options() & poMatchCase) != 0;
  if (regular) line += "+r ";
  if (matchCase) line += "+m ";
  line += QuoteScriptArgument(Instruction.GetExpression());
  if (TakesArgument(type)) {
    line += ' ';
    line += QuoteScriptArgument(Instruction.Argument);
  }
  return line;
}

int MatchScriptKeyword(std::string_view LowerLine, int& Pos) {
  return WordMatchForward(ScriptKeywords, LowerLine, Pos, IsLetterOrDigit);
}

// Positions are 1-based. The keyword and options are read from the lower-cased copy, so their case
// does not matter; the quoted texts are taken from Line with the same positions, so their case
// stays. An unknown keyword gives null.
std::unique_ptr<TPreprocessorInstruction> ParseScriptLine(std::string_view Line) {
  const std::string lower = LowerCase(Line);
  const int len = static_cast<int>(Line.size());
  int pos = 1;
  SkipBlanks(lower, pos);
  const int code = MatchScriptKeyword(lower, pos);
  if (code <= 0 || code >= static_cast<int>(std::size(TypeOfKeywordCode))) return nullptr;
  const uint8_t type = TypeOfKeywordCode[code];
  if (type == pitExecute) {
    auto execute = std::make_unique<TPreprocessorInstruction>();
    execute->InstructionType = pitExecute;
    return execute;
  }

  // Options: "+r" / "-r" set or clear the regular-expression flag, "+m", "+c" / "-m", "-c" the
  // match-case flag; a sign before another letter takes the letter without effect. The scan
  // ends on the character before the first double quote.
  uint8_t options = 0;
  // at(p) reads the 1-based position p. The loop stops when the next character is a double quote.
  // For `replace +r "a" "b"` the scan takes "+r" and stops on the blank before the first quote,
  // which SkipBlanks then passes.
  auto at = [&](int p) { return lower[static_cast<size_t>(p - 1)]; };
  while (pos < len && at(pos + 1) != '"') {
    const char c = at(pos);
    if (c == '+' || c == '-') {
      const char letter = at(pos + 1);
      uint8_t flag = 0;
      if (letter == 'r') flag = poRegularExpression;
      else if (letter == 'm' || letter == 'c') flag = poMatchCase;
      // A sign followed by an unknown letter takes both characters with a flag of 0: "+x" ORs in
      // nothing and "-x" clears nothing. A sign before a non-letter advances one character like
      // any other character.
      if (flag != 0 || (letter >= 'a' && letter <= 'z')) {
        if (c == '+') options |= flag;
        else options &= static_cast<uint8_t>(~flag);
        pos += 2;
        continue;
      }
    }
    ++pos;
  }

  SkipBlanks(Line, pos);
  std::string expression;
  if (!ExtractQuotedAt(Line, pos, expression, '"')) return nullptr;
  std::string argument;
  if (TakesArgument(type)) {
    // The result of the second extraction is not checked, so a line with room after the expression
    // but no second quoted text still gives an instruction.
    if (pos >= len) return nullptr;  // no room for the second text
    SkipBlanks(Line, pos);
    ExtractQuotedAt(Line, pos, argument, '"');
  }
  return TPreprocessorInstruction::CreateWith(type, options, argument, expression);
}

// ---- Running a script ----

TPreprocessor::TPreprocessor() = default;
TPreprocessor::~TPreprocessor() = default;

void TPreprocessor::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TPreprocessor*>(Source)) {
    FScript.Assign(&other->FScript);
    return;
  }
  TPersistent::Assign(Source);
}

// NewInstance makes an object of this object's own class, so a derived preprocessor clones as its
// own type; Assign then copies the script.
std::unique_ptr<TPreprocessor> TPreprocessor::Clone() const {
  std::unique_ptr<TPersistent> made = NewInstance();
  std::unique_ptr<TPreprocessor> copy(static_cast<TPreprocessor*>(made.release()));
  copy->Assign(this);
  return copy;
}

bool TPreprocessor::IsEmpty() const { return FScript.Count() == 0; }

// Instructions between execute instructions form one block, and each block runs on the previous
// block's output. For [replace, execute, delete] the blocks are [0, 1) and [2, 3). Leading or
// repeated executes form no block, and a script without other instructions returns Text unchanged.
std::string TPreprocessor::Execute(const std::string& Text) {
  std::string result = Text;
  const int count = FScript.Count();
  int first = 0;
  while (first < count) {
    if (FScript.GetInstruction(first)->InstructionType == pitExecute) {
      ++first;
      continue;
    }
    int last = first;
    while (last < count && FScript.GetInstruction(last)->InstructionType != pitExecute) ++last;
    result = RunBlock(result, first, last);
    first = last;
  }
  FSegments.clear();
  return result;
}

// The block starts from a single unfinished segment holding the whole text. Instructions with an
// empty expression are skipped.
std::string TPreprocessor::RunBlock(const std::string& Text, int First, int Last) {
  FSegments.clear();
  FSegments.push_back(TDocumentSegment{Text, false, nullptr});
  for (int i = First; i < Last; ++i) {
    TPreprocessorInstruction& instruction = *FScript.GetInstruction(i);
    if (instruction.GetExpression().empty()) continue;
    const uint8_t type = instruction.InstructionType;
    if (IsSplittingType(type)) {
      SplitSegments(instruction);
    } else if (type == pitTrimBefore) {
      TrimBefore(instruction);
    } else if (type == pitTrimAfter) {
      TrimAfter(instruction);
    }
  }
  DropLinesAfterDeletedData();
  return JoinSegments();
}

// In each unfinished, non-empty segment, the text before each match becomes an unfinished segment
// inserted before it, and the match becomes a finished segment with the instruction's text.
// Finished segments are never searched again, so later instructions see only text that earlier
// ones left. Deleting "\d" from "a1b2" gives "a", "", "b", "" and then "ab" when joined.
void TPreprocessor::SplitSegments(TPreprocessorInstruction& Instruction) {
  TkvrRegExpr& matcher = Instruction.Matcher();
  const uint8_t type = Instruction.InstructionType;
  const bool expand = (Instruction.Options() & poRegularExpression) != 0;
  auto it = FSegments.begin();
  while (it != FSegments.end()) {
    if (it->Finished || it->Text.empty()) {
      ++it;
      continue;
    }
    const std::string text = std::move(it->Text);
    const int len = static_cast<int>(text.size());
    matcher.SetInputString(text);
    // textPos: the first character not yet handed to a segment; searchPos: where the next
    // search starts, one further than textPos after an empty match so that it cannot recur.
    int textPos = 1;
    int searchPos = 1;
    bool matched = false;
    // No search starts past the last character, so an empty match at the very end is not taken.
    while (searchPos <= len && matcher.ExecPos(searchPos)) {
      matched = true;
      const int p = matcher.MatchPos(0);
      const int n = matcher.MatchLen(0);
      if (p > textPos) FSegments.insert(it, TDocumentSegment{Copy(text, textPos, p - textPos), false, nullptr});
      TDocumentSegment result{std::string(), true, nullptr};
      const std::string_view m = matcher.MatchView(0);
      switch (type) {
        case pitPreserve:
          result.Text = m;
          break;
        case pitReplace:
          result.Text = expand ? ExpandReplacementTemplate(matcher, Instruction.Argument) : Instruction.Argument;
          break;
        case pitInsertBefore:
          result.Text = expand ? ExpandReplacementTemplate(matcher, Instruction.Argument) : Instruction.Argument;
          result.Text += m;
          break;
        case pitInsertAfter:
          result.Text = m;
          result.Text += expand ? ExpandReplacementTemplate(matcher, Instruction.Argument) : Instruction.Argument;
          break;
        case pitDeleteData:
          result.DeletedData = &Instruction;
          break;
        default:  // delete
          break;
      }
      FSegments.insert(it, std::move(result));
      textPos = p + n;
      // After an empty match at p = 3, textPos stays 3 so no text is skipped, while searchPos
      // moves to 4, or to 5 past a CR LF.
      searchPos = n > 0 ? textPos : StepPast(text, p);
    }
    // With no match the text goes back unchanged; with the whole text consumed the now empty
    // segment is removed; otherwise it keeps the rest after the last match.
    if (!matched) {
      it->Text = text;
      ++it;
    } else if (textPos > len) {
      it = FSegments.erase(it);
    } else {
      it->Text = Copy(text, textPos, len - textPos + 1);
      ++it;
    }
  }
}

// Only the first unfinished segment with a match counts. It becomes that match, finished, and the
// text after the match becomes a new unfinished segment behind it. The text before the match and
// every unfinished segment before it are dropped, while finished ones stay.
void TPreprocessor::TrimBefore(TPreprocessorInstruction& Instruction) {
  TkvrRegExpr& matcher = Instruction.Matcher();
  for (auto it = FSegments.begin(); it != FSegments.end(); ++it) {
    if (it->Finished || it->Text.empty()) continue;
    if (!matcher.Exec(it->Text)) continue;
    const int len = static_cast<int>(it->Text.size());
    const int p = matcher.MatchPos(0);
    const int n = matcher.MatchLen(0);
    // Inserted only when text follows the match: p + n <= len.
    if (p + n <= len) FSegments.insert(std::next(it), TDocumentSegment{Copy(it->Text, p + n, len - (p + n) + 1), false, nullptr});
    it->Text = matcher.Match(0);
    it->Finished = true;
    for (auto before = FSegments.begin(); before != it;) {
      before = before->Finished ? std::next(before) : FSegments.erase(before);
    }
    return;
  }
}

// Works from the last segment backwards. The last unfinished segment with a match keeps that
// match, finished; the text before it becomes an unfinished segment in front, and the text after
// the match and every later unfinished segment are dropped.
void TPreprocessor::TrimAfter(TPreprocessorInstruction& Instruction) {
  TkvrRegExpr& matcher = Instruction.Matcher();
  for (auto it = FSegments.end(); it != FSegments.begin();) {
    --it;
    if (it->Finished || it->Text.empty()) continue;
    const int len = static_cast<int>(it->Text.size());
    // The match that starts furthest right, overlapping matches included.
    matcher.SetInputString(it->Text);
    int p = 0;
    int n = 0;
    // Searching again from one past each match start also finds overlapping matches; "ab" in
    // "abab" is found at 1 and 3, so p = 3. The search runs up to len + 1 so that an empty match
    // at the end counts.
    for (int from = 1; from <= len + 1 && matcher.ExecPos(from);
         from = matcher.MatchLen(0) > 0 ? matcher.MatchPos(0) + 1 : StepPast(it->Text, matcher.MatchPos(0))) {
      p = matcher.MatchPos(0);
      n = matcher.MatchLen(0);
    }
    if (p == 0) continue;
    const std::string text = std::move(it->Text);
    if (p > 1) FSegments.insert(it, TDocumentSegment{Copy(text, 1, p - 1), false, nullptr});
    it->Text = Copy(text, p, n);
    it->Finished = true;
    for (auto after = std::next(it); after != FSegments.end();) {
      after = after->Finished ? std::next(after) : FSegments.erase(after);
    }
    return;
  }
}

// The segment after a deleted-data segment loses its first line up to its line break, unless it is
// deleted data too: "  x\r\nnext" becomes "\nnext". The loop then moves past that segment, so each
// segment is trimmed at most once.
void TPreprocessor::DropLinesAfterDeletedData() {
  auto it = FSegments.begin();
  while (it != FSegments.end()) {
    auto next = std::next(it);
    if (it->DeletedData == nullptr || next == FSegments.end()) {
      it = next;
      continue;
    }
    if (next->DeletedData == nullptr) {
      DropFirstLine(next->Text);
      it = std::next(next);
    } else {
      it = next;
    }
  }
}

std::string TPreprocessor::JoinSegments() const {
  size_t total = 0;
  for (const TDocumentSegment& segment : FSegments) total += segment.Text.size();
  std::string result;
  result.reserve(total);
  for (const TDocumentSegment& segment : FSegments) result += segment.Text;
  return result;
}

// ---- The preprocessing thread ----

TPreprocessorThread::TPreprocessorThread(TPreprocessor& Preprocessor, std::string Text,
                                         TPreprocessorCompletion Completion)
    : FThread([&Preprocessor, text = std::move(Text), completion = std::move(Completion)] {
        // The preprocessor is held by reference and must outlive the thread; the text and
        // completion are moved into the thread.
        Execute(Preprocessor, text, completion);
      }) {}

TPreprocessorThread::~TPreprocessorThread() {
  // Destroying the handle waits for the run to end.
  if (FThread.joinable()) FThread.join();
}

// Any exception from the run becomes a failed outcome carrying its message. The completion runs on
// this worker thread, for success and failure alike; its exceptions are swallowed, since an
// exception leaving a thread function ends the program.
void TPreprocessorThread::Execute(TPreprocessor& Preprocessor, const std::string& Text,
                                  const TPreprocessorCompletion& Completion) {
  TPreprocessorOutcome outcome;
  try {
    outcome.Text = Preprocessor.Execute(Text);
  } catch (const Exception& e) {
    outcome.Failed = true;
    outcome.Text = e.Message;
  } catch (const std::exception& e) {
    outcome.Failed = true;
    outcome.Text = e.what();
  } catch (...) {
    outcome.Failed = true;
    outcome.Text = "The preprocessor script failed.";
  }
  if (!Completion) return;
  try {
    Completion(&Preprocessor, outcome);
  } catch (...) {
    // Nothing on this thread can take it; the completion reports through its own state.
  }
}

std::unique_ptr<TPreprocessorThread> TPreprocessor::RunThreaded(const std::string& Text,
                                                                TPreprocessorCompletion Completion) {
  return std::make_unique<TPreprocessorThread>(*this, Text, std::move(Completion));
}

// Waits in 50 ms steps; after each step that has not finished, Pump runs with the lock released so
// that the completion can take it. The first exception from Pump is kept and rethrown only after
// the thread has been joined.
TPreprocessorOutcome TPreprocessor::RunThreadedAndWait(const std::string& Text, const std::function<void()>& Pump) {
  // What the preprocessing thread hands to the waiting one. Declared before the handle, so
  // that the run has ended before it goes.
  struct {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
    TPreprocessorOutcome Outcome;
  } wait;
  auto thread = RunThreaded(Text, [&wait](TPreprocessor*, const TPreprocessorOutcome& Outcome) {
    std::lock_guard<std::mutex> guard(wait.Lock);
    wait.Outcome = Outcome;
    wait.Done = true;
    wait.Changed.notify_all();
  });
  std::exception_ptr pumpFailure;
  {
    std::unique_lock<std::mutex> lock(wait.Lock);
    while (!wait.Done) {
      wait.Changed.wait_for(lock, std::chrono::milliseconds(50));
      if (wait.Done || !Pump) continue;
      lock.unlock();
      // The run must be waited for whatever a queued call does, since it borrows this script.
      try {
        Pump();
      } catch (...) {
        if (!pumpFailure) pumpFailure = std::current_exception();
      }
      lock.lock();
    }
  }
  // Joins the thread before the wait record goes out of scope.
  thread.reset();
  if (pumpFailure) std::rethrow_exception(pumpFailure);
  return std::move(wait.Outcome);
}

std::string TPreprocessor::RunAndWait(const std::string& Text) {
  std::function<void()> pump;
  // On the main thread, pending main-thread calls are processed while waiting so they do not
  // stall; elsewhere nothing is pumped. A failed outcome is raised as EPreprocessorError with its
  // message.
  if (mainthread::IsMainThread()) pump = [] { mainthread::ProcessPending(); };
  TPreprocessorOutcome outcome = RunThreadedAndWait(Text, pump);
  if (outcome.Failed) throw EPreprocessorError(outcome.Text);
  return std::move(outcome.Text);
}

// ---- Replacement templates ----

std::string ExpandReplacementTemplate(const TRegExpr& Matcher, std::string_view Template) {
  size_t length = 0;
  WalkTemplate(Matcher, Template, [&](char) { ++length; });
  std::string result(length, '\0');
  size_t at = 0;
  WalkTemplate(Matcher, Template, [&](char c) { result[at++] = c; });
  return result;
}
