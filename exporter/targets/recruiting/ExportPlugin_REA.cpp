/*
 * Writes a contact tree into the company, contact and address tables of a REA database through ADO
 * tables held by an export session. BeginExport must run first: it sets Configuration, Team,
 * Session and Tables, which every write uses, and FinishExport drops them. Execute walks the
 * ordered contacts, parses each one's tags into flags and writes a company row (found by name) or
 * a person row (found by the session), posting only when a field changed. Addresses are normalized
 * and merged with stored rows to decide whether to keep, update or add a row. CopiedCompanies maps
 * companies copied during one export to their copies.
 */
#include "exporter/targets/recruiting/ExportPlugin_REA.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/text/zanContactStateScan.h"
#include "components/contacts/kvrContact.h"
#include "components/records/zanPhoneFormat.h"
#include "exporter/core/Tova_LocationRoutines.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/recruiting/READataModule.h"
#include "platform/ado/ado.h"
#include "platform/ado/dataset.h"
#include "platform/ansicase.h"
#include "platform/automation/variant.h"
#include "platform/exception.h"

namespace {

// Blanks collapsed and lower-cased; used for lines, state and zip so spacing and case alone never
// make two addresses differ.
std::string REAPlugCollapseLower(std::string_view Text) { return AsciiLowerCase(CollapseBlanks(Text)); }

// Keeps only letters and digits, lower-cased, so "St. Louis" and "st louis" normalize the same;
// used for city and company.
std::string REAPlugAlphaNumericLower(std::string_view Text) { return AsciiLowerCase(AlphaNumericOnly(Text)); }

// A null field reads as "", so null and empty compare equal everywhere below.
std::string REAPlugText(const ado::TField& Field) { return Field.IsNull() ? std::string() : Field.AsString(); }

// The person's own address rows, in the server's order; the key travels as a parameter.
std::unique_ptr<ado::TADOQuery> REAPlugAddressRows(ado::Connection& Connection, const std::string& ContactKey) {
  auto query = std::make_unique<ado::TADOQuery>();
  query->SetConnection(&Connection);
  query->SetSQL(
      "SELECT address_key, company, address_1, address_2, city, state, zip_code, country_key FROM address_info "
      "WHERE contact_key = ?");
  // The parameter's size comes from the key but is never below 1, so an empty key still declares a
  // nonzero length.
  query->Parameters().Append(std::make_unique<ado::Parameter>(
      "", ado::adVarChar, ado::adParamInput, static_cast<int32_t>(std::max<size_t>(ContactKey.size(), 1)),
      Variant(ContactKey)));
  // The caller owns the open query; its Fields(0) to Fields(7) follow the SELECT list order.
  query->Open();
  return query;
}

// One field of the merge: the side that has a value the other lacks counts for itself; both
// empty counts for the stored address; two different values conflict (false).
bool REAPlugMergeField(const std::string& N, const std::string& S, const std::string& NewRaw,
                       const std::string& StoredRaw, std::string& Merged, int& NewAdds, int& StoredAdds) {
  // N and S are the normalized values, but Merged always receives a raw one; e.g. stored "YORK"
  // and new "York" both normalize to "york" and are equal, so Merged keeps "YORK" and neither
  // count moves.
  if (S.empty() && !N.empty()) {
    NewAdds++;
    Merged = NewRaw;
  } else if (N.empty()) {
    StoredAdds++;
    Merged = StoredRaw;
  } else if (N != S) {
    return false;
  } else {
    Merged = StoredRaw;
  }
  return true;
}

}  // namespace

// ---- records and tags ---------------------------------------------------------------------

void ParseREATags(TREAExporterContact& Record) {
  // An empty tag string leaves all six flags as they were, rather than clearing them.
  if (Record.Extra().UserTags.empty()) return;
  // Tags are trimmed and lower-cased, so " Investor ,AGENT" sets Investor and Agent; a flag is set
  // only on an exact word match, so "investors" sets nothing.
  const std::vector<std::string> words = SplitToList(Record.Extra().UserTags, ',', sfTrim | sfLowerCase);
  auto has = [&](const char* Word) { return std::find(words.begin(), words.end(), Word) != words.end(); };
  Record.Investor = has("investor");
  Record.Agent = has("agent");
  Record.Personal = has("personal");
  Record.Tenant = has("tenant");
  Record.Vendor = has("vendor");
  Record.Prospect = has("prospect");
}

// ---- address comparison -------------------------------------------------------------------

