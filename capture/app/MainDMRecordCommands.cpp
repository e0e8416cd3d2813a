/*
 * Record commands on the contacts table: filling a column from an expression, searching grid rows
 * for text, copying text into the name, a field or the address columns, and shifting one column's
 * values along the records. Single-record copy commands switch the table to edit only when it is
 * browsing, then post and refresh through one shared helper. Bulk commands wrap their work in
 * BeginTableUpdate and EndTableUpdate inside TryFinally, so the update bracket closes even when an
 * exception escapes. Searching rests on FindInText, which matches either a regular expression or
 * plain text with 1-based positions; RecordMatches applies it to the record the grid has focused.
 */
#include "capture/app/MainDMRecordCommands.h"

#include <functional>

#include "capture/app/FieldExpressions.h"
#include "capture/app/MainDM.h"
#include "capture/parser/preprocessor/FindSupport.h"
#include "components/records/CustomFields.h"
#include "components/records/ixoParserTypes.h"
#include "components/base/text/kvrCharClass.h"
#include "components/base/text/kvrRegExpr.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/memtable/memtable.h"

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching the character test as negative
// values.
bool IsWordChar(char c) { return IsLetterOrDigit(static_cast<unsigned char>(c)); }

// Every record's bookmark in table order, so that records can be reached by index.
std::vector<std::string> AllBookmarks(memtable::TMemTable& Table) {
  // The cursor is left at Eof, so callers that need their old position must restore it themselves.
  std::vector<std::string> marks;
  Table.First();
  while (!Table.Eof()) {
    marks.push_back(Table.GetBookmarkStr());
    Table.Next();
  }
  return marks;
}

// An insert or edit already under way is left as it is, so the new text lands in that record.
void EditIfBrowsing(memtable::TMemTable& Table) {
  if (Table.State() == dsBrowse) Table.Edit();
}

// Posts only when a change is pending, then refreshes both the table and the context display;
// every copy command ends here.
void PostAndRefresh(TdmMain& Module) {
  memtable::TMemTable& table = Module.tblContacts;
  if (table.State() == dsEdit || table.State() == dsInsert) table.Post();
  table.Refresh();
  Module.RefreshContextDisplay();
}

}  // namespace

// Field expressions resolve names through this list. Lookups ignore case, the first name added
// wins, and each entry carries its field as its object. Fillable fields' captions go in first, so
// an alias such as "First" is skipped when a caption already uses that name.
void BuildFillNameList(TdmMain& Module, TStringList& Names) {
  memtable::TMemTable& table = Module.tblContacts;
  Names.Clear();
  Names.SetCaseSensitive(false);
  auto add = [&](const std::string& name, memtable::TField* field) {
    if (field && Names.IndexOf(name) < 0) Names.AddObject(name, field);
  };
  for (int i = 0; i < table.FieldCount(); ++i) {
    memtable::TField& field = table.Fields(i);
    if (Module.GetFieldMeta(field).Fillable) add(Module.GetFieldCaption(field), &field);
  }
  add("First", table.FindField("FirstName"));
  add("Middle", table.FindField("MiddleName"));
  add("Last", table.FindField("LastName"));
  add("St", table.FindField("State"));
  add("Address", table.FindField("Address1"));
  if (TCustomFieldsManager* custom = Module.GetCustomFields()) {
    for (int n = 0; n < custom->GetSlotCount(); ++n) {
      TCustomFieldSlot* slot = custom->GetSlot(n);
      if (!slot || !slot->InUse()) continue;
      auto* field = dynamic_cast<memtable::TField*>(slot->Field());
      // When the slot's field is not a table field, the column named after the slot index is used
      // instead; if that is missing too, add ignores the null.
      if (!field) field = table.FindField("CustomSlot_" + std::to_string(n));
      // Both spellings name the same field; for example, slot 2 is reachable as Custom2 and as
      // Custom_2.
      add("Custom" + std::to_string(n), field);
      add("Custom_" + std::to_string(n), field);
    }
  }
}

void FillField(TdmMain& Module, memtable::TField& Target, std::string_view Expression, bool SelectedOnly,
               bool OnlyBlank) {
  Module.BeginTableUpdate();
  TryFinally(
      [&] {
        Module.PostPendingEdit();
        std::vector<std::string> marks;
        if (SelectedOnly) Module.GetSelectedBookmarks(marks);
        TStringList names;
        BuildFillNameList(Module, names);
        // The lookup ignores its first two arguments and searches only the list it is handed,
        // which here is names.
        const TFieldExpressionLookup lookup = [](void*, memtable::TMemTable&, const std::string& name,
                                                 const TStringList* list) -> memtable::TField* {
          const int index = list->IndexOf(name);
          return index < 0 ? nullptr : static_cast<memtable::TField*>(list->Objects(index));
        };
        FillRecords(Module.tblContacts, Target, OnlyBlank, Expression, &names, lookup, nullptr, marks,
                    SelectedOnly);
      },
      [&] {
        Module.RefreshContextDisplay();
        Module.EndTableUpdate();
      });
}

