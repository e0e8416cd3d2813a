/*
 * Scores an export sample against a fixed table of rules. Each Evaluate pass walks the adapter's
 * top-level contacts and their direct children, counts how often some property occurs, and hands
 * each count to the next table row, whose threshold decides pass or fail. Export runs the passes
 * in a fixed order, and that order, together with the order of AddNextRule calls inside each pass,
 * must match the row order of the rule table. FNextRow is the shared cursor, and running past the
 * table or stopping short of it throws. Results keeps the lines in table order, and RuleIndex is a
 * sortable view of them from which ReportText builds the text written to the configured file.
 */
#include "exporter/targets/files/Tova_SampleEvaluator.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "components/lexicons/zanPostalCodes.h"
#include "components/records/kvrVenues.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "exporter/core/AdapterWalk.h"
#include "exporter/core/ExtendedFieldSupport.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/targets/files/SampleEvaluatorRules.table.h"
#include "platform/classes.h"

namespace {

// The table cannot hold a few characters; it writes marks in their place.
std::string DecodeRuleText(std::string_view Text) {
  // At each position the marks are tried in this order, and the first match is replaced and
  // skipped over. So "a{sc}b" yields "a;b", while an unknown group such as "{x}" is copied
  // character by character.
  static constexpr struct {
    std::string_view Mark;
    char Character;
  } marks[] = {{"{q}", '"'}, {"{sc}", ';'}, {"{lb}", '['}, {"{rb}", ']'}};
  std::string result;
  for (size_t i = 0; i < Text.size();) {
    bool replaced = false;
    for (const auto& m : marks) {
      if (Text.substr(i, m.Mark.size()) == m.Mark) {
        result += m.Character;
        i += m.Mark.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) result += Text[i++];
  }
  return result;
}

// Present accepts any text, even spaces; Populated needs something left after TrimView, so " " is
// present but not populated.
bool Present(const std::string& Text) { return !Text.empty(); }
bool Populated(const std::string& Text) { return !TrimView(Text).empty(); }

bool HasWebsitePrefix(std::string_view Website) {
  return StartsWithText("http://", Website, false) || StartsWithText("https://", Website, false);
}

// Only these three spellings count, after trimming and upper-casing, so " usa " matches and
// "U.S.A." does not.
bool IsUSCountry(std::string_view Country) {
  const std::string c = UpperCase(Trim(Country));
  return c == "US" || c == "USA" || c == "UNITED STATES";
}

// Only the start of the line is tested, so a box number written later in the line is not counted.
bool IsPOBoxLine(std::string_view Line) {
  return StartsWithText("p.o", Line, false) || StartsWithText("po b", Line, false) ||
         StartsWithText("box ", Line, false);
}

// 1 for "NO" (N, F, 0), 2 for "YES" (Y, T, 1-9), 0 for anything else; empty counts nowhere.
int YesNoReading(std::string_view Value) {
  // Examples: "" or "   " give 0, "no" gives 1, "true" or "7" give 2, and "maybe" gives 0.
  const std::string v = UpperCase(Trim(Value));
  if (v.empty()) return 0;
  const char c = v[0];
  if (c == 'N' || c == 'F' || c == '0') return 1;
  if (c == 'Y' || c == 'T' || (c >= '1' && c <= '9')) return 2;
  return 0;
}

// A contact without an email list counts as having zero emails.
int32_t EmailCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_EmailList> list = Contact->EmailList();
  return list ? list->Count() : 0;
}

int32_t AddressCount(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_AddressList> list = Contact->AddressList();
  return list ? list->Count() : 0;
}

// Collects the walk's addresses into TInterfaceRef holders, so callers get a vector they can size
// and loop over after the walk.
std::vector<TInterfaceRef<IXELT1Adapter_Address>> Addresses(IXELT1Adapter_Contact* Contact) {
  std::vector<TInterfaceRef<IXELT1Adapter_Address>> result;
  ForEachAdapterAddress(Contact, [&](IXELT1Adapter_Address* Address) { result.push_back(Address); });
  return result;
}

std::vector<TInterfaceRef<IXELT1Adapter_Phone>> Phones(IXELT1Adapter_Contact* Contact) {
  std::vector<TInterfaceRef<IXELT1Adapter_Phone>> result;
  ForEachAdapterPhone(Contact, [&](IXELT1Adapter_Phone* Phone) { result.push_back(Phone); });
  return result;
}

std::vector<IXELT1Adapter_ContactRef> Items(IXELT1Adapter_ContactList* List) {
  std::vector<IXELT1Adapter_ContactRef> result;
  ForEachAdapterContact(List, [&](IXELT1Adapter_Contact* Contact) { result.push_back(Contact); });
  return result;
}

// Only direct children are returned, and no pass here looks deeper than the children of top-level
// contacts.
std::vector<IXELT1Adapter_ContactRef> Children(IXELT1Adapter_Contact* Contact) {
  TInterfaceRef<IXELT1Adapter_ContactList> list = Contact->ContactList();
  return Items(list.Get());
}

// Parent lets the phone pass compare a child with its top-level contact.
struct TVisit {
  IXELT1Adapter_ContactRef Contact;
  IXELT1Adapter_Contact* Parent;  // the top-level contact of a child; null at the top level
};

// Every top-level contact, each followed by its children.
std::vector<TVisit> Everyone(IXELT1Adapter_ContactList* List) {
  std::vector<TVisit> result;
  for (const IXELT1Adapter_ContactRef& top : Items(List)) {
    result.push_back({top, nullptr});
    for (const IXELT1Adapter_ContactRef& child : Children(top.Get())) result.push_back({child, top.Get()});
  }
  return result;
}

// Type 1 is the only company test. EvaluateChildCounts and the visit-based passes treat every
// other type as a person, while EvaluatePeople and the parentNone check accept only type 0.
bool IsCompany(IXELT1Adapter_Contact* Contact) { return Contact->Get_ContactType() == 1; }

// Occurrences of one kind of value for the uniqueness rules; keys compared ignoring case.
class TOccurrences {
public:
  // Empty keys are ignored completely: a contact without a website, or a zip without digits, adds
  // neither to the total nor to any key.
  void Add(const std::string& Key) {
    if (Key.empty()) return;
    FTotal++;
    FCounts[UpperCase(Key)]++;
  }
  // The share of populated values whose key occurs at most Limit times, in whole percent.
  int32_t Percentage(int32_t Limit) const {
    if (FTotal == 0) return 0;
    int32_t keys = 0;
    for (const auto& [key, count] : FCounts)
      if (count <= Limit) keys++;
    return static_cast<int32_t>(static_cast<int64_t>(keys) * 100 / FTotal);
  }

private:
  int32_t FTotal = 0;
  std::map<std::string, int32_t> FCounts;
};

// Folds only ASCII a to z and compares bytes as unsigned, so characters above 127 sort after all
// ASCII. When one string is a prefix of the other, the shorter sorts first: "Abc" comes before
// "abcd".
bool LessIgnoringCase(const std::string& A, const std::string& B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; i++) {
    auto fold = [](char c) -> unsigned char {
      return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    };
    const unsigned char a = fold(A[i]), b = fold(B[i]);
    if (a != b) return a < b;
  }
  return A.size() < B.size();
}

}  // namespace