std::unique_ptr<TAddressNode> NormalizeAddressNode(const TAddressNode& Raw) {
  auto n = std::make_unique<TAddressNode>();
  n->Line1 = REAPlugCollapseLower(Raw.Line1);
  n->Line2 = REAPlugCollapseLower(Raw.Line2);
  n->State = REAPlugCollapseLower(Raw.State);
  n->Zip = REAPlugCollapseLower(Raw.Zip);
  // Street stays empty when both lines are empty, which MergeAddresses reads as no street at all.
  if (!n->Line1.empty() || !n->Line2.empty()) n->Street = REAPlugCollapseLower(n->Line1 + " " + n->Line2);
  n->City = REAPlugAlphaNumericLower(Raw.City);
  n->Company = REAPlugAlphaNumericLower(Raw.Company);
  n->CountryKey = Raw.CountryKey;
  return n;
}

// Direction is -1 when only the new code has the four-digit suffix, 1 when only the stored one has
// it; e.g. new "12345-6789" against stored "12345" shares the first five characters, has its dash
// at 5 and the stored has none, so it returns true with -1; two different suffixes return false.
bool CompareZipCodes(const std::string& New, const std::string& Stored, int& Direction) {
  Direction = 0;
  if (New == Stored) return true;
  if (New.substr(0, 5) != Stored.substr(0, 5)) return false;
  const size_t newDash = New.find('-'), storedDash = Stored.find('-');
  if (newDash == 5 && storedDash == std::string::npos) {
    Direction = -1;
    return true;
  }
  if (storedDash == 5 && newDash == std::string::npos) {
    Direction = 1;
    return true;
  }
  return false;
}

// Compares the normalized nodes field by field and copies raw values into Merged; returns
// NewCompletes when only the new side added values, StoredMore when only the stored side did, Same
// when neither did, and Different on any conflict or when both sides added something.
int MergeAddresses(const TAddressNode& NewRaw, const TAddressNode& NewNorm, const TAddressNode& StoredRaw,
                   const TAddressNode& StoredNorm, TAddressNode& Merged) {
  // Merged starts from the stored raw values, falling back to new ones where stored is empty; each
  // check below then overwrites its own fields.
  auto pick = [](const std::string& S, const std::string& N) { return S.empty() ? N : S; };
  Merged.Company = pick(StoredRaw.Company, NewRaw.Company);
  Merged.Line1 = pick(StoredRaw.Line1, NewRaw.Line1);
  Merged.Line2 = pick(StoredRaw.Line2, NewRaw.Line2);
  Merged.City = pick(StoredRaw.City, NewRaw.City);
  Merged.State = pick(StoredRaw.State, NewRaw.State);
  Merged.Zip = pick(StoredRaw.Zip, NewRaw.Zip);
  Merged.CountryKey = pick(StoredRaw.CountryKey, NewRaw.CountryKey);

  const TAddressNode& N = NewNorm;
  const TAddressNode& S = StoredNorm;
  int newAdds = 0, storedAdds = 0;
  if (!REAPlugMergeField(N.Company, S.Company, NewRaw.Company, StoredRaw.Company, Merged.Company, newAdds, storedAdds))
    return REAAddressDifferent;

  // The two lines move together.
  if (S.Street.empty() && !N.Street.empty()) {
    newAdds++;
    Merged.Line1 = NewRaw.Line1;
    Merged.Line2 = NewRaw.Line2;
  } else if (N.Street.empty()) {
    storedAdds++;
    Merged.Line1 = StoredRaw.Line1;
    Merged.Line2 = StoredRaw.Line2;
  } else if (N.Street == S.Street) {
    Merged.Line1 = StoredRaw.Line1;
    Merged.Line2 = StoredRaw.Line2;
  } else if (S.Line2.empty() && !N.Line2.empty()) {
    newAdds++;
    Merged.Line1 = StoredRaw.Line1;
    Merged.Line2 = NewRaw.Line2;
  } else if (N.Line2.empty() && !S.Line2.empty()) {
    storedAdds++;
    Merged.Line1 = StoredRaw.Line1;
    Merged.Line2 = StoredRaw.Line2;
  } else if (N.Line2 == S.Line2) {
    // First lines written differently are taken as one street when the second lines agree.
    Merged.Line1 = StoredRaw.Line1;
    Merged.Line2 = StoredRaw.Line2;
  } else {
    return REAAddressDifferent;
  }

  // Each field has its conflict checked and its side counted; the first conflict among city, state
  // or country ends the merge.
  if (!REAPlugMergeField(N.City, S.City, NewRaw.City, StoredRaw.City, Merged.City, newAdds, storedAdds) ||
      !REAPlugMergeField(N.State, S.State, NewRaw.State, StoredRaw.State, Merged.State, newAdds, storedAdds) ||
      !REAPlugMergeField(N.CountryKey, S.CountryKey, NewRaw.CountryKey, StoredRaw.CountryKey, Merged.CountryKey,
                         newAdds, storedAdds))
    return REAAddressDifferent;

  if (S.Zip.empty() && !N.Zip.empty()) {
    newAdds++;
    Merged.Zip = NewRaw.Zip;
  } else if (N.Zip.empty()) {
    storedAdds++;
    Merged.Zip = StoredRaw.Zip;
  } else if (N.Zip == S.Zip) {
    Merged.Zip = StoredRaw.Zip;
  } else {
    // Zips that differ only by the four-digit suffix are kept apart from a real mismatch: the side
    // with the suffix wins and counts as its addition.
    int direction = 0;
    if (!CompareZipCodes(N.Zip, S.Zip, direction)) return REAAddressDifferent;
    if (direction == -1) {
      newAdds++;
      Merged.Zip = NewRaw.Zip;
    } else if (direction == 1) {
      storedAdds++;
      Merged.Zip = StoredRaw.Zip;
    }
  }

  // Worked: new adds a city while stored adds a zip, so both counts are above zero and the result
  // is Different, and the caller treats the two as separate addresses.
  if (newAdds > 0 && storedAdds == 0) return REAAddressNewCompletes;
  if (storedAdds > 0 && newAdds == 0) return REAAddressStoredMore;
  if (newAdds == 0 && storedAdds == 0) return REAAddressSame;
  return REAAddressDifferent;
}

