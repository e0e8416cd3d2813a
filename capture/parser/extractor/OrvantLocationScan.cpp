/*
 * Groups the free-text parser's tokens into contacts around postal locations and runs that scanner
 * for the field extractor's location and contact passes. GroupTokens walks the token index once,
 * opening a contact at each name or company and filling it from the tokens that follow.
 * ScanLocationContacts parses each window that FindLocationWindows gives, and ScanCVContactList
 * parses the whole document text. Each empties its result list first and copies accepted contacts
 * out before its scanner is freed.
 */
#include "capture/parser/extractor/OrvantLocationScan.h"

#include <algorithm>
#include <memory>
#include <string>

#include "capture/heuristics/zanEmailNameScoring.h"
#include "components/lexicons/zanZipCodeScan.h"
#include "capture/parser/extractor/ixoParser.h"
#include "components/records/zanContact.h"
#include "components/base/text/kvrStrUtils.h"

// ---- Grouping ----

void TOrvantLocationScanner::GroupTokens() {
  auto c = std::make_unique<TzanContact>();
  bool address = false;
  bool city = false;
  int start = 1;
  // The open contact is kept when it has an address line and a city, else dropped.
  auto close = [&](int At) {
    if (c && address && city) FinishContact(std::move(c), start, At);
    // c is null after close, so the other tokens are skipped until a name, company or address line
    // opens another contact.
    c.reset();
    address = false;
    city = false;
  };
  auto openAt = [&](int At) {
    close(At);
    c = std::make_unique<TzanContact>();
    start = At;
  };
  int pos = 1;
  while (TzanContactToken* token = Tokens.NextToken(pos)) {
    const int at = pos;
    const std::string text = Tokens.GetTokenText(Tokens.IndexAt(pos) - 1);
    const int n = token->Link;
    // Link is 1-based for Departments and Countries; 0 or out of range links nothing.
    auto linked = [&](const std::vector<std::string>& List) -> const std::string* {
      return n > 0 && n <= static_cast<int>(List.size()) ? &List[static_cast<size_t>(n - 1)] : nullptr;
    };
    switch (token->Kind) {
      case ctkName:
        openAt(at);
        if (TixoContact* entry = ixoParser()->Contacts().Items(n))
          if (const TixoParserName* name = entry->Name()) c->Name.Assign(name);
        break;
      case ctkCompanyMajor:
        openAt(at);
        c->Company = text;
        if (const std::string* department = linked(Departments)) c->Department = *department;
        break;
      case ctkSoftBreak:
        close(at);
        // Start stays at the break, so a contact that an address line opens next begins there.
        start = at;
        break;
      case ctkAddress1:
      case ctkAddress2: {
        if (!c) {
          c = std::make_unique<TzanContact>();
          address = false;
          city = false;
        }
        std::string& line = token->Kind == ctkAddress1 ? c->Address1 : c->Address2;
        if (line.empty()) line = text;
        address = true;
        break;
      }
      default:
        if (!c) break;
        switch (token->Kind) {
          case ctkCity:
            if (c->City.empty()) {
              city = true;
              c->City = text;
            }
            break;
          case ctkState:
            if (c->State.empty()) {
              c->State = text;
              if (const std::string* country = linked(Countries)) c->Country = *country;
            }
            break;
          case ctkZip:
            if (c->Zip.empty()) c->Zip = text;
            break;
          case ctkEmail:
            // A later email replaces the held one only when CompareEmailsForName returns -1.
            if (c->Email.empty() || CompareEmailsForName(text, c->Email, c->Name) == -1) c->Email = text;
            break;
          case ctkURL:
            if (c->Website.empty()) c->Website = text;
            break;
          case ctkDepartment:
            if (c->Department.empty()) c->Department = text;
            break;
          case ctkPhone:
            // Here Link indexes from 0, as it does CityClusters below.
            if (n >= 0 && n < static_cast<int>(PhoneRecords.size()))
              c->AddPhoneNumber(PhoneRecords[static_cast<size_t>(n)]);
            break;
          case ctkCityCluster:
            // Fills city, state, ZIP and country at once, replacing a state or ZIP already set.
            if (c->City.empty() && n >= 0 && n < static_cast<int>(CityClusters.size())) {
              const TCityCluster& cluster = CityClusters[static_cast<size_t>(n)];
              c->City = cluster.City;
              c->State = cluster.State;
              c->Zip = cluster.PostalCode;
              c->Country = cluster.Country;
              city = true;
            }
            break;
          case ctkCountry: c->Country = text; break;
          case ctkTitle:
            if (c->JobTitle.empty()) c->JobTitle = text;
            break;
          case ctkCompanyMinor:
            if (c->Company.empty()) c->Company = text;
            if (const std::string* department = linked(Departments)) c->Department = *department;
            break;
          default: break;
        }
        break;
    }
    Step();
    // pos + 1 keeps the walk moving when End is not past pos.
    pos = std::max(token->End, pos + 1);
  }
  // Needs a non-empty Address1 and City, so unlike close a second address line alone does not keep
  // the last contact.
  if (c && !c->Address1.empty() && !c->City.empty()) FinishContact(std::move(c), start, TextLength + 1);
}

