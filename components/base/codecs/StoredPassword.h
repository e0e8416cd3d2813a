#pragma once
// Remembered passwords as the settings keep them. A value written now is sealed under the user's
// own key (platform/dataprotect) and begins with StoredPasswordPrefix: a binary value holds the
// prefix and the sealed bytes, the text form the prefix and their Base64. Values written before
// under the installation's password key (the stored-string blob of kvrSkipjackWrapper, the
// stored-password text of Tova_DefPWEncrypt) are still read, and a save always writes the sealed
// form, so an old value is written anew the next time its settings are saved.
//
// The prefix tells the forms apart: an old text is hexadecimal digits only, and an old blob
// begins with an encrypted block, which matches the five bytes of the prefix once in 2^40.

#include <string>
#include <string_view>

constexpr std::string_view StoredPasswordPrefix = "PWv2:";

// Whether a stored value (either form) is of the sealed kind.
bool IsSealedPassword(std::string_view Stored);

// The binary value of a password. Raises EDataProtectError when the user's key can be neither
// read nor made.
std::string SealPasswordBlob(const std::string& Password);
// True and the password for a sealed value of the user's key or an old blob; false, never an
// exception, for anything else (another user's value, a damaged one).
bool OpenPasswordBlob(const std::string& Blob, std::string& Password);

// The same for the text form.
std::string SealPasswordText(const std::string& Password);
bool OpenPasswordText(const std::string& Text, std::string& Password);
