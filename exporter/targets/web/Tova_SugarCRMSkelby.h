#pragma once
// The record jump of SugarCRM: finds a contact or lead by e-mail address, else by name, and
// opens its detail page in the browser. Nothing found opens nothing and says nothing.

#include <string>

#include "exporter/core/Tova_ConnectorBase.h"

class TSugarCRMSession;

class TSugarCRMSkelby : public TTovaSkelbyBase {
public:
  // A SugarCRM configuration (either class); another raises RaiseInvalidSettingsType.
  void SetConfiguration(TConnectorConfiguration* Configuration) override;
  // Reads "NAME" and "EMAIL" (names without case); the session's errors reach the caller.
  void PerformJump(const TStringList& Parameters) override;

  std::string URL;
  std::string UserName;
  std::string Password;
};

// The first contact_detail of the address: its type and id.
bool SugarFindByEmail(TSugarCRMSession& Session, const std::string& Email, std::string& Type, std::string& ID);
// A contact or lead of the name: first and last name both matching, else the first of that
// last name, else the first whose first name is that last name (the parts swapped).
bool SugarFindByName(TSugarCRMSession& Session, const std::string& Name, std::string& Type, std::string& ID);
// The detail page of a record under the session's web address; empty unless the result is an
// http or https address.
std::string SugarRecordAddress(const std::string& WebAddress, const std::string& Type, const std::string& ID);

// The registration's record-jump class.
TTovaSkelbyPtr NewSugarCRMSkelby();
