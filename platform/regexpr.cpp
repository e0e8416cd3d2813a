/*
 * Implements TRegExpr on the 8-bit PCRE2 engine. The setters store the expression and modifiers
 * and drop the translated program through Invalidate. Compile builds a TProgram lazily, holding
 * the code, the match data and a match context with step and memory limits. ExecPos runs it and
 * copies the engine's offsets into FStart/FEnd, which the Match accessors read. Every fault goes
 * through Error, which takes its text from the virtual ErrorMsg. FEngineMessage carries the
 * engine's wording for one fault only.
 */
#include "platform/regexpr.h"

// This must be defined before pcre2.h is included, so that the unsuffixed names resolve to the
// 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <new>

namespace {

// Backtracking memory one execution may use, in KiB.
constexpr unsigned HeapLimitKiB = 64 * 1024;

// The expression class's code for a fault the engine found while translating.
int CodeOfCompileFault(int pcreError) {
  // Compile-time PCRE2 codes are mapped to the class's codes; any code not listed becomes
  // reeCompUnsupported.
  switch (pcreError) {
    case PCRE2_ERROR_END_BACKSLASH:
    case PCRE2_ERROR_END_BACKSLASH_C:
      return reeTrailingBackSlash;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
      return reeBracesMinParamGreaterMax;
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
      return reeBRACESArgTooBig;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
      return reeUnmatchedSqBrackets;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
      return reeInvalidRange;
    case PCRE2_ERROR_QUANTIFIER_INVALID:
      return reeQPSBFollowsNothing;
    case PCRE2_ERROR_INTERNAL_UNEXPECTED_REPEAT:
    case PCRE2_ERROR_INTERNAL_CODE_OVERFLOW:
      return reeInternalUrp;
    case PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY:
    case PCRE2_ERROR_INVALID_HYPHEN_IN_OPTIONS:
      return reeUrecognizedModifier;
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_MISSING_CONDITION_CLOSING:
      return reeCompParseRegUnmatchedBrackets;
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
      return reeCompParseRegUnmatchedBrackets2;
    case PCRE2_ERROR_NULL_PATTERN:
      return reeCompNullArgument;
    case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
      return reeUnclosedComment;
    case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_HEAP_FAILED:
    case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
    case PCRE2_ERROR_PATTERN_STRING_TOO_LONG:
      return reeCompRegexpTooBig;
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_OCTAL_BYTE_TOO_BIG:
      return reeHexCodeAfterBSlashXTooBig;
    case PCRE2_ERROR_INVALID_HEXADECIMAL:
      return reeBadHexDigit;
    case PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS:
      return reeNoHexCodeAfterBSlashX;
    case PCRE2_ERROR_TOO_MANY_CAPTURES:
      return reeCompParseRegTooManyBrackets;
    default:
      return reeCompUnsupported;
  }
}

// A result that is not positive, whether an error or an empty text, gives an empty string, so
// ErrorMsg falls back to its numbered text.
std::string EngineMessage(int pcreError) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(pcreError, buffer, sizeof buffer);
  return n > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n)) : std::string();
}

// The 1-based place of the opening bracket of capturing group `number`, counted in the order
// the brackets stand; the expression's length when it is not found. Only the reporting of a
// fault uses it, so a rough reading of the syntax is enough.
int PlaceOfGroup(std::string_view p, int number) {
  const size_t n = p.size();
  int count = 0;
  size_t i = 0;
  while (i < n) {
    const char c = p[i];
    // An escape skips two bytes, and \Q...\E is skipped whole, so brackets inside it are not
    // counted.
    if (c == '\\') {
      if (i + 1 < n && p[i + 1] == 'Q') {
        const size_t end = p.find("\\E", i + 2);
        i = end == std::string_view::npos ? n : end + 2;
      } else {
        i += 2;
      }
      continue;
    }
    // A leading ^ and a first ] are literal in a class, and [:name:] is skipped so its ] does not
    // close the class.
    if (c == '[') {
      size_t j = i + 1;
      if (j < n && p[j] == '^') ++j;
      if (j < n && p[j] == ']') ++j;
      while (j < n && p[j] != ']') {
        if (p[j] == '\\') {
          j += 2;
        } else if (p[j] == '[' && j + 1 < n && p[j + 1] == ':') {
          const size_t end = p.find(":]", j + 2);
          j = end == std::string_view::npos ? j + 1 : end + 2;
        } else {
          ++j;
        }
      }
      i = j + 1;
      continue;
    }
    if (c == '(') {
      bool capturing;
      // (?# comments are skipped. Named groups (?<n>, (?P<n> and (?'n' count. Look-behinds (?<=
      // and (?<!, like other (? forms, do not. Example: in "(a)(?:b)(?<n>c)", group 2 opens at
      // index 8, so the result is 9.
      if (i + 1 < n && p[i + 1] == '?') {
        const char k = i + 2 < n ? p[i + 2] : '\0';
        const char k2 = i + 3 < n ? p[i + 3] : '\0';
        if (k == '#') {
          const size_t end = p.find(')', i);
          i = end == std::string_view::npos ? n : end + 1;
          continue;
        }
        capturing = (k == '<' && k2 != '=' && k2 != '!') || (k == 'P' && k2 == '<') || k == '\'';
      } else {
        // (*VERB) constructs are not groups.
        capturing = !(i + 1 < n && p[i + 1] == '*');
      }
      if (capturing && ++count == number) return static_cast<int>(i) + 1;
    }
    ++i;
  }
  return static_cast<int>(n);
}

}  // namespace

