/*
 * Writes the contacts table to a snapshot XML file that the loader can read back. TSnapshotWriter
 * walks its own cursor over the table, turning each row into a TContactExtended through a fixed
 * list of column names, and takes every custom field in use from the manager. TLumivoxSnapshot
 * holds those contacts and fields, the quick filters and, for diagnostics, the engine's last
 * captured input; BuildDocument turns them into the CONTENT tree with APP, CONTACT_LIST and
 * CLIPBOARD. SetCursor must come before Write, and Write puts the cursor back on its row
 * afterwards. The save operations add the form's busy state around it.
 */
#include "capture/parser/snapshots/LVESnapshots.h"

#include <utility>

#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/CustomFields.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/memtable/memtable.h"

namespace {

// Written before the tree; its size minus one leaves out the terminating NUL.
const char kDeclaration[] = "<?xml version=\"1.0\" ?>\r\n";

// The cursor's columns, in the writer's column order.
constexpr const char* kColumnNames[] = {
    "Prefix", "FirstName", "MiddleName", "LastName", "Suffix", "Title", "Department", "Company",
    "Address1", "Address2", "City", "State", "Zip", "Country", "Email", "Web",
    "Phone1", "Phone2", "Phone3", "Phone4", "Phone5", "Phone6",
    "Context", "ContextPre", "ContextPost", "Extra", "SourceURL",
    "Venue1", "Venue2", "Venue3", "Venue4", "Venue5", "Venue6", "UserTags"};

// Adds the element only for a text that is not empty.
TElement* AddText(TElement& Parent, const char* Name, const std::string& Text) {
  // Leaving out an empty value loses nothing, since the loader reads an absent element as empty.
  return Text.empty() ? nullptr : Parent.AddElement(Name, Text);
}

void AddContactElement(TElement& List, const TzanContact& Contact,
                       const std::vector<std::unique_ptr<TSnapshotCustomField>>& CustomFields) {
  TElement& e = *List.AddElement("CONTACT");
  // NAME is created with the first non-empty part, so a contact with no name parts gets no NAME
  // element.
  TElement* name = nullptr;
  const std::pair<const char*, std::string> nameParts[] = {{"PREFIX", Contact.Name.Pre},
                                                           {"FIRST", Contact.Name.First},
                                                           {"MIDDLE", Contact.Name.Middle},
                                                           {"LAST", Contact.Name.Last},
                                                           {"SUFFIX", Contact.Name.GetSuffix()}};
  for (const auto& [tag, text] : nameParts) {
    if (text.empty()) continue;
    if (!name) name = e.AddElement("NAME");
    name->AddElement(tag, text);
  }
  AddText(e, "JOB_TITLE", Contact.JobTitle);
  AddText(e, "DEPARTMENT", Contact.Department);
  AddText(e, "COMPANY", Contact.Company);
  AddText(e, "ADDRESS1", Contact.Address1);
  AddText(e, "ADDRESS2", Contact.Address2);
  AddText(e, "CITY", Contact.City);
  AddText(e, "STATE", Contact.State);
  AddText(e, "ZIP", Contact.Zip);
  AddText(e, "COUNTRY", Contact.Country);
  AddText(e, "EMAIL", Contact.Email);
  AddText(e, "WEBSITE", Contact.Website);
  for (int i = 0; i < Contact.PhoneCount() && i < MaxContactPhones; ++i) AddText(e, "PHONE", Contact.GetPhoneText(i));
  AddText(e, "CONTEXT", Contact.Context);
  AddText(e, "CONTEXT_PRE", Contact.ContextPre);
  AddText(e, "CONTEXT_POST", Contact.ContextPost);
  AddText(e, "EXTRA", Contact.Extra);
  AddText(e, "SOURCE_URL", Contact.SourceUrl);
  // Capped at six, matching the six venue columns the loader fills.
  for (int i = 0; i < Contact.VenueList.Count() && i < 6; ++i)
    AddText(e, "VENUE", FormatVenueDisplayText(Contact.VenueList.GetVenue(i)));
  for (const auto& field : CustomFields) {
    // Values are looked up by field name but written under the slot number, which the loader ties
    // to a name through the FIELD entries.
    const std::string value = Contact.CustomFieldValues.GetValue(field->Name);
    if (value.empty()) continue;
    TElement* custom = e.AddElement("CUSTOM");
    custom->AddElement("SLOT", std::to_string(field->SlotIndex));
    custom->AddElement("VALUE", value);
  }
  if (const TContactExtended* extended = AsExtended(&Contact)) AddText(e, "USER_TAGS", extended->UserTags);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The document

void TSnapshotDiagnosticsInfo::Clear() {
  HTML.clear();
  Text.clear();
  CSV.clear();
}

TLumivoxSnapshot::TLumivoxSnapshot()
    : DiagnosticsInfo(std::make_unique<TSnapshotDiagnosticsInfo>()), Contacts(std::make_unique<TzanContactList>()) {}

TLumivoxSnapshot::~TLumivoxSnapshot() { Clear(); }

void TLumivoxSnapshot::Clear() {
  SimpleViewFilter.clear();
  Contacts->Clear();
  CustomFields.clear();
  DiagnosticsInfo->Clear();
}

TSnapshotCustomField* TLumivoxSnapshot::AddCustomField() {
  CustomFields.push_back(std::make_unique<TSnapshotCustomField>());
  return CustomFields.back().get();
}

std::unique_ptr<TElement> TLumivoxSnapshot::BuildDocument() const {
  auto root = std::make_unique<TElement>("CONTENT");
  TElement* app = root->AddElement("APP");
  // A name the loader's ReadApp accepts; FILE_VERSION is only checked for presence there.
  app->AddElement("NAME", "Corvane");
  app->AddElement("DATA", "Snapshot");
  app->AddElement("FILE_VERSION", "1.2");
  TElement* settings = app->AddElement("SETTINGS");
  // FILTER is always written, even with an empty filter.
  settings->AddElement("FILTER")->AddElement("SIMPLE_VIEW_FILTER", SimpleViewFilter);
  if (!CustomFields.empty()) {
    TElement* fields = settings->AddElement("CUSTOM_FIELDS");
    for (const auto& field : CustomFields) {
      TElement* f = fields->AddElement("FIELD");
      f->AddElement("SLOT", std::to_string(field->SlotIndex));
      f->AddElement("NAME", field->Name);
      f->AddElement("DYNAMIC", field->Dynamic ? "true" : "false");
    }
  }
  TElement* list = root->AddElement("CONTACT_LIST");
  for (int i = 0; i < Contacts->GetCount(); ++i)
    if (const TzanContact* contact = Contacts->GetItem(i)) AddContactElement(*list, *contact, CustomFields);
  // CLIPBOARD is written only for a diagnostic snapshot, and its empty texts are left out.
  if (Diagnostics) {
    TElement* clipboard = root->AddElement("CLIPBOARD");
    AddText(*clipboard, "HTML", DiagnosticsInfo->HTML);
    AddText(*clipboard, "TEXT", DiagnosticsInfo->Text);
    AddText(*clipboard, "CSV", DiagnosticsInfo->CSV);
  }
  return root;
}

void TLumivoxSnapshot::SaveToStream(TStream& Stream) const {
  const std::unique_ptr<TElement> root = BuildDocument();
  Stream.WriteBuffer(kDeclaration, sizeof kDeclaration - 1);
  root->SaveToStream(Stream, true, 0);
}

// ---------------------------------------------------------------------------------------------
// The writer

TSnapshotWriter::TSnapshotWriter(std::string FileName, bool Diagnostics)
    : FFileName(std::move(FileName)), FDiagnostics(Diagnostics) {}

void TSnapshotWriter::SetCursor(memtable::TMemTable* Cursor) {
  // Ties the length of the name list to colCount, so adding a column without its name fails to
  // compile.
  static_assert(std::size(kColumnNames) == colCount);
  FCursor = Cursor;
  // Cleared first, so a null cursor leaves no stale column pointers.
  FColumns.fill(nullptr);
  if (!Cursor) return;
  for (int c = 0; c < colCount; ++c) FColumns[static_cast<size_t>(c)] = &Cursor->FieldByName(kColumnNames[c]);
}

// Valid only after SetCursor was given a non-null cursor.
std::string TSnapshotWriter::Text(TColumn Column) const { return FColumns[static_cast<size_t>(Column)]->AsString(); }

void TSnapshotWriter::ReadContact(TContactExtended& Contact) const {
  Contact.Name.Pre = Text(colPrefix);
  Contact.Name.First = Text(colFirstName);
  Contact.Name.Middle = Text(colMiddleName);
  Contact.Name.Last = Text(colLastName);
  Contact.Name.SetSuffix(Text(colSuffix));
  Contact.JobTitle = Text(colTitle);
  Contact.Department = Text(colDepartment);
  Contact.Company = Text(colCompany);
  Contact.Address1 = Text(colAddress1);
  Contact.Address2 = Text(colAddress2);
  Contact.City = Text(colCity);
  Contact.State = Text(colState);
  Contact.Zip = Text(colZip);
  Contact.Country = Text(colCountry);
  Contact.Email = Text(colEmail);
  Contact.Website = Text(colWeb);
  Contact.Context = Text(colContext);
  Contact.ContextPre = Text(colContextPre);
  Contact.ContextPost = Text(colContextPost);
  Contact.Extra = Text(colExtra);
  Contact.SourceUrl = Text(colSourceURL);
  // Empty phone columns are skipped, so gaps close up: numbers in Phone1 and Phone3 come back as
  // the first and second phone.
  for (int c = colPhone1; c <= colPhone6; ++c) {
    std::string phone = Text(static_cast<TColumn>(c));
    if (!phone.empty()) Contact.AddPhone(phone, 0);
  }
  for (int c = colVenue1; c <= colVenue6; ++c) {
    std::string venue = Text(static_cast<TColumn>(c));
    if (!venue.empty()) Contact.VenueList.AddVenue(venue, lvVenueNone);
  }
  // FSnapshot is set only during Write, so a row read at any other time gets no custom values.
  if (FSnapshot)
    for (const auto& field : FSnapshot->CustomFields) {
      std::string value = field->Column ? field->Column->AsString() : std::string();
      if (!value.empty()) Contact.CustomFieldValues.SetValue(field->Name, value);
    }
  // Without a Decoder, UserTags stays as it was.
  if (Decoder) Contact.UserTags = Decoder->Decode(FColumns[colUserTags]->AsInteger());
}

void TSnapshotWriter::Write() {
  IMainDataModule& dataModule = RequireMainDataModule();
  // The bookmark is taken before the loop moves the cursor.
  const memtable::TBookmark mark = FCursor->GetBookmark();
  TLumivoxSnapshot snapshot;
  FSnapshot = &snapshot;
  // noexcept, so it swallows its own errors; it runs on both paths.
  auto restore = [&]() noexcept {
    FSnapshot = nullptr;
    // A record that is gone leaves the cursor where it is.
    try {
      if (FCursor->BookmarkValid(mark)) FCursor->GotoBookmark(mark);
    } catch (...) {
    }
  };
  try {
    snapshot.SimpleViewFilter = RequireMainForm().GetQuickFilters();
    if (FDiagnostics) {
      snapshot.Diagnostics = true;
      // Without an engine the CLIPBOARD element is still written, with no children.
      if (const TCaptureEngine* engine = dataModule.GetEngine()) {
        snapshot.DiagnosticsInfo->HTML = engine->LastHTML();
        snapshot.DiagnosticsInfo->Text = engine->LastText();
        snapshot.DiagnosticsInfo->CSV = engine->LastCSV();
      }
    }
    if (const TCustomFieldsManager* manager = dataModule.GetCustomFields())
      for (int i = 0; i < manager->GetSlotCount(); ++i) {
        const TCustomFieldSlot* slot = manager->GetSlot(i);
        // SlotIndex is the position in the manager's list, kept across skipped slots, so the
        // numbers written can have gaps.
        if (!slot->InUse()) continue;
        TSnapshotCustomField* field = snapshot.AddCustomField();
        field->Name = slot->Name();
        field->SlotIndex = i;
        field->Dynamic = slot->Dynamic;
        // The column is looked up by name in this cursor, so each value read belongs to the
        // cursor's current row.
        if (const auto* column = dynamic_cast<const memtable::TField*>(slot->Field()))
          field->Column = &FCursor->FieldByName(column->FieldName());
      }
    for (FCursor->First(); !FCursor->Eof(); FCursor->Next()) {
      auto contact = std::make_unique<TContactExtended>();
      TContactExtended& row = *contact;
      // Added before it is filled, so the list owns the contact if ReadContact throws.
      snapshot.Contacts->Add(std::move(contact));
      ReadContact(row);
    }
    // The whole document is built in memory and written once, so a failure while building leaves
    // the file as it was.
    TStringStream text;
    snapshot.SaveToStream(text);
    WriteStringToFile(FFileName, text.DataString());
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// ---------------------------------------------------------------------------------------------
// Save operations

namespace {

void WriteSnapshotOfTable(const std::string& FileName, bool Diagnostics) {
  IMainDataModule& dataModule = RequireMainDataModule();
  TSnapshotWriter writer(FileName, Diagnostics);
  writer.Decoder = dataModule.GetUserTagDecoder();
  // A cursor of the writer's own, so that the grid's current row stays.
  memtable::TMemTable reader;
  reader.SetAttachedTo(dataModule.GetContactsTable());
  reader.Open();
  writer.SetCursor(&reader);
  writer.Write();
}

}  // namespace

void SaveSnapshotFile(const std::string& FileName, bool Diagnostics) {
  IMainForm& form = RequireMainForm();
  // The result is unused; the call only fails early when the data module is not published.
  RequireMainDataModule();
  form.BeginBusy();
  try {
    WriteSnapshotOfTable(FileName, Diagnostics);
  } catch (...) {
    form.EndBusy();
    throw;
  }
  form.EndBusy();
}

// The same write without the form's busy state.
void SaveSnapshotQuietly(const std::string& FileName) { WriteSnapshotOfTable(FileName, false); }

void SaveSnapshot(const std::string& FileName) { SaveSnapshotFile(FileName, false); }

void SaveDiagnosticSnapshot(const std::string& FileName) { SaveSnapshotFile(FileName, true); }
