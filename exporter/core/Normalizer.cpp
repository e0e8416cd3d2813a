#include "exporter/core/Normalizer.h"

#include <memory>

#include "components/contacts/Tova_Contact.h"
#include "components/contacts/zanNormalizer.h"
#include "components/contacts/zanNormalizerScheme.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "platform/registry.h"

namespace {

const char* const SchemeValueName = "NormalizerScheme";

// What the application object owns for the rest of the run.
std::unique_ptr<TXELTNormalizerSettings> GSettings;
std::unique_ptr<TNormalizer> GNormalizer;

}  // namespace

bool TXELTNormalizerSettings::DoLoadSelection(std::string& Identity) {
  Identity = ReadNormalizerSchemeSetting();
  return true;
}

void TXELTNormalizerSettings::DoSaveSelection(const std::string& Identity) { WriteNormalizerSchemeSetting(Identity); }

std::string ReadNormalizerSchemeSetting() {
  try {
    TRegistry reg(KEY_READ);
    if (!reg.OpenKeyReadOnly(XELTNormalizerSettingsKey) || !reg.ValueExists(SchemeValueName)) return {};
    return reg.ReadString(SchemeValueName);
  } catch (const ERegistryException&) {
    return {};  // a value of another type names no scheme either
  }
}

void WriteNormalizerSchemeSetting(const std::string& Identity) {
  TRegistry reg;
  if (!reg.OpenKey(XELTNormalizerSettingsKey, true))
    throw ERegistryException(std::string("Failed to set data for '") + SchemeValueName + "'");
  reg.WriteString(SchemeValueName, Identity);
}

TXELTNormalizerSettings* GetNormalizerSettings() {
  if (!GSettings) {
    auto settings = std::make_unique<TXELTNormalizerSettings>();
    settings->LoadSelection();
    GSettings = std::move(settings);
  }
  return GSettings.get();
}

TNormalizer* GetGlobalNormalizer() {
  if (!GNormalizer) GNormalizer = std::make_unique<TNormalizer>();
  return GNormalizer.get();
}

void ApplyNormalizerToTree(TTovaContactTree& Tree) {
  const std::string identity = ReadNormalizerSchemeSetting();
  TNormalizerSchemeList* list = GetNormalizerSettings()->SchemeList();
  TNormalizerScheme* scheme = list->FindByIdentity(identity);
  // The wizard shows a scheme that is not listed as "Normalizer disabled"; so it applies.
  if (!scheme || !scheme->IsListed()) scheme = list->DisabledScheme();
  TNormalizer* normalizer = GetGlobalNormalizer();
  normalizer->LoadScheme(*scheme);
  for (int i = 0; i < Tree.Count(); ++i) normalizer->NormalizeContact(*Tree.GetContact(i));
}

void DoneXELTNormalizer() {
  GNormalizer.reset();
  GSettings.reset();
}
