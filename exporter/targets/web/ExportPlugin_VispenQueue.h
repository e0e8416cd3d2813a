#pragma once
// Vispen Queue: every exported record with an e-mail address becomes one queued message of the
// maker's video-mail service, addressed to the record and carrying an HTML card of it. The
// exporter only logs in and queues; the service does the sending.
//
// Every request is a form posted over TLS to "/api/" on the host of the advanced key
// kVispenServiceHostKey; the reply is name=value lines that begin with the status. A login is
// kept in the connection cache for an hour, shared by the wizard page and the export.
//
// Messages are sent in batches of the login's limit per call. People and companies count as
// exported only once the batch that holds them was accepted and saved whole; a cancel sends
// nothing more and counts nothing unsent.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/base/settings/zanPersistent.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "exporter/core/Tova_ConnectorConfig.h"
#include "exporter/core/Tova_LoginConfig.h"
#include "exporter/core/XELTExportPlugins.h"
#include "platform/http.h"

class TNameValueList;
class TTovaContact;

VELMORA_EXCEPTION(EVispenQueue, ETovaConnector);
// The service refused the request; the message is the service's own text.
VELMORA_EXCEPTION(EVispenQueueUser, EVispenQueue);
// "Invalid response from Vispen server".
VELMORA_EXCEPTION(EVispenQueueInvalidResponse, EVispenQueue);

inline constexpr const char* kVispenServiceHostKey = "VispenQueue.Service.Host";
inline constexpr int kVispenSessionMinutes = 60;
inline constexpr int kVispenDefaultCapacity = 30;

// ---- Settings ---------------------------------------------------------------------------------

// The login (complete as a login alone is: a user other than blanks and TABs with a remembered
// password), then the subject of the queued messages.
class TVispenQueueExportConfiguration : public TUserLoginConfigurationOf<TVispenQueueExportConfiguration> {
public:
  VELMORA_NEW_INSTANCE(TVispenQueueExportConfiguration)
  // The three properties from another configuration of this class; else the base copy.
  void Assign(const TPersistent* Source) override;

  TPersistentStringProperty* Subject = nullptr;

protected:
  void CreateProperties() override;
};

// ---- Session ----------------------------------------------------------------------------------

struct TVispenLoginParams {
  std::string UserName;
  std::string Password;
};

class TVispenQueueSession : public TObject {
public:
  // Whether at most Minutes whole minutes have passed since the login (by the targets' clock).
  bool IsFresh(int Minutes) const;

  int LimitPerCall = 0;
  std::string Password;
  std::string UserName;
  std::chrono::system_clock::time_point LoginTime;
};

struct TVispenQueueMessage {
  std::string Body, Info, Emails, Cc, Bcc, Subject;
  // Which statistic the message counts for once its batch is saved.
  bool IsCompany = false;
};

using TVispenMessageBatch = std::vector<std::unique_ptr<TVispenQueueMessage>>;

struct TVispenMessageBuffer {
  TVispenMessageBatch Items;
  int Capacity = kVispenDefaultCapacity;
  // Told of every batch the service saved whole, or took without saying how many it saved,
  // after it was sent.
  std::function<void(const TVispenMessageBatch&)> OnBatchSaved;
  // Where a batch taken without a count is noted; none notes nothing.
  TLogWriter* Log = nullptr;
};

// The service's API address: "https://" + the host key + "/api/". Raises ETovaConnector naming
// the key when it is empty.
std::string VispenServiceURL();
// Posts the form (each name and value encoded once) and reads the reply. Raises
// EVispenQueueUser when the status is not "ok", with the error message or else the status;
// ETovaConnector with the transport's text when the transfer failed.
std::unique_ptr<TNameValueList> PostVispenRequest(const http::HeaderList& Form);
// The reply's pairs in order; EVispenQueueInvalidResponse unless it begins with the status.
std::unique_ptr<TNameValueList> ParseVispenReply(const std::string& Text);
std::unique_ptr<TVispenQueueSession> VispenLogin(const TVispenLoginParams& Params);
// The cached session of the login while fresh, else a new login stored in its place. The
// cache owns the session.
TVispenQueueSession* GetVispenSession(const TVispenLoginParams& Params, int Minutes);
// The queue form of the batch: the login, then each message's non-empty values numbered from 1.
http::HeaderList BuildVispenQueueForm(const TVispenQueueSession& Session, const TVispenMessageBatch& Batch);
// One queue request for a batch that is not empty. Raises EVispenQueue when the service saved
// fewer messages than it was sent. False when the reply says nothing (readable) of how many it
// saved: the count is unknown, and the batch counts as queued.
bool VispenQueueMessages(const TVispenQueueSession& Session, const TVispenMessageBatch& Batch);
// Flushes a full buffer first, then appends the message.
void BufferMessage(const TVispenQueueSession& Session, TVispenMessageBuffer& Buffer,
                   std::unique_ptr<TVispenQueueMessage> Message);
// Sends the buffer in batches of its capacity, in order, until it is empty.
void FlushMessageBuffer(const TVispenQueueSession& Session, TVispenMessageBuffer& Buffer);
// The message of a record with an e-mail address; null without one.
std::unique_ptr<TVispenQueueMessage> BuildVispenMessage(const TTovaContact* Record);
// The HTML card of the record, as one line.
std::string BuildVispenInfo(const TTovaContact* Record);

// ---- The exporter -------------------------------------------------------------------------------

// The target's log, "XELT_VispenQueue.log" while "VispenQueue.Debug.Logging" is on, else muted;
// made on first use and kept for the life of the program.
TLogWriter* GetVispenQueueLog();

class TVispenQueueExportPlugin : public TExportPluginBase {
public:
  // Logs in (or takes the cached login) and takes the subject.
  void BeginExport() override;
  bool CanBeginThreaded() override { return true; }
  void Execute() override;

  TVispenQueueSession* Session = nullptr;  // owned by the connection cache
  std::string Subject;
  TLogWriter* Log = GetVispenQueueLog();  // shared
};
