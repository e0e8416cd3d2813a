// The enumerators: the SQL Server Resolution Protocol enumerator against a responder on
// 127.0.0.1 that the installation setting points it at, its reading of answers, and the
// registered enumerators that tests plug in.
#include "platform/ado/enumerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/testsupport/ssrpResponder.h"
#include "platform/automation/classfactory.h"
#include "platform/registry.h"

namespace {

using namespace ado;
using testsupport::TSsrpResponder;

// Walks the rowset through a Recordset in row order, checking that every row is a data source and
// collecting its name.
std::vector<std::string> SourceNames(const TRowSet& set) {
  Recordset rs(set);
  std::vector<std::string> names;
  for (; !rs.Eof(); rs.MoveNext()) {
    EXPECT_EQ(rs.Fields().Item("SOURCES_TYPE").Value().AsInteger(), DBSOURCETYPE_DATASOURCE);
    names.push_back(rs.Fields().Item("SOURCES_NAME").Value().AsString());
  }
  return names;
}

// ParseResponse reads one datagram. Each entry yields the server name, plus "\instance" unless the
// instance is MSSQLSERVER (compared ignoring case, as "mssqlserver" shows). Entries end with ";;",
// but the last may lack it. A wrong message type, a declared length past the bytes received, an
// entry with no usable server, or a too-short datagram all yield no names at all.
TEST(SqlServerResolution, AnswersOfOneDatagram) {
  using V = std::vector<std::string>;
  // Two entries in one payload, to check that one datagram can carry several instances.
  const std::string two = TSsrpResponder::Instance("DB1", "MSSQLSERVER") + TSsrpResponder::Instance("DB1", "SALES");
  struct Case {
    std::string Datagram;
    V Names;
  } cases[] = {
      {TSsrpResponder::Response(TSsrpResponder::Instance("DB1", "MSSQLSERVER")), V{"DB1"}},
      {TSsrpResponder::Response(TSsrpResponder::Instance("DB1", "SQLEXPRESS")), V{"DB1\\SQLEXPRESS"}},
      {TSsrpResponder::Response(two), V{"DB1", "DB1\\SALES"}},
      {TSsrpResponder::Response("ServerName;DB2;InstanceName;mssqlserver;IsClustered;No;Version;9.0;;"), V{"DB2"}},
      // The last instance without its closing ";;".
      {TSsrpResponder::Response("ServerName;DB3;InstanceName;A;IsClustered;No"), V{"DB3\\A"}},
      // Malformed: another message type, a length beyond the datagram, no server or instance.
      {"\x04" + TSsrpResponder::Response(two).substr(1), V{}},
      {TSsrpResponder::Response(two).substr(0, 20), V{}},
      {TSsrpResponder::Response("InstanceName;A;IsClustered;No;;ServerName;;InstanceName;B;;"), V{}},
      {"\x05", V{}},
      {"", V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(TSqlServerResolutionEnumerator::ParseResponse(c.Datagram), c.Names) << c.Datagram;
}

TEST(SqlServerResolution, OneRequestAndTheAnswersInTheirOrder) {
  // The responder answers one request with three datagrams, one of them unparseable. The rowset
  // must keep the good answers in arrival order, skip the bad one, and not merge the repeated
  // "ALPHA".
  TSsrpResponder browser({TSsrpResponder::Response(TSsrpResponder::Instance("ALPHA", "MSSQLSERVER") +
                                                   TSsrpResponder::Instance("ALPHA", "HR")),
                          "garbage",
                          TSsrpResponder::Response(TSsrpResponder::Instance("ALPHA", "MSSQLSERVER"))});
  const auto start = std::chrono::steady_clock::now();
  // The enumerator is looked up by name and returns a rowset whose column layout is checked below.
  const TRowSet set = CreateEnumerator("SQLOLEDB Enumerator")->GetSourcesRowset();
  const auto took = std::chrono::steady_clock::now() - start;
  // "ALPHA" appears twice because two datagrams each name the default instance.
  EXPECT_EQ(SourceNames(set), (std::vector<std::string>{"ALPHA", "ALPHA\\HR", "ALPHA"}));  // duplicates kept
  ASSERT_EQ(set.Columns.size(), 5u);
  EXPECT_EQ(set.Columns[0].Name, "SOURCES_NAME");
  EXPECT_EQ(set.Columns[3].Name, "SOURCES_TYPE");
  // A single request must be sent, however many answers come back.
  ASSERT_EQ(browser.Requests().size(), 1u);
  EXPECT_EQ(browser.Requests()[0], std::string(1, '\x02'));  // CLNT_BCAST_EX
  // The window ends well inside the shortest time-out a caller waits.
  EXPECT_LT(took, std::chrono::milliseconds(500));
}

TEST(SqlServerResolution, NoAnswerIsAnEmptyRowset) {
  TSsrpResponder browser({});
  // The lower-case name shows that the lookup ignores case. With no answer, the result is an empty
  // rowset, not an error.
  EXPECT_TRUE(SourceNames(CreateEnumerator("sqloledb enumerator")->GetSourcesRowset()).empty());
  // This confirms the request was actually sent even though nothing replied.
  EXPECT_TRUE(browser.WaitForRequests(1));
}

TEST(SqlServerResolution, AnAddressSettingThatIsNoAddressFails) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\Velmora Technologies\\SQL Server Resolution", true));
  // The setting holds a host name rather than an address, which the enumerator must refuse instead
  // of enumerating.
  reg.WriteString("Address", "sql.example.com");
  try {
    CreateEnumerator("SQLOLEDB Enumerator")->GetSourcesRowset();
    ADD_FAILURE() << "enumerated with no address";
  } catch (const EOleException& e) {
    // The message must name the bad setting, so the installation can be found and corrected.
    EXPECT_NE(e.Message.find("sql.example.com"), std::string::npos) << e.Message;
  }
  // The key is removed after the check, so later tests see the default setting.
  reg.CloseKey();
  reg.DeleteKey("Software\\Velmora Technologies\\SQL Server Resolution");
}

class TFixedSourcesEnumerator : public TSourcesEnumerator {
public:
  // Returns one data-source row named "FAKE", enough to tell this enumerator from the built-in
  // one.
  TRowSet GetSourcesRowset() override { return SourcesRowset({{"FAKE", "FAKE", "", DBSOURCETYPE_DATASOURCE, false}}); }
};

TEST(Enumerators, RegisteredBeforeBuiltInAndUnknownOnesAreNotRegistered) {
  // A registration takes precedence over the built-in enumerator of the same name, matched
  // ignoring case.
  RegisterEnumerator("SQLOLEDB Enumerator", std::make_shared<TFixedSourcesEnumerator>());
  EXPECT_EQ(SourceNames(CreateEnumerator("SQLOLEDB ENUMERATOR")->GetSourcesRowset()), std::vector<std::string>{"FAKE"});
  // Unregistering, again by a name differing only in case, brings the built-in class back.
  UnregisterEnumerator("sqloledb enumerator");
  EXPECT_NE(dynamic_cast<TSqlServerResolutionEnumerator*>(CreateEnumerator("SQLOLEDB Enumerator").get()), nullptr);
  try {
    CreateEnumerator("MSOLAP Enumerator");
    ADD_FAILURE() << "an unknown enumerator was created";
  } catch (const EOleSysError& e) {
    // An unknown name raises EOleSysError carrying REGDB_E_CLASSNOTREG, not EOleException.
    EXPECT_EQ(e.ErrorCode, REGDB_E_CLASSNOTREG);
  }
}

}  // namespace
