#pragma once
// The hub's machine-wide list of servers and their verbs, as servers write it and clients read
// it, below HKEY_LOCAL_MACHINE "Software\Velmora Technologies\Avenor":
//   Servers\<server key>            "ServerName", "AvenorVersion"
//   Servers\<server key>\CLSID      "Avenor" = class id of the server's hub object, braced
//   Verbs\<server key>\<verb>       "Caption", "Hint", "Debug" ("1" or absent); empty texts absent
//   Classes\<class>\<server key>\<verb>   an empty key: the verb handles data of that class
// Whoever changes the list broadcasts the registered message "KVAvenorRegistryUpdated".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TRegistry;

inline constexpr const char* AvenorRegistryRoot = "\\Software\\Velmora Technologies\\Avenor";
inline constexpr const char* AvenorRegistryUpdatedMessage = "KVAvenorRegistryUpdated";

class TAvenorVerb {
 public:
  // Classes: ";"-separated class names; pieces are trimmed, empty ones dropped.
  TAvenorVerb(std::string_view Name, std::string_view Classes, std::string_view Hint, std::string_view Caption);

  const std::string& Name() const { return FName; }
  const std::string& Hint() const { return FHint; }
  const std::string& Caption() const { return FCaption; }
  bool Debug() const { return FDebug; }
  void SetDebug(bool Value) { FDebug = Value; }
  int ClassCount() const { return static_cast<int>(FClasses.size()); }
  const std::string& Classes(int Index) const { return FClasses.at(static_cast<size_t>(Index)); }

  // Writes "Caption", "Hint" and "Debug" into Reg's open verb key; an empty one is deleted.
  void WriteToRegistry(TRegistry& Reg) const;

 private:
  std::string FName;
  std::string FHint;
  std::string FCaption;
  bool FDebug = false;
  std::vector<std::string> FClasses;
};

using TAvenorVerbList = std::vector<std::unique_ptr<TAvenorVerb>>;

// One server of the hub as it registers itself.
class TAvenorServerDefinition {
 public:
  virtual ~TAvenorServerDefinition() = default;
  // The braced class id of the server's hub object.
  virtual std::string ClassID() const = 0;
  // The key name of the server below "Servers", "Verbs" and each class.
  virtual std::string ServerKey() const = 0;
  virtual std::string ServerName() const = 0;
  virtual std::string Version() const { return "1.0"; }
  virtual void AddVerbs(TAvenorVerbList& Verbs) const { (void)Verbs; }
};

// Removes the server's entry and, with Register, writes it anew. False when the machine hive
// cannot be written (the list is machine-wide: only the administrator may change it); the
// entry is then left as it was.
bool UpdateAvenorRegistry(const TAvenorServerDefinition& Definition, bool Register);
