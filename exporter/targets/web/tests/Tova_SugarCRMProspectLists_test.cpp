/*
 * Tests the on-disk cache of prospect lists kept for one server address: where its file lives, how
 * Refresh pages through the ProspectLists module and writes every row, the exact bytes it writes,
 * what a damaged file loads as, and how CreateList and failures change the list and the file. Most
 * tests start a local SOAP server that holds the user ann, get a session for it through
 * GetSugarCRMSession, and then inspect the calls the server recorded. A cache object reads its
 * file when it is constructed, so a second object built on the same folder and address shows what
 * a later run would see.
 */
#include "exporter/targets/web/Tova_SugarCRMProspectLists.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "SugarSoapStandIn.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "testing/support/os_test_helpers.h"
#include "WebTestBed.h"

namespace {

using sugartest::TSugarSoapStandIn;

// Gives the server the user ann with the password secret, which are the credentials SessionOf logs
// in with.
void AddUser(TSugarSoapStandIn& s) { s.Users.push_back({"ann", "secret", "u-ann", ""}); }

// Builds one ProspectLists row with the five fields Refresh asks for; by default every row is
// assigned to u-bob and created by u-ann, and the refresh test reads both values back.
sugartest::Record List(const std::string& id, const std::string& name, const std::string& type = "default",
                       const std::string& assigned = "u-bob", const std::string& creator = "u-ann",
                       const std::string& description = "") {
  return {id,
          {{"name", name},
           {"list_type", type},
           {"assigned_user_id", assigned},
           {"created_by", creator},
           {"description", description}}};
}

// Sessions are cached per address, user and password, so repeated calls for one server return the
// same session object and log in only once.
TSugarCRMSession& SessionOf(TSugarSoapStandIn& s) { return *GetSugarCRMSession(s.Url(), "ann", "secret"); }

TEST(SugarCRMProspectListCache, FileNameIsTheFolderAndEightDigitsOfTheAddressDigest) {
  ostest::TempDir dir;
  // SHA-1 of "abc" begins A9993E36.
  EXPECT_EQ(SugarCRMProspectListFileName(dir.path(), "abc"), dir / "Prospects-A9993E36.xml");
  // A trailing separator on the folder does not double the separator in the path.
  EXPECT_EQ(SugarCRMProspectListFileName(dir.path() + "/", "abc"), dir / "Prospects-A9993E36.xml");
  // Two spellings of one server are two caches.
  const std::string plain = SugarCRMProspectListFileName(dir.path(), "http://crm.example.com/sugar");
  const std::string slash = SugarCRMProspectListFileName(dir.path(), "http://crm.example.com/sugar/");
  // The address is hashed exactly as given, so a trailing slash changes the digest and therefore
  // the file.
  EXPECT_NE(plain, slash);
  TSugarCRMProspectListCache a(dir.path(), "http://crm.example.com/sugar");
  TSugarCRMProspectListNode node;
  node.ID = "l-1";
  a.SaveToFile({&node}, false);
  TSugarCRMProspectListCache b(dir.path(), "http://crm.example.com/sugar/");
  // b starts empty even though a has just written its file, because b reads a different file.
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(a.FileName(), plain);
  EXPECT_EQ(b.FileName(), slash);
}

TEST(SugarCRMProspectListCache, RefreshReadsEveryPageAndWritesThemAll) {
  TSugarSoapStandIn s;
  AddUser(s);
  // 250 rows take three pages of at most 100 rows, followed by one more request that gets an empty
  // reply.
  for (int i = 0; i < 250; ++i) s.Records["ProspectLists"].push_back(List("l-" + std::to_string(i), "List " + std::to_string(i)));
  s.Start();
  ostest::TempDir dir;
  TSugarCRMProspectListCache cache(dir.path(), s.Url());
  EXPECT_EQ(cache.Count(), 0);
  // Refresh asks the server page by page and saves every row it receives to the cache file.
  cache.Refresh(SessionOf(s));

  const auto calls = s.CallsOf("get_entry_list");
  std::vector<std::string> offsets;
  for (const auto& c : calls)
    if (c.Args.at("module_name") == "ProspectLists") {
      offsets.push_back(c.Args.at("offset"));
      // Every page asks for rows that are not deleted, with no filter and with the same five
      // fields in the same order.
      EXPECT_EQ(c.Args.at("max_results"), "100");
      EXPECT_EQ(c.Args.at("deleted"), "0");
      EXPECT_EQ(c.Args.at("query"), "");
      EXPECT_EQ(c.Arrays.at("select_fields"),
                (std::vector<std::string>{"name", "list_type", "assigned_user_id", "created_by", "description"}));
    }
  // Each next offset is the previous offset plus the rows received, and paging stops only on an
  // empty page: the requests at 0 and 100 return 100 rows each, the one at 200 returns 50, so the
  // fourth request starts at 250 and gets none.
  EXPECT_EQ(offsets, (std::vector<std::string>{"0", "100", "200", "250"}));
  ASSERT_EQ(cache.Count(), 250);
  EXPECT_EQ(cache.GetItem(249)->Name, "List 249");
  EXPECT_EQ(cache.GetItem(0)->AssignedUserID, "u-bob");
  EXPECT_EQ(cache.GetItem(0)->CreatedByID, "u-ann");
  // The file alone gives all of them again.
  TSugarCRMProspectListCache reread(dir.path(), s.Url());
  EXPECT_EQ(reread.Count(), 250);
  // IDs keep the server's order, so l-120 sits at index 120, and the ID match is case-sensitive.
  EXPECT_EQ(reread.IndexOfID("l-120"), 120);
  EXPECT_EQ(reread.IndexOfID("L-120"), -1);
  // An index equal to Count is out of range and raises EListError rather than giving back null.
  EXPECT_THROW(reread.GetItem(250), EListError);
}

TEST(SugarCRMProspectListCache, FileBytesMatchTheGoldenFile) {
  ostest::TempDir dir;
  TSugarCRMProspectListCache cache(dir.path(), "http://crm.example.com/sugar");
  TSugarCRMProspectListNode first, second;
  first.ID = "l-1";
  // This name holds the XML-special characters ampersand, double quote and angle brackets, and the
  // next name holds a non-ASCII byte, so the golden file fixes how both are written.
  first.Name = "Trade show & \"fair\" <2024>";
  first.ListType = "default";
  first.AssignedUserID = "u-ann";
  first.CreatedByID = "u-ann";
  first.Description = "Met at the stand";
  second.ID = "l-2";
  second.Name = "Caf\xE9 owners";
  cache.SaveToFile({&first, &second}, false);
  const std::string bytes = ostest::ReadFile(cache.FileName());
  const char* data = std::getenv("VELMORA_TEST_DATA");
  ASSERT_NE(data, nullptr) << "run under CTest, which names the test data folder";
  const std::string golden = std::string(data) + "/SugarCRMProspects.expected";
  webtest::ExpectGoldenFile(golden, bytes);

  // Reloading the same object replaces its items with what the file holds; a field that was never
  // set, such as the second list's type, comes back as an empty string.
  cache.LoadFromFile();
  ASSERT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.GetItem(0)->Name, first.Name);
  EXPECT_EQ(cache.GetItem(0)->Description, "Met at the stand");
  EXPECT_EQ(cache.GetItem(1)->Name, second.Name);
  EXPECT_EQ(cache.GetItem(1)->ListType, "");
}

