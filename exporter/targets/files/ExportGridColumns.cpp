/*
 * Converts an export grid layout between text and column objects. LoadFromText splits the
 * ";"-separated text into "name|label" entries, drops fields it does not know (and custom ones
 * unless they are allowed), and fills a missing label from the default-label table. SaveToText
 * writes each column back and leaves out a label that equals its default, so a layout loads and
 * saves unchanged. Each column keeps its field id in step with its name and custom flag. The
 * configuration class creates four grid settings and copies them on Assign.
 */
#include "exporter/targets/files/ExportGridColumns.h"

#include <unordered_map>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_FieldIDs.h"
#include "exporter/targets/files/DefaultFieldLabelRows.table.h"

namespace {

// Puts a backslash before every ";" and "\" so the text survives the splitting.
std::string EscapeLayoutText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    // For example, a;b\c becomes a\;b\\c.
    if (c == ';' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string DefaultFieldLabel(std::string_view FieldName) {
  // Built on first use, then only read.
  static const std::unordered_map<std::string, std::string_view> labels = [] {
    std::unordered_map<std::string, std::string_view> map;
    for (size_t i = 1; i < std::size(DefaultFieldLabelRows); ++i)
      map.emplace(UpperCase(DefaultFieldLabelRows[i][0]), DefaultFieldLabelRows[i][1]);
    return map;
  }();
  const auto found = labels.find(UpperCase(FieldName));
  // A name that is not in the table gets an empty label.
  return found == labels.end() ? std::string() : std::string(found->second);
}

// ---- TExportGridColumn ------------------------------------------------------------------------

void TExportGridColumn::SetFieldName(std::string_view Name) {
  FFieldName = Name;
  // Each setter recomputes the id, so the name and the flag can be set in either order.
  UpdateFieldId();
}

void TExportGridColumn::SetIsCustom(bool Value) {
  FIsCustom = Value;
  UpdateFieldId();
}

// Custom columns get id 0; others get the id of their name.
void TExportGridColumn::UpdateFieldId() { FFieldId = FIsCustom ? 0 : FieldIdOfName(FFieldName); }

// ---- TExportGridColumnList --------------------------------------------------------------------

TExportGridColumn* TExportGridColumnList::Add() {
  // The list owns the column; the returned pointer stays valid until Clear.
  FItems.push_back(std::make_unique<TExportGridColumn>());
  return FItems.back().get();
}

void TExportGridColumnList::Clear() { FItems.clear(); }

void TExportGridColumnList::LoadFromText(std::string_view Text) {
  // Clears first, so a load replaces the columns and never merges with them.
  Clear();
  std::vector<std::string> entries;
  SplitIntoStrings(Text, ';', entries, sfBackslashEscapes | sfTrim);
  for (const std::string& entry : entries) {
    // The first bar splits name from label, before the "%" test: "%Region|Area" is the custom
    // field Region labelled Area.
    const size_t bar = entry.find('|');
    // With no bar, substr(0, npos) takes the whole entry as the name.
    std::string name = Trim(std::string_view(entry).substr(0, bar));
    const bool hasLabel = bar != std::string::npos;
    std::string label = hasLabel ? Trim(std::string_view(entry).substr(bar + 1)) : std::string();
    const bool custom = !name.empty() && name[0] == '%';
    if (custom) {
      if (!AllowCustomFields) continue;
      // For "%Region|Area", the name is Region, the label Area, and the column custom.
      name = Trim(std::string_view(name).substr(1));
    }
    if (!hasLabel) {
      // Without a label, a custom field is labelled by its name; a known field gets its default
      // label and falls back to its name when there is none.
      label = custom ? name : DefaultFieldLabel(name);
      if (label.empty()) label = name;
    }
    // Unknown standard names are dropped; custom names are not checked.
    if (!custom && !IsKnownFieldName(name)) continue;
    TExportGridColumn* column = Add();
    column->SetIsCustom(custom);
    column->SetFieldName(name);
    column->Label = label;
  }
}

std::string TExportGridColumnList::SaveToText() const {
  std::string text;
  for (const auto& column : FItems) {
    std::string entry;
    if (column->IsCustom()) {
      entry = "%" + EscapeLayoutText(column->FieldName());
      if (column->Label != column->FieldName()) entry += "|" + EscapeLayoutText(column->Label);
    } else {
      // The name is written in its canonical form; a name with none is left out of the text.
      const std::string name = CanonicalFieldName(column->FieldName());
      if (name.empty()) continue;
      entry = name;
      // A label equal to the default is left out, so loading it again gives the same default back.
      if (column->Label != DefaultFieldLabel(name)) entry += "|" + EscapeLayoutText(column->Label);
    }
    // The separator goes only between entries, so an empty list gives empty text.
    if (!text.empty()) text += ';';
    text += entry;
  }
  return text;
}

// ---- TGridMappedExportConfiguration -----------------------------------------------------------

void TGridMappedExportConfiguration::CreateProperties() {
  CreateProperty(GridLayout, "GridLayout");
  CreateProperty(ExportHeaders, "ExportHeaders");
  // Headers and companies are exported by default; the other two settings keep the defaults of
  // their properties.
  ExportHeaders->Value = true;
  CreateProperty(ExportCompanies, "ExportCompanies");
  ExportCompanies->Value = true;
  CreateProperty(AutoUseSettings, "AutoUseSettings");
}

void TGridMappedExportConfiguration::Assign(const TPersistent* Source) {
  // Only another grid configuration copies the four settings; any other source goes to the base
  // class.
  if (auto* other = dynamic_cast<const TGridMappedExportConfiguration*>(Source)) {
    GridLayout->Value = other->GridLayout->Value;
    ExportHeaders->Value = other->ExportHeaders->Value;
    ExportCompanies->Value = other->ExportCompanies->Value;
    AutoUseSettings->Value = other->AutoUseSettings->Value;
    return;
  }
  TConnectorConfiguration::Assign(Source);
}
