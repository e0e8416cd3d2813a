/*
 * Exports a tree of contacts, companies and the people under them, into a CRM through the SOAP
 * clients of CrmSdk. BeginExport creates the helper, connects it and builds the node list.
 * ExportAll prepares every node and its description, then exports all companies and after them all
 * people. In standard mode, each node is first searched for with fetch queries. Candidates are
 * checked and merged into an update node, and the first accepted one is updated with only what it
 * lacks; when none is accepted a new record is created. The node's CrmId is then added to the
 * configured marketing lists. In OrvantPluginMode, records are always created as dynamic entities,
 * and a fault naming a too-long attribute is learned and the create retried. Execute adds the
 * fault's description to the error message and logs it.
 */
#include "exporter/targets/web/ExportPlugin_DynamicsCRM.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrSoapUtils.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "components/contacts/zanNormalizeSettings.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "components/records/kvrVenues.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/targets/web/Tova_DynamicsCRM.h"

namespace {

// Company names are cut to this length when the node is prepared, so the name searched for and the
// name written for a new account are the same text.
constexpr std::size_t kCompanyNameLength = 160;

using TAddressRef = TInterfaceRef<IXELT1Adapter_Address>;

// Cuts by bytes, not characters; a text no longer than Length comes back whole.
std::string Cut(const std::string& Text, std::size_t Length) { return Text.substr(0, Length); }

// Compared field by field with SameText; any one of the six differing makes the addresses differ.
bool SameAddress(IXELT1Adapter_Address* A, IXELT1Adapter_Address* B) {
  return SameText(A->Get_Line1(), B->Get_Line1()) && SameText(A->Get_Line2(), B->Get_Line2()) &&
         SameText(A->Get_City(), B->Get_City()) && SameText(A->Get_State(), B->Get_State()) &&
         SameText(A->Get_Zip(), B->Get_Zip()) && SameText(A->Get_Country(), B->Get_Country());
}

// Lets two phone numbers that differ only in punctuation compare equal: "+1 (555) 010-2000" gives
// "15550102000".
std::string Digits(const std::string& Text) {
  std::string digits;
  for (char c : Text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// The whole trimmed text must be the number: " 12 " gives true with 12, while "12a", "0", "-3" and
// "" give false.
bool IsWholeNumberAboveZero(const std::string& Text, int32_t& Value) {
  const std::string t = Trim(Text);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), Value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size() && Value > 0;
}

// The order is line1, line2, city, state, postal code, country; the value arrays in
// SetBothAddresses must follow it, and index 4 (the postal code) gets its own length limit.
const char* const kAddress1[] = {"address1_line1",      "address1_line2",      "address1_city",
                                 "address1_stateorprovince", "address1_postalcode", "address1_country"};
const char* const kAddress2[] = {"address2_line1",      "address2_line2",      "address2_city",
                                 "address2_stateorprovince", "address2_postalcode", "address2_country"};
// The fetch order of the six address attributes.
const char* const kAddressFetch[] = {"address1_city",  "address1_stateorprovince", "address1_country",
                                     "address1_line1", "address1_line2",           "address1_postalcode"};

// The postal code at index 4 is cut to 20 bytes and the rest to 50; empty values are skipped by
// SetLimited, so an update only writes the fields it holds.
void SetAddressValues(TDynamicsCrmEntity& Entity, const char* const (&Names)[6], const std::string* const (&Values)[6]) {
  for (int i = 0; i < 6; ++i) Entity.SetLimited(Names[i], *Values[i], i == 4 ? 20 : 50);
}

void SetBothAddresses(TDynamicsCrmEntity& Entity, const TUpdateNode& U) {
  const std::string* const a1[6] = {&U.Address1Line1,  &U.Address1Line2,      &U.Address1City,
                                    &U.Address1State,  &U.Address1PostalCode, &U.Address1Country};
  const std::string* const a2[6] = {&U.Address2Line1,  &U.Address2Line2,      &U.Address2City,
                                    &U.Address2State,  &U.Address2PostalCode, &U.Address2Country};
  SetAddressValues(Entity, kAddress1, a1);
  SetAddressValues(Entity, kAddress2, a2);
}

// The attribute name is escaped here, while FetchCondition inserts its attribute name as given and
// escapes only the value.
std::string FetchAttribute(const std::string& Name) { return "<attribute name=\"" + EncodeXMLText(Name) + "\"/>"; }

std::string FetchCondition(const std::string& Attribute, const std::string& Value) {
  return "<condition attribute=\"" + Attribute + "\" operator=\"eq\" value=\"" + EncodeXMLText(Value) + "\"/>";
}

// The attributes a search fetches for the node's first address, phones and fax, when it holds
// them; the node notes which of its values the search fetched.
void AddAddressAndPhoneAttributes(TDynamicsCrmContactNode& Node, std::vector<std::string>& Attributes) {
  // The Fetched flags tell MergeAddress and MergePhones that the candidate's children were asked
  // for, so that an absent child means an empty CRM value and not an unrequested one.
  if (Node.FirstAddress) {
    Attributes.insert(Attributes.end(), std::begin(kAddressFetch), std::end(kAddressFetch));
    Node.AddressFetched = true;
  }
  if (!Node.Phone1.empty()) {
    Attributes.insert(Attributes.end(), {"telephone1", "telephone2", "telephone3"});
    Node.PhonesFetched = true;
  }
  if (!Node.Fax.empty()) Attributes.push_back("fax");
}

// The same for the node's e-mail addresses.
void AddEmailAttributes(TDynamicsCrmContactNode& Node, std::vector<std::string>& Attributes) {
  if (!Node.Email1.empty()) {
    Attributes.insert(Attributes.end(), {"emailaddress1", "emailaddress2", "emailaddress3"});
    Node.EmailsFetched = true;
  }
}

// The first free slot after the existing values and those already placed; none past the third.
std::string* NextSlot(std::string* (&Slots)[3], int Taken) { return Taken < 3 ? Slots[Taken] : nullptr; }

}  // namespace

// ---- Nodes ----

void PrepareContactNode(TDynamicsCrmContactNode& Node) {
  // Control characters other than tab, LF and CR are replaced by spaces in every field of the
  // record, which XML 1.0 text cannot hold even escaped; a field is written back only when it
  // changed.
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  if (TTovaContact* record = contact->_Obj()) {
    record->ForEachField(nullptr, [](TkvrContact* Record, TContactFieldClass Field, void*, bool&, int, int,
                                     int ItemIndex) {
      std::string value = Record->GetFieldAsStringAt(Field, ItemIndex);
      bool changed = false;
      for (char& c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 && u != 9 && u != 10 && u != 13) {
          c = ' ';
          changed = true;
        }
      }
      if (changed) Record->SetFieldAsString(Field, ItemIndex, value);
    });
  }
  Node.NamePrefix = contact->Get_NamePrefix();
  Node.FirstName = contact->Get_FirstName();
  Node.MiddleName = contact->Get_MiddleName();
  Node.LastName = contact->Get_LastName();
  Node.NameSuffix = contact->Get_NameSuffix();
  Node.CompanyName = Cut(contact->Get_CompanyName(), kCompanyNameLength);
  GetScore(contact, Node.Score);
  // Null when the contact has no address; MergeAddress, the Orvant exports and CommonAddress below
  // all test this.
  Node.FirstAddress = AdapterAddressAt(contact, 0);

  // For a company with no address of its own, CommonAddress is set only when every child that has
  // an address has the same one; children without addresses are ignored, and one differing address
  // leaves it empty.
  if (Node.IsCompany() && !Node.FirstAddress && Node.Children) {
    TAddressRef common;
    for (TMidContactNode* person : *Node.Children) {
      TAddressRef address = AdapterAddressAt(person->Contact.Get(), 0);
      if (!address) continue;
      if (!common) {
        common = address;
      } else if (!SameAddress(common.Get(), address.Get())) {
        common = TAddressRef();
        break;
      }
    }
    Node.CommonAddress = common;
  }

