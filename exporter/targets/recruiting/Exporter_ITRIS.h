#pragma once
// The exporter of target 69: logs in through the shared ITRIS connection, then hands ITRIS every
// company and afterwards every person, one record each (record type, named field values, push).
// Each person carries the reference its company's push returned. Fields ITRIS does not support
// are asked about once per export and then left out.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"

class IXELT1Adapter_Address;
class IXELT1Adapter_Contact;
class TITRISConfiguration;
class TITRISConnector;

// A node with the reference ITRIS gave its record.
class TITRISContactNode : public TMidContactNode {
public:
  std::string RecordReference;
};

// Whether ITRIS holds a field: 0 not yet asked, 1 supported, 2 not supported.
class TITRISField : public TObject {
public:
  std::string Name;
  uint8_t Support = 0;
};

// A yes/no text as ITRIS's flag: "1", "0", or empty (not sent) for a text that means neither.
// The first word decides ("Yes please" gives "1"); a whole number above 0 gives "1".
std::string ITRISYesNoFlag(const std::string& Text);

class TITRISExporter : public TXELT1_ExporterBase {
public:
  TITRISExporter();
  ~TITRISExporter() override;

  // Logs in with the settings (reusing the page's open login) and prepares the lists.
  void BeginExport() override;
  // BeginExport signs in to the database server and asks nothing of the user: on a worker while
  // the main thread serves.
  bool CanBeginThreaded() override { return true; }
  // Frees the lists and closes the login, so the next export logs in again.
  void Cleanup() override;
  // All companies, then all people; a stop ends the walk after the record it came with.
  void Export() override;

  TITRISField* GetCachedField(const std::string& Name);
  TITRISField* GetFieldSupport(const std::string& Name);
  bool IsSupportedField(const std::string& Name);
  // Sends a non-empty value of a field that ITRIS supports.
  void AddValue(const std::string& Name, const std::string& Value);

  void PrepareContactList();
  void CreateFieldCache();
  void FreeFieldCache();
  void FreeContactList();

  void ExportCompany(TITRISContactNode& Node);
  void ExportPerson(TITRISContactNode& Node);
  void AddAddresses(TITRISContactNode& Node);
  void AddPhones(TITRISContactNode& Node);
  void AddEmails(TITRISContactNode& Node);
  void AddWebAndNotes(TITRISContactNode& Node);
  // The address as lines ended by CR LF (the last without): Line1, Line2, the city line with
  // PostalCode, Country; line breaks inside a line become blanks.
  void FormatAddress(IXELT1Adapter_Address& Address, const std::string& PostalCode, std::string& Text);
  void AppendAddressLine(const std::string& Line);

  // A money text with two decimals ("$950" gives "950.00"); false when it is no amount.
  static bool FormatAmount(const std::string& Text, std::string& Amount);
  static bool GetRevenueAmount(IXELT1Adapter_Contact* Contact, std::string& Amount);

  std::string AddressBuilder;
  std::string ServerName;
  std::string Database;
  std::string UserName;
  std::string Password;
  TITRISConnector* Connection = nullptr;  // the shared connection; not owned
  int32_t Position = 0;
  std::unique_ptr<std::map<std::string, std::unique_ptr<TITRISField>>> FieldCache;
  std::unique_ptr<TMidContactList> ContactList;
  TITRISConfiguration* Configuration = nullptr;  // not owned
};
