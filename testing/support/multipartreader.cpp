/*
 * Splits a multipart body at the delimiter taken from the content type. It reads each part's
 * Content-Disposition name and filename and its Content-Type, and it demands the exact CR LF
 * framing, throwing std::runtime_error otherwise.
 */
#include "testing/support/multipartreader.h"

#include <stdexcept>

#include "platform/ansicase.h"

namespace testsupport {
namespace {

// Returns the text between key=" and the next quote, or empty when key=" is absent.
std::string Quoted(const std::string& header, const std::string& key) {
  std::size_t at = header.find(key + "=\"");
  if (at == std::string::npos) return std::string();
  at += key.size() + 2;
  return header.substr(at, header.find('"', at) - at);
}

}  // namespace

std::vector<MultipartPart> ReadMultipart(const std::string& contentType, const std::string& body) {
  std::size_t b = contentType.find("boundary=");
  if (b == std::string::npos) throw std::runtime_error("no boundary in the content type");
  // Everything after "boundary=" is taken unchanged, so "multipart/form-data; boundary=xyz" gives
  // the delimiter "--xyz".
  const std::string delimiter = "--" + contentType.substr(b + 9);
  std::vector<MultipartPart> parts;
  if (body.compare(0, delimiter.size() + 2, delimiter + "\r\n") != 0) throw std::runtime_error("no first boundary");
  std::size_t at = delimiter.size() + 2;
  for (;;) {
    std::size_t headEnd = body.find("\r\n\r\n", at);
    std::size_t next = body.find("\r\n" + delimiter, at);
    // The blank line ending a part's head must come before the next delimiter.
    if (headEnd == std::string::npos || next == std::string::npos || headEnd > next)
      throw std::runtime_error("a part without its head or end");
    MultipartPart part;
    for (std::size_t line = at; line < headEnd;) {
      std::size_t end = body.find("\r\n", line);
      if (end > headEnd) end = headEnd;
      std::string h = body.substr(line, end - line);
      std::size_t colon = h.find(':');
      // The value skips the colon and exactly one space.
      std::string name = h.substr(0, colon), value = colon == std::string::npos ? "" : h.substr(colon + 2);
      if (AsciiSameText(name, "Content-Disposition")) {
        part.Name = Quoted(value, "name");
        part.FileName = Quoted(value, "filename");
      } else if (AsciiSameText(name, "Content-Type")) {
        part.ContentType = value;
      }
      line = end + 2;
    }
    // Data runs from just after the blank line to the CR LF before the delimiter. For example,
    // headEnd 40 and next 50 give the 6 bytes starting at 44.
    part.Data = body.substr(headEnd + 4, next - headEnd - 4);
    parts.push_back(std::move(part));
    at = next + 2 + delimiter.size();
    // "--" right after a delimiter closes the body, and only a final CR LF may follow.
    if (body.compare(at, 4, "--\r\n") == 0) {
      if (at + 4 != body.size()) throw std::runtime_error("bytes after the last boundary");
      return parts;
    }
    if (body.compare(at, 2, "\r\n") != 0) throw std::runtime_error("a boundary not followed by CR LF");
    at += 2;
  }
}

}  // namespace testsupport
