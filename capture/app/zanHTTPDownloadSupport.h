#pragma once
// What the download with a progress dialog shares with the units that are not windows: the
// size and progress texts, and the routine that runs a download. The forms library installs
// the dialog (zanHTTPDownloader); without it a download runs without one.

#include <cstdint>
#include <functional>
#include <string>

// n bytes as "1023 bytes", "1.0 K", "1.00 M" or "1.00 G".
std::string FormatByteSize(std::uint32_t n);
// FormatByteSize (done) + " of " + FormatByteSize (total).
std::string FormatProgressText(std::uint32_t done, std::uint32_t total);

// True when the download completed, false when the user cancelled it; raises an exception
// carrying the error text when it failed.
using TDownloadWithProgressHandler =
    std::function<bool(const std::string& url, const std::string& fileName, const std::string& caption)>;
// Empty: downloads run without a dialog.
void SetDownloadWithProgressHandler(TDownloadWithProgressHandler handler);
bool DownloadWithProgress(const std::string& url, const std::string& fileName, const std::string& caption);

// Limits of one download with progress: the whole transfer, and the body's size.
inline constexpr long kProgressDownloadTimeoutMs = 30L * 60 * 1000;
inline constexpr std::int64_t kProgressDownloadMaxBytes = 256LL * 1024 * 1024;
