#pragma once
// Two bases for targets that want the contacts as a stream of companies, each with its people
// inside, and then the people without a company. Every company and person goes to a writer
// object of the target through a fixed call interface; the writer decides what to make of it
// (an import file, CSV rows, calls into a product). The second interface brackets every block
// with begin and end calls and passes a company's reference-only flag and a person's company
// name.
//
// Both bases count what they write in Position and report progress after each company and each
// person; a company's people come before its own report, so Position counts a company after
// its people. Nothing is caught: an error of the writer or of an adapter ends Export at once,
// without end calls. A cancel is not an error: the walk stops after the contact in hand and
// EndExport is still called, so a writer must be able to finish a partial stream.
//
// A target's BeginExport creates its writer and hands it over with SetConnector.

#include <cstdint>
#include <string_view>

#include "exporter/core/XELTExporterBase.h"
#include "platform/interfaces.h"

class IXELT1Adapter_Contact;

// Indexes count from 0 within the contact's list; a phone type is the kind 0 to 6.
class IGroupedContactWriter : public IInterface {
public:
  virtual void BeginExport() = 0;
  virtual void EndExport() = 0;
  virtual void BeginCompany() = 0;
  virtual void EndCompany() = 0;
  virtual void BeginPerson() = 0;
  virtual void EndPerson() = 0;
  virtual void BeginPeople() = 0;
  virtual void EndPeople() = 0;
  virtual void SetFullName(std::string_view Value) = 0;
  virtual void SetNamePrefix(std::string_view Value) = 0;
  virtual void SetFirstName(std::string_view Value) = 0;
  virtual void SetMiddleName(std::string_view Value) = 0;
  virtual void SetLastName(std::string_view Value) = 0;
  virtual void SetNameSuffix(std::string_view Value) = 0;
  // True: the writer takes the five name parts; false: the full name.
  virtual bool WantsNameParts() = 0;
  virtual void SetCompanyName(std::string_view Value) = 0;
  virtual void SetTitle(std::string_view Value) = 0;
  virtual void SetDepartment(std::string_view Value) = 0;
  virtual void AddEmail(int32_t Index, std::string_view Value) = 0;
  virtual void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) = 0;
  virtual void SetAddressCity(int32_t Index, std::string_view Value) = 0;
  virtual void SetAddressState(int32_t Index, std::string_view Value) = 0;
  virtual void SetAddressZip(int32_t Index, std::string_view Value) = 0;
  virtual void SetAddressCountry(int32_t Index, std::string_view Value) = 0;
  virtual void BeginPhones() = 0;
  virtual void AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) = 0;
  virtual void EndPhones() = 0;
  virtual void SetWebsite(std::string_view Value) = 0;
  virtual void SetContext(std::string_view Value) = 0;
  virtual void SetNotes(std::string_view Value) = 0;
  virtual void SetBiography(std::string_view Value) = 0;
  virtual void SetSIC(std::string_view Value) = 0;
  virtual void SetSourceURL(std::string_view Value) = 0;
  virtual void SetPosition(int32_t Value) = 0;
  // Index 0 to 3 for User1 to User4.
  virtual void SetUserField(int32_t Index, std::string_view Value) = 0;

protected:
  ~IGroupedContactWriter() = default;
};

// The bracketed form. The address setters apply to the address opened by BeginAddress.
class IGroupedContactWriter2 : public IInterface {
public:
  virtual void BeginExport() = 0;
  virtual void EndExport() = 0;
  virtual void BeginCompany(bool ReferenceOnly) = 0;
  virtual void EndCompany() = 0;
  // A person without a company name.
  virtual void BeginPerson() = 0;
  virtual void BeginPersonOfCompany(std::string_view CompanyName) = 0;
  virtual void EndPerson() = 0;
  virtual void BeginPeople() = 0;
  virtual void EndPeople() = 0;
  virtual void SetFullName(std::string_view Value) = 0;
  virtual void SetNamePrefix(std::string_view Value) = 0;
  virtual void SetFirstName(std::string_view Value) = 0;
  virtual void SetMiddleName(std::string_view Value) = 0;
  virtual void SetLastName(std::string_view Value) = 0;
  virtual void SetNameSuffix(std::string_view Value) = 0;
  virtual bool WantsNameParts() = 0;
  virtual void SetCompanyName(std::string_view Value) = 0;
  virtual void SetTitle(std::string_view Value) = 0;
  virtual void SetDepartment(std::string_view Value) = 0;
  virtual void BeginEmails() = 0;
  virtual void AddEmail(int32_t Index, std::string_view Value) = 0;
  virtual void EndEmails() = 0;
  virtual void BeginAddresses() = 0;
  virtual void BeginAddress(int32_t Index) = 0;
  virtual void SetAddressLines(std::string_view Line1, std::string_view Line2) = 0;
  virtual void SetAddressCity(std::string_view Value) = 0;
  virtual void SetAddressState(std::string_view Value) = 0;
  virtual void SetAddressZip(std::string_view Value) = 0;
  virtual void SetAddressCountry(std::string_view Value) = 0;
  virtual void EndAddress() = 0;
  virtual void EndAddresses() = 0;
  virtual void BeginPhones() = 0;
  virtual void AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) = 0;
  virtual void EndPhones() = 0;
  virtual void SetWebsite(std::string_view Value) = 0;
  virtual void SetContext(std::string_view Value) = 0;
  virtual void SetNotes(std::string_view Value) = 0;
  virtual void SetBiography(std::string_view Value) = 0;
  virtual void SetSIC(std::string_view Value) = 0;
  virtual void SetSourceURL(std::string_view Value) = 0;
  virtual void SetPosition(int32_t Value) = 0;
  virtual void SetUserField(int32_t Index, std::string_view Value) = 0;

protected:
  ~IGroupedContactWriter2() = default;
};

class TGroupedContactExporter : public TXELT1_ExporterBase {
public:
  // The inherited clean-up, then the writer is let go.
  void Cleanup() override;
  // Stage 1 with Cancel offered; then, when there are contacts, the company pass and the
  // people pass inside BeginExport and EndExport.
  void Export() override;
  // Runs once before the writer's BeginExport. Empty.
  virtual void BeforeWrite();

  // Keeps a counted reference; a later call replaces it.
  void SetConnector(IGroupedContactWriter* Value);

  TInterfaceRef<IGroupedContactWriter> Writer;
  // Companies and people written in this run.
  int32_t Position = 0;

private:
  void ExportCompany(IXELT1Adapter_Contact* Contact);
  void ExportPerson(IXELT1Adapter_Contact* Contact);
  void ExportDetails(IXELT1Adapter_Contact* Contact);
  void Written();
};

class TGroupedContactExporter2 : public TXELT1_ExporterBase {
public:
  void Cleanup() override;
  // Stage 0 without Cancel; when there are contacts, BeginExport, stage 1 with Cancel offered,
  // the two passes, EndExport.
  void Export() override;
  virtual void BeforeWrite();

  void SetConnector(IGroupedContactWriter2* Value);

  TInterfaceRef<IGroupedContactWriter2> Writer;
  int32_t Position = 0;

private:
  void ExportCompany(IXELT1Adapter_Contact* Contact);
  void ExportPerson(IXELT1Adapter_Contact* Contact);
  void ExportDetails(IXELT1Adapter_Contact* Contact);
  void Written();
};
