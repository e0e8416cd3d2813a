/*
 * Tests the state-XML reader against stored files and inline documents. ReadAndDump reads a text
 * into a fresh TContactList. It then writes how the read ended and every contact, nested ones
 * included, as indented text. The file test compares that text with the .expected file stored
 * beside each .xml. Other tests check that a failed read leaves the list unchanged, and that the
 * depth and size limits raise ETovaConnector with fixed messages.
 */
#include "exporter/core/XELTXMLReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exporter/core/CLS_ContactList.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/stream.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;
using namespace XELT;

namespace {

fs::path DataDir() {
  // VELMORA_TEST_DATA names the data root. Without it a relative "data" directory is used, so the
  // result depends on the working directory.
  const char* d = std::getenv("VELMORA_TEST_DATA");
  return fs::path(d ? d : "data") / "statexml";
}

void DumpValues(std::string& out, const std::string& indent, const char* label, INameValueList& list) {
  // Writes one line per name/value pair, passing both sides through ostest::Visible.
  for (int32_t i = 0; i < list.Get_Count(); ++i)
    out += indent + label + ": " + ostest::Visible(list.GetNameByIndex(i)) + "=" +
           ostest::Visible(list.GetValueByIndex(i)) + "\n";
}

void DumpList(std::string& out, const std::string& indent, IContactList& list) {
  for (int32_t i = 0; i < list.Get_Count(); ++i) {
    TInterfaceRef<IContact> contact = list.Item(i);
    IContact& c = *contact;
    // Contact type 1 prints as Company, and any other value prints as Person.
    out += indent + (c.Get_ContactType() == 1 ? "Company" : "Person") + "\n";
    const std::string in = indent + "  ";
    auto field = [&](const char* label, const std::string& value) {
      if (!value.empty()) out += in + label + ": " + ostest::Visible(value) + "\n";
    };
    const std::string name = c.Get_NamePrefix() + "|" + c.Get_FirstName() + "|" + c.Get_MiddleName() + "|" +
                             c.Get_LastName() + "|" + c.Get_NameSuffix();
    // The five name parts are joined with '|' so an empty part keeps its place. "||||" means all
    // five are empty, and then the line is left out.
    if (name != "||||") field("Name", name);
    field("CompanyName", c.Get_CompanyName());
    field("Context", c.Get_Context());
    // A zero Position and a false ReferenceOnly are skipped like empty texts, so the dump lists
    // only what a contact sets.
    if (c.Get_Position() != 0) field("Position", std::to_string(c.Get_Position()));
    if (c.Get_ReferenceOnly()) field("ReferenceOnly", "true");
    field("Title", c.Get_Title());
    field("Department", c.Get_Department());
    field("Website", c.Get_Website());
    field("SourceURL", c.Get_SourceURL());
    field("SIC", c.Get_SIC());
    field("Biography", c.Get_Biography());
    field("Notes", c.Get_Notes());
    field("CreatedBy", c.Get_CreatedBy());
    field("GroupName", c.Get_GroupName());
    field("User1", c.Get_User1());
    field("User2", c.Get_User2());
    field("User3", c.Get_User3());
    field("User4", c.Get_User4());
    TInterfaceRef<IAddressList> addresses = c.Get_AddressList();
    for (int32_t k = 0; k < addresses->Get_Count(); ++k) {
      TInterfaceRef<IAddress> a = addresses->Item(k);
      out += in + "Address: " +
             ostest::Visible(a->Get_Line1() + "|" + a->Get_Line2() + "|" + a->Get_City() + "|" + a->Get_State() +
                             "|" + a->Get_Zip() + "|" + a->Get_Country()) +
             "\n";
    }
    TInterfaceRef<IPhoneList> phones = c.Get_PhoneList();
    for (int32_t k = 0; k < phones->Get_Count(); ++k) {
      TInterfaceRef<IPhone> p = phones->Item(k);
      out += in + "Phone: " + std::to_string(p->Get_PhoneType()) + "|" +
             ostest::Visible(p->Get_Base() + "|" + p->Get_Extension()) + "\n";
    }
    TInterfaceRef<IEmailList> emails = c.Get_EmailList();
    for (int32_t k = 0; k < emails->Get_Count(); ++k) field("Email", emails->Item(k)->Get_Text());
    // Custom, extended and meta fields are dumped only for contacts that also offer IContact2.
    if (TInterfaceRef<IContact2> c2 = Supports<IContact2>(contact.Get())) {
      DumpValues(out, in, "Custom", *c2->Get_CustomFields());
      DumpValues(out, in, "Extended", *c2->Get_ExtendedFields());
      DumpValues(out, in, "Meta", *c2->Get_MetaFields());
    }
    // Recurses into the contact's own list, indented by two more spaces.
    DumpList(out, in, *c.Get_ContactList());
  }
}

// The first line says how the read ended (the source, or the message); then the list.
std::string ReadAndDump(const std::string& text) {
  TInterfaceRef<IContactList> list(new TContactList());
  TXELTXMLReader reader;
  reader.ContactList = list;
  std::string out;
  try {
    TStringStream stream(text);
    reader.Read(stream);
    // The version prints as 1.N from MinorVersion; a minor of 1 gives "(1.1)". An ETovaConnector
    // error puts its message on this line instead, and any other exception passes out of the test.
    out = "source: " + ostest::Visible(reader.Source()) + " (1." + std::to_string(reader.MinorVersion()) + ")\n";
  } catch (const ETovaConnector& e) {
    out = std::string("error: ") + e.what() + "\n";
  }
  // The list is dumped after success and failure alike, so the .expected file for a bad document
  // records what the failed read left in it.
  DumpList(out, "", *list);
  return out;
}

// Each NAME.xml gives NAME.expected. VELMORA_REGENERATE=1 rewrites the .expected files.
TEST(XELTXMLReaderFiles, EachDocumentReadsAsExpected) {
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(DataDir())) {
    // Only .xml entries are read; the .expected files sit in the same directory.
    if (entry.path().extension() != ".xml") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string dump = ReadAndDump(ostest::ReadFile(entry.path().string()));
    const fs::path expected = fs::path(entry.path()).replace_extension(".expected");
    // When VELMORA_REGENERATE is set to any value, the file is rewritten before the compare, so
    // the compare then passes.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), dump);
    EXPECT_EQ(dump, ostest::ReadFile(expected.string()));
  }
  // Stops an empty data directory from passing with nothing checked.
  EXPECT_GT(files, 0);
}