// Owns the three engine objects. Copying is deleted so that each object is freed once, by the
// destructor.
struct TRegExpr::TProgram {
  pcre2_code* Code = nullptr;
  pcre2_match_data* MatchData = nullptr;
  pcre2_match_context* MatchContext = nullptr;

  TProgram() = default;
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  ~TProgram() {
    pcre2_match_context_free(MatchContext);
    pcre2_match_data_free(MatchData);
    pcre2_code_free(Code);
  }
};

// FStart/FEnd have no initializer, so the constructor must clear them.
TRegExpr::TRegExpr() { ClearMatch(); }

TRegExpr::~TRegExpr() = default;

void TRegExpr::Invalidate() {
  FProgram.reset();
  ClearMatch();
}

void TRegExpr::ClearMatch() {
  std::fill(std::begin(FStart), std::end(FStart), -1L);
  std::fill(std::begin(FEnd), std::end(FEnd), -1L);
  FMatchCount = -1;
}

// Only a real change drops the program; setting the same value keeps the translated code.
void TRegExpr::SetModifierI(bool value) {
  if (value != FModifierI) {
    FModifierI = value;
    Invalidate();
  }
}

void TRegExpr::SetModifierR(bool value) {
  if (value != FModifierR) {
    FModifierR = value;
    Invalidate();
  }
}

void TRegExpr::SetModifierS(bool value) {
  if (value != FModifierS) {
    FModifierS = value;
    Invalidate();
  }
}

void TRegExpr::SetModifierM(bool value) {
  if (value != FModifierM) {
    FModifierM = value;
    Invalidate();
  }
}

void TRegExpr::SetExpression(std::string_view value) {
  FExpression.assign(value);
  Invalidate();
}

// The program is kept because only the text changed, but the old offsets would point into the new
// text, so they are cleared.
void TRegExpr::SetInputString(std::string_view value) {
  FInputString.assign(value);
  FHasInput = true;
  ClearMatch();
}

void TRegExpr::Compile() {
  // A program exists only while the expression and modifiers are unchanged since translation.
  if (FProgram) return;
  if (FExpression.empty()) Error(reeNoExpression);

  // NEVER_UTF also makes a (*UTF) at the start of the pattern a fault, so the text is always read
  // byte by byte.
  uint32_t options = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
  if (FModifierI) options |= PCRE2_CASELESS;
  if (FModifierS) options |= PCRE2_DOTALL;
  // Without m, "$" is the end of the text only, not also the place before a last line break.
  options |= FModifierM ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;

  // With unknown escapes taken literally the engine would also take a trailing backslash as
  // one; it is a fault of the expression.
  const size_t kept = FExpression.find_last_not_of('\\');
  // Counts the run of trailing backslashes: "ab\\\" has 3, which is odd, so the last one escapes
  // nothing. "ab\\" has 2, an escaped backslash. Inside \Q a backslash is literal, so that case is
  // left to the engine.
  const size_t backslashes = FExpression.size() - (kept == std::string::npos ? 0 : kept + 1);
  if (backslashes % 2 == 1 && FExpression.find("\\Q") == std::string::npos) {
    FEngineMessage = "\\ at end of pattern";
    // The position is one past the last byte: 4 for the 3-byte "ab\".
    Error(reeTrailingBackSlash, static_cast<int>(FExpression.size()) + 1);
  }

  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) throw std::bad_alloc();
  // ANYCRLF makes ^, $ and "." treat CR LF, LF and a lone CR as line ends. The bsr setting does
  // the same for \R.
  pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  pcre2_set_bsr(context, PCRE2_BSR_ANYCRLF);
  // A backslash before a letter without a meaning stands for the letter, as users of this
  // expression syntax are used to.
  pcre2_set_compile_extra_options(context, PCRE2_EXTRA_BAD_ESCAPE_IS_LITERAL);
  int pcreError = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FExpression.data()), FExpression.size(),
                                   options, &pcreError, &errorOffset, context);
  pcre2_compile_context_free(context);
  if (code == nullptr) {
    FEngineMessage = EngineMessage(pcreError);
    // The engine's offset is 0-based; the class reports 1-based positions.
    Error(CodeOfCompileFault(pcreError), static_cast<int>(errorOffset) + 1);
  }

  // The code is owned by program before any later throw, so the Error and bad_alloc paths below
  // free it.
  auto program = std::make_unique<TProgram>();
  program->Code = code;
  uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  // The count excludes group 0, so 15 groups would need 16 slots. Up to 14 are accepted, and a
  // 15th is reported at its opening bracket.
  if (captures >= static_cast<uint32_t>(NSUBEXP)) {
    FEngineMessage = "more than 14 groups";
    Error(reeCompParseRegTooManyBrackets, PlaceOfGroup(FExpression, NSUBEXP));
  }
  program->MatchData = pcre2_match_data_create_from_pattern(code, nullptr);
  program->MatchContext = pcre2_match_context_create(nullptr);
  if (program->MatchData == nullptr || program->MatchContext == nullptr) throw std::bad_alloc();
  // The match and depth limits share one step budget. The heap limit is in KiB, so 64 MiB.
  pcre2_set_match_limit(program->MatchContext, MatchStepLimit);
  pcre2_set_depth_limit(program->MatchContext, MatchStepLimit);
  pcre2_set_heap_limit(program->MatchContext, HeapLimitKiB);
  // FProgram is set only after every step has succeeded, so a failed Compile leaves it null and
  // the next execution retries.
  FProgram = std::move(program);
}

