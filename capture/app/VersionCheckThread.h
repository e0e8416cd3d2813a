#pragma once
// The check for a newer build of the program: a background thread asks the version service
// for the latest build number and posts the answer to the main window as message 9220
// (wParam = the latest build, lParam 0). At most one check runs at a time.
//
// A check the user asked for (not quiet) that cannot get a build number posts 9220 with
// wParam 0 and lParam kVersionCheckFailed instead, and LastVersionCheckError tells why; a
// quiet check that fails posts nothing.

#include <cstdint>
#include <string>

inline constexpr unsigned WM_VERSIONCHECKRESULT = 9220;
inline constexpr std::intptr_t kVersionCheckFailed = 1;

// Starts a check on the main thread unless one runs. A running one asked again not quietly
// becomes not quiet and stops waiting.
void StartVersionCheck(bool Quiet, std::uint32_t DelayMs);
// Start-up: the quiet check after 5000 ms when the user wants to hear of updates.
void StartupStartVersionCheck(bool NotifyUpdates);
// Whether a check is registered and has not finished.
bool IsVersionCheckRunning();
// Program exit (main thread): stops a running check and waits for its thread; nothing is
// posted after it returns.
void StopVersionCheck();
// The request's total time-out (30 s unless set; 0 or less restores that).
void SetVersionCheckTimeout(long TotalMs);
// Why the last check that reported a failure failed.
std::string LastVersionCheckError();

// The request address: service + "?d=8-&a=v2&v=" + build + "&r=" + random (0 to 9999).
std::string BuildVersionCheckURL(const std::string& Service, std::int32_t CurrentBuild, int Random);
// The build number an answer holds (decimal, blanks around it allowed); false when it holds none.
bool ParseBuildNumber(const std::string& Answer, std::int32_t& Build);
// n as n div 100000 "." (n mod 100000) div 1000 "." n mod 1000.
std::string FormatBuildNumber(std::int32_t Build);
