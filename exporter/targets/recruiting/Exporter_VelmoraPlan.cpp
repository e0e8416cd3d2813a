/*
 * Writes exported companies, and optionally their people, into the target's database tables
 * through TOrvantExportConnector, under the folder PlanId. With connector version 2, each company
 * becomes one row of the plan table. Otherwise companies, people and biographies go to their own
 * tables, and people outside any company go under one shared no-company row. When merging
 * duplicates is on, the folder's stored companies, and the people of each matched company, are
 * loaded into inventories keyed by website, name, and person name plus e-mail. A match then edits
 * its stored row and fills only that row's empty columns. TPendingRow guards every row written, so
 * a failure leaves no row open.
 */
#include "exporter/targets/recruiting/Exporter_VelmoraPlan.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/Tova_LocationRoutines.h"

// ---- Keys ---------------------------------------------------------------------------------------

std::string OrvantLowerAscii(std::string Text) {
  // Only ASCII A to Z are lowered; every other byte, such as part of a UTF-8 letter, is kept, so
  // keys compare byte for byte beyond ASCII.
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

std::string OrvantNameKey(const std::string& Name) { return OrvantLowerAscii(CollapseBlanks(Name)); }

std::string OrvantPersonKey(const std::string& FirstName, const std::string& LastName) {
  const std::string first = Trim(FirstName), last = Trim(LastName);
  // Both names are required, so a person missing either is never put into or found in the contact
  // inventory; "Ann" and "Lee" give "ann lee".
  if (first.empty() || last.empty()) return std::string();
  return OrvantLowerAscii(first + " " + last);
}

std::string OrvantCompanyScopedKey(int32_t CompanyId, const std::string& PersonKey) {
  // Scoping by company keeps namesakes in different companies apart: company 42 and "ann lee" give
  // "42:ann lee".
  return std::to_string(CompanyId) + ":" + PersonKey;
}

std::string OrvantEmailKey(const std::string& Email) {
  // Text without "@" counts as no e-mail, which Find treats like a missing one.
  if (Email.find('@') == std::string::npos) return std::string();
  return OrvantLowerAscii(Trim(Email));
}

// ---- The company inventory ----------------------------------------------------------------------

TOrvantCompanyInventory::TOrvantCompanyInventory() {
  // The URL normalizer's options are set once here, so Add and Find make every website key the
  // same way.
  UrlSettings.Protocol = 1;
  UrlSettings.WWW = 1;
  UrlSettings.TrailingSlash = 1;
}

std::string TOrvantCompanyInventory::WebsiteKey(const std::string& Website) const {
  return OrvantLowerAscii(UrlSettings.NormalizeURL(Website));
}

void TOrvantCompanyInventory::Add(const std::string& Name, const std::string& Website, int32_t Id) {
  const std::string site = WebsiteKey(Website);
  // The first id stored under a key stays: a later company with the same website or name does not
  // replace it.
  if (!site.empty() && !ByWebsite.ContainsKey(site)) ByWebsite.SetValue(site, Id);
  const std::string name = OrvantNameKey(Name);
  if (!name.empty() && !ByName.ContainsKey(name)) ByName.SetValue(name, Id);
}

bool TOrvantCompanyInventory::Find(const std::string& Name, const std::string& Website, int32_t& Id) const {
  const std::string site = WebsiteKey(Website);
  // A website match wins over a name match, and the name is tried only when the website gives
  // nothing; Id is 0 on failure.
  if (!site.empty() && ByWebsite.ContainsKey(site)) {
    Id = ByWebsite.GetValue(site);
    return true;
  }
  const std::string name = OrvantNameKey(Name);
  if (name.empty() || !ByName.ContainsKey(name)) {
    Id = 0;
    return false;
  }
  Id = ByName.GetValue(name);
  return true;
}

// ---- The contact inventory ----------------------------------------------------------------------

void TOrvantContactInventory::Add(int32_t CompanyId, int32_t Id, const std::string& Email, const std::string& LastName,
                                  const std::string& FirstName) {
  const std::string person = OrvantPersonKey(FirstName, LastName);
  // Rows without both names stay out of the inventory, so such people are always inserted anew.
  if (person.empty()) return;
  auto entry = std::make_unique<TContactInventoryEntry>();
  entry->Id = Id;
  entry->EmailKey = OrvantEmailKey(Email);
  const std::string key = OrvantCompanyScopedKey(CompanyId, person);
  auto* head = static_cast<TContactInventoryEntry*>(Chains.GetObject(key));
  if (!head) {
    // The first row of a key starts its chain.
    Chains.SetValue(key, static_cast<TObject*>(entry.release()));
    return;
  }
  while (head->Next) head = head->Next.get();
  head->Next = std::move(entry);
}

bool TOrvantContactInventory::Find(int32_t CompanyId, const std::string& FirstName, int32_t& Id,
                                   const std::string& Email, const std::string& LastName) const {
  // Id is 0 whenever Find returns false.
  Id = 0;
  const std::string person = OrvantPersonKey(FirstName, LastName);
  if (person.empty()) return false;
  const auto* head = static_cast<const TContactInventoryEntry*>(Chains.GetObject(OrvantCompanyScopedKey(CompanyId, person)));
  if (!head) return false;
  const std::string email = OrvantEmailKey(Email);
  // Without an e-mail, the first stored row that has one is taken, or else the head: for row A
  // without an e-mail followed by row B with one, B is chosen.
  if (email.empty()) {
    const TContactInventoryEntry* chosen = head;
    for (const TContactInventoryEntry* e = head; e; e = e->Next.get())
      if (!e->EmailKey.empty()) {
        chosen = e;
        break;
      }
    Id = chosen->Id;
    return true;
  }
  // With an e-mail, an exact match comes first, then the first row that has no e-mail. A chain
  // whose rows all carry other addresses gives no match, and the person is inserted.
  for (const TContactInventoryEntry* e = head; e; e = e->Next.get())
    if (e->EmailKey == email) {
      Id = e->Id;
      return true;
    }
  for (const TContactInventoryEntry* e = head; e; e = e->Next.get())
    if (e->EmailKey.empty()) {
      Id = e->Id;
      return true;
    }
  return false;
}

// ---- Shared helpers -----------------------------------------------------------------------------

namespace velmoraplan {

IXELT1Adapter_ContactRef ItemOf(IXELT1Adapter_ContactList* List, int32_t Index) {
  IXELT1Adapter_ContactRef contact;
  List->Item(Index, contact);
  return contact;
}

int32_t ChildCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_ContactList> children = Contact->ContactList();
  return children ? children->Count() : 0;
}

// The first and second e-mail address; empty when missing.
void GetTwoEmails(IXELT1Adapter_Contact* Contact, std::string& Email1, std::string& Email2) {
  Email1.clear();
  Email2.clear();
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  if (!emails) return;
  const int32_t count = emails->Count();
  // Only the first two positions are read; a missing item leaves its string empty.
  for (int32_t i = 0; i < count && i < 2; ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    (i == 0 ? Email1 : Email2) = email ? email->Get_Text() : std::string();
  }
}

// A refused row must not stay pending in a table the export keeps using.
class TPendingRow {
public:
  explicit TPendingRow(localdb::TAdsTable* Table) : FTable(Table) {}
  ~TPendingRow() {
    // An exception between Insert or Edit and Post, including a failure of Post itself, cancels
    // the row instead of leaving it open in the table.
    if (!FDone) FTable->Cancel();
  }
  void Post() {
    FTable->Post();
    FDone = true;
  }

private:
  localdb::TAdsTable* FTable;
  bool FDone = false;
};

// Visit(table) at each row the filter selects; the table is left without a filter afterwards,
// also when Visit raises.
template <class F>
void ForEachFilteredRow(localdb::TAdsTable& Table, const std::string& Filter, F&& Visit) {
  // Filtering is switched off before the filter text changes and back on afterwards, so the new
  // filter applies to the walk below.
  Table.SetFiltered(false);
  Table.SetFilter(Filter);
  Table.SetFiltered(true);
  try {
    for (Table.First(); !Table.Eof(); Table.Next()) Visit(Table);
  } catch (...) {
    // The table is reset before the error goes on, because the same table is walked again later
    // with another filter.
    Table.SetFiltered(false);
    Table.SetFilter(std::string());
    throw;
  }
  Table.SetFiltered(false);
  Table.SetFilter(std::string());
}

}  // namespace velmoraplan

