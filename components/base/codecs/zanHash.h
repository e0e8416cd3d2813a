#pragma once
// SHA-1 digests of texts (their bytes as they stand), as hexadecimal or Base64 text.

#include <string>

// 40 upper-case hexadecimal digits, high nibble first, in digest byte order.
std::string SHA1HexOfText(const std::string& text);
// 28 Base64 characters, the last of which is "=".
std::string SHA1Base64OfText(const std::string& text);
// The same as SHA1Base64OfText; the entry one target calls.
std::string SHA1Base64Digest(const std::string& text);
