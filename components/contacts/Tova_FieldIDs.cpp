/*
 * Turns field ids into canonical names and extended flags through the generated table, and texts
 * into ids through the generated word matcher. FieldIdOfName lower-cases and trims a text, then
 * matches from its start; the other lookups build on it and on GetFieldInfoById.
 */
#include "components/contacts/Tova_FieldIDs.h"

#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/kvrWordMatcher.h"
#include "components/contacts/FieldIds.table.h"
#include "components/contacts/FieldNames.lex.h"

// Building fails if the table's size and the id count disagree.
static_assert(FieldIdsCount == TovaFieldIDCount);

bool GetFieldInfoById(TTovaFieldID Id, std::string& Name, bool& Extended) {
  if (Id < 1 || Id > TovaFieldIDCount) {
    Name.clear();
    Extended = false;
    return false;
  }
  Name = FieldIds[Id][0];
  // The flag column is text, and only exactly "yes" counts as extended.
  Extended = FieldIds[Id][1] == "yes";
  return true;
}

std::string FieldNameOfId(TTovaFieldID Id) {
  std::string name;
  bool extended = false;
  GetFieldInfoById(Id, name, extended);
  return name;
}

TTovaFieldID FieldIdOfName(std::string_view Text) {
  const std::string lowered = Trim(LowerCase(Text));
  // Pos is 1-based, so matching starts at the first character, and the advanced Pos is discarded.
  int pos = 1;
  return MatchFieldName(lowered, pos);
}

std::string CanonicalFieldName(std::string_view Text) {
  const TTovaFieldID id = FieldIdOfName(Text);
  return id > 0 ? FieldNameOfId(id) : std::string(Text);
}

bool IsKnownFieldName(std::string_view Text) { return FieldIdOfName(Text) > 0; }

bool IsExtendedFieldNameEx(std::string_view Text, TTovaFieldID& Id) {
  Id = FieldIdOfName(Text);
  std::string name;
  bool extended = false;
  // An unknown text gives id 0, which GetFieldInfoById rejects, so the answer is false.
  return GetFieldInfoById(Id, name, extended) && extended;
}

bool IsExtendedFieldName(std::string_view Text) {
  TTovaFieldID id = 0;
  return IsExtendedFieldNameEx(Text, id);
}

TTovaFieldID MatchFieldName(std::string_view Text, int& Pos) {
  return WordMatchForward(FieldNames, Text, Pos, IsLetterOrDigit);
}