TEST(SugarCRMProspectListCache, ReadsWhatTheFileHoldsAndNothingOfABrokenFile) {
  // Each case writes the given text as the cache file, builds a cache on it and lists the IDs it
  // loaded; a file that is cut short or cannot be parsed yields no items at all, not even the
  // items before the break.
  struct Case {
    const char* what;
    const char* file;  // null: no file
    std::vector<std::string> ids;
  } cases[] = {
      {"no file", nullptr, {}},
      {"items without an ID and other elements are left out",
       "<Content><Item><Name>No id</Name></Item><Other><ID>o-1</ID></Other>"
       "<Item><ID>l-1</ID><Name>Only two</Name></Item><Item><ID></ID></Item><Item><ID>l-2</ID></Item></Content>",
       {"l-1", "l-2"}},
      {"names are compared exactly", "<Content><item><ID>l-1</ID></item><Item><id>l-2</id></Item></Content>", {}},
      {"cut short", "<Content><Item><ID>l-1</ID></Item><Item><ID>l-", {}},
      {"not XML", "\x01\x02 garbage", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    ostest::TempDir dir;
    const std::string server = "http://crm.example.com/sugar";
    // A null file leaves the folder empty, and an empty folder loads as zero items.
    if (c.file) ostest::WriteFile(SugarCRMProspectListFileName(dir.path(), server), c.file);
    TSugarCRMProspectListCache cache(dir.path(), server);
    std::vector<std::string> ids;
    for (int i = 0; i < cache.Count(); ++i) ids.push_back(cache.GetItem(i)->ID);
    EXPECT_EQ(ids, c.ids) << c.what;
  }
  ostest::TempDir dir;
  ostest::WriteFile(SugarCRMProspectListFileName(dir.path(), "x"), "<Content><Item><ID>l-1</ID><Name>Only two</Name></Item></Content>");
  TSugarCRMProspectListCache cache(dir.path(), "x");
  // An item that has only an ID and a Name still loads, and every field it lacks reads as an empty
  // string.
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.GetItem(0)->Name, "Only two");
  EXPECT_EQ(cache.GetItem(0)->ListType, "");
  EXPECT_EQ(cache.GetItem(0)->Description, "");
}