// With no country on the record, the state text is scanned for a country, e.g. a state field that
// holds a country name.
std::string GetContactCountryText(const TkvrContact& Record) {
  std::string country = Record.GetCountry();
  if (!country.empty()) return country;
  const std::string state = Record.GetState();
  int pos = 1;
  std::string code, found;
  // Positions are 1-based: the scan starts at 1 and ends at size+1, so it covers the whole state
  // text.
  if (ScanStateAndCountry(state, pos, static_cast<int>(state.size()) + 1, code, found)) return found;
  return "";
}

// Returns false only for a state longer than two characters that does not standardize to a code of
// at most two; Column is then empty. An empty state is accepted as an empty column.
bool REAStateColumnValue(const std::string& State, std::string& Column) {
  Column.clear();
  if (State.size() <= 2) {
    Column = State;
    return true;
  }
  std::string code;
  if (StandardizeStateName(State, false, code) && code.size() <= 2) {
    Column = code;
    return true;
  }
  return false;
}

// ---- phones -------------------------------------------------------------------------------

bool FormatREAPhone(std::string_view Text, std::string& Out) {
  Out.clear();
  std::string number, extension;
  SplitPhoneExtension(Text, number, extension);
  std::string d;
  for (char c : number)
    if (c >= '0' && c <= '9') d += c;
  // Only digits count; eleven digits are accepted only with a leading 1, which is dropped, e.g. "1
  // 555 123 4567" becomes "(555) 123-4567".
  if (d.size() == 11 && d[0] == '1') d.erase(0, 1);
  else if (d.size() == 11) return false;
  if (d.size() == 10) Out = "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6, 4);
  else if (d.size() == 7) Out = d.substr(0, 3) + "-" + d.substr(3, 4);
  else return false;
  if (!extension.empty()) Out += " x" + extension;
  return true;
}

TREAPhones GetREAPhones(const TkvrContact& Record) {
  // A missing phone or one that does not format gives "", so that column is written empty.
  auto format = [](const TkvrPhone* Phone) {
    std::string out;
    if (Phone && FormatREAPhone(Phone->GetText(), out)) return out;
    return std::string();
  };
  TREAPhones p;
  // A fax number is never taken as the work number.
  const TkvrPhone* work = nullptr;
  // The first phone whose type is not 1 is taken as work even when it fails to format; the phones
  // after it are not tried.
  for (int i = 0; i < Record.PhoneCount() && !work; i++)
    if (Record.GetPhone(i)->PhoneType != 1) work = Record.GetPhone(i);
  p.Work = format(work);
  p.Fax = format(Record.FindPhoneByType(1, 0));
  p.Home = format(Record.FindPhoneByType(6, 0));
  p.Mobile = format(Record.FindPhoneByType(2, 0));
  return p;
}

// ---- the plug-in --------------------------------------------------------------------------

TREAExportPlugin::TREAExportPlugin() = default;

TREAExportPlugin::~TREAExportPlugin() = default;

// Makes the tree create TREAExporterContact objects, which the casts in Execute depend on.
TTovaContactClass TREAExportPlugin::ContactClass() { return &CreateTovaContactOf<TREAExporterContact>; }

void TREAExportPlugin::ExportError(const std::string& ClassName, const std::string& Message) {
  TExportPluginBase::ExportError(ClassName, Message);
  // The error goes through the base class and is then also written to the REA log.
  LogREAExportError(ClassName, Message);
}

