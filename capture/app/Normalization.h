#pragma once
// The capture program's normaliser selection: its own stored scheme (the string value
// "NormalizerScheme" under HKCU in the program's normaliser key) and its own per-program scheme
// folder (the per-user data folder + "Normalizer/", holding its custom.qvs and index.ini). The
// common folder and the extra folders are the exporter's too, so a scheme saved there shows in
// both programs.
//
// Main thread only.

#include <string>

#include "components/contacts/zanNormalizerSettings.h"

class TLumivoxNormalizerSettings : public TNormalizerSettings {
public:
  using TNormalizerSettings::TNormalizerSettings;

protected:
  TNormalizerSchemeList* CreateSchemeList() override;
  // The stored identity; a missing key or value is the empty identity (the disabled scheme).
  bool DoLoadSelection(std::string& Identity) override;
  void DoSaveSelection(const std::string& Identity) override;
};

// The capture program's per-program scheme folder, with its delimiter.
std::string GetLumivoxNormalizerFolder();
// The stored identity; empty when the key or the value does not exist.
std::string ReadLumivoxNormalizerSchemeSetting();
// Stores the identity, creating the key when missing.
void WriteLumivoxNormalizerSchemeSetting(const std::string& Identity);

// The program's settings object, made on first use with its selection loaded at once.
TLumivoxNormalizerSettings* GetLumivoxNormalizerSettings();
// Program end: frees the settings object (the next use makes a new one).
void DoneLumivoxNormalizerSettings();
