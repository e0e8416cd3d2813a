/*
 * Writes a CSV report comparing each contact before and after the work done between Prepare and
 * Export. SetContactTree makes the tree create TNormalizerTestContact records, and Prepare stores
 * a copy of each as its Before. Export calls CompareWithBefore on every record, which fills
 * FieldValues with before, after, changed and delta for each field name. It then collects the
 * field names seen in any record, optionally keeps only changed ones, and orders them with a
 * standard list first and the rest sorted without case. Next it writes a header and either one
 * line per record (columns layout) or one line per stage (rows layout) into FText, and saves the
 * text to the configured path. A record with no Before is compared with itself.
 */
#include "exporter/targets/files/Exporter_NormalizerTest.h"

#include <algorithm>

#include "components/records/kvrVenues.h"
#include "components/records/zanStrAdv.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/contacts/kvrContactFields.h"
#include "exporter/core/zanCSV.h"
#include "exporter/targets/files/Tova_NormalizerTest.h"

// If removed is "B" and added is "X", the delta is "- [B] + [X]"; a side with nothing left over is
// left out, with no space.
std::string NormalizerTestDelta(std::string_view Before, std::string_view After) {
  // StripSubsequence answers the characters of its first text left over once the second is
  // matched against it in order.
  const std::string removed = StripSubsequence(Before, After);
  const std::string added = StripSubsequence(After, Before);
  std::string delta;
  if (!removed.empty()) delta = "- [" + removed + "]";
  if (!removed.empty() && !added.empty()) delta += " ";
  if (!added.empty()) delta += "+ [" + added + "]";
  return delta;
}

// ---- TNormalizerTestContact ---------------------------------------------------------------------

void TNormalizerTestContact::AddValue(const std::string& Name, const std::string& BeforeText,
                                      const std::string& AfterText) {
  // A nameless field, or one empty on both sides, gets no entry, so FindValue returns null and its
  // report cells stay blank.
  if (Name.empty() || (BeforeText.empty() && AfterText.empty())) return;
  auto value = std::make_unique<TNormalizerTestFieldValue>();
  value->Before = BeforeText;
  value->After = AfterText;
  // Delta is filled only for changed values and stays empty otherwise.
  value->Changed = BeforeText != AfterText;
  if (value->Changed) {
    value->Delta = NormalizerTestDelta(BeforeText, AfterText);
    HasChanges = true;
  }
  // The map points into FieldValueList, which owns the values; a repeated name points the map at
  // the newer value while the older one stays in the list.
  FieldValues[Name] = value.get();
  FieldValueList.push_back(std::move(value));
}

const TNormalizerTestFieldValue* TNormalizerTestContact::FindValue(const std::string& Name) const {
  auto it = FieldValues.find(Name);
  return it == FieldValues.end() ? nullptr : it->second;
}

