/*
 * Writes the exported companies and people into SugarCRM through its SOAP service. Init must run
 * first: it checks the target module, opens the session and reads the settings, which are the
 * address target, the lead mode, the duplicate level and the custom values for each module.
 * ExportAccountWithContacts writes an account, then each of its people linked to the account's ID.
 * ExportAccount looks for an existing account unless the duplicate check is minimal. When the
 * server refuses an account, ExportAccount sends the account's people to the fixed
 * orphaned-contacts account and records the refusal for RefusedAccountsMessage. The desktop helper
 * forwards the limit check, logging, statistics and record numbering to its Exporter.
 */
#include "exporter/targets/web/SugarCRMExportHelper.h"

#include <chrono>

#include "components/base/containers/kvrObjectLists.h"
#include "components/base/text/kvrStrUtils.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/web/ExportPlugin_SugarCRM.h"
#include "exporter/targets/web/Tova_SugarCRM.h"

using ExportPlugin_SugarCRM::TSugarCRMNameValueList;

namespace {

std::string EmailAt(IXELT1Adapter_Contact* Contact, int32_t Index) {
  TInterfaceRef<IXELT1Adapter_EmailList> emails = Contact->EmailList();
  // An index at or past the count gives empty text, so a contact with one email gets an empty
  // email2.
  if (Index >= emails->Count()) return std::string();
  TInterfaceRef<IXELT1Adapter_Email> email;
  emails->Item(Index, email);
  return email ? email->Get_Text() : std::string();
}

IXELT1Adapter_ContactRef ContactAt(IXELT1Adapter_ContactList* List, int32_t Index) {
  IXELT1Adapter_ContactRef contact;
  List->Item(Index, contact);
  return contact;
}

// The phones of the contact in order: kind and full text.
template <class Visit>
void ForEachPhone(IXELT1Adapter_Contact* Contact, Visit visit) {
  TInterfaceRef<IXELT1Adapter_PhoneList> phones = Contact->PhoneList();
  const int32_t count = phones->Count();
  for (int32_t i = 0; i < count; ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (phone) visit(phone->Get_PhoneType(), phone->Get_Text());
  }
}

// Keeps the first value given to a field; later values are dropped.
void FillOnce(std::string& Field, const std::string& Value) {
  if (Field.empty()) Field = Value;
}

}  // namespace

// ---- TSugarCRMExportHelper ------------------------------------------------------------------

TSugarCRMExportHelper::TSugarCRMExportHelper() = default;
TSugarCRMExportHelper::~TSugarCRMExportHelper() = default;

