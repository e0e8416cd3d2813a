#pragma once
// A contact tree written as a few lines of text, for tests that walk the adapter list:
//
//   # a comment; blank lines are skipped
//   @merge                       a line from "@" on is handed back to the caller, as it stands
//   company Acme                 a top-level company named Acme
//     SIC: 3599                  a field of the record above ("Key: value", value trimmed;
//                                "\"  \"" keeps the text between the quotes as it is)
//     person Ann Smith           indented: a child of the last top-level record; the first
//                                word is FirstName, the rest LastName
//   person                       a top-level person without a name
//
// Keys: the adapter's names NamePrefix, FirstName, MiddleName, LastName, NameSuffix, Title,
// Department, Website, Context, Notes, Biography, User1 to User4, CompanyName, SourceURL, SIC,
// Position (a number), ReferenceOnly (yes/no), and the list items Address (Line1 | Line2 | City
// | State | Zip | Country), Email (text) and Phone (kind 0 to 6 | text, split into number and
// extension by the record). Anything else throws std::runtime_error naming the line.

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"

namespace contactsketch {

inline std::string Value(std::string_view Text) {
  std::string value = Trim(Text);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

inline std::vector<std::string> SplitBar(std::string_view Text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t bar = Text.find('|', start);
    parts.push_back(Value(Text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
    if (bar == std::string_view::npos) return parts;
    start = bar + 1;
  }
}

using TFieldSetter = std::function<void(TTovaContact&, const std::string&)>;

inline const std::map<std::string, TFieldSetter>& FieldSetters() {
  static const std::map<std::string, TFieldSetter> setters = {
      {"NamePrefix", [](TTovaContact& c, const std::string& v) { c.SetNamePrefix(v); }},
      {"FirstName", [](TTovaContact& c, const std::string& v) { c.SetFirstName(v); }},
      {"MiddleName", [](TTovaContact& c, const std::string& v) { c.SetMiddleName(v); }},
      {"LastName", [](TTovaContact& c, const std::string& v) { c.SetLastName(v); }},
      {"NameSuffix", [](TTovaContact& c, const std::string& v) { c.SetNameSuffix(v); }},
      {"Title", [](TTovaContact& c, const std::string& v) { c.JobTitle = v; }},
      {"Department", [](TTovaContact& c, const std::string& v) { c.Department = v; }},
      {"Website", [](TTovaContact& c, const std::string& v) { c.SetURL(v); }},
      {"Context", [](TTovaContact& c, const std::string& v) { c.Context = v; }},
      {"Notes", [](TTovaContact& c, const std::string& v) { c.EditExtra().Notes = v; }},
      {"Biography", [](TTovaContact& c, const std::string& v) { c.EditExtra().Biography = v; }},
      {"User1", [](TTovaContact& c, const std::string& v) { c.EditExtra().User1 = v; }},
      {"User2", [](TTovaContact& c, const std::string& v) { c.EditExtra().User2 = v; }},
      {"User3", [](TTovaContact& c, const std::string& v) { c.EditExtra().User3 = v; }},
      {"User4", [](TTovaContact& c, const std::string& v) { c.EditExtra().User4 = v; }},
      {"CompanyName", [](TTovaContact& c, const std::string& v) { c.CompanyName = v; }},
      {"SourceURL", [](TTovaContact& c, const std::string& v) { c.SourceURL = v; }},
      {"SIC", [](TTovaContact& c, const std::string& v) { c.EditExtra().SIC = v; }},
      {"Position", [](TTovaContact& c, const std::string& v) { c.Position = std::stoi(v); }},
      {"ReferenceOnly",
       [](TTovaContact& c, const std::string& v) {
         if (v != "yes" && v != "no") throw std::invalid_argument("ReferenceOnly takes yes or no");
         c.ReferenceOnly = v == "yes";
       }},
      {"Address",
       [](TTovaContact& c, const std::string& v) {
         const std::vector<std::string> p = SplitBar(v);
         if (p.size() != 6) throw std::invalid_argument("an address has six parts");
         TkvrAddress* a = c.AddAddress();
         a->Line1 = p[0];
         a->Line2 = p[1];
         a->City = p[2];
         a->State = p[3];
         a->PostalCode = p[4];
         a->Country = p[5];
       }},
      {"Email", [](TTovaContact& c, const std::string& v) { c.AddEmail(v); }},
      {"Phone",
       [](TTovaContact& c, const std::string& v) {
         const std::vector<std::string> p = SplitBar(v);
         if (p.size() != 2) throw std::invalid_argument("a phone is kind | text");
         TkvrPhone* phone = c.AddPhone();
         phone->SetText(p[1]);
         phone->PhoneType = static_cast<uint8_t>(std::stoi(p[0]));
       }},
  };
  return setters;
}

// Adds the sketch's records to Tree; answers the "@" lines in order.
inline std::vector<std::string> Fill(std::string_view Sketch, TTovaContactTree& Tree) {
  std::vector<std::string> directives;
  TTovaContact* current = nullptr;
  TTovaContact* lastRoot = nullptr;
  std::istringstream in{std::string(Sketch)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    try {
      if (text[0] == '@') {
        directives.push_back(text);
        continue;
      }
      const bool indented = line[0] == ' ' || line[0] == '\t';
      const size_t blank = text.find(' ');
      const std::string word = text.substr(0, blank);
      const std::string rest = blank == std::string::npos ? "" : Trim(text.substr(blank + 1));
      if (word == "company" || word == "person") {
        if (indented && !lastRoot) throw std::invalid_argument("a child without a record above it");
        current = Tree.NewContact(indented ? lastRoot : nullptr);
        if (!indented) lastRoot = current;
        if (word == "company") {
          current->IsCompany = true;
          current->CompanyName = rest;
        } else if (!rest.empty()) {
          const size_t space = rest.find(' ');
          current->SetFirstName(rest.substr(0, space));
          if (space != std::string::npos) current->SetLastName(Trim(rest.substr(space + 1)));
        }
        continue;
      }
      const size_t colon = text.find(':');
      if (colon == std::string::npos) throw std::invalid_argument("not a record, a field or a directive");
      if (!current) throw std::invalid_argument("a field before the first record");
      const auto setter = FieldSetters().find(Trim(text.substr(0, colon)));
      if (setter == FieldSetters().end()) throw std::invalid_argument("unknown key");
      setter->second(*current, Value(std::string_view(text).substr(colon + 1)));
    } catch (const std::logic_error& e) {
      throw std::runtime_error("sketch line " + std::to_string(number) + ": " + e.what() + ": " + text);
    }
  }
  return directives;
}

}  // namespace contactsketch
