#pragma once
// Windows Live ID tickets for the Dynamics CRM sign-in. Windows has a client library and the
// maker's support component for them; here neither exists, so a ticket provider takes their
// place: whoever brings one registers it, and without one every ticket request fails as the
// missing library does. The wizard page asks first (EnsureSupportComponents) and offers the
// download page of the support components, an address of the advanced settings.
//
// Tickets are cached for the life of the process, one per user name, password, site, policy
// and environment, in the connector environment's cache; they are never renewed.

#include <memory>
#include <string>

#include "exporter/core/Tova_ConnectorBase.h"
#include "platform/classes.h"
#include "platform/exception.h"

class TLogWriter;

VELMORA_EXCEPTION(EWindowsLiveID, Exception);
// The library or the support component is not there.
VELMORA_EXCEPTION(EWindowsLiveIDSupportComponentsNotFound, EWindowsLiveID);

// The advanced key of the support components' download page.
constexpr const char* WindowsLiveIDDownloadKey = "DynamicsCRM.WindowsLiveID.DownloadURL";

// What stands in for the support component's logon interface.
class IPassportTicketProvider {
public:
  virtual ~IPassportTicketProvider() = default;
  // The ticket of the user at the site under the policy in the environment ("Production").
  // A refusal raises an Exception whose message is the provider's own text.
  virtual std::string RequestTicket(const std::string& UserName, const std::string& Password,
                                    const std::string& Site, const std::string& Policy,
                                    const std::string& Environment) = 0;
};

// Registers the provider for the process (null removes it).
void RegisterPassportTicketProvider(std::shared_ptr<IPassportTicketProvider> Provider);

// Fails, when no provider is registered, with "msidcrl40.dll not found" (logged as "Failed to
// load msidcrl40.dll" when a log is given).
void EnsureIdcrlLibrary(TLogWriter* Log);
// EnsureIdcrlLibrary, then the registered provider.
std::shared_ptr<IPassportTicketProvider> CreateLogonManager(TLogWriter* Log);

// True with a message ("" for the information form): the user chose Yes in the download
// question.
bool AskDownloadSupportComponents(const std::string& Message);
// CreateLogonManager; when that fails with an error of the program, the download question
// (the information form for missing components, else the error form with the message), the
// download page opened on Yes, and then the silent abort.
void CheckSupportComponents(std::shared_ptr<IPassportTicketProvider>& Provider);
void EnsureSupportComponents();

// The provider's ticket; its failure passes on with its text.
void RequestPassportTicket(TLogWriter* Log, const std::string& UserName, const std::string& Password,
                           const std::string& Site, const std::string& Policy, const std::string& Environment,
                           std::string& Ticket);
// The cached ticket, else RequestPassportTicket and the ticket cached; a failure caches nothing.
void GetPassportTicket(TLogWriter* Log, const std::string& UserName, const std::string& Password,
                       const std::string& Site, const std::string& Policy, const std::string& Environment,
                       std::string& Ticket);

// One cached ticket.
class TPassportTicketNode : public TObject {
public:
  explicit TPassportTicketNode(std::string ticket) : Ticket(std::move(ticket)) {}
  std::string Ticket;
};
