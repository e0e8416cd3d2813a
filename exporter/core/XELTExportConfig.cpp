/*
 * Builds the registry key names of export profiles and loads and saves each target's settings
 * under them. The configurations come from a process-wide hook, which is copied under a lock
 * whenever a TExportConfiguration is built. Every key path starts from the exporter key and puts
 * the profile through ProfileKeyName, which normalises it first. Loading falls back from the
 * profile asked for to the one that saved a target last, and saving records that profile for the
 * next fallback. The status-mark functions keep one empty value per target id and swallow registry
 * errors.
 */
#include "exporter/core/XELTExportConfig.h"

#include <mutex>

#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"

namespace {

// Guards the hook, which the factory may set while another thread builds a configuration.
std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}

// Function-local statics are made on first use, so the hook and its lock exist before any start-up
// caller reaches them.
TTargetConfigurationsHook& ConfigurationsHook() {
  static TTargetConfigurationsHook hook;
  return hook;
}

// Bytes that would end a key name or hide in it.
bool NeedsEscape(unsigned char b) { return b == '\\' || b == '%' || b < 0x20 || b == 0x7F; }

// Rest begins with a backslash. The result has no leading one, so it names a key below the
// registry's root key.
std::string ProfilePath(std::string_view Profile, std::string_view Rest) {
  return std::string(TExportConfiguration::ExporterKey) + "\\Profiles\\" +
         TExportConfiguration::ProfileKeyName(Profile) + std::string(Rest);
}

// A registry text read as a decimal number; a DWORD as it is; anything else 0.
int32_t ReadNumber(TRegistry& Reg, const std::string& Name) {
  switch (Reg.GetDataType(Name)) {
    case rdString: return StrToIntDef(Trim(Reg.ReadString(Name)), 0);
    case rdInteger: return Reg.ReadInteger(Name);
    default: return 0;
  }
}

}  // namespace

void SetTargetConfigurationsHook(TTargetConfigurationsHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  ConfigurationsHook() = std::move(Hook);
}

// ---- Key names ---------------------------------------------------------------------------------

std::string TExportConfiguration::NormalizeProfile(std::string_view Profile) {
  // Only surrounding blanks are removed: "  Mail  " and "Mail" share keys, and a blank name shares
  // the keys of "Default".
  std::string name = Trim(Profile);
  return name.empty() ? std::string(DefaultProfile) : name;
}

std::string TExportConfiguration::ProfileKeyName(std::string_view Profile) {
  static const char hex[] = "0123456789ABCDEF";
  std::string name = NormalizeProfile(Profile);
  std::string key;
  // This is only a hint, since escapes can make the key longer than the name.
  key.reserve(std::min(name.size(), MaxProfileKeyName));
  for (char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    // A backslash, "%", control byte or DEL takes three characters, so "A\B" becomes "A%5CB" and
    // no client name can add a level to the key path.
    const size_t width = NeedsEscape(b) ? 3 : 1;
    // An escape is never cut in two.
    if (key.size() + width > MaxProfileKeyName) break;
    if (width == 1) {
      key += c;
    } else {
      key += '%';
      key += hex[b >> 4];
      key += hex[b & 15];
    }
  }
  return key;
}

// A name that was cut at the length limit comes back cut.
std::string TExportConfiguration::ProfileFromKeyName(std::string_view KeyName) { return URLDecode(KeyName); }

std::string TExportConfiguration::SettingsKeyPath(std::string_view Profile) {
  return ProfilePath(Profile, "\\Target Settings");
}

std::string TExportConfiguration::TargetSettingsKeyPath(std::string_view Profile, std::string_view ShortName) {
  return SettingsKeyPath(Profile) + "\\" + std::string(ShortName);
}

std::string TExportConfiguration::LastProfileKeyPath(std::string_view ShortName) {
  return std::string(ExporterKey) + "\\Targets\\" + std::string(ShortName);
}

std::string TExportConfiguration::ReusableKeyPath(std::string_view Profile) {
  return ProfilePath(Profile, "\\Status\\Reusable");
}

std::string TExportConfiguration::FailureKeyPath(std::string_view Profile) {
  return ProfilePath(Profile, "\\Status\\Failure");
}

// ---- TExportConfiguration ------------------------------------------------------------------------

TExportConfiguration::TExportConfiguration() {
  // The hook is copied under the lock and called outside it. A slow hook therefore does not hold
  // the lock, and a hook that sets the hook again does not deadlock on it.
  TTargetConfigurationsHook hook;
  {
    std::lock_guard<std::mutex> guard(HookLock());
    hook = ConfigurationsHook();
  }
  if (hook) Targets = hook();
}

TExportConfiguration::~TExportConfiguration() = default;

void TExportConfiguration::Assign(const TPersistent* Source) {
  // Anything else goes to TPersistent::Assign, which the header gives as the conversion error.
  auto* other = dynamic_cast<const TExportConfiguration*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  if (other == this) return;
  CurrentTarget = other->CurrentTarget;
  // Only this object's targets are visited. A target the source lacks keeps its settings, and a
  // target only the source has is ignored.
  for (auto& entry : Targets)
    if (TConnectorConfiguration* source = other->Find(entry.Configuration->TargetID))
      entry.Configuration->Assign(source);
}