int32_t SampleEvaluatorRuleCount() { return SampleEvaluatorRulesCount; }

// Rows are numbered from 1. A row outside 1..count gives empty text here and a threshold of 0
// below.
std::string SampleEvaluatorRuleText(int32_t Row) {
  if (Row < 1 || Row > SampleEvaluatorRulesCount) return std::string();
  return DecodeRuleText(SampleEvaluatorRules[Row][0]);
}

int32_t SampleEvaluatorRuleThreshold(int32_t Row) {
  if (Row < 1 || Row > SampleEvaluatorRulesCount) return 0;
  // A threshold cell that StrToIntDef cannot read becomes 0, which every count meets.
  return StrToIntDef(SampleEvaluatorRules[Row][1], 0);
}

// Accepts one character, or one character and a period: "J" and "J." count, while "" and "Jo" do
// not.
bool IsNameInitial(std::string_view Text) {
  return Text.size() == 1 || (Text.size() == 2 && Text[1] == '.');
}

// Digits become '9' and spaces become '-' before the shape is compared. "12345 6789" becomes
// "99999-9999" and sets NineDigits, "12345" matches the five-digit shape, and "1234A" matches
// neither.
bool IsAmericanPostalCode(std::string_view Zip, bool& NineDigits) {
  NineDigits = false;
  if (Zip.size() != 5 && Zip.size() != 10) return false;
  std::string shape(Zip);
  for (char& c : shape) {
    if (c >= '0' && c <= '9') c = '9';
    else if (c == ' ') c = '-';
  }
  NineDigits = shape == "99999-9999";
  return NineDigits || shape == "99999";
}

std::string SampleWebsiteKey(std::string_view Website) {
  std::string key = RemovePrefix("http://", Website, false);
  key = RemovePrefix("https://", key, false);
  return UpperCase(key);
}

// Keeps only the digits: "(555) 123-4567" becomes "5551234567", and text without digits becomes
// empty, which TOccurrences ignores.
std::string SampleDigitsKey(std::string_view Text) {
  std::string key;
  for (char c : Text)
    if (c >= '0' && c <= '9') key += c;
  return key;
}

// Upper-cases the line and turns each run of characters other than A-Z and 0-9 into one space
// between words, so "12  Main St." becomes "12 MAIN ST".
std::string SampleStreetKey(std::string_view Line1) {
  std::string key;
  bool gap = false;
  for (char c : UpperCase(Line1)) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word) {
      gap = true;
      continue;
    }
    // A space is added only before the next word and never at the start, so leading and trailing
    // separators leave nothing behind.
    if (gap && !key.empty()) key += ' ';
    gap = false;
    key += c;
  }
  return key;
}

// ---- TSampleEvaluatorExporter -------------------------------------------------------------------