// ---- The passes ----

namespace {

// A scanner with an inner extractor of its own (default settings); the scanner goes first.
struct TLocationScanSetUp {
  TLocationScanSetUp() {
    Inner.ContactsEnabled = false;
    Scanner.SetixoParser(&Inner);
  }
  // Inner is declared first, so it outlives the scanner that points at it.
  TixoParser Inner;
  TOrvantLocationScanner Scanner;
};

// The scanner is reused for each window, so earlier contacts are cleared first.
void RunScanner(TOrvantLocationScanner& Scanner, std::string_view Text) {
  Scanner.SetText(Text);
  Scanner.Contacts().Clear();
  Scanner.Parse();
}

}  // namespace

std::vector<std::pair<int, int>> FindLocationWindows(std::string_view Text) {
  std::vector<std::pair<int, int>> windows;
  const int n = static_cast<int>(Text.size());
  int p = 1;
  bool open = false;
  std::pair<int, int> current{0, 0};
  // Each pair found from b to e gives a window from b - 128 to e + 64, clipped to 1..n + 1; one
  // starting past the open window's end closes it, else extends it. Pairs at 200..210 and 300..310
  // give 72..274 and 172..374, merged into 72..374.
  while (n > p) {
    int b = 0, e = 0;
    if (!FindStateAndZip(Text, b, e, p, 0)) break;
    const std::pair<int, int> candidate{std::max(1, b - 128), std::min(n + 1, e + 64)};
    if (!open) {
      current = candidate;
      open = true;
    } else if (candidate.first > current.second) {
      windows.push_back(current);
      current = candidate;
    } else {
      current.second = candidate.second;
    }
    // max keeps p moving when e does not pass it.
    p = std::max(e, p + 1);
  }
  if (open) windows.push_back(current);
  return windows;
}

void ScanLocationContacts(TixoParser& Parser) {
  TzanContactList& results = Parser.LocationContacts();
  results.Clear();
  const std::string& text = Parser.DocumentText;
  const std::vector<std::pair<int, int>> windows = FindLocationWindows(text);
  if (windows.empty()) return;
  TLocationScanSetUp setUp;
  setUp.Scanner.CallProcessMessages = Parser.CallProcessMessages;
  constexpr uint16_t kLocation = ffAddress1 | ffCity | ffState | ffZip;
  for (const auto& [from, to] : windows) {
    // Windows of 32 characters or fewer are skipped.
    if (to - from <= 32) continue;
    RunScanner(setUp.Scanner, Copy(text, from, to - from));
    const TzanContactList& found = setUp.Scanner.Contacts();
    for (int i = 0; i < found.Count(); ++i)
      if (const TzanContact* contact = found.Items(i); contact && (contact->GetFilledFields() & kLocation) == kLocation)
        results.AddNew()->Assign(contact);
  }
}

void ScanCVContactList(TixoParser& Parser) {
  TzanContactList& results = Parser.CVContacts();
  results.Clear();
  TLocationScanSetUp setUp;
  // Parses in one run with CallProcessMessages left at its default.
  RunScanner(setUp.Scanner, Parser.DocumentText);
  const TzanContactList& found = setUp.Scanner.Contacts();
  for (int i = 0; i < found.Count(); ++i)
    if (const TzanContact* contact = found.Items(i); contact && (contact->GetFilledFields() & ffLastName) != 0)
      results.AddNew()->Assign(contact);
}
