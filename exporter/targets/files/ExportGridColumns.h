#pragma once
// The column list of the grid-configured targets (Text/CSV, Excel, Notepad, HTML and MediaWiki
// tables): an ordered list of columns, each one exporter field or one custom field of the
// contact with the label that heads it, stored in the target's settings as one line of text.
//
// The layout text: entries joined by ";"; an entry is an optional "%" (a custom field), a name
// and optionally "|" and the label. A backslash protects the next ";" (or backslash) from
// splitting. An entry without a label takes the field's default label, or its name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/core/Tova_ConnectorConfig.h"
#include "platform/classes.h"

// The grid page's starting layout when neither the target nor the client gives one.
inline constexpr std::string_view BuiltInDefaultGridLayout =
    "FullName;CompanyName;Title;Address;City;State;ZipCode;Phone;Email;Website";

// The default label of a field name, matched without regard to case; empty when the table has
// none. The SIC field's label stands under "SICCode".
std::string DefaultFieldLabel(std::string_view FieldName);

class TExportGridColumn : public TPersistent {
public:
  int32_t FieldId() const { return FFieldId; }
  const std::string& FieldName() const { return FFieldName; }
  bool IsCustom() const { return FIsCustom; }
  // Both recompute FieldId: 0 for a custom column, else FieldIdOfName of the name.
  void SetFieldName(std::string_view Name);
  void SetIsCustom(bool Value);

  std::string Label;

private:
  void UpdateFieldId();

  int32_t FFieldId = 0;
  std::string FFieldName;
  bool FIsCustom = false;
};

class TExportGridColumnList : public TPersistent {
public:
  TExportGridColumn* Add();
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TExportGridColumn* Items(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

  // Clears the list and reads the layout text. Entries that name no field are skipped, and
  // custom entries too while AllowCustomFields is false.
  void LoadFromText(std::string_view Text);
  // The layout text of the columns. A field column is written under the field's canonical
  // name, so a layout read from another spelling ("SICCode") comes back as the table's ("SIC").
  std::string SaveToText() const;

  bool AllowCustomFields = true;

private:
  std::vector<std::unique_ptr<TExportGridColumn>> FItems;
};

// The settings every grid-configured target shares; descendants add theirs after these four.
class TGridMappedExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TGridMappedExportConfiguration)
  // From another grid configuration: the four grid settings; else the base assignment.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* GridLayout = nullptr;
  TPersistentBooleanProperty* ExportHeaders = nullptr;    // true by default
  TPersistentBooleanProperty* ExportCompanies = nullptr;  // true by default
  TPersistentBooleanProperty* AutoUseSettings = nullptr;

protected:
  void CreateProperties() override;
};
