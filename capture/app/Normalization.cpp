/*
 * Ties the capture program's normaliser settings to its own registry value and scheme folder, and
 * keeps one settings object for the run. GetLumivoxNormalizerSettings makes that object on first
 * use and loads its selection, which reaches DoLoadSelection and so the registry read.
 * DoneLumivoxNormalizerSettings frees it.
 */
#include "capture/app/Normalization.h"

#include <memory>

#include "components/records/zanFileUtils.h"
#include "components/records/zanRegPaths.h"
#include "components/contacts/zanNormalizerSchemeList.h"
#include "platform/fileutils.h"
#include "platform/registry.h"

namespace {

const char* const SchemeValueName = "NormalizerScheme";

std::unique_ptr<TLumivoxNormalizerSettings> GSettings;

std::string NormalizerKey() { return "\\" + GetAppRegKeyNormalizer(); }

}  // namespace

TNormalizerSchemeList* TLumivoxNormalizerSettings::CreateSchemeList() {
  TNormalizerSchemeList* list = TNormalizerSettings::CreateSchemeList();
  list->ProgramFolder = GetLumivoxNormalizerFolder();
  return list;
}

bool TLumivoxNormalizerSettings::DoLoadSelection(std::string& Identity) {
  Identity = ReadLumivoxNormalizerSchemeSetting();
  return true;
}

void TLumivoxNormalizerSettings::DoSaveSelection(const std::string& Identity) {
  WriteLumivoxNormalizerSchemeSetting(Identity);
}

std::string GetLumivoxNormalizerFolder() {
  return fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "Normalizer/";
}

std::string ReadLumivoxNormalizerSchemeSetting() {
  try {
    TRegistry reg(KEY_READ);
    // Opening read-only never creates the key, so a program that never saved a scheme reads the
    // empty identity.
    if (!reg.OpenKeyReadOnly(NormalizerKey()) || !reg.ValueExists(SchemeValueName)) return {};
    return reg.ReadString(SchemeValueName);
  } catch (const ERegistryException&) {
    return {};  // a value of another type names no scheme either
  }
}

void WriteLumivoxNormalizerSchemeSetting(const std::string& Identity) {
  TRegistry reg;
  // The second argument creates the key when it is missing; only a key that still cannot be opened
  // raises.
  if (!reg.OpenKey(NormalizerKey(), true))
    throw ERegistryException(std::string("Failed to set data for '") + SchemeValueName + "'");
  reg.WriteString(SchemeValueName, Identity);
}

TLumivoxNormalizerSettings* GetLumivoxNormalizerSettings() {
  if (!GSettings) {
    auto settings = std::make_unique<TLumivoxNormalizerSettings>();
    // The selection loads before the object is stored. If loading raises, the local object is
    // freed, GSettings stays empty and the next call tries again.
    settings->LoadSelection();
    GSettings = std::move(settings);
  }
  return GSettings.get();
}

void DoneLumivoxNormalizerSettings() { GSettings.reset(); }