void TSampleEvaluatorExporter::AddRule(std::string_view RuleText, int32_t Count, int32_t Threshold) {
  // Count 12 with Threshold 10 gives the line "<text> (12/10)" and a pass, because a count equal
  // to or above the threshold passes.
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, " (%d/%d)", Count, Threshold);
  // RuleIndex is pushed first, so Position records the index that this rule's result is about to
  // take in Results.
  RuleIndex.push_back({std::string(RuleText), static_cast<int32_t>(Results.size())});
  Results.push_back({std::string(RuleText) + numbers, Count >= Threshold});
}

void TSampleEvaluatorExporter::AddNextRule(int32_t Count) {
  // Each call consumes one table row; a pass that emits more counts than there are rows throws
  // rather than reading past the table.
  if (FNextRow > SampleEvaluatorRulesCount) throw std::logic_error("sample evaluator: more counts than rules");
  AddRule(SampleEvaluatorRuleText(FNextRow), Count, SampleEvaluatorRuleThreshold(FNextRow));
  FNextRow++;
}

// Looks only at top-level contacts: people are counted once, and each company is put in a bucket
// by how many children it has, whatever their type.
void TSampleEvaluatorExporter::EvaluateChildCounts() {
  int32_t none = 0, one = 0, more = 0, people = 0;
  for (const IXELT1Adapter_ContactRef& top : Items(AdapterList.Get())) {
    if (!IsCompany(top.Get())) {
      people++;
      continue;
    }
    const size_t children = Children(top.Get()).size();
    if (children == 0) none++;
    else if (children == 1) one++;
    else more++;
  }
  // These four counts take the next four table rows, in this order.
  AddNextRule(none);
  AddNextRule(one);
  AddNextRule(more);
  AddNextRule(people);
}

void TSampleEvaluatorExporter::EvaluatePeople() {
  int32_t p = 0, title = 0, bio = 0, largeBio = 0, prefix = 0, suffix = 0, middle = 0, middleInitial = 0,
          middleName = 0, email0 = 0, email1 = 0, email2 = 0, firstInitial = 0, webPrefix = 0, webNoPrefix = 0,
          context = 0, notes = 0, source = 0, department = 0, webDiffers = 0, webParentNone = 0, duplicates = 0,
          firstLastOnly = 0, allParts = 0, doctor = 0;
  // A name is stored under the first nonzero company number it appears with. Seeing it again under
  // a different number counts one duplicate and stores -1, so later repeats add nothing.
  std::map<std::string, int32_t> names;  // upper-case "FIRST LAST" to a company number, -1 once counted

  auto person = [&](IXELT1Adapter_Contact* c, IXELT1Adapter_Contact* parent, int32_t company) {
    p++;
    const std::string first = c->Get_FirstName(), middleText = c->Get_MiddleName(), last = c->Get_LastName(),
                      pre = c->Get_NamePrefix(), suf = c->Get_NameSuffix(), biography = c->Get_Biography(),
                      website = c->Get_Website();
    if (Present(c->Get_Title())) title++;
    if (Present(biography)) bio++;
    // Measured on the untrimmed string in bytes.
    if (biography.size() >= 3000) largeBio++;
    if (Present(pre)) prefix++;
    if (Present(suf)) suffix++;
    if (Present(middleText)) {
      middle++;
      if (IsNameInitial(middleText)) middleInitial++;
      else middleName++;
    }
    const int32_t emails = EmailCount(c);
    if (emails == 0) email0++;
    else if (emails == 1) email1++;
    else email2++;
    if (IsNameInitial(first)) firstInitial++;
    if (Present(website)) {
      if (HasWebsitePrefix(website)) webPrefix++;
      else webNoPrefix++;
    }
    if (Present(c->Get_Context())) context++;
    if (Present(c->Get_Notes())) notes++;
    if (Present(c->Get_SourceURL())) source++;
    if (Present(c->Get_Department())) department++;
    // Only people with their own website and a parent are compared. Both sites are upper-cased and
    // stripped the same way, so only a real difference counts; a parent without a website counts
    // in webParentNone instead.
    if (Present(website) && parent) {
      const std::string parentSite = parent->Get_Website();
      if (Present(parentSite)) {
        auto bare = [](const std::string& w) {
          return RemovePrefix("https://", RemovePrefix("http://", UpperCase(w), false), false);
        };
        const std::string a = bare(website), b = bare(parentSite);
        if (!a.empty() && !b.empty() && a != b) webDiffers++;
      } else {
        webParentNone++;
      }
    }
    // Example: "Ann Lee" under company 2 and then under company 5 gives duplicates 1, and a third
    // time under 7 still gives 1. A top-level person (company 0) who meets a name already stored
    // also counts as a duplicate, because 0 differs from the stored number.
    if (Present(first) && Present(last)) {
      const std::string key = UpperCase(first + " " + last);
      auto it = names.find(key);
      const int32_t stored = it == names.end() ? 0 : it->second;
      if (stored == 0) {
        if (company != 0) names[key] = company;
      } else if (stored > 0 && stored != company) {
        duplicates++;
        names[key] = -1;
      }
      if (pre.empty() && middleText.empty() && suf.empty()) firstLastOnly++;
      if (Present(pre) && Present(middleText) && Present(suf)) allParts++;
    }
    const std::string title2 = UpperCase(Trim(pre));
    if (title2 == "DR" || title2 == "DR.") doctor++;
  };

  // company is the running number of top-level contacts that are not type 0, so children of a
  // company carry its number and top-level people carry 0.
  int32_t company = 0;
  for (const IXELT1Adapter_ContactRef& top : Items(AdapterList.Get())) {
    if (top->Get_ContactType() == 0) person(top.Get(), nullptr, 0);
    else company++;
    for (const IXELT1Adapter_ContactRef& child : Children(top.Get()))
      if (child->Get_ContactType() == 0) person(child.Get(), top.Get(), company);
  }

  // Each p - x is a complement: the people who lack that field. webPrefix plus webNoPrefix cover
  // only people who have a website, so p minus both gives those without one.
  AddNextRule(p);
  AddNextRule(title);
  AddNextRule(p - title);
  AddNextRule(bio);
  AddNextRule(largeBio);
  AddNextRule(p - bio);
  AddNextRule(prefix);
  AddNextRule(p - prefix);
  AddNextRule(suffix);
  AddNextRule(p - suffix);
  AddNextRule(middle);
  AddNextRule(p - middle);
  AddNextRule(middleInitial);
  AddNextRule(middleName);
  AddNextRule(email0);
  AddNextRule(email1);
  AddNextRule(email2);
  AddNextRule(firstInitial);
  AddNextRule(webPrefix);
  AddNextRule(webNoPrefix);
  AddNextRule(p - webPrefix - webNoPrefix);
  AddNextRule(context);
  AddNextRule(p - context);
  AddNextRule(notes);
  AddNextRule(p - notes);
  AddNextRule(source);
  AddNextRule(p - source);
  AddNextRule(department);
  AddNextRule(p - department);
  AddNextRule(webDiffers);
  AddNextRule(webParentNone);
  AddNextRule(duplicates);
  AddNextRule(firstLastOnly);
  AddNextRule(allParts);
  AddNextRule(doctor);
}