  TInterfaceRef<IXELT1Adapter_PhoneList> phones = contact->PhoneList();
  std::vector<std::string> main, other;
  bool fax = false, cell = false, pager = false;
  // Type 1 fills Fax, 2 fills Mobile and 4 fills Pager, keeping only the first of each; types 0
  // and 3 go to main and the rest to other. For types [3, 5, 0, 1] with texts a, b, c, d: Phone1
  // is a, Phone2 is c, Phone3 is b, and Fax is d.
  for (int i = 0; i < phones->Count(); ++i) {
    TInterfaceRef<IXELT1Adapter_Phone> phone;
    phones->Item(i, phone);
    if (!phone) continue;
    const std::string text = phone->Get_Text();
    switch (phone->Get_PhoneType()) {
      case 1:
        if (!fax) Node.Fax = text;
        fax = true;
        break;
      case 2:
        if (!cell) Node.Mobile = text;
        cell = true;
        break;
      case 4:
        if (!pager) Node.Pager = text;
        pager = true;
        break;
      case 0:
      case 3:
        main.push_back(text);
        break;
      default:
        other.push_back(text);
    }
  }
  // The other numbers come after the main ones, and only the first three of the combined list
  // reach Phone1 to Phone3; the rest are dropped.
  main.insert(main.end(), other.begin(), other.end());
  std::string* slots[3] = {&Node.Phone1, &Node.Phone2, &Node.Phone3};
  for (std::size_t i = 0; i < 3 && i < main.size(); ++i) *slots[i] = main[i];

  TInterfaceRef<IXELT1Adapter_EmailList> emails = contact->EmailList();
  std::string* mails[3] = {&Node.Email1, &Node.Email2, &Node.Email3};
  // Only the first three e-mail items are read; a null item leaves its slot unchanged.
  for (int i = 0; i < 3 && i < emails->Count(); ++i) {
    TInterfaceRef<IXELT1Adapter_Email> email;
    emails->Item(i, email);
    if (email) *mails[i] = email->Get_Text();
  }

  // A person under a company is the SolePerson when the company node has exactly one child; a
  // person without a company name takes the company's, cut the same way.
  if (TDynamicsCrmContactNode* company = Node.Company()) {
    Node.SolePerson = company->ChildCount == 1;
    if (Node.CompanyName.empty())
      Node.CompanyName = Cut(company->Contact->Get_CompanyName(), kCompanyNameLength);
  }
}

// Outside corporate mode, or with no extended venues, the description is the biography alone.
// Otherwise it is a "#Venues#" block with one "Kind: text" line per venue and a blank line,
// followed by "#Biography#" and the biography when there is one. An unknown kind gives a line
// starting ": ".
void BuildNodeDescription(TDynamicsCrmContactNode& Node, bool CorporateMode) {
  const std::string biography = Node.Contact->Get_Biography();
  if (!CorporateMode) {
    Node.Description = biography;
    return;
  }
  std::unique_ptr<TVenueList> venues = GetExtendedVenues(Node.Contact.Get());
  if (!venues || venues->Count() == 0) {
    Node.Description = biography;
    return;
  }
  std::string block = "#Venues#\r\n";
  for (int i = 0; i < venues->Count(); ++i) {
    const char* kind = "";
    switch (venues->GetKind(i)) {
      case lvVenueSocial: kind = "Social"; break;
      case lvVenueSMS: kind = "SMS"; break;
      case lvVenueBlog: kind = "Blog"; break;
      case lvVenueIM: kind = "IM"; break;
      case lvVenueVOIP: kind = "VOIP"; break;
      default: break;
    }
    block += std::string(kind) + ": " + venues->GetText(i) + "\r\n";
  }
  block += "\r\n";
  Node.Description = biography.empty() ? block : block + "#Biography#\r\n" + biography;
}

// ---- Statistics ----

bool TDynamicsCrmOperationStats::TLess::operator()(const std::string& a, const std::string& b) const {
  // Orders names case-insensitively, so "Account" and "account" share one counter, under the
  // spelling that was counted first.
  return LowerCase(a) < LowerCase(b);
}

// A new name starts at zero in the map, so its first increment returns 1.
int TDynamicsCrmOperationStats::Increment(const std::string& Name) { return ++FCounts[Name]; }

// Walks from the start, so each call takes Index steps; Index must be below Count, and items come
// in case-insensitive alphabetical order.
void TDynamicsCrmOperationStats::GetItem(int Index, std::string& Name, int& Value) const {
  auto it = FCounts.begin();
  std::advance(it, Index);
  Name = it->first;
  Value = it->second;
}

// ---- Update nodes ----

int TUpdateNode::CountValues() const {
  int n = 0;
  for (const std::string* v :
       {&Address1Line1, &Address1Line2, &Address1City, &Address1State, &Address1PostalCode, &Address1Country,
        &Telephone1, &Telephone2, &Telephone3, &Fax, &Email1, &Email2, &Email3, &Address2Line1, &Address2Line2,
        &Address2City, &Address2State, &Address2PostalCode, &Address2Country, &WebSite, &Description})
    if (!v->empty()) ++n;
  return n;
}

void TUpdateNode::Clear() {
  for (std::string* v :
       {&Address1Line1, &Address1Line2, &Address1City, &Address1State, &Address1PostalCode, &Address1Country,
        &Telephone1, &Telephone2, &Telephone3, &Fax, &Email1, &Email2, &Email3, &Address2Line1, &Address2Line2,
        &Address2City, &Address2State, &Address2PostalCode, &Address2Country, &WebSite, &Description})
    v->clear();
}

// Copies empty numbers too, so a cleared slot stays cleared.
void TUpdateNode::CopyPhones(const TDynamicsCrmContactNode& Node) {
  Telephone1 = Node.Phone1;
  Telephone2 = Node.Phone2;
  Telephone3 = Node.Phone3;
  Fax = Node.Fax;
}

void TUpdateNode::SetAddress1(IXELT1Adapter_Address* Address) {
  Address1Line1 = Address->Get_Line1();
  Address1Line2 = Address->Get_Line2();
  Address1City = Address->Get_City();
  Address1State = Address->Get_State();
  Address1PostalCode = Address->Get_Zip();
  Address1Country = Address->Get_Country();
}

// Address 1 comes from the contact's first address, or from Fallback when the contact has none;
// with both missing, it stays as it was. Address 2 comes only from the contact's second address.
void TUpdateNode::SetAddresses(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Address* Fallback) {
  TAddressRef first = AdapterAddressAt(Contact, 0);
  IXELT1Adapter_Address* a1 = first ? first.Get() : Fallback;
  if (a1) SetAddress1(a1);
  if (TAddressRef second = AdapterAddressAt(Contact, 1)) {
    Address2Line1 = second->Get_Line1();
    Address2Line2 = second->Get_Line2();
    Address2City = second->Get_City();
    Address2State = second->Get_State();
    Address2PostalCode = second->Get_Zip();
    Address2Country = second->Get_Country();
  }
}

void TUpdateNode::SetEmails(const TDynamicsCrmContactNode& Node) {
  Email1 = Node.Email1;
  Email2 = Node.Email2;
  Email3 = Node.Email3;
}

// NumberOfEmployees counts only when it reads as a whole number above zero, which is also the only
// case in which SetAccountValues writes it.
int TAccountUpdateNode::CountValues() const {
  int32_t employees = 0;
  return TUpdateNode::CountValues() + !Sic.empty() + !Revenue.empty() + !TickerSymbol.empty() +
         IsWholeNumberAboveZero(NumberOfEmployees, employees);
}

void TAccountUpdateNode::Clear() {
  TUpdateNode::Clear();
  Sic.clear();
  TickerSymbol.clear();
  NumberOfEmployees.clear();
  Revenue.clear();
}

int TPersonUpdateNode::CountValues() const {
  int n = TUpdateNode::CountValues();
  for (const std::string* v : {&JobTitle, &FirstName, &MiddleName, &LastName, &Salutation, &MobilePhone, &Pager})
    if (!v->empty()) ++n;
  return n;
}

void TPersonUpdateNode::Clear() {
  TUpdateNode::Clear();
  for (std::string* v : {&JobTitle, &FirstName, &MiddleName, &LastName, &Salutation, &MobilePhone, &Pager})
    v->clear();
}

void TPersonUpdateNode::CopyPhones(const TDynamicsCrmContactNode& Node) {
  TUpdateNode::CopyPhones(Node);
  Pager = Node.Pager;
  MobilePhone = Node.Mobile;
}

// No fallback address is given for people, and Salutation and JobTitle come from the contact's
// name prefix and title.
void TPersonUpdateNode::FillFromNode(const TDynamicsCrmContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  SetAddresses(contact, nullptr);
  SetEmails(Node);
  CopyPhones(Node);
  Description = Node.Description;
  FirstName = contact->Get_FirstName();
  MiddleName = contact->Get_MiddleName();
  LastName = contact->Get_LastName();
  Salutation = contact->Get_NamePrefix();
  JobTitle = contact->Get_Title();
}

int TContactUpdateNode::CountValues() const { return TPersonUpdateNode::CountValues() + !Department.empty(); }
void TContactUpdateNode::Clear() {
  TPersonUpdateNode::Clear();
  Department.clear();
}
int TLeadUpdateNode::CountValues() const { return TPersonUpdateNode::CountValues() + !CompanyName.empty(); }
void TLeadUpdateNode::Clear() {
  TPersonUpdateNode::Clear();
  CompanyName.clear();
}

