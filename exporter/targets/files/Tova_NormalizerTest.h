#pragma once
// The settings of target 77, "XELT Normalizer Test": after the report file ("Path") and
// "AutoOpen", how the comparison of delivered and normalised values is laid out. Each choice
// is stored as its text; the exporter only asks for "Columns" and "ChangedOnly", so "None",
// an unknown text and a value never set all act as "All" (or "Rows").

#include <cstdint>

#include "exporter/core/Tova_ConnectorConfig.h"

inline constexpr int32_t XELTNormalizerTestTargetID = 77;

extern TStringEnum* seNormalizerTestAll;
extern TStringEnum* seNormalizerTestChangedOnly;
extern TStringEnum* seNormalizerTestNone;
extern TStringEnum* seNormalizerTestRows;
extern TStringEnum* seNormalizerTestColumns;

// Registers the five choice texts; a second call changes nothing. Configurations call it
// themselves before they make their properties.
void InitNormalizerTest();

class TNormalizerTestConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TNormalizerTestConfiguration)
  // The seven properties from another normaliser test configuration, then "Path" and
  // "AutoOpen" as a file configuration.
  void Assign(const TPersistent* Source) override;

  TPersistentStringEnumProperty* Orientation = nullptr;
  TPersistentStringEnumProperty* RecordsMode = nullptr;
  TPersistentStringEnumProperty* FieldsMode = nullptr;
  TPersistentStringEnumProperty* BeforeItems = nullptr;
  TPersistentStringEnumProperty* AfterItems = nullptr;
  TPersistentBooleanProperty* ChangedItems = nullptr;
  TPersistentBooleanProperty* DeltaItems = nullptr;

protected:
  void CreateProperties() override;
};