void TSugarCRMExportHelper::Init() {
  InitLogging();
  // A module that receives no people would write and count nobody: refused before anything
  // is sent.
  const std::string module = Configuration->TargetModule->Value;
  // The module is checked before the session is opened, so an unknown module fails without a
  // login.
  if (!IsSupportedSugarModule(module))
    throw ETovaConnector("The SugarCRM target module \"" + module +
                         "\" is not known: choose Leads, Contacts or Prospects.");
  Session = GetSugarCRMSession(Configuration->URL->Value, Configuration->U->Value, Configuration->P->Password);

  // "SHIPPING" gives only shipping and "BILLING" gives only billing; any other value, blank
  // included, gives both. For example, " billing " is trimmed and upper-cased to "BILLING", so
  // UseBilling is true and UseShipping is false.
  const std::string addressTarget = UpperCase(Trim(Configuration->CompanyAddressTarget->Value));
  UseBilling = addressTarget != "SHIPPING";
  UseShipping = addressTarget != "BILLING";
  // TargetKind is upper-cased but not trimmed. ExportPerson matches it exactly against LEADS,
  // CONTACTS and PROSPECTS.
  TargetKind = UpperCase(module);
  Description = Configuration->BatchDescription->Text;
  // When this is true, ExportAccount writes no account, and people are written with an empty
  // account ID.
  LeadsWithoutAccounts =
      UpperCase(Trim(module)) == "LEADS" && UpperCase(Trim(Configuration->LeadCreate->Value)) == "NO ACCOUNTS";
  MinimalDuplicateCheck = IsMinimalDuplicateCheck(Configuration->DuplicateCheckLevel->Value);

  // Each line reads "Module:field=value" and is split at its first '=' and at the first ':' before
  // it. For example, "Leads:src=a=b" gives module Leads, field src and value "a=b". A line with no
  // '=', an empty value, no ':' in the key, or an empty module or field is skipped.
  CustomValues.Clear();
  const TStringList& items = Configuration->CustomFields->Items;
  for (int i = 0; i < items.Count(); ++i) {
    const std::string item = items.Strings(i);
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = item.substr(0, eq);
    const std::string value = item.substr(eq + 1);
    const std::size_t colon = key.find(':');
    if (value.empty() || colon == std::string::npos) continue;
    const std::string moduleName = key.substr(0, colon);
    const std::string field = key.substr(colon + 1);
    if (moduleName.empty() || field.empty()) continue;
    auto* node = static_cast<TSugarCRMNameValueList*>(CustomValues.FindNode(moduleName));
    if (!node) {
      auto created = std::make_unique<TSugarCRMNameValueList>();
      node = created.get();
      CustomValues.AddNode(moduleName, std::move(created));
    }
    node->SetValue(field, value, false);
  }

  // These are the fields read back from an existing account, to learn which of its address and
  // website values are already filled.
  AccountFieldNames.Clear();
  for (const char* name : {"billing_address_street", "billing_address_city", "billing_address_state",
                           "billing_address_postalcode", "billing_address_country", "shipping_address_street",
                           "shipping_address_city", "shipping_address_state", "shipping_address_postalcode",
                           "shipping_address_country", "website"})
    AccountFieldNames.Add(name);
}

void TSugarCRMExportHelper::AddCustomValues(const std::string& ModuleName, TSugarCRMNameValueList& List) {
  // Values are found by the module name exactly as written in the settings. ExportAccount passes
  // "Accounts"; ExportPerson passes "Leads", "Contacts" or "Prospects".
  auto* node = static_cast<TSugarCRMNameValueList*>(CustomValues.FindNode(ModuleName));
  if (!node) return;
  for (int i = 0; i < node->Names.Count(); ++i) List.SetValue(node->Names.Strings(i), node->Values.Strings(i), false);
}

void TSugarCRMExportHelper::ExportAccountWithContacts(IXELT1Adapter_Contact* Company) {
  std::string accountID, accountName;
  ExportAccount(Company, accountID, accountName);
  TInterfaceRef<IXELT1Adapter_ContactList> people = Company->ContactList();
  const int32_t count = people->Count();
  // accountID is empty with leads-without-accounts, the orphaned-contacts ID after a refusal, and
  // otherwise the new or found account's ID.
  for (int32_t i = 0; i < count; ++i) ExportPerson(ContactAt(people.Get(), i).Get(), accountID, accountName);
}

