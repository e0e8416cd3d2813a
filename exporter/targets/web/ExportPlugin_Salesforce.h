#pragma once
// The plug-in exporter of Salesforce Enterprise: an Account per company and a Contact or a Lead
// per person (by the export mode), sent in batches of create requests. All companies go first,
// so that every Contact carries the Id of its company's Account; a company without details (or
// marked reference-only) is matched to an existing Account of its name before one is created.
//
// A row the service does not create ends the export with a message naming it; what was created
// before stays created, and the statistics count the objects created.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/XELTExportPlugins.h"
#include "exporter/targets/web/Tova_Salesforce.h"

class TSalesForceCompany : public TSalesForceAccount {
public:
  // Matched to an existing Account by name before anything is created.
  bool LookUp = false;
};

class TSalesForcePerson : public TSalesForceContact {
public:
  TSalesForceCompany* Company = nullptr;  // not owned; none for a person without company
};

class TSalesforceEnterpriseExportSession : public TObject {
public:
  void Setup(TSalesForceEnterpriseExportConfiguration* AConfiguration);
  void Connect();
  virtual void Open();
  bool AccountsCreateable() const { return (Createable & SalesforceTypeBit(sotAccount)) != 0; }

  TSalesForceEnterpriseExportConfiguration* Configuration = nullptr;  // not owned
  std::string UserName;
  std::string Password;
  bool LeadsMode = false;
  TSalesForceEnterpriseConnection* Connection = nullptr;  // the cache's
  int BatchSize = 8;
  TSalesforceObjectTypes Createable = 0;
};

class TSalesForceEnterpriseExportHelper : public TSalesforceEnterpriseExportSession {
public:
  void Open() override;

  TSalesForceCompany* AddCompany(IXELT1Adapter_Contact* Contact);
  TSalesForcePerson* AddPerson(IXELT1Adapter_Contact* Contact, TSalesForceCompany* Company);
  TSalesForceLead* AddLead(IXELT1Adapter_Contact* Contact, const std::string& CompanyName);
  // Appends; a full batch is sent.
  void AddToBatch(std::vector<TSalesForceObject*>& Batch, TSalesForceObject* Object);
  // Sends what is queued and not found existing, then empties the batch. Raises for the first
  // object whose row the service did not create.
  void FlushBatch(std::vector<TSalesForceObject*>& Batch);
  // A flagged company found by its name takes the found Id.
  bool ResolveExisting(TSalesForceObject* Object);

  std::vector<std::unique_ptr<TSalesForceCompany>> Companies;
  std::vector<std::unique_ptr<TSalesForcePerson>> Persons;
  std::vector<std::unique_ptr<TSalesForceLead>> Leads;
  // Told of every object created, after its request (the exporter counts them).
  std::function<void(TSalesForceObject*)> OnCreated;
};

class TSalesforceEnterpriseExporter : public TExportPluginBase_XELT1 {
public:
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void FinishExport() override;
  void Execute() override;

  std::unique_ptr<TSalesForceEnterpriseExportHelper> Helper;
  int Position = 0;

private:
  void CheckContinue();
  void BuildContacts();
  void BuildLeads();
  void SendAll();
};
