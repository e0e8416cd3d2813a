#pragma once
// The map-card pass: on pages of the map service a place's card is marked up with hCard class
// names inside a div whose classes include "basics", "selected" and "vcard". The pass cuts out
// what stands between the card's name and its street address and puts a line break and the
// label "Address: " there, so that the converted text reads: the name, a line break,
// "Address: " and the street address.

#include <string>
#include <string_view>

#include "platform/classes.h"

// The registry value under the capture program's "Settings" key that names the map service's
// host, and the host used when the value is missing or blank.
inline constexpr const char* MapServiceHostValueName = "map_service_host";
inline constexpr const char* DefaultMapServiceHost = "maps.google.com";

// The map service's host name as the settings give it.
std::string MapServiceHost();

// The address (trimmed, without "http://" or "https://") starts with the map service's host
// name, letter case ignored. An empty address gives false.
bool IsMapServiceURL(std::string_view Address);

// True when at least one card was rewritten; Text is then the rewritten HTML, else empty.
bool ExtractMapCard(std::string_view Html, std::string& Text);

class TLVEGoogleMapsPreprocessor : public TObject {
public:
  bool Process(std::string_view Html, std::string& Text);
};
