/*
 * Stores and recovers remembered passwords. A sealed value is the prefix followed by the bytes
 * dataprotect produces, raw in the blob form and as Base64 in the text form. Each Open routine
 * tests for the prefix first: a value without it is handed to the old Skipjack-based decoder of
 * its form. Any failure on either path comes back as false.
 */
#include "components/base/codecs/StoredPassword.h"

#include "components/base/codecs/Tova_DefPWEncrypt.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"
#include "components/base/codecs/zanEncoding.h"
#include "platform/dataprotect.h"
#include "platform/stream.h"

namespace {

// The prefix is also the sealed value's associated text, so a value sealed for another use of
// the key does not pass for a password.
bool OpenSealed(std::string_view Sealed, std::string& Password) {
  std::string plain;
  // Password is assigned only after a successful unprotect, so on failure it keeps what it held.
  if (!dataprotect::Unprotect(Sealed, StoredPasswordPrefix, plain)) return false;
  Password = std::move(plain);
  return true;
}

}  // namespace

bool IsSealedPassword(std::string_view Stored) { return Stored.starts_with(StoredPasswordPrefix); }

std::string SealPasswordBlob(const std::string& Password) {
  return std::string(StoredPasswordPrefix) + dataprotect::Protect(Password, StoredPasswordPrefix);
}

bool OpenPasswordBlob(const std::string& Blob, std::string& Password) {
  // The prefix is prepended outside the protected bytes when sealing, so it is cut off before they
  // are opened.
  if (IsSealedPassword(Blob)) return OpenSealed(std::string_view(Blob).substr(StoredPasswordPrefix.size()), Password);
  try {
    TStringStream blob(Blob);
    std::string text;
    // Count 0 takes the whole blob. A damaged blob, or a password key that is not set up, raises
    // an Exception here, which is turned into false.
    DecryptStoredString(blob, 0, text);
    Password = std::move(text);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string SealPasswordText(const std::string& Password) {
  const std::string sealed = dataprotect::Protect(Password, StoredPasswordPrefix);
  return std::string(StoredPasswordPrefix) + Base64EncodeBuffer(sealed.data(), sealed.size());
}

bool OpenPasswordText(const std::string& Text, std::string& Password) {
  if (!IsSealedPassword(Text)) {
    try {
      return DecodeStoredPassword(Text, Password);
    } catch (const Exception&) {  // no password key set up
      return false;
    }
  }
  std::string sealed;
  // A Base64 error fails before anything is unprotected.
  if (!Base64DecodeString(Text.substr(StoredPasswordPrefix.size()), sealed)) return false;
  return OpenSealed(sealed, Password);
}