// Only top-level companies are scored here; their children's own fields are not inspected.
void TSampleEvaluatorExporter::EvaluateCompanies() {
  int32_t c = 0, webPrefix = 0, webNoPrefix = 0, sic = 0, email0 = 0, email1 = 0, email2 = 0, context = 0,
          notes = 0, source = 0, department = 0, sameLast = 0, uniqueLast = 0;
  for (const IXELT1Adapter_ContactRef& top : Items(AdapterList.Get())) {
    if (!IsCompany(top.Get())) continue;
    c++;
    const std::string website = top->Get_Website();
    if (Present(website)) {
      if (HasWebsitePrefix(website)) webPrefix++;
      else webNoPrefix++;
    }
    if (Present(top->Get_SIC())) sic++;
    const int32_t emails = EmailCount(top.Get());
    if (emails == 0) email0++;
    else if (emails == 1) email1++;
    else email2++;
    if (Present(top->Get_Context())) context++;
    if (Present(top->Get_Notes())) notes++;
    if (Present(top->Get_SourceURL())) source++;
    if (Present(top->Get_Department())) department++;
    const std::vector<IXELT1Adapter_ContactRef> children = Children(top.Get());
    // Companies with fewer than two children fall in neither sameLast nor uniqueLast. Blank last
    // names are skipped, so two children who both lack a last name make the company count as
    // unique.
    if (children.size() >= 2) {
      std::vector<std::string> seen;
      bool repeat = false;
      for (const IXELT1Adapter_ContactRef& child : children) {
        const std::string last = UpperCase(child->Get_LastName());
        if (last.empty()) continue;
        if (std::find(seen.begin(), seen.end(), last) != seen.end()) {
          repeat = true;
          break;
        }
        seen.push_back(last);
      }
      if (repeat) sameLast++;
      else uniqueLast++;
    }
  }
  AddNextRule(c);
  AddNextRule(webPrefix);
  AddNextRule(webNoPrefix);
  AddNextRule(c - webPrefix - webNoPrefix);
  AddNextRule(sic);
  AddNextRule(c - sic);
  AddNextRule(email0);
  AddNextRule(email1);
  AddNextRule(email2);
  AddNextRule(context);
  AddNextRule(c - context);
  AddNextRule(notes);
  AddNextRule(c - notes);
  AddNextRule(source);
  AddNextRule(c - source);
  AddNextRule(department);
  AddNextRule(c - department);
  AddNextRule(sameLast);
  AddNextRule(uniqueLast);
}

