/*
 * Walks a registry key depth-first and renders it as text: a bracketed key line, then one line per
 * value formatted by its data type, then each subkey in turn. DumpRegistryKey makes one read-only
 * registry object and hands it to DumpKey, which recurses with it.
 */
#include "testing/support/registrydump.h"

#include "components/base/codecs/StoredPassword.h"
#include "platform/registry.h"

namespace testsupport {
namespace {

void DumpKey(TRegistry& reg, const std::string& path, std::string& out) {
  // A key that cannot be opened adds nothing, so a missing top key gives empty text.
  if (!reg.OpenKeyReadOnly("\\" + path)) return;
  out += "[" + path + "]\n";
  static const char hex[] = "0123456789ABCDEF";
  for (const std::string& name : reg.GetValueNames()) {
    out += "  " + name + " = ";
    switch (reg.GetDataType(name)) {
      case rdString: {
        out += '"';
        for (unsigned char b : reg.ReadString(name)) {
          // Backslash and quote are escaped as well, so the quoting stays unambiguous; a newline
          // byte 0x0A becomes \x0A.
          if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
            out += static_cast<char>(b);
          } else {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
          }
        }
        out += "\"\n";
        break;
      }
      case rdInteger: out += "dword:" + std::to_string(reg.ReadInteger(name)) + "\n"; break;
      default: {
        const std::string data = reg.ReadBinaryData(name);
        // A sealed password differs at every save: shown by the length of what it holds.
        std::string password;
        if (IsSealedPassword(data)) {
          out += OpenPasswordBlob(data, password) ? "sealed password of " + std::to_string(password.size()) + " bytes\n"
                                                  : std::string("sealed password, unreadable\n");
          break;
        }
        out += "hex:";
        for (unsigned char b : data) {
          out += hex[b >> 4];
          out += hex[b & 15];
        }
        out += "\n";
      }
    }
  }
  for (const std::string& key : reg.GetKeyNames()) {
    DumpKey(reg, path + "\\" + key, out);
    // The recursive call leaves reg on the child key, so this key is reopened; the name list was
    // taken once before the loop.
    reg.OpenKeyReadOnly("\\" + path);
  }
}

}  // namespace

std::string DumpRegistryKey(const std::string& path) {
  TRegistry reg(KEY_READ);
  std::string out;
  DumpKey(reg, path, out);
  return out;
}

}  // namespace testsupport