// Position comes back 1-based and is 0 when nothing matches. The plain branch compares SearchText
// against an upper-cased subject unless fpMatchCase is set, so SearchText must already be upper
// case for a case-insensitive search.
bool FindInText(std::string_view Text, const TFindParameters& Parameters, int FromPos, int& Position,
                int& Length) {
  Position = 0;
  Length = 0;
  if (Parameters.Options & fpRegularExpression) {
    if (Text.empty() || !Parameters.RegExpr) return false;
    TkvrRegExpr& re = *Parameters.RegExpr;
    re.SetInputString(Text);
    const int size = static_cast<int>(Text.size());
    // Start positions below 1 are raised to 1. After a rejected whole-word match, the search
    // resumes one character past that match's start, so overlapping matches are still tried.
    int from = FromPos < 1 ? 1 : FromPos;
    while (from <= size && re.ExecPos(from)) {
      const int pos = re.MatchPos(0);
      const int len = re.MatchLen(0);
      bool accept = true;
      if (Parameters.Options & fpWholeWords) {
        const int last = pos + len - 1;  // 1-based position of the match's last character
        // Text is 0-based, so Text[pos - 1] is the match's first character and Text[pos - 2] the
        // one before it. For example, "cat" in "concat" matches at pos 4, where 'c' and 'n' are
        // both word characters, so the match is rejected.
        const bool startOk = pos == 1 || len == 0 || !IsWordChar(Text[pos - 1]) || !IsWordChar(Text[pos - 2]);
        // last >= size means the match runs to the end of the text, which always counts as a word
        // boundary.
        const bool endOk = last >= size || len == 0 || !IsWordChar(Text[last - 1]) || !IsWordChar(Text[last]);
        accept = startOk && endOk;
      }
      if (accept) {
        Position = pos;
        Length = len;
        return true;
      }
      from = pos + 1;
    }
    return false;
  }
  const std::string subject = (Parameters.Options & fpMatchCase) ? std::string(Text) : UpperCase(Text);
  // An empty search text never matches in the plain branch.
  if (Parameters.SearchText.empty()) return false;
  Position = (Parameters.Options & fpWholeWords) ? PosWholeWord(Parameters.SearchText, subject, FromPos)
                                                  : Pos(Parameters.SearchText, subject, FromPos);
  if (Position <= 0) {
    Position = 0;
    return false;
  }
  Length = static_cast<int>(Parameters.SearchText.size());
  return true;
}

// Returns the index of the first field that contains a match, or -1 if none does; null entries are
// skipped, and each field is searched from its start.
int RecordMatches(const TFindParameters& Parameters, const std::vector<memtable::TField*>& Fields) {
  for (size_t i = 0; i < Fields.size(); ++i) {
    int pos = 0, len = 0;
    if (Fields[i] && FindInText(Fields[i]->AsString(), Parameters, 1, pos, len)) return static_cast<int>(i);
  }
  return -1;
}

