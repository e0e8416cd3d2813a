#pragma once
// The GoldMine exporter: the linear exporter in merge mode over the GoldMine connector, a
// company with people written as its people's records only. It gives the connector the contact
// being written, for its assistant, its venues and the user fields mapped from exporter fields.

#include <memory>
#include <vector>

#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"

class IXELT1Adapter_Contact;
class TGoldMineConnector;
class TGoldMineFieldMapInfo;
class TTovaContact;

class TGoldMineExporter : public TLinearContactExporter {
public:
  // Makes the connector from the target's settings and connects it.
  void BeginExport() override;
  // BeginExport reads GoldMine's folders and signs in through its library, asking nothing of the
  // user: on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  // Disconnects the connector, then the base's clean-up.
  void Cleanup() override;
  void BeforePost(IXELT1Adapter_Contact* Contact) override { CurrentContact = Contact; }
  void AfterPost(IXELT1Adapter_Contact*) override { CurrentContact = nullptr; }

  // The mapped entries take the current contact's values of their exporter fields (empty when
  // it has none); fixed entries keep theirs.
  void FillCustomFieldValues(TGoldMineConnector* Sender, std::vector<std::unique_ptr<TGoldMineFieldMapInfo>>& List);
  // The record behind the current contact, or null.
  void GetCurrentContact(TGoldMineConnector* Sender, TTovaContact*& Contact);

  IXELT1Adapter_Contact* CurrentContact = nullptr;
  TGoldMineConnector* Connector = nullptr;

private:
  TTovaConnectorPtr FConnector;
};
