/*
 * Builds a verb from its parts and rewrites one server's entry in the machine-wide hub list.
 * UpdateAvenorRegistry first proves that the root opens for writing. It then deletes the server's
 * key under Servers, under every class and under Verbs. Only when registering does it write the
 * server values, the class id and, for each verb from the definition's AddVerbs, the verb key and
 * one empty key per class. Names holding a backslash are skipped, since they would reach a deeper
 * key.
 */
#include "capture/app/zanAvenorCommon.h"

#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"

TAvenorVerb::TAvenorVerb(std::string_view Name, std::string_view Classes, std::string_view Hint,
                         std::string_view Caption)
    : FName(Name), FHint(Hint), FCaption(Caption) {
  SplitIntoStrings(Classes, ';', FClasses, sfTrim);
  // Example: Classes " Text; ;Image " splits at ';' with trimming into "Text", "" and "Image", and
  // the erase leaves "Text" and "Image".
  std::erase(FClasses, std::string());
}

namespace {
// An empty value is never stored: it removes any existing value instead. A reader then sees
// absence for both empty and unset, and rewriting a verb with a cleared caption drops the old
// caption.
void WriteOrDelete(TRegistry& Reg, const std::string& Name, const std::string& Value) {
  if (!Value.empty())
    Reg.WriteString(Name, Value);
  else if (Reg.ValueExists(Name))
    Reg.DeleteValue(Name);
}
}  // namespace

void TAvenorVerb::WriteToRegistry(TRegistry& Reg) const {
  WriteOrDelete(Reg, "Caption", FCaption);
  WriteOrDelete(Reg, "Hint", FHint);
  // Debug is stored as "1" or not at all, through the empty-deletes rule.
  WriteOrDelete(Reg, "Debug", FDebug ? "1" : "");
}

bool UpdateAvenorRegistry(const TAvenorServerDefinition& Definition, bool Register) {
  const std::string key = Definition.ServerKey();
  // An empty key would make the deletes below hit the Servers or Verbs key itself, and a backslash
  // would reach a nested key; both are refused before anything is touched.
  if (key.empty() || key.find('\\') != std::string::npos) return false;
  const std::string root = AvenorRegistryRoot;
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Only the administrator may change the machine-wide list: without write access nothing is
    // removed or written, and the caller reports it.
    if (!reg.OpenKey(root, true)) return false;
    reg.CloseKey();

    // The old entry goes in both cases, so a class the new entry no longer lists loses it.
    if (reg.KeyExists(root + "\\Servers\\" + key)) reg.DeleteKey(root + "\\Servers\\" + key);
    // The class names are read and the key is closed before deleting, so each delete works from
    // the root on a full path.
    if (reg.OpenKeyReadOnly(root + "\\Classes")) {
      const std::vector<std::string> classes = reg.GetKeyNames();
      reg.CloseKey();
      for (const std::string& c : classes) {
        const std::string classKey = root + "\\Classes\\" + c + "\\" + key;
        if (reg.KeyExists(classKey)) reg.DeleteKey(classKey);
      }
    }
    if (reg.KeyExists(root + "\\Verbs\\" + key)) reg.DeleteKey(root + "\\Verbs\\" + key);
    // Unregistering stops here, with the entry removed.
    if (!Register) return true;

    if (!reg.OpenKey(root + "\\Servers\\" + key, true)) return false;
    reg.WriteString("ServerName", Definition.ServerName());
    reg.WriteString("AvenorVersion", Definition.Version());
    reg.CloseKey();
    if (!reg.OpenKey(root + "\\Servers\\" + key + "\\CLSID", true)) return false;
    reg.WriteString("Avenor", Definition.ClassID());
    reg.CloseKey();

    TAvenorVerbList verbs;
    Definition.AddVerbs(verbs);
    for (const auto& verb : verbs) {
      // A verb with an empty name or a backslash is skipped with all its classes; a verb key that
      // fails to open still gets its class keys.
      if (!verb || verb->Name().empty() || verb->Name().find('\\') != std::string::npos) continue;
      if (reg.OpenKey(root + "\\Verbs\\" + key + "\\" + verb->Name(), true)) {
        verb->WriteToRegistry(reg);
        reg.CloseKey();
      }
      for (int i = 0; i < verb->ClassCount(); ++i) {
        const std::string& c = verb->Classes(i);
        if (c.empty() || c.find('\\') != std::string::npos) continue;
        // The key is only created and closed: its existence is the data.
        if (reg.OpenKey(root + "\\Classes\\" + c + "\\" + key + "\\" + verb->Name(), true)) reg.CloseKey();
      }
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}