// Rows are visited by focusing them in the grid, so RecordMatches reads the focused row's fields.
// A Start outside the range becomes 0. The nested TryFinally blocks undo the grid update, table
// update, context-refresh suspension and busy state in reverse order.
bool SearchGridRecords(TdmMain& Module, IGridSearchView& Grid, const TFindParameters& Parameters,
                       TFindState& State, const std::vector<memtable::TField*>& Fields, int32_t Start,
                       memtable::TField** HitField) {
  const int32_t count = Grid.GetRecordCount();
  if (count <= 0) return false;
  if (Start < 0 || Start >= count) Start = 0;
  const int32_t remembered = Grid.GetFocusedRecordIndex();
  Grid.FocusRecord(Start);
  IMainForm* form = MainFormIntf();
  if (form) form->BeginBusy();
  bool found = false;
  TryFinally(
      [&] {
        Module.BeginContextRefreshSuspend();
        TryFinally(
            [&] {
              Module.BeginTableUpdate();
              TryFinally(
                  [&] {
                    Grid.BeginUpdate();
                    TryFinally(
                        [&] {
                          auto step = [&](int32_t index) {
                            // The index wraps at both ends, so each row is visited exactly once;
                            // for example, with count 3 and Start 1 moving down, the order is 1,
                            // 2, 0.
                            if (Parameters.Upwards) return index == 0 ? count - 1 : index - 1;
                            return index == count - 1 ? 0 : index + 1;
                          };
                          int32_t index = Start;
                          // Every matching row is selected. Focus goes to the first hit, or back
                          // to the original row when nothing matched; State and HitField are left
                          // unchanged.
                          if (Parameters.SelectAll) {
                            Grid.ClearSelection();
                            int32_t first = -1;
                            do {
                              Grid.FocusRecord(index);
                              if (RecordMatches(Parameters, Fields) >= 0) {
                                // The grid follows the table only while its controls are on.
                                Module.EndTableUpdate();
                                Grid.SelectFocusedRecord();
                                Module.BeginTableUpdate();
                                if (first < 0) first = index;
                              }
                              index = step(index);
                            } while (index != Start);
                            found = first >= 0;
                            Grid.FocusRecord(found ? first : remembered);
                          } else {
                            // Stops at the first match and stores its row in State.LastRow and its
                            // field in HitField. The Start row is tested first, so starting at a
                            // previous hit finds that same hit again.
                            do {
                              Grid.FocusRecord(index);
                              const int field = RecordMatches(Parameters, Fields);
                              if (field >= 0) {
                                found = true;
                                State.LastRow = index;
                                if (HitField) *HitField = Fields[static_cast<size_t>(field)];
                                break;
                              }
                              index = step(index);
                            } while (index != Start);
                            // Any earlier selection is cleared so that only the hit ends up
                            // selected; with no hit, the original focus returns.
                            Grid.ClearSelection();
                            if (found) {
                              Grid.FocusRecord(index);
                              Grid.SelectFocusedRecord();
                            } else {
                              Grid.FocusRecord(remembered);
                            }
                          }
                        },
                        [&] { Grid.EndUpdate(); });
                  },
                  [&] { Module.EndTableUpdate(); });
            },
            [&] { Module.EndContextRefreshSuspend(); });
      },
      [&] {
        if (form) form->EndBusy();
      });
  return found;
}

void CopyToName(TdmMain& Module, std::string_view Text) {
  // Each of the five name columns is overwritten, and a part the parser did not find becomes
  // blank.
  TixoParserName name;
  name.SetAsString(Text);
  memtable::TMemTable& table = Module.tblContacts;
  EditIfBrowsing(table);
  table.FieldByName("Prefix").SetAsString(name.Pre);
  table.FieldByName("FirstName").SetAsString(name.First);
  table.FieldByName("MiddleName").SetAsString(name.Middle);
  table.FieldByName("LastName").SetAsString(name.Last);
  table.FieldByName("Suffix").SetAsString(name.GetSuffix());
  PostAndRefresh(Module);
}

void CopyToField(TdmMain& Module, std::string_view Text, memtable::TField& Field) {
  EditIfBrowsing(Module.tblContacts);
  Field.SetAsString(Text);
  PostAndRefresh(Module);
}

void CopyToAddress(TdmMain& Module, std::string_view Text) {
  std::vector<std::string> lines;
  std::string line;
  // The loop runs one step past the end so the last line is also flushed. CR LF counts as one
  // break, and a lone CR or LF as one each: "A\r\nB\nC" gives A, B, C, and only A and B are
  // stored.
  for (size_t i = 0; i <= Text.size(); ++i) {
    if (i == Text.size() || Text[i] == '\r' || Text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (i + 1 < Text.size() && Text[i] == '\r' && Text[i + 1] == '\n') ++i;
    } else {
      line += Text[i];
    }
  }
  memtable::TMemTable& table = Module.tblContacts;
  EditIfBrowsing(table);
  table.FieldByName("Address1").SetAsString(lines.size() > 0 ? lines[0] : std::string());
  table.FieldByName("Address2").SetAsString(lines.size() > 1 ? lines[1] : std::string());
  PostAndRefresh(Module);
}

// Moves each value one record along, in table order. Going forward over A, B, C gives blank, A, B;
// with Direction below 0 it gives B, C, blank. The value pushed past the end is lost.
void ShiftColumn(TdmMain& Module, memtable::TField& Field, int Direction) {
  memtable::TMemTable& table = Module.tblContacts;
  Module.PostPendingEdit();
  Module.BeginTableUpdate();
  const std::string here = table.GetBookmarkStr();
  TryFinally(
      [&] {
        std::vector<std::string> marks = AllBookmarks(table);
        std::string carried;
        auto visit = [&](const std::string& mark) {
          table.SetBookmarkStr(mark);
          const std::string old = Field.AsString();
          table.Edit();
          Field.SetAsString(carried);
          table.Post();
          carried = old;
        };
        if (Direction < 0) {
          for (auto it = marks.rbegin(); it != marks.rend(); ++it) visit(*it);
        } else {
          for (const std::string& mark : marks) visit(mark);
        }
      },
      [&] {
        // Returns to the record that was current before the shift, but only if its bookmark is
        // still valid.
        if (!here.empty() && table.BookmarkValid(memtable::TMemTable::StrToBookmark(here))) table.SetBookmarkStr(here);
        Module.EndTableUpdate();
      });
}