void TSampleEvaluatorExporter::EvaluateAddresses() {
  int32_t noStreet = 0, oneStreet = 0, twoStreets = 0, blankCountry = 0, us = 0, nonUS = 0, withWith = 0,
          withWithout = 0, withoutWith = 0, withoutWithout = 0, company0 = 0, company1 = 0, company2 = 0,
          people0 = 0, people1 = 0, people2 = 0, cityStateZip = 0, cityStateNoZip = 0, canadian = 0,
          british = 0, american = 0, american9 = 0, american5 = 0, noCity = 0, poBox = 0;

  auto visit = [&](IXELT1Adapter_Contact* c) {
    const int32_t count = AddressCount(c);
    // Binds to one of six counters: a company with 3 addresses increments company2, and a person
    // with none increments people0. Children are bucketed by their own type.
    int32_t& bucket = IsCompany(c) ? (count == 0 ? company0 : count == 1 ? company1 : company2)
                                   : (count == 0 ? people0 : count == 1 ? people1 : people2);
    bucket++;
    for (const TInterfaceRef<IXELT1Adapter_Address>& a : Addresses(c)) {
      const std::string line1 = a->Get_Line1(), line2 = a->Get_Line2(), city = a->Get_City(),
                        state = a->Get_State(), zip = a->Get_Zip(), country = a->Get_Country();
      // Everything from here on is counted per address, not per contact.
      const int streets = (Present(line1) ? 1 : 0) + (Present(line2) ? 1 : 0);
      if (streets == 0) noStreet++;
      else if (streets == 1) oneStreet++;
      else twoStreets++;
      if (!Populated(country)) blankCountry++;
      else if (IsUSCountry(country)) us++;
      else nonUS++;
      if (Present(city) && Present(state)) {
        if (Present(zip)) cityStateZip++;
        else cityStateNoZip++;
      }
      // A zip can pass several format checks, so canadian, british and american may overlap and
      // need not add up to the number of addresses with a zip.
      if (Present(zip)) {
        int end = 0;
        if (IsCanadianPostalCodeAt(zip, 1, end, 0)) canadian++;
        if (IsUKPostcodeAt(zip, 1, end, 0)) british++;
        bool nine = false;
        if (IsAmericanPostalCode(zip, nine)) {
          american++;
          if (nine) american9++;
          else american5++;
        }
      }
      if (city.empty()) noCity++;
      if (IsPOBoxLine(line1) || IsPOBoxLine(line2)) poBox++;
    }
  };

  for (const IXELT1Adapter_ContactRef& top : Items(AdapterList.Get())) {
    visit(top.Get());
    int32_t withAddress = 0, without = 0;
    for (const IXELT1Adapter_ContactRef& child : Children(top.Get())) {
      visit(child.Get());
      if (AddressCount(child.Get()) > 0) withAddress++;
      else without++;
    }
    // For each top-level company, its children split into those with and without addresses, and
    // whether the company has one picks the counter. A company with an address whose children fall
    // on both sides adds to both withWith and withWithout.
    if (!IsCompany(top.Get())) continue;
    const bool own = AddressCount(top.Get()) > 0;
    if (withAddress > 0) (own ? withWith : withoutWith)++;
    if (without > 0) (own ? withWithout : withoutWithout)++;
  }

  AddNextRule(noStreet);
  AddNextRule(oneStreet);
  AddNextRule(twoStreets);
  AddNextRule(blankCountry);
  AddNextRule(us);
  AddNextRule(nonUS);
  AddNextRule(withWith);
  AddNextRule(withWithout);
  AddNextRule(withoutWith);
  AddNextRule(withoutWithout);
  AddNextRule(company0);
  AddNextRule(company1);
  AddNextRule(company2);
  AddNextRule(people0);
  AddNextRule(people1);
  AddNextRule(people2);
  AddNextRule(cityStateZip);
  AddNextRule(cityStateNoZip);
  AddNextRule(canadian);
  AddNextRule(british);
  AddNextRule(american);
  AddNextRule(american9);
  AddNextRule(american5);
  AddNextRule(noCity);
  AddNextRule(poBox);
}

void TSampleEvaluatorExporter::EvaluatePhones() {
  int32_t byType[8] = {};  // 0 untyped (any value above 6 too), 1 to 6 the types
  int32_t noExtension = 0, extension = 0, countryCode = 0, companyNone = 0, peopleNone = 0, threeOrMore = 0,
          twoUntyped = 0, companyTyped = 0, peopleTyped = 0, parentNone = 0;
  for (const TVisit& v : Everyone(AdapterList.Get())) {
    IXELT1Adapter_Contact* c = v.Contact.Get();
    const std::vector<TInterfaceRef<IXELT1Adapter_Phone>> phones = Phones(c);
    int32_t untyped = 0;
    for (const TInterfaceRef<IXELT1Adapter_Phone>& phone : phones) {
      const int32_t type = phone->Get_PhoneType();
      // Types 1 to 6 each get their own slot. Type 0, negatives and anything above 6 share slot 0,
      // but only type 0 itself counts toward the untyped tally.
      byType[(type >= 1 && type <= 6) ? type : 0]++;
      if (type == 0) untyped++;
      if (phone->Get_Extension().empty()) noExtension++;
      else extension++;
      const std::string base = phone->Get_Base();
      // Counts a base that starts with '+' followed by a digit: "+1 555" counts, while "+ 1" and
      // "1 555" do not.
      if (base.size() >= 2 && base[0] == '+' && base[1] >= '0' && base[1] <= '9') countryCode++;
    }
    const bool company = IsCompany(c);
    // The checks below are per contact: one contact with three untyped phones adds to threeOrMore
    // and twoUntyped once each.
    if (phones.empty()) (company ? companyNone : peopleNone)++;
    if (phones.size() >= 3) threeOrMore++;
    if (untyped >= 2) twoUntyped++;
    if (!phones.empty() && untyped == 0) (company ? companyTyped : peopleTyped)++;
    // Counts only a type-0 child that has phones while its top-level contact has none; the
    // parent's phones are gathered again for each such child.
    if (c->Get_ContactType() == 0 && v.Parent && !phones.empty() && Phones(v.Parent).empty()) parentNone++;
  }
  for (int type = 0; type <= 6; type++) AddNextRule(byType[type]);
  AddNextRule(noExtension);
  AddNextRule(extension);
  AddNextRule(countryCode);
  AddNextRule(companyNone);
  AddNextRule(peopleNone);
  AddNextRule(threeOrMore);
  AddNextRule(twoUntyped);
  AddNextRule(companyTyped);
  AddNextRule(peopleTyped);
  AddNextRule(parentNone);
}

