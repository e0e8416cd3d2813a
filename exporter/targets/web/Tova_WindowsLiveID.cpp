/*
 * Keeps one process-wide ticket provider behind a mutex and sends every ticket request through it.
 * CreateLogonManager fails the way a missing library does when no provider is registered.
 * CheckSupportComponents turns that failure into the download question followed by a silent abort.
 * GetPassportTicket caches each ticket in the connection cache under a key built from all six
 * request values. Readers copy the shared_ptr under the lock, so a provider that is replaced or
 * removed stays alive for any request already holding it.
 */
#include "exporter/targets/web/Tova_WindowsLiveID.h"

#include <mutex>

#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "exporter/core/XELTTargetHooks.h"

namespace {

// Guards Provider; every read and write of it takes this lock.
std::mutex ProviderLock;
std::shared_ptr<IPassportTicketProvider> Provider;

std::shared_ptr<IPassportTicketProvider> RegisteredProvider() {
  std::lock_guard<std::mutex> lock(ProviderLock);
  // Returns a copy so that the caller can use the provider after the lock is released.
  return Provider;
}

}  // namespace

void RegisterPassportTicketProvider(std::shared_ptr<IPassportTicketProvider> NewProvider) {
  std::lock_guard<std::mutex> lock(ProviderLock);
  Provider = std::move(NewProvider);
}

void EnsureIdcrlLibrary(TLogWriter* Log) {
  // Only whether a provider is present is checked here.
  if (RegisteredProvider()) return;
  if (Log) Log->Log("Failed to load msidcrl40.dll");
  throw EWindowsLiveIDSupportComponentsNotFound("msidcrl40.dll not found");
}

std::shared_ptr<IPassportTicketProvider> CreateLogonManager(TLogWriter* Log) {
  EnsureIdcrlLibrary(Log);
  std::shared_ptr<IPassportTicketProvider> provider = RegisteredProvider();
  // Taken away between the two looks: the same as never there.
  if (!provider) throw EWindowsLiveIDSupportComponentsNotFound("msidcrl40.dll not found");
  return provider;
}

bool AskDownloadSupportComponents(const std::string& Message) {
  const std::string question = "Would you like to download this package now?";
  if (!Message.empty())
    return AskYesNo("",
                    "An error was encountered:  " + Message + "\r\n\r\n" +
                        "It is possible that Velmora Support Components for Windows Live ID is not installed "
                        "correctly.\r\n\r\n" +
                        question,
                    TQuestionIcon::Error);
  return AskYesNo("",
                  "This operation requires Velmora Support Components for Windows Live ID to be installed.\r\n\r\n" +
                      question,
                  TQuestionIcon::Information);
}

void CheckSupportComponents(std::shared_ptr<IPassportTicketProvider>& Result) {
  std::string message;
  try {
    Result = CreateLogonManager(nullptr);
    return;
  } catch (const EWindowsLiveIDSupportComponentsNotFound&) {
    // A missing component leaves the message empty, which selects the information form of the
    // question.
    message.clear();
  } catch (const EAbort&) {
    // An abort passes through unchanged, with no question asked.
    throw;
  } catch (const Exception& e) {
    // Any other program error shows its own text in the error form.
    message = e.Message;
  }
  // The download page opens only on Yes, but either answer ends in EAbort.
  if (AskDownloadSupportComponents(message)) ShellOpen(RequireVendorAddress(WindowsLiveIDDownloadKey));
  throw EAbort();
}

void EnsureSupportComponents() {
  std::shared_ptr<IPassportTicketProvider> provider;
  // The provider found is discarded; only the check and its question matter here.
  CheckSupportComponents(provider);
}

void RequestPassportTicket(TLogWriter* Log, const std::string& UserName, const std::string& Password,
                           const std::string& Site, const std::string& Policy, const std::string& Environment,
                           std::string& Ticket) {
  std::shared_ptr<IPassportTicketProvider> provider = CreateLogonManager(Log);
  Ticket = provider->RequestTicket(UserName, Password, Site, Policy, Environment);
}

void GetPassportTicket(TLogWriter* Log, const std::string& UserName, const std::string& Password,
                       const std::string& Site, const std::string& Policy, const std::string& Environment,
                       std::string& Ticket) {
  // The password is part of the key, so a different password gets and caches its own ticket.
  const std::string key = MakeCacheKey6("WindowsLiveID", UserName, Password, Site, Policy, Environment);
  TConnectionCacheLock cache;
  // A cached ticket is returned without asking the provider again.
  if (auto* node = dynamic_cast<TPassportTicketNode*>(cache->Find(key))) {
    Ticket = node->Ticket;
    return;
  }
  std::string ticket;
  RequestPassportTicket(Log, UserName, Password, Site, Policy, Environment, ticket);
  // Added only after the request returns, so a provider failure leaves the cache unchanged.
  cache->Add(key, std::make_unique<TPassportTicketNode>(ticket));
  Ticket = ticket;
}
