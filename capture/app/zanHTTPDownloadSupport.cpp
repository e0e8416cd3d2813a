/*
 * Formats byte counts for progress text, and runs a download either through the installed dialog
 * handler or directly over HTTP, within the header's time and size limits.
 */
#include "capture/app/zanHTTPDownloadSupport.h"

#include <cstdio>

#include "platform/exception.h"
#include "platform/http.h"

namespace {

// Empty until SetDownloadWithProgressHandler is called; DownloadWithProgress checks it on every
// call.
TDownloadWithProgressHandler installedHandler;

std::string Formatted(const char* Format, double Value) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, Format, Value);
  return Buffer;
}

}  // namespace

// Examples: 1023 gives "1023 bytes"; 1536 gives "1.5 K"; 1048575 still stays in K as "1024.0 K";
// 3221225472 gives "3.00 G".
std::string FormatByteSize(std::uint32_t n) {
  if (n < 1024) return std::to_string(n) + " bytes";
  if (n <= 1048575) return Formatted("%.1f K", n / 1024.0);
  if (n >= 1073741824u) return Formatted("%.2f G", n / 1073741824.0);
  return Formatted("%.2f M", n / 1048576.0);
}

std::string FormatProgressText(std::uint32_t done, std::uint32_t total) {
  return FormatByteSize(done) + " of " + FormatByteSize(total);
}

void SetDownloadWithProgressHandler(TDownloadWithProgressHandler handler) { installedHandler = std::move(handler); }

bool DownloadWithProgress(const std::string& url, const std::string& fileName, const std::string& caption) {
  if (installedHandler) return installedHandler(url, fileName, caption);
  http::Request Request;
  Request.Url = url;
  Request.TotalTimeoutMs = kProgressDownloadTimeoutMs;
  Request.MaxBodyBytes = kProgressDownloadMaxBytes;
  const http::Response Response = http::DownloadToFile(Request, fileName);
  // A cancel is a false return rather than an exception, matching the handler's contract.
  if (Response.Code == http::Error::Cancelled) return false;
  if (!Response.Ok()) throw Exception(Response.ErrorText);
  return true;
}
