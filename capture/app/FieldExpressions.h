#pragma once
// Fill expressions: a text template that fills one field of many contact records at once,
// literal text mixed with references to other fields of the same record in angle brackets
// ("<First> <Last>"); "<*>" stands for the field being filled. Parsing is forgiving: a
// reference the caller's lookup does not know is dropped, an unclosed "<" keeps the name
// gathered after it as text, and a ">" outside a reference is text.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes.h"

namespace memtable {
class TField;
class TMemTable;
}  // namespace memtable

// Resolves a reference name (trimmed and upper-cased) to a field of the table; null when the
// name is unknown. Names is the caller's list of names with their fields as objects.
using TFieldExpressionLookup = std::function<memtable::TField*(
    void* UserData, memtable::TMemTable& Table, const std::string& Name, const TStringList* Names)>;

// One piece of a template: literal text, or a reference to a field.
class TFieldExpressionNode : public TObject {
public:
  TFieldExpressionNode* Next = nullptr;
  memtable::TField* Field = nullptr;
  bool IsLiteral = false;
  std::string Text;
};

class TFieldExpression : public TObject {
public:
  TFieldExpression(memtable::TMemTable& Table, std::string_view Template, const TStringList* Names,
                   TFieldExpressionLookup Lookup, void* UserData, memtable::TField* TargetField);
  ~TFieldExpression() override;
  TFieldExpression(const TFieldExpression&) = delete;
  TFieldExpression& operator=(const TFieldExpression&) = delete;

  // The template's value for the table's current record.
  std::string Evaluate() const;
  // The chain in template order; null when the template gave no node.
  TFieldExpressionNode* First() const { return FFirst; }

private:
  void AddLiteral(std::string_view Text);
  void AddReference(std::string_view Name);
  void Append(std::unique_ptr<TFieldExpressionNode> Node);

  memtable::TMemTable& FTable;
  memtable::TField* FTargetField;
  const TStringList* FNames;
  TFieldExpressionLookup FLookup;
  void* FUserData;
  TFieldExpressionNode* FFirst = nullptr;
  TFieldExpressionNode* FLast = nullptr;
  std::vector<std::unique_ptr<TFieldExpressionNode>> FNodes;
};

// The field's text is empty or only blanks and tabs.
bool IsFieldBlank(const memtable::TField& Field);

// Applies the template to the records: with SelectedOnly to the records of Bookmarks (the
// table's bookmark texts) in that order, else to every record from the first. A record is
// written only when OnlyBlank is false or its target field is blank; "*" reads the target's
// value before the write. A failing post ends the fill; records written before stay written.
void FillRecords(memtable::TMemTable& Table, memtable::TField& TargetField, bool OnlyBlank,
                 std::string_view Template, const TStringList* Names, const TFieldExpressionLookup& Lookup,
                 void* UserData, const std::vector<std::string>& Bookmarks, bool SelectedOnly);