void TSugarCRMExportHelper::ExportAccount(IXELT1Adapter_Contact* Company, std::string& AccountID,
                                          std::string& AccountName) {
  // The export limit is checked before anything is sent, even when no account is written.
  CheckExportLimit();
  AccountName = Company->Get_CompanyName();
  AccountID.clear();
  if (!LeadsWithoutAccounts) {
    // With the minimal duplicate check, AccountID stays empty, so a new account is always written.
    if (!MinimalDuplicateCheck) AccountID = FindAccount(AccountName);
    const bool found = !AccountID.empty();
    bool hasBilling = false, hasShipping = false, hasWebsite = false;
    if (found) {
      TNameValueList table;
      ReadEntryFields("Accounts", AccountID, AccountFieldNames, table);
      for (int i = 0; i < table.Count(); ++i) {
        const std::string name = table.GetNameByIndex(i);
        // ReadEntryFields keeps only non-empty values, so these flags mean that the existing
        // account already holds such an address value.
        if (name.find("billing_") != std::string::npos) hasBilling = true;
        if (name.find("shipping_") != std::string::npos) hasShipping = true;
      }
      hasWebsite = table.IndexOfName("website") >= 0;
    }

    TSugarCRMNameValueList fields;
    // An empty id asks for a new record. The assigned user is set only on a new account, so a
    // found account keeps its owner.
    fields.SetValue("id", AccountID, false);
    fields.SetValue("name", AccountName, false);
    fields.SetValue("sic_code", Company->Get_SIC(), false);
    fields.SetValue("description", Description, false);
    if (!found) fields.SetValue("assigned_user_id", Session->UserID, false);

    auto asTheOnlyAddress = [&](IXELT1Adapter_Address* Address) {
      if (UseBilling) AddAddressFields(Address, fields, "billing");
      if (UseShipping) AddAddressFields(Address, fields, "shipping");
    };
    const int32_t addresses = Company->AddressList()->Count();
    TInterfaceRef<IXELT1Adapter_ContactList> people = Company->ContactList();
    // One address goes to billing, shipping or both, as the setting chooses. With two or more, the
    // first is always billing and the second shipping. With none, the first person who has an
    // address supplies it, but only when the existing account has neither kind; a new account has
    // neither.
    if (addresses == 1) {
      asTheOnlyAddress(AdapterAddressAt(Company, 0).Get());
    } else if (addresses >= 2) {
      AddAddressFields(AdapterAddressAt(Company, 0).Get(), fields, "billing");
      AddAddressFields(AdapterAddressAt(Company, 1).Get(), fields, "shipping");
    } else if (!hasBilling && !hasShipping) {
      for (int32_t i = 0; i < people->Count(); ++i) {
        IXELT1Adapter_ContactRef person = ContactAt(people.Get(), i);
        if (person->AddressList()->Count() == 0) continue;
        asTheOnlyAddress(AdapterAddressAt(person.Get(), 0).Get());
        break;
      }
    }

    fields.SetValue("email1", EmailAt(Company, 0), false);
    fields.SetValue("email2", EmailAt(Company, 1), false);

    std::string office, alternate, fax;
    // The first phone of kind 0 or 3 is the office phone. Later ones of those kinds, and any kind
    // other than 1, compete for the alternate phone; the first of kind 1 is the fax. For example,
    // work A, home B, work C gives office A and alternate B.
    ForEachPhone(Company, [&](int32_t Kind, const std::string& Text) {
      if (Kind == 0 || Kind == 3) {
        if (office.empty()) office = Text;
        else FillOnce(alternate, Text);
      } else if (Kind == 1) {
        FillOnce(fax, Text);
      } else {
        FillOnce(alternate, Text);
      }
    });
    fields.SetValue("phone_office", office, false);
    fields.SetValue("phone_alternate", alternate, false);
    fields.SetValue("phone_fax", fax, false);

    std::string website = Company->Get_Website();
    // The first person with a website supplies it, but only when the company has none and the
    // existing account has none either.
    if (website.empty() && !hasWebsite) {
      for (int32_t i = 0; i < people->Count() && website.empty(); ++i)
        website = ContactAt(people.Get(), i)->Get_Website();
    }
    fields.SetValue("website", website, false);

    AddCustomValues("Accounts", fields);

    LogRecordStart(AccountName);
    std::unique_ptr<sugarsoap::set_entry_result> result =
        SugarSetEntry(*Session, "Accounts", fields.Names, fields.Values);
    // Only the server's refusal of this account is borne: its people go to the fixed account.
    // A fault or a transport failure leaves here and ends the export.
    std::string refusal;
    // CheckError raises ETovaConnector for a reported error; only that exception is caught here. A
    // null result counts as accepted and keeps AccountID as found, or empty.
    try {
      if (result) CheckError(result->error);
    } catch (const ETovaConnector& e) {
      refusal = e.Message;
    }
    if (refusal.empty()) {
      // On success, the server's ID replaces the searched one, and the people are linked to it.
      if (result) AccountID = result->id;
      LogRecordDone(AccountName);
      IncrementStat(stCompanies);
    } else {
      RefusedAccounts.push_back({AccountName, refusal});
      Log("");
      Log("   ### ERROR while exporting account ###");
      Log("-----------------------------------------");
      Log(refusal);
      Log("");
      Log("    Names and Values");
      Log("    ----------------");
      for (int i = 0; i < fields.Names.Count(); ++i)
        Log(" " + fields.Names.Strings(i) + " = " + fields.Values.Strings(i));
      Log("");
      Log("All child contacts, if any, will be moved to \"Orphaned Contacts\".");
      Log("");
      Log("################ END ERROR ##############");
      Log("");
      // The refused account's people are linked to the fixed account. The half-second pause
      // follows each refusal.
      AccountID = SugarOrphanedContactsAccountID;
      TargetPause(std::chrono::milliseconds(500));
    }
  }
  // The position advances for every company, including with leads-without-accounts and after a
  // refusal.
  SetStat(stPosition, NextRecordNumber());
}

