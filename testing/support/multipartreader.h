#pragma once
// Reads a multipart/form-data body back into its parts, for the tests of every sender.

#include <string>
#include <vector>

namespace testsupport {

struct MultipartPart {
  std::string Name;
  std::string FileName;     // empty for a plain field
  std::string ContentType;  // empty when the part names none
  std::string Data;
};

// The parts of body under the boundary of contentType ("multipart/form-data; boundary=...").
// Throws std::runtime_error when the body does not follow the boundary.
std::vector<MultipartPart> ReadMultipart(const std::string& contentType, const std::string& body);

}  // namespace testsupport