// ---- Entities ----

void TDynamicsCrmEntity::SetString(const std::string& Attribute, const std::string& Value) {
  Properties.push_back(MakeStringProperty(Attribute, Value));
}

// Empty values add nothing; longer ones are cut by bytes to MaxLength.
void TDynamicsCrmEntity::SetLimited(const std::string& Attribute, const std::string& Value, std::size_t MaxLength) {
  if (!Value.empty()) SetString(Attribute, Cut(Value, MaxLength));
}

void TDynamicsCrmEntity::SetKey(const std::string& Attribute, const std::string& Id) {
  Properties.push_back(std::make_unique<CrmSdk::KeyProperty>(Attribute, Id));
}

void TDynamicsCrmEntity::SetLookup(const std::string& Attribute, const std::string& Type, const std::string& Id) {
  // The display name is left empty, so Attribute drops the name attribute from the Lookup's Value
  // element.
  Properties.push_back(std::make_unique<CrmSdk::LookupProperty>(Attribute, CrmSdk::Lookup{Id, Type, {}}));
}

void TDynamicsCrmEntity::SetCustomer(const std::string& Attribute, const std::string& Type, const std::string& Id) {
  Properties.push_back(std::make_unique<CrmSdk::CustomerProperty>(Attribute, CrmSdk::Customer{Id, Type, {}}));
}

void TDynamicsCrmEntity::SetNumber(const std::string& Attribute, int32_t Value) {
  Properties.push_back(MakeCrmNumberProperty(Attribute, Value));
}

void TDynamicsCrmEntity::SetMoney(const std::string& Attribute, const std::string& Value) {
  Properties.push_back(std::make_unique<CrmSdk::CrmMoneyProperty>(Attribute, CrmSdk::CrmMoney{Value}));
}

// Returns the first property with this name that is a string or key property; lookups, numbers and
// money are skipped, and an empty string comes back when nothing matches.
std::string TDynamicsCrmEntity::Text(const std::string& Attribute) const {
  for (const auto& p : Properties) {
    if (p->Name != Attribute) continue;
    if (auto* s = dynamic_cast<const CrmSdk::StringProperty*>(p.get())) return s->Value;
    if (auto* k = dynamic_cast<const CrmSdk::KeyProperty*>(p.get())) return k->Value;
  }
  return {};
}

// The array holds non-owning pointers into Properties, so it is used only within this call while
// the entity is alive.
std::string TDynamicsCrmEntity::GetXML() const {
  CrmSdk::DynamicEntity entity;
  entity.Name = Name;
  PropertiesToArray(Properties, entity.Properties);
  return entity.GetXML("entity", true);
}

// ---- Texts ----

std::string EnsureURLScheme(const std::string& Text) {
  if (Text.empty() || Text.find("://") != std::string::npos) return Text;
  return "http://" + Text;
}

std::vector<std::string> AccountURLVariants(const std::string& WebSite) {
  std::vector<std::string> result;
  auto add = [&result](const std::string& entry) {
    for (const std::string& e : result)
      if (SameText(e, entry)) return;
    result.push_back(entry);
  };
  add(WebSite);
  if (StartsWithText("https://", WebSite, false)) return result;
  const std::string text = RemovePrefix("http://", WebSite, false);
  if (text.find("://") != std::string::npos) return result;
  std::vector<std::string> work = {text};
  const std::string host = text.substr(0, text.find('/'));
  if (!StartsWithText("www.", text, false) && std::count(host.begin(), host.end(), '.') == 1)
    work.push_back("www." + text);
  // Only the entries present before this loop are examined, so the slash variants added here are
  // not processed again.
  const std::size_t before = work.size();
  for (std::size_t i = 0; i < before; ++i) {
    const std::string entry = work[i];
    if (!entry.empty() && entry.back() == '/')
      work.push_back(entry.substr(0, entry.size() - 1));
    else if (EndsWithText(".com", entry, false) || EndsWithText(".org", entry, false) ||
             EndsWithText(".net", entry, false))
      work.push_back(entry + "/");
  }
  for (const std::string& entry : work) {
    add("http://" + entry);
    add(entry);
  }
  return result;
}

// Blanks are collapsed on both sides before comparing, so "12  Main St" and "12 Main St" match.
bool SameLooseText(const std::string& A, const std::string& B) { return SameText(CollapseBlanks(A), CollapseBlanks(B)); }

// Turns a revenue text into a positive decimal with five fixed places, read and written without
// regard to the locale. "$2.5 million" loses "million" (×1e6) and "$" to give "2.5", and comes out
// as "2500000.00000". Each of the words is removed once and their factors multiply; zero, negative
// or unparsable amounts give an empty string.
std::string MoneyTextOf(const std::string& Value) {
  std::string text = Trim(Value);
  if (text.empty()) return {};
  const std::string lower = LowerCase(text);
  double multiplier = 1;
  const std::pair<const char*, double> words[] = {{"thousand", 1e3}, {"million", 1e6}, {"billion", 1e9}};
  for (const auto& [word, factor] : words) {
    if (lower.find(word) == std::string::npos) continue;
    const std::size_t at = LowerCase(text).find(word);
    if (at != std::string::npos) text.erase(at, std::char_traits<char>::length(word));
    multiplier *= factor;
  }
  if (std::size_t dollar = text.find('$'); dollar != std::string::npos) text.erase(dollar, 1);
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  if (!text.empty() && text.front() == '$') text.erase(0, 1);
  text = Trim(text);
  // Sign, digits, an optional fraction and exponent, nothing after; read and written without
  // regard to the locale, since the service reads only a full stop.
  std::string_view number = text;
  // A leading plus is dropped here because std::from_chars does not accept one.
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  const std::size_t lead = number.empty() || number.front() != '-' ? 0 : 1;
  if (number.size() <= lead || !(std::isdigit(static_cast<unsigned char>(number[lead])) || number[lead] == '.'))
    return {};
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !(value > 0)) return {};
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value * multiplier, std::chars_format::fixed, 5);
  if (written.ec != std::errc()) return {};
  return std::string(buffer, written.ptr);
}

std::string ParseMoneyText(IXELT1Adapter_Contact* Contact) {
  std::string revenue;
  GetRevenue(Contact, revenue);
  return MoneyTextOf(revenue);
}

// Returns up to five accounts. Several URLs are joined in an "or" filter, one URL uses a plain
// filter, and with no URLs the account name must equal CompanyName. The accountid is always
// fetched first, and then the requested attributes.
std::string AccountFetchXml(const std::vector<std::string>& Attributes, const std::vector<std::string>& URLs,
                            const std::string& CompanyName) {
  std::string xml = "<fetch mapping=\"logical\" count=\"5\"><entity name=\"account\">" + FetchAttribute("accountid");
  for (const std::string& a : Attributes) xml += FetchAttribute(a);
  if (!URLs.empty()) {
    xml += URLs.size() == 1 ? "<filter>" : "<filter type=\"or\">";
    for (const std::string& url : URLs) xml += FetchCondition("websiteurl", url);
  } else {
    xml += "<filter>" + FetchCondition("name", CompanyName);
  }
  return xml + "</filter></entity></fetch>";
}

// With a first name, first and last names and the company key must all match; without one, the
// filter holds only the last name and the key. For contacts the key is the parent account's id,
// and for leads it is the company name.
std::string PersonFetchXml(bool Lead, const std::vector<std::string>& Attributes, const std::string& FirstName,
                           const std::string& LastName, const std::string& CompanyKey) {
  const std::string entity = Lead ? "lead" : "contact";
  std::string xml = "<fetch mapping=\"logical\" count=\"5\"><entity name=\"" + entity + "\">" +
                    FetchAttribute(entity + "id");
  for (const std::string& a : Attributes) xml += FetchAttribute(a);
  if (!FirstName.empty())
    xml += "<filter type=\"and\">" + FetchCondition("firstname", FirstName);
  else
    xml += "<filter>";
  xml += FetchCondition("lastname", LastName) + FetchCondition(Lead ? "companyname" : "parentcustomerid", CompanyKey);
  return xml + "</filter></entity></fetch>";
}

// ---- The session ----

TDynamicsCrmExportHelper::TDynamicsCrmExportHelper() : TDynamicsCrmExportHelper(GetDynamicsCrmLogWriter()) {}

TDynamicsCrmExportHelper::TDynamicsCrmExportHelper(TLogWriter* Writer)
    : Log(Writer), URLNormalizer(std::make_unique<TURLNormalizer>()) {
  Logging = Log && !Log->IsMuted();
  if (Logging) Log->Log("Start of export session");
  URLNormalizer->Protocol = ncRemove;
  URLNormalizer->WWW = ncRemove;
  URLNormalizer->TrailingSlash = ncRemove;
}