std::string TSugarCRMExportHelper::RefusedAccountsMessage() const {
  constexpr std::size_t kNamed = 10;
  const std::string orphans = "\"Orphaned Contacts\".";
  // No refusals give empty text. One refusal gives a single sentence.
  if (RefusedAccounts.empty()) return std::string();
  if (RefusedAccounts.size() == 1)
    return "SugarCRM refused the account \"" + RefusedAccounts[0].Name + "\" (" + RefusedAccounts[0].Reason +
           "); its people were written under " + orphans;
  std::string message = "SugarCRM refused " + std::to_string(RefusedAccounts.size()) +
                        " accounts; their people were written under " + orphans;
  // At most 10 accounts are named, each on a CR LF line. For example, 13 refusals name 10 and end
  // with "and 3 more (see the log)".
  for (std::size_t i = 0; i < RefusedAccounts.size() && i < kNamed; ++i)
    message += "\r\n\"" + RefusedAccounts[i].Name + "\" (" + RefusedAccounts[i].Reason + ")";
  if (RefusedAccounts.size() > kNamed)
    message += "\r\nand " + std::to_string(RefusedAccounts.size() - kNamed) + " more (see the log)";
  return message;
}

void TSugarCRMExportHelper::ExportPerson(IXELT1Adapter_Contact* Person, const std::string& AccountID,
                                         const std::string& AccountName) {
  CheckExportLimit();
  std::string module, kind;
  if (TargetKind == "LEADS") {
    module = "Leads";
    kind = "LEAD";
  } else if (TargetKind == "CONTACTS") {
    module = "Contacts";
    kind = "CONTACT";
  } else if (TargetKind == "PROSPECTS") {
    module = "Prospects";
    kind = "PROSPECT";
  } else {
    // An unmatched kind writes nothing and leaves the statistics unchanged.
    return;  // Init refuses such a module; nothing to write
  }
  const std::string first = Person->Get_FirstName();
  const std::string last = Person->Get_LastName();
  std::string id;
  // The kind is the upper-case record type that the older search compares against.
  if (!MinimalDuplicateCheck) id = FindPerson(first, last, module, kind, AccountID);

  TSugarCRMNameValueList fields;
  fields.SetValue("id", id, false);
  fields.SetValue("account_id", AccountID, false);
  fields.SetValue("account_name", AccountName, false);
  fields.SetValue("first_name", first, false);
  fields.SetValue("last_name", last, false);
  fields.SetValue("title", Person->Get_Title(), false);
  fields.SetValue("salutation", Person->Get_NamePrefix(), false);
  fields.SetValue("department", Person->Get_Department(), false);
  fields.SetValue("description", Description, false);
  // Unlike an account, a person is always given the session user, even when it updates a found
  // record.
  fields.SetValue("assigned_user_id", Session->UserID, false);
  const int32_t addresses = Person->AddressList()->Count();
  if (addresses >= 1) AddAddressFields(AdapterAddressAt(Person, 0).Get(), fields, "primary");
  if (addresses >= 2) AddAddressFields(AdapterAddressAt(Person, 1).Get(), fields, "alt");
  fields.SetValue("email1", EmailAt(Person, 0), false);
  fields.SetValue("email2", EmailAt(Person, 1), false);

  std::string home, mobile, work, other, fax;
  // Kind 6 is home, 2 mobile and 1 fax. The first of kinds 0 or 3 is work, and a later one
  // competes with kinds 4 and 5 for other; any other kind is dropped. For example, kinds 0, 3 and
  // 4 give work from the 0 and other from the 3.
  ForEachPhone(Person, [&](int32_t Kind, const std::string& Text) {
    switch (Kind) {
      case 6: FillOnce(home, Text); break;
      case 2: FillOnce(mobile, Text); break;
      case 0:
      case 3:
        if (work.empty()) work = Text;
        else FillOnce(other, Text);
        break;
      case 4:
      case 5: FillOnce(other, Text); break;
      case 1: FillOnce(fax, Text); break;
      default: break;
    }
  });
  fields.SetValue("phone_home", home, false);
  fields.SetValue("phone_mobile", mobile, false);
  fields.SetValue("phone_work", work, false);
  fields.SetValue("phone_other", other, false);
  fields.SetValue("phone_fax", fax, false);
  AddCustomValues(module, fields);

  const std::string name = first + " " + last;
  LogRecordStart(name);
  std::unique_ptr<sugarsoap::set_entry_result> result = SugarSetEntry(*Session, module, fields.Names, fields.Values);
  // Any reported error on a person raises here and is not turned into a refusal as accounts are.
  if (result) CheckError(result->error);
  LogRecordDone(name);
  IncrementStat(stPeople);
  SetStat(stPosition, NextRecordNumber());
}