void TREAExportPlugin::BeginExport() {
  TExportPluginBase::BeginExport();
  Log = GetREALog();
  Configuration = dynamic_cast<TREAExportConfiguration*>(GetConfiguration());
  // A configuration of another class stops the export before any team or session is set up.
  if (!Configuration) throw EInvalidCast("Invalid class typecast");
  Team = GetConfiguredREATeam(*Configuration);
  // Runs before the session is created, so a team that cannot add contacts fails with no session
  // open.
  CheckCanAddContacts(*Team);
  Session = CreateREAExportSession<TExportSession>(Team);
  // Tables points into the session and is valid only while Session lives.
  Tables = Session->Tables.get();
  // Copies from an earlier export are forgotten, so people of this export never join them.
  CopiedCompanies.clear();
}

void TREAExportPlugin::FinishExport() {
  TExportPluginBase::FinishExport();
  // Tables is cleared before the session that owns its tables is released.
  Tables = nullptr;
  Session.reset();
}

void TREAExportPlugin::Execute() {
  std::vector<TTovaContact*> records;
  // Without a tree the list stays empty and only the stage is reported.
  if (TTovaContactTree* tree = GetContactTree()) tree->GetOrderedList(records);
  ReportStage(1, true);
  for (TTovaContact* contact : records) {
    auto* record = dynamic_cast<TREAExporterContact*>(contact);
    if (!record) throw EInvalidCast("Invalid class typecast");
    ParseREATags(*record);
    // A person is linked to its parent company only when the company was already written in this
    // walk, because WritePersonFields needs the parent's RecordKey.
    ExportRecord(*record);
    IncrementStat(record->IsCompany ? stCompanies : stPeople);
    IncrementStat(stPosition);
    // The stop check comes after the record is written and counted, so a stop still finishes the
    // current record.
    if (!CanContinue()) break;
  }
}

void TREAExportPlugin::ExportRecord(TREAExporterContact& Record) {
  if (Record.IsCompany) ExportCompany(Record);
  else ExportPerson(Record);
}

void TREAExportPlugin::ExportCompany(TREAExporterContact& Record) { Record.RecordKey = WriteCompany(Record); }

std::string TREAExportPlugin::WriteCompany(TREAExporterContact& Record) {
  const std::string name = Record.CompanyName;
  bool isNew = true, changed = true;
  std::string key;
  ado::TADOTable& t = Tables->tblCompanyInfo;
  std::string found;
  // A key the hash gives but the open table lacks counts as not found.
  if (Session->FindCompany(name, found) && t.Locate("company_key", {Variant(found)})) {
    t.Edit();
    key = found;
    isNew = false;
    changed = false;
  }
  const TREAPhones phones = GetREAPhones(Record);
  const std::string email = Record.GetEmail(), web = Record.GetURL();
  const double now = TargetLocalOleDate();
  const std::string& user = Session->UserConnection->UserKey;
  if (isNew) {
    std::string addressKey;
    // With an empty key WriteAddress always appends a new address row and fills addressKey, so the
    // company row links to it.
    WriteAddress(true, addressKey, Record, name, "");
    key = NewGuidString();
    t.Append();
    SetGuidField(t.FieldByName("company_key"), key);
    SetGuidField(t.FieldByName("user_key"), user);
    SetGuidField(t.FieldByName("group_key"), Team->GroupKey);
    SetGuidField(t.FieldByName("created_by"), user);
    t.FieldByName("created_date").SetAsDateTime(now);
    SetGuidField(t.FieldByName("address_key"), addressKey);
    SetStringField(t.FieldByName("organization_id"), name, true);
    SetStringField(t.FieldByName("phone"), phones.Work, true);
    SetStringField(t.FieldByName("fax"), phones.Fax, true);
    SetStringField(t.FieldByName("email"), email, true);
    SetStringField(t.FieldByName("web_site"), web, true);
    // Flags are forced on a new row so all six columns get a value.
    WriteCompanyFlags(Record, true, changed);
  } else {
    std::string addressKey = REAPlugText(t.FieldByName("address_key"));
    // WriteAddress with IsCompany true updates or keeps an existing address and returns false; it
    // returns true, with a new key, only when the company had no address_key.
    if (WriteAddress(true, addressKey, Record, name, "")) {
      SetGuidField(t.FieldByName("address_key"), addressKey);
      changed = true;
    }
    UpdateStringField(t.FieldByName("phone"), phones.Work, changed);
    UpdateStringField(t.FieldByName("fax"), phones.Fax, changed);
    UpdateStringField(t.FieldByName("email"), email, changed);
    UpdateStringField(t.FieldByName("web_site"), web, changed);
    WriteCompanyFlags(Record, false, changed);
  }
  // An existing company with no field changed is cancelled and keeps its modified_by and
  // modified_date.
  if (changed) {
    SetGuidField(t.FieldByName("modified_by"), user);
    t.FieldByName("modified_date").SetAsDateTime(now);
    LogPosting("company_info", key);
    t.Post();
    LogComplete();
  } else {
    LogNoChanges("company_info", key);
    t.Cancel();
  }
  return key;
}

