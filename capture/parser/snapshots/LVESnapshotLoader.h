#pragma once
// Loading a snapshot file back into the contacts table: the checks of the file and their
// messages, the elements of a contact, its row in the table, the custom fields the file asks
// for, and the captured input of a diagnostic snapshot put back on the clipboard.
//
// The reader is more tolerant than the writer: element names in any letter case, elements it
// does not know and the application names of older versions are accepted. Element texts come
// back trimmed of spaces, TABs and LFs with each inner run of them made one space (CRs stay),
// so a TAB or LF inside a value, or a blank at its ends, does not survive a round trip.
//
// Every check of the file comes before the table changes; and the changes themselves (the
// quick filters, the custom fields, the rows) are undone when one of them fails, so a load
// that fails leaves the table, in either mode, as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/parser/snapshots/LVEExtendedTypes.h"
#include "capture/parser/snapshots/LVEShellIntf.h"
#include "components/base/containers/kvrHashMaps.h"

class TElement;
class TCustomFieldSlot;

// A snapshot file the loader refuses; the message is "There was a problem reading the
// snapshot file:", CR LF and the detail.
VELMORA_EXCEPTION(ESnapshot, ELumivoxApp);

// The largest file the loader reads: far beyond any contact list a user keeps, well below what
// the tree and the table of it would need in memory.
constexpr int64_t kMaxSnapshotFileSize = 64 * 1024 * 1024;

// What a custom field of the file asks for.
class TCustomFieldNeededDataNode : public TObject {
public:
  int32_t SlotIndex = 0;
  bool Dynamic = false;
};

class TSnapshotLoader : public TObject {
public:
  TSnapshotLoader();
  ~TSnapshotLoader() override;
  TSnapshotLoader(const TSnapshotLoader&) = delete;
  TSnapshotLoader& operator=(const TSnapshotLoader&) = delete;

  // Reads the file into the contacts table of the published data module: replacing its rows,
  // or after them with Append.
  void Load(const std::string& FileName, bool Append);

  // Put the captured input back on the clipboard after loading.
  bool RestoreInput = false;
  // None while no user-tag scheme is loaded: rows then get user-tag value 0.
  std::shared_ptr<IUserTagValueEncoder> Encoder;
  // A larger file is refused before it is read.
  int64_t MaxFileSize = kMaxSnapshotFileSize;

  // What the last Load read.
  const std::string& SimpleViewFilter() const { return FSimpleViewFilter; }
  bool ClipboardRead() const { return FClipboardRead; }
  const std::string& CapturedText() const { return FText; }
  const std::string& CapturedCSV() const { return FCSV; }
  const std::string& CapturedHTML() const { return FHTML; }
  int CustomFieldRequestCount() const { return static_cast<int>(FRequests.size()); }
  const std::string& CustomFieldRequestName(int Index) const;
  const TCustomFieldNeededDataNode& CustomFieldRequest(int Index) const;

private:
  void Reset();
  void ReadApp(TElement& App);
  void ReadCustomFields(TElement& Fields);
  void ReadContact(TElement& Element, TContactExtended& Contact) const;
  void ReadClipboard(TElement& Clipboard);
  void ChangeTable(IMainForm& Form, IMainDataModule& DataModule, bool Append);
  void CreateCustomFields(IMainDataModule& DataModule);
  void StoreContact(IMainDataModule& DataModule, const TzanContact& Contact);
  void RestoreClipboard() const;

  std::string FSimpleViewFilter;
  std::string FText;
  std::string FCSV;
  std::string FHTML;
  bool FClipboardRead = false;
  std::vector<std::pair<std::string, std::unique_ptr<TCustomFieldNeededDataNode>>> FRequests;
  // "CUSTOM_" and the slot number of the file -> the TCustomFieldSlot the manager gave it.
  TStringToPointerHash FSlotMap;
  // Only while a file loads.
  std::unique_ptr<TzanContactList> FContacts;
};

// The load operations of the shell's menu, its diagnostics form and its start-up (main thread;
// the shell's interfaces must be published). Afterwards the table stands on its first row.
void LoadSnapshotFile(const std::string& FileName, bool Append, bool RestoreInput);
void LoadSnapshot(const std::string& FileName, bool Append);
void AppendSnapshot(const std::string& FileName);
void LoadDiagnosticSnapshot(const std::string& FileName);

// The system's default beep, sounded when the captured input is back on the clipboard; the
// capture program installs its own at start-up (none: silent).
void SetDefaultBeep(std::function<void()> Beep);