void TSugarCRMExportHelper::AddAddressFields(IXELT1Adapter_Address* Address, TSugarCRMNameValueList& List,
                                             const std::string& Prefix) {
  // A null address adds no fields. Otherwise all six fields, street_2 included, are set even when
  // empty.
  if (!Address) return;
  List.SetValue(Prefix + "_address_street", Address->Get_Line1(), false);
  List.SetValue(Prefix + "_address_street_2", Address->Get_Line2(), false);
  List.SetValue(Prefix + "_address_city", Address->Get_City(), false);
  List.SetValue(Prefix + "_address_state", Address->Get_State(), false);
  List.SetValue(Prefix + "_address_postalcode", Address->Get_Zip(), false);
  List.SetValue(Prefix + "_address_country", Address->Get_Country(), false);
}

std::string TSugarCRMExportHelper::FindAccount(const std::string& Name) {
  TSugarCRMSoapService& service = *Session->Service;
  if (Session->IsVersion5OrLater) {
    const sugarsoap::get_entry_list_result found =
        service.search_by_module(Session->UserName, Session->PasswordHash, Name, {"Accounts"}, 0, 10);
    // At most 10 results are asked for. The loop is bounded by both result_count, with a negative
    // count read as 0, and the list's size.
    const std::size_t count = std::min<std::size_t>(std::max(found.result_count, 0), found.entry_list.size());
    for (std::size_t i = 0; i < count; ++i) {
      TNameValueList values;
      NameValueArrayToList(found.entry_list[i].name_value_list, values);
      // The first result whose name equals Name, ignoring case, is taken, so a partial search
      // match is skipped.
      if (SameText(values.GetValue("name"), Name)) return found.entry_list[i].id;
    }
    return std::string();
  }
  for (const sugarsoap::contact_detail& c : service.search(Session->UserName, Session->PasswordHash, Name))
    if (UpperCase(c.type) == "ACCOUNT" && UpperCase(c.name2) == UpperCase(Name)) return c.id;
  return std::string();
}

