#pragma once
// Skipjack over whole streams and texts, block by block (electronic codebook: no chaining), with
// the last block padded by zero bytes. The key is a text of 1 to 128 bytes of which the first
// ten take part.

#include <string>

#include "platform/exception.h"
#include "platform/stream.h"

// Reads the source from its start in chunks of 512 bytes, pads each chunk with zero bytes to a
// multiple of 8 and writes the result at the destination's position.
void SkipjackEncryptStream(TStream& source, TStream& destination, const std::string& key);
void SkipjackDecryptStream(TStream& source, TStream& destination, const std::string& key);

// Empty for an empty text; else the encrypted bytes as two upper-case hexadecimal digits each.
std::string SkipjackEncryptToHex(const std::string& text, const std::string& key);
// Empty for an empty input; else the decoded bytes decrypted, with trailing zero bytes removed
// (so a text that ended in zero bytes loses them). The input is read in pairs from its start,
// digits in either case; a pair holding any other character is passed over, and a single last
// character is ignored.
std::string SkipjackDecryptFromHex(const std::string& hex, const std::string& key);
