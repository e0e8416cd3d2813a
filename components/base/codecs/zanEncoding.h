#pragma once
// Base64 of bytes: the alphabet and "=" pad of RFC 4648 section 4, one line without breaks.
// n > 0 bytes give ((n - 1) div 3 + 1) * 4 characters; nothing gives an empty text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/stream.h"

std::string Base64EncodeString(const std::string& text);
std::string Base64EncodeBuffer(const void* buffer, size_t size);
// Encodes the stream from its position (callers hand it over at its start) to its end.
std::string Base64EncodeStream(TStream& stream);
// The four alphabet characters of one group of three bytes.
void Base64EncodeTriple(uint8_t b0, uint8_t b1, uint8_t b2, char* output);
// The bytes of a Base64 text; white space (line breaks of wrapped text) is skipped. False, with
// Bytes empty, for any other character outside the alphabet, a pad before the end or a length
// that no Base64 text has.
bool Base64DecodeString(const std::string& text, std::string& Bytes);
