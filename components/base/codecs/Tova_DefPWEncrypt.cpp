#include "components/base/codecs/Tova_DefPWEncrypt.h"

#include <random>
#include <string>

#include "components/base/codecs/SkipjackTools.h"
#include "components/base/codecs/kvrSkipjackWrapper.h"

namespace {

int RandomFiller() {
  // The operating system's random source, not a seeded generator: the numbers are there so that
  // stored texts cannot be told apart, and a predictable sequence would defeat that.
  static thread_local std::random_device device;
  std::uniform_int_distribution<int> range(10000, 99998);
  return range(device);
}

}  // namespace

std::string StoredPasswordPlainText(const std::string& password, int r1, int r2) {
  std::string plain;
  plain.reserve(password.size() + 24);
  plain += "p:";
  plain += std::to_string(r1);
  plain += ':';
  plain += std::to_string(password.size());
  plain += ':';
  plain += password;
  plain += ':';
  plain += std::to_string(r2);
  return plain;
}

std::string EncodeStoredPassword(const std::string& password) {
  const int r1 = RandomFiller();
  const int r2 = RandomFiller();
  return SkipjackEncryptToHex(StoredPasswordPlainText(password, r1, r2), PasswordKey());
}

bool DecodeStoredPassword(const std::string& text, std::string& password) {
  const std::string plain = SkipjackDecryptFromHex(text, PasswordKey());
  if (plain.size() <= 10 || plain.compare(0, 2, "p:") != 0 || plain[7] != ':') return false;
  const size_t colon = plain.find(':', 8);
  if (colon == std::string::npos || colon == 8) return false;
  size_t length = 0;
  for (size_t i = 8; i < colon; ++i) {
    const char c = plain[i];
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<size_t>(c - '0');
    if (length > 0x7FFFFFFF) return false;  // no 32-bit whole number
  }
  password = plain.substr(colon + 1, length);
  return true;
}