namespace {

void REAPlugWriteFlags(ado::TADOTable& Table, const TREAExporterContact& Record, bool Force, bool& Changed) {
  UpdateBooleanField(Table.FieldByName("investor"), Record.Investor, Force, Changed);
  UpdateBooleanField(Table.FieldByName("agent"), Record.Agent, Force, Changed);
  UpdateBooleanField(Table.FieldByName("personal"), Record.Personal, Force, Changed);
  UpdateBooleanField(Table.FieldByName("tenant"), Record.Tenant, Force, Changed);
  UpdateBooleanField(Table.FieldByName("vendor"), Record.Vendor, Force, Changed);
  UpdateBooleanField(Table.FieldByName("prospect"), Record.Prospect, Force, Changed);
}

}  // namespace

void TREAExportPlugin::WriteCompanyFlags(const TREAExporterContact& Record, bool Force, bool& Changed) {
  REAPlugWriteFlags(Tables->tblCompanyInfo, Record, Force, Changed);
}

void TREAExportPlugin::WritePersonFlags(const TREAExporterContact& Record, bool Force, bool& Changed) {
  REAPlugWriteFlags(Tables->tblContactInfo, Record, Force, Changed);
}

void TREAExportPlugin::ExportPerson(TREAExporterContact& Record) {
  const double now = TargetLocalOleDate();
  std::string contactKey;
  const bool found = Session->FindContact(Record, contactKey);
  std::string companyName = Record.CompanyName;
  // A person under a company that has a name uses that name for addresses; otherwise the person's
  // own company name is used.
  if (Record.Parent && Record.Parent->IsCompany && !Record.Parent->CompanyName.empty())
    companyName = Record.Parent->CompanyName;
  const TkvrAddress* first = Record.GetFirstAddress();
  const bool hasAddress = first && !first->IsEmpty();
  const std::string& user = Session->UserConnection->UserKey;
  ado::TADOTable& t = Tables->tblContactInfo;
  bool changed = false, link = false;
  if (found) {
    Session->LocateContact(contactKey);
    if (hasAddress) {
      TAddressNode merged;
      std::string matchKey;
      // Same and StoredMore need no address work; NewCompletes updates the matched row now, and
      // Different defers to UpdatePersonAddresses after the contact row is posted.
      const int r = FindMatchingAddress(contactKey, companyName, matchKey, merged, Record);
      if (r == REAAddressNewCompletes) {
        // LocateAddress positions the address table on the matched row, which UpdateAddressRow
        // edits in place.
        Session->LocateAddress(matchKey);
        UpdateAddressRow(merged);
      } else if (r == REAAddressDifferent) {
        link = true;
      }
    }
    t.Edit();
    WritePersonFields(Record, changed);
    WritePersonFlags(Record, false, changed);
    if (changed) {
      SetGuidField(t.FieldByName("modified_by"), user);
      t.FieldByName("modified_date").SetAsDateTime(now);
      LogPosting("contact_info", contactKey);
      t.Post();
      LogComplete();
    } else {
      LogNoChanges("contact_info", contactKey);
      t.Cancel();
    }
  } else {
    contactKey = NewGuidString();
    t.Append();
    SetGuidField(t.FieldByName("contact_key"), contactKey);
    SetGuidField(t.FieldByName("user_key"), user);
    SetGuidField(t.FieldByName("group_key"), Team->GroupKey);
    SetGuidField(t.FieldByName("created_by"), user);
    t.FieldByName("created_date").SetAsDateTime(now);
    WritePersonFields(Record, changed);
    WritePersonFlags(Record, true, changed);
    LogPosting("contact_info", contactKey);
    t.Post();
    LogComplete();
    // A new contact needs address linking only when it has a non-empty first address.
    link = hasAddress;
  }
  Record.RecordKey = contactKey;
  // Runs after the contact row is posted, because UpdatePersonAddresses locates and edits the
  // contact row again.
  if (link) UpdatePersonAddresses(Record, contactKey, companyName);
}

