/*
 * Registry paths are rebuilt on every call from DevModeEnabled, so InitDevMode has to run before
 * the first path is requested. Each section key is the base path plus one more component. The
 * hot-key help list is a global that InitHotKeyHelpTexts creates and fills and FreeHotKeyHelpTexts
 * destroys.
 */
#include "components/records/zanRegPaths.h"

#include <cstdint>

#include "components/base/text/kvrStrUtils.h"

bool DevModeEnabled = false;

void InitDevMode(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    // The switch counts only as a whole argument after a single '-' or '/': "-devmode" and
    // "/DEVMODE" count, but "--devmode" and "devmode" do not.
    if (arg.size() > 1 && (arg[0] == '-' || arg[0] == '/') && SameText(arg.substr(1), "devmode"))
      DevModeEnabled = true;
  }
}

std::string GetAppRegistryKey() {
  return DevModeEnabled ? "Software\\Velmora Technologies\\Internal\\Development\\Lumivox"
                        : "Software\\Velmora Technologies\\Lumivox";
}

std::string GetAppRegKeySystem() { return GetAppRegistryKey() + "\\System"; }
std::string GetAppRegKeySettings() { return GetAppRegistryKey() + "\\Settings"; }
std::string GetAppRegKeyHistoryLists() { return GetAppRegistryKey() + "\\History Lists"; }
std::string GetAppRegKeyLayout() { return GetAppRegistryKey() + "\\Layout"; }
std::string GetAppRegKeyExport() { return GetAppRegistryKey() + "\\Export"; }
std::string GetAppRegKeyGrid() { return GetAppRegistryKey() + "\\Grid"; }
std::string GetAppRegKeyVersion() { return GetAppRegistryKey() + "\\Version"; }
std::string GetAppRegKeyDialogs() { return GetAppRegistryKey() + "\\Dialogs"; }
std::string GetAppRegKeyAppearance() { return GetAppRegistryKey() + "\\Appearance"; }
std::string GetAppRegKeyRecent() { return GetAppRegistryKey() + "\\Recent"; }
std::string GetAppRegKeyNormalizer() { return GetAppRegistryKey() + "\\Normalizer"; }
std::string GetAppRegKeyAdvanced() { return GetAppRegistryKey() + "\\Advanced"; }

std::unique_ptr<TStringList> HotKeyHelpTexts;

void AddHotKeyHelpText(const std::string& Text, char Letter) {
  // The letter is stored as an integer in the object slot, so nothing may treat it as an object;
  // the list must already exist.
  HotKeyHelpTexts->AddObject(Text, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Letter)));
}

void InitHotKeyHelpTexts() {
  // A second call keeps the existing list instead of adding 26 more entries.
  if (HotKeyHelpTexts) return;
  HotKeyHelpTexts = std::make_unique<TStringList>();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // For C the general text would say to tap C after 'Ctrl C', so it gets its own wording.
    if (letter == 'C') AddHotKeyHelpText("Hold down 'Ctrl' and tap C twice", letter);
    else AddHotKeyHelpText(std::string("Hold down 'Ctrl C' and tap ") + letter, letter);
  }
}

// After this call AddHotKeyHelpText has no list to add to until InitHotKeyHelpTexts runs again.
void FreeHotKeyHelpTexts() { HotKeyHelpTexts.reset(); }
