#include "components/lexicons/zanColumnHeaders.h"

#include <algorithm>

#include "components/lexicons/ColumnHeaders.lex.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"

int MatchColumnHeader(std::string_view Text, int& Pos) {
  return WordMatchForward(ColumnHeaders, Text, Pos, IsLetterOrDigit);
}

int ClassifyColumnHeader(std::string_view Cell) {
  std::string text(Cell);
  std::replace(text.begin(), text.end(), '-', ' ');
  std::replace(text.begin(), text.end(), '_', ' ');
  text = LowerCase(CollapseBlanks(text));
  if (text.empty()) return chNone;
  int pos = MatchCharsAt8(text, 1, 'c', 'o', 'n', 't', 'a', 'c', 't', ' ') ? 9 : 1;
  const int code = MatchColumnHeader(text, pos);
  // The label ends on the last character or leaves one after it, which the boundary rule
  // makes a character that is no letter or digit (a colon, a full stop).
  if (code > 0 && pos >= static_cast<int>(text.size())) return code;
  return chNone;
}

bool IsColumnHeaderRow(std::span<const std::string> Cells, std::vector<int>& Codes) {
  Codes.assign(Cells.size(), chNone);
  int counted = 0;
  int known = 0;
  for (size_t i = 0; i < Cells.size(); ++i) {
    const std::string_view cell = TrimView(Cells[i]);
    if (cell.empty()) continue;
    ++counted;
    Codes[i] = ClassifyColumnHeader(cell);
    if (Codes[i] > 0) ++known;
  }
  // At least half: two of four is a header row, one of three is data.
  return counted > 0 && 2 * known >= counted;
}
