#pragma once
// Target 42, "Big Biller": the login settings and the connector that turns the grouped
// contacts into import documents, one per company with its people and one for the people
// without a company, and delivers each to the vendor's import page (or, for diagnosis, to a
// local folder named by the advanced key "BigBiller.Overrides.URL" as "local:<folder>").
//
// The import page answers "OK" (blanks and letter case aside) for a document it took; any
// other answer is its reason for refusing, and ends the export.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/targets/web/XMLExporterSupport.h"
#include "platform/http.h"

class TElement;

inline constexpr int32_t BigBillerTargetID = 42;
// The advanced key of the vendor's import host (name, or name:port) of the built-in address.
inline constexpr const char* BigBillerImportHostKey = "BigBiller.Service.Host";
inline constexpr const char* BigBillerImportPath = "/rextabs/velmora/import.asp";

class TBigBillerExportConfiguration : public TConnectorConfiguration {
public:
  VELMORA_NEW_INSTANCE(TBigBillerExportConfiguration)
  void Assign(const TPersistent* Source) override;
  // Reuse: the password is remembered; unattended: also a user name.
  bool IsComplete(bool Relaxed) const override;

  TPersistentStringProperty* U = nullptr;
  TConnectorPasswordProperty* P = nullptr;

protected:
  void CreateProperties() override;
};

// Posts a document and hands back the page's answer.
class TBigBillerUploader : public TObject {
public:
  virtual void Setup(bool Secure);
  // Raises ETovaConnector with the transport's error when no 2xx answer came.
  virtual void Upload(const std::string& URL, const std::string& Text, std::string& Reply) = 0;

  // The HTTP status and status line of the last answer (0 and empty when none came), for the
  // message about an answer that is no answer of the service.
  long ReplyStatus = 0;
  std::string ReplyStatusLine;
};

// Over the HTTP platform: the shared proxy settings, the certificate always checked.
class TBigBillerIndyUploader : public TBigBillerUploader {
public:
  void Setup(bool Secure) override;
  void Upload(const std::string& URL, const std::string& Text, std::string& Reply) override;

private:
  http::Request FRequest;
};

// The fourteen digits of the local time: year, month, day, hour, minute, second.
std::string FormatBigBillerStamp(std::chrono::system_clock::time_point Time);
// The source name as it may begin a file name: path delimiters, ".." and control characters
// become "_", so a name chosen by an automation client never leaves the folder.
std::string BigBillerFileNamePart(std::string_view SourceName);
// Control characters other than TAB become spaces, then the text is folded to ASCII with "*"
// for a character that has no ASCII stand-in.
std::string CleanBigBillerText(std::string_view Text);

class TBigBillerExportRecord : public TExportRecord1 {};

enum TBigBillerDeliveryMode : int32_t { bbmHttp = 0, bbmHttps = 1, bbmLocal = 2 };

class TBigBillerExportConnector : public TTovaConnectorOf<IGroupedContactWriter> {
public:
  TBigBillerExportConnector();
  ~TBigBillerExportConnector() override;

  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  void Connect() override {}

  // The mode, the destination and the uploader, from the override key or the built-in
  // address; in local mode the folder is created.
  void SetUpDestination();
  // Posts the document (or saves it, password masked); numbered from 1 in each export.
  void DeliverDocument(const std::string& Text);
  // People ended since the last delivered document: counted by the exporter, not delivered.
  int32_t UndeliveredPeople() const { return FUndeliveredPeople; }

  void BeginExport() override;
  void EndExport() override;
  void BeginCompany() override;
  void EndCompany() override;
  void BeginPerson() override;
  void EndPerson() override;
  void BeginPeople() override { FIndividuals = true; }
  void EndPeople() override;
  void SetFullName(std::string_view Value) override;
  void SetNamePrefix(std::string_view Value) override;
  void SetFirstName(std::string_view Value) override;
  void SetMiddleName(std::string_view Value) override;
  void SetLastName(std::string_view Value) override;
  void SetNameSuffix(std::string_view Value) override;
  bool WantsNameParts() override { return true; }
  void SetCompanyName(std::string_view Value) override;
  void SetTitle(std::string_view Value) override;
  void SetDepartment(std::string_view Value) override;
  void AddEmail(int32_t Index, std::string_view Value) override;
  void SetAddressLines(int32_t Index, std::string_view Line1, std::string_view Line2) override;
  void SetAddressCity(int32_t Index, std::string_view Value) override;
  void SetAddressState(int32_t Index, std::string_view Value) override;
  void SetAddressZip(int32_t Index, std::string_view Value) override;
  void SetAddressCountry(int32_t Index, std::string_view Value) override;
  void AddPhone(int32_t PhoneType, std::string_view Base, std::string_view Extension) override;
  void SetWebsite(std::string_view Value) override;
  void SetNotes(std::string_view Value) override;
  void SetBiography(std::string_view Value) override;
  void SetSIC(std::string_view Value) override;

  std::string UserName;
  std::string Password;
  std::string SourceName;
  // Source name (made safe for a file name) and the start stamp.
  std::string FilePrefix;
  TBigBillerDeliveryMode Mode = bbmHttps;
  // The import address, or the folder with its trailing delimiter.
  std::string Destination;
  int32_t DocumentCounter = 0;
  std::unique_ptr<TBigBillerUploader> Uploader;

private:
  TExportRecord1& Current();
  void FreeRecords();
  void AddToRecords(std::unique_ptr<TElement> Element);
  void AssembleAndDeliver();

  std::unique_ptr<TBigBillerExportRecord> FCompany;
  std::unique_ptr<TBigBillerExportRecord> FPerson;
  bool FPersonMode = false;
  bool FIndividuals = false;
  std::unique_ptr<TElement> FPeople;
  std::unique_ptr<TElement> FRecords;
  int32_t FUndeliveredPeople = 0;
};
