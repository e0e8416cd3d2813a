/*
 * Tests the jump that opens a CRM record in the browser, found from an e-mail address or a name.
 * PerformJump reads EMAIL= and NAME= lines and asks the server through contact_by_email; if that
 * finds nothing, it searches by the last name. It then picks one contact or lead and hands that
 * record's address to the opener, which TFakeOpener captures while it is in scope.
 * SugarRecordAddress builds the address from the session's web address and accepts only http and
 * https pages. SetConfiguration takes the server, user and password from a settings object and
 * refuses settings of other classes.
 */
#include "exporter/targets/web/Tova_SugarCRMSkelby.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SugarSoapStandIn.h"
#include "exporter/targets/web/Tova_SugarCRM.h"
#include "testing/support/FakeOpener.h"

namespace {

using sugartest::ContactDetail;
using sugartest::TSugarSoapStandIn;

// The jump of a configuration for the user ann on the stand-in.
std::unique_ptr<TSugarCRMSkelby> JumpOn(TSugarSoapStandIn& s) {
  auto config = TPersistentConfiguration::Create<TSugarCRMExportConfiguration>();
  config->URL->Value = s.Url();
  config->U->Value = "ann";
  config->P->Password = "secret";
  // The settings object is freed when this function returns; the jump keeps what SetConfiguration
  // copied from it, as the settings test shows by reading jump.URL.
  auto jump = std::make_unique<TSugarCRMSkelby>();
  jump->SetConfiguration(config.get());
  return jump;
}

// Each string becomes one line of the list, in the KEY=value form that PerformJump reads.
std::unique_ptr<TStringList> Parameters(const std::vector<std::string>& lines) {
  auto list = std::make_unique<TStringList>();
  for (const std::string& line : lines) list->Add(line);
  return list;
}

TEST(SugarCRMSkelby, OpensTheRecordFoundByAddressOrName) {
  // The cases set out the order of choice: a match on the address wins, then the name, where a
  // match on both names beats a match on the last name alone, which in turn beats first and last
  // names swapped; only Contact and Lead types are opened, and the parameter keys compare without
  // case.
  struct Case {
    const char* what;
    std::vector<ContactDetail> details;
    std::vector<std::string> parameters;
    std::string opened;  // after the web address; empty: nothing opened
  } cases[] = {
      {"no record with the address falls back to the name",
       {{"john@example.com", "John", "Smith", "", "c-1", "", "Contact"}},
       {"EMAIL=nobody@example.com", "NAME=John Smith"},
       "?action=DetailView&module=Contacts&record=c-1"},
      {"the address finds its record first",
       {{"ann@example.com", "Ann", "Jones", "", "c-7", "", "Contact"},
        {"john@example.com", "John", "Smith", "", "c-1", "", "Contact"}},
       {"email=JOHN@example.com", "name=Ann Jones"},
       "?action=DetailView&module=Contacts&record=c-1"},
      {"one word is a last name: the first contact or lead with it",
       {{"", "Acme", "Smith", "", "a-1", "", "Account"},
        {"", "Ann", "Smith", "", "c-2", "", "Contact"},
        {"", "Bob", "Smith", "", "l-3", "", "Lead"}},
       {"NAME=Smith"},
       "?action=DetailView&module=Contacts&record=c-2"},
      {"first and swapped last name",
       {{"", "Smith", "John", "", "c-5", "", "Contact"}},
       {"NAME=John Smith"},
       "?action=DetailView&module=Contacts&record=c-5"},
      {"a lead opens in the module Leads",
       {{"lead@example.com", "Lee", "Dunn", "", "l-9", "", "Lead"}},
       {"EMAIL=lead@example.com"},
       "?action=DetailView&module=Leads&record=l-9"},
      {"both names matching beat an earlier surname match",
       {{"", "Ann", "Smith", "", "c-2", "", "Contact"}, {"", "john", "Smith", "", "l-4", "", "Lead"}},
       {"NAME=John Smith"},
       "?action=DetailView&module=Leads&record=l-4"},
      {"a surname match beats an earlier swapped match",
       {{"", "Smith", "John", "", "c-5", "", "Contact"}, {"", "Ann", "Smith", "", "c-2", "", "Contact"}},
       {"NAME=John Smith"},
       "?action=DetailView&module=Contacts&record=c-2"},
      {"only contacts and leads count",
       {{"", "John", "Smith", "", "a-1", "", "Account"}, {"", "John", "Smith", "", "p-1", "", "Prospect"}},
       {"NAME=John Smith"},
       ""},
      {"nothing found", {}, {"EMAIL=nobody@example.com", "NAME=Nobody Known"}, ""},
      {"neither name nor address", {{"", "John", "Smith", "", "c-1", "", "Contact"}}, {"ID=c-1"}, ""},
      // The type and the id are values of the query, whatever they hold.
      {"a server type and id holding & and spaces stay inside their parameters",
       {{"odd@example.com", "", "", "", "x 1&action=Delete", "", "Con&tact"}},
       {"EMAIL=odd@example.com"},
       "?action=DetailView&module=Con%26tacts&record=x+1%26action=Delete"},
  };
  for (const Case& c : cases) {
    TSugarSoapStandIn s;
    s.Users.push_back({"ann", "secret", "u-ann", ""});
    s.ContactDetails = c.details;
    s.Start();
    TFakeOpener opener;
    JumpOn(s)->PerformJump(*Parameters(c.parameters));
    // The opener records each address followed by a newline; the module is the record type with an
    // s added, and both values are form-encoded, so a space becomes a plus sign and an ampersand
    // becomes %26.
    EXPECT_EQ(opener.Opened(), c.opened.empty() ? "" : SugarWebAddress(s.Url()) + c.opened + "\n") << c.what;
  }
}

TEST(SugarCRMSkelby, SearchesAsTheServiceExpects) {
  TSugarSoapStandIn s;
  s.Users.push_back({"ann", "secret", "u-ann", ""});
  s.Start();
  TFakeOpener opener;
  // For this full name the search sends only Smith, leaving out the title, the middle initial and
  // the suffix.
  JumpOn(s)->PerformJump(*Parameters({"EMAIL=a@example.com", "NAME=Dr. John Q. Smith Jr."}));
  ASSERT_EQ(s.CountOf("contact_by_email"), 1);
  const auto byEmail = s.CallsOf("contact_by_email")[0];
  EXPECT_EQ(byEmail.Args.at("user_name"), "ann");
  // The lookup by address sends the user name and the upper-case MD5 of the password with the call
  // itself, not a session id.
  EXPECT_EQ(byEmail.Args.at("password"), sugartest::Md5Upper("secret"));
  EXPECT_EQ(byEmail.Args.at("email_address"), "a@example.com");
  ASSERT_EQ(s.CountOf("search"), 1);
  EXPECT_EQ(s.CallsOf("search")[0].Args.at("name"), "Smith");
  // This server holds no details, so neither lookup finds a record and nothing is opened.
  EXPECT_EQ(opener.Opened(), "");
}

TEST(SugarCRMSkelby, OnlyAWebAddressIsOpened) {
  struct Case {
    const char* web;
    const char* address;
  } cases[] = {
      {"http://crm.example.com/index.php", "http://crm.example.com/index.php?action=DetailView&module=Leads&record=l-1"},
      {"HTTPS://crm.example.com/index.php",
       "HTTPS://crm.example.com/index.php?action=DetailView&module=Leads&record=l-1"},
      {"file:///etc/index.php", ""},
      {"ftp://crm.example.com/index.php", ""},
      {"javascript:alert(1)", ""},
      {"http:///index.php", ""},
      {"http://", ""},
      {"", ""},
  };
  // The case of the scheme is ignored, but a scheme other than http or https, a missing host or an
  // empty web address gives an empty result.
  for (const Case& c : cases) EXPECT_EQ(SugarRecordAddress(c.web, "Lead", "l-1"), c.address) << c.web;

  // A session whose web address is of another scheme opens nothing.
  TSugarSoapStandIn s;
  s.Users.push_back({"ann", "secret", "u-ann", ""});
  s.ContactDetails = {{"lead@example.com", "Lee", "Dunn", "", "l-9", "", "Lead"}};
  s.Start();
  // The session is cached and shared, so changing its web address here changes the address the
  // jump will use.
  GetSugarCRMSession(s.Url(), "ann", "secret")->WebAddress = "file:///tmp/index.php";
  TFakeOpener opener;
  JumpOn(s)->PerformJump(*Parameters({"EMAIL=lead@example.com"}));
  // The lookup still runs and finds l-9; only the opening of the record is refused.
  EXPECT_EQ(s.CountOf("contact_by_email"), 1);
  EXPECT_EQ(opener.Opened(), "");
}

TEST(SugarCRMSkelby, TakesOnlySugarSettingsAndReportsTheSessionsErrors) {
  auto other = TPersistentConfiguration::Create<TSimplePathConfiguration>();
  TSugarCRMSkelby jump;
  try {
    jump.SetConfiguration(other.get());
    FAIL() << "a foreign configuration was taken";
  } catch (const Exception& e) {
    // Both the exception class and the exact message are fixed for a settings class the jump does
    // not accept.
    EXPECT_EQ(e.Message, "Tova connector: Invalid settings type");
  }
  auto login = TPersistentConfiguration::Create<TSugarCRMConfiguration>();
  login->URL->Value = "http://crm.example.com";
  login->U->Value = "ann";
  login->P->Password = "pw";
  // The plain login settings class is accepted as well, and its three values are copied into the
  // jump.
  jump.SetConfiguration(login.get());
  EXPECT_EQ(jump.URL, "http://crm.example.com");
  EXPECT_EQ(jump.UserName, "ann");
  EXPECT_EQ(jump.Password, "pw");

  TSugarSoapStandIn s;
  s.Users.push_back({"ann", "secret", "u-ann", ""});
  s.Start();
  auto config = TPersistentConfiguration::Create<TSugarCRMConfiguration>();
  config->URL->Value = s.Url();
  config->U->Value = "ann";
  config->P->Password = "wrong";
  jump.SetConfiguration(config.get());
  TFakeOpener opener;
  // A refused login comes out of PerformJump as ETovaConnector, and nothing is opened.
  EXPECT_THROW(jump.PerformJump(*Parameters({"NAME=John Smith"})), ETovaConnector);
  EXPECT_EQ(opener.Opened(), "");
}

}  // namespace
