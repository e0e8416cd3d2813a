/*
 * Tests for TXELTXMLWriter, which builds an export document from added contacts and writes it
 * through SaveToString or SaveToStream. Empty fields and items are left out. Persons are placed
 * under the company they name. Sub-contacts go only one level down.
 */
#include "capture/app/XELTXMLWrite.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/stream.h"

namespace {

// Every saved document starts with this header. SOURCE holds what SetSource was given, with the
// spaces around it trimmed, as the first test shows.
constexpr const char* kHead =
    "<?xml version=\"1.0\" ?><CONTENT><HEADER><FILE_TYPE>Xelt Export State XML</FILE_TYPE>"
    "<FILE_VERSION>1.2</FILE_VERSION><SOURCE>Lumivox</SOURCE></HEADER>";

TEST(XELTXMLWriter, APhoneWithoutTextAndEmptyItemsWriteWhatTheyHold) {
  TXELTXMLWriter writer;
  writer.SetSource("  Lumivox ");
  // An empty company name writes no COMPANY_NAME element, and the person goes straight into
  // CONTACTS.
  TXELTXMLWriterContact* person = writer.AddPerson("");
  // Only the phone with an extension is written. The fax phone, whose other fields are empty, is
  // dropped, as are the empty address, email and name. A custom item with an empty value stays, as
  // an empty VALUE element.
  person->AddPhone("", "", "Fax");
  person->AddAddress("", "", "", "", "", "");
  person->AddEmail("");
  person->SetName("", "", "", "", "");
  person->AddCustom("Empty", "");
  person->AddPhone("", "12", "Work");
  EXPECT_EQ(writer.SaveToString(),
            std::string(kHead) +
                "<CONTACTS><CONTACT><CONTACT_TYPE>Person</CONTACT_TYPE><CUSTOM><ITEM><NAME>Empty</NAME><VALUE/></ITEM>"
                "</CUSTOM><PHONES><PHONE><EXTENSION>12</EXTENSION><TYPE>Work</TYPE></PHONE></PHONES></CONTACT>"
                "</CONTACTS></CONTENT>");
}

// Persons named with a company join the first company of that name, letter case ignored; a
// name no company has gets a reference company behind all others; later saves give the same.
TEST(XELTXMLWriter, AssemblyLinksPersonsToTheirCompanies) {
  TXELTXMLWriter writer;
  writer.SetSource("Lumivox");
  // ACME is added before any company exists and still lands under Acme, the first case-blind
  // match, so linking happens when the document is assembled; acme gets no persons.
  writer.AddPerson("ACME");
  writer.AddCompany("Acme");
  writer.AddCompany("acme");
  writer.AddPerson("Zeta");
  writer.AddPerson("zeta");
  const std::string document = writer.SaveToString();
  EXPECT_EQ(document,
            std::string(kHead) +
                "<CONTACTS>"
                "<CONTACT><CONTACT_TYPE>Company</CONTACT_TYPE><COMPANY_NAME>Acme</COMPANY_NAME><SUBCONTACTS>"
                "<CONTACT><CONTACT_TYPE>Person</CONTACT_TYPE><COMPANY_NAME>ACME</COMPANY_NAME></CONTACT>"
                "</SUBCONTACTS></CONTACT>"
                "<CONTACT><CONTACT_TYPE>Company</CONTACT_TYPE><COMPANY_NAME>acme</COMPANY_NAME></CONTACT>"
                "<CONTACT><CONTACT_TYPE>Company</CONTACT_TYPE><COMPANY_NAME>Zeta</COMPANY_NAME>"
                "<REFERENCE_ONLY>true</REFERENCE_ONLY><SUBCONTACTS>"
                "<CONTACT><CONTACT_TYPE>Person</CONTACT_TYPE><COMPANY_NAME>Zeta</COMPANY_NAME></CONTACT>"
                "<CONTACT><CONTACT_TYPE>Person</CONTACT_TYPE><COMPANY_NAME>zeta</COMPANY_NAME></CONTACT>"
                "</SUBCONTACTS></CONTACT>"
                "</CONTACTS></CONTENT>");
  // A second save must not add a second reference company for Zeta.
  EXPECT_EQ(writer.SaveToString(), document);
  TStringStream stream;
  writer.SaveToStream(stream);
  EXPECT_EQ(stream.DataString(), document);
}

TEST(XELTXMLWriter, ContactsAreOneLevelDeep) {
  TXELTXMLWriter writer;
  TXELTXMLWriterContact* company = writer.AddCompany("Acme");
  TXELTXMLWriterContact* person = company->AddSubContact();
  EXPECT_EQ(person->Parent(), company);
  try {
    person->AddSubContact();
    FAIL();
  } catch (const EXML& e) {
    EXPECT_EQ(std::string(e.Message), "Contact hierarchy is limited to one level deep");
  }
}

}  // namespace