void TNormalizerTestContact::CompareWithBefore() {
  // Clears earlier results, so calling this again rebuilds rather than adds entries.
  FieldValues.clear();
  FieldValueList.clear();
  HasChanges = false;
  // Without a copy nothing can have changed: the record is compared with itself.
  const TTovaContact* copy = Before ? static_cast<const TTovaContact*>(Before.Get()) : this;

  for (TContactFieldClass field : GetContactFieldClasses()) {
    // Multi-field classes are skipped; only single fields are compared by class here.
    if (FieldClassInheritsFrom<TkvrContactMultiField>(field)) continue;
    // A field set in neither record gets no entry.
    if (!HasField(field) && !copy->HasField(field)) continue;
    AddValue(field->FieldName(), copy->GetFieldAsString(field), GetFieldAsString(field));
  }

  // Runs to the larger count and treats a missing side as empty: with two addresses before and one
  // after, "AddressLine1-1" has text before and nothing after, so it counts as changed.
  const int addresses = std::max(AddressCount(), copy->AddressCount());
  for (int i = 0; i < addresses; i++) {
    const TkvrAddress* b = i < copy->AddressCount() ? copy->GetAddress(i) : nullptr;
    const TkvrAddress* a = i < AddressCount() ? GetAddress(i) : nullptr;
    const std::string n = "-" + std::to_string(i);
    static const std::string empty;
    AddValue("AddressLine1" + n, b ? b->Line1 : empty, a ? a->Line1 : empty);
    AddValue("AddressLine2" + n, b ? b->Line2.Str() : empty, a ? a->Line2.Str() : empty);
    AddValue("AddressCity" + n, b ? b->City : empty, a ? a->City : empty);
    AddValue("AddressState" + n, b ? b->State : empty, a ? a->State : empty);
    AddValue("AddressPostalCode" + n, b ? b->PostalCode : empty, a ? a->PostalCode : empty);
    AddValue("AddressCountry" + n, b ? b->Country : empty, a ? a->Country : empty);
  }

  const int phones = std::max(PhoneCount(), copy->PhoneCount());
  for (int i = 0; i < phones; i++) {
    const TkvrPhone* b = i < copy->PhoneCount() ? copy->GetPhone(i) : nullptr;
    const TkvrPhone* a = i < PhoneCount() ? GetPhone(i) : nullptr;
    const std::string n = "-" + std::to_string(i);
    // Text and type are compared as separate entries, so a type change alone still marks the phone
    // as changed.
    AddValue("PhoneText" + n, b ? b->GetText() : std::string(), a ? a->GetText() : std::string());
    AddValue("PhoneType" + n, b ? b->GetTypeText() : std::string(), a ? a->GetTypeText() : std::string());
  }

  const int venues = std::max(Venues.Count(), copy->Venues.Count());
  for (int i = 0; i < venues; i++) {
    const TVenue* b = i < copy->Venues.Count() ? copy->Venues.GetVenue(i) : nullptr;
    const TVenue* a = i < Venues.Count() ? Venues.GetVenue(i) : nullptr;
    const std::string n = "-" + std::to_string(i);
    AddValue("VenueText" + n, b ? b->Text : std::string(), a ? a->Text : std::string());
    AddValue("VenueType" + n, b ? VenueTypeToText(b->Kind) : std::string(), a ? VenueTypeToText(a->Kind) : std::string());
  }

  const int emails = std::max(EmailCount(), copy->EmailCount());
  for (int i = 0; i < emails; i++)
    AddValue("Email-" + std::to_string(i), i < copy->EmailCount() ? copy->GetEmailAt(i) : std::string(),
             i < EmailCount() ? GetEmailAt(i) : std::string());

  const int urls = std::max(URLCount(), copy->URLCount());
  for (int i = 0; i < urls; i++)
    AddValue("URL-" + std::to_string(i), i < copy->URLCount() ? copy->GetURLAt(i) : std::string(),
             i < URLCount() ? GetURLAt(i) : std::string());

  // Names come from the current record first, then any of the copy's not already present ignoring
  // case; each name is compared through GetValue on both sides.
  if (CustomFields.Count() > 0 || copy->CustomFields.Count() > 0) {
    std::vector<std::string> names;
    auto known = [&names](const std::string& name) {
      return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
    };
    for (int i = 0; i < CustomFields.Count(); i++) names.push_back(CustomFields.GetNameByIndex(i));
    for (int i = 0; i < copy->CustomFields.Count(); i++) {
      const std::string name = copy->CustomFields.GetNameByIndex(i);
      if (!known(name)) names.push_back(name);
    }
    for (const std::string& name : names)
      AddValue("Custom-" + name, copy->CustomFields.GetValue(name), CustomFields.GetValue(name));
  }
}

// ---- TNormalizerTestExporter --------------------------------------------------------------------

namespace {

// The names every report puts first, in this order, when they occur.
std::vector<std::string> StandardOrder() {
  // Covers addresses 0 to 2, e-mails 0 to 2, phones and venues 0 to 5, and URLs 0 to 3; higher
  // indices are sorted with the remaining names.
  std::vector<std::string> names = {"CompanyName", "FullName", "NamePrefix", "FirstName",
                                    "MiddleName",  "LastName", "NameSuffix", "JobTitle"};
  for (int i = 0; i <= 2; i++)
    for (const char* part : {"Line1", "Line2", "City", "State", "PostalCode", "Country"})
      names.push_back(std::string("Address") + part + "-" + std::to_string(i));
  for (int i = 0; i <= 2; i++) names.push_back("Email-" + std::to_string(i));
  for (int i = 0; i <= 5; i++) {
    names.push_back("PhoneText-" + std::to_string(i));
    names.push_back("PhoneType-" + std::to_string(i));
  }
  for (int i = 0; i <= 5; i++) {
    names.push_back("VenueText-" + std::to_string(i));
    names.push_back("VenueType-" + std::to_string(i));
  }
  for (int i = 0; i <= 3; i++) names.push_back("URL-" + std::to_string(i));
  return names;
}

bool LessIgnoringCase(const std::string& A, const std::string& B) {
  // Folds only ASCII a to z to upper case, so "apple" sorts before "Banana".
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char a, char b) {
    auto fold = [](char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); };
    return fold(a) < fold(b);
  });
}