int TExportConfiguration::IndexOfTarget(int32_t TargetID) const {
  // A linear scan that stops at the first entry with the id.
  for (size_t i = 0; i < Targets.size(); ++i)
    if (Targets[i].Configuration->TargetID == TargetID) return static_cast<int>(i);
  return -1;
}

TConnectorConfiguration* TExportConfiguration::Find(int32_t TargetID) const {
  int index = IndexOfTarget(TargetID);
  return index < 0 ? nullptr : Targets[index].Configuration.get();
}

bool TExportConfiguration::NeedsWizard(int32_t TargetID) const {
  TConnectorConfiguration* config = Find(TargetID);
  return !config || !config->IsComplete(false);
}

bool TExportConfiguration::IsReusable(int32_t TargetID) const {
  TConnectorConfiguration* config = Find(TargetID);
  return config && config->IsComplete(true);
}

void TExportConfiguration::LoadTargetSettings(TTargetConfigurationEntry& Entry, const std::string& Profile) {
  TConnectorConfiguration& config = *Entry.Configuration;
  // Cleared first, so a target found under no profile keeps its old settings and ends with an
  // empty ProfileName.
  config.ProfileName.clear();
  auto loadFrom = [&](const std::string& profile) {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(TargetSettingsKeyPath(profile, Entry.ShortName))) return false;
    config.LoadFromRegistry(reg);
    config.ProfileName = profile;
    return true;
  };
  // Settings of the profile asked for win. The profile that saved last is read only when the asked
  // one has no key for this target.
  if (loadFrom(Profile)) return;

  std::string last;
  {
    TRegistry reg(KEY_READ);
    // Only a text value counts. Save wrote it already normalised, so it is tried as it stands.
    if (reg.OpenKeyReadOnly(LastProfileKeyPath(Entry.ShortName)) && reg.GetDataType("Last Profile") == rdString)
      last = Trim(reg.ReadString("Last Profile"));
  }
  // When the last profile is the one asked for, it is simply tried again and fails the same way.
  if (!last.empty()) loadFrom(last);
}

void TExportConfiguration::Load(std::string_view Profile, int32_t TargetID) {
  const std::string profile = NormalizeProfile(Profile);
  {
    TRegistry reg(KEY_READ);
    // A profile without the settings key leaves CurrentTarget as it was.
    if (reg.OpenKeyReadOnly(SettingsKeyPath(profile))) CurrentTarget = ReadNumber(reg, "target");
  }
  for (auto& entry : Targets) {
    // A non-negative id loads only the first entry with that id; a negative id loads every entry
    // in order.
    if (TargetID >= 0 && entry.Configuration->TargetID != TargetID) continue;
    LoadTargetSettings(entry, profile);
    if (TargetID >= 0) break;
  }
}

void TExportConfiguration::Save(std::string_view Profile, bool OnlyCurrent) {
  const std::string profile = NormalizeProfile(Profile);
  TRegistry reg;
  // A key that cannot be opened leaves none open, and the write then fails with the
  // registry's own error.
  reg.OpenKey("\\" + SettingsKeyPath(profile), true);
  // Written first, so it is in place even when no target matches under OnlyCurrent.
  reg.WriteString("target", std::to_string(CurrentTarget));
  for (auto& entry : Targets) {
    if (OnlyCurrent && entry.Configuration->TargetID != CurrentTarget) continue;
    reg.CloseKey();
    // The leading backslash makes each path count from the root key, whatever key was open before.
    reg.OpenKey("\\" + TargetSettingsKeyPath(profile, entry.ShortName), true);
    entry.Configuration->SaveToRegistry(reg);
    reg.CloseKey();
    reg.OpenKey("\\" + LastProfileKeyPath(entry.ShortName), true);
    // This makes the profile the fallback for the target under any profile without settings of its
    // own.
    reg.WriteString("Last Profile", profile);
    // With OnlyCurrent, only the first entry of CurrentTarget is saved.
    if (OnlyCurrent) break;
  }
}

// ---- Status marks ------------------------------------------------------------------------------

void WriteStatusMark(const std::string& KeyPath, int32_t TargetID) {
  try {
    TRegistry reg;
    // The mark is a value named by the decimal id with empty text, so writing it again changes
    // nothing.
    if (reg.OpenKey(KeyPath, true)) reg.WriteString(std::to_string(TargetID), "");
  } catch (const Exception&) {
  }
}

void DeleteStatusMark(const std::string& KeyPath, int32_t TargetID) {
  try {
    TRegistry reg;
    const std::string name = std::to_string(TargetID);
    // The key is opened without creating it, so deleting from a profile without status keys makes
    // none.
    if (reg.OpenKey(KeyPath, false) && reg.ValueExists(name)) reg.DeleteValue(name);
  } catch (const Exception&) {
  }
}

bool StatusMarkExists(const std::string& KeyPath, int32_t TargetID) {
  try {
    TRegistry reg(KEY_READ);
    return reg.OpenKeyReadOnly(KeyPath) && reg.ValueExists(std::to_string(TargetID));
  } catch (const Exception&) {
    // An error while reading counts as no mark.
    return false;
  }
}
