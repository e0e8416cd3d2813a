/*
 * Turns the regular-expression engine's numeric fault codes into readable messages for
 * TkvrRegExpr, and escapes literal text for use inside an expression. ErrorMsg adds a common
 * prefix to the text that FaultText looks up. EscapeRegExprText passes the metacharacter test to
 * the shared escaping helper, which adds the backslashes.
 */
#include "components/base/text/kvrRegExpr.h"

#include "components/base/text/kvrStrUtils.h"

namespace {

// Maps each engine code to its fixed text. Two codes share "Unmatched ()", and any code without a
// case falls to "Unknown error".
const char* FaultText(int errorCode) {
  switch (errorCode) {
    case reeCompNullArgument: return "Null Argument";
    case reeCompRegexpTooBig: return "Regexp Too Big";
    case reeCompParseRegTooManyBrackets: return "Too Many ()";
    case reeCompParseRegUnmatchedBrackets: return "Unmatched ()";
    case reeCompParseRegUnmatchedBrackets2: return "Unmatched ()";
    case reeCompParseRegJunkOnEnd: return "Junk On End";
    case reePlusStarOperandCouldBeEmpty: return "*+ Operand Could Be Empty";
    case reeNestedSQP: return "Nested *?+";
    case reeBadHexDigit: return "Bad Hex Digit";
    case reeInvalidRange: return "Invalid [] Range";
    case reeParseAtomTrailingBackSlash: return "Parse Atom Trailing \\";
    case reeNoHexCodeAfterBSlashX: return "No Hex Code After \\x";
    case reeHexCodeAfterBSlashXTooBig: return "Hex Code After \\x Is Too Big";
    case reeUnmatchedSqBrackets: return "Unmatched []";
    case reeInternalUrp: return "Internal Urp";
    case reeQPSBFollowsNothing: return "?+*{ Follows Nothing";
    case reeTrailingBackSlash: return "Trailing \\";
    case reeParseAtomInternalDisaster: return "ParseAtom Internal Disaster";
    case reeBRACESArgTooBig: return "BRACES Argument Too Big";
    case reeBracesMinParamGreaterMax: return "BRACE Min Param Greater then Max";
    case reeUnclosedComment: return "Unclosed (?#Comment)";
    case reeComplexBracesNotImplemented: return "Complex Braces Not Implemented";
    case reeUrecognizedModifier: return "Urecognized Modifier";
    case reeBadLinePairedSeparator: return "LinePairedSeparator must contain two different chars or no chars at all";
    case reeRegRepeatCalledInappropriately: return "RegRepeat Called Inappropriately";
    case reeMatchPrimMemoryCorruption: return "MatchPrim Memory Corruption";
    case reeMatchPrimCorruptedPointers: return "MatchPrim Corrupted Pointers";
    case reeNoExpression: return "Not Assigned Expression Property";
    case reeCorruptedProgram: return "Corrupted Program";
    case reeNoInputStringSpecified: return "No Input String Specified";
    case reeOffsetMustBeGreaterThen0: return "Offset Must Be Greater Then 0";
    case reeExecNextWithoutExec: return "ExecNext Without Exec[Pos]";
    case reeGetInputStringWithoutInputString: return "GetInputString Without InputString";
    case reeDumpCorruptedOpcode: return "Corrupted Opcode";
    case reeLoopStackExceeded: return "Loop Stack Exceeded";
    case reeLoopWithoutEntry: return "Loop Without LoopEntry !";
    case reeBadPCodeImported: return "Bad p-code imported";
    // A runaway expression stopped by the engine's step limit.
    case reeMatchLimit: return "Match Limit Exceeded";
    default: return "Unknown error";
  }
}

// These are the thirteen bytes that need a backslash; every other byte except the backslash is
// copied unescaped, letters and digits included.
bool IsRegExprMetaChar(unsigned char c) {
  switch (c) {
    case '$': case '(': case ')': case '*': case '+': case '.': case '?': case '[':
    case ']': case '^': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string TkvrRegExpr::ErrorMsg(int errorCode) {
  // reeOk gets its own text without the prefix. Every other code, known or not, gets the common
  // prefix; for example, reeInvalidRange gives "Regular expression error: Invalid [] Range".
  if (errorCode == reeOk) return "No errors";
  return std::string("Regular expression error: ") + FaultText(errorCode);
}

// Example: "a.b(c)" becomes "a\.b\(c\)", so the expression matches exactly that text and nothing
// wider.
std::string EscapeRegExprText(std::string_view text) {
  // The backslash is the escape character itself, so it is escaped too.
  return EscapeMatchingChars(text, IsRegExprMetaChar, '\\');
}
