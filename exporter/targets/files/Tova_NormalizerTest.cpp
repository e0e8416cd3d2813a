/*
 * Registers the normaliser test's five choice texts, then builds and copies the configuration's
 * seven layout properties on top of the file target's Path and AutoOpen.
 */
#include "exporter/targets/files/Tova_NormalizerTest.h"

TStringEnum* seNormalizerTestAll = nullptr;
TStringEnum* seNormalizerTestChangedOnly = nullptr;
TStringEnum* seNormalizerTestNone = nullptr;
TStringEnum* seNormalizerTestRows = nullptr;
TStringEnum* seNormalizerTestColumns = nullptr;

void InitNormalizerTest() {
  GetStringEnum(seNormalizerTestAll, "All");
  GetStringEnum(seNormalizerTestChangedOnly, "ChangedOnly");
  GetStringEnum(seNormalizerTestNone, "None");
  GetStringEnum(seNormalizerTestRows, "Rows");
  GetStringEnum(seNormalizerTestColumns, "Columns");
}

void TNormalizerTestConfiguration::CreateProperties() {
  // The choice texts must exist before the enum properties are made; a repeated call changes
  // nothing.
  InitNormalizerTest();
  // The base properties go first, so Path and AutoOpen come before the seven layout properties.
  TSimpleTargetFileConfiguration::CreateProperties();
  CreateProperty(Orientation, "Orientation");
  CreateProperty(RecordsMode, "RecordsMode");
  CreateProperty(FieldsMode, "FieldsMode");
  CreateProperty(BeforeItems, "BeforeItems");
  CreateProperty(AfterItems, "AfterItems");
  CreateProperty(ChangedItems, "ChangedItems");
  CreateProperty(DeltaItems, "DeltaItems");
}

void TNormalizerTestConfiguration::Assign(const TPersistent* Source) {
  // A source of any other configuration type copies none of the seven, only what the base Assign
  // takes.
  if (auto* other = dynamic_cast<const TNormalizerTestConfiguration*>(Source)) {
    Orientation->Value = other->Orientation->Value;
    RecordsMode->Value = other->RecordsMode->Value;
    FieldsMode->Value = other->FieldsMode->Value;
    BeforeItems->Value = other->BeforeItems->Value;
    AfterItems->Value = other->AfterItems->Value;
    ChangedItems->Value = other->ChangedItems->Value;
    DeltaItems->Value = other->DeltaItems->Value;
  }
  TSimpleTargetFileConfiguration::Assign(Source);
}
