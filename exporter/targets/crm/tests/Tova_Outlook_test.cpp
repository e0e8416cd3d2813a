// The Outlook target's folder path text, its two connections on the fake object model, and what
// happens without Outlook.
#include "exporter/targets/crm/Tova_Outlook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CrmTestChecks.h"
#include "OutlookFake.h"
#include "platform/automation/comobj.h"
#include "platform/automation/dispatch.h"
#include "tovaconn/OutlookConstants.h"

namespace outlook_conn_test {

using outlookfake::TFakeFolder;
using outlookfake::TFakeOutlook;

// Tests for the Outlook target. TOutlookFolderPath turns path text into a list of folder names,
// with "/" between names and "\" escaping the next character, and OutlookFolderPathToPathText
// converts Outlook's "\\Store\Folder" form into that text. With the Outlook class unregistered, or
// with an object that lacks the application interface, connecting fails with an ETovaConnector
// that wraps the OLE error. The OutlookFolders fixture builds a TFakeOutlook with personal folders
// before each test, and the tests drive it through the folder connector (walk, lookup, creation)
// and through TOutlookConnector as contact writer and reader. Raised turns a thrown error into
// "class: message" text, which the tests compare.
std::vector<std::string> Names(const TStringList& List) {
  std::vector<std::string> names;
  for (int i = 0; i < List.Count(); ++i) names.push_back(List.Strings(i));
  return names;
}

using crmtest::Raised;

// Returns an Outlook export configuration holding only the given folder path text.
std::unique_ptr<TOutlookExportConfiguration> ConfigWithPath(const std::string& Path) {
  auto config = TPersistentConfiguration::Create<TOutlookExportConfiguration>();
  config->Path->Value = Path;
  return config;
}

// The cases trace the escaping rules. In "A\/B/C" the backslash escapes the slash, giving "A/B"
// and then "C". In "A\\/B" the escaped backslash stays, and the bare "/" then separates, giving
// "A\" and "B". A backslash before an ordinary letter is dropped, as in "Cl\ients", and so is a
// lone backslash at the end. A trailing "/" adds no name, but "//" inside the text gives an empty
// name between, and "/" on its own gives a single empty name.
TEST(OutlookFolderPath, PathTextReadsByTheEscapingRules) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"Contacts", {"Contacts"}},
      {"", {}},
      {"Personal Folders/Contacts", {"Personal Folders", "Contacts"}},
      {"Store/", {"Store"}},
      {"Store//Sub", {"Store", "", "Sub"}},
      {"/", {""}},
      {"A\\/B/C", {"A/B", "C"}},
      {"A\\\\/B", {"A\\", "B"}},
      {"Cl\\ients", {"Clients"}},
      {"Trailing\\", {"Trailing"}},
  };
  for (const Case& c : cases) {
    TOutlookFolderPath path;
    // A name is added before the text is set, so the cases show that SetPathText replaces the
    // list, and that empty text leaves it empty.
    path.Add("left over");
    path.SetPathText(c.text);
    EXPECT_EQ(Names(path), c.names) << c.text;
  }
}

// GetPathText puts a backslash before each "/" and "\" inside a name and joins the names with "/".
// For example, the name "\/" becomes "\\\/". Reading that text back gives the same names.
TEST(OutlookFolderPath, NamesWithSlashesAndBackslashesSurviveARoundTrip) {
  TOutlookFolderPath path;
  for (const char* name : {"Store", "A/B", "C\\D", "\\/", "plain"}) path.Add(name);
  const std::string text = path.GetPathText();
  EXPECT_EQ(text, "Store/A\\/B/C\\\\D/\\\\\\//plain");
  TOutlookFolderPath back;
  back.SetPathText(text);
  EXPECT_EQ(Names(back), Names(path));
  EXPECT_EQ(TOutlookFolderPath::UnescapeElement(TOutlookFolderPath::EscapeElement("x/y\\z")), "x/y\\z");
  EXPECT_EQ(TOutlookFolderPath().GetPathText(), "");
}

