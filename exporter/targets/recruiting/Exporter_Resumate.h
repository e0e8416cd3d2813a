#pragma once
// The exporter of target 7: companies (matched by name), people (by last name, first name and
// company), their web address, e-mail addresses and phones as rows of the phone tables, and up
// to four resume texts per person as memo rows, written straight into RESUMate's database.
// Rows are posted one at a time; there is no transaction, so what was posted before an error
// or a stop stays.

#include <cstdint>
#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/XELTExporterBase.h"

namespace ado {
class TADOTable;
}
class IXELT1Adapter_Contact;
class TMidContactList;
class TResumateConnector;
class TXELT1_MovableAddressContactNode;

// A money text as RESUMate's columns hold it: "$950" gives "$950.00", "0.25thousand"
// "$250.00". The amount is read by ParseMoneyAmount, as the other recruiting targets read it:
// the words "thousand", "million" and "billion" (written in lower case) multiply, the first "$",
// every "," and then a leading "$" are dropped, and the rest must be a number above 0 with
// nothing after it, so the blank that "12 million" leaves behind fails the text.
bool FormatDollarAmount(const std::string& Text, std::string& Amount);
// The contact's trimmed "Revenue" through FormatDollarAmount; false when it is empty.
bool GetDollarRevenue(IXELT1Adapter_Contact* Contact, std::string& Amount);

class TResumateExporter : public TXELT1_ExporterBase {
public:
  TResumateExporter();
  ~TResumateExporter() override;

  // The contact list, then the connector opened on the settings' database.
  void BeginExport() override;
  // BeginExport opens the database file, which may be on a network share, and asks nothing of the
  // user: on a worker while the main thread serves.
  bool CanBeginThreaded() override { return true; }
  void Cleanup() override;
  // Each company followed by its people, then the people without a company; a stop ends the
  // walk after the contact it came with.
  void Export() override;

  void PrepareContactList();
  // Writes the company and its phone rows; CompanyId 0 when it has no name and is not written.
  void ExportCompany(TXELT1_MovableAddressContactNode& Node, int32_t& CompanyId);
  void ExportPerson(TXELT1_MovableAddressContactNode& Node, int32_t CompanyId);
  void WriteResumeMemo(int32_t PersonId, const std::string& Title, const std::string& Text);

  // One time for the whole run, as an OLE date.
  double ExportTime = 0;
  std::unique_ptr<TMidContactList> ContactList;

private:
  // The first address of the node on the current row of Table; on an existing row an empty
  // value keeps what the row holds.
  void WriteFirstAddress(ado::TADOTable& Table, TXELT1_MovableAddressContactNode& Node, bool Existing);
  // The web address, e-mail addresses and phones of the node as rows of Table under the key
  // column KeyField.
  void WritePhoneRows(ado::TADOTable& Table, const std::string& KeyField, int32_t Key,
                      TXELT1_MovableAddressContactNode& Node, bool Existing);

  std::unique_ptr<TResumateConnector, TConnectorFree> Connector;
  ado::TADOTable* Company = nullptr;
  ado::TADOTable* CompanyPhone = nullptr;
  ado::TADOTable* Person = nullptr;
  ado::TADOTable* PersonPhone = nullptr;
  ado::TADOTable* PersonMemo = nullptr;
};
