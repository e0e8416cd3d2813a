#pragma once
// Target 76, Gmail: one contact entry per exported person and per company without people,
// companies first, each made a member of the chosen groups that the account still has. A
// company with people gets no entry of its own: its name is its people's organisation. The
// entries are Atom documents written by hand on one line, every value escaped.

#include <memory>
#include <string>
#include <vector>

#include "exporter/core/MidContactListLayer.h"
#include "exporter/core/XELTExporterBase.h"
#include "exporter/targets/web/Tova_Gmail.h"

// The values of one contact the entry uses, taken before the first post.
class TGmailContactNode : public TMidContactNode {
public:
  void Prepare();

  std::string DisplayName;
  int32_t PrimaryPhoneIndex = 0;
  std::string CompanyName;
  std::string JobTitle;
};

// Line1, Line2, then "City, State Zip", then Country, each trimmed, empty lines dropped,
// joined by one carriage return.
std::string FormatGmailPostalAddress(IXELT1Adapter_Address* Address);
// The index of the first phone by rank: work or default, then home, then cell; else 0.
int32_t GmailPrimaryPhoneIndex(IXELT1Adapter_Contact* Contact);
// The word after the GData namespace and "#" in a phone's rel.
const char* GmailPhoneKindWord(int32_t PhoneKind);
// One membership element per id, each id escaped.
std::string GmailMembershipText(const std::vector<std::string>& GroupIds);

class TGmailExporter : public TXELT1_ExporterBase {
public:
  TGmailExporter();
  ~TGmailExporter() override;

  // The connection (a new one signs in), the groups the account still has, the membership
  // text, the node list.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Export() override;
  void Cleanup() override;

  // The whole entry of a prepared node.
  std::string EntryText(const TGmailContactNode& Node, bool AsCompany) const;

  const std::vector<std::string>& GroupIds() const { return FGroupIds; }
  const std::string& MembershipText() const { return FMembershipText; }

private:
  void Post(const TGmailContactNode& Node, bool AsCompany);

  TGoogleContactsExportConfiguration* FConfig = nullptr;
  TGoogleContactsAPIConnection* FConnection = nullptr;
  std::vector<std::string> FGroupIds;
  std::string FMembershipText;
  std::unique_ptr<TMidContactList> FList;
  int32_t FPosition = 0;
};