// An empty path falls back to the single folder "Contacts", while a path with names is kept as
// written.
TEST(OutlookFolderPath, TheConnectorFallsBackToContactsForAPathWithoutNames) {
  for (const char* text : {"", "Store/Sub"}) {
    TOutlookConnector connector;
    const auto config = ConfigWithPath(text);
    connector.ApplySettings(config.get());
    const std::vector<std::string> expected =
        std::string(text).empty() ? std::vector<std::string>{"Contacts"} : std::vector<std::string>{"Store", "Sub"};
    EXPECT_EQ(Names(*connector.FolderNames), expected);
  }
  TOutlookConnector connector;
  TSimplePathConfiguration other;
  // A configuration of another class is refused with the generic invalid-settings error.
  EXPECT_EQ(Raised([&] { connector.ApplySettings(&other); }), "Exception: Tova connector: Invalid settings type");
}

// The leading "\\" is dropped, each "\" separator becomes "/", and a "/" inside a name is escaped.
// So "A/B" under the mailbox becomes "A\/B", and an empty path gives empty text.
TEST(OutlookFolderPath, OutlooksFormBecomesPathTextWithEachNameEscaped) {
  struct Case {
    const char* folderPath;
    const char* text;
  } cases[] = {
      {"\\\\Personal Folders\\Contacts", "Personal Folders/Contacts"},
      {"\\\\Mailbox - Ann\\A/B", "Mailbox - Ann/A\\/B"},
      {"\\\\Store", "Store"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OutlookFolderPathToPathText(c.folderPath), c.text) << c.folderPath;
}

// ---- without Outlook ---------------------------------------------------------------------------

TEST(OutlookConnection, WithoutOutlookConnectingFailsWithTheClassError) {
  // With the class unregistered, both Open and the folder connector's constructor fail with the
  // connecting message, followed by the OLE error in brackets.
  UnregisterOleClass(OutlookApplicationProgID);
  const std::string expected =
      "ETovaConnector: There was a problem connecting to Microsoft Outlook.\r\n (EOleSysError: Invalid class string.)";
  TOutlookConnector connector;
  EXPECT_EQ(Raised([&] { connector.Open(); }), expected);
  EXPECT_FALSE(connector.IsOpen);
  EXPECT_EQ(Raised([] { TOutlookContactFolderConnector folders; }), expected);
  const auto config = ConfigWithPath("");
  // The full check needs Outlook even for an empty path, so it fails here. The quick check does
  // not contact Outlook and passes.
  EXPECT_FALSE(config->IsComplete(false));
  EXPECT_TRUE(config->IsComplete(true));
}

TEST(OutlookConnection, AnObjectWithoutTheApplicationInterfaceIsNoOutlook) {
  // The factory returns an empty interface reference, and the failed interface cast is reported
  // inside the same connecting message.
  RegisterOleClass(OutlookApplicationProgID, [] { return TInterfaceRef<IDispatch>(); });
  EXPECT_EQ(Raised([] { TOutlookContactFolderConnector folders; }),
            "ETovaConnector: There was a problem connecting to Microsoft Outlook.\r\n (EIntfCastError: Interface not "
            "supported)");
  // The class is removed again, so later tests do not get the empty object.
  UnregisterOleClass(OutlookApplicationProgID);
}

// ---- on the fake ---------------------------------------------------------------------------------

class OutlookFolders : public ::testing::Test {
protected:
  TFakeOutlook outlook;

  // Each test starts with the fake's personal folders.
  void SetUp() override { outlook.AddPersonalFolders(); }

  // Each folder told, as "parent > name" ("- > name" at the top).
  std::vector<std::string> Tree() {
    TOutlookContactFolderConnector connector;
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<std::string>> nodes;
    // The walk hands each folder the token returned for its parent, or null at the top. The
    // strings in nodes outlive the walk, so those tokens stay valid. The name is read from the
    // folder's dispatch id 0.
    connector.EnumerateFolders([&](void* parent, const Variant& folder) -> void* {
      const std::string name = VarToStr(DispInvoke(folder.AsDispatch(), 0, DISPATCH_PROPERTYGET));
      lines.push_back((parent ? *static_cast<std::string*>(parent) : std::string("-")) + " > " + name);
      nodes.push_back(std::make_unique<std::string>(name));
      return nodes.back().get();
    });
    // OnFolder is cleared again once the walk is done.
    EXPECT_FALSE(connector.OnFolder);
    return lines;
  }
};

TEST_F(OutlookFolders, ConnectionFailuresAfterTheApplicationAreOutlooks) {
  // Failures after the application object is made are reported as "Outlook: ..." and not as the
  // connecting message. This holds for both the folder connector and Open.
  outlook.State().FailNamespace = true;
  EXPECT_EQ(Raised([] { TOutlookContactFolderConnector folders; }),
            "ETovaConnector: Outlook: The profile cannot be opened.");
  TOutlookConnector connector;
  EXPECT_EQ(Raised([&] { connector.Open(); }), "ETovaConnector: Outlook: The profile cannot be opened.");
  outlook.State().FailNamespace = false;
  // With the namespace working but no default contacts folder, Open fails with its own message.
  outlook.State().DefaultContacts = nullptr;
  EXPECT_EQ(Raised([&] { connector.Open(); }), "ETovaConnector: Outlook: The default contacts folder cannot be found.");
}

// An empty path counts as existing. Names match without regard to case. A missing name at any
// depth, or an unknown store, gives false.
TEST_F(OutlookFolders, FolderPathExistsLooksWithoutCreating) {
  TOutlookContactFolderConnector connector;
  EXPECT_TRUE(connector.FolderPathExists(TOutlookFolderPath()));
  EXPECT_TRUE(connector.FolderPathExists(""));
  EXPECT_TRUE(connector.FolderPathExists("personal folders/CONTACTS"));
  EXPECT_FALSE(connector.FolderPathExists("Personal Folders/Missing"));
  EXPECT_FALSE(connector.FolderPathExists("Personal Folders/Missing/Deeper"));
  EXPECT_FALSE(connector.FolderPathExists("Nobody's Store"));
  // The personal folders still hold their four children, so the lookups created nothing.
  EXPECT_EQ(outlook.Find({"Personal Folders"})->Folders.size(), 4u);
}

// Stores are always reported: "Archive" appears even though it only holds a mail folder. Other
// folders are reported only if they are a contact or post folder or lead to one. Inbox shows
// because of Clients, Deleted Items and Old because of Notices. Receipts and Archive's Mail are
// left out. Parents come before their children.
TEST_F(OutlookFolders, PruningKeepsStoresAndWhatLeadsToContactOrPostFolders) {
  outlook.Find({"Personal Folders", "Inbox"})->AddFolder("Clients", olContactItem);
  outlook.Find({"Personal Folders", "Inbox"})->AddFolder("Receipts", 0);
  outlook.Find({"Personal Folders", "Deleted Items"})->AddFolder("Old", 0)->AddFolder("Notices", olPostItem);
  outlook.AddStore("Archive")->AddFolder("Mail", 0);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"- > Personal Folders", "Personal Folders > Inbox", "Inbox > Clients",
                                              "Personal Folders > Contacts", "Personal Folders > Deleted Items",
                                              "Deleted Items > Old", "Old > Notices", "- > Archive"}));
}