TDynamicsCrmExportHelper::~TDynamicsCrmExportHelper() = default;

// The steps run in order: connect, pick the configured organization (or the first one offered),
// select it, open the service, resolve the currency, then load the settings of the chosen mode.
void TDynamicsCrmExportHelper::Connect() {
  TDynamicsCrmExportConfiguration& c = *Configuration;
  Connection = GetDynamicsCrmConnection(c.ServerURL->Value, c.U->Value, c.P->Password, c.AuthMethod->GetAsString());
  OrganizationName = c.OrganizationName->Value;
  if (OrganizationName.empty()) OrganizationName = Connection->FirstOrganizationName();
  Connection->SelectOrganization(OrganizationName);
  Connection->OpenService();
  DefaultCurrency = c.DefaultCurrency->Value;
  Connection->ResolveCurrency(DefaultCurrency);
  if (c.OrvantPluginMode->Value)
    LoadOrvantSettings();
  else
    LoadStandardSettings();
}

// Unknown text falls back to cmContacts for the export mode and to mpCreateNew for the merge
// policy. A blank opportunity topic gets a default built from a fixed text plus SourceName in
// parentheses when it is set.
void TDynamicsCrmExportHelper::LoadStandardSettings() {
  TDynamicsCrmExportConfiguration& c = *Configuration;
  Connection->SplitMarketingLists(c.MarketingLists->Text, &AccountLists, &ContactLists, &LeadLists, nullptr);
  CreateOpportunities = c.CreateOpportunities->Value;
  OpportunityTopic = c.OpportunityTopic->Value;
  if (CreateOpportunities && Trim(OpportunityTopic).empty())
    OpportunityTopic = "Velmora " + (SourceName.empty() ? std::string() : "(" + SourceName + ") ") + "Export";
  const std::string mode = c.ContactExportMode->GetAsString();
  ContactExportMode = SameText(mode, "Leads") ? cmLeads : SameText(mode, "Auto") ? cmAuto : cmContacts;
  LeadTopic = c.LeadTopic->Value;
  const std::string policy = c.MergePolicy->GetAsString();
  MergePolicy = SameText(policy, "NoCheck")        ? mpNoCheck
                : SameText(policy, "KeepExisting") ? mpKeepExisting
                : SameText(policy, "Overwrite")    ? mpOverwrite
                                                   : mpCreateNew;
}

void TDynamicsCrmExportHelper::LoadOrvantSettings() {
  OrvantPluginMode = true;
  OrvantPlanId = Configuration->OrvantPluginPlan->Value;
  OrvantExportContacts = Configuration->OrvantPluginExportContacts->Value;
}

// Creates the counters on the first call and clears them after that; CreateEntity and UpdateEntity
// dereference them, so this must run before any export.
void TDynamicsCrmExportHelper::ResetStats() {
  if (!Updated) Updated = std::make_unique<TDynamicsCrmOperationStats>();
  if (!Created) Created = std::make_unique<TDynamicsCrmOperationStats>();
  Updated->Clear();
  Created->Clear();
}

// A section whose counter is missing or empty is logged as "none"; otherwise each kind is logged
// in case-insensitive order with its count.
void TDynamicsCrmExportHelper::WriteStatistics() {
  if (!Logging) return;
  Log->WriteBlankLines(1);
  Log->LogHeading("Export session statistics");
  Log->Indent();
  const std::pair<const char*, TDynamicsCrmOperationStats*> sections[] = {{"created", Created.get()},
                                                                          {"updated", Updated.get()}};
  for (const auto& [name, stats] : sections) {
    if (!stats || stats->Count() == 0) {
      Log->Log(std::string("Entities that were ") + name + ": none");
      continue;
    }
    Log->Log(std::string("Entities that were ") + name);
    for (int i = 0; i < stats->Count(); ++i) {
      std::string kind;
      int count = 0;
      stats->GetItem(i, kind, count);
      Log->Log("\t" + kind + ": " + std::to_string(count));
    }
  }
  Log->Log("");
  Log->Outdent();
}

void TDynamicsCrmExportHelper::LogSessionEnd(bool Canceled) {
  if (!Logging) return;
  Log->Log(Canceled ? "Export session canceled by user" : "End of export session.");
  Log->Log("");
  Log->Log(std::string(49, '*'));
}

// ---- Matching ----

std::unique_ptr<TElement> TDynamicsCrmExportHelper::RunFetch(const std::string& FetchXml) {
  // The fetch result is the service's own XML document, parsed here without the upper-casing of
  // ReadReply; the lookups below use the service's lower-case names such as "result" and
  // "accountid".
  return ParseXMLString(Connection->GetService().Fetch(FetchXml), 0);
}

void TDynamicsCrmExportHelper::LogUsingExisting(const std::string& Kind, const std::string& Attributes,
                                                const std::string& Id, const std::string& Value) {
  if (!Logging) return;
  Log->Log("Using existing " + Kind + " with " + Attributes + " of " + Value);
  if (!Id.empty()) {
    Log->Indent();
    Log->Log("ID = " + Id);
    Log->Outdent();
  }
}

// Update is cleared before each candidate, so values merged from a rejected candidate never reach
// the accepted one. The first candidate accepted supplies the Id.
bool TDynamicsCrmExportHelper::FirstMatchingAccount(const std::string& FetchXml, TDynamicsCrmContactNode& Node,
                                                    TAccountUpdateNode& Update, std::string& Id) {
  std::unique_ptr<TElement> root = RunFetch(FetchXml);
  for (TElement* candidate = root->FindFirst("result"); candidate; candidate = root->FindNext()) {
    Update.Clear();
    if (CheckAccountCandidate(*candidate, Node, Update)) {
      Id = candidate->GetChildText("accountid");
      return true;
    }
  }
  return false;
}

bool TDynamicsCrmExportHelper::FirstMatchingPerson(const std::string& FetchXml, TDynamicsCrmContactNode& Node,
                                                   TPersonUpdateNode& Update, std::string& Id, bool Lead) {
  std::unique_ptr<TElement> root = RunFetch(FetchXml);
  for (TElement* candidate = root->FindFirst("result"); candidate; candidate = root->FindNext()) {
    Update.Clear();
    if (CheckPersonCandidate(*candidate, Node, Update, Lead)) {
      Id = candidate->GetChildText(Lead ? "leadid" : "contactid");
      return true;
    }
  }
  return false;
}

// There is no search under mpNoCheck or without a company name. URL variants are tried first and
// then the exact name, each returning up to five candidates. For a reference-only contact only
// websiteurl is fetched besides the id, so no address, phone or e-mail is merged.
bool TDynamicsCrmExportHelper::FindAccount(TDynamicsCrmContactNode& Node, std::string& Id, TAccountUpdateNode& Update) {
  Id.clear();
  if (MergePolicy == mpNoCheck || Node.CompanyName.empty()) return false;
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const std::string website = contact->Get_Website();
  std::string stock;
  GetStockSymbol(contact, stock);
  std::vector<std::string> attributes;
  if (!website.empty()) attributes.push_back("websiteurl");
  if (contact->Get_ReferenceOnly() == 0) {
    AddAddressAndPhoneAttributes(Node, attributes);
    if (!contact->Get_SIC().empty()) attributes.push_back("sic");
    if (!stock.empty()) attributes.push_back("tickersymbol");
    AddEmailAttributes(Node, attributes);
  }
  if (!website.empty()) {
    const std::vector<std::string> urls = AccountURLVariants(website);
    if (!urls.empty()) {
      if (Logging) {
        Log->Log("Checking for the following URLs");
        Log->Indent();
        for (const std::string& url : urls) Log->Log(url);
        Log->Outdent();
      }
      if (FirstMatchingAccount(AccountFetchXml(attributes, urls, {}), Node, Update, Id)) {
        LogUsingExisting("Account", "websiteurl", Id, website);
        return true;
      }
    }
  }
  if (FirstMatchingAccount(AccountFetchXml(attributes, {}, Node.CompanyName), Node, Update, Id)) {
    LogUsingExisting("Account", "name", Id, Node.CompanyName);
    return true;
  }
  // A failed search leaves Id empty, which the caller takes as the sign to create a record.
  Id.clear();
  return false;
}

