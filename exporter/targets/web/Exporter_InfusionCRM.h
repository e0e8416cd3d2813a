#pragma once
// Target 63, Infusion CRM: every company and person of the tree as a record of the table
// "Contact". A company is its own record (its CompanyID is its Id), a person a record linked to
// its company's. Records already there are found by name and only their empty fields are
// filled; every record written or found joins the campaigns and contact groups chosen on the
// page.
//
// Two passes: the companies with their people, then every root contact again, where the people
// without a company (or with only a company name) are written; companies count in the progress
// position of both passes.

#include <cstdint>
#include <string>
#include <vector>

#include "components/base/process/kvrXmlRpc.h"
#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExporterBase.h"

class TInfusionCRMConnection;

// The record fields an update may fill, in the order they are asked for (49 names).
const std::vector<std::string>& InfusionFieldNames();

class TInfusionCRMExporter : public TXELT1_ExporterBase {
public:
  // The cached connection with the key, the contact type, the selections that still exist.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  void Cleanup() override;

  // What BeginExport kept, for the tests.
  const std::string& ContactType() const { return FContactType; }
  const std::vector<int32_t>& CampaignIds() const { return FCampaignIds; }
  const std::vector<int32_t>& GroupIds() const { return FGroupIds; }

private:
  int32_t ExportCompany(IXELT1Adapter_Contact* Company);
  int32_t ExportPerson(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company, int32_t CompanyId);
  int32_t ExportWithCompanyName(IXELT1Adapter_Contact* Person, const std::string& CompanyName);
  int32_t SendContact(IXELT1Adapter_Contact* Contact, IXELT1Adapter_Contact* Company, const std::string& CompanyName,
                      int32_t CompanyId, int32_t ExistingId);
  int32_t AddOrUpdateContact(int32_t ExistingId, const TRpcValue& Values);
  void AddToSelections(int32_t RecordId);
  // Position + Step, progress, and the continue query.
  bool Advance(int32_t Step);

  TInfusionCRMConnection* FConnection = nullptr;
  std::string FContactType;
  std::vector<int32_t> FCampaignIds;
  std::vector<int32_t> FGroupIds;
  std::vector<std::string> FFieldNames;
  int32_t FPosition = 0;
};
