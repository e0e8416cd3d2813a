/*
 * Tests the QNXML writer, RenderTovaContactQNXML, and the reader, TQNXMLInputDelivery, each with a
 * table of small cases. It then runs fixture documents through a full read, write and read cycle.
 * Writer cases build a record through the Record helper and compare compact XML text. Reader cases
 * fill a fresh tree and compare a Dump of it, a line-per-value text of each record. The fixture
 * test ties the two together: a read must match its stored dump, and the text written back must
 * equal the file's own bytes.
 */
#include "exporter/core/QNXML_TovaContact.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTInputDelivery.h"
#include "exporter/core/tests/QNXMLTreeText.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

// A record made for one test and freed with it.
class Record {
public:
  // Members are initialised in declaration order, so FRecord exists before FRef takes the
  // interface reference that keeps the contact alive. FRecord stays a plain pointer for member
  // access.
  Record() : FRecord(new TTovaContact()), FRef(static_cast<IInterface*>(FRecord)) {}
  TTovaContact* operator->() const { return FRecord; }
  TTovaContact& operator*() const { return *FRecord; }

private:
  TTovaContact* FRecord;
  TInterfaceRef<IInterface> FRef;
};

// GetXML(false) gives unindented text on one line, the form the writer case strings use.
std::string Render(const TTovaContact& c, const TQNXMLRenderOptions& options = {}) {
  return RenderTovaContactQNXML(c, options)->GetXML(false);
}


void QNXMLReadTree(const std::string& text, TTovaContactTree& tree) {
  TQNXMLInputDelivery delivery;
  delivery.QNXML = text;
  delivery.Fill(tree);
  // Every record the reader counted must end up in the tree, so elements the reader skips must not
  // be counted either.
  EXPECT_EQ(delivery.RecordCount, tree.Count());
}

using ostest::Visible;

// One block per record of the tree in insertion order: its type and company, then every value
// the record's field walk gives, then the names of its custom fields, its meta pairs and tags,
// which the walk leaves out.
std::string Dump(const TTovaContactTree& tree) {
  // Runs before ForEachField walks the record's field classes.
  RegisterTovaContactFields();
  std::string out;
  for (int i = 0; i < tree.Count(); ++i) {
    TTovaContact* c = tree.GetContact(i);
    // Finds the parent's insertion index by pointer comparison. It stays -1 when the record has no
    // parent or the parent is not in this tree.
    int parent = -1;
    for (int j = 0; j < tree.Count(); ++j)
      if (tree.GetContact(j) == c->Parent) parent = j;
    out += "record " + std::to_string(i) + " " + c->GetRecordType() + " parent " + std::to_string(parent) +
           " handle " + Visible(c->Handle) + "/" + Visible(c->ParentHandle) + "\n";
    // Called once per field value. Empty values are skipped, so a record prints only what it
    // actually holds.
    c->ForEachField(nullptr, [&](TkvrContact* contact, TContactFieldClass field, void*, bool&, int, int count,
                                 int index) {
      std::string value;
      contact->GetFieldValue(field, index, value);
      if (value.empty()) return;
      // Adds an index only for a field with several values, or past the first value. Two URLs
      // print as URL[0] and URL[1], while a single Email prints as just Email.
      out += "  " + field->FieldName() + (count > 1 || index > 0 ? "[" + std::to_string(index) + "]" : "") +
             " = " + Visible(value) + "\n";
    });
    for (int k = 0; k < c->CustomFields.Count(); ++k)
      out += "  custom " + Visible(c->CustomFields.GetNameByIndex(k)) + " = " +
             Visible(c->CustomFields.GetValueByIndex(k)) + "\n";
    for (int k = 0; k < c->Meta.Count(); ++k)
      out += "  meta " + Visible(c->Meta.GetNameByIndex(k)) + " = " + Visible(c->Meta.GetValueByIndex(k)) + "\n";
    for (const std::string& tag : c->Tags) out += "  tag " + Visible(tag) + "\n";
  }
  return out;
}

