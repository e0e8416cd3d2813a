#pragma once
// The password key of the installation and the stored-string blob kept in registry binary values.
//
// This is obfuscation of stored values, not protection: the key is a setting of the
// installation, or else a default derived from a constant in the program, and anyone who can
// read the program or the setting can decrypt every stored value. It keeps passwords from being
// read at a glance, nothing more; the format and the key stay as they are so that values stored
// earlier remain readable.
//
// Stored-string blob: a 32-bit signed little-endian length n, the n bytes of the text and zero
// bytes up to a multiple of 8, each 8-byte block encrypted by itself with Skipjack under the
// password key. An empty text gives one block.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/exception.h"
#include "platform/stream.h"

VELMORA_EXCEPTION(EStoredStringError, Exception);

constexpr int PasswordKeyLength = 10;

// Start-up step: sets the password key from the installation's setting, 20 hexadecimal digits
// (either case), or builds the default key when there is no setting. A setting of any other form
// raises EConvertError "Invalid password key setting": encrypting under a guessed key would make
// every value stored from then on unreadable.
void InitPasswordKey(std::optional<std::string_view> keySetting);
// Fills the password key with the built-in default.
void BuildDefaultPasswordKey();
// The 10 key bytes, as the key text the Skipjack tools take. Raises when called before start-up.
const std::string& PasswordKey();

// Skipjack over consecutive 8-byte blocks with the password key; one context for all blocks,
// wiped at the end.
void EncryptBlocksDefaultKey(const void* input, void* output, size_t blockCount);
void DecryptBlocksDefaultKey(const void* input, void* output, size_t blockCount);

// Appends the blob of the text at the destination's position.
void EncryptStoredString(const std::string& text, TStream& destination);
// Reads a blob of count bytes from the source's position (count 0: the rest of the stream) and
// returns its text. Raises EStoredStringError "Invalid stored string" for an empty source, a
// source shorter than one block, or a length outside 0 .. decrypted size - 4.
void DecryptStoredString(TStream& source, int64_t count, std::string& text);