// A 1.0 document with its names after the contacts reads as the 1.1 one with the names inside.
TEST(XELTXMLReaderFiles, NamesOfAVersion10DocumentMoveIntoTheirContacts) {
  // Drops the first line, which holds the version, so only the contact dumps are compared.
  auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
  EXPECT_EQ(body(ReadAndDump(ostest::ReadFile((DataDir() / "Version10Names.xml").string()))),
            body(ReadAndDump(ostest::ReadFile((DataDir() / "Version11NamesInside.xml").string()))));
}

// Left open: each test appends further contacts and the closing tags.
const char* const OnePerson =
    "<?xml version=\"1.0\" ?><CONTENT><HEADER><FILE_TYPE>XELT Export State XML</FILE_TYPE>"
    "<FILE_VERSION>1.1</FILE_VERSION><SOURCE>Test</SOURCE></HEADER><CONTACTS>"
    "<CONTACT><CONTACT_TYPE>Person</CONTACT_TYPE><NAME><LAST>New</LAST></NAME></CONTACT>";

// Contacts are appended to what the list holds; a document that fails adds nothing, not even
// the contacts before the failing one.
TEST(XELTXMLReader, AppendsOnlyWhenTheWholeDocumentReads) {
  TInterfaceRef<IContactList> list(new TContactList());
  list->AddPerson()->Set_LastName("Old");
  TXELTXMLReader reader;
  reader.ContactList = list;

  // The second contact repeats TITLE. The test expects that to fail the read after the first
  // contact was already parsed.
  const std::string failing = std::string(OnePerson) +
                              "<CONTACT><CONTACT_TYPE>Person</CONTACT_TYPE><TITLE>A</TITLE><TITLE>B</TITLE></CONTACT>"
                              "</CONTACTS></CONTENT>";
  EXPECT_THROW(reader.ReadText(failing), ETovaConnector);
  ASSERT_EQ(list->Get_Count(), 1);
  // A failed read also leaves Source empty.
  EXPECT_EQ(reader.Source(), "");

  reader.ReadText(std::string(OnePerson) + "</CONTACTS></CONTENT>");
  ASSERT_EQ(list->Get_Count(), 2);
  EXPECT_EQ(list->Item(0)->Get_LastName(), "Old");
  EXPECT_EQ(list->Item(1)->Get_LastName(), "New");
  EXPECT_EQ(reader.Source(), "Test");
}

// Text from another process is bounded: nesting depth and size give a clear error, not a crash.
TEST(XELTXMLReader, RefusesDocumentsBeyondItsBounds) {
  TXELTXMLReader reader;
  reader.ContactList = TInterfaceRef<IContactList>(new TContactList());
  std::string deep;
  // 100000 open tags that are never closed. The depth check must fire before the parser reaches
  // the end of the text.
  for (int i = 0; i < 100000; ++i) deep += "<A>";
  try {
    reader.ReadText(deep);
    FAIL();
  } catch (const ETovaConnector& e) {
    EXPECT_STREQ(e.what(), "The document's elements are nested too deeply");
  }
  // One byte over MaxDocumentSize, passed through Read with a stream, so the size check covers
  // streamed input.
  std::string big(TXELTXMLReader::MaxDocumentSize + 1, ' ');
  TStringStream stream(big);
  try {
    reader.Read(stream);
    FAIL();
  } catch (const ETovaConnector& e) {
    EXPECT_STREQ(e.what(), "The document is too large");
  }
}

}  // namespace