// The error comes before the first callback, so the tree is read completely before any folder is
// reported. OnFolder is cleared even when the walk fails.
TEST_F(OutlookFolders, AFolderThatCannotBeReadEndsTheWalkBeforeAnyFolderIsTold) {
  outlook.Find({"Personal Folders", "Calendar"})->Unreadable = true;
  TOutlookContactFolderConnector connector;
  int told = 0;
  EXPECT_EQ(Raised([&] {
              connector.EnumerateFolders([&](void*, const Variant&) -> void* {
                ++told;
                return nullptr;
              });
            }),
            "EOleException: The folder cannot be read.");
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(connector.OnFolder);
}

// The missing Projects and Acme folders are created as contact folders, while the existing Inbox
// keeps its type 0. A name with no store above it cannot be created, so the call fails.
TEST_F(OutlookFolders, CreateFolderPathMakesTheMissingFoldersAsContactFolders) {
  TOutlookContactFolderConnector connector;
  TOutlookFolderPath path;
  path.SetPathText("Personal Folders/Inbox/Projects/Acme");
  connector.CreateFolderPath(path);
  TFakeFolder* acme = outlook.Find({"Personal Folders", "Inbox", "Projects", "Acme"});
  ASSERT_TRUE(acme);
  EXPECT_EQ(acme->DefaultItemType, olContactItem);
  EXPECT_EQ(acme->Parent->DefaultItemType, olContactItem);
  EXPECT_EQ(outlook.Find({"Personal Folders", "Inbox"})->DefaultItemType, 0);
  path.SetPathText("New Store");
  EXPECT_EQ(Raised([&] { connector.CreateFolderPath(path); }),
            "EOleException: Cannot create a folder at the top of the folder list.");
}

