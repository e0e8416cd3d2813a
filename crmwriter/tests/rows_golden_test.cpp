// The exact statements and parameters each row kind sends, on the recording fake, compared
// with data/NAME.expected. VELMORA_REGENERATE=1 rewrites the expected files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SlxRowTesting.h"
#include "crmwriter/rows/AccountData.h"
#include "crmwriter/rows/AddressData.h"
#include "crmwriter/rows/ContactData.h"

namespace {

namespace fs = std::filesystem;
using slxtest::RowReply;
using slxtest::TTickingClock;

// The directory comes from the environment variable when it is set, and otherwise from "data"
// relative to the working directory; "address_load" becomes data/address_load.expected.
fs::path Expected(const std::string& name) {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return fs::path(dir ? dir : "data") / (name + ".expected");
}

// Builds a transcript in which each recorded statement appears once, in order, with the notes
// written between the calls.
class RowStatements : public slxtest::SlxFakeDatabase {
protected:
  // The statements run so far, with the results noted between them, against the golden file.
  void ExpectGolden(const std::string& name) {
    // An empty note flushes the statements after the last note without adding a note line.
    Note("");
    slxtest::ExpectGoldenFile(Expected(name), transcript_);
  }
  // Adds the statements since the last note, then the note (a result) on a line of its own.
  void Note(const std::string& note) {
    // seen_ marks how far the transcript has reached. With 3 statements recorded, Note sets seen_
    // to 3; after 2 more, the next Note appends only entries 3 and 4.
    const std::vector<ado::TFakeStatement> all = fake->Statements();
    for (size_t i = seen_; i < all.size(); i++) transcript_ += ado::FormatStatement(all[i]);
    seen_ = all.size();
    if (!note.empty()) transcript_ += "-- " + note + "\n";
  }

private:
  std::string transcript_;
  size_t seen_ = 0;
};

TEST_F(RowStatements, AddressAddUpdateDelete) {
  AddressData a;
  a.SetSLXConnection(&connection);
  a.SetDRV_ENTITYID("CVLMRA000001");
  a.SetDRV_TYPE("Office");
  a.SetDRV_DESCRIPTION("Mailing");
  a.SetDRV_ADDRESS1("12 O'Neil St.");
  // A single space is set to show in the golden file how a blank value is written.
  a.SetDRV_ADDRESS2(" ");
  a.SetDRV_CITY("Zurich");
  a.SetDRV_POSTALCODE("8001");
  a.SetDRV_COUNTRY("Switzerland");
  a.SetDRV_ISPRIMARY("T");
  a.SetDRV_ISMAILING("T");
  a.SetDRV_MODIFYUSER("U6UJ9A00000T");
  // One queued answer serves the single ADDRESS key request of this Add.
  QueueKey("ADDRESS", Variant("AVLMRA000001"));
  Note("Add(true) = " + a.Add(true));

  a.SetDRV_STATE("ZH");
  // An emptied city and a new create date after Add show how cleared and date values are written
  // by the update.
  a.SetDRV_CITY("");
  a.SetDRV_CREATEDATE(EncodeOleDate(2024, 12, 31, 23, 59, 58));
  // Not queued once, so this reply serves both updates.
  ReplyToPrefix("UPDATE", ado::TFakeReply::Affected(1));
  Note("Update() = " + std::to_string(a.Update()));
  // The second update has no new sets; the golden file shows what is written again.
  Note("Update() again = " + std::to_string(a.Update()));

  ReplyToPrefix("DELETE", ado::TFakeReply::Affected(1));
  Note("Delete() = " + std::to_string(a.Delete()));
  ExpectGolden("address_add_update_delete");
}

TEST_F(RowStatements, AddressLoad) {
  AddressData a;
  a.SetSLXConnection(&connection);
  // Queued once, so only the first load receives the row. The second load shows how an id
  // containing a quote is sent.
  ReplyToPrefix("SELECT", RowReply(AddressData::ColumnTable(),
                                    {{"ADDRESSID", Variant("AVLMRA000001")},
                                     {"CITY", Variant("Lyon")},
                                     {"CREATEDATE", Variant::Date(EncodeOleDate(2020, 1, 2, 3, 4, 5))},
                                     {"MODIFYDATE", Variant::Date(EncodeOleDate(2021, 1, 2, 3, 4, 5))}}),
                true);
  Note("Load = " + std::to_string(a.Load("AVLMRA000001")));
  Note("Load = " + std::to_string(a.Load("O'Brien")));
  ExpectGolden("address_load");
}

TEST_F(RowStatements, ContactAdd) {
  ContactData c;
  c.SetSLXConnection(&connection);
  // The contact's address object needs its own connection before Add can write the address row.
  c.SLXAddress().SetSLXConnection(&connection);
  c.SetDRV_TYPE("Contact");
  c.SetDRV_ACCOUNTID("AVLMRA000009");
  c.SetDRV_ACCOUNT("O'Neil & Sons");
  c.SetDRV_LASTNAME("McKay-Smith");
  c.SetDRV_FIRSTNAME("Jane");
  c.SetDRV_PREFIX(" ");
  c.SetDRV_EMAIL("jane@example.com");
  c.SetDRV_WORKPHONE("+1 555 0100");
  c.SetDRV_DIRECTIONS("Second floor");
  c.SetDRV_YEARGRADUATED(0);
  c.SetDRV_BIRTHDAY(EncodeOleDate(1980, 2, 29));
  c.SetDRV_ISPRIMARY("T");
  c.SetDRV_DONOTEMAIL("F");
  c.SetDRV_CREATEUSER("U6UJ9A00000T");
  c.SetAddress_ADDRESS1("1 Main St");
  c.SetAddress_CITY("Springfield");
  // Each answer is tied to its table's request text, so the CONTACT and ADDRESS keys go to the
  // right requests whatever order they are asked in.
  QueueKey("CONTACT", Variant("CVLMRA000001"));
  QueueKey("ADDRESS", Variant("AVLMRA000002"));
  Note("Add(true) = " + c.Add(true));
  ExpectGolden("contact_add");
}

TEST_F(RowStatements, ContactLoadUpdateDelete) {
  ContactData c;
  c.SetSLXConnection(&connection);
  c.SLXAddress().SetSLXConnection(&connection);
  // The two prefixes send the contact's SELECT and the address's SELECT to their own table's row;
  // each is answered once.
  ReplyToPrefix("SELECT CONTACTID", RowReply(ContactData::ColumnTable(),
                                              {{"CONTACTID", Variant("CVLMRA000001")},
                                               {"LASTNAME", Variant("Doe")},
                                               {"ADDRESSID", Variant("AVLMRA000002")},
                                               {"BIRTHDAY", Variant::Date(EncodeOleDate(1980, 2, 29))},
                                               {"SPOUSEBIRTHDAY", Variant::Date(EncodeOleDate(1981, 3, 1))},
                                               {"CREATEDATE", Variant::Date(EncodeOleDate(2020, 1, 2))},
                                               {"MODIFYDATE", Variant::Date(EncodeOleDate(2020, 1, 3))}}),
                true);
  ReplyToPrefix("SELECT ADDRESSID", RowReply(AddressData::ColumnTable(),
                                              {{"ADDRESSID", Variant("AVLMRA000002")},
                                               {"CREATEDATE", Variant::Date(EncodeOleDate(2020, 1, 2))},
                                               {"MODIFYDATE", Variant::Date(EncodeOleDate(2020, 1, 3))}}),
                true);
  Note("Load = " + std::to_string(c.Load("CVLMRA000001")));

  // This reply stays in place for both updates of the contact.
  ReplyToPrefix("UPDATE sysdba.CONTACT", ado::TFakeReply::Affected(1));
  c.SetDRV_TYPE("Lead");
  c.SetDRV_LASTNAME("");
  c.SetDRV_YEARGRADUATED(1999);
  c.SetDRV_MODIFYDATE(EncodeOleDate(2025, 6, 7, 8, 9, 10));
  Note("Update() = " + std::to_string(c.Update()));

  // The contact's flags stay after an update: its columns again, then the address city.
  c.SetAddress_CITY("Lyon");
  // The address update reply is added only here, after the city has been changed.
  ReplyToPrefix("UPDATE sysdba.ADDRESS", ado::TFakeReply::Affected(1));
  Note("Update() = " + std::to_string(c.Update()));

  ReplyToPrefix("DELETE", ado::TFakeReply::Affected(1));
  Note("Delete() = " + std::to_string(c.Delete()));
  ExpectGolden("contact_load_update_delete");
}

TEST_F(RowStatements, AccountAdd) {
  AccountData a;
  a.SetSLXConnection(&connection);
  a.SLXAddress().SetSLXConnection(&connection);
  a.SetDRV_ACCOUNT("Acme's Widgets");
  a.SetDRV_TYPE("");
  a.SetDRV_SECCODEID("SYST00000001");
  a.SetDRV_REVENUE(0);
  // Negative employees and 32767, the largest 16-bit value, show how small integer columns are
  // sent at their edges.
  a.SetDRV_EMPLOYEES(-12);
  a.SetDRV_RELATIONSHIP(32767);
  a.SetDRV_NOTES("Long notes");
  a.SetDRV_BUSINESSDESCRIPTION("Widgets");
  a.SetDRV_NATIONALACCOUNT("T");
  a.SetAddress_CITY("Springfield");
  QueueKey("ACCOUNT", Variant("AVLMRA000010"));
  QueueKey("ADDRESS", Variant("AVLMRA000011"));
  Note("Add(true) = " + a.Add(true));
  ExpectGolden("account_add");
}

TEST_F(RowStatements, AccountLoadUpdateDelete) {
  AccountData a;
  a.SetSLXConnection(&connection);
  a.SLXAddress().SetSLXConnection(&connection);
  ReplyToPrefix("SELECT ACCOUNTID", RowReply(AccountData::ColumnTable(),
                                              {{"ACCOUNTID", Variant("AVLMRA000010")},
                                               {"ACCOUNT", Variant("Acme")},
                                               {"TYPE", Variant("Customer")},
                                               {"PARENTID", Variant("AVLMRA000003")},
                                               {"ADDRESSID", Variant("AVLMRA000011")},
                                               {"REVENUE", Variant(0.0)},
                                               {"EMPLOYEES", Variant(0)},
                                               {"RELATIONSHIP", Variant(0)},
                                               {"CREATEDATE", Variant::Date(EncodeOleDate(2020, 1, 2))},
                                               {"MODIFYDATE", Variant::Date(EncodeOleDate(2020, 1, 3))}}),
                true);
  ReplyToPrefix("SELECT ADDRESSID", RowReply(AddressData::ColumnTable(),
                                              {{"ADDRESSID", Variant("AVLMRA000011")},
                                               {"CREATEDATE", Variant::Date(EncodeOleDate(2020, 1, 2))},
                                               {"MODIFYDATE", Variant::Date(EncodeOleDate(2020, 1, 3))}}),
                true);
  Note("Load = " + std::to_string(a.Load("AVLMRA000010")));

  ReplyToPrefix("UPDATE sysdba.ACCOUNT", ado::TFakeReply::Affected(1));
  a.SetDRV_ACCOUNT("Acme Corp");
  // The parent is cleared, so the update shows how an empty parent id is written.
  a.SetDRV_PARENTID("");
  a.SetDRV_REVENUE(1234567.25);
  Note("Update() = " + std::to_string(a.Update()));
  // Nothing changed since: the same columns and the summary row are written again.
  Note("Update() = " + std::to_string(a.Update()));

  // The trailing space matches the delete on ACCOUNT itself but not "DELETE FROM
  // sysdba.ACCOUNTSUMMARY", which has no space after ACCOUNT.
  ReplyToPrefix("DELETE FROM sysdba.ACCOUNT ", ado::TFakeReply::Affected(1));
  Note("Delete() = " + std::to_string(a.Delete()));
  ExpectGolden("account_load_update_delete");
}

}  // namespace
