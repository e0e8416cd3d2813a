#pragma once
// Web addresses of an address search on a map service, built from a postal address, for the
// capture program's map commands. One stateless builder per service, created at start-up
// (CreateMapServices) and freed at the end (FreeMapServices).

#include <memory>
#include <string>
#include <vector>

#include "components/contacts/kvrContact.h"
#include "platform/classes.h"

class TMapServiceURLBuilder : public TObject {
public:
  // The service's display name.
  virtual std::string GetServiceName() const = 0;
  // The search address of Address; every value in it is form-encoded.
  virtual std::string BuildAddressURL(const TkvrAddress& Address) const = 0;
  // True when the address has a city or a postal code.
  virtual bool CanBuild(const TkvrAddress& Address) const;
  // BuildAddressURL when CanBuild, else an empty text.
  std::string BuildURL(const TkvrAddress& Address) const;
};

class TGoogleMapsURLBuilder : public TMapServiceURLBuilder {
public:
  std::string GetServiceName() const override;
  std::string BuildAddressURL(const TkvrAddress& Address) const override;
};

class TYahooMapsURLBuilder : public TMapServiceURLBuilder {
public:
  std::string GetServiceName() const override;
  std::string BuildAddressURL(const TkvrAddress& Address) const override;
};

class TMapQuestURLBuilder : public TMapServiceURLBuilder {
public:
  std::string GetServiceName() const override;
  std::string BuildAddressURL(const TkvrAddress& Address) const override;
};

// The builders CreateMapServices made; null before it and after FreeMapServices.
extern TMapServiceURLBuilder* GoogleMapsURLBuilder;
extern TMapServiceURLBuilder* MapQuestURLBuilder;
extern TMapServiceURLBuilder* YahooMapsURLBuilder;

using TMapServiceList = std::vector<std::unique_ptr<TMapServiceURLBuilder>>;

// The registered builders, in registration order; the list owns them. Created on first use.
TMapServiceList& GetMapServiceList();
// Appends Builder to the list, which takes it over.
void RegisterMapService(std::unique_ptr<TMapServiceURLBuilder> Builder);
// Start-up step of the capture program: creates and registers Google, MapQuest and Yahoo, in
// that order.
void CreateMapServices();
// Frees every registered builder and the list.
void FreeMapServices();
