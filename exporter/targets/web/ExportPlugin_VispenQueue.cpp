/*
 * Talks to the Vispen queue service and turns the contact tree into queued messages. Each request
 * is a url-encoded form posted to the service URL, and PostVispenRequest parses the name=value
 * reply, raising EVispenQueueUser on a status other than ok. GetVispenSession logs in once per
 * user and password and keeps that session in the connection cache while it is fresh. Execute
 * builds one message per record with an e-mail address, buffers it and sends the buffer in
 * numbered batches sized by the session's per-call limit. People and companies are counted only in
 * the buffer's callback, after a batch was sent.
 */
#include "exporter/targets/web/ExportPlugin_VispenQueue.h"

#include "components/base/containers/kvrObjectLists.h"
#include "components/base/process/kvrLogWriter.h"
#include "components/base/process/kvrReplyText.h"
#include "components/base/settings/Tova_AdvConfig.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/settings/zanSimpleXML.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/contacts/Tova_Contact.h"
#include "exporter/core/XELTTargetClock.h"
#include "exporter/targets/web/Tova_ProxyHelper.h"

namespace vispenqueue {

const char* const kInvalidResponse = "Invalid response from Vispen server";

// A whole number of a reply value, trimmed; Default when absent or not a number.
int ReplyNumber(const TNameValueList& Reply, const char* Name, int Default) {
  std::string text;
  // An absent name and text that is not a whole number both yield Default, so callers pick a
  // Default no real value takes, such as -1 for saved_count.
  if (!Reply.TryGetValue(Name, text)) return Default;
  return StrToIntDef(Trim(text), Default);
}

bool IsWebAddress(const std::string& Address) {
  const std::string lower = LowerCase(Address);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// A link for an http or https address; any other address only as text, since the card is
// mailed and the addresses come from captured pages.
std::string Link(const std::string& Address) {
  const std::string text = EncodeXMLText(Address);
  if (!IsWebAddress(Address)) return text;
  return "<a href=\"" + text + "\" target=\"_blank\">" + text + "</a>";
}

std::string Span(const char* Class, const std::string& Text) {
  return std::string("<span class=\"") + Class + "\">" + EncodeXMLText(Text) + "</span>";
}

std::string TitleCompanyText(const TTovaContact* Record) {
  std::string company = Record->CompanyName;
  // The company falls back to the parent's. With title "CEO" and company "Acme" the result is the
  // title span, " @ ", then the company span; with neither the result is empty.
  if (company.empty() && Record->Parent) company = Record->Parent->CompanyName;
  const std::string& title = Record->JobTitle;
  if (!title.empty() && !company.empty()) return Span("title", title) + " @ " + Span("company", company);
  if (!title.empty()) return Span("title", title);
  if (!company.empty()) return Span("company", company);
  return {};
}

void AddFormValue(http::HeaderList& Form, const char* Name, int Number, const std::string& Value) {
  // The message number is appended to the field name, so message 2's body goes as "body2"; empty
  // values are left out entirely.
  if (!Value.empty()) Form.emplace_back(Name + std::to_string(Number), Value);
}

void AddLogin(http::HeaderList& Form, const std::string& UserName, const std::string& Password) {
  if (!UserName.empty()) Form.emplace_back("u", UserName);
  if (!Password.empty()) Form.emplace_back("p", Password);
}

}  // namespace vispenqueue

// ---- Settings ---------------------------------------------------------------------------------

void TVispenQueueExportConfiguration::CreateProperties() {
  TUserLoginConfigurationOf::CreateProperties();
  CreateProperty(Subject, "Subject");
}

void TVispenQueueExportConfiguration::Assign(const TPersistent* Source) {
  if (auto* other = dynamic_cast<const TVispenQueueExportConfiguration*>(Source)) {
    // Subject is copied before the base Assign; a source of another class copies only what the
    // base copies.
    Subject->Value = other->Subject->Value;
  }
  TUserLoginConfigurationOf::Assign(Source);
}

// ---- Session ----------------------------------------------------------------------------------

bool TVispenQueueSession::IsFresh(int Minutes) const {
  // duration_cast truncates to whole minutes: 60 minutes 59 seconds counts as 60, which is still
  // fresh for Minutes = 60. A login time ahead of the clock gives a negative age, which also
  // counts as fresh.
  const auto age = std::chrono::duration_cast<std::chrono::minutes>(TargetNow() - LoginTime);
  return age.count() <= Minutes;
}

std::string VispenServiceURL() { return "https://" + RequireVendorAddress(kVispenServiceHostKey) + "/api/"; }

std::unique_ptr<TNameValueList> ParseVispenReply(const std::string& Text) {
  const std::size_t eq = Text.find('=');
  // Only the name before the first '=' is checked, trimmed and without case, so the reply must
  // begin with the status pair.
  if (eq == std::string::npos || UpperCase(Trim(Text.substr(0, eq))) != "STATUS")
    throw EVispenQueueInvalidResponse(vispenqueue::kInvalidResponse);
  TStringList lines;
  // The "[]" line puts every reply line in the section with the empty name, which is the one read
  // back below.
  lines.SetText("[]\r\n" + Text);
  TkvrMemIniFile ini;
  ini.SetStrings(lines);
  TStringList values;
  ini.ReadSectionValues("", values);
  auto list = std::make_unique<TNameValueList>();
  for (int i = 0; i < values.Count(); ++i) list->SetValue(values.Names(i), values.ValueFromIndex(i));
  return list;
}

std::unique_ptr<TNameValueList> PostVispenRequest(const http::HeaderList& Form) {
  http::Request request;
  request.Url = VispenServiceURL();
  request.Http11 = true;
  ApplyProxySettings(request.Proxy);
  // Every name and value is encoded exactly once, so the service receives them as they are.
  const http::Response reply = http::Post(request, http::EncodeFormBody(Form), "application/x-www-form-urlencoded");
  if (!reply.Ok()) throw ETovaConnector(reply.ErrorText);
  std::unique_ptr<TNameValueList> list;
  try {
    list = ParseVispenReply(reply.Body);
  } catch (const EVispenQueueInvalidResponse& e) {
    // A page in place of the service's answer (a proxy's sign-in, a maintenance notice) is
    // named by its status and the start of its text, so the user can tell what answered.
    const std::string excerpt = ReplyExcerpt(reply.Body);
    // The rethrow keeps the invalid-response class, so callers still catch it as
    // EVispenQueueInvalidResponse. Its message now carries the HTTP status and, when there is one,
    // an excerpt of the body.
    throw EVispenQueueInvalidResponse(e.Message + " (" + HttpStatusText(reply.Status, reply.StatusLine) + ")" +
                                      (excerpt.empty() ? std::string() : ": " + excerpt));
  }
  const std::string status = list->GetValue("status");
  // The status is compared without case. On failure the service's error_message is preferred, and
  // the status text is used only when that message is empty.
  if (!SameText(status, "ok")) {
    std::string message = list->GetValue("error_message");
    throw EVispenQueueUser(message.empty() ? status : message);
  }
  return list;
}

std::unique_ptr<TVispenQueueSession> VispenLogin(const TVispenLoginParams& Params) {
  http::HeaderList form = {{"a", "login"}};
  vispenqueue::AddLogin(form, Params.UserName, Params.Password);
  std::unique_ptr<TNameValueList> reply = PostVispenRequest(form);
  auto session = std::make_unique<TVispenQueueSession>();
  session->UserName = Params.UserName;
  session->Password = Params.Password;
  session->LoginTime = TargetNow();
  // A reply without a readable limit_per_call leaves 0, which Execute replaces with
  // kVispenDefaultCapacity.
  session->LimitPerCall = vispenqueue::ReplyNumber(*reply, "limit_per_call", 0);
  return session;
}

TVispenQueueSession* GetVispenSession(const TVispenLoginParams& Params, int Minutes) {
  // The cache lock is held through the lookup and any login, so a second caller waits and then
  // finds the session the first one stored.
  TConnectionCacheLock cache;
  // The password is part of the key, so a changed password never reuses the old session.
  const std::string key = MakeCacheKey4("VispenQueue", Params.UserName, Params.Password, "");
  if (auto* session = dynamic_cast<TVispenQueueSession*>(cache->Find(key))) {
    if (session->IsFresh(Minutes)) return session;
    // The stale entry is gone before the new login starts, so a login that throws leaves no
    // session cached under this key.
    cache->Replace(key, nullptr);  // frees the stale login
  }
  std::unique_ptr<TVispenQueueSession> session = VispenLogin(Params);
  // The pointer is taken before the move; from then on the cache owns the session.
  TVispenQueueSession* result = session.get();
  cache->Replace(key, std::move(session));
  return result;
}

http::HeaderList BuildVispenQueueForm(const TVispenQueueSession& Session, const TVispenMessageBatch& Batch) {
  http::HeaderList form = {{"a", "queue"}};
  vispenqueue::AddLogin(form, Session.UserName, Session.Password);
  int n = 0;
  for (const auto& m : Batch) {
    // n counts every message, even one whose values are all empty, so the numbers follow the
    // batch's order.
    ++n;
    vispenqueue::AddFormValue(form, "emails", n, m->Emails);
    vispenqueue::AddFormValue(form, "cc", n, m->Cc);
    vispenqueue::AddFormValue(form, "bcc", n, m->Bcc);
    vispenqueue::AddFormValue(form, "body", n, m->Body);
    vispenqueue::AddFormValue(form, "info", n, m->Info);
    vispenqueue::AddFormValue(form, "subject", n, m->Subject);
  }
  return form;
}

bool VispenQueueMessages(const TVispenQueueSession& Session, const TVispenMessageBatch& Batch) {
  // An empty batch sends no request and counts as saved.
  if (Batch.empty()) return true;
  std::unique_ptr<TNameValueList> reply = PostVispenRequest(BuildVispenQueueForm(Session, Batch));
  // A batch counts only when the service saved all of it. A reply that took the batch ("ok")
  // without a readable count leaves the count unknown: the export goes on.
  const int sent = static_cast<int>(Batch.size());
  const int saved = vispenqueue::ReplyNumber(*reply, "saved_count", -1);
  // -1 is the Default for a missing or non-numeric saved_count, the unknown-count case.
  if (saved < 0) return false;
  // A saved count above the number sent is accepted like a full save.
  if (saved < sent)
    throw EVispenQueue("The Vispen server saved " + std::to_string(saved) + " of the " + std::to_string(sent) +
                       " messages sent.");
  return true;
}

void BufferMessage(const TVispenQueueSession& Session, TVispenMessageBuffer& Buffer,
                   std::unique_ptr<TVispenQueueMessage> Message) {
  // Flushing before the append keeps the buffer at most Capacity long. With Capacity 30, the 31st
  // message first sends the 30 already buffered, then waits alone in the buffer.
  if (static_cast<int>(Buffer.Items.size()) >= Buffer.Capacity) FlushMessageBuffer(Session, Buffer);
  Buffer.Items.push_back(std::move(Message));
}

void FlushMessageBuffer(const TVispenQueueSession& Session, TVispenMessageBuffer& Buffer) {
  // A capacity below 1 is taken as 1, so each pass of the loop removes at least one item. 65 items
  // at capacity 30 go out as batches of 30, 30 and 5.
  const std::size_t capacity = static_cast<std::size_t>(Buffer.Capacity < 1 ? 1 : Buffer.Capacity);
  while (!Buffer.Items.empty()) {
    const std::size_t take = std::min(capacity, Buffer.Items.size());
    TVispenMessageBatch batch;
    batch.reserve(take);
    for (std::size_t i = 0; i < take; ++i) batch.push_back(std::move(Buffer.Items[i]));
    // The batch leaves the buffer before it is sent. When VispenQueueMessages throws, that batch
    // is neither kept nor counted, and the messages still buffered stay where they are.
    Buffer.Items.erase(Buffer.Items.begin(), Buffer.Items.begin() + static_cast<std::ptrdiff_t>(take));
    if (!VispenQueueMessages(Session, batch) && Buffer.Log)
      Buffer.Log->Log("The Vispen server took " + std::to_string(batch.size()) +
                      " messages without saying how many it saved; they count as queued.");
    // Reached for a full save and for an unknown count alike; a throw above skips it.
    if (Buffer.OnBatchSaved) Buffer.OnBatchSaved(batch);
  }
}

std::string BuildVispenInfo(const TTovaContact* Record) {
  std::string info;
  const std::string name = Trim(Record->GetFullName());
  // Without a name the whole header is skipped, including title, company, web address and phone.
  if (!name.empty()) {
    info += "<div class=\"infoheader\">" + vispenqueue::Span("name", name);
    const std::string titleCompany = vispenqueue::TitleCompanyText(Record);
    if (!titleCompany.empty()) info += ", " + titleCompany;
    std::string web = Record->GetURL();
    // Like the company, the web address falls back to the parent's.
    if (web.empty() && Record->Parent) web = Record->Parent->GetURL();
    if (!web.empty()) info += " (" + vispenqueue::Link(web) + ")";
    const std::string phone = Record->GetPhoneText();
    if (!phone.empty()) info += ", " + vispenqueue::Span("phone", phone);
    info += "</div>";
  }
  if (!Record->Extra().Biography.empty())
    info += "<p class=\"bioheader\">Bio: </p><div class=\"biography\">" + EncodeXMLText(Record->Extra().Biography) +
            "</div>";
  if (!Record->SourceURL.empty())
    info += "<p class=\"linksheader\">Links: </p><div class=\"infolinks\"><ul><li>" +
            vispenqueue::Link(Record->SourceURL) + "</li></ul></div>";
  return info;
}

std::unique_ptr<TVispenQueueMessage> BuildVispenMessage(const TTovaContact* Record) {
  const std::string address = Record->GetEmail();
  // An address of only blanks counts as none, so the record gets no message.
  if (Trim(address).empty()) return nullptr;
  auto message = std::make_unique<TVispenQueueMessage>();
  // Body, Cc and Bcc stay empty and are therefore left out of the queue form; Execute sets
  // Subject.
  message->Emails = FormatEmailAddress(Record->GetFullName(), address);
  message->Info = BuildVispenInfo(Record);
  message->IsCompany = Record->IsCompany;
  return message;
}

// ---- The exporter -------------------------------------------------------------------------------

TLogWriter* GetVispenQueueLog() {
  // A function-local static is built once, with thread-safe initialisation, so the settings are
  // read on the first call only.
  static TLogWriter* writer = [] {
    const bool on = AdvVispenQueueDebugLogging();
    return GetConnectorEnvironment().CreateLogWriter("XELT_VispenQueue", on,
                                                     on && AdvVispenQueueDebugLoggingCumulative());
  }();
  return writer;
}

void TVispenQueueExportPlugin::BeginExport() {
  TExportPluginBase::BeginExport();
  auto* config = dynamic_cast<TVispenQueueExportConfiguration*>(GetConfiguration());
  if (!config) throw EInvalidCast("Invalid class typecast");
  // This either takes the cached session while it is at most kVispenSessionMinutes old or logs in
  // over the network.
  Session = GetVispenSession({config->U->Value, config->P->Password}, kVispenSessionMinutes);
  Subject = config->Subject->Value;
}

void TVispenQueueExportPlugin::Execute() {
  if (!Session) return;
  TVispenMessageBuffer buffer;
  const int limit = Session->LimitPerCall;
  // A limit below 1 or above kVispenDefaultCapacity falls back to it: 0 gives 30, 10 gives 10, 50
  // gives 30.
  buffer.Capacity = limit < 1 || limit > kVispenDefaultCapacity ? kVispenDefaultCapacity : limit;
  buffer.Log = Log;
  // Only what the service saved counts.
  buffer.OnBatchSaved = [this](const TVispenMessageBatch& Batch) {
    for (const auto& m : Batch) IncrementStat(m->IsCompany ? stCompanies : stPeople);
  };
  std::vector<TTovaContact*> records;
  if (TTovaContactTree* tree = GetContactTree()) tree->GetOrderedList(records);
  ReportStage(1, true);
  bool cancelled = false;
  for (TTovaContact* record : records) {
    if (std::unique_ptr<TVispenQueueMessage> message = BuildVispenMessage(record)) {
      message->Subject = Subject;
      BufferMessage(*Session, buffer, std::move(message));
      // stPosition counts each buffered message before it is sent; records without an address are
      // neither buffered nor counted here.
      IncrementStat(stPosition);
    }
    // The cancel check runs after every record, including those that made no message.
    if (!CanContinue()) {
      cancelled = true;
      break;
    }
  }
  // A cancel drops what is still buffered; batches sent before stay queued.
  if (!cancelled) FlushMessageBuffer(*Session, buffer);
}
