// Scripted call sequences of the writer on the SalesLogix stand-in: each data/writer/NAME.calls
// runs call by call through late binding, and the transcript (each call's result and report)
// with the rows the script left is compared with NAME.expected beside it. VELMORA_REGENERATE=1
// rewrites the expected files.
//
// A script line is a member name and its arguments separated by tabs; "SQL" runs its text on
// the stand-in first; "$ACCOUNT" stands for the last account id PostRecord or GetAccountID
// answered, "$PASSWORD" for the login's password (never written to the transcript).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WriterTesting.h"

namespace {

namespace fs = std::filesystem;

fs::path WriterData() {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return fs::path(dir ? dir : "data") / "writer";
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

class WriterScripts : public slxtest::WriterOnStandIn {
protected:
  std::string Run(const fs::path& script) {
    std::ifstream in(script);
    std::string transcript, line, account;
    IDispatch* object = writer.Get();
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> parts = SplitTabs(line);
      const std::string member = parts[0];
      if (member == "SQL") {
        slx_->Execute(parts.at(1));
        transcript += "SQL " + parts.at(1) + "\n";
        continue;
      }
      TDispArgs args;
      std::string shown = member + "(";
      for (size_t i = 1; i < parts.size(); i++) {
        std::string arg = parts[i];
        if (arg == "$ACCOUNT") arg = account;
        shown += (i > 1 ? ", " : "") + (arg == "$PASSWORD" ? std::string("<password>") : "\"" + arg + "\"");
        if (arg == "$PASSWORD") arg = slxtest::kPassword;
        args.push_back(Variant(arg));
      }
      shown += ")";
      try {
        const Variant result = DispCall(object, member, args);
        shown += result.IsEmpty() ? "" : " = \"" + VarToStr(result) + "\"";
        if ((member == "PostRecord" || member == "GetAccountID") && !VarToStr(result).empty()) account = VarToStr(result);
      } catch (const EOleSysError& e) {
        shown += " failed: " + e.Message;
      }
      transcript += shown + "\n";
      const std::string report = Report();
      if (!report.empty()) transcript += "  report: " + report + "\n";
    }
    return transcript + Dump();
  }

  static std::string Dump() {
    return "-- ACCOUNT\n" +
           Query("SELECT accountid, account, account_uc, type, seccodeid, accountmanagerid, notes, siccode, "
                 "webaddress, mainphone, fax, otherphone1, email, addressid = shippingid FROM account "
                 "ORDER BY accountid") +
           "-- ACCOUNTSUMMARY\n" + Query("SELECT accountid, account, seccodeid FROM accountsummary ORDER BY accountid") +
           "-- CONTACT\n" +
           Query("SELECT contactid, accountid, account, prefix, firstname, middlename, lastname, lastname_uc, "
                 "title, department, description, type, webaddress, seccodeid, accountmanagerid, workphone, homephone, mobile, "
                 "fax, pager, pagernumeric, otherphone, email, secondaryemail, email3, birthday IS NULL, "
                 "spousebirthday IS NULL, addressid = shippingid FROM contact ORDER BY contactid") +
           "-- ADDRESS\n" +
           Query("SELECT addressid, entityid, description, address1, address2, city, state, postalcode, county, "
                 "country, isprimary, ismailing, createuser, modifyuser FROM address ORDER BY addressid") +
           "-- ADHOCGROUP\n" + Query("SELECT groupid, entityid FROM adhocgroup ORDER BY groupid, entityid");
  }
};

TEST_F(WriterScripts, EachScriptGivesItsRows) {
  std::vector<fs::path> scripts;
  for (const fs::directory_entry& entry : fs::directory_iterator(WriterData()))
    if (entry.path().extension() == ".calls") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  for (size_t i = 0; i < scripts.size(); i++) {
    if (i > 0) {
      TearDown();
      SetUp();
    }
    const fs::path& script = scripts[i];
    SCOPED_TRACE(script.filename().string());
    const std::string transcript = Run(script);
    fs::path expected = script;
    expected.replace_extension(".expected");
    slxtest::ExpectGoldenFile(expected, transcript);
    // The password never reaches a transcript, a report or a stored row.
    EXPECT_EQ(transcript.find(slxtest::kPassword), std::string::npos);
  }
}

}  // namespace