void TREAExportPlugin::WritePersonFields(const TREAExporterContact& Record, bool& Changed) {
  ado::TADOTable& t = Tables->tblContactInfo;
  const TREAPhones phones = GetREAPhones(Record);
  UpdateStringField(t.FieldByName("full_name"), Record.GetFullName(), Changed);
  UpdateStringField(t.FieldByName("first_name"), Record.GetFirstName(), Changed);
  UpdateStringField(t.FieldByName("last_name"), Record.GetLastName(), Changed);
  UpdateStringField(t.FieldByName("salutation"), Record.GetNamePrefix(), Changed);
  UpdateStringField(t.FieldByName("title"), Record.JobTitle, Changed);
  UpdateStringField(t.FieldByName("work"), phones.Work, Changed);
  UpdateStringField(t.FieldByName("fax"), phones.Fax, Changed);
  UpdateStringField(t.FieldByName("home"), phones.Home, Changed);
  UpdateStringField(t.FieldByName("mobile"), phones.Mobile, Changed);
  UpdateStringField(t.FieldByName("email"), Record.GetEmail(), Changed);
  UpdateStringField(t.FieldByName("web_site"), Record.GetURL(), Changed);
  UpdateStringField(t.FieldByName("spouse"), Record.Extra().SpouseName, Changed);
  const auto* parent = dynamic_cast<const TREAExporterContact*>(Record.Parent);
  if (parent && parent->IsCompany && !parent->RecordKey.empty()) {
    const std::string current = REAPlugText(t.FieldByName("company_key"));
    // The company key is rewritten only when empty or when SameHexDigits finds it differs from the
    // parent's key.
    if (current.empty() || !SameHexDigits(current, parent->RecordKey)) {
      SetGuidField(t.FieldByName("company_key"), parent->RecordKey);
      Changed = true;
    }
  }
}

void TREAExportPlugin::UpdatePersonAddresses(const TREAExporterContact& Record, const std::string& ContactKey,
                                             const std::string& CompanyName) {
  Session->LocateContact(ContactKey);
  ado::TADOTable& t = Tables->tblContactInfo;
  std::string addressKey;
  std::string companyKey = REAPlugText(t.FieldByName("company_key"));
  bool companyChanged = false;
  // A person with no company gets an address row of their own carrying contact_key; with an empty
  // key WriteAddress always appends and fills addressKey.
  if (companyKey.empty()) WriteAddress(false, addressKey, Record, CompanyName, ContactKey);
  else LinkCompanyAddress(Record, companyChanged, addressKey, companyKey, CompanyName);
  t.Edit();
  bool changed = false;
  if (!addressKey.empty()) {
    bool linked = false;
    // Every empty column of the three gets the key, not just the first; e.g. with address_key
    // already X and the other two empty, a new key Y goes into mailing_address_key and
    // work_address_key.
    for (const char* column : {"address_key", "mailing_address_key", "work_address_key"}) {
      ado::TField& f = t.FieldByName(column);
      const std::string value = REAPlugText(f);
      if (value.empty()) {
        SetGuidField(f, addressKey);
        changed = true;
        linked = true;
      } else if (value == addressKey) {
        linked = true;
      }
    }
    ado::TField& other = t.FieldByName("other_address_key");
    // other_address_key is used only when all three columns hold other keys.
    if (!linked && REAPlugText(other) != addressKey) {
      SetGuidField(other, addressKey);
      changed = true;
    }
  }
  if (companyChanged) {
    SetGuidField(t.FieldByName("company_key"), companyKey);
    changed = true;
  }
  if (changed) {
    LogPosting("contact_info", ContactKey);
    t.Post();
    LogComplete();
  } else {
    LogNoChanges("contact_info", ContactKey);
    t.Cancel();
  }
}

void TREAExportPlugin::LinkCompanyAddress(const TREAExporterContact& Record, bool& CompanyChanged,
                                          std::string& AddressKey, std::string& CompanyKey,
                                          const std::string& CompanyName) {
  CompanyChanged = false;
  // An address-less company is copied once per export; its later people join that copy.
  if (auto copy = CopiedCompanies.find(CompanyKey); copy != CopiedCompanies.end()) {
    CompanyKey = copy->second;
    CompanyChanged = true;
  }
  Session->LocateCompany(CompanyKey);
  AddressKey = REAPlugText(Tables->tblCompanyInfo.FieldByName("address_key"));
  // True only when the company has no address_key: a new address row is made for it and the
  // company is copied with that address, leaving the original company without an address.
  if (WriteAddress(true, AddressKey, Record, CompanyName, "")) {
    const std::string oldKey = CompanyKey;
    CompanyChanged = true;
    CompanyKey = CopyCompany(oldKey, CompanyName, AddressKey);
    // Keyed by the original company's key, so later people of that company find the copy.
    CopiedCompanies[oldKey] = CompanyKey;
  }
}

