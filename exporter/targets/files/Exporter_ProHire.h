#pragma once
// Target 14, "ProHire CSV": one of ProHire's import templates, "Candidates" (16 columns) or
// "Clients/Contacts/Offices" (19 columns), one row per person of a company. The rows are saved
// at clean-up, so a run that fails half-way still leaves the header and the rows so far.

#include <memory>
#include <string>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/XELTExporterBase.h"

class TCSVFileWriter;

inline constexpr int32_t ProHireTargetID = 14;

class TProHireCSVConfiguration : public TSimpleTargetFileConfiguration {
public:
  VELMORA_NEW_INSTANCE(TProHireCSVConfiguration)
  // From another ProHire configuration: "Company Description" and "Template" first; then as a
  // file configuration.
  void Assign(const TPersistent* Source) override;

  // Kept in the settings and the page's history only; the file does not carry it.
  TPersistentStringProperty* CompanyDescription = nullptr;
  // "Candidates" (the default) or "Clients"; "Contacts" is read as "Clients" too.
  TPersistentStringProperty* Template = nullptr;

protected:
  void CreateProperties() override;
};

// Whether a stored "Template" names the Clients/Contacts/Offices layout: trimmed, in any case,
// "Clients" or "Contacts"; any other text is the Candidates layout.
bool ProHireIsClientsTemplate(const std::string& Template);

class TProHireExporter : public TXELT1_ExporterBase {
public:
  TProHireExporter();
  ~TProHireExporter() override;
  // The writer for "Path", then the layout the configuration's "Template" names.
  void BeginExport() override;
  // The header, then a row per child of each top-level contact with that contact as its company.
  void Export() override;
  // Saves the rows to the file (the creation error when it cannot) and frees the writer.
  void Cleanup() override;

private:
  void WriteRow(IXELT1Adapter_Contact* Person, IXELT1Adapter_Contact* Company);

  std::unique_ptr<TCSVFileWriter> FWriter;
  bool FClients = false;
};