void TSampleEvaluatorExporter::EvaluateUniqueness() {
  TOccurrences streets, phones, zips, websites;
  for (const TVisit& v : Everyone(AdapterList.Get())) {
    IXELT1Adapter_Contact* c = v.Contact.Get();
    // Websites, phone digits, street keys and zip digits are pooled across companies and people
    // alike.
    websites.Add(SampleWebsiteKey(c->Get_Website()));
    for (const TInterfaceRef<IXELT1Adapter_Phone>& phone : Phones(c)) phones.Add(SampleDigitsKey(phone->Get_Text()));
    for (const TInterfaceRef<IXELT1Adapter_Address>& a : Addresses(c)) {
      streets.Add(SampleStreetKey(a->Get_Line1()));
      zips.Add(SampleDigitsKey(a->Get_Zip()));
    }
  }
  // Limit 1 gives the share of values that occur only once, and limit 2 those seen at most twice.
  // All four kinds go out at limit 1, then all four at limit 2.
  AddNextRule(streets.Percentage(1));
  AddNextRule(phones.Percentage(1));
  AddNextRule(zips.Percentage(1));
  AddNextRule(websites.Percentage(1));
  AddNextRule(streets.Percentage(2));
  AddNextRule(phones.Percentage(2));
  AddNextRule(zips.Percentage(2));
  AddNextRule(websites.Percentage(2));
}