// Line breaks become spaces, so each record stays on one report line.
std::string OneLine(std::string Text) {
  for (char& c : Text)
    if (c == '\r' || c == '\n') c = ' ';
  return Text;
}

bool IsChoice(const TPersistentStringEnumProperty* Property, const TStringEnum* Choice) {
  // Null property or choice counts as not chosen.
  return Property && Choice && Property->Value == Choice;
}

}  // namespace

TNormalizerTestExporter::TNormalizerTestExporter() = default;
TNormalizerTestExporter::~TNormalizerTestExporter() = default;

void TNormalizerTestExporter::BeginExport() {
  TExporterBase::BeginExport();
  FLineWriter = std::make_unique<TCSVLineWriter>(false, ",");
}

void TNormalizerTestExporter::Cleanup() {
  FLineWriter.reset();
  TExporterBase::Cleanup();
}

void TNormalizerTestExporter::SetContactTree(TTovaContactTree* Tree) {
  TExporterBase::SetContactTree(Tree);
  // Tree records must be of this class to hold a Before copy and field values.
  if (Tree) Tree->RecordClass = &CreateTovaContactOf<TNormalizerTestContact>;
}

void TNormalizerTestExporter::Prepare(TTovaContactTree* Tree) {
  TExporterBase::Prepare(Tree);
  if (!Tree) return;
  for (TTovaContact* record : Tree->All) {
    auto* test = dynamic_cast<TNormalizerTestContact*>(record);
    if (!test) continue;
    // Any earlier snapshot is dropped, so each Prepare stores a fresh copy of the record as it is
    // now.
    test->Before.Reset();
    TInterfaceRef<TNormalizerTestContact> copy(new TNormalizerTestContact());
    copy->Assign(test);
    test->Before = copy;
  }
}

void TNormalizerTestExporter::WriteLine(const std::vector<std::string>& Fields) {
  // Creates the writer on demand if BeginExport has not done so.
  if (!FLineWriter) FLineWriter = std::make_unique<TCSVLineWriter>(false, ",");
  FLineWriter->Clear();
  for (const std::string& field : Fields) FLineWriter->WriteField(OneLine(field));
  // Lines are separated by CRLF, with none after the last.
  if (LinesWritten > 0) FText += "\r\n";
  FText += FLineWriter->GetString();
  LinesWritten++;
}

void TNormalizerTestExporter::WriteRecord(TNormalizerTestContact* Record, const std::vector<std::string>& Names) {
  // Each record line starts with its number, its parent's number (empty for a top-level record)
  // and its type.
  std::vector<std::string> lead = {Record->RecordNumber, Record->Parent ? Record->Parent->RecordNumber : std::string(),
                                   Record->IsCompany ? "Company" : "Person"};
  auto beforeCell = [&](const TNormalizerTestFieldValue* v) {
    // With the changed-only option on, an unchanged value shows an empty before cell; afterCell
    // follows the same rule for after.
    return v && (!FBeforeChangedOnly || v->Changed) ? v->Before : std::string();
  };
  auto afterCell = [&](const TNormalizerTestFieldValue* v) {
    return v && (!FAfterChangedOnly || v->Changed) ? v->After : std::string();
  };
  auto changedCell = [](const TNormalizerTestFieldValue* v) { return v && v->Changed ? "1" : ""; };
  auto deltaCell = [](const TNormalizerTestFieldValue* v) { return v ? v->Delta : std::string(); };

  // Columns layout: one line per record with a before and after cell for each name, plus changed
  // and delta cells when those options are on.
  if (FColumns) {
    std::vector<std::string> fields = lead;
    for (const std::string& name : Names) {
      const TNormalizerTestFieldValue* v = Record->FindValue(name);
      fields.push_back(beforeCell(v));
      fields.push_back(afterCell(v));
      if (FShowChanged) fields.push_back(changedCell(v));
      if (FShowDelta) fields.push_back(deltaCell(v));
    }
    WriteLine(fields);
    return;
  }
  // Rows layout: one line per stage, holding ID, stage, parent and type, then one cell per name,
  // matching the header's column order.
  auto stageLine = [&](const char* stage, auto cell) {
    std::vector<std::string> fields = {lead[0], stage, lead[1], lead[2]};
    for (const std::string& name : Names) fields.push_back(cell(Record->FindValue(name)));
    WriteLine(fields);
  };
  stageLine("Before", beforeCell);
  stageLine("After", afterCell);
  // Wrapped because changedCell returns a C string, while every other stage cell is a std::string.
  if (FShowChanged) stageLine("Changed", [&](const TNormalizerTestFieldValue* v) { return std::string(changedCell(v)); });
  if (FShowDelta) stageLine("Delta", deltaCell);
}

