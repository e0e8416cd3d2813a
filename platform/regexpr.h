#pragma once
// Regular expressions in the shape the system's code expects of its expression class: modifiers
// set one by one, an expression compiled when it is first executed (or on request), an input
// text, execution from a 1-based position, and the start, length and text of groups 0 to 14 of
// the last match. Faults raise ERegExpr through the overridable ErrorMsg, so that a derived
// class gives them its own texts.
//
// Texts are single-byte Windows-1252 strings; the engine reads them one byte per character
// (no UTF), letter case is folded for A-Z only, and \w, \d, \s are the ASCII classes. A line
// ends at CR LF, LF or a lone CR. A match that runs away (catastrophic backtracking) stops at a
// fixed step limit and raises reeMatchLimit instead of running for minutes.

#include <memory>
#include <string>
#include <string_view>

#include "platform/exception.h"

// Fault codes. Below 1000 a fault found while translating the expression (the message then
// carries its position); from 1000 a fault found while executing.
enum : int {
  reeOk = 0,
  reeCompNullArgument = 100,
  reeCompRegexpTooBig = 101,
  reeCompParseRegTooManyBrackets = 102,
  reeCompParseRegUnmatchedBrackets = 103,
  reeCompParseRegUnmatchedBrackets2 = 104,
  reeCompParseRegJunkOnEnd = 105,
  reePlusStarOperandCouldBeEmpty = 106,
  reeNestedSQP = 107,
  reeBadHexDigit = 108,
  reeInvalidRange = 109,
  reeParseAtomTrailingBackSlash = 110,
  reeNoHexCodeAfterBSlashX = 111,
  reeHexCodeAfterBSlashXTooBig = 112,
  reeUnmatchedSqBrackets = 113,
  reeInternalUrp = 114,
  reeQPSBFollowsNothing = 115,
  reeTrailingBackSlash = 116,
  reeParseAtomInternalDisaster = 119,
  reeBRACESArgTooBig = 122,
  reeBracesMinParamGreaterMax = 124,
  reeUnclosedComment = 125,
  reeComplexBracesNotImplemented = 126,
  reeUrecognizedModifier = 127,
  reeBadLinePairedSeparator = 128,
  // A construct the engine refuses that has no code of its own (a reference to a group the
  // expression lacks, a look-behind of varying length, ...).
  reeCompUnsupported = 199,
  reeRegRepeatCalledInappropriately = 1000,
  reeMatchPrimMemoryCorruption = 1001,
  reeMatchPrimCorruptedPointers = 1002,
  reeNoExpression = 1003,
  reeCorruptedProgram = 1004,
  reeNoInputStringSpecified = 1005,
  reeOffsetMustBeGreaterThen0 = 1006,
  reeExecNextWithoutExec = 1007,
  reeGetInputStringWithoutInputString = 1008,
  reeDumpCorruptedOpcode = 1011,
  reeModifierUnsupported = 1013,
  reeLoopStackExceeded = 1014,
  reeLoopWithoutEntry = 1015,
  // The match took more steps (or more backtracking memory) than the engine allows.
  reeMatchLimit = 1100,
  reeBadPCodeImported = 2000,
};

// The fault of an expression: the message built by ErrorMsg, the code, and for a translation
// fault the 1-based position in the expression where it was found (0 otherwise).
class ERegExpr : public Exception {
public:
  ERegExpr(std::string message, int errorCode, int compilerErrorPos)
      : Exception(std::move(message)), ErrorCode(errorCode), CompilerErrorPos(compilerErrorPos) {}
  const char* ClassName() const override { return "ERegExpr"; }

  int ErrorCode;
  int CompilerErrorPos;
};

class TRegExpr {
public:
  // Groups 0 (the whole match) to 14.
  static constexpr int NSUBEXP = 15;
  // Backtracking steps a match may take from one starting place before the execution fails
  // with reeMatchLimit: about 0.1 s of the worst backtracking, and far more than an ordinary
  // expression needs (a search through a long text counts afresh at every starting place).
  static constexpr unsigned MatchStepLimit = 5'000'000;

  TRegExpr();
  virtual ~TRegExpr();
  TRegExpr(const TRegExpr&) = delete;
  TRegExpr& operator=(const TRegExpr&) = delete;

  // i: letter case ignored (off). r: extended Cyrillic ranges (on); it changes nothing for
  // Windows-1252 text. s: "." also matches line breaks (on). m: "^" and "$" also match at the
  // line breaks inside the text (off). A change takes effect at the next translation, which
  // the next execution makes.
  bool ModifierI() const { return FModifierI; }
  void SetModifierI(bool value);
  bool ModifierR() const { return FModifierR; }
  void SetModifierR(bool value);
  bool ModifierS() const { return FModifierS; }
  void SetModifierS(bool value);
  bool ModifierM() const { return FModifierM; }
  void SetModifierM(bool value);

  const std::string& Expression() const { return FExpression; }
  // Takes the text; it is translated at the next execution or Compile.
  void SetExpression(std::string_view value);

  // The text executions search; empty before one is set.
  const std::string& InputString() const { return FInputString; }
  void SetInputString(std::string_view value);

  // Translates the expression now, when it has not been since it or a modifier changed.
  // Faults: reeNoExpression for an empty expression, else the translation fault at its place.
  void Compile();

  // Sets the input and searches it from its start.
  bool Exec(std::string_view inputString);
  // Searches the input for the first match that starts at or after offset (1-based). False
  // when there is none, also for an offset beyond the end plus one; an offset below 1 raises
  // reeOffsetMustBeGreaterThen0, no input reeNoInputStringSpecified.
  bool ExecPos(int offset = 1);

  // After a match: the highest group that took part (0 when only the whole match); -1 after a
  // failed search or before any.
  int SubExprMatchCount() const;
  // 1-based start, length and text of a group of the last match; -1, -1 and the empty text for
  // a group that took no part, that the expression lacks, or outside 0..14.
  int MatchPos(int idx) const;
  int MatchLen(int idx) const;
  std::string Match(int idx) const;
  // The same text without a copy; valid until the input changes.
  std::string_view MatchView(int idx) const;

  // The text of a fault code. This one gives the engine's own words for the last fault it
  // reported, else "Regular expression fault N"; derived classes give the program's texts.
  virtual std::string ErrorMsg(int errorCode);

protected:
  // Raises ERegExpr with ErrorMsg(code), followed by " (pos N)" for a translation fault.
  [[noreturn]] void Error(int errorCode, int compilerErrorPos = 0);

private:
  struct TProgram;
  void Invalidate();
  void ClearMatch();

  std::string FExpression;
  std::string FInputString;
  bool FHasInput = false;
  bool FModifierI = false;
  bool FModifierR = true;
  bool FModifierS = true;
  bool FModifierM = false;
  std::unique_ptr<TProgram> FProgram;  // null until translated, and again after any change
  // Byte offsets of the last match, NSUBEXP pairs; -1 for a group that took no part.
  long FStart[NSUBEXP];
  long FEnd[NSUBEXP];
  int FMatchCount = -1;
  std::string FEngineMessage;
};
