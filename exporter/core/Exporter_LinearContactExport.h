#pragma once
// The base of the exporters that hand their target one record at a time, in list order: it
// walks the adapter list, decides for each company whether it becomes a record of its own and
// for each person which data it carries, and sends every value through one call interface
// that the target's connector implements. The subclass creates and opens its connector in its
// BeginExport and hands it over with SetConnector; everything between the first and the last
// record happens here.
//
// Nothing is caught: an error of the connector or of an adapter leaves Export at once, without
// EndContacts, and the stage runner reports it. A cancel takes effect only between top-level
// contacts, so a company and all its people are always written together, and EndContacts still
// follows so that the connector can finish what it has.

#include <cstdint>
#include <string>
#include <string_view>

#include "exporter/core/Exporter_ContactFields.h"
#include "exporter/core/XELTExporterBase.h"
#include "platform/interfaces.h"

class IXELT1Adapter_Contact;

// What a target's connector takes. Between BeginContacts and EndContacts each record is one
// NewRecord, any setters, then SaveRecord. Indexes count from 0. Every connector makes and
// saves its records and answers UsesNameParts; what else it does not override drops what it is
// given, as the shared setters do. A connector that is also a TTovaConnectorBase
// (TTovaConnectorOf) answers the three counting operations once for both of its bases.
class ILinearContactConnector : public IContactFieldWriter {
public:
  virtual void NewRecord() = 0;
  virtual void SaveRecord() = 0;
  virtual void BeginContacts() {}
  virtual void EndContacts() {}
  // True: the connector takes the five name parts; false: the full name.
  virtual bool UsesNameParts() = 0;
  virtual void SetEmail(int32_t /*Index*/, std::string_view /*Address*/) {}
  virtual void SetAddressLines(int32_t /*Index*/, std::string_view /*Line1*/, std::string_view /*Line2*/) {}
  virtual void SetCity(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetState(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetZip(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetCountry(int32_t /*Index*/, std::string_view /*Value*/) {}

protected:
  ~ILinearContactConnector() = default;
};

class TLinearContactExporter : public TXELT1_ExporterBase {
public:
  // The inherited clean-up, then the connector is let go. A subclass closes its own connector
  // object first and then calls this.
  void Cleanup() override;
  // The walk. Without contacts nothing is called, not even ReportStart.
  void Export() override;

  // Raises stage 1 (exporting) with Cancel offered.
  virtual void ReportStart();
  // Called just before and just after each record is saved. Empty.
  virtual void BeforePost(IXELT1Adapter_Contact* Contact);
  virtual void AfterPost(IXELT1Adapter_Contact* Contact);

  // Keeps a counted reference; a later call replaces it. Needed before Export runs.
  void SetConnector(ILinearContactConnector* Value);
  ILinearContactConnector* GetConnector() const { return Connector.Get(); }

  // A company with people then gets no record of its own: each of its people's records is
  // completed from the company. Set by a subclass in its BeginExport.
  bool MergeCompanyIntoPeople = false;
  // The progress position: companies visited (with or without a record of their own, unless
  // merged away) and people written. 0 at the start of each Export.
  int32_t RowCounter = 0;

protected:
  TInterfaceRef<ILinearContactConnector> Connector;

private:
  void ExportCompany(IXELT1Adapter_Contact* Company);
  void ExportPerson(IXELT1Adapter_Contact* Person, const std::string& CompanyName);
  void ExportPersonWithCompany(IXELT1Adapter_Contact* Company, IXELT1Adapter_Contact* Person);
  void WriteAddresses(IXELT1Adapter_Contact* Contact);
  void WriteEmails(IXELT1Adapter_Contact* Contact);
  void WriteContactDetails(IXELT1Adapter_Contact* Contact);
  void PostContact(IXELT1Adapter_Contact* Contact);
  void CountRow();
};
