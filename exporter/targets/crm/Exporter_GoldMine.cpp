/*
 * Wires the linear exporter to its connector. BeginExport installs two callbacks through which the
 * connector pulls the current contact and the values of its custom field entries. FConnector takes
 * ownership, while Connector keeps a raw pointer. BeforePost and AfterPost bracket the time during
 * which CurrentContact is set; outside it, the callbacks give null and empty values.
 */
#include "exporter/targets/crm/Exporter_GoldMine.h"

#include <memory>
#include <string>

#include "exporter/core/LegacyTypes.h"
#include "exporter/targets/crm/Tova_GoldMine.h"

void TGoldMineExporter::BeginExport() {
  TLinearContactExporter::BeginExport();
  auto connector = std::make_unique<TGoldMineConnector>();
  connector->OnCustomFields = [this](TGoldMineConnector* Sender,
                                     std::vector<std::unique_ptr<TGoldMineFieldMapInfo>>& List) {
    FillCustomFieldValues(Sender, List);
  };
  connector->OnGetContact = [this](TGoldMineConnector* Sender, TTovaContact*& Contact) {
    GetCurrentContact(Sender, Contact);
  };
  // The raw pointer is taken before release, so both members refer to one object, which FConnector
  // owns from here on.
  Connector = connector.get();
  FConnector.reset(connector.release());
  Connector->SetConfiguration(TargetConfiguration);
  MergeCompanyIntoPeople = true;
  Connector->Open();
  SetConnector(Connector);
}

void TGoldMineExporter::Cleanup() {
  // The raw pointer is cleared before FConnector frees the object.
  if (FConnector) FConnector->Close();
  // The base lets go of the counted reference; the object itself is ours to free.
  TLinearContactExporter::Cleanup();
  Connector = nullptr;
  FConnector.reset();
}

void TGoldMineExporter::FillCustomFieldValues(TGoldMineConnector*,
                                              std::vector<std::unique_ptr<TGoldMineFieldMapInfo>>& List) {
  for (const auto& entry : List) {
    // Entries without a source field keep their value. Mapped entries are cleared first, so they
    // end empty when there is no current contact or no known field id.
    if (entry->SourceField.empty()) continue;
    entry->Value.clear();
    if (!CurrentContact) continue;
    // Only an id above zero is looked up.
    const int32_t id = GoldMineSourceFieldId(entry->SourceField);
    if (id > 0) entry->Value = CurrentContact->FieldByID(id);
  }
}

void TGoldMineExporter::GetCurrentContact(TGoldMineConnector*, TTovaContact*& Contact) {
  Contact = CurrentContact ? CurrentContact->_Obj() : nullptr;
}
