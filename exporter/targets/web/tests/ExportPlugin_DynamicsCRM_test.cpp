// The Dynamics CRM exporter's texts and merge rules, without a server.
#include "exporter/targets/web/ExportPlugin_DynamicsCRM.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "components/base/settings/zanSimpleXML.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/tests/ContactSketch.h"

namespace {

TEST(DynamicsCrmTexts, AccountURLVariants) {
  const struct {
    const char* site;
    std::vector<std::string> variants;
  } cases[] = {
      {"example.com",
       {"example.com", "http://example.com", "http://www.example.com", "www.example.com", "http://example.com/",
        "example.com/", "http://www.example.com/", "www.example.com/"}},
      {"https://", {"https://"}},
      {"https://secure.example.com", {"https://secure.example.com"}},
      {"www.example.co.uk", {"www.example.co.uk", "http://www.example.co.uk"}},
      {"http://acme.org/", {"http://acme.org/", "acme.org/", "http://www.acme.org/", "www.acme.org/",
                            "http://acme.org", "acme.org", "http://www.acme.org", "www.acme.org"}},
      {"ftp://files.example.com", {"ftp://files.example.com"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AccountURLVariants(c.site), c.variants) << c.site;
}

class CommaDecimalNumbers : public std::numpunct<char> {
protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
};

TEST(DynamicsCrmTexts, MoneyTextsWhateverTheLocale) {
  const struct {
    const char* text;
    const char* money;
  } cases[] = {
      {"$2.5 million", "2500000.00000"}, {"$1,200", "1200.00000"},  {"n/a", ""},
      {"-5", ""},                        {"", ""},                   {" 3 Thousand ", "3000.00000"},
      {"$$7", "7.00000"},                {"1.5e2", "150.00000"},     {"0", ""},
      {"2 billion dollars", ""},         {"1.200,50", "1.20050"},  // a comma is read as a thousands mark
  };
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimalNumbers));
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  const bool cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (const auto& c : cases) EXPECT_EQ(MoneyTextOf(c.text), c.money) << c.text << (cLocale ? " (de_DE)" : "");
  std::setlocale(LC_NUMERIC, previousC.c_str());
  std::locale::global(previous);
}

TEST(DynamicsCrmTexts, URLSchemesAndLooseText) {
  EXPECT_EQ(EnsureURLScheme(""), "");
  EXPECT_EQ(EnsureURLScheme("acme.com"), "http://acme.com");
  EXPECT_EQ(EnsureURLScheme("https://acme.com"), "https://acme.com");
  EXPECT_TRUE(SameLooseText("  New\t  york ", "NEW YORK"));
  EXPECT_TRUE(SameLooseText("", ""));
  EXPECT_FALSE(SameLooseText("Newark", "New York"));
}

// One record against one candidate reply under a merge policy.
class DynamicsCrmMerge : public ::testing::Test {
protected:
  TTovaContactTree tree;
  TInterfaceRef<IXELT1Adapter_ContactList> adapters;
  TMidContactList list;
  TDynamicsCrmExportHelper helper{nullptr};