// A search needs a last name, plus a first name for leads, or a first name or name prefix for
// contacts. A contact is looked for only under its company's CrmId, which exists only because
// companies are exported before people; without it no search is made.
bool TDynamicsCrmExportHelper::FindPerson(TDynamicsCrmContactNode& Node, bool Lead, std::string& Id,
                                          TPersonUpdateNode& Update) {
  Id.clear();
  if (MergePolicy == mpNoCheck || Node.LastName.empty()) return false;
  if (Lead && Node.FirstName.empty()) return false;
  if (!Lead && Node.FirstName.empty() && Node.NamePrefix.empty()) return false;
  TDynamicsCrmContactNode* company = Node.Company();
  std::string key;
  if (Lead)
    key = company && !company->CompanyName.empty() ? company->CompanyName : Node.CompanyName;
  else
    key = company ? company->CrmId : std::string();
  if (key.empty()) return false;

  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  std::vector<std::string> attributes = {"salutation", "firstname", "middlename", "lastname"};
  AddAddressAndPhoneAttributes(Node, attributes);
  if (!Node.Mobile.empty()) attributes.push_back("mobilephone");
  if (!Node.Pager.empty()) attributes.push_back("pager");
  if (!contact->Get_Website().empty()) attributes.push_back("websiteurl");
  AddEmailAttributes(Node, attributes);
  if (!contact->Get_Title().empty()) attributes.push_back("jobtitle");
  if (!Lead && !contact->Get_Department().empty()) attributes.push_back("department");

  // The CRM holds the names and a lead's company name cut to the lengths they are written with
  // (Set...Values): searched uncut, a longer value would never find the record again.
  if (Lead) key = Cut(key, 100);
  if (!FirstMatchingPerson(PersonFetchXml(Lead, attributes, Cut(Node.FirstName, 50), Cut(Node.LastName, 50), key), Node,
                           Update, Id, Lead)) {
    Id.clear();
    return false;
  }
  const bool first = !Node.FirstName.empty();
  const std::string names = first ? Node.FirstName + " " + Node.LastName : Node.LastName;
  const std::string byNames = first ? "firstname,lastname" : "lastname";
  if (Lead)
    LogUsingExisting("Lead", byNames + ",companyname", Id, names + " " + key);
  else
    LogUsingExisting("Contact", byNames, Id, names);
  return true;
}

bool TDynamicsCrmExportHelper::MergeAddress(TElement& Candidate, TDynamicsCrmContactNode& Node, TUpdateNode& Update) {
  if (!Node.AddressFetched || !Node.FirstAddress) return false;
  IXELT1Adapter_Address* address = Node.FirstAddress.Get();
  bool empty = true;
  for (const char* name : kAddress1)
    if (!Candidate.GetChildText(name).empty()) empty = false;
  if (empty || MergePolicy == mpOverwrite) {
    Update.SetAddress1(address);
    return false;
  }
  if (MergePolicy == mpKeepExisting) return false;
  auto equalOrOneEmpty = [](const std::string& a, const std::string& b) {
    return a.empty() || b.empty() || SameLooseText(a, b);
  };
  if (!SameLooseText(Candidate.GetChildText("address1_city"), address->Get_City())) return true;
  if (!SameLooseText(Candidate.GetChildText("address1_stateorprovince"), address->Get_State())) return true;
  if (!equalOrOneEmpty(Candidate.GetChildText("address1_postalcode"), address->Get_Zip())) return true;
  if (!equalOrOneEmpty(Candidate.GetChildText("address1_country"), address->Get_Country())) return true;
  const std::string line1 = address->Get_Line1(), theirs = Candidate.GetChildText("address1_line1");
  if (line1.empty() || SameLooseText(theirs, line1)) return false;
  if (theirs.empty()) {
    Update.Address1Line1 = line1;
    Update.Address1Line2 = address->Get_Line2();
    return false;
  }
  return true;
}

// Never rejects a candidate. Numbers compare by digits, and new ones fill the slots after the
// stored count: with "555-0100" stored, Phone1 "(555) 0100" is skipped and Phone2 "555-0200" goes
// to Telephone2. Fax, mobile and pager are written only where the CRM's value is empty.
bool TDynamicsCrmExportHelper::MergePhones(TElement& Candidate, TDynamicsCrmContactNode& Node, TUpdateNode& Update) {
  if (Node.PhonesFetched) {
    std::vector<std::string> existing;
    for (const char* name : {"telephone1", "telephone2", "telephone3"}) {
      const std::string value = Candidate.GetChildText(name);
      if (!value.empty()) existing.push_back(Digits(value));
    }
    std::string* slots[3] = {&Update.Telephone1, &Update.Telephone2, &Update.Telephone3};
    // taken also counts numbers that found no slot, so a fourth number is dropped rather than
    // placed.
    int taken = static_cast<int>(existing.size());
    for (const std::string* phone : {&Node.Phone1, &Node.Phone2, &Node.Phone3}) {
      if (phone->empty()) continue;
      if (std::find(existing.begin(), existing.end(), Digits(*phone)) != existing.end()) continue;
      if (std::string* slot = NextSlot(slots, taken)) *slot = *phone;
      ++taken;
    }
  }
  if (!Node.Fax.empty() && Candidate.GetChildText("fax").empty()) Update.Fax = Node.Fax;
  if (auto* person = dynamic_cast<TPersonUpdateNode*>(&Update)) {
    if (!Node.Mobile.empty() && Candidate.GetChildText("mobilephone").empty()) person->MobilePhone = Node.Mobile;
    if (!Node.Pager.empty() && Candidate.GetChildText("pager").empty()) person->Pager = Node.Pager;
  }
  return false;
}

// Works like MergePhones, but compares whole addresses with SameText instead of digits.
bool TDynamicsCrmExportHelper::MergeEmails(TElement& Candidate, TDynamicsCrmContactNode& Node, TUpdateNode& Update) {
  if (!Node.EmailsFetched) return false;
  std::vector<std::string> existing;
  for (const char* name : {"emailaddress1", "emailaddress2", "emailaddress3"}) {
    const std::string value = Candidate.GetChildText(name);
    if (!value.empty()) existing.push_back(value);
  }
  std::string* slots[3] = {&Update.Email1, &Update.Email2, &Update.Email3};
  int taken = static_cast<int>(existing.size());
  for (const std::string* email : {&Node.Email1, &Node.Email2, &Node.Email3}) {
    if (email->empty()) continue;
    if (std::any_of(existing.begin(), existing.end(), [&](const std::string& e) { return SameText(e, *email); }))
      continue;
    if (std::string* slot = NextSlot(slots, taken)) *slot = *email;
    ++taken;
  }
  return false;
}

// A candidate without an id, or with a conflicting address, is rejected. SIC, website and ticker
// are written when the CRM's value is empty, or always under mpOverwrite.
bool TDynamicsCrmExportHelper::CheckAccountCandidate(TElement& Candidate, TDynamicsCrmContactNode& Node,
                                                     TAccountUpdateNode& Update) {
  if (Candidate.GetChildText("accountid").empty()) return false;
  if (MergeAddress(Candidate, Node, Update)) return false;
  MergePhones(Candidate, Node, Update);
  MergeEmails(Candidate, Node, Update);
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const bool overwrite = MergePolicy == mpOverwrite;
  const std::string sic = contact->Get_SIC(), website = contact->Get_Website();
  std::string stock;
  GetStockSymbol(contact, stock);
  if (!sic.empty() && (overwrite || Candidate.GetChildText("sic").empty())) Update.Sic = sic;
  if (!website.empty() && (overwrite || Candidate.GetChildText("websiteurl").empty()))
    Update.WebSite = EnsureURLScheme(website);
  if (!stock.empty() && (overwrite || Candidate.GetChildText("tickersymbol").empty())) Update.TickerSymbol = stock;
  return true;
}

// A middle name in both records that differs rejects the candidate; one missing in the CRM is
// filled. The salutation only fills an empty value, even under mpOverwrite.
bool TDynamicsCrmExportHelper::CheckPersonCandidate(TElement& Candidate, TDynamicsCrmContactNode& Node,
                                                    TPersonUpdateNode& Update, bool Lead) {
  if (Candidate.GetChildText(Lead ? "leadid" : "contactid").empty()) return false;
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  const std::string middle = contact->Get_MiddleName();
  if (!middle.empty()) {
    const std::string theirs = Candidate.GetChildText("middlename");
    if (theirs.empty())
      Update.MiddleName = middle;
    else if (!SameLooseText(theirs, middle))
      return false;
  }
  const std::string prefix = contact->Get_NamePrefix();
  if (!prefix.empty() && Candidate.GetChildText("salutation").empty()) Update.Salutation = prefix;
  if (MergeAddress(Candidate, Node, Update)) return false;
  MergePhones(Candidate, Node, Update);
  MergeEmails(Candidate, Node, Update);
  const bool overwrite = MergePolicy == mpOverwrite;
  const std::string title = contact->Get_Title(), website = contact->Get_Website();
  if (!title.empty() && (overwrite || Candidate.GetChildText("jobtitle").empty())) Update.JobTitle = title;
  if (!website.empty() && (overwrite || Candidate.GetChildText("websiteurl").empty()))
    Update.WebSite = EnsureURLScheme(website);
  if (auto* c = dynamic_cast<TContactUpdateNode*>(&Update)) {
    const std::string department = contact->Get_Department();
    if (!department.empty() && (overwrite || Candidate.GetChildText("department").empty()))
      c->Department = department;
  }
  return true;
}