std::string TREAExportPlugin::CopyCompany(const std::string& OldKey, const std::string& OrganizationId,
                                          const std::string& AddressKey) {
  // All values are read before Append moves the table off the located row.
  Session->LocateCompany(OldKey);
  ado::TADOTable& t = Tables->tblCompanyInfo;
  static const char* const kTexts[] = {"subsidiary_id", "phone", "fax", "email", "web_site"};
  static const char* const kFlags[] = {"do_not_call", "do_not_fax", "do_not_mail", "do_not_email", "investor",
                                       "tenant",      "agent",      "vendor",      "personal",     "prospect"};
  std::vector<std::string> texts;
  std::vector<bool> flags;
  for (const char* name : kTexts) texts.push_back(REAPlugText(t.FieldByName(name)));
  for (const char* name : kFlags) flags.push_back(t.FieldByName(name).AsBoolean());
  const std::string& user = Session->UserConnection->UserKey;
  const std::string newKey = NewGuidString();
  t.Append();
  SetGuidField(t.FieldByName("company_key"), newKey);
  SetGuidField(t.FieldByName("user_key"), user);
  SetGuidField(t.FieldByName("group_key"), Team->GroupKey);
  SetGuidField(t.FieldByName("created_by"), user);
  t.FieldByName("created_date").SetAsDateTime(TargetLocalOleDate());
  SetGuidField(t.FieldByName("address_key"), AddressKey);
  SetStringField(t.FieldByName("organization_id"), OrganizationId, true);
  // The five texts and ten flags are copied as read; only the keys, creator, date, address and
  // organization_id are new.
  for (size_t i = 0; i < texts.size(); i++) SetStringField(t.FieldByName(kTexts[i]), texts[i], true);
  for (size_t i = 0; i < flags.size(); i++) t.FieldByName(kFlags[i]).SetAsBoolean(flags[i]);
  t.Post();
  return newKey;
}

// ---- addresses ----------------------------------------------------------------------------

bool TREAExportPlugin::ResolveCountryKey(const std::string& CountryText, std::string& Key) const {
  // Key is cleared first, so a failed lookup leaves it empty.
  Key.clear();
  return Session->UserConnection->CountryFinder.FindCountryCode(CountryText, Key);
}

// Reads the address table's current row; the caller must have located the row first.
std::unique_ptr<TAddressNode> TREAExportPlugin::ReadAddressRow() {
  ado::TADOTable& t = Tables->tblAddressInfo;
  auto n = std::make_unique<TAddressNode>();
  n->Company = REAPlugText(t.FieldByName("company"));
  n->Line1 = REAPlugText(t.FieldByName("address_1"));
  n->Line2 = REAPlugText(t.FieldByName("address_2"));
  n->City = REAPlugText(t.FieldByName("city"));
  n->State = REAPlugText(t.FieldByName("state"));
  n->Zip = REAPlugText(t.FieldByName("zip_code"));
  n->CountryKey = REAPlugText(t.FieldByName("country_key"));
  return n;
}

int TREAExportPlugin::CompareAddress(const std::string& Company, const TkvrContact& Record,
                                     const TAddressNode& Stored, TAddressNode& Merged) const {
  TAddressNode n;
  n.Company = Company;
  n.Line1 = Record.GetAddressLine1();
  n.Line2 = Record.GetAddressLine2();
  n.City = Record.GetCity();
  n.State = Record.GetState();
  n.Zip = Record.GetPostalCode();
  const std::string country = GetContactCountryText(Record);
  std::string key;
  // The new node gets a country key only when the country text resolves; otherwise it stays empty
  // and counts as missing in the merge.
  if (!country.empty() && ResolveCountryKey(country, key)) n.CountryKey = key;
  return MergeAddresses(n, *NormalizeAddressNode(n), Stored, *NormalizeAddressNode(Stored), Merged);
}

int TREAExportPlugin::FindMatchingAddress(const std::string& ContactKey, const std::string& Company,
                                          std::string& AddressKey, TAddressNode& Merged,
                                          const TkvrContact& Record) {
  auto q = REAPlugAddressRows(*Session->Connection, ContactKey);
  // The first stored row that is not Different wins; AddressKey and Merged are written only then,
  // so with no match both outputs are left untouched.
  for (q->First(); !q->Eof(); q->Next()) {
    TAddressNode stored;
    stored.Company = REAPlugText(q->Fields(1));
    stored.Line1 = REAPlugText(q->Fields(2));
    stored.Line2 = REAPlugText(q->Fields(3));
    stored.City = REAPlugText(q->Fields(4));
    stored.State = REAPlugText(q->Fields(5));
    stored.Zip = REAPlugText(q->Fields(6));
    stored.CountryKey = REAPlugText(q->Fields(7));
    TAddressNode merged;
    const int r = CompareAddress(Company, Record, stored, merged);
    if (r != REAAddressDifferent) {
      AddressKey = REAPlugText(q->Fields(0));
      Merged = merged;
      return r;
    }
  }
  return REAAddressDifferent;
}