  TDynamicsCrmContactNode& Load(const std::string& sketch) {
    contactsketch::Fill(sketch, tree);
    adapters = BuildAdapterContactList(tree);
    list.NodeClass = &CreateMidContactNodeOf<TDynamicsCrmContactNode>;
    list.Build(adapters.Get());
    for (auto& node : list.AllNodes) PrepareContactNode(static_cast<TDynamicsCrmContactNode&>(*node));
    auto& node = static_cast<TDynamicsCrmContactNode&>(*list.AllNodes.front());
    node.AddressFetched = node.PhonesFetched = node.EmailsFetched = true;
    return node;
  }
};

const char* const kAccount =
    "company Acme\n"
    "  CompanyName: Acme\n"
    "  SIC: 3599\n"
    "  Address: 1 Main St | Suite 2 | Springfield | IL | 62701 | USA\n"
    "  Phone: 3 | (555) 1234\n"
    "  Phone: 0 | 555-9999\n"
    "  Phone: 0 | 555-8888\n"
    "  Email: info@acme.com\n";

TEST_F(DynamicsCrmMerge, AccountCandidatesByPolicy) {
  const std::string full = "<accountid>A-1</accountid><address1_line1>9 Elm</address1_line1>"
                           "<address1_city>Shelbyville</address1_city><address1_stateorprovince>IL"
                           "</address1_stateorprovince><sic>1111</sic>";
  const struct {
    int policy;
    std::string candidate;
    bool accepted;
    const char* city;  // the update's address 1 city
    const char* line1;
    const char* telephones;  // telephone 1 | 2 | 3
    const char* sic;
  } cases[] = {
      {mpCreateNew, full, false, "", "", "", ""},
      {mpKeepExisting, full, true, "", "", "(555) 1234|555-9999|555-8888", ""},
      {mpOverwrite, full, true, "Springfield", "1 Main St", "(555) 1234|555-9999|555-8888", "3599"},
      {mpKeepExisting, "<accountid>A-1</accountid>", true, "Springfield", "1 Main St",
       "(555) 1234|555-9999|555-8888", "3599"},
      {mpCreateNew,
       "<accountid>A-1</accountid><address1_city>springfield</address1_city><address1_stateorprovince>IL"
       "</address1_stateorprovince><address1_country>USA</address1_country><telephone1>555-1234</telephone1>",
       true, "", "1 Main St", "|555-9999|555-8888", "3599"},
      {mpCreateNew, "<address1_city>Springfield</address1_city>", false, "", "", "", ""},
  };
  for (const auto& c : cases) {
    helper.MergePolicy = c.policy;
    TDynamicsCrmContactNode& node = Load(kAccount);
    std::unique_ptr<TElement> candidate = ParseXMLString("<result>" + c.candidate + "</result>", 0);
    TAccountUpdateNode update;
    EXPECT_EQ(helper.CheckAccountCandidate(*candidate, node, update), c.accepted) << c.policy << c.candidate;
    if (c.accepted) {
      EXPECT_EQ(update.Address1City, c.city) << c.policy << c.candidate;
      EXPECT_EQ(update.Address1Line1, c.line1) << c.policy << c.candidate;
      EXPECT_EQ(update.Telephone1 + "|" + update.Telephone2 + "|" + update.Telephone3, c.telephones)
          << c.policy << c.candidate;
      EXPECT_EQ(update.Sic, c.sic) << c.policy << c.candidate;
      EXPECT_EQ(update.Email1, "info@acme.com");
    }
    tree.Clear();
    list.Clear();
  }
}

TEST_F(DynamicsCrmMerge, PhonesAndEmailsAreOnlyAdded) {
  helper.MergePolicy = mpOverwrite;
  TDynamicsCrmContactNode& node = Load(kAccount);
  std::unique_ptr<TElement> candidate = ParseXMLString(
      "<result><accountid>A-1</accountid><telephone1>555 9999</telephone1><emailaddress1>INFO@acme.com"
      "</emailaddress1><emailaddress2>x@y.z</emailaddress2></result>",
      0);
  TAccountUpdateNode update;
  ASSERT_TRUE(helper.CheckAccountCandidate(*candidate, node, update));
  EXPECT_EQ(update.Telephone1, "");
  EXPECT_EQ(update.Telephone2, "(555) 1234");
  EXPECT_EQ(update.Telephone3, "555-8888");
  EXPECT_EQ(update.Email1 + update.Email2 + update.Email3, "");
}

TEST_F(DynamicsCrmMerge, ADifferentMiddleNameRejectsUnderEveryPolicy) {
  for (int policy : {mpCreateNew, mpKeepExisting, mpOverwrite}) {
    helper.MergePolicy = policy;
    TDynamicsCrmContactNode& node = Load("person Ann Smith\n  MiddleName: Jo\n  NamePrefix: Dr.\n  Title: CEO\n");
    TContactUpdateNode update;
    std::unique_ptr<TElement> other =
        ParseXMLString("<result><contactid>C-1</contactid><middlename>Kay</middlename></result>", 0);
    EXPECT_FALSE(helper.CheckPersonCandidate(*other, node, update, false)) << policy;
    std::unique_ptr<TElement> same = ParseXMLString(
        "<result><contactid>C-1</contactid><middlename> jo </middlename><jobtitle>CFO</jobtitle></result>", 0);
    update.Clear();
    EXPECT_TRUE(helper.CheckPersonCandidate(*same, node, update, false)) << policy;
    EXPECT_EQ(update.Salutation, "Dr.");
    EXPECT_EQ(update.MiddleName, "");
    EXPECT_EQ(update.JobTitle, policy == mpOverwrite ? "CEO" : "") << policy;
    tree.Clear();
    list.Clear();
  }
}

}  // namespace
