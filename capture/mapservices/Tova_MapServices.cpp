/*
 * Builds web-map links to an address for three map services and keeps the builders in one
 * registry. BuildURL first asks CanBuild, which needs a city or a postal code, and only then calls
 * the service's own BuildAddressURL, which puts each field through URLEncode into that service's
 * query. CreateMapServices fills the registry and points three globals at the builders it owns.
 * FreeMapServices clears those globals and destroys the registry, so the pointers are valid only
 * between the two calls.
 */
#include "capture/mapservices/Tova_MapServices.h"

#include "components/base/text/kvrStrUtils.h"

namespace {

// The hosts of the services; the paths and query keys after them are the services' own.
constexpr const char* kGoogleMapsHost = "maps.google.com";
constexpr const char* kYahooMapsHost = "maps.yahoo.com";
constexpr const char* kMapQuestHost = "www.mapquest.com";

// Line1, or Line1 + ", " + Line2, or Line2 alone.
std::string AddressLine(const TkvrAddress& a) {
  // An empty Line1 returns Line2 as it is, possibly empty, with no separator added.
  if (a.Line1.empty()) return a.Line2;
  if (a.Line2.empty()) return a.Line1;
  return a.Line1 + ", " + a.Line2;
}

std::unique_ptr<TMapServiceList> gMapServices;

}  // namespace

TMapServiceURLBuilder* GoogleMapsURLBuilder = nullptr;
TMapServiceURLBuilder* MapQuestURLBuilder = nullptr;
TMapServiceURLBuilder* YahooMapsURLBuilder = nullptr;

// Street, state and country alone don't pass, and BuildURL then gives an empty string.
bool TMapServiceURLBuilder::CanBuild(const TkvrAddress& Address) const {
  return !Address.City.empty() || !Address.PostalCode.empty();
}

std::string TMapServiceURLBuilder::BuildURL(const TkvrAddress& Address) const {
  return CanBuild(Address) ? BuildAddressURL(Address) : std::string();
}

// ---- Google Maps ----

std::string TGoogleMapsURLBuilder::GetServiceName() const { return "Google Maps"; }

// State joins only after a city, and the postal code follows a space: "1 Main St", "Springfield",
// "IL", "62701" gives "1 Main St, Springfield, IL 62701".
std::string TGoogleMapsURLBuilder::BuildAddressURL(const TkvrAddress& Address) const {
  std::string q = AddressLine(Address);
  if (!Address.City.empty()) {
    if (!q.empty()) q += ", ";
    q += Address.City;
    if (!Address.State.empty()) {
      q += ", ";
      q += Address.State;
    }
  }
  if (!Address.PostalCode.empty()) {
    if (!q.empty()) q += ' ';
    q += Address.PostalCode;
  }
  std::string url = std::string("http://") + kGoogleMapsHost;
  if (!q.empty()) url += "/?q=" + URLEncode(q);
  return url;
}

// ---- Yahoo! Maps ----

std::string TYahooMapsURLBuilder::GetServiceName() const { return "Yahoo! Maps"; }

std::string TYahooMapsURLBuilder::BuildAddressURL(const TkvrAddress& Address) const {
  std::string url = std::string("http://") + kYahooMapsHost + "/maps_result?";
  const std::string line = AddressLine(Address);
  if (!line.empty()) url += "addr=" + URLEncode(line);
  // City, state and postal code form one value, such as "Springfield, IL 62701"; a state or code
  // with nothing before it stands without a separator.
  std::string csz = Address.City;
  if (!Address.State.empty()) {
    if (!csz.empty()) csz += ", ";
    csz += Address.State;
  }
  if (!Address.PostalCode.empty()) {
    if (!csz.empty()) csz += ' ';
    csz += Address.PostalCode;
  }
  if (!csz.empty()) url += "&csz=" + URLEncode(csz);
  if (!Address.Country.empty()) url += "&country=" + URLEncode(Address.Country);
  url += "&new=1&name=&qty=";
  return url;
}

// ---- MapQuest ----

std::string TMapQuestURLBuilder::GetServiceName() const { return "MapQuest"; }

std::string TMapQuestURLBuilder::BuildAddressURL(const TkvrAddress& Address) const {
  std::string url = std::string("http://") + kMapQuestHost + "/maps/map.adp?searchtype=address";
  // Each nonempty field gets its own key, in this fixed order; empty fields are left out entirely.
  auto add = [&url](const char* key, const std::string& value) {
    if (value.empty()) return;
    url += key;
    url += URLEncode(value);
  };
  add("&country=", Address.Country);
  add("&address=", AddressLine(Address));
  add("&city=", Address.City);
  add("&state=", Address.State);
  add("&zipcode=", Address.PostalCode);
  url += "&searchtab=address";
  return url;
}

// ---- The registered builders ----

TMapServiceList& GetMapServiceList() {
  // The list is created on the first call, so RegisterMapService works before any other setup.
  if (!gMapServices) gMapServices = std::make_unique<TMapServiceList>();
  return *gMapServices;
}

void RegisterMapService(std::unique_ptr<TMapServiceURLBuilder> Builder) {
  GetMapServiceList().push_back(std::move(Builder));
}

void CreateMapServices() {
  auto google = std::make_unique<TGoogleMapsURLBuilder>();
  auto mapQuest = std::make_unique<TMapQuestURLBuilder>();
  auto yahoo = std::make_unique<TYahooMapsURLBuilder>();
  // The raw pointers are taken before the moves, which leave the unique_ptrs null; the list then
  // owns the objects, registered as Google, MapQuest, Yahoo.
  GoogleMapsURLBuilder = google.get();
  MapQuestURLBuilder = mapQuest.get();
  YahooMapsURLBuilder = yahoo.get();
  RegisterMapService(std::move(google));
  RegisterMapService(std::move(mapQuest));
  RegisterMapService(std::move(yahoo));
}

void FreeMapServices() {
  // The globals are nulled before the reset destroys every registered builder, so none is left
  // dangling; a later GetMapServiceList starts a new empty list.
  GoogleMapsURLBuilder = nullptr;
  MapQuestURLBuilder = nullptr;
  YahooMapsURLBuilder = nullptr;
  gMapServices.reset();
}
