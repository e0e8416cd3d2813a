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

#include "exporter/core/Exporter_ContactFields.h"
#include "exporter/core/XELTExporterBase.h"
#include "platform/interfaces.h"

class IXELT1Adapter_Contact;

// Indexes count from 0 within the contact's list; a phone type is the kind 0 to 6. Every writer
// opens and closes the export, its companies and its people and answers WantsNameParts; what
// else it does not override drops what it is given, as the shared setters do.
class IGroupedContactWriter : public IContactFieldWriter {
public:
  virtual void BeginExport() = 0;
  virtual void EndExport() = 0;
  virtual void BeginCompany() = 0;
  virtual void EndCompany() = 0;
  virtual void BeginPerson() = 0;
  virtual void EndPerson() = 0;
  virtual void BeginPeople() {}
  virtual void EndPeople() {}
  // True: the writer takes the five name parts; false: the full name.
  virtual bool WantsNameParts() = 0;
  virtual void AddEmail(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetAddressLines(int32_t /*Index*/, std::string_view /*Line1*/, std::string_view /*Line2*/) {}
  virtual void SetAddressCity(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetAddressState(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetAddressZip(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void SetAddressCountry(int32_t /*Index*/, std::string_view /*Value*/) {}

protected:
  ~IGroupedContactWriter() = default;
};

// The bracketed form. The address setters apply to the address opened by BeginAddress. As in
// the first form, only the export, company and person blocks and the answer are required.
class IGroupedContactWriter2 : public IContactFieldWriter {
public:
  virtual void BeginExport() = 0;
  virtual void EndExport() = 0;
  virtual void BeginCompany(bool ReferenceOnly) = 0;
  virtual void EndCompany() = 0;
  // A person without a company name.
  virtual void BeginPerson() = 0;
  virtual void BeginPersonOfCompany(std::string_view CompanyName) = 0;
  virtual void EndPerson() = 0;
  virtual void BeginPeople() {}
  virtual void EndPeople() {}
  virtual bool WantsNameParts() = 0;
  virtual void BeginEmails() {}
  virtual void AddEmail(int32_t /*Index*/, std::string_view /*Value*/) {}
  virtual void EndEmails() {}
  virtual void BeginAddresses() {}
  virtual void BeginAddress(int32_t) {}
  virtual void SetAddressLines(std::string_view /*Line1*/, std::string_view /*Line2*/) {}
  virtual void SetAddressCity(std::string_view) {}
  virtual void SetAddressState(std::string_view) {}
  virtual void SetAddressZip(std::string_view) {}
  virtual void SetAddressCountry(std::string_view) {}
  virtual void EndAddress() {}
  virtual void EndAddresses() {}

protected:
  ~IGroupedContactWriter2() = default;
};

// What the two grouped exporters share: the writer, the count, the progress, and everything of a
// company and of a person but the call that opens it.
template <class W>
class TGroupedContactExporterOf : public TXELT1_ExporterBase {
public:
  // The inherited clean-up, then the writer is let go.
  void Cleanup() override;
  // Runs once before the writer's BeginExport. Empty.
  virtual void BeforeWrite();

  // Keeps a counted reference; a later call replaces it.
  void SetConnector(W* Value);

  TInterfaceRef<W> Writer;
  // Companies and people written in this run.
  int32_t Position = 0;

protected:
  virtual void ExportPerson(IXELT1Adapter_Contact* Contact) = 0;
  virtual void ExportDetails(IXELT1Adapter_Contact* Contact) = 0;
  // After the company has been opened: its values and its people, EndCompany, the count.
  void FinishCompany(IXELT1Adapter_Contact* Contact);
  // After the person has been opened: the name, the job and the details, EndPerson, the count.
  void FinishPerson(IXELT1Adapter_Contact* Contact);
  // Counts one more written and reports the progress.
  void Written();
};

extern template class TGroupedContactExporterOf<IGroupedContactWriter>;
extern template class TGroupedContactExporterOf<IGroupedContactWriter2>;

class TGroupedContactExporter : public TGroupedContactExporterOf<IGroupedContactWriter> {
public:
  // Stage 1 with Cancel offered; then, when there are contacts, the company pass and the
  // people pass inside BeginExport and EndExport.
  void Export() override;

private:
  void ExportCompany(IXELT1Adapter_Contact* Contact);
  void ExportPerson(IXELT1Adapter_Contact* Contact) override;
  void ExportDetails(IXELT1Adapter_Contact* Contact) override;
};

class TGroupedContactExporter2 : public TGroupedContactExporterOf<IGroupedContactWriter2> {
public:
  // Stage 0 without Cancel; when there are contacts, BeginExport, stage 1 with Cancel offered,
  // the two passes, EndExport.
  void Export() override;

private:
  void ExportCompany(IXELT1Adapter_Contact* Contact);
  void ExportPerson(IXELT1Adapter_Contact* Contact) override;
  void ExportDetails(IXELT1Adapter_Contact* Contact) override;
};
