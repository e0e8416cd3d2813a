#pragma once
// The export of target 2, Microsoft Outlook: every company of the list, then every person, as
// a new contact item in the configured folder. Before writing, each contact's addresses,
// e-mail addresses and phone numbers are arranged onto Outlook's fixed fields, and people
// take their company's name, main number, fax and web page where they have none of their own.
// Reference-only records are not written.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/LegacyTypes.h"
#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/crm/Tova_Outlook.h"

class TOutlookContactNode : public TMidContactNode {
public:
  std::string Company;
  bool Skip = false;
  TInterfaceRef<IXELT1Adapter_Address> BusinessAddress;
  TInterfaceRef<IXELT1Adapter_Address> MailingAddress;
  TInterfaceRef<IXELT1Adapter_Email> Email1, Email2, Email3;
  std::string BusinessFax;
  std::string BusinessPhone;
  std::string CompanyMainPhone;
  std::string HomePhone;
  std::string MobilePhone;
  std::string OtherFax;
  std::string OtherPhone;
  std::string Pager;
  std::string WebAddress;
};

// Line 1, then a space and line 2 when line 2 is not empty (line 2 alone without line 1).
std::string JoinAddressLines(std::string_view Line1, std::string_view Line2);

// The birthday of the Birthday field's parts: none without a month; a day of 0 is the first of
// the month and a year of 0 is 1900. False, and no birthday, for parts that make no calendar
// date (31 February): the contact is then written without one.
bool OutlookBirthdayDate(int Month, int Day, int Year, double& Date);

class TOutlookExporter : public TXELT1_ExporterBase {
public:
  TOutlookExporter();
  ~TOutlookExporter() override;

  // The inherited step, then the node list.
  void BeginExport() override;
  // Lets go of the node list and closes the connector.
  void Cleanup() override;
  // Opens the target folder (also with nothing to export), prepares the nodes, writes the
  // companies and then the people.
  void Export() override;

  // Pass 0 arranges the record's own data; pass 1 completes a company's people from the
  // company.
  void PrepareContactNode(TOutlookContactNode& Node, int Pass);
  void WriteCompany(TOutlookContactNode& Node);
  void WritePerson(TOutlookContactNode& Node);
  void WriteCommonFields(TOutlookContactNode& Node, const Variant& Item);

  std::unique_ptr<TOutlookConnector, TConnectorFree> Connector;
  std::unique_ptr<TMidContactList> ContactList;
  int32_t Position = 0;

private:
  Variant NewContactItem();
};