// The default folder comes back as escaped path text, "A\/B". That text finds the same folder
// again.
TEST_F(OutlookFolders, TheDefaultContactFolderAsPathText) {
  TOutlookContactFolderConnector connector;
  EXPECT_EQ(connector.DefaultContactsFolderPath(), "Personal Folders/Contacts");
  outlook.State().DefaultContacts = outlook.Find({"Personal Folders"})->AddFolder("A/B", olContactItem);
  const std::string text = connector.DefaultContactsFolderPath();
  EXPECT_EQ(text, "Personal Folders/A\\/B");
  EXPECT_TRUE(connector.FolderPathExists(text));
}

// With Outlook present, the full check asks whether the stored folder exists, while the quick
// check accepts any stored path.
TEST_F(OutlookFolders, CompletenessAsksOutlookForTheStoredPath) {
  EXPECT_TRUE(ConfigWithPath("")->IsComplete(false));
  EXPECT_TRUE(ConfigWithPath("Personal Folders/Contacts")->IsComplete(false));
  EXPECT_FALSE(ConfigWithPath("Personal Folders/Gone")->IsComplete(false));
  EXPECT_TRUE(ConfigWithPath("Personal Folders/Gone")->IsComplete(true));
  auto copy = ConfigWithPath("");
  copy->Assign(ConfigWithPath("Personal Folders/Contacts").get());
  EXPECT_EQ(copy->Path->Value, "Personal Folders/Contacts");
}

// OpenFolder creates the missing Clients and Acme as contact folders. Calling it a second time
// reuses them, so Clients still has one child. Close empties TargetFolder and releases NameSpace.
TEST_F(OutlookFolders, OpenFolderFindsOrCreatesTheTargetFolder) {
  TOutlookConnector connector;
  const auto config = ConfigWithPath("Personal Folders/Clients/Acme");
  connector.ApplySettings(config.get());
  connector.Open();
  connector.OpenFolder();
  TFakeFolder* acme = outlook.Find({"Personal Folders", "Clients", "Acme"});
  ASSERT_TRUE(acme);
  EXPECT_EQ(acme->DefaultItemType, olContactItem);
  EXPECT_EQ(VarToStr(DispGet(connector.TargetFolder.AsDispatch(), "FolderPath")), "\\\\Personal Folders\\Clients\\Acme");
  connector.OpenFolder();
  EXPECT_EQ(outlook.Find({"Personal Folders", "Clients"})->Folders.size(), 1u);
  connector.Close();
  EXPECT_TRUE(connector.TargetFolder.IsEmpty());
  EXPECT_FALSE(connector.NameSpace);
}

// The saved item shows the mapping. Emails 0 and 1 become Email1 and Email2, and the third is
// dropped. Address 0 is the business address and address 1 the other address, with the second line
// joined by ", ". Among the phones, the first of each type fills its field: type 3 gives 0101,
// type 0 gives 0102 with " ext. 12", type 1 gives the fax 0104, and type 2 gives the mobile 0107.
// The later 0103 and 0105 and the type-5 0106 are dropped. First name and department are ignored,
// and a record with nothing set still saves an empty item.
TEST_F(OutlookFolders, TheWriterFillsOneContactItemPerRecord) {
  TOutlookConnector connector;
  const auto config = ConfigWithPath("Personal Folders/Contacts");
  connector.ApplySettings(config.get());
  connector.Open();
  ILinearContactConnector& writer = connector;
  writer.BeginContacts();
  writer.NewRecord();
  writer.SetFullName("Ann Lee");
  writer.SetFirstName("ignored");
  writer.SetCompanyName("Globex");
  writer.SetTitle("Engineer");
  writer.SetDepartment("ignored");
  writer.SetEmail(0, "ann@globex.example");
  writer.SetEmail(1, "lee@globex.example");
  writer.SetEmail(2, "dropped@globex.example");
  writer.SetAddressLines(0, "1 Main St", "");
  writer.SetAddressLines(1, "2 Side St", "Unit 3");
  writer.SetAddressLines(2, "dropped", "");
  writer.SetCity(0, "Springfield");
  writer.SetZip(1, "62701");
  writer.AddPhone(3, "555-0101", "");
  writer.AddPhone(0, "555-0102", "12");
  writer.AddPhone(3, "555-0103", "");
  writer.AddPhone(1, "555-0104", "");
  writer.AddPhone(1, "555-0105", "");
  writer.AddPhone(5, "555-0106", "");
  writer.AddPhone(2, "555-0107", "");
  writer.EndPhones();
  writer.SetWebsite("www.globex.example");
  writer.SaveRecord();
  writer.NewRecord();
  writer.BeginPhones();
  writer.EndPhones();
  writer.SaveRecord();
  writer.EndContacts();
  EXPECT_FALSE(writer.UsesNameParts());
  EXPECT_EQ(outlook.SavedItemsJson(),
            "{\n"
            "  \"Personal Folders > Contacts\": [\n"
            "    {\n"
            "      \"Business2TelephoneNumber\": \"555-0102 ext. 12\",\n"
            "      \"BusinessAddressCity\": \"Springfield\",\n"
            "      \"BusinessAddressStreet\": \"1 Main St\",\n"
            "      \"BusinessFaxNumber\": \"555-0104\",\n"
            "      \"BusinessTelephoneNumber\": \"555-0101\",\n"
            "      \"CompanyName\": \"Globex\",\n"
            "      \"Email1Address\": \"ann@globex.example\",\n"
            "      \"Email2Address\": \"lee@globex.example\",\n"
            "      \"FullName\": \"Ann Lee\",\n"
            "      \"JobTitle\": \"Engineer\",\n"
            "      \"MobileTelephoneNumber\": \"555-0107\",\n"
            "      \"OtherAddressPostalCode\": \"62701\",\n"
            "      \"OtherAddressStreet\": \"2 Side St, Unit 3\",\n"
            "      \"WebPage\": \"www.globex.example\"\n"
            "    },\n"
            "    {\n"
            "    }\n"
            "  ]\n"
            "}\n");
}