std::string TREAExportPlugin::StateForRow(const std::string& State, const std::string& AddressKey) {
  std::string column;
  // A state that is not a code is logged and left unset, so the row is still written.
  if (!REAStateColumnValue(State, column))
    GetREALog()->Log("address_info " + AddressKey + " state \"" + State + "\" is not a state code; left unset");
  return column;
}

// Returns true only when a new address row was appended, and AddressKey then holds the new row's
// key; an existing row that is kept or updated returns false with AddressKey unchanged.
bool TREAExportPlugin::WriteAddress(bool IsCompany, std::string& AddressKey, const TkvrContact& Record,
                                    const std::string& Company, const std::string& ContactKey) {
  bool isNew;
  if (!AddressKey.empty()) {
    Session->LocateAddress(AddressKey);
    isNew = false;
  } else {
    AddressKey = NewGuidString();
    isNew = true;
  }
  if (!isNew) {
    const std::unique_ptr<TAddressNode> stored = ReadAddressRow();
    TAddressNode merged;
    const int r = CompareAddress(Company, Record, *stored, merged);
    // A stored address equal to the new one, or more complete than it, is left as it is.
    if (r == REAAddressSame || r == REAAddressStoredMore) return false;
    // A company's address is updated in place even when it differs; only a person's differing
    // address moves on to a new row.
    if (r == REAAddressNewCompletes || IsCompany) {
      UpdateAddressRow(merged);
      return false;
    }
    // The person's old address row is kept, and the new row gets a fresh key.
    AddressKey = NewGuidString();
  }
  ado::TADOTable& t = Tables->tblAddressInfo;
  t.Append();
  SetGuidField(t.FieldByName("address_key"), AddressKey);
  if (!IsCompany && !ContactKey.empty()) SetGuidField(t.FieldByName("contact_key"), ContactKey);
  SetStringField(t.FieldByName("company"), Company, true);
  SetStringField(t.FieldByName("address_1"), Record.GetAddressLine1(), true);
  SetStringField(t.FieldByName("address_2"), Record.GetAddressLine2(), true);
  SetStringField(t.FieldByName("city"), Record.GetCity(), true);
  // The state goes through StateForRow, so a long state name is written as its code or left unset.
  SetStringField(t.FieldByName("state"), StateForRow(Record.GetState(), AddressKey), true);
  SetStringField(t.FieldByName("zip_code"), Record.GetPostalCode(), true);
  const std::string country = GetContactCountryText(Record);
  std::string key;
  if (!country.empty() && ResolveCountryKey(country, key)) t.FieldByName("country_key").SetAsString(key);
  else key.clear();
  SetAddressTimeZone(key, Record.GetPostalCode());
  LogPosting("address_info", AddressKey);
  t.Post();
  LogComplete();
  return true;
}

void TREAExportPlugin::UpdateAddressRow(const TAddressNode& Merged) {
  ado::TADOTable& t = Tables->tblAddressInfo;
  // The key is read from the current row before Edit and is used for the state log and the posting
  // log.
  const std::string key = REAPlugText(t.FieldByName("address_key"));
  t.Edit();
  SetStringField(t.FieldByName("company"), Merged.Company, true);
  SetStringField(t.FieldByName("address_1"), Merged.Line1, true);
  SetStringField(t.FieldByName("address_2"), Merged.Line2, true);
  SetStringField(t.FieldByName("city"), Merged.City, true);
  SetStringField(t.FieldByName("state"), StateForRow(Merged.State, key), true);
  SetStringField(t.FieldByName("zip_code"), Merged.Zip, true);
  SetStringField(t.FieldByName("country_key"), Merged.CountryKey, true);
  SetAddressTimeZone(Merged.CountryKey, Merged.Zip);
  LogPosting("address_info", key);
  t.Post();
  LogComplete();
}

void TREAExportPlugin::SetAddressTimeZone(const std::string& CountryKey, const std::string& Zip) {
  int32_t zone = 0;
  ado::TField& f = Tables->tblAddressInfo.FieldByName("time_zone_key");
  // The zone is cleared when no lookup succeeds, so an updated row keeps no zone from its earlier
  // address.
  if (LookupTimeZone(*Session->UserConnection, CountryKey, Zip, zone)) f.SetAsInteger(zone);
  else f.Clear();
}
