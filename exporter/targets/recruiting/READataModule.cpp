/*
 * Declares the columns of the three REA tables and opens the tables on a connection, checking
 * every declared column right after opening. Each column list is built once, on its first call, as
 * a function-local static. The contact and company lists share a tail of user, logical, import and
 * notes columns, whose user columns are 50 long for contacts and 25 for companies. Open works on
 * contacts, companies and addresses in that order, and a missing column stops it at that table.
 */
#include "exporter/targets/recruiting/READataModule.h"

#include <string>

namespace {

// Appends Prefix1 to PrefixCount, each with Length. For example, ("user_", 12, 50) adds user_1 to
// user_12, each 50 long. A Count of 0 adds nothing.
std::vector<TREADeclaredField> REAWithNumbered(std::vector<TREADeclaredField> Fields, const char* Prefix, int Count,
                                               int Length) {
  for (int i = 1; i <= Count; i++) Fields.push_back({std::string(Prefix) + std::to_string(i), Length});
  return Fields;
}

// What both info tables end with: user_1 to user_12 of UserLength, logical_1 to logical_24,
// the import source and record, and the notes.
std::vector<TREADeclaredField> REAWithUserAndImportFields(std::vector<TREADeclaredField> Fields, int UserLength) {
  // The vector is moved into and out of each step, so one list grows through the chain.
  Fields = REAWithNumbered(std::move(Fields), "user_", 12, UserLength);
  // Length 0, as these columns are not text.
  Fields = REAWithNumbered(std::move(Fields), "logical_", 24, 0);
  Fields.push_back({"import_source", 50});
  Fields.push_back({"import_record", 50});
  Fields.push_back({"notes", 0});
  return Fields;
}

void REAOpenTable(ado::TADOTable& Table, const char* Name, const std::vector<TREADeclaredField>& Fields,
                  ado::Connection* Connection) {
  // Closed first so that a table that is already open takes the new connection and name.
  Table.Close();
  Table.SetConnection(Connection);
  Table.SetTableName(Name);
  Table.Open();
  try {
    // FieldByName is called only for its check; a missing column throws.
    for (const TREADeclaredField& field : Fields) Table.FieldByName(field.Name);
  } catch (...) {
    // The failed table is closed so it is not left open, and the error still reaches the caller.
    Table.Close();
    throw;
  }
}

}  // namespace

TdmREATables::TdmREATables() = default;
TdmREATables::~TdmREATables() = default;

const std::vector<TREADeclaredField>& TdmREATables::ContactInfoFields() {
  // C++ runs this initialization once, even when threads call at the same time.
  static const std::vector<TREADeclaredField> fields = REAWithUserAndImportFields(
      {{"contact_key", 38}, {"rowversion", 0},   {"rea8_uniqueid", 0},      {"user_key", 38},
       {"group_key", 38},   {"created_by", 38},  {"created_date", 0},       {"modified_by", 38},
       {"modified_date", 0}, {"verified_by", 38}, {"verified_date", 0},     {"company_key", 38},
       {"full_name", 100},  {"first_name", 50},  {"last_name", 50},         {"salutation", 25},
       {"greeting", 100},   {"title", 100},      {"address_key", 38},       {"mailing_address_key", 38},
       {"work_address_key", 38}, {"home_address_key", 38}, {"other_address_key", 38}, {"work", 25},
       {"fax", 25},         {"mobile", 25},      {"home", 25},              {"email", 100},
       {"web_site", 100},   {"secretary", 50},   {"business", 50},          {"keywords", 50},
       {"spouse", 50},      {"other_info", 50},  {"do_not_call", 0},        {"do_not_mail", 0},
       {"do_not_fax", 0},   {"do_not_email", 0}, {"investor", 0},           {"tenant", 0},
       {"agent", 0},        {"vendor", 0},       {"personal", 0},           {"prospect", 0}},
      50);
  return fields;
}

const std::vector<TREADeclaredField>& TdmREATables::CompanyInfoFields() {
  static const std::vector<TREADeclaredField> fields = REAWithUserAndImportFields(
      {{"company_key", 38},  {"rowversion", 0},    {"user_key", 38},       {"group_key", 38},
       {"created_by", 38},   {"created_date", 0},  {"modified_by", 38},    {"modified_date", 0},
       {"verified_by", 38},  {"verified_date", 0}, {"organization_id", 100}, {"subsidiary_id", 100},
       {"address_key", 38},  {"phone", 25},        {"fax", 25},            {"email", 100},
       {"web_site", 100},    {"do_not_call", 0},   {"do_not_fax", 0},      {"do_not_mail", 0},
       {"do_not_email", 0},  {"investor", 0},      {"tenant", 0},          {"agent", 0},
       {"vendor", 0},        {"personal", 0},      {"prospect", 0}},
      25);
  return fields;
}

const std::vector<TREADeclaredField>& TdmREATables::AddressInfoFields() {
  static const std::vector<TREADeclaredField> fields = {
      {"address_key", 38}, {"rowversion", 0}, {"contact_key", 38}, {"company", 100},     {"address_1", 100},
      {"address_2", 100},  {"city", 50},      {"state", 2},        {"zip_code", 10},     {"country_key", 2},
      {"time_zone_key", 0}, {"latitude", 0},  {"longitude", 0},    {"not_mappable", 0}};
  return fields;
}

// A failure in a later table leaves the tables opened before it open.
void TdmREATables::Open(ado::Connection* Connection) {
  REAOpenTable(tblContactInfo, "contact_info", ContactInfoFields(), Connection);
  REAOpenTable(tblCompanyInfo, "company_info", CompanyInfoFields(), Connection);
  REAOpenTable(tblAddressInfo, "address_info", AddressInfoFields(), Connection);
}
