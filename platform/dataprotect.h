#pragma once
// Data sealed for the user of the process, in place of the Windows data protection calls: values
// the settings keep (remembered passwords) are sealed with AES-256-GCM under a random key of the
// user's own, with a fresh random nonce for every value, so equal values give different texts
// and a value that was changed, or sealed under another key, does not open.
//
// The key is 32 random bytes in the file "password.key" (mode 0600) of the user's private data
// folder: $XDG_DATA_HOME/velmora (mode 0700). A run that keeps its settings elsewhere
// ($VELMORA_REGISTRY_DIR, tests) keeps its key with them, in "private/" there, and never makes
// or reads the user's own. The key is made on the first seal; two processes making it at the
// same time agree on one file. Nothing is cached: every call reads the file.
//
// A sealed value is the 12-byte nonce, the cipher text (as long as the plain text) and the
// 16-byte tag. The associated text is bound to the value: it must be the same to open it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/exception.h"

// The key could be neither read nor made; the message names the file and the reason.
VELMORA_EXCEPTION(EDataProtectError, Exception);

namespace dataprotect {

constexpr std::size_t KeyBytes = 32;
constexpr std::size_t NonceBytes = 12;
constexpr std::size_t TagBytes = 16;

// The key file's path (the folder is not created here).
std::string KeyFile();

// Plain sealed under the user's key, which is made when there is none. Raises
// EDataProtectError when the key cannot be had (a folder that cannot be made, a damaged or
// foreign key file).
std::string Protect(std::string_view Plain, std::string_view Associated);
// True and the plain text when Sealed opens under the user's key with the same associated text;
// false, never an exception, for anything else: another key's value, a changed or cut one, no
// key file at all (which is not made by this call).
bool Unprotect(std::string_view Sealed, std::string_view Associated, std::string& Plain);

}  // namespace dataprotect
