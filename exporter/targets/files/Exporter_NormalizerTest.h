#pragma once
// Target 77, "XELT Normalizer Test": exports nothing to another product. It shows what the
// normaliser did to the contacts of an export, as comma-separated text: for every record and
// field the value as the input delivered it (before) and as the normaliser left it (after).
//
// The export run fills the tree, calls Prepare, normalises the tree and then calls Export; so
// Prepare keeps a copy of every record, and Export compares each record with its copy.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTExporterBase.h"

class TCSVLineWriter;

// The characters of Before that After does not take up, with those After adds:
// "- [removed]", "+ [added]", or both separated by a blank; empty when neither has any. The
// match is greedy, not a least difference: "5-12" to "512" gives "- [-] + [12]".
std::string NormalizerTestDelta(std::string_view Before, std::string_view After);

// One field of one record, compared.
class TNormalizerTestFieldValue : public TObject {
public:
  std::string After;   // the record's value, after normalisation
  std::string Delta;   // empty unless Changed
  bool Changed = false;  // Before and After differ, letter case counting
  std::string Before;  // the copy's value, as delivered
};

class TNormalizerTestContact : public TTovaContact {
public:
  // A copy of the record as Prepare found it; null before Prepare.
  TInterfaceRef<TNormalizerTestContact> Before;
  // The compared fields by name (letter case counting); a later value of a name replaces the
  // entry, while FieldValueList keeps (and owns) every value in the order made.
  std::map<std::string, TNormalizerTestFieldValue*> FieldValues;
  std::vector<std::unique_ptr<TNormalizerTestFieldValue>> FieldValueList;
  bool HasChanges = false;

  // Builds FieldValues from the record and its copy (the record itself when there is none).
  void CompareWithBefore();
  // The value of the name, null when the record has none.
  const TNormalizerTestFieldValue* FindValue(const std::string& Name) const;

private:
  void AddValue(const std::string& Name, const std::string& BeforeText, const std::string& AfterText);
};

class TNormalizerTestExporter : public TExporterBase {
public:
  TNormalizerTestExporter();
  ~TNormalizerTestExporter() override;

  // The line writer: "," and quotes only where a value needs them.
  void BeginExport() override;
  // Frees the line writer.
  void Cleanup() override;
  // The tree makes TNormalizerTestContact records from here on.
  void SetContactTree(TTovaContactTree* Tree) override;
  // A fresh copy of every record of the tree, in insertion order.
  void Prepare(TTovaContactTree* Tree) override;
  // Compares every record, writes the report to "Path" and opens it when "AutoOpen" is on and
  // the walk was not stopped.
  void Export() override;

  int32_t LinesWritten = 0;
  int32_t RecordsHandled = 0;

private:
  void WriteLine(const std::vector<std::string>& Fields);
  void WriteRecord(TNormalizerTestContact* Record, const std::vector<std::string>& Names);

  std::unique_ptr<TCSVLineWriter> FLineWriter;
  std::string FText;  // the report, saved at the end through a temporary file
  bool FColumns = false;
  bool FShowChanged = false;
  bool FShowDelta = false;
  bool FRecordsChangedOnly = false;
  bool FFieldsChangedOnly = false;
  bool FBeforeChangedOnly = false;
  bool FAfterChangedOnly = false;
};