TEST(SugarCRMProspectListCache, CreateListAppendsTheNewListOrAnswersMinusOne) {
  TSugarSoapStandIn s;
  AddUser(s);
  s.Records["ProspectLists"] = {List("l-1", "Existing")};
  s.Start();
  ostest::TempDir dir;
  TSugarCRMProspectListCache cache(dir.path(), s.Url());
  TSugarCRMSession& session = SessionOf(s);
  cache.Refresh(session);
  ASSERT_EQ(cache.Count(), 1);

  // CreateList sends set_entry with only the name and the list type Default, appends the id the
  // server answers at the end of the list and returns the index of that new item.
  const int index = cache.CreateList(session, "Fresh & new");
  ASSERT_EQ(s.CountOf("set_entry"), 1);
  const auto call = s.CallsOf("set_entry")[0];
  EXPECT_EQ(call.Args.at("module_name"), "ProspectLists");
  EXPECT_EQ(call.Arrays.at("name_value_list"), (std::vector<std::string>{"name=Fresh & new", "list_type=Default"}));
  ASSERT_EQ(index, 1);
  const TSugarCRMProspectListNode* node = cache.GetItem(index);
  EXPECT_FALSE(node->ID.empty());
  EXPECT_EQ(cache.IndexOfID(node->ID), 1);
  EXPECT_EQ(node->Name, "Fresh & new");
  // The creator is the session's own user id, filled in locally; the cached type and assignee stay
  // empty even though Default was sent to the server.
  EXPECT_EQ(node->CreatedByID, "u-ann");
  EXPECT_EQ(node->ListType, "");
  EXPECT_EQ(node->AssignedUserID, "");
  EXPECT_EQ(cache.GetItem(0)->ID, "l-1");
  // This is the file as it stands after the successful creation, and the refusals below are
  // compared against it to show they do not rewrite it.
  const std::string before = ostest::ReadFile(cache.FileName());

  // A refused creation comes back without an id, or with the id "-1".
  s.ErrorOn["set_entry"] = {"40", "Access Denied", "You do not have access"};
  for (const char* refusedId : {"", "-1"}) {
    SCOPED_TRACE(std::string("answered id '") + refusedId + "'");
    // Both an empty id and -1 count as a refusal: CreateList answers -1, nothing is appended, and
    // -1 never becomes an ID in the cache.
    s.RefusedId = refusedId;
    EXPECT_EQ(cache.CreateList(session, "Refused"), -1);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.IndexOfID("-1"), -1);
    EXPECT_EQ(ostest::ReadFile(cache.FileName()), before);
  }
}

TEST(SugarCRMProspectListCache, AFailedRefreshRaisesAndKeepsTheFile) {
  TSugarSoapStandIn s;
  AddUser(s);
  s.Records["ProspectLists"] = {List("l-1", "Kept"), List("l-2", "Also kept")};
  s.Start();
  ostest::TempDir dir;
  TSugarCRMProspectListCache cache(dir.path(), s.Url());
  TSugarCRMSession& session = SessionOf(s);
  cache.Refresh(session);
  const std::string before = ostest::ReadFile(cache.FileName());
  ASSERT_NE(before.find("Also kept"), std::string::npos);

  // If a failing refresh wrote anything, the new row l-3 would appear in the file.
  s.Records["ProspectLists"].push_back(List("l-3", "Never seen"));
  s.CutReplyOn = {"get_entry_list"};
  EXPECT_THROW(cache.Refresh(session), Exception);
  EXPECT_EQ(ostest::ReadFile(cache.FileName()), before);
  s.CutReplyOn.clear();
  // A SOAP Fault raises in the same way as a cut reply, and it also leaves the file untouched.
  s.FaultOn["get_entry_list"] = "Server busy";
  EXPECT_THROW(cache.Refresh(session), Exception);
  EXPECT_EQ(ostest::ReadFile(cache.FileName()), before);
  // A new cache built on the same file still holds the two lists from the last good refresh.
  TSugarCRMProspectListCache reread(dir.path(), s.Url());
  EXPECT_EQ(reread.Count(), 2);
}

TEST(SugarCRMProspectListCache, AFileThatCannotBeWrittenRaisesAndKeepsTheOldOne) {
  ostest::TempDir dir;
  TSugarCRMProspectListCache cache(dir.path(), "x");
  TSugarCRMProspectListNode node;
  node.ID = "l-1";
  cache.SaveToFile({&node}, false);
  const std::string before = ostest::ReadFile(cache.FileName());
  // The folder is made read-only: no temporary file can be created beside the cache.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  node.ID = "l-2";
  // When the process can still write to the folder despite mode 0555, as it can under root, the
  // checks are skipped rather than failed.
  if (access(dir.path().c_str(), W_OK) != 0) {
    EXPECT_THROW(cache.SaveToFile({&node}, true), Exception);
    EXPECT_EQ(ostest::ReadFile(cache.FileName()), before);
  }
  // Write permission is given back so that TempDir can remove the folder and the file in it.
  chmod(dir.path().c_str(), 0755);
}

}  // namespace
