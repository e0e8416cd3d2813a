#pragma once
// The exporter of target 17 into a Maximizer 7 or 8 (Pervasive) database: one COMPANY row per
// company, one PEOPLE row per person, their web sites, first e-mail addresses and addresses.
//
// The database gives some keys itself (the Client_Id of a person without a company, each
// person's Contact_Number, the Address_Id of an address). To find a freshly posted person row
// again, the exporter first posts it with a marker in Last_Name ("OMBREL0" for a person without
// a company, "OMBREL" and a number for a person of a company), finds it by the marker and then
// writes the real values into it.
//
// Rows are posted one by one: what was written before a failure stays. A person whose marker row
// cannot be found again is not written; the export goes on with the others and then fails,
// naming every person left out.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/crm/Tova_Maximizer.h"

class IXELT1Adapter_Contact;
class IXELT1Adapter_Address;

VELMORA_EXCEPTION(EMaximizerExporter, EExporter);

// The 12 characters the Client_Ids of one export start with: "KV", the day of the year (three
// digits), the year's last two digits and the second of the day (five digits), all of local time.
std::string MakeMaximizerIdPrefix(std::chrono::system_clock::time_point Time);
// The label Phone_N_Extension gets for the adapter's phone type; empty for the default type and
// for unknown ones.
std::string MaximizerPhoneLabel(int32_t PhoneType);

class TMaximizerPervasiveExporter : public TXELT1_ExporterBase {
public:
  TMaximizerPervasiveExporter();
  ~TMaximizerPervasiveExporter() override;

  // Opens the connector on the target's settings and takes its five tables.
  void BeginExport() override;
  // Closes and frees the connector.
  void Cleanup() override;
  void Export() override;

  std::string IdPrefix;
  int32_t WrittenCount = 0;

private:
  void MakeIdPrefix();
  void WriteCompany(IXELT1Adapter_Contact* Company, int32_t Index);
  void WriteLonePerson(IXELT1Adapter_Contact* Person, int32_t Index);
  void WritePerson(std::string Id, IXELT1Adapter_Contact* Person, bool SingleChild, bool Lone);
  void WritePhones(IXELT1Adapter_Contact* Contact, ado::TADOTable& Table);
  void UpdateMainAddress(const std::string& Id, IXELT1Adapter_Contact* Contact);
  int32_t InsertAddress(const std::string& Id, const std::string& Name, IXELT1Adapter_Address* Address);
  void FillAddress(IXELT1Adapter_Address* Address);
  void InsertRow(ado::TADOTable& Table);
  void PostRow(ado::TADOTable& Table);
  void RefreshTable(ado::TADOTable& Table);
  std::string DescribeTable(const ado::TADOTable& Table) const;
  [[noreturn]] void RaiseAddError(const ado::TADOTable& Table, const std::string& Message) const;
  void ReportProgress();

  std::unique_ptr<TMaximizerPervasiveConnector, TConnectorFree> Connector;
  ado::TADOTable* CompanyTable = nullptr;
  ado::TADOTable* AddressTable = nullptr;
  ado::TADOTable* PeopleTable = nullptr;
  ado::TADOTable* EmailTable = nullptr;
  ado::TADOTable* WebTable = nullptr;
  // The people left out because their marker row was not found again.
  std::vector<std::string> FNotWritten;
};
