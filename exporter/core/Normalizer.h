#pragma once
// The exporter's normaliser: its scheme selection, kept as the string value "NormalizerScheme"
// under HKCU "Software\Velmora Technologies\Exporter\Settings", the process-wide settings object
// and normaliser, and the normalisation of a whole export.
//
// Main thread only. DoneXELTNormalizer frees the settings and the normaliser at program end,
// before the normaliser's own end step (ShutdownNormalizer).

#include <string>

#include "components/contacts/zanNormalizerSettings.h"

class TNormalizer;
class TTovaContactTree;

class TXELTNormalizerSettings : public TNormalizerSettings {
public:
  using TNormalizerSettings::TNormalizerSettings;

protected:
  // The stored identity; a missing value is the empty identity (the disabled scheme).
  bool DoLoadSelection(std::string& Identity) override;
  void DoSaveSelection(const std::string& Identity) override;
};

constexpr const char* XELTNormalizerSettingsKey = "Software\\Velmora Technologies\\Exporter\\Settings";

// The stored identity; empty when the key or the value does not exist.
std::string ReadNormalizerSchemeSetting();
// Stores the identity, creating the key when missing.
void WriteNormalizerSchemeSetting(const std::string& Identity);

// The exporter's settings object, made on first use and its selection loaded at once.
TXELTNormalizerSettings* GetNormalizerSettings();
// The exporter's normaliser, made on first use.
TNormalizer* GetGlobalNormalizer();

// Normalises every contact of the tree, companies and people alike, in place, with the scheme
// stored at this moment (read again for every export); the tree's structure is not changed. A
// stored scheme that is unknown or not listed applies nothing. Called by the export after the
// input filled the tree and before the target's exporter runs. Each contact is normalised on
// its own, so a large tree is shared out in blocks among a few threads, each with a normaliser
// of its own loaded with the same scheme; the call returns when every contact is done, and an
// error of any contact is raised here (that of the first such contact in the tree).
void ApplyNormalizerToTree(TTovaContactTree& Tree);

// Program end: frees the settings object and the normaliser.
void DoneXELTNormalizer();