void TSampleEvaluatorExporter::EvaluateExtendedFields() {
  // Both kinds.
  int32_t siteP = 0, siteC = 0, keywordsP = 0, keywordsC = 0, voip0P = 0, voip1P = 0, voip0C = 0, voip1C = 0,
          voip2 = 0, skype = 0, notSkype = 0;
  // Companies only.
  int32_t revenue = 0, employees = 0, industry = 0, year = 0, stock = 0, naics = 0, noNaics = 0, ntee = 0,
          noNtee = 0, duns = 0, noDuns = 0;
  // People only.
  int32_t resumeAll = 0, resumeNone = 0, skillsOnly = 0, experienceOnly = 0, educationOnly = 0, blog = 0,
          noBlog = 0, sms = 0, noSms = 0, social[3] = {}, im[3] = {}, birthdayFull = 0, birthdayMonthDay = 0,
          birthdayNone = 0, datesBoth = 0, datesFirst = 0, datesLast = 0, datesNone = 0, single = 0, married = 0,
          noMarital = 0, male = 0, female = 0, noGender = 0, nickname = 0, noNickname = 0, salary = 0,
          salaryRequest = 0, citizenship = 0, noCitizenship = 0, spouse = 0, noSpouse = 0, assistant = 0,
          noAssistant = 0, contactOK[3] = {}, travel[4] = {}, relocate[4] = {}, degrees[3] = {};

  for (const TVisit& v : Everyone(AdapterList.Get())) {
    IXELT1Adapter_Contact* c = v.Contact.Get();
    const bool company = IsCompany(c);
    std::string text;
    GetSearchSite(c, text);
    if (Populated(text)) (company ? siteC : siteP)++;
    GetSearchKeywords(c, text);
    if (Populated(text)) (company ? keywordsC : keywordsP)++;
    std::string voip, voip2text;
    GetVOIP(c, voip);
    GetVOIP2(c, voip2text);
    // A contact with both VOIP values counts in voip2 whatever its kind; otherwise its count of 0
    // or 1 goes to the people pair or the company pair.
    const int voips = (Populated(voip) ? 1 : 0) + (Populated(voip2text) ? 1 : 0);
    if (voips == 2) voip2++;
    else if (company) (voips == 0 ? voip0C : voip1C)++;
    else (voips == 0 ? voip0P : voip1P)++;

    // Companies score only these fields and then skip every people-only check below.
    if (company) {
      GetRevenue(c, text);
      if (Populated(text)) revenue++;
      GetEmployees(c, text);
      if (Populated(text)) employees++;
      GetIndustry(c, text);
      if (Populated(text)) industry++;
      GetYearEstablished(c, true, text);
      if (Populated(text)) year++;
      GetStockSymbol(c, text);
      if (Populated(text)) stock++;
      GetNAICSCode(c, text);
      (Populated(text) ? naics : noNaics)++;
      GetNTEECode(c, text);
      (Populated(text) ? ntee : noNtee)++;
      GetDUNS(c, text);
      (Populated(text) ? duns : noDuns)++;
      continue;
    }

    // Each populated VOIP value is trimmed and tested on its own, so one person can add up to two
    // to skype plus notSkype.
    for (const std::string* value : {&voip, &voip2text}) {
      if (!Populated(*value)) continue;
      std::string address;
      (ExtractSkypeAddress(Trim(*value), address) ? skype : notSkype)++;
    }
    std::string skills, experience, education;
    GetResumeSkillsText(c, skills);
    GetResumeExperienceText(c, experience);
    GetResumeEducationText(c, education);
    const bool s = Populated(skills), x = Populated(experience), e = Populated(education);
    // Only all, none or exactly one of the three resume parts counts; a person with two parts
    // lands in none of these five counters.
    if (s && x && e) resumeAll++;
    else if (!s && !x && !e) resumeNone++;
    else if (s && !x && !e) skillsOnly++;
    else if (x && !s && !e) experienceOnly++;
    else if (e && !s && !x) educationOnly++;
    GetBlogURL(c, text);
    (Populated(text) ? blog : noBlog)++;
    GetSMS(c, text);
    (Populated(text) ? sms : noSms)++;
    std::string a, b;
    GetSocialURL(c, a);
    GetSocialURL2(c, b);
    // The slot is the number of populated values, 0 to 2.
    social[(Populated(a) ? 1 : 0) + (Populated(b) ? 1 : 0)]++;
    GetIM(c, a);
    GetIM2(c, b);
    im[(Populated(a) ? 1 : 0) + (Populated(b) ? 1 : 0)]++;

    int month = 0, day = 0, yearPart = 0;
    // A birthday with a day counts as full when both month and year are set, and as month-day when
    // only the month is set; with a day but no month it counts nowhere. A failed read or a zero
    // day counts as none.
    if (GetBirthdayParts(c, month, day, yearPart) && day > 0) {
      if (month != 0 && yearPart != 0) birthdayFull++;
      else if (month != 0) birthdayMonthDay++;
    } else {
      birthdayNone++;
    }
    // month, day and yearPart are reused as scratch space here; only whether each date reads
    // successfully matters.
    const bool first = GetDateFirstAvailableParts(c, month, day, yearPart);
    const bool last = GetDateLastAvailableParts(c, month, day, yearPart);
    if (first && last) datesBoth++;
    else if (first) datesFirst++;
    else if (last) datesLast++;
    else datesNone++;

    GetMaritalStatus(c, text);
    text = UpperCase(Trim(text));
    // Any other non-empty marital text, such as "DIVORCED", counts nowhere; gender below works the
    // same way.
    if (text == "SINGLE") single++;
    else if (text == "MARRIED") married++;
    else if (text.empty()) noMarital++;
    GetGender(c, text);
    text = UpperCase(Trim(text));
    if (text == "M" || text == "MALE") male++;
    else if (text == "F" || text == "FEMALE") female++;
    else if (text.empty()) noGender++;
    GetNickname(c, text);
    (Populated(text) ? nickname : noNickname)++;
    GetSalaryCurrent(c, text);
    if (Populated(text)) salary++;
    GetSalaryRequest(c, text);
    if (Populated(text)) salaryRequest++;
    GetCitizenship(c, text);
    (Populated(text) ? citizenship : noCitizenship)++;
    GetSpouseName(c, text);
    (Populated(text) ? spouse : noSpouse)++;
    GetAssistantName(c, text);
    (Populated(text) ? assistant : noAssistant)++;

    GetContactOK(c, text);
    // Slot 2 holds empty values. A reading of 1 (no) goes to slot 0 and a reading of 2 (yes) to
    // slot 1, while unreadable text such as "maybe" counts nowhere.
    if (!Populated(text)) contactOK[2]++;
    else if (const int reading = YesNoReading(text)) contactOK[reading - 1]++;

    GetWillingToTravel(c, text);
    text = Trim(text);
    // Slots are 0 no, 1 yes, 2 a percentage and 3 empty. The percent test runs before the yes/no
    // reading, so "50%" counts as a percentage rather than a yes.
    if (text.empty()) travel[3]++;
    else if (Pos("%", text) >= 2) travel[2]++;
    else if (const int reading = YesNoReading(text)) travel[reading - 1]++;

    GetWillingToRelocate(c, text);
    text = UpperCase(Trim(text));
    // Same slot layout as travel, with the exact text "MAYBE" in slot 2; "MAYBE" must be tested
    // first because YesNoReading would give it 0.
    if (text.empty()) relocate[3]++;
    else if (text == "MAYBE") relocate[2]++;
    else if (const int reading = YesNoReading(text)) relocate[reading - 1]++;

    TStringList schoolDegrees;
    GetSchoolDegrees(c, schoolDegrees);
    // Slots hold people with no degree, one degree, or two or more degrees.
    degrees[std::min(schoolDegrees.Count(), 2)]++;
  }

  // The rules go out in the order the counters were declared: shared kinds, then company-only,
  // then people-only. Each array goes out slot by slot, in the slot orders given above.
  AddNextRule(siteP);
  AddNextRule(siteC);
  AddNextRule(keywordsP);
  AddNextRule(keywordsC);
  AddNextRule(voip0P);
  AddNextRule(voip1P);
  AddNextRule(voip0C);
  AddNextRule(voip1C);
  AddNextRule(voip2);
  AddNextRule(skype);
  AddNextRule(notSkype);

  AddNextRule(revenue);
  AddNextRule(employees);
  AddNextRule(industry);
  AddNextRule(year);
  AddNextRule(stock);
  AddNextRule(naics);
  AddNextRule(noNaics);
  AddNextRule(ntee);
  AddNextRule(noNtee);
  AddNextRule(duns);
  AddNextRule(noDuns);

  AddNextRule(resumeAll);
  AddNextRule(resumeNone);
  AddNextRule(skillsOnly);
  AddNextRule(experienceOnly);
  AddNextRule(educationOnly);
  AddNextRule(blog);
  AddNextRule(noBlog);
  AddNextRule(sms);
  AddNextRule(noSms);
  for (int32_t n : social) AddNextRule(n);
  for (int32_t n : im) AddNextRule(n);
  AddNextRule(birthdayFull);
  AddNextRule(birthdayMonthDay);
  AddNextRule(birthdayNone);
  AddNextRule(datesBoth);
  AddNextRule(datesFirst);
  AddNextRule(datesLast);
  AddNextRule(datesNone);
  AddNextRule(single);
  AddNextRule(married);
  AddNextRule(noMarital);
  AddNextRule(male);
  AddNextRule(female);
  AddNextRule(noGender);
  AddNextRule(nickname);
  AddNextRule(noNickname);
  AddNextRule(salary);
  AddNextRule(salaryRequest);
  AddNextRule(citizenship);
  AddNextRule(noCitizenship);
  AddNextRule(spouse);
  AddNextRule(noSpouse);
  AddNextRule(assistant);
  AddNextRule(noAssistant);
  for (int32_t n : contactOK) AddNextRule(n);
  for (int32_t n : travel) AddNextRule(n);
  for (int32_t n : relocate) AddNextRule(n);
  for (int32_t n : degrees) AddNextRule(n);
}

