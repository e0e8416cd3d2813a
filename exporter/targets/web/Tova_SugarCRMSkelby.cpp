/*
 * Jumps from a name or e-mail address to a CRM record's detail page. SetConfiguration copies the
 * URL, user name and password, and it must run before PerformJump, which opens the session with
 * them. PerformJump then looks up by e-mail first and by name second, builds the record's address
 * and hands it to the shell.
 */
#include "exporter/targets/web/Tova_SugarCRMSkelby.h"

#include "components/base/process/kvrSysUtils.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/records/kvrNameOps.h"
#include "exporter/targets/web/Tova_SugarCRM.h"

void TSugarCRMSkelby::SetConfiguration(TConnectorConfiguration* Configuration) {
  auto* config = dynamic_cast<TSugarCRMConfiguration*>(Configuration);
  // Only a SugarCRM configuration is accepted; its values are copied into the strings rather than
  // kept by pointer.
  if (!config) RaiseInvalidSettingsType();
  URL = config->URL->Value;
  UserName = config->U->Value;
  Password = config->P->Password;
}

void TSugarCRMSkelby::PerformJump(const TStringList& Parameters) {
  const std::string name = Parameters.Values("NAME");
  const std::string email = Parameters.Values("EMAIL");
  // With neither value given, no session is opened and nothing is looked up.
  if (name.empty() && email.empty()) return;
  TSugarCRMSession* session = GetSugarCRMSession(URL, UserName, Password);
  std::string type, id;
  // E-mail takes precedence; the name is searched only when there is no e-mail or it found
  // nothing.
  bool found = !email.empty() && SugarFindByEmail(*session, email, type, id);
  if (!found && !name.empty()) found = SugarFindByName(*session, name, type, id);
  if (!found) return;
  const std::string address = SugarRecordAddress(session->WebAddress, type, id);
  // An empty address (a web address that is not http or https) opens nothing.
  if (!address.empty()) ShellOpen(address);
}

bool SugarFindByEmail(TSugarCRMSession& Session, const std::string& Email, std::string& Type, std::string& ID) {
  const std::vector<sugarsoap::contact_detail> found =
      Session.Service->contact_by_email(Session.UserName, Session.PasswordHash, Email);
  if (found.empty()) return false;
  // With several hits, the first in the server's order is used.
  Type = found.front().type;
  ID = found.front().id;
  return true;
}

bool SugarFindByName(TSugarCRMSession& Session, const std::string& Name, std::string& Type, std::string& ID) {
  std::string first, last;
  if (Name.find(' ') != std::string::npos) {
    std::string prefix, middle, suffix;
    SplitPersonNameWithSuffix(Name, prefix, first, middle, last, suffix);
  } else {
    // A single word is taken as the last name with no first name, so "Lee" matches the first
    // Contact or Lead whose last name is Lee.
    last = Trim(Name);
  }
  if (last.empty()) return false;
  const std::vector<sugarsoap::contact_detail> found =
      Session.Service->search(Session.UserName, Session.PasswordHash, last);
  const sugarsoap::contact_detail* surname = nullptr;
  const sugarsoap::contact_detail* swapped = nullptr;
  const sugarsoap::contact_detail* taken = nullptr;
  // Example: searching "Lee" with first name "Ann" over [Lead Bob Lee, Contact Lee Kim, Contact
  // Ann Lee] takes Ann Lee and stops. Without Ann Lee, Bob Lee (the surname match) beats Lee Kim
  // (the swapped match).
  for (const sugarsoap::contact_detail& c : found) {
    // Records of any other type are ignored.
    if (c.type != "Contact" && c.type != "Lead") continue;
    const bool sameLast = SameText(c.name2, last);
    if (sameLast && (first.empty() || SameText(c.name1, first))) {
      taken = &c;
      break;
    }
    if (sameLast && !surname) surname = &c;
    if (!sameLast && !swapped && SameText(c.name1, last)) swapped = &c;
  }
  const sugarsoap::contact_detail* result = taken ? taken : surname ? surname : swapped;
  if (!result) return false;
  Type = result->type;
  ID = result->id;
  return true;
}

std::string SugarRecordAddress(const std::string& WebAddress, const std::string& Type, const std::string& ID) {
  // Only a web page goes to the shell: what the server or the settings give could otherwise
  // name a file or a program.
  std::size_t host = 0;
  if (StartsWithText("http://", WebAddress, false)) host = 7;
  else if (StartsWithText("https://", WebAddress, false)) host = 8;
  if (host == 0 || host >= WebAddress.size() || WebAddress[host] == '/') return std::string();
  // The type and id come from the server: each stays one value of the query.
  return WebAddress + "?action=DetailView&module=" + URLEncode(Type + "s") + "&record=" + URLEncode(ID);
}

TTovaSkelbyPtr NewSugarCRMSkelby() { return TTovaSkelbyPtr(new TSugarCRMSkelby()); }
