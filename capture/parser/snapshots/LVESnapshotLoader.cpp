/*
 * Reads a snapshot XML file back into the contacts table. Load resets the loader and reads the
 * file under a size cap. It checks the APP header, collects the custom fields the file asks for
 * and builds contact objects from every CONTACT_LIST, keeping the CLIPBOARD texts aside. Only then
 * does ChangeTable touch the table, inside a transaction: it sets the quick filters, empties the
 * table or appends to it, creates the custom fields and maps each file slot key to the slot the
 * manager gave, and StoreContact writes one row per contact. A failure rolls back the rows and
 * reapplies the earlier filters and field configuration. LoadSnapshotFile brackets a load with the
 * form's busy state and the data module's table update.
 */
#include "capture/parser/snapshots/LVESnapshotLoader.h"

#include <exception>

#include "capture/parser/engine/LVEClipboard.h"
#include "capture/parser/engine/LVECommonTypes.h"
#include "components/records/CustomFields.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "platform/clipboard.h"
#include "platform/memtable/fieldclear.h"
#include "platform/memtable/memtable.h"
#include "platform/stream.h"

namespace {

// Shared detail for both header checks in ReadApp: an application name it does not accept, and a
// DATA other than SNAPSHOT.
const char kNotSnapshot[] = "The file is not a valid snapshot file";

// A function-local static, so the setting exists on first use whatever the order of static
// initialisation; it stays empty until SetDefaultBeep installs one, and RestoreClipboard is then
// silent.
std::function<void()>& DefaultBeep() {
  static std::function<void()> beep;
  return beep;
}

// Every refusal of the file goes through here, so each message carries the same prefix and CR LF
// before the detail, and callers can catch ESnapshot apart from other errors.
[[noreturn]] void Fail(const std::string& Detail) {
  throw ESnapshot("There was a problem reading the snapshot file:\r\n" + Detail);
}

// The whole file, refused before it is read when it is larger than MaxSize (and while it is
// read, for files whose size is not known in advance).
std::string ReadSnapshotText(const std::string& FileName, int64_t MaxSize) {
  TFileStream file(FileName, fmOpenRead);
  const std::string tooLarge =
      "The file is larger than the " + std::to_string(MaxSize) + " bytes a snapshot file may have";
  // The reported size is checked first, so an oversized file fails before any byte is read.
  if (file.Size() > MaxSize) Fail(tooLarge);
  std::string text;
  char buffer[65536];
  for (;;) {
    const int64_t n = file.Read(buffer, sizeof buffer);
    // Only a read of zero or fewer bytes ends the loop; a short chunk does not.
    if (n <= 0) break;
    // Checked before appending, so the text never exceeds MaxSize; e.g. with MaxSize 100 and
    // chunks of 64, the second chunk gives 128 > 100 and fails with 64 bytes held.
    if (static_cast<int64_t>(text.size()) + n > MaxSize) Fail(tooLarge);
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// The one child of that name: an error when there are more, and when there is none and it is
// required.
TElement* Single(TElement& Parent, const std::string& Name, bool Required) {
  TElement* found = nullptr;
  for (int i = 0; i < Parent.ChildCount(); ++i) {
    TElement* child = Parent.GetChild(i);
    if (child->Name != Name) continue;
    // The second match fails at once, even when Required is false, so an optional element written
    // twice is refused rather than one copy picked.
    if (found) Fail("Only one " + Name + " allowed");
    found = child;
  }
  if (!found && Required) Fail(Name + " not found");
  return found;
}

// Gives an empty string both for an absent optional child and for a present one with empty text;
// callers cannot tell the two apart.
std::string SingleText(TElement& Parent, const std::string& Name, bool Required) {
  const TElement* child = Single(Parent, Name, Required);
  return child ? child->Text : std::string();
}

// A decimal number; -1 for a text that is none.
int32_t SlotNumber(std::string_view Text) {
  const std::string_view t = TrimView(Text);
  // One leading sign is allowed, so "-2" reaches the conversion and gives a negative number, which
  // ReadCustomFields refuses like any other bad slot.
  size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  // An empty text or a lone sign has no digits and gives -1.
  if (i == t.size()) return -1;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return -1;
  // -1 is also what StrToIntDef is given as the fallback when the digits do not convert.
  return StrToIntDef(t, -1);
}

// The key used both for a contact's custom values and for FSlotMap; slot "3" gives "CUSTOM_3".
std::string SlotKey(std::string_view Slot) { return "CUSTOM_" + std::string(Slot); }

// Null both for no slot and for a slot whose field is not a memtable column, so callers skip such
// values.
memtable::TField* SlotColumn(const TCustomFieldSlot* Slot) {
  return Slot ? dynamic_cast<memtable::TField*>(Slot->Field()) : nullptr;
}

// Throws rather than returning null, so every caller can use the table directly.
memtable::TMemTable& ContactsTable(IMainDataModule& DataModule) {
  memtable::TMemTable* table = DataModule.GetContactsTable();
  if (!table) throw ELumivoxApp("The contacts table is not available");
  return *table;
}

}  // namespace

// Replaces the beep for every later clipboard restore; an empty function makes it silent.
void SetDefaultBeep(std::function<void()> Beep) { DefaultBeep() = std::move(Beep); }

// ---------------------------------------------------------------------------------------------
// The loader

TSnapshotLoader::TSnapshotLoader() = default;

TSnapshotLoader::~TSnapshotLoader() = default;

const std::string& TSnapshotLoader::CustomFieldRequestName(int Index) const {
  // Only indexes from 0 to CustomFieldRequestCount() - 1 are valid.
  if (Index < 0 || Index >= CustomFieldRequestCount()) RaiseListIndexError(Index);
  return FRequests[static_cast<size_t>(Index)].first;
}

const TCustomFieldNeededDataNode& TSnapshotLoader::CustomFieldRequest(int Index) const {
  if (Index < 0 || Index >= CustomFieldRequestCount()) RaiseListIndexError(Index);
  return *FRequests[static_cast<size_t>(Index)].second;
}

// Clears everything the previous Load read, so the getters report only the last load, even one
// that failed part way.
void TSnapshotLoader::Reset() {
  FRequests.clear();
  FSlotMap.Clear();
  FSimpleViewFilter.clear();
  FText.clear();
  FCSV.clear();
  FHTML.clear();
  FClipboardRead = false;
}

void TSnapshotLoader::Load(const std::string& FileName, bool Append) {
  Reset();
  IMainForm& form = RequireMainForm();
  IMainDataModule& dataModule = RequireMainDataModule();
  // The file is read and parsed before the contact list exists, so a read or parse failure leaves
  // nothing allocated.
  const std::unique_ptr<TElement> root =
      ParseXMLString(ReadSnapshotText(FileName, MaxFileSize), xoUpperCaseNames | xoCRIsNotSpace);
  // FContacts lives only for this load; both the success path and the catch release it.
  FContacts = std::make_unique<TzanContactList>();
  try {
    if (!root || root->Name != "CONTENT") Fail("Expected tag CONTENT");
    if (root->ChildCount() == 0) Fail("CONTENT node is empty");
    // The header is checked before any contact is read, so a file from another application or of
    // another kind fails early.
    ReadApp(*Single(*root, "APP", true));
    // Looked up here also when RestoreInput is off, so a duplicate CLIPBOARD is still refused.
    TElement* clipboard = Single(*root, "CLIPBOARD", false);
    // Every CONTACT_LIST is read in file order and their contacts are merged into one list; other
    // elements are skipped.
    for (int i = 0; i < root->ChildCount(); ++i) {
      TElement& list = *root->GetChild(i);
      if (list.Name != "CONTACT_LIST") continue;
      for (int c = 0; c < list.ChildCount(); ++c) {
        TElement& element = *list.GetChild(c);
        if (element.Name != "CONTACT") continue;
        auto contact = std::make_unique<TContactExtended>();
        TContactExtended& added = *contact;
        // Added to the list before it is filled, so the list owns the contact if ReadContact
        // throws.
        FContacts->Add(std::move(contact));
        ReadContact(element, added);
      }
    }
    // The texts only go into members here; nothing reaches the clipboard until the table change
    // has succeeded.
    if (RestoreInput && clipboard) ReadClipboard(*clipboard);
    ChangeTable(form, dataModule, Append);
  } catch (...) {
    FContacts.reset();
    throw;
  }
  FContacts.reset();
  // Runs after the commit, so a clipboard failure throws with the rows already loaded.
  if (RestoreInput && FClipboardRead) RestoreClipboard();
}

void TSnapshotLoader::ReadApp(TElement& App) {
  const std::string name = UpperCase(Trim(SingleText(App, "NAME", true)));
  if (name != "OMBREL" && name != "CORVANE" && name != "LUMIVOX") Fail(kNotSnapshot);
  if (UpperCase(Trim(SingleText(App, "DATA", true))) != "SNAPSHOT") Fail(kNotSnapshot);
  // FILE_VERSION must be there, once, but its value is not checked.
  Single(App, "FILE_VERSION", true);
  TElement* settings = Single(App, "SETTINGS", false);
  if (!settings) return;
  // A missing FILTER leaves the filter empty, and ChangeTable still applies it, clearing the
  // current quick filters.
  if (TElement* filter = Single(*settings, "FILTER", false)) FSimpleViewFilter = SingleText(*filter, "SIMPLE_VIEW_FILTER", false);
  if (TElement* fields = Single(*settings, "CUSTOM_FIELDS", false)) ReadCustomFields(*fields);
}

void TSnapshotLoader::ReadCustomFields(TElement& Fields) {
  for (int i = 0; i < Fields.ChildCount(); ++i) {
    TElement& field = *Fields.GetChild(i);
    if (field.Name != "FIELD") continue;
    const std::string slotText = SingleText(field, "SLOT", true);
    const int32_t slot = SlotNumber(slotText);
    // A non-numeric or negative slot, such as "abc" or "-2", refuses the whole file.
    if (slot < 0) Fail("Invalid slot index " + slotText);
    auto need = std::make_unique<TCustomFieldNeededDataNode>();
    need->SlotIndex = slot;
    // Names are not checked for duplicates here; CreateCustomFields makes repeated names share one
    // slot.
    std::string name = Trim(SingleText(field, "NAME", true));
    // Only the text TRUE, in any letter case, makes the field dynamic; a missing DYNAMIC or any
    // other text gives false.
    need->Dynamic = UpperCase(SingleText(field, "DYNAMIC", false)) == "TRUE";
    FRequests.emplace_back(std::move(name), std::move(need));
  }
}

void TSnapshotLoader::ReadContact(TElement& Element, TContactExtended& Contact) const {
  // Maps each plain-text tag to the member it fills; a tag that appears twice keeps the later
  // text.
  const std::pair<const char*, std::string TzanContact::*> texts[] = {
      {"JOB_TITLE", &TzanContact::JobTitle},     {"DEPARTMENT", &TzanContact::Department},
      {"COMPANY", &TzanContact::Company},        {"ADDRESS1", &TzanContact::Address1},
      {"ADDRESS2", &TzanContact::Address2},      {"CITY", &TzanContact::City},
      {"STATE", &TzanContact::State},            {"ZIP", &TzanContact::Zip},
      {"COUNTRY", &TzanContact::Country},        {"EMAIL", &TzanContact::Email},
      {"WEBSITE", &TzanContact::Website},        {"CONTEXT", &TzanContact::Context},
      {"CONTEXT_PRE", &TzanContact::ContextPre}, {"CONTEXT_POST", &TzanContact::ContextPost},
      {"EXTRA", &TzanContact::Extra},            {"SOURCE_URL", &TzanContact::SourceUrl},
      {"WEBSITE2", &TzanContact::Website2},      {"WEBSITE3", &TzanContact::Website3}};
  for (int i = 0; i < Element.ChildCount(); ++i) {
    TElement& child = *Element.GetChild(i);
    const std::string& tag = child.Name;
    if (tag == "NAME") {
      // Cleared first, so a second NAME element replaces the first rather than mixing parts of
      // both.
      Contact.Name.Clear();
      Contact.Name.Pre = SingleText(child, "PREFIX", false);
      Contact.Name.First = SingleText(child, "FIRST", false);
      Contact.Name.Middle = SingleText(child, "MIDDLE", false);
      Contact.Name.Last = SingleText(child, "LAST", false);
      Contact.Name.SetSuffix(SingleText(child, "SUFFIX", false));
    } else if (tag == "PHONE") {
      // Each PHONE adds one phone with no cap here; StoreContact writes at most MaxContactPhones
      // of them.
      Contact.AddPhone(child.Text, 0);
    } else if (tag == "VENUE") {
      // A venue text that does not parse is dropped without an error.
      if (std::unique_ptr<TVenue> venue = ParseVenueDisplayText(child.Text)) Contact.VenueList.Add(std::move(venue));
    } else if (tag == "CUSTOM") {
      // The slot is kept as text and not checked against the FIELD list; a value whose key has no
      // FSlotMap entry is skipped in StoreContact.
      const std::string slot = Trim(SingleText(child, "SLOT", true));
      // A CUSTOM without VALUE adds nothing.
      if (const TElement* value = Single(child, "VALUE", false)) Contact.CustomFieldValues.SetValue(SlotKey(slot), value->Text);
    } else if (tag == "USER_TAGS") {
      Contact.UserTags = child.Text;
    } else {
      // An unknown tag matches no entry and is ignored.
      for (const auto& [name, field] : texts)
        if (tag == name) Contact.*field = child.Text;
    }
  }
}

// Any of the three may be missing and is then empty; FClipboardRead is set even when all are
// empty, so RestoreClipboard then only empties the clipboard.
void TSnapshotLoader::ReadClipboard(TElement& Clipboard) {
  FText = SingleText(Clipboard, "TEXT", false);
  FCSV = SingleText(Clipboard, "CSV", false);
  FHTML = SingleText(Clipboard, "HTML", false);
  FClipboardRead = true;
}

void TSnapshotLoader::ChangeTable(IMainForm& Form, IMainDataModule& DataModule, bool Append) {
  memtable::TMemTable& table = ContactsTable(DataModule);
  TCustomFieldsManager* manager = DataModule.GetCustomFields();
  // What a failure puts back: the quick filters, the custom fields and the rows.
  const std::string oldFilters = Form.GetQuickFilters();
  // The configuration is saved only when a manager exists; fieldsChanged keeps the catch from
  // using a null manager.
  TCustomFieldsConfig oldFields;
  if (manager) manager->SaveToConfig(oldFields);
  bool fieldsChanged = false;
  table.StartTransaction();
  try {
    Form.SetQuickFilters(FSimpleViewFilter);
    // Emptying happens inside the transaction, so a rollback brings the old rows back.
    if (Append) table.Last();
    else table.EmptyTable();
    // Custom fields are only created when the file asks for some; otherwise the current
    // configuration stays.
    if (!FRequests.empty() && manager) {
      fieldsChanged = true;
      CreateCustomFields(DataModule);
    }
    for (int i = 0; i < FContacts->GetCount(); ++i) StoreContact(DataModule, *FContacts->GetItem(i));
    // Committed only after every row is stored.
    table.Commit();
  } catch (...) {
    // Each undo step has its own try, so a failing one does not skip the others; the load's own
    // exception is the one rethrown.
    try {
      table.Rollback();
    } catch (...) {
    }
    try {
      if (fieldsChanged) manager->ApplyConfig(oldFields, false);
    } catch (...) {
    }
    try {
      Form.SetQuickFilters(oldFilters);
    } catch (...) {
    }
    throw;
  }
}

void TSnapshotLoader::CreateCustomFields(IMainDataModule& DataModule) {
  // Dereferenced without a check; ChangeTable calls this only when a manager exists.
  TCustomFieldsManager& manager = *DataModule.GetCustomFields();
  TCustomFieldCreateRequest request;
  for (const auto& [name, need] : FRequests) {
    TCustomFieldCreateRequestNode* node = request.Add();
    node->Name = name;
    // The file's slot is only a preference; Key keeps the file's number, so values filed under
    // "CUSTOM_n" still find whatever slot the manager gives.
    node->PreferredSlot = need->SlotIndex;
    node->Dynamic = need->Dynamic;
    node->Key = SlotKey(std::to_string(need->SlotIndex));
  }
  manager.ApplyCreateRequest(request);
  // The manager places a name once; a name the file repeats shares that slot, so that the
  // values filed under the repeated field are not dropped.
  for (int i = 0; i < request.Count(); ++i) {
    TCustomFieldCreateRequestNode* node = request.GetItem(i);
    // E.g. "Notes" at file slots 2 and 5: only the first gets a slot, the second finds node 0 by a
    // case-insensitive name match, and CUSTOM_5 then maps to that same slot.
    for (int j = 0; j < i && !node->Slot; ++j)
      if (request.GetItem(j)->Slot && SameText(request.GetItem(j)->Name, node->Name)) node->Slot = request.GetItem(j)->Slot;
    // A node still without a slot gets no map entry, and its values are not stored.
    if (node->Slot) FSlotMap.SetValue(node->Key, node->Slot);
  }
  // A column that held another field still shows that field's values in the rows already in
  // the table: those values go before the snapshot's own arrive. A table of its own walks
  // every row, also those the grid's filter hides.
  memtable::TMemTable rows;
  rows.SetAttachedTo(&ContactsTable(DataModule));
  rows.Open();
  for (int i = 0; i < request.Count(); ++i) {
    TCustomFieldSlot* slot = request.GetItem(i)->Slot;
    // NeedsClear is reset, so each slot is cleared once.
    if (!slot || !slot->NeedsClear) continue;
    slot->NeedsClear = false;
    const memtable::TField* column = SlotColumn(slot);
    if (!column) continue;
    memtable::ClearFieldInEveryRecord(rows, rows.FieldByName(column->FieldName()));
  }
}

void TSnapshotLoader::StoreContact(IMainDataModule& DataModule, const TzanContact& Contact) {
  memtable::TMemTable& table = ContactsTable(DataModule);
  // Append opens a new row; its fields are set below and it is posted at the end.
  table.Append();
  auto set = [&](int32_t id, const std::string& text) {
    // An id the data module maps to no field is skipped.
    if (memtable::TField* field = DataModule.GetTableField(id)) field->SetAsString(text);
  };
  set(fidPrefix, Contact.Name.Pre);
  set(fidFirstName, Contact.Name.First);
  set(fidLastName, Contact.Name.Last);
  set(fidMiddleName, Contact.Name.Middle);
  set(fidSuffix, Contact.Name.GetSuffix());
  set(fidTitle, Contact.JobTitle);
  set(fidAddress1, Contact.Address1);
  set(fidAddress2, Contact.Address2);
  set(fidCity, Contact.City);
  set(fidState, Contact.State);
  set(fidZip, Contact.Zip);
  set(fidEmail, Contact.Email);
  // Phones take consecutive field ids from fidPhone1; phones past MaxContactPhones are dropped.
  for (int i = 0; i < Contact.PhoneCount() && i < MaxContactPhones; ++i) set(fidPhone1 + i, Contact.GetPhoneText(i));
  set(fidWeb, Contact.Website);
  set(fidCompany, Contact.Company);
  set(fidDepartment, Contact.Department);
  set(fidCountry, Contact.Country);
  set(fidContext, Contact.Context);
  set(fidContextPre, Contact.ContextPre);
  set(fidContextPost, Contact.ContextPost);
  set(fidExtra, Contact.Extra);
  set(fidSourceURL, Contact.SourceUrl);
  // All six venue columns are written, empty past the contact's count; venues past six are
  // dropped.
  for (int i = 0; i < 6; ++i)
    set(fidVenue1 + i, i < Contact.VenueList.Count() ? FormatVenueDisplayText(Contact.VenueList.GetVenue(i)) : "");
  const TContactExtended* extended = AsExtended(&Contact);
  if (memtable::TField* tags = DataModule.GetTableField(fidUserTags))
    tags->SetAsInteger(extended && Encoder ? Encoder->Encode(extended->UserTags) : 0);
  const TNameValueList& values = Contact.CustomFieldValues;
  for (int i = 0; i < values.Count(); ++i) {
    const std::string name = values.GetNameByIndex(i);
    const std::string value = values.GetValueByIndex(i);
    // Empty names and values are skipped, and a value lands only where FSlotMap holds its key.
    if (name.empty() || value.empty()) continue;
    if (memtable::TField* column = SlotColumn(static_cast<TCustomFieldSlot*>(FSlotMap.GetValue(name))))
      column->SetAsString(value);
  }
  // The flags are updated before Post, so the row is posted with them.
  DataModule.UpdateQuickFilterFlags(false);
  table.Post();
}

void TSnapshotLoader::RestoreClipboard() const {
  if (!OpenClipboardWithRetries(4, 50)) throw ELumivoxUser("Cannot open clipboard");
  try {
    // Emptied first, so formats from earlier do not remain; each empty text is then skipped.
    clipboard::Empty();
    if (!FText.empty()) clipboard::SetText(clipboard::FormatText, FText);
    if (!FHTML.empty()) clipboard::SetText(clipboard::FormatHTML, FHTML);
    if (!FCSV.empty()) clipboard::SetText(clipboard::FormatCSV, FCSV);
  } catch (...) {
    // The clipboard is closed on both paths.
    CloseClipboardNow();
    throw;
  }
  CloseClipboardNow();
  // The beep sounds only after every format has been set.
  if (DefaultBeep()) DefaultBeep()();
}

// ---------------------------------------------------------------------------------------------
// Load operations

void LoadSnapshotFile(const std::string& FileName, bool Append, bool RestoreInput) {
  // Both interfaces are fetched before BeginBusy, so a missing one throws before anything needs
  // undoing.
  IMainForm& form = RequireMainForm();
  IMainDataModule& dataModule = RequireMainDataModule();
  form.BeginBusy();
  dataModule.BeginTableUpdate();
  // Every step runs; after a failed load their own errors give way to the load's.
  auto finish = [&](bool quiet) {
    std::exception_ptr first;
    auto step = [&](const std::function<void()>& action) {
      try {
        action();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    };
    // The table is put back on its first row even after a failed load.
    step([&] { ContactsTable(dataModule).First(); });
    step([&] { dataModule.EndTableUpdate(); });
    step([&] { form.EndBusy(); });
    if (first && !quiet) std::rethrow_exception(first);
  };
  try {
    TSnapshotLoader loader;
    loader.Encoder = dataModule.GetUserTagEncoder();
    loader.RestoreInput = RestoreInput;
    loader.Load(FileName, Append);
  } catch (...) {
    finish(true);
    throw;
  }
  finish(false);
}

void LoadSnapshot(const std::string& FileName, bool Append) { LoadSnapshotFile(FileName, Append, false); }

void AppendSnapshot(const std::string& FileName) { LoadSnapshot(FileName, true); }

// A diagnostic load replaces the rows and also puts the captured input back on the clipboard.
void LoadDiagnosticSnapshot(const std::string& FileName) { LoadSnapshotFile(FileName, false, true); }
