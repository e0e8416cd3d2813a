/*
 * Parses a template once into a chain of literal and field nodes, which the expression owns and
 * links in template order, then evaluates that chain against the table's current record.
 * FillRecords builds one expression and walks either the bookmarks or the whole table, editing,
 * evaluating and posting each record in turn.
 */
#include "capture/app/FieldExpressions.h"

#include "components/base/text/kvrStrUtils.h"
#include "platform/memtable/memtable.h"

TFieldExpression::TFieldExpression(memtable::TMemTable& Table, std::string_view Template, const TStringList* Names,
                                   TFieldExpressionLookup Lookup, void* UserData, memtable::TField* TargetField)
    : FTable(Table), FTargetField(TargetField), FNames(Names), FLookup(std::move(Lookup)), FUserData(UserData) {
  // A scanner with one flag: "<" opens a name only outside a name, so "<a<b>" asks the lookup for
  // "A<B", and "<>" gives no node.
  bool inside = false;
  std::string run;
  for (char c : Template) {
    if (!inside && c == '<') {
      AddLiteral(run);
      run.clear();
      inside = true;
    } else if (inside && c == '>') {
      AddReference(run);
      run.clear();
      inside = false;
    } else {
      run += c;
    }
  }
  // An unclosed "<" loses only itself: the name gathered after it stays as text.
  AddLiteral(run);
}

TFieldExpression::~TFieldExpression() = default;

void TFieldExpression::Append(std::unique_ptr<TFieldExpressionNode> Node) {
  // Ownership stays in FNodes; the raw Next links only fix the order that Evaluate walks.
  TFieldExpressionNode* node = Node.get();
  FNodes.push_back(std::move(Node));
  if (FLast) FLast->Next = node;
  else FFirst = node;
  FLast = node;
}

void TFieldExpression::AddLiteral(std::string_view Text) {
  if (Text.empty()) return;
  auto node = std::make_unique<TFieldExpressionNode>();
  node->IsLiteral = true;
  node->Text = Text;
  Append(std::move(node));
}

void TFieldExpression::AddReference(std::string_view Name) {
  const std::string name = UpperCase(Trim(Name));
  if (name.empty()) return;
  memtable::TField* field = nullptr;
  // The "*" name needs no lookup. Any other name the lookup does not resolve, or any name when
  // there is no lookup, is dropped, and the literals around it are joined.
  if (name == "*") field = FTargetField;
  else if (FLookup) field = FLookup(FUserData, FTable, name, FNames);
  if (!field) return;
  auto node = std::make_unique<TFieldExpressionNode>();
  node->Field = field;
  Append(std::move(node));
}

std::string TFieldExpression::Evaluate() const {
  std::string result;
  for (const TFieldExpressionNode* node = FFirst; node; node = node->Next)
    result += node->IsLiteral ? node->Text : node->Field->AsString();
  return result;
}

bool IsFieldBlank(const memtable::TField& Field) { return IsBlank(Field.AsString()); }

void FillRecords(memtable::TMemTable& Table, memtable::TField& TargetField, bool OnlyBlank,
                 std::string_view Template, const TStringList* Names, const TFieldExpressionLookup& Lookup,
                 void* UserData, const std::vector<std::string>& Bookmarks, bool SelectedOnly) {
  TFieldExpression expression(Table, Template, Names, Lookup, UserData, &TargetField);
  auto treat = [&] {
    // The blank test comes before Edit, so a skipped record is never put into edit state.
    if (OnlyBlank && !IsFieldBlank(TargetField)) return;
    Table.Edit();
    // Evaluated in the edit buffer, which still holds the record's old values.
    const std::string value = expression.Evaluate();
    try {
      TargetField.SetAsString(value);
      Table.Post();
    } catch (...) {
      // The record that failed stays as it was; the fill ends here.
      Table.Cancel();
      throw;
    }
  };
  // Bookmark order is kept, and a bookmark given twice is treated twice.
  if (SelectedOnly) {
    for (const std::string& bookmark : Bookmarks) {
      Table.SetBookmarkStr(bookmark);
      treat();
    }
  } else {
    for (Table.First(); !Table.Eof(); Table.Next()) treat();
  }
}