// ---- Writing ----

void TDynamicsCrmExportHelper::SetAccountValues(TDynamicsCrmEntity& Entity, const TAccountUpdateNode& U) {
  // Address fields are cut to 50 bytes (postal code 20). The employee count is written only when
  // it is a whole number above zero, and revenue as money only when MoneyTextOf produced a value.
  SetBothAddresses(Entity, U);
  Entity.SetLimited("telephone1", U.Telephone1, 50);
  Entity.SetLimited("telephone2", U.Telephone2, 50);
  Entity.SetLimited("telephone3", U.Telephone3, 50);
  Entity.SetLimited("fax", U.Fax, 50);
  Entity.SetLimited("emailaddress1", U.Email1, 100);
  Entity.SetLimited("emailaddress2", U.Email2, 100);
  Entity.SetLimited("emailaddress3", U.Email3, 100);
  Entity.SetLimited("sic", U.Sic, 20);
  Entity.SetLimited("websiteurl", U.WebSite, 200);
  Entity.SetLimited("tickersymbol", U.TickerSymbol, 10);
  Entity.SetLimited("description", U.Description, 2000);
  int32_t employees = 0;
  if (IsWholeNumberAboveZero(U.NumberOfEmployees, employees)) Entity.SetNumber("numberofemployees", employees);
  if (!U.Revenue.empty()) Entity.SetMoney("revenue", U.Revenue);
}

// Department is null for leads, which have no department field; the caller adds any
// entity-specific fields after these.
void TDynamicsCrmExportHelper::SetPersonValues(TDynamicsCrmEntity& Entity, const TPersonUpdateNode& U,
                                               const std::string* Department) {
  Entity.SetLimited("firstname", U.FirstName, 50);
  Entity.SetLimited("lastname", U.LastName, 50);
  Entity.SetLimited("middlename", U.MiddleName, 50);
  Entity.SetLimited("salutation", U.Salutation, 100);
  Entity.SetLimited("jobtitle", U.JobTitle, 100);
  if (Department) Entity.SetLimited("department", *Department, 100);
  Entity.SetLimited("description", U.Description, 2000);
  SetBothAddresses(Entity, U);
  Entity.SetLimited("telephone1", U.Telephone1, 50);
  Entity.SetLimited("telephone2", U.Telephone2, 50);
  Entity.SetLimited("telephone3", U.Telephone3, 50);
  Entity.SetLimited("fax", U.Fax, 50);
  Entity.SetLimited("mobilephone", U.MobilePhone, 50);
  Entity.SetLimited("pager", U.Pager, 50);
  Entity.SetLimited("emailaddress1", U.Email1, 100);
  Entity.SetLimited("emailaddress2", U.Email2, 100);
  Entity.SetLimited("emailaddress3", U.Email3, 100);
  Entity.SetLimited("websiteurl", U.WebSite, 100);
}

void TDynamicsCrmExportHelper::SetContactValues(TDynamicsCrmEntity& Entity, const TContactUpdateNode& U) {
  SetPersonValues(Entity, U, &U.Department);
}

void TDynamicsCrmExportHelper::SetLeadValues(TDynamicsCrmEntity& Entity, const TLeadUpdateNode& U) {
  SetPersonValues(Entity, U, nullptr);
  Entity.SetLimited("companyname", U.CompanyName, 100);
}

// Always returns true. Accounts and opportunities show their name, contacts and leads "first last"
// or the last name alone, and the id is appended when a key property holds one: an update of
// contact Ann Lee with key X shows "Ann Lee X".
bool TDynamicsCrmExportHelper::DescribeEntity(const TDynamicsCrmEntity& Entity, std::string& Kind,
                                              std::string& Display) const {
  Display.clear();
  std::string idName;
  if (Entity.Name == "account" || Entity.Name == "opportunity") {
    Kind = Entity.Name == "account" ? "Account" : "Opportunity";
    Display = Entity.Text("name");
  } else if (Entity.Name == "contact" || Entity.Name == "lead") {
    Kind = Entity.Name == "contact" ? "Contact" : "Lead";
    const std::string first = Entity.Text("firstname"), last = Entity.Text("lastname");
    Display = first.empty() ? last : first + " " + last;
  } else {
    Kind = "DynamicEntity";
    return true;
  }
  const std::string id = Entity.Text(Entity.Name + "id");
  if (!id.empty()) Display = Display.empty() ? id : Display + " " + id;
  return true;
}

// The entity is logged before the call, so a failing create can still be told in the log; the
// counter grows only after the service returned an id.
std::string TDynamicsCrmExportHelper::CreateEntity(const TDynamicsCrmEntity& Entity) {
  std::string kind, display;
  const bool known = DescribeEntity(Entity, kind, display);
  const bool logged = Logging && known;
  if (logged) Log->Log("Creating " + kind + ": " + display);
  const std::string id = Connection->GetService().Create(Entity.GetXML());
  if (logged) {
    Log->Indent();
    Log->Log("New " + kind + " ID = " + id);
    Log->Outdent();
  }
  Created->Increment(kind);
  return id;
}

void TDynamicsCrmExportHelper::UpdateEntity(const TDynamicsCrmEntity& Entity) {
  std::string kind, display;
  const bool known = DescribeEntity(Entity, kind, display);
  if (Logging && known) Log->Log("Updating " + kind + ": " + display);
  Connection->GetService().Update(Entity.GetXML());
  Updated->Increment(kind);
}

// Nothing is sent when the merge left no value to change; otherwise the key property comes first,
// followed by the values SetValues adds.
void TDynamicsCrmExportHelper::UpdateFoundEntity(const std::string& Name, const std::string& Id,
                                                 const TUpdateNode& Found,
                                                 const std::function<void(TDynamicsCrmEntity&)>& SetValues) {
  if (Found.CountValues() <= 0) return;
  TDynamicsCrmEntity entity(Name);
  entity.SetKey(Name + "id", Id);
  SetValues(entity);
  UpdateEntity(entity);
}

// Adds the record to a marketing list through an AddMemberListRequest Execute; the fields are
// escaped by TextElement.
void TDynamicsCrmExportHelper::AddListMember(const std::string& RecordId, const std::string& ListId) {
  Connection->GetService().Execute("AddMemberListRequest",
                                   CrmSdk::TextElement("EntityId", RecordId) + CrmSdk::TextElement("ListId", ListId));
}

// With no default currency, no currency lookup is added.
void TDynamicsCrmExportHelper::CurrencyLookup(TDynamicsCrmEntity& Entity) const {
  if (!DefaultCurrency.empty()) Entity.SetLookup("transactioncurrencyid", "transactioncurrency", DefaultCurrency);
}

// A found account is updated only with what the merge decided; a new one gets every value, with
// CommonAddress as a fallback address. Created marks it so that ExportContact can set its primary
// contact, and a new account gets an opportunity when configured. Found and new accounts alike are
// added to the account lists.
void TDynamicsCrmExportHelper::ExportAccount(TDynamicsCrmContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  TAccountUpdateNode found;
  std::string id;
  if (FindAccount(Node, id, found)) {
    Node.CrmId = id;
    UpdateFoundEntity("account", id, found, [&](TDynamicsCrmEntity& account) { SetAccountValues(account, found); });
  } else {
    Node.Created = true;
    TDynamicsCrmEntity account("account");
    account.SetString("name", Node.CompanyName);
    TAccountUpdateNode values;
    values.CopyPhones(Node);
    values.SetEmails(Node);
    values.SetAddresses(contact, Node.CommonAddress.Get());
    values.Sic = contact->Get_SIC();
    values.WebSite = EnsureURLScheme(contact->Get_Website());
    values.Description = Node.Description;
    std::string employees;
    GetEmployees(contact, employees);
    ExtractWholeNumber(employees, values.NumberOfEmployees);
    values.Revenue = ParseMoneyText(contact);
    GetStockSymbol(contact, values.TickerSymbol);
    SetAccountValues(account, values);
    CurrencyLookup(account);
    Node.CrmId = CreateEntity(account);
    if (CreateOpportunities) {
      TDynamicsCrmEntity opportunity("opportunity");
      opportunity.SetString("name", OpportunityTopic);
      opportunity.SetCustomer("customerid", "account", Node.CrmId);
      CurrencyLookup(opportunity);
      CreateEntity(opportunity);
    }
  }
  for (const std::string& list : AccountLists) AddListMember(Node.CrmId, list);
}

