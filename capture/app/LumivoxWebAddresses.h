#pragma once
// The addresses of the maker's network services and web pages that the capture program uses:
// the download server of the name library's update index, the version service, the download
// page of a new version and the sample page. Each is a text value of the install under HKLM
// "Software\Velmora Technologies\Lumivox\Web"; a missing or empty value gives our default.
// Read afresh on every call.

#include <string>

inline constexpr const char* kWebAddressesKey = "Software\\Velmora Technologies\\Lumivox\\Web";

// "UpdateServer": the server's address without a trailing "/".
std::string GetUpdateServerURL();
// The update index on that server: the server's address + "/updater.info".
std::string GetUpdateIndexURL();
// "VersionService": the version service's full address without its query.
std::string GetVersionServiceURL();
// "DownloadPage": the page that offers a new version.
std::string GetDownloadPageURL();
// "SamplePage": the page with sample contacts to try a capture on.
std::string GetSamplePageURL();
// "WebSite": the maker's home page, without a trailing "/"; the options dialog's web buttons
// open it and its sample page below it.
std::string GetWebsiteURL();