// With 10 results and 7 passes the text begins "7 of 10 rules passed" and "3 rules failed",
// followed by a PASSED section and a FAILED section. With no results at all, k equals n equals 0,
// so the text is "All 0 rules passed!" with no section.
std::string TSampleEvaluatorExporter::ReportText() const {
  const int32_t n = static_cast<int32_t>(Results.size());
  int32_t k = 0;
  for (const TResult& r : Results)
    if (r.Passed) k++;
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  if (k == n) line("All " + std::to_string(n) + " rules passed!");
  else if (k == 0) line("All " + std::to_string(n) + " rules failed!");
  else {
    line(std::to_string(k) + " of " + std::to_string(n) + " rules passed");
    line(std::to_string(n - k) + " rules failed");
  }
  auto section = [&](bool passed, const char* caption) {
    line("");
    line(caption);
    line("------");
    // Rule numbers are positions in the sorted RuleIndex, so #1 is the alphabetically first rule
    // text, and each rule keeps its number in whichever section it lands.
    for (size_t i = 0; i < RuleIndex.size(); i++) {
      const TResult& r = Results[RuleIndex[i].Position];
      if (r.Passed == passed) line("Rule #" + std::to_string(i + 1) + ":\t" + r.Line);
    }
  };
  if (k > 0) section(true, "PASSED");
  if (n - k > 0) section(false, "FAILED");
  return text;
}

void TSampleEvaluatorExporter::Export() {
  // Clearing both lists and resetting the row cursor lets Export run again on the same exporter
  // without mixing in the previous run's rules.
  Results.clear();
  RuleIndex.clear();
  FNextRow = 1;
  EvaluateChildCounts();
  EvaluatePeople();
  EvaluateCompanies();
  EvaluateAddresses();
  EvaluatePhones();
  EvaluateUniqueness();
  EvaluateExtendedFields();
  // Every table row must be consumed by the passes above; if a count is missing, this throws
  // before any report is written.
  if (FNextRow != SampleEvaluatorRulesCount + 1) throw std::logic_error("sample evaluator: a rule has no count");
  // The rule texts all differ, so an ASCII case fold gives one order.
  std::stable_sort(RuleIndex.begin(), RuleIndex.end(),
                   [](const TIndexEntry& a, const TIndexEntry& b) { return LessIgnoringCase(a.Text, b.Text); });

  // Path and AutoOpen come from the target configuration only when it is a simple file
  // configuration; otherwise the path is empty and nothing is opened.
  auto* file = dynamic_cast<TSimpleTargetFileConfiguration*>(TargetConfiguration);
  const std::string path = file ? file->Path->Value : std::string();
  // A temporary file renamed into place: a report that cannot be written raises here, and
  // nothing is opened.
  WriteStringToFile(path, ReportText());
  if (file && file->AutoOpen->Value) ShellOpenResult(path);
}