void TDynamicsCrmExportHelper::ExportContact(TDynamicsCrmContactNode& Node) {
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  TContactUpdateNode found;
  std::string id;
  if (FindPerson(Node, false, id, found)) {
    Node.CrmId = id;
    UpdateFoundEntity("contact", id, found, [&](TDynamicsCrmEntity& entity) { SetContactValues(entity, found); });
  } else {
    Node.Created = true;
    TDynamicsCrmEntity entity("contact");
    TDynamicsCrmContactNode* company = Node.Company();
    // The parent link is set only when the company was exported and has an id.
    if (company && !company->CrmId.empty()) entity.SetCustomer("parentcustomerid", "account", company->CrmId);
    std::string last = contact->Get_LastName();
    // A blank last name is replaced, but a non-blank one is kept exactly as the contact holds it.
    if (Trim(last).empty()) last = "Unspecified";
    TContactUpdateNode values;
    values.FillFromNode(Node);
    values.LastName = last;
    values.Department = contact->Get_Department();
    SetContactValues(entity, values);
    CurrencyLookup(entity);
    Node.CrmId = CreateEntity(entity);
    // The only person of a newly created account becomes its primary contact, through a separate
    // update of that account.
    if (Node.SolePerson && company && company->Created) {
      TDynamicsCrmEntity account("account");
      account.SetKey("accountid", company->CrmId);
      account.SetLookup("primarycontactid", "contact", Node.CrmId);
      UpdateEntity(account);
    }
  }
  if (!Node.CrmId.empty())
    for (const std::string& list : ContactLists) AddListMember(Node.CrmId, list);
}

// The company name falls back from the node to its company and then to "Unspecified". The lead
// subject is LeadTopic, and lists are joined only when a CrmId exists.
void TDynamicsCrmExportHelper::ExportLead(TDynamicsCrmContactNode& Node) {
  TLeadUpdateNode found;
  std::string id;
  if (FindPerson(Node, true, id, found)) {
    Node.CrmId = id;
    UpdateFoundEntity("lead", id, found, [&](TDynamicsCrmEntity& entity) { SetLeadValues(entity, found); });
  } else {
    Node.Created = true;
    TDynamicsCrmContactNode* company = Node.Company();
    std::string companyName = Node.CompanyName;
    if (companyName.empty() && company) companyName = company->CompanyName;
    if (companyName.empty()) companyName = "Unspecified";
    TDynamicsCrmEntity entity("lead");
    entity.SetLimited("companyname", companyName, 100);
    entity.SetString("subject", LeadTopic);
    std::string last = Node.LastName;
    if (Trim(last).empty()) last = "Unspecified";
    TLeadUpdateNode values;
    values.FillFromNode(Node);
    // A company sent as a lead is searched with the first name "Unspecified": it is written
    // with it too, so that the next export finds it instead of adding it again.
    if (values.FirstName.empty()) values.FirstName = Node.FirstName;
    values.LastName = last;
    SetLeadValues(entity, values);
    CurrencyLookup(entity);
    Node.CrmId = CreateEntity(entity);
  }
  if (!Node.CrmId.empty())
    for (const std::string& list : LeadLists) AddListMember(Node.CrmId, list);
}

// Setting both names makes FindPerson's lead check pass, and makes the written lead match the next
// search for it.
void TDynamicsCrmExportHelper::ExportCompanyAsLead(TDynamicsCrmContactNode& Node) {
  Node.FirstName = "Unspecified";
  Node.LastName = "Unspecified";
  ExportLead(Node);
}

// Under cmAuto, a person without a company becomes a lead and one with a company becomes a
// contact.
void TDynamicsCrmExportHelper::ExportPerson(TDynamicsCrmContactNode& Node) {
  if (ContactExportMode == cmLeads || (ContactExportMode == cmAuto && !Node.Company()))
    ExportLead(Node);
  else
    ExportContact(Node);
}

namespace dynamics_orvant {

// At most Length characters of a UTF-8 text (the CRM counts characters, not bytes).
std::string CutCharacters(const std::string& Text, std::size_t Length) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // Continuation bytes (10xxxxxx) do not count, so the cut always falls before a lead byte:
    // "héllo" cut to 2 gives "hé", three bytes.
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) continue;
    if (count++ == Length) return Text.substr(0, i);
  }
  return Text;
}

// A score of 0 or more, trimmed; false for anything else.
bool ReadScore(const std::string& Text, int32_t& Value) {
  const std::string t = Trim(Text);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), Value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size() && Value >= 0;
}

void AddText(TDynamicsCrmEntity& Entity, const TDynamicsCrmOrvantPluginEntityInfo& Info, const char* Name,
             const std::string& Value) {
  // Empty values add no property, so the created record leaves those attributes unset.
  if (!Value.empty()) Entity.Properties.push_back(MakeStringProperty(Info.AttributeName(Name, true), Value));
}

void AddLookup(TDynamicsCrmEntity& Entity, const TDynamicsCrmOrvantPluginEntityInfo& Info, const char* Name,
               const std::string& Id) {
  if (!Id.empty()) Entity.Properties.push_back(MakeLookupProperty(Info.AttributeName(Name, true), Id));
}

}  // namespace dynamics_orvant

// Always creates a new record, with no search. Its address comes from the first address or the
// company's common one, the telephone is Phone1, and DUNS and industry are trimmed.
void TDynamicsCrmExportHelper::ExportOrvantCompany(TDynamicsCrmContactNode& Node) {
  using namespace dynamics_orvant;
  const TDynamicsCrmOrvantPluginEntityInfo& info = *Connection->OrvantPluginInfo->CompanyEntity;
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  TDynamicsCrmEntity entity(info.FullName);
  AddText(entity, info, "name", Node.CompanyName);
  AddLookup(entity, info, "planid", OrvantPlanId);
  AddText(entity, info, "url", URLNormalizer->Normalize(contact->Get_Website()));
  if (IXELT1Adapter_Address* a = Node.FirstAddress ? Node.FirstAddress.Get() : Node.CommonAddress.Get()) {
    AddText(entity, info, "address_line1", a->Get_Line1());
    AddText(entity, info, "address_line2", a->Get_Line2());
    AddText(entity, info, "address_city", a->Get_City());
    AddText(entity, info, "address_stateorprovince", a->Get_State());
    AddText(entity, info, "address_postalcode", a->Get_Zip());
  }
  AddText(entity, info, "telephone", Node.Phone1);
  AddText(entity, info, "sic", contact->Get_SIC());
  std::string duns, industry;
  GetDUNS(contact, duns);
  GetIndustry(contact, industry);
  AddText(entity, info, "duns", Trim(duns));
  AddText(entity, info, "industry", Trim(industry));
  if (Logging) Log->Log("Exporting company record " + Node.CompanyName);
  Node.CrmId = CreateDynamicEntity(entity);
  if (Logging) {
    Log->Indent();
    Log->Log("(success) ID = " + Node.CrmId);
    Log->Outdent();
  }
}

// Returns false, writing nothing, when the person's company has no CrmId. The two telephones are
// the first two non-empty numbers of Phone1, Phone2 and Mobile, and an accepted score is written
// to both score and basescore.
bool TDynamicsCrmExportHelper::ExportOrvantPerson(TDynamicsCrmContactNode& Node) {
  using namespace dynamics_orvant;
  TDynamicsCrmContactNode* company = Node.Company();
  if (!company || company->CrmId.empty()) return false;
  const TDynamicsCrmOrvantPluginEntityInfo& info = *Connection->OrvantPluginInfo->LeadEntity;
  IXELT1Adapter_Contact* contact = Node.Contact.Get();
  TDynamicsCrmEntity entity(info.FullName);
  AddLookup(entity, info, "parentcompanyid", company->CrmId);
  AddText(entity, info, "bio", contact->Get_Biography());
  const std::string companyName = Node.CompanyName.empty() ? company->CompanyName : Node.CompanyName;
  AddText(entity, info, "companyname", companyName);
  AddText(entity, info, "email", Node.Email1);
  AddText(entity, info, "firstname", Node.FirstName);
  AddText(entity, info, "middlename", Node.MiddleName);
  AddText(entity, info, "lastname", Node.LastName);
  const std::string fullName = contact->Get_FullName();
  AddText(entity, info, "fullname", fullName);
  AddText(entity, info, "jobtitle", contact->Get_Title());
  std::vector<std::string> phones;
  for (const std::string* p : {&Node.Phone1, &Node.Phone2, &Node.Mobile})
    if (!p->empty()) phones.push_back(*p);
  AddText(entity, info, "telephone1", phones.size() > 0 ? phones[0] : std::string());
  AddText(entity, info, "telephone2", phones.size() > 1 ? phones[1] : std::string());
  int32_t score = 0;
  if (ReadScore(Node.Score, score)) {
    entity.Properties.push_back(MakeCrmNumberProperty(info.AttributeName("score", true), score));
    entity.Properties.push_back(MakeCrmNumberProperty(info.AttributeName("basescore", true), score));
  }
  if (Node.FirstAddress) {
    AddText(entity, info, "address1_city", Node.FirstAddress->Get_City());
    AddText(entity, info, "address1_stateorprovince", Node.FirstAddress->Get_State());
  }
  if (Logging)
    Log->Log("Exporting person record " + fullName +
             (companyName.empty() ? std::string() : " (Company = " + companyName + ")"));
  Node.CrmId = CreateDynamicEntity(entity);
  if (Logging) {
    Log->Indent();
    Log->Log("Success.  ID = " + Node.CrmId);
    Log->Outdent();
  }
  return true;
}