void TNormalizerTestExporter::Export() {
  auto* config = dynamic_cast<TNormalizerTestConfiguration*>(TargetConfiguration);
  // Without this configuration every option is false: rows layout, every record and every field.
  FColumns = config && IsChoice(config->Orientation, seNormalizerTestColumns);
  FShowChanged = config && config->ChangedItems->Value;
  FShowDelta = config && config->DeltaItems->Value;
  FRecordsChangedOnly = config && IsChoice(config->RecordsMode, seNormalizerTestChangedOnly);
  FFieldsChangedOnly = config && IsChoice(config->FieldsMode, seNormalizerTestChangedOnly);
  FBeforeChangedOnly = config && IsChoice(config->BeforeItems, seNormalizerTestChangedOnly);
  FAfterChangedOnly = config && IsChoice(config->AfterItems, seNormalizerTestChangedOnly);
  auto* file = dynamic_cast<TSimpleTargetFileConfiguration*>(TargetConfiguration);
  // Without a file configuration the path is empty.
  const std::string path = file ? file->Path->Value : std::string();
  LinesWritten = 0;
  FText.clear();

  std::vector<TTovaContact*> ordered;
  if (ContactTree) ContactTree->GetOrderedList(ordered);
  std::vector<TNormalizerTestContact*> records;
  std::vector<std::string> names;
  auto known = [&names](const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
  };
  for (TTovaContact* r : ordered) {
    // Records of another class (a tree filled before SetContactTree) have no copy to compare.
    auto* record = dynamic_cast<TNormalizerTestContact*>(r);
    if (!record) continue;
    record->CompareWithBefore();
    records.push_back(record);
    for (const auto& entry : record->FieldValues)
      if (!known(entry.first)) names.push_back(entry.first);
  }

  // Keeps a name only if at least one record with changes has that field changed.
  if (FFieldsChangedOnly) {
    std::vector<std::string> kept;
    for (const std::string& name : names) {
      const bool changed = std::any_of(records.begin(), records.end(), [&](const TNormalizerTestContact* r) {
        const TNormalizerTestFieldValue* v = r->HasChanges ? r->FindValue(name) : nullptr;
        return v && v->Changed;
      });
      if (changed) kept.push_back(name);
    }
    names = std::move(kept);
  }

  std::vector<std::string> ordering;
  // Standard names go first, spelled as in the records; each match is matched ignoring case and
  // removed so it appears only once.
  for (const std::string& standard : StandardOrder()) {
    auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, standard); });
    if (it == names.end()) continue;
    ordering.push_back(*it);
    names.erase(it);
  }
  // The stable sort keeps first-seen order for names that are equal apart from case.
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  ordering.insert(ordering.end(), names.begin(), names.end());

  RecordsHandled = 0;
  DoStage(esExporting, true);

  // The header mirrors WriteRecord's layout, including the Stage column only in rows layout.
  std::vector<std::string> header = {"ID"};
  if (!FColumns) header.push_back("Stage");
  header.push_back("ParentID");
  header.push_back("RecordType");
  for (const std::string& name : ordering) {
    if (!FColumns) {
      header.push_back(name);
      continue;
    }
    header.push_back(name + " (before)");
    header.push_back(name + " (after)");
    if (FShowChanged) header.push_back(name + " (changed)");
    if (FShowDelta) header.push_back(name + " (delta)");
  }
  WriteLine(header);

  bool stopped = false;
  for (TNormalizerTestContact* record : records) {
    // Records skipped by changed-only still count towards progress.
    if (!FRecordsChangedOnly || record->HasChanges) {
      WriteRecord(record, ordering);
      if (record->IsCompany) CompaniesExported++;
      else PeopleExported++;
    }
    RecordsHandled++;
    DoProgress(RecordsHandled, ProgressKindRecords);
    if (!CheckContinue()) {
      stopped = true;
      break;
    }
  }

  // Saved through a temporary file renamed into place: a report that cannot be written raises
  // the file error here and opens nothing. A stopped walk keeps the lines written so far.
  SaveTextFile(path, FText);
  // The report is opened only when the walk was not stopped and auto-open is set.
  if (!stopped && file && file->AutoOpen->Value) ShellOpenResult(path);
}