bool TRegExpr::Exec(std::string_view inputString) {
  SetInputString(inputString);
  return ExecPos(1);
}

bool TRegExpr::ExecPos(int offset) {
  // Clearing first means a false result or a throw leaves every group at -1.
  ClearMatch();
  if (!FHasInput) Error(reeNoInputStringSpecified);
  if (offset < 1) Error(reeOffsetMustBeGreaterThen0);
  Compile();
  // An offset of size+1 is allowed so an empty match at the very end can be found. For "abc",
  // offset 4 searches at byte 3, and offset 5 returns false.
  if (static_cast<size_t>(offset) > FInputString.size() + 1) return false;

  const int rc = pcre2_match(FProgram->Code, reinterpret_cast<PCRE2_SPTR>(FInputString.data()),
                             FInputString.size(), static_cast<PCRE2_SIZE>(offset - 1), 0,
                             FProgram->MatchData, FProgram->MatchContext);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) {
    FEngineMessage = EngineMessage(rc);
    // Error never returns, so the cases cannot fall through. Limit and memory faults become
    // reeMatchLimit, and any other engine fault becomes reeCorruptedProgram.
    switch (rc) {
      case PCRE2_ERROR_MATCHLIMIT:
      case PCRE2_ERROR_DEPTHLIMIT:
      case PCRE2_ERROR_HEAPLIMIT:
      case PCRE2_ERROR_NOMEMORY:
        Error(reeMatchLimit);
      default:
        Error(reeCorruptedProgram);
    }
  }
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FProgram->MatchData);
  // rc is the highest pair the engine set plus one; 0 would mean the vector filled up. The result
  // is capped at NSUBEXP either way.
  const int pairs = std::min(rc == 0 ? NSUBEXP : rc, NSUBEXP);
  FMatchCount = 0;
  for (int i = 0; i < pairs; ++i) {
    // Groups that took no part stay at -1, and FMatchCount ends as the highest group that did.
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    FStart[i] = static_cast<long>(ovector[2 * i]);
    // The end is clamped to the start, so a length can never come out negative.
    FEnd[i] = static_cast<long>(std::max(ovector[2 * i + 1], ovector[2 * i]));
    FMatchCount = i;
  }
  return true;
}

int TRegExpr::SubExprMatchCount() const { return FMatchCount; }

// Stored offsets are 0-based; callers get 1-based positions.
int TRegExpr::MatchPos(int idx) const {
  if (idx < 0 || idx >= NSUBEXP || FStart[idx] < 0) return -1;
  return static_cast<int>(FStart[idx]) + 1;
}

int TRegExpr::MatchLen(int idx) const {
  if (idx < 0 || idx >= NSUBEXP || FStart[idx] < 0) return -1;
  return static_cast<int>(FEnd[idx] - FStart[idx]);
}

std::string_view TRegExpr::MatchView(int idx) const {
  if (idx < 0 || idx >= NSUBEXP || FStart[idx] < 0) return {};
  return std::string_view(FInputString).substr(static_cast<size_t>(FStart[idx]),
                                               static_cast<size_t>(FEnd[idx] - FStart[idx]));
}

std::string TRegExpr::Match(int idx) const { return std::string(MatchView(idx)); }

std::string TRegExpr::ErrorMsg(int errorCode) {
  if (!FEngineMessage.empty()) return FEngineMessage;
  return "Regular expression fault " + std::to_string(errorCode);
}

void TRegExpr::Error(int errorCode, int compilerErrorPos) {
  std::string message = ErrorMsg(errorCode);
  FEngineMessage.clear();
  if (errorCode < 1000) {
    message += " (pos " + std::to_string(compilerErrorPos) + ")";
  } else {
    compilerErrorPos = 0;
  }
  throw ERegExpr(std::move(message), errorCode, compilerErrorPos);
}