std::string TSugarCRMExportHelper::FindPerson(const std::string& FirstName, const std::string& LastName,
                                              const std::string& ModuleName, const std::string& Kind,
                                              const std::string& AccountID) {
  TSugarCRMSoapService& service = *Session->Service;
  std::vector<std::string> candidates;
  if (Session->IsVersion5OrLater) {
    const sugarsoap::get_entry_list_result found =
        service.search_by_module(Session->UserName, Session->PasswordHash, LastName, {ModuleName}, 0, 10);
    const std::size_t count = std::min<std::size_t>(std::max(found.result_count, 0), found.entry_list.size());
    for (std::size_t i = 0; i < count; ++i) {
      TNameValueList values;
      NameValueArrayToList(found.entry_list[i].name_value_list, values);
      if (SameText(values.GetValue("first_name"), FirstName) && SameText(values.GetValue("last_name"), LastName))
        candidates.push_back(found.entry_list[i].id);
    }
  } else {
    // Entries match on the kind and on both names, ignoring case.
    for (const sugarsoap::contact_detail& c : service.search(Session->UserName, Session->PasswordHash, LastName))
      if (UpperCase(c.type) == Kind && UpperCase(c.name1) == UpperCase(FirstName) &&
          UpperCase(c.name2) == UpperCase(LastName))
        candidates.push_back(c.id);
  }
  // Leads, prospects and people without an account take the first name match. Otherwise each
  // candidate's account is read with one get_entry call, and the first one linked to AccountID is
  // used.
  const bool anyAccount = Kind == "LEAD" || Kind == "PROSPECT" || AccountID.empty();
  for (const std::string& id : candidates)
    if (anyAccount || GetEntryAccountID(ModuleName, id) == AccountID) return id;
  return std::string();
}

void TSugarCRMExportHelper::ReadEntryFields(const std::string& ModuleName, const std::string& ID,
                                            const TStringList& FieldNames, TNameValueList& Table) {
  std::vector<std::string> names;
  for (int i = 0; i < FieldNames.Count(); ++i) names.push_back(FieldNames.Strings(i));
  const sugarsoap::get_entry_result entry = Session->Service->get_entry(Session->SessionID, ModuleName, ID, names);
  // An error number other than "0" leaves the table untouched, so the account is treated as having
  // no address or website.
  if (entry.error.Present && entry.error.number != "0") return;
  for (const sugarsoap::entry_value& e : entry.entry_list) {
    // Only entries of the requested module are read, and only pairs with a non-empty name and
    // value are kept.
    if (e.module_name != ModuleName) continue;
    for (const sugarsoap::name_value& nv : e.name_value_list)
      if (!nv.name.empty() && !nv.value.empty()) Table.SetValue(nv.name, nv.value);
  }
}

std::string TSugarCRMExportHelper::GetEntryAccountID(const std::string& ModuleName, const std::string& ID) {
  const sugarsoap::get_entry_result entry =
      Session->Service->get_entry(Session->SessionID, ModuleName, ID, {"account_id"});
  if (entry.error.Present && entry.error.number != "0") return std::string();
  if (entry.entry_list.empty() || entry.entry_list[0].name_value_list.empty()) return std::string();
  // The first value of the first entry is taken as account_id, the only field requested. An error
  // or empty reply gives empty text, which no non-empty AccountID matches.
  return entry.entry_list[0].name_value_list[0].value;
}

// The check on a reported error is left to CheckSugarError.
void TSugarCRMExportHelper::CheckError(const sugarsoap::error_value& Error) { CheckSugarError(Error); }

// ---- TSugarCRMXELTDesktopHelper -------------------------------------------------------------

void TSugarCRMXELTDesktopHelper::CheckExportLimit() { Exporter->CheckExportLimit(); }
// Each desktop call is forwarded unchanged to the owning Exporter.
void TSugarCRMXELTDesktopHelper::InitLogging() { Exporter->InitLogging(); }
void TSugarCRMXELTDesktopHelper::Log(const std::string& Text) { Exporter->Log(Text); }
void TSugarCRMXELTDesktopHelper::LogRecordStart(const std::string& Name) { Exporter->LogRecordStart(Name); }
void TSugarCRMXELTDesktopHelper::LogRecordDone(const std::string& Name) { Exporter->LogRecordDone(Name); }
int32_t TSugarCRMXELTDesktopHelper::IncrementStat(int32_t Kind) { return Exporter->IncrementStat(Kind); }
void TSugarCRMXELTDesktopHelper::SetStat(int32_t Kind, int32_t Value) { Exporter->SetStat(Kind, Value); }
// The shared counter is incremented first, and the new value is returned.
int TSugarCRMXELTDesktopHelper::NextRecordNumber() { return ++Exporter->RecordCounter; }
