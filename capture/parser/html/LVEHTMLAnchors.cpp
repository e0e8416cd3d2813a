/*
 * Decides whether a link's whole text is one entry of the anchor-label list, and which characters
 * separate such links on a line.
 */
#include "capture/parser/html/LVEHTMLAnchors.h"

#include "capture/parser/AnchorLabels.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

bool IsAnchorLabel(std::string_view Text) {
  const std::string lower = LowerCase(TrimView(Text));
  if (lower.empty()) return false;
  int pos = 1;
  // A hit counts only when the match consumes the whole lowered text; for a 5-character text, pos
  // must reach 6.
  return MatchAnchorLabel(lower, pos) > 0 && pos == static_cast<int>(lower.size()) + 1;
}

int MatchAnchorLabel(std::string_view Text, int& Position) {
  return WordMatchForward(AnchorLabels, Text, Position, IsLetterOrDigit);
}

bool IsAnchorSeparator(char C) {
  switch (static_cast<unsigned char>(C)) {
    case '-':
    case '|':
    case 166:  // broken bar
    case 172:  // not sign
    case 173:  // soft hyphen
    case 183:  // middle dot
      return true;
    default:
      return false;
  }
}