// Each attempt first cuts texts to the limits learned so far. A fault whose detail names a maximum
// length teaches a new limit and the create is tried again. There are at most one more attempt
// than there are properties: three properties allow four. Any other fault, or one past that count,
// is rethrown.
std::string TDynamicsCrmExportHelper::CreateDynamicEntity(TDynamicsCrmEntity& Entity) {
  std::size_t triesLeft = Entity.Properties.size();
  for (;;) {
    ApplyMaxLengths(Entity);
    CrmSdk::DynamicEntity dynamic;
    dynamic.Name = Entity.Name;
    PropertiesToArray(Entity.Properties, dynamic.Properties);
    try {
      std::unique_ptr<TElement> reply =
          Connection->GetService().Execute("CreateRequest", CrmSdk::TargetCreateDynamicXml(dynamic));
      TElement* response = CrmSdk::ResultElement(*reply);
      const std::string id = response ? response->GetChildText("ID") : std::string();
      // An answer without the new record's id made no record that can be told.
      if (IsBlank(id)) Connection->GetService().RaiseUnexpectedAnswer();
      return id;
    } catch (ERemotableException& e) {
      if (triesLeft == 0 || !LearnMaxLength(e.Detail)) throw;
      --triesLeft;
    }
  }
}

// Limits are keyed "entity.attribute" as LearnMaxLength stores them; only string properties are
// cut, by characters rather than bytes.
void TDynamicsCrmExportHelper::ApplyMaxLengths(TDynamicsCrmEntity& Entity) const {
  for (auto& p : Entity.Properties) {
    auto* text = dynamic_cast<CrmSdk::StringProperty*>(p.get());
    if (!text) continue;
    auto it = MaxLengths.find(Entity.Name + "." + text->Name);
    if (it != MaxLengths.end())
      text->Value = dynamics_orvant::CutCharacters(text->Value, static_cast<std::size_t>(it->second));
  }
}

// Returns false when the detail holds no readable max-length fault; a later fault for the same
// attribute replaces its limit.
bool TDynamicsCrmExportHelper::LearnMaxLength(const std::string& FaultDetail) {
  std::string description, attribute, entity;
  int limit = 0;
  if (!ParseFaultDescription(FaultDetail, description)) return false;
  if (!ParseMaxLengthFault(description, attribute, entity, limit)) return false;
  MaxLengths[entity + "." + attribute] = limit;
  // Written whatever the logging switch says; a muted writer drops it.
  if (Log)
    Log->Log("*** Recovering from error;  max length of " + entity + "." + attribute + " is " +
             std::to_string(limit) + ".  Trying again.");
  return true;
}

// ---- The plug-in ----

TDynamicsCrmExporter::TDynamicsCrmExporter() = default;
TDynamicsCrmExporter::~TDynamicsCrmExporter() = default;

// The configuration must be a TDynamicsCrmExportConfiguration. SourceName is set before Connect
// because LoadStandardSettings uses it for the default opportunity topic, and the node list is
// built only once the connection succeeded.
void TDynamicsCrmExporter::BeginExport() {
  TExportPluginBase_XELT1::BeginExport();
  auto* configuration = dynamic_cast<TDynamicsCrmExportConfiguration*>(GetConfiguration());
  if (!configuration) RaiseInvalidSettingsType();
  Helper = LogWriter ? std::make_unique<TDynamicsCrmExportHelper>(LogWriter)
                     : std::make_unique<TDynamicsCrmExportHelper>();
  Helper->SourceName = GetSourceName();
  Helper->Configuration = configuration;
  Helper->Connect();
  BuildNodeList();
}

void TDynamicsCrmExporter::BuildNodeList() {
  NodeList = std::make_unique<TMidContactList>();
  // The factory makes every node a TDynamicsCrmContactNode, which the static_casts in ExportAll
  // rely on.
  NodeList->NodeClass = &CreateMidContactNodeOf<TDynamicsCrmContactNode>;
  NodeList->Build(AdapterList.Get());
}

void TDynamicsCrmExporter::FinishExport() {
  // The nodes are released before the helper, then the base class finishes.
  NodeList.reset();
  Helper.reset();
  TExportPluginBase_XELT1::FinishExport();
}

void TDynamicsCrmExporter::ExportAll() {
  Position = 0;
  ReportStage(esExporting, true);
  if (!NodeList || NodeList->AllNodes.empty()) return;
  TDynamicsCrmExportHelper& h = *Helper;
  // Every node is prepared before any description is built or anything is exported, so each node's
  // names, phones and addresses are ready when its company or people read them.
  for (const auto& node : NodeList->AllNodes) PrepareContactNode(static_cast<TDynamicsCrmContactNode&>(*node));
  for (const auto& node : NodeList->AllNodes)
    BuildNodeDescription(static_cast<TDynamicsCrmContactNode&>(*node), h.Connection->CorporateMode);
  h.ResetStats();
  bool canceled = false;
  // These guards run on return, cancel or exception; statistics, declared last, are written before
  // the session-end line.
  struct TSessionEnd {
    TDynamicsCrmExportHelper& helper;
    bool& canceled;
    ~TSessionEnd() { helper.LogSessionEnd(canceled); }
  } sessionEnd{h, canceled};
  struct TStatistics {
    TDynamicsCrmExportHelper& helper;
    ~TStatistics() { helper.WriteStatistics(); }
  } statistics{h};

  for (TMidContactNode* n : NodeList->Companies) {
    auto& node = static_cast<TDynamicsCrmContactNode&>(*n);
    if (h.OrvantPluginMode) {
      h.ExportOrvantCompany(node);
      IncrementStat(stCompanies);
    } else if (h.ContactExportMode == cmLeads) {
      // Under cmLeads, a company with people is not exported itself; its people become leads
      // carrying its name.
      if (node.ChildCount == 0) {
        h.ExportCompanyAsLead(node);
        IncrementStat(stCompanies);
      }
    } else {
      h.ExportAccount(node);
      IncrementStat(stCompanies);
    }
    // Position counts every node visited, including companies skipped under cmLeads.
    SetStat(stPosition, ++Position);
    if (!CanContinue()) {
      canceled = true;
      return;
    }
  }
  // Checked again between the two passes, so a cancel is honoured before any person is exported.
  if (!CanContinue()) {
    canceled = true;
    return;
  }
  for (TMidContactNode* n : NodeList->People) {
    auto& node = static_cast<TDynamicsCrmContactNode&>(*n);
    if (h.OrvantPluginMode) {
      // Only people that were written count as exported.
      if (h.OrvantExportContacts && h.ExportOrvantPerson(node)) IncrementStat(stPeople);
    } else {
      h.ExportPerson(node);
      IncrementStat(stPeople);
    }
    SetStat(stPosition, ++Position);
    if (!CanContinue()) {
      canceled = true;
      return;
    }
  }
}

void TDynamicsCrmExporter::Execute() {
  try {
    ExportAll();
  } catch (ERemotableException& e) {
    // The fault's description is appended to the message, or, when it is a max-length fault, the
    // entity, attribute and limit; the same exception is then logged with its detail and rethrown.
    std::string description;
    if (ParseFaultDescription(e.Detail, description)) {
      std::string attribute, entity;
      int limit = 0;
      if (ParseMaxLengthFault(description, attribute, entity, limit))
        e.Message += "\r\n" + entity + "." + attribute + " max length = " + std::to_string(limit);
      else
        e.Message += "\r\n" + description;
    }
    if (Helper && Helper->Logging)
      Helper->Log->Log(std::string("ERROR: (") + e.ClassName() + ") " + e.Message + "\r\n" + e.Detail);
    throw;
  } catch (Exception& e) {
    if (Helper && Helper->Logging) Helper->Log->Log(std::string("ERROR: (") + e.ClassName() + ") " + e.Message);
    throw;
  }
}