fs::path QNXMLDataDir() {
  const char* d = std::getenv("VELMORA_TEST_DATA");
  // VELMORA_TEST_DATA picks the data root; without it, the relative "data" folder under the
  // working directory is used.
  return fs::path(d ? d : "data") / "qnxml";
}

// ---- Writer ------------------------------------------------------------------------------------

TEST(QNXMLWriter, WritesOnlyWhatTheRecordHolds) {
  struct Case {
    const char* what;
    void (*fill)(TTovaContact&);
    bool zeroCounts;
    const char* xml;
  };
  // These cases show that an empty tag list and position 0 write nothing. A control byte is
  // written as a space, and line breaks and bytes above 127 are written as numeric character
  // references.
  const Case cases[] = {
      {"last name only", [](TTovaContact& c) { c.SetLastName("Smith"); }, false,
       "<Contact><Fields><LastName>Smith</LastName><FullName>Smith</FullName>"
       "<RecordType>Person</RecordType></Fields></Contact>"},
      {"two phones",
       [](TTovaContact& c) {
         // IsCompany alone decides RecordType: Company here, Person otherwise.
         c.IsCompany = true;
         c.AddPhone()->SetText("555-1212");
         TkvrPhone* fax = c.AddPhone();
         // This phone has a type but no text, yet it is still written and counted, so PhoneCount
         // is 2.
         fax->PhoneType = 1;
       },
       false,
       "<Contact><Meta><PhoneCount>2</PhoneCount></Meta><Fields><RecordType>Company</RecordType></Fields>"
       "<Lists><Phones><Phone><Text>555-1212</Text><Type>Default</Type></Phone>"
       "<Phone><Type>Fax</Type></Phone></Phones></Lists></Contact>"},
      {"zero counts with the option", [](TTovaContact& c) { c.AddPhone()->SetText("1"); }, true,
       "<Contact><Meta><PhoneCount>1</PhoneCount><VenueCount>0</VenueCount><CustomValueCount>0</CustomValueCount>"
       "<AdditionalAddressCount>0</AdditionalAddressCount><AdditionalEmailCount>0</AdditionalEmailCount>"
       "<AdditionalURLCount>0</AdditionalURLCount></Meta><Fields><RecordType>Person</RecordType></Fields>"
       "<Lists><Phones><Phone><Text>1</Text><Type>Default</Type></Phone></Phones></Lists></Contact>"},
      {"position 0 and empty tags", [](TTovaContact& c) { c.Tags.push_back(""); }, false,
       "<Contact><Fields><RecordType>Person</RecordType></Fields></Contact>"},
      {"position 3 and two tags",
       [](TTovaContact& c) {
         // Any nonzero position is written as PositionIndex. The previous case shows that 0 is
         // left out.
         c.Position = 3;
         c.Tags = {"a", "b"};
       },
       false,
       "<Contact><Fields><Tags>a,b</Tags><RecordType>Person</RecordType><PositionIndex>3</PositionIndex>"
       "</Fields></Contact>"},
      {"one address, then an empty one, then a tagged one and a real one",
       [](TTovaContact& c) {
         c.SetCity("Springfield");
         // An address with only a tag, and an empty one, are both skipped, so
         // AdditionalAddressCount counts only the written address. SetCity fills the main address
         // in Fields.
         c.AddAddress()->Tag = "only a tag";
         c.AddAddress();
         TkvrAddress* a = c.AddAddress();
         a->Line1 = "1 Main St";
         a->Tag = "Branch";
       },
       false,
       "<Contact><Meta><AdditionalAddressCount>1</AdditionalAddressCount></Meta><Fields><City>Springfield</City>"
       "<RecordType>Person</RecordType></Fields><Lists><AdditionalAddresses><Address>"
       "<AddressLine1>1 Main St</AddressLine1><AddressTag>Branch</AddressTag></Address>"
       "</AdditionalAddresses></Lists></Contact>"},
      {"custom values: empty value kept, empty name left out",
       [](TTovaContact& c) {
         // An empty value is still written, as an empty Value element. The entry with an empty
         // name is dropped and left out of CustomValueCount.
         c.CustomFields.SetValue("Empty", "");
         c.CustomFields.SetValue("", "lost");
       },
       false,
       "<Contact><Meta><CustomValueCount>1</CustomValueCount></Meta><Fields><RecordType>Person</RecordType>"
       "</Fields><Lists><CustomValues><CustomValue><Name>Empty</Name><Value/></CustomValue></CustomValues>"
       "</Lists></Contact>"},
      {"line break, byte above 127, a control byte and markup",
       [](TTovaContact& c) { c.EditExtra().Notes = "a\r\nb \x80\xE9 \x01<&>"; }, false,
       "<Contact><Fields><RecordType>Person</RecordType><Notes>a&#13;&#10;b &#8364;&#233;  &lt;&amp;&gt;</Notes>"
       "</Fields></Contact>"},
      {"second e-mail and web address, empty ones skipped",
       [](TTovaContact& c) {
         // The first nonempty e-mail goes into Fields. Later ones go into AdditionalEmails, the
         // empty one is skipped, and the count is 1.
         c.AddEmail("a@x.com");
         c.AddEmail("");
         c.AddEmail("b@x.com");
         // URLs split the same way: the first becomes Website and the second goes into
         // AdditionalURLs.
         c.AddURL("x.com");
         c.AddURL("y.com");
       },
       false,
       "<Contact><Meta><AdditionalEmailCount>1</AdditionalEmailCount><AdditionalURLCount>1</AdditionalURLCount>"
       "</Meta><Fields><Email>a@x.com</Email><Website>x.com</Website><RecordType>Person</RecordType></Fields>"
       "<Lists><AdditionalEmails><Email>b@x.com</Email></AdditionalEmails><AdditionalURLs><URL>y.com</URL>"
       "</AdditionalURLs></Lists></Contact>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record r;
    c.fill(*r);
    TQNXMLRenderOptions options;
    // With IncludeZeroCounts set, every count element is written, even when it is 0; without it,
    // only nonzero counts appear.
    options.IncludeZeroCounts = c.zeroCounts;
    EXPECT_EQ(Render(*r, options), c.xml);
  }
}

TEST(QNXMLWriter, OptionsLeaveOutTheirFields) {
  Record r;
  r->SetFullName("Ann Lee");
  r->Context = "ctx";
  r->AddPhone()->SetText("1");
  TQNXMLRenderOptions options;
  options.IncludeContext = false;
  options.IncludeMetaCounts = false;
  options.IncludeNameParts = false;
  options.IncludeFullName = false;
  // With these four options off, the full name, context and phone count are all left out, while
  // the phone list itself stays.
  EXPECT_EQ(Render(*r, options),
            "<Contact><Fields><RecordType>Person</RecordType></Fields><Lists><Phones><Phone><Text>1</Text>"
            "<Type>Default</Type></Phone></Phones></Lists></Contact>");
  TQNXMLRenderOptions copy;
  // Assign must copy every one of the switched-off flags.
  copy.Assign(&options);
  EXPECT_FALSE(copy.IncludeContext || copy.IncludeMetaCounts || copy.IncludeNameParts || copy.IncludeFullName);
}

// ---- Reader ------------------------------------------------------------------------------------

TEST(QNXMLReader, ReadsFieldsAsTheyStand) {
  struct Case {
    const char* what;
    const char* contact;  // one <Contact> element
    const char* dump;
  };
  // In these cases, element names match without regard to case, and phone text is reformatted. A
  // full name is split into parts, but an explicit LastName wins. FullNameIn is set only when the
  // full name alone supplied the parts. An empty first Email is skipped. A custom value without a
  // name is dropped, and names differing only in case keep the first spelling with the last value.
  const Case cases[] = {
      {"element names in lower case",
       "<contact><fields><lastname>Lee</lastname><recordtype>company</recordtype><email>a@x.com</email></fields>"
       "<lists><phones><phone><text>5551234567</text><type>cell</type></phone></phones>"
       "<additionalurls><url>b.com</url><url>c.com</url></additionalurls></lists></contact>",
       "record 0 Company parent -1 handle /\n  LastName = Lee\n  PositionNumber = 0\n  Email = a@x.com\n"
       "  PhoneText = 555-123-4567\n  PhoneType = Cell\n  URL[0] = b.com\n  URL[1] = c.com\n"},
      {"full name only", "<Contact><Fields><FullName>Ann B Lee</FullName></Fields></Contact>",
       "record 0 Person parent -1 handle /\n  FirstName = Ann\n  LastName = Lee\n  MiddleName = B\n"
       "  PositionNumber = 0\n  meta FullNameIn = 1\n"},
      {"full name and last name",
       "<Contact><Fields><FullName>Ann B Lee</FullName><LastName>Kim</LastName></Fields></Contact>",
       "record 0 Person parent -1 handle /\n  FirstName = Ann\n  LastName = Kim\n  MiddleName = B\n"
       "  PositionNumber = 0\n"},
      {"two e-mails, the first one empty",
       "<Contact><Fields><Email></Email><Email>a@x.com</Email><Email>b@x.com</Email></Fields></Contact>",
       "record 0 Person parent -1 handle /\n  PositionNumber = 0\n  Email = a@x.com\n"},
      {"position index not a whole number, tags trimmed",
       "<Contact><Fields><PositionIndex>x12</PositionIndex><Tags> a , ,b </Tags></Fields></Contact>",
       "record 0 Person parent -1 handle /\n  PositionNumber = 0\n  tag a\n  tag b\n"},
      {"an address with nothing but a tag, and one with a city",
       "<Contact><Lists><AdditionalAddresses><Address><AddressTag>T</AddressTag></Address>"
       "<Address><City>Rome</City><AddressTag>U</AddressTag></Address><Other/></AdditionalAddresses></Lists></Contact>",
       "record 0 Person parent -1 handle /\n  PositionNumber = 0\n  AddressCity = Rome\n  AddressTag = U\n"},
      {"unknown elements and empty texts leave the record alone",
       "<Contact><Meta><PhoneCount>7</PhoneCount></Meta><Fields><LastName></LastName><Bogus>x</Bogus>"
       "<PositionIndex> 42 </PositionIndex></Fields><Lists><Phones><Phone><Type>Fax</Type></Phone></Phones>"
       "<CustomValues><CustomValue><Value>v</Value></CustomValue><CustomValue><Name>K</Name><Value>1</Value>"
       "</CustomValue><CustomValue><Name>k</Name><Value>2</Value></CustomValue></CustomValues></Lists></Contact>",
       "record 0 Person parent -1 handle /\n  PositionNumber = 42\n  CustomFieldValue = 2\n  custom K = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTovaContactTree tree;
    // Each case holds one Contact element, so it is wrapped in the Contacts root that the reader
    // expects.
    QNXMLReadTree(std::string("<Contacts>") + c.contact + "</Contacts>", tree);
    EXPECT_EQ(Dump(tree), c.dump);
  }
}

TEST(QNXMLReader, LinksPeopleUnderTheCompanyTheirParentHandleNames) {
  struct Case {
    const char* what;
    std::vector<const char*> contacts;  // "handle:type:parent"
    const char* order;                  // handles in the tree's insertion order, parents in ()
  };
  // In these cases, a person is linked only to a company. The company goes before its person in
  // insertion order even when the person came first in the document. When handles repeat, ignoring
  // case, the first holder wins, and if it is a person the link fails.
  const Case cases[] = {
      {"company then its person", {"1:Company:", "2:Person:1"}, "1 2(1)"},
      {"person directly before its company", {"2:Person:1", "1:Company:"}, "1 2(1)"},
      {"parent handle names a person", {"1:Person:", "2:Person:1"}, "1 2"},
      {"parent handle names itself, a missing handle, nothing", {"1:Person:1", "2:Person:9", "3:Person:"},
       "1 2 3"},
      {"a company's own parent handle is ignored", {"1:Company:", "2:Company:1"}, "1 2"},
      {"handles compared without case; the first of two equal handles", {"a:Company:", "A:Company:", "p:Person:A"},
       "a A p(a)"},
      {"the first of two equal handles is a person", {"a:Person:", "a:Company:", "p:Person:a"}, "a a p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string doc = "<Contacts>";
    for (std::string spec : c.contacts) {
      // The text before the first colon is the handle, the text after the last colon is the
      // parent, and the text between is the type. For example, "2:Person:1" gives handle 2, type
      // Person and parent 1, while "1:Company:" gives an empty parent.
      size_t a = spec.find(':'), b = spec.rfind(':');
      doc += "<Contact><Fields><Handle>" + spec.substr(0, a) + "</Handle><ParentHandle>" + spec.substr(b + 1) +
             "</ParentHandle><RecordType>" + spec.substr(a + 1, b - a - 1) + "</RecordType></Fields></Contact>";
    }
    // A trailing element that is not a Contact is ignored; QNXMLReadTree's count check confirms it
    // adds no record.
    doc += "<Other/></Contacts>";
    TTovaContactTree tree;
    QNXMLReadTree(doc, tree);
    std::string order;
    // All is read in insertion order, which shows where the reader placed companies relative to
    // their people.
    for (TTovaContact* r : tree.All) {
      if (!order.empty()) order += " ";
      order += r->Handle + (r->Parent ? "(" + r->Parent->Handle + ")" : "");
    }
    EXPECT_EQ(order, c.order);
  }
}

// ---- Round trip over the fixture files -----------------------------------------------------------

// Each NAME.xml is a document in writer form: read into a tree it gives NAME.expected, written
// again it gives its own bytes, and read and written once more the same bytes again.
// VELMORA_REGENERATE=1 rewrites the .expected files.
TEST(QNXMLFiles, RoundTripThroughTheTree) {
  // Counted so that an empty or wrong data folder fails the test instead of passing with nothing
  // checked.
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(QNXMLDataDir())) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::string xml = ostest::ReadFile(entry.path().string());
    TTovaContactTree tree;
    QNXMLReadTree(xml, tree);
    std::string dump = Dump(tree);
    fs::path expected = fs::path(entry.path()).replace_extension(".expected");
    // Rewrites the expected dump before the comparison, so a regenerating run passes and leaves
    // the new files behind.
    if (std::getenv("VELMORA_REGENERATE")) ostest::WriteFile(expected.string(), dump);
    EXPECT_EQ(dump, ostest::ReadFile(expected.string()));

    std::string written = QNXMLTreeText(tree);
    // The written text must equal the fixture byte for byte, so fixtures have to be stored exactly
    // in writer form.
    EXPECT_EQ(written, xml);
    TTovaContactTree again;
    QNXMLReadTree(written, again);
    // A second read and write must be stable: the same dump and the same text again.
    EXPECT_EQ(Dump(again), dump);
    EXPECT_EQ(QNXMLTreeText(again), written);

    // Where xmllint is installed, it checks each fixture is well-formed XML. --noout suppresses
    // the echoed document, and 2>&1 sends its error messages to standard output.
    if (fs::exists("/usr/bin/xmllint")) {
      std::string cmd = "/usr/bin/xmllint --noout '" + entry.path().string() + "' 2>&1";
      EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