std::string TVelmoraPlanExporter::SimplifyWebsite(const std::string& Website) {
  std::string text = Website;
  text = RemovePrefix("http:", text, false);
  text = RemovePrefix("https:", text, false);
  text = RemovePrefix("//", text, false);
  text = RemoveSuffix("/", text, false);
  if (text.find('/') == std::string::npos) text = RemovePrefix("www.", text, false);
  return text;
}

std::string TVelmoraPlanExporter::CompanyWebsite(IXELT1Adapter_Contact* Company) {
  std::string website = Company->Get_Website();
  // When the company has no website of its own, the most common website among its people is used.
  if (website.empty()) {
    TInterfaceRef<IXELT1Adapter_ContactList> children = Company->ContactList();
    const int32_t count = children ? children->Count() : 0;
    std::vector<std::pair<std::string, int>> seen;  // in the order first met
    for (int32_t i = 0; i < count; ++i) {
      IXELT1Adapter_ContactRef child = velmoraplan::ItemOf(children.Get(), i);
      const std::string site = child ? Trim(child->Get_Website()) : std::string();
      if (site.empty()) continue;
      bool counted = false;
      // Sites are compared with SameText, and the spelling met first is kept: "example.org",
      // "other.org", "EXAMPLE.ORG" count "example.org" twice.
      for (auto& entry : seen)
        if (SameText(entry.first, site)) {
          ++entry.second;
          counted = true;
          break;
        }
      if (!counted) seen.emplace_back(site, 1);
    }
    int best = 0;
    for (const auto& entry : seen)
      if (entry.second > best) {
        best = entry.second;
        website = entry.first;
      }
  }
  // The chosen site is simplified the same way whether it is the company's own or its people's.
  if (!website.empty()) website = SimplifyWebsite(website);
  return website;
}