// Before Open the reader has no count and is at its end. After Open it counts only the items added
// as 40 in contact folders, giving 2: the 69 item and the Inbox item are skipped. Address index 1
// reads the other address, and index 2 is out of range. The phone "555-0101 ext. 7" splits into
// the number and the extension "7". Type 5 is unsupported, while type 6 is supported. After Close
// there is no count again.
TEST_F(OutlookFolders, TheReaderWalksTheContactItemsOfContactFolders) {
  TFakeFolder* contacts = outlook.Find({"Personal Folders", "Contacts"});
  contacts->AddItem(40, {{"FullName", Variant("Ann Lee")}, {"BusinessTelephoneNumber", Variant("555-0101 ext. 7")}});
  contacts->AddItem(69, {{"FullName", Variant("A list")}});
  outlook.Find({"Personal Folders", "Inbox"})->AddItem(40, {{"FullName", Variant("In the inbox")}});
  outlook.Find({"Personal Folders", "Inbox"})
      ->AddFolder("Clients", olContactItem)
      ->AddItem(40, {{"FullName", Variant("Bob Ray")}, {"OtherAddressCity", Variant("Austin")}});
  TOutlookConnector connector;
  connector.Open();
  ILinearContactImport& reader = connector.ContactImport();
  int32_t count = -1;
  EXPECT_FALSE(reader.GetRecordCount(count));
  EXPECT_TRUE(reader.Eof());
  reader.Open();
  ASSERT_TRUE(reader.GetRecordCount(count));
  EXPECT_EQ(count, 2);
  std::string text, number, extension;
  EXPECT_TRUE(reader.GetFullName(text));
  EXPECT_EQ(text, "Bob Ray");  // the inbox's subfolder comes before the store's Contacts
  EXPECT_TRUE(reader.GetAddressCity(1, text));
  EXPECT_EQ(text, "Austin");
  EXPECT_FALSE(reader.GetAddressCity(2, text));
  reader.Next();
  EXPECT_FALSE(reader.Eof());
  EXPECT_TRUE(reader.GetPhone(3, 0, number, extension));
  EXPECT_EQ(number + "|" + extension, "555-0101|7");
  EXPECT_FALSE(reader.GetPhone(3, 1, number, extension));
  EXPECT_FALSE(reader.GetPhone(5, 0, number, extension));
  EXPECT_FALSE(reader.SupportsPhoneType(5));
  EXPECT_TRUE(reader.SupportsPhoneType(6));
  EXPECT_FALSE(reader.GetFirstName(text));
  reader.Next();
  EXPECT_TRUE(reader.Eof());
  EXPECT_FALSE(reader.GetFullName(text));
  reader.Close();
  EXPECT_FALSE(reader.GetRecordCount(count));
}

}  // namespace outlook_conn_test
