#pragma once
// The exporter of target 38, SalesLogix: each contact of the tree becomes one record of the
// writer, with its phone, address and e-mail lists. A company becomes a new account unless it
// only refers to an existing one of its name, in which case its people join that account.
//
// The connector is made and opened on the main thread; the writer component is bound by its
// first call, on the export thread, and released by Cleanup once that thread has ended.

#include <string>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/crm/Tova_SalesLogix.h"

class IXELT1Adapter_Contact;

class TSalesLogixExporter : public TXELT1_ExporterBase {
public:
  // Makes the connector with the target's settings and opens it.
  void BeginExport() override;
  // Closes and frees the connector.
  void Cleanup() override;
  void Export() override;

  // Writes one contact as one record and its lists; answers the id of the account the record
  // was posted to.
  std::string WriteRecord(IXELT1Adapter_Contact* Contact, const std::string& AccountID);

  TTovaConnectorPtr ConnectorHolder;
  TSalesLogixExportConnector* Connector = nullptr;

private:
  void Count(IXELT1Adapter_Contact* Contact, int32_t& Position);
};
