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
  // BeginExport talks only to the database and asks nothing of the user: on a worker while the
  // main thread serves.
  bool CanBeginThreaded() override { return true; }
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
  // A row of the e-mail or web table: the entry, the person's number (0 for the entry) and the
  // value.
  void InsertDetailRow(ado::TADOTable& Table, const TMaximizerDetailFields& Fields, const std::string& Id,
                       int32_t ContactNumber, const std::string& Value);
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

// ---- Maximizer Enterprise SQL -------------------------------------------------------------

// The Maximizer user's default entry: the values Maximizer gives every entry the user makes, by
// the names of the data objects' properties.
struct TMaximizerMainDefaultRecord {
  std::string Phone_1, Phone_1_Extension, Phone_2, Phone_2_Extension, Phone_3, Phone_3_Extension, Phone_4,
      Phone_4_Extension;
  std::string First_Name, Initial, Mr_Ms, Title, Salutation, Department, Firm, Division;
  std::string Address_Line_1, Address_Line_2, City, State_Province, Country, Zip_Code;
  std::string Phone_1_Desc, Phone_2_Desc, Phone_3_Desc, Phone_4_Desc, Email_1_Desc, Email_2_Desc, Email_3_Desc;

  struct TField {
    const char* Name;
    std::string TMaximizerMainDefaultRecord::*Value;
  };
  // The 29 fields in their order.
  static const std::vector<TField>& Fields();
  // The value of the field of that name; empty for another name.
  const std::string& ValueOf(const std::string& Name) const;
};

// The Client_Id of a Maximizer user's default entry: "@" and the user name in capitals.
std::string MaximizerDefaultEntryId(const std::string& User);

// The exporter of target 17 into Maximizer Enterprise SQL: one entry per company with its people,
// one per person without a company, through Maximizer's data objects. Every new entry takes the
// empty values and the detail rows of the user's default entry, so that it looks as if the user
// had made it in Maximizer. What was written before a failure stays.
class TMaximizerSQLExporter : public TXELT1_ExporterBase {
public:
  TMaximizerSQLExporter();
  ~TMaximizerSQLExporter() override;

  // Connects and logs in, then reads the user's default entry and its detail rows.
  void BeginExport() override;
  // BeginExport talks only to the database and asks nothing of the user: on a worker while the
  // main thread serves.
  bool CanBeginThreaded() override { return true; }
  // Closes and frees the connector and the defaults.
  void Cleanup() override;
  void Export() override;

  int32_t WrittenCount = 0;
  // The default detail rows, one entry per row in each list.
  std::vector<std::string> DefaultDescriptions, DefaultAlphaValues, DefaultDateValues, DefaultNumericValues;
  int32_t DefaultDetailCount = 0;
  std::unique_ptr<TMaximizerMainDefaultRecord> DefaultRecord;
  bool HasDefaultRecord = false;

private:
  void ReadDefaultDetails();
  void ReadDefaultRecord();
  void CopyDefaultDetails(const std::string& Id, int32_t ContactNumber);
  void ApplyEntryDefaults(IDispatch* Object, bool IsCompany);
  void ApplyAddressDefaults(IDispatch* Object);
  void FillAddress(IXELT1Adapter_Address* Address);
  void UpdateMainAddress(const std::string& Id, IXELT1Adapter_Contact* Contact);
  int32_t InsertAddress(const std::string& Id, const std::string& Name, IXELT1Adapter_Address* Address);
  void WritePhones(IDispatch* Object, IXELT1Adapter_Contact* Contact);
  void UpsertDetail(const std::string& Id, int32_t ContactNumber, const std::string& Description,
                    const std::string& Value);
  void WriteCompany(IXELT1Adapter_Contact* Company);
  void WritePerson(std::string Id, IXELT1Adapter_Contact* Person, bool SingleChild, bool Lone,
                   IXELT1Adapter_Contact* Company);
  void WriteLonePerson(IXELT1Adapter_Contact* Person);
  void ReportProgress();

  IDispatch* PeopleObject() const;
  IDispatch* CompanyObject() const;
  IDispatch* AddressObject() const;
  IDispatch* DetailObject() const;

  std::unique_ptr<TMaximizerSQLConnector, TConnectorFree> Connector;
};
