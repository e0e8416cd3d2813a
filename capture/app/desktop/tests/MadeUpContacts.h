#pragma once
// Five made-up people of made-up firms, for the desktop tests that type, copy or export
// contacts as a person would.

#include <span>
#include <string>

struct TMadeUpContact {
  const char* First;
  const char* Last;
  const char* Title;
  const char* Company;
  const char* Street;
  const char* City;
  const char* State;
  const char* Zip;
  const char* Phone;
  const char* Email;
};

inline constexpr TMadeUpContact kMadeUpContacts[] = {
    {"Helen", "Marsh", "Operations Director", "Brackenridge Tile Company", "4120 Larkspur Avenue", "Millbrook", "OH",
     "43017", "(614) 555-0147", "helen.marsh@brackenridgetile.com"},
    {"Tomas", "Reyes", "Senior Buyer", "Kestrel Outdoor Supply", "88 Quarry Road", "Ashford", "VT", "05033",
     "(802) 555-0193", "t.reyes@kestreloutdoor.com"},
    {"Priya", "Natarajan", "Chief Financial Officer", "Lumen Harbor Partners", "1500 Wharf Street", "Seaview", "CA",
     "94124", "(415) 555-0121", "priya@lumenharbor.com"},
    {"Owen", "Castillo", "Plant Manager", "Fernbrook Dairy Cooperative", "7 Mill Lane", "Dover", "DE", "19901",
     "(302) 555-0168", "owen.castillo@fernbrookdairy.com"},
    {"Mei", "Lindqvist", "Project Engineer", "Northgate Surveying Group", "230 Summit Drive", "Boulder", "CO", "80302",
     "(303) 555-0184", "mei.lindqvist@northgatesurveying.com"},
};

// The line of a signature under the street: "Millbrook, OH 43017".
inline std::string CityStateZip(const TMadeUpContact& Contact) {
  return std::string(Contact.City) + ", " + Contact.State + " " + Contact.Zip;
}