bool TVelmoraPlanExporter::FormatAddress(IXELT1Adapter_Address* Address, std::string& Street, std::string& Country,
                                         std::string& Zip, std::string& State, std::string& City) {
  // Only a missing address returns false; an address with empty parts still returns true, so
  // callers may write empty values.
  if (!Address) return false;
  const std::string line1 = Trim(Address->Get_Line1()), line2 = Trim(Address->Get_Line2());
  Street = line1;
  if (!line2.empty()) Street = Street.empty() ? line2 : Street + ", " + line2;
  ExpandCityPrefix(Address->Get_City(), true, cpoShortenPrefix, City);
  NormalizeStateAndCountry(Address->Get_State(), Address->Get_Country(), false, State, Country);
  Zip = Address->Get_Zip();
  return true;
}

std::string TVelmoraPlanExporter::FirstCompanyPhone(IXELT1Adapter_Contact* Company) {
  return FirstAdapterPhoneText(Company, 0, 3);
}

std::string TVelmoraPlanExporter::KeepDigits(const std::string& Text) {
  std::string digits;
  // "(555) 123-4567" gives "5551234567".
  for (const char c : Text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// ---- The export ---------------------------------------------------------------------------------

TVelmoraPlanExporter::TVelmoraPlanExporter() = default;
TVelmoraPlanExporter::~TVelmoraPlanExporter() = default;

void TVelmoraPlanExporter::BeginExport() {
  TXELT1_ExporterBase::BeginExport();
  // Each export gets a new connector, whose settings are applied before Open.
  Connector.reset(new TOrvantExportConnector());
  Connector->ApplySettings(TargetConfiguration);
  // static_cast assumes TargetConfiguration is a TOrvantExportConfiguration.
  auto* config = static_cast<TOrvantExportConfiguration*>(TargetConfiguration);
  ExportContacts = config->ExportContacts->Value;
  MergeDuplicateCompanies = config->MergeDuplicateCompanies->Value;
  Connector->Open();
}

void TVelmoraPlanExporter::Cleanup() {
  // Close comes before the connector is freed; Cleanup also works when BeginExport failed before
  // creating the connector.
  if (Connector) Connector->Close();
  Connector.reset();
  TXELT1_ExporterBase::Cleanup();
}

void TVelmoraPlanExporter::Export() {
  DoStage(esExporting, true);
  if (!Connector) return;
  // Version 2 uses the single plan table; every other version goes through the table set of
  // ExportToVersion3.
  if (Connector->Version == 2)
    ExportToPlanTable();
  else
    ExportToVersion3();
  // The notice follows either path, even after the user cancels part way, but not when an export
  // throws.
  Connector->NotifyOrvant();
}

void TVelmoraPlanExporter::ExportToPlanTable() {
  if (!AdapterList) return;
  localdb::TAdsTable* table = Connector->PlanTable.get();
  FTable = table;
  int32_t position = 0;
  const int32_t count = AdapterList->Count();
  for (int32_t i = 0; i < count; ++i) {
    IXELT1Adapter_ContactRef contact = velmoraplan::ItemOf(AdapterList.Get(), i);
    // Only contacts of type 1 become rows. People are neither written nor counted as exported,
    // though their number still advances progress below.
    if (contact->Get_ContactType() == 1) {
      table->Insert();
      // Created after Insert, so the new row is canceled if any field assignment throws before
      // Post.
      velmoraplan::TPendingRow row(table);
      auto set = [&](const char* column, const std::string& value) { table->FieldByName(column).SetAsString(value); };
      table->FieldByName("FOLDER_ID").SetAsInteger(Connector->PlanId);
      set("COMPANY", contact->Get_CompanyName());
      set("WWW", CompanyWebsite(contact.Get()));
      set("SIC", contact->Get_SIC());
      // A reference-only company keeps just folder, name, website and SIC.
      if (!contact->Get_ReferenceOnly()) {
        std::string street, country, zip, state, city;
        TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(contact.Get(), 0);
        if (FormatAddress(address.Get(), street, country, zip, state, city)) {
          set("ADDRESS", street);
          set("CITY", city);
          set("STATE", state);
          set("ZIP", zip);
        }
        std::string email, unused;
        TInterfaceRef<IXELT1Adapter_EmailList> emails = contact->EmailList();
        // Only the first e-mail reaches the EMAIL column.
        if (emails && emails->Count() > 0) {
          velmoraplan::GetTwoEmails(contact.Get(), email, unused);
          set("EMAIL", email);
        }
        const std::string phone = FirstCompanyPhone(contact.Get());
        if (!phone.empty()) set("PHONE", phone);
      }
      row.Post();
      ++CompaniesExported;
    }
    // A company and its people count as 1 plus the number of children, so the progress total
    // matches the version 3 path.
    position += 1 + velmoraplan::ChildCount(contact.Get());
    DoProgress(position, ProgressKindRecords);
    if (!CheckContinue()) break;
  }
}

void TVelmoraPlanExporter::LoadCompanyInventory() {
  // Only rows of this export's folder are loaded, so merging never reaches the companies of
  // another folder.
  const std::string filter = "FOLDER_ID=" + std::to_string(Connector->PlanId);
  velmoraplan::ForEachFilteredRow(*Connector->CompanyTable, filter, [this](localdb::TAdsTable& Table) {
    Tracker->Companies.Add(Table.FieldByName("COMPANY").AsString(), Table.FieldByName("WWW").AsString(),
                           static_cast<int32_t>(Table.FieldByName("DBID").AsInteger()));
  });
}

void TVelmoraPlanExporter::LoadContactInventory(int32_t CompanyId) {
  // Called only for companies matched to a stored row, because a freshly inserted company has no
  // people yet.
  const std::string filter = "COMPANY_ID=" + std::to_string(CompanyId);
  velmoraplan::ForEachFilteredRow(*Connector->ContactTable, filter, [this, CompanyId](localdb::TAdsTable& Table) {
    Tracker->Contacts.Add(CompanyId, static_cast<int32_t>(Table.FieldByName("DBID").AsInteger()),
                          Table.FieldByName("EMAIL").AsString(), Table.FieldByName("NAME_LAST").AsString(),
                          Table.FieldByName("NAME_FIRST").AsString());
  });
}

void TVelmoraPlanExporter::ExportToVersion3() {
  // Frees the tracker on every way out, exceptions included, so no inventory survives into another
  // export.
  struct TTrackerEnd {
    std::unique_ptr<TDuplicateTracker>& Tracker;
    ~TTrackerEnd() { Tracker.reset(); }
  } trackerEnd{Tracker};
  // Without merging there is no tracker: every company and person is inserted anew, and no
  // inventory is loaded.
  if (MergeDuplicateCompanies) {
    Tracker = std::make_unique<TDuplicateTracker>();
    LoadCompanyInventory();
  }
  if (!AdapterList) return;
  int32_t noCompanyId = 0;
  int32_t position = 0;
  // FStopped carries a cancel from the people loop out through the outer loop.
  FStopped = false;
  const int32_t count = AdapterList->Count();
  for (int32_t i = 0; i < count && !FStopped; ++i) {
    IXELT1Adapter_ContactRef contact = velmoraplan::ItemOf(AdapterList.Get(), i);
    // Each top-level contact counts once; a company's people add one each below.
    ++position;
    if (contact->Get_ContactType() == 1) {
      bool existing = false;
      const int32_t companyId = WriteCompany(contact.Get(), existing);
      DoProgress(position, ProgressKindRecords);
      TInterfaceRef<IXELT1Adapter_ContactList> children = contact->ContactList();
      const int32_t childCount = children ? children->Count() : 0;
      if (ExportContacts) {
        // The people of a merged company are looked up among that company's stored rows, so this
        // load must come before WritePerson.
        if (existing && Tracker) LoadContactInventory(companyId);
        for (int32_t c = 0; c < childCount; ++c) {
          IXELT1Adapter_ContactRef child = velmoraplan::ItemOf(children.Get(), c);
          bool childExisting = false;
          WritePerson(child.Get(), companyId, childExisting);
          ++position;
          DoProgress(position, ProgressKindRecords);
          if (!CheckContinue()) {
            FStopped = true;
            break;
          }
        }
      } else if (childCount > 0) {
        // When people are not exported, the children still advance progress in a single step.
        position += childCount;
        DoProgress(position, ProgressKindRecords);
      }
    } else {
      // People outside any company are written only when people are exported; otherwise they only
      // advance progress.
      if (ExportContacts) {
        // The no-company row is found or created once, on the first such person.
        if (noCompanyId == 0) {
          localdb::TAdsTable* companies = Connector->CompanyTable.get();
          // A no-company row already in the folder is reused, and when merging its stored people
          // are loaded; otherwise WriteCompany(nullptr) inserts one.
          if (companies->Locate("FOLDER_ID;COMPANY", {std::to_string(Connector->PlanId), OrvantNoCompanyName})) {
            noCompanyId = static_cast<int32_t>(companies->FieldByName("DBID").AsInteger());
            if (Tracker) LoadContactInventory(noCompanyId);
          } else {
            bool unused = false;
            noCompanyId = WriteCompany(nullptr, unused);
          }
        }
        bool personExisting = false;
        WritePerson(contact.Get(), noCompanyId, personExisting);
      }
      DoProgress(position, ProgressKindRecords);
    }
    if (FStopped || !CheckContinue()) break;
  }
}

void TVelmoraPlanExporter::SetCompanyColumn(const std::string& Column, const std::string& Value) {
  // An empty value never overwrites a column.
  if (Value.empty()) return;
  localdb::TAdsField field = FTable->FieldByName(Column);
  // When merging, a stored non-empty value is kept, so a matched company only has its blanks
  // filled.
  if (MergeDuplicateCompanies && !field.AsString().empty()) return;
  field.SetAsString(Value);
}

void TVelmoraPlanExporter::SetExtendedColumn(IXELT1Adapter_Contact* Contact, const std::string& Field,
                                             const std::string& Column) {
  // A table without the column is skipped, so extended columns are written only where the database
  // has them.
  if (!FTable->FindFieldDef(Column)) return;
  std::string value;
  // A field the contact lacks, or an empty value, leaves the column alone.
  if (!TryGetExtendedFieldValue(Contact, Field, value) || value.empty()) return;
  SetCompanyColumn(Column, value);
}

int32_t TVelmoraPlanExporter::WriteCompany(IXELT1Adapter_Contact* Contact, bool& Existing) {
  localdb::TAdsTable* table = Connector->CompanyTable.get();
  FTable = table;
  Existing = false;
  // A null contact asks for the no-company row, which gets only the folder and the fixed name, is
  // never merged and is not counted as exported.
  if (!Contact) {
    table->Insert();
    velmoraplan::TPendingRow row(table);
    table->FieldByName("FOLDER_ID").SetAsInteger(Connector->PlanId);
    table->FieldByName("COMPANY").SetAsString(OrvantNoCompanyName);
    row.Post();
    // DBID is read after Post, from the row just posted.
    return static_cast<int32_t>(table->FieldByName("DBID").AsInteger());
  }
  const std::string name = Contact->Get_CompanyName();
  const std::string website = CompanyWebsite(Contact);
  int32_t id = 0;
  // A match must also be found by Locate, which leaves the cursor on the row that Edit then opens;
  // an id whose row is gone falls through to Insert.
  if (Tracker && Tracker->Companies.Find(name, website, id) && table->Locate("DBID", {std::to_string(id)})) {
    Existing = true;
    table->Edit();
  } else {
    table->Insert();
  }
  velmoraplan::TPendingRow row(table);
  table->FieldByName("FOLDER_ID").SetAsInteger(Connector->PlanId);
  SetCompanyColumn("COMPANY", name);
  SetCompanyColumn("WWW", website);
  SetCompanyColumn("SIC", Contact->Get_SIC());
  // Pairs of extended field name and table column.
  static const char* const extended[][2] = {{"NAICSCode", "NAICS"},   {"StockSymbol", "TICKER"},
                                            {"Employees", "EMPLOYEES"}, {"Revenue", "REVENUE"},
                                            {"YearEstablished", "FOUNDED"}, {"Industry", "INDUSTRY"},
                                            {"DUNS", "DUNS"}};
  for (const auto& pair : extended) SetExtendedColumn(Contact, pair[0], pair[1]);
  if (!Contact->Get_ReferenceOnly()) {
    std::string street, country, zip, state, city;
    TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(Contact, 0);
    if (FormatAddress(address.Get(), street, country, zip, state, city)) {
      SetCompanyColumn("ADDRESS", street);
      SetCompanyColumn("CITY", city);
      SetCompanyColumn("STATE", state);
      SetCompanyColumn("ZIP", zip);
      SetCompanyColumn("COUNTRY", country);
    }
    SetCompanyColumn("PHONE", FirstCompanyPhone(Contact));
  }
  row.Post();
  const int32_t written = static_cast<int32_t>(table->FieldByName("DBID").AsInteger());
  // A new company joins the inventory after Post with its DBID, so a duplicate later in the same
  // export merges into it.
  if (!Existing && Tracker) Tracker->Companies.Add(name, website, written);
  ++CompaniesExported;
  return written;
}

void TVelmoraPlanExporter::SetPersonColumn(const std::string& Column, const std::string& Value, bool Existing) {
  localdb::TAdsField field = FTable->FieldByName(Column);
  // A merged person's column changes only when the table holds nothing there and the export has a
  // value; a new row takes every value, empty ones included.
  if (Existing && (Value.empty() || !field.AsString().empty())) return;
  field.SetAsString(Value);
}

void TVelmoraPlanExporter::SetPhoneColumns(const std::string& NumberColumn, const std::string& TypeColumn,
                                           const std::string& Number, const std::string& Type, bool Existing) {
  localdb::TAdsField number = FTable->FieldByName(NumberColumn);
  // The type is written only together with its number, so a stored number keeps its stored type.
  if (Existing && (Number.empty() || !number.AsString().empty())) return;
  number.SetAsString(Number);
  FTable->FieldByName(TypeColumn).SetAsString(Type);
}

int32_t TVelmoraPlanExporter::WriteBiography(const std::string& FullName, const std::string& Biography,
                                             int32_t CompanyId, bool Existing) {
  localdb::TAdsTable* bios = Connector->BioTable.get();
  // A merged person reuses the biography row with the same full name and company, leaving its text
  // as stored; otherwise a new row is inserted, even if one with that name already exists.
  if (Existing && bios->Locate("NAME;COMPANY_ID", {FullName, std::to_string(CompanyId)}))
    return static_cast<int32_t>(bios->FieldByName("DBID").AsInteger());
  bios->Insert();
  velmoraplan::TPendingRow row(bios);
  bios->FieldByName("NAME").SetAsString(FullName);
  bios->FieldByName("BIO").SetAsString(Biography);
  bios->FieldByName("COMPANY_ID").SetAsInteger(CompanyId);
  row.Post();
  // The DBID of the new biography row, read after Post.
  return static_cast<int32_t>(bios->FieldByName("DBID").AsInteger());
}

int32_t TVelmoraPlanExporter::WritePerson(IXELT1Adapter_Contact* Contact, int32_t CompanyId, bool& Existing) {
  localdb::TAdsTable* table = Connector->ContactTable.get();
  std::string email1, email2;
  velmoraplan::GetTwoEmails(Contact, email1, email2);
  const std::string first = Contact->Get_FirstName(), last = Contact->Get_LastName();
  int32_t id = 0;
  // A person counts as existing only when there is a tracker, an inventory match and a row that
  // Locate still finds; Locate also positions the cursor that Edit uses.
  Existing = Tracker && Tracker->Contacts.Find(CompanyId, first, id, email1, last) &&
             table->Locate("DBID", {std::to_string(id)});
  // The biography goes first: its table is another one, and the person's row is then written
  // in one go.
  const std::string biography = Contact->Get_Biography();
  int32_t bioId = 0;
  if (!biography.empty()) {
    bioId = WriteBiography(Contact->Get_FullName(), biography, CompanyId, Existing);
  } else if (Existing) {
    // Without a new biography, a merged person keeps the BIO_ID already stored, read while the
    // cursor is on the located row; a new person gets 0.
    bioId = static_cast<int32_t>(table->FieldByName("BIO_ID").AsInteger());
  }
  if (Existing)
    table->Edit();
  else
    table->Insert();
  FTable = table;
  velmoraplan::TPendingRow row(table);
  SetPersonColumn("TITLE", Contact->Get_Title(), Existing);
  SetPersonColumn("CONTEXT", Contact->Get_Context(), Existing);
  SetPersonColumn("NAME_PRE", Contact->Get_NamePrefix(), Existing);
  SetPersonColumn("NAME_FIRST", first, Existing);
  SetPersonColumn("NAME_MIDDLE", Contact->Get_MiddleName(), Existing);
  SetPersonColumn("NAME_LAST", last, Existing);
  SetPersonColumn("NAME_POST", Contact->Get_NameSuffix(), Existing);
  // SCORE and BIO_ID are set on every write, merged or not.
  table->FieldByName("SCORE").SetAsInteger(500);
  table->FieldByName("BIO_ID").SetAsInteger(bioId);
  std::string street, country, zip, state, city;
  TInterfaceRef<IXELT1Adapter_Address> address = AdapterAddressAt(Contact, 0);
  if (FormatAddress(address.Get(), street, country, zip, state, city)) {
    // A merged person's place is replaced by what the export knows, but an empty part does not
    // wipe what Orvant holds.
    auto place = [&](const char* column, const std::string& value) {
      if (!Existing || !value.empty()) table->FieldByName(column).SetAsString(value);
    };
    place("CITIES", city);
    place("STATE", state);
    place("COUNTRY", country);
  }
  SetPersonColumn("EMAIL", email1, Existing);
  SetPersonColumn("EMAIL2", email2, Existing);
  // The digits of each number; an extension is no part of the stored number.
  std::string phone1, phone2, fax, type1, type2;
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t phoneCount = phones ? phones->Count() : 0;
  int workPhones = 0;
  bool faxSeen = false;
  // Kinds 0 and 3 fill the first two work numbers in list order, only the first phone of kind 1
  // fills the fax, and all other kinds are ignored.
  for (int32_t p = 0; p < phoneCount; ++p) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(p, phone);
    if (!phone) continue;
    const int32_t kind = phone->Get_PhoneType();
    const std::string digits = KeepDigits(phone->Get_Base());
    if (kind == 0 || kind == 3) {
      if (workPhones == 0)
        phone1 = digits;
      else if (workPhones == 1)
        phone2 = digits;
      ++workPhones;
    } else if (kind == 1 && !faxSeen) {
      fax = digits;
      faxSeen = true;
    }
  }
  // A fax takes the second slot even over a second work number: work 111, work 222 and fax 999
  // give PHONE 111 "w" and PHONE2 999 "f".
  if (!phone1.empty()) {
    type1 = "w";
    if (!fax.empty()) {
      phone2 = fax;
      type2 = "f";
    } else if (!phone2.empty()) {
      type2 = "w";
    }
  } else {
    // Without a first work number the second slot is emptied, even when a later work phone had
    // digits, and a fax moves up to the first slot as "f".
    phone2.clear();
    if (!fax.empty()) {
      phone1 = fax;
      type1 = "f";
    }
  }
  SetPhoneColumns("PHONE", "PHONE_TYPE", phone1, type1, Existing);
  SetPhoneColumns("PHONE2", "PHONE2_TYPE", phone2, type2, Existing);
  // COMPANY_ID is written every time, merged rows included.
  table->FieldByName("COMPANY_ID").SetAsInteger(CompanyId);
  row.Post();
  ++PeopleExported;
  // The DBID of the row just posted.
  return static_cast<int32_t>(table->FieldByName("DBID").AsInteger());
}
