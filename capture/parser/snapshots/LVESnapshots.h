#pragma once
// Snapshot files: the whole contact list of the contacts table, with its custom fields, user
// tags and the active quick filters, as an XML document the user can load again, append to
// another list or hand to support. A diagnostic snapshot also carries the raw input of the
// last capture (its HTML, plain text and CSV) so that the capture can be replayed.
//
// The file is the declaration line `<?xml version="1.0" ?>` and the element tree written one
// element per line, a TAB per level, CR LF line ends, no attributes. Text is escaped by the XML
// tree's writer, so the file is ASCII: bytes above 0x7F travel as references to their
// Windows-1252 characters.
//
// Saving reads the contacts table through a table of its own attached to it, so the grid's
// current row does not move, and writes the file through a temporary file that replaces the
// old one only when complete.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/parser/snapshots/LVEExtendedTypes.h"
#include "capture/parser/snapshots/LVEShellIntf.h"
#include "components/base/settings/zanSimpleXML.h"
#include "platform/classes.h"
#include "platform/stream.h"

namespace memtable {
class TField;
class TMemTable;
}  // namespace memtable

// The input of the last capture.
class TSnapshotDiagnosticsInfo : public TPersistent {
public:
  std::string HTML;
  std::string Text;
  std::string CSV;

  void Clear();
};

// A custom field of a snapshot; Column is the table field its values are read from (not
// written to the file).
class TSnapshotCustomField : public TPersistent {
public:
  bool Dynamic = false;
  int32_t SlotIndex = 0;
  std::string Name;
  memtable::TField* Column = nullptr;
};

// The document a save writes.
class TLumivoxSnapshot : public TPersistent {
public:
  TLumivoxSnapshot();
  ~TLumivoxSnapshot() override;
  TLumivoxSnapshot(const TLumivoxSnapshot&) = delete;
  TLumivoxSnapshot& operator=(const TLumivoxSnapshot&) = delete;

  // Empties the filter text, the contacts, the custom fields and the diagnostics info.
  void Clear();
  TSnapshotCustomField* AddCustomField();

  // A new element tree of the whole document; the caller owns it.
  std::unique_ptr<TElement> BuildDocument() const;
  // The declaration line, then the tree in pretty form.
  void SaveToStream(TStream& Stream) const;

  std::unique_ptr<TSnapshotDiagnosticsInfo> DiagnosticsInfo;
  // Write the captured input.
  bool Diagnostics = false;
  std::vector<std::unique_ptr<TSnapshotCustomField>> CustomFields;
  std::string SimpleViewFilter;
  // Items are TContactExtended (any contact is written; only an extended one has user tags).
  std::unique_ptr<TzanContactList> Contacts;
};

// Builds the snapshot of every row of a table and writes the file.
class TSnapshotWriter : public TObject {
public:
  TSnapshotWriter(std::string FileName, bool Diagnostics);

  // The table to read, not owned, and its columns, looked up by name at once ("Field 'X' not
  // found" when one is missing).
  void SetCursor(memtable::TMemTable* Cursor);
  // None while no user-tag scheme is loaded: then no user tags are written.
  std::shared_ptr<IUserTagValueDecoder> Decoder;

  // Fills a contact from the cursor's current row.
  void ReadContact(TContactExtended& Contact) const;
  // Every row from the first, then the file; the cursor goes back to its record afterwards.
  void Write();

  const std::string& FileName() const { return FFileName; }
  bool Diagnostics() const { return FDiagnostics; }

private:
  enum TColumn {
    colPrefix, colFirstName, colMiddleName, colLastName, colSuffix, colTitle, colDepartment,
    colCompany, colAddress1, colAddress2, colCity, colState, colZip, colCountry, colEmail, colWeb,
    colPhone1, colPhone6 = colPhone1 + 5, colContext, colContextPre, colContextPost, colExtra,
    colSourceURL, colVenue1, colVenue6 = colVenue1 + 5, colUserTags, colCount
  };
  std::string Text(TColumn Column) const;

  std::string FFileName;
  bool FDiagnostics;
  memtable::TMemTable* FCursor = nullptr;
  std::array<memtable::TField*, colCount> FColumns{};
  // The custom fields of the snapshot being written, for ReadContact.
  const TLumivoxSnapshot* FSnapshot = nullptr;
};

// The save operations of the shell's menu and diagnostics form (main thread; the shell's
// interfaces must be published).
void SaveSnapshotFile(const std::string& FileName, bool Diagnostics);
void SaveSnapshot(const std::string& FileName);
void SaveDiagnosticSnapshot(const std::string& FileName);
// The snapshot the program writes on its own between the user's commands: without the main
// window's long operation, which would disable the window under the user's typing.
void SaveSnapshotQuietly(const std::string& FileName);
