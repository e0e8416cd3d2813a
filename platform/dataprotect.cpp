#include "platform/dataprotect.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/fileutils.h"
#include "platform/privatetemp.h"
#include "platform/shell.h"

namespace dataprotect {

namespace {

constexpr const char* kKeyFileName = "password.key";

// Wiped when it goes out of scope.
struct TKey {
  std::array<unsigned char, KeyBytes> Bytes{};
  ~TKey() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
};

// The folder in the program's text (fileutils converts at the file system).
std::string KeyFolder() {
  if (const char* dir = std::getenv("VELMORA_REGISTRY_DIR"); dir != nullptr && dir[0] != '\0')
    return fileutils::FromSystemName(dir) + "/private";
  return shell::GetXdgDataHome() + "/velmora";
}

[[noreturn]] void Fail(const std::string& What, const std::string& Path, int Err) {
  throw EDataProtectError(What + " \"" + Path + "\": " + std::strerror(Err));
}

enum class TKeyState { Read, Missing, Unusable };

// Reads the key file (never through a link). Unusable, with the reason in Err, for a file that
// is not a plain file of the user's holding exactly one key.
TKeyState ReadKey(const std::string& Path, TKey& Key, int& Err) {
  const int fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Err = errno;
    return Err == ENOENT ? TKeyState::Missing : TKeyState::Unusable;
  }
  struct stat st;
  TKeyState state = TKeyState::Unusable;
  Err = EINVAL;
  if (fstat(fd, &st) != 0) {
    Err = errno;
  } else if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    Err = EPERM;
  } else if (st.st_size == static_cast<off_t>(KeyBytes)) {
    // Ours, but opened up by someone: close it again.
    if ((st.st_mode & 077) != 0) (void)fchmod(fd, 0600);
    std::size_t got = 0;
    while (got < KeyBytes) {
      const ssize_t n = read(fd, Key.Bytes.data() + got, KeyBytes - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == KeyBytes) state = TKeyState::Read;
  }
  close(fd);
  return state;
}

// Writes a fresh key under a name of its own and links it to the key file's name, so that the
// file appears whole or not at all; a key another process linked first wins, and is read.
void MakeKey(const std::string& Folder, const std::string& Path) {
  TKey key;
  if (RAND_bytes(key.Bytes.data(), static_cast<int>(key.Bytes.size())) != 1)
    throw EDataProtectError("No random bytes for a new key");
  std::string temp = Folder + "/.password.key-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Cannot create the key file", Path, errno);
  bool written = fchmod(fd, 0600) == 0;
  std::size_t put = 0;
  while (written && put < KeyBytes) {
    const ssize_t n = write(fd, key.Bytes.data() + put, KeyBytes - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    put += static_cast<std::size_t>(n);
  }
  int err = written ? 0 : errno;
  if (written && fsync(fd) != 0) {
    written = false;
    err = errno;
  }
  close(fd);
  if (written && link(temp.c_str(), Path.c_str()) != 0 && errno != EEXIST) {
    written = false;
    err = errno;
  }
  unlink(temp.c_str());
  if (!written) Fail("Cannot create the key file", Path, err != 0 ? err : EIO);
}

// The user's key; made when Create is set and there is none. False when there is none and it
// is not to be made, or it cannot be read (Err holds why).
bool GetKey(bool Create, TKey& Key, std::string& Path, int& Err) {
  const std::string folder = fileutils::ToSystemName(KeyFolder());
  Path = folder + "/" + kKeyFileName;
  TKeyState state = ReadKey(Path, Key, Err);
  if (state == TKeyState::Missing && Create) {
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0) fileutils::os::ForceDirectories(folder.substr(0, slash), 0700);
    try {
      privatetemp::MakePrivateFolder(fileutils::FromSystemName(folder));
    } catch (const EInOutError& e) {
      throw EDataProtectError(e.Message);
    }
    MakeKey(folder, Path);
    state = ReadKey(Path, Key, Err);
  }
  return state == TKeyState::Read;
}

struct TCipherContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using TCipherContext = std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string KeyFile() { return KeyFolder() + "/" + kKeyFileName; }

std::string Protect(std::string_view Plain, std::string_view Associated) {
  if (Plain.size() > INT_MAX / 2 || Associated.size() > INT_MAX / 2) throw EDataProtectError("Value too long to seal");
  TKey key;
  std::string path;
  int err = 0;
  if (!GetKey(true, key, path, err)) Fail("Cannot use the key file", path, err);
  std::string sealed(NonceBytes + Plain.size() + TagBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  if (RAND_bytes(out, static_cast<int>(NonceBytes)) != 1) throw EDataProtectError("No random bytes for a nonce");
  TCipherContext ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceBytes), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.Bytes.data(), out) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(Associated), static_cast<int>(Associated.size())) == 1;
  int written = 0;
  if (ok && !Plain.empty()) {
    ok = EVP_EncryptUpdate(ctx.get(), out + NonceBytes, &len, Bytes(Plain), static_cast<int>(Plain.size())) == 1;
    written = len;
  }
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), out + NonceBytes + written, &len) == 1 &&
       static_cast<std::size_t>(written + len) == Plain.size() &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagBytes),
                           out + NonceBytes + Plain.size()) == 1;
  if (!ok) throw EDataProtectError("The value could not be sealed");
  return sealed;
}

bool Unprotect(std::string_view Sealed, std::string_view Associated, std::string& Plain) {
  if (Sealed.size() < NonceBytes + TagBytes || Sealed.size() > INT_MAX / 2 || Associated.size() > INT_MAX / 2)
    return false;
  TKey key;
  std::string path;
  int err = 0;
  try {
    if (!GetKey(false, key, path, err)) return false;
  } catch (const Exception&) {
    return false;
  }
  const std::size_t size = Sealed.size() - NonceBytes - TagBytes;
  std::string plain(size, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  const unsigned char* in = Bytes(Sealed);
  // The tag is handed over as a copy: the call takes a writable buffer.
  std::array<unsigned char, TagBytes> tag;
  std::memcpy(tag.data(), in + NonceBytes + size, TagBytes);
  TCipherContext ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceBytes), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.Bytes.data(), in) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(Associated), static_cast<int>(Associated.size())) == 1;
  int got = 0;
  if (ok && size > 0) {
    ok = EVP_DecryptUpdate(ctx.get(), out, &len, in + NonceBytes, static_cast<int>(size)) == 1;
    got = len;
  }
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagBytes), tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), out + got, &len) == 1 && static_cast<std::size_t>(got + len) == size;
  if (!ok) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return false;
  }
  Plain = std::move(plain);
  return true;
}

}  // namespace dataprotect
