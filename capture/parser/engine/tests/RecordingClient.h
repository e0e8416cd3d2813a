#pragma once
// A client of the capture engine for the tests: a small record store with a cursor and
// bookmarks, which records every call it gets (with its argument and whether it came on the
// main thread), adds the contacts a test gives it to the parsed list, and runs a test's hook
// at a chosen call.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/parser/engine/LumivoxEngine.h"
#include "platform/mainthread.h"

namespace enginetest {

struct TPerson {
  std::string First;
  std::string Last;
  std::string Company;
};

class TRecordingClient : public ICaptureEngineClient {
public:
  // The calls in order: the method's name, with ":" and its argument where it has one.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FCalls;
  }
  bool AllOnMainThread() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FOffMain == 0;
  }
  bool Called(const std::string& Call) const {
    for (const auto& c : Calls())
      if (c == Call) return true;
    return false;
  }

  // Contacts added to the list in ContactsParsed.
  std::vector<TPerson> Parsed;
  // Rewrites PreprocessInput's text by kind.
  std::function<void(std::string& Text, uint8_t Kind)> Rewrite;
  // Runs at the first call recorded as Call (after recording it).
  std::string HookAt;
  std::function<void()> Hook;
  // AddContact raises at this contact (from 1); 0 never.
  int FailAtContact = 0;

  // The record store: names of the records, the cursor (-1 none), the live bookmarks.
  std::vector<std::string> Records;
  int Cursor = -1;
  std::vector<std::string> Added;  // contacts' source URLs, in AddContact order
  int LiveBookmarks = 0;
  double Seconds = -1;

  void MoveNext() override {
    Record("MoveNext");
    if (Cursor + 1 < static_cast<int>(Records.size())) ++Cursor;
  }
  void MovePrior() override { Record("MovePrior"); }
  void MoveFirst() override {
    Record("MoveFirst");
    Cursor = Records.empty() ? -1 : 0;
  }
  void MoveLast() override {
    Record("MoveLast");
    Cursor = static_cast<int>(Records.size()) - 1;
  }
  TBookmark GetBookmark() override {
    Record("GetBookmark");
    ++LiveBookmarks;
    const TBookmark mark = FNextBookmark++;
    FMarks[mark] = Cursor >= 0 ? Records[static_cast<size_t>(Cursor)] : std::string();
    return mark;
  }
  bool GotoBookmark(TBookmark Bookmark) override {
    Record("GotoBookmark");
    auto it = FMarks.find(Bookmark);
    if (it == FMarks.end() || it->second.empty()) return false;
    for (size_t i = 0; i < Records.size(); ++i)
      if (Records[i] == it->second) {
        Cursor = static_cast<int>(i);
        return true;
      }
    return false;
  }
  void FreeBookmark(TBookmark Bookmark) override {
    Record("FreeBookmark");
    if (FMarks.erase(Bookmark)) --LiveBookmarks;
  }
  void BeginUpdate() override { Record("BeginUpdate"); }
  void EndUpdate() override { Record("EndUpdate"); }
  void ClearRecords() override {
    Record("ClearRecords");
    Records.clear();
    Cursor = -1;
  }
  void ShowStatus(const std::string& Text) override { Record("ShowStatus:" + Text); }
  void HideStatus() override { Record("HideStatus"); }
  void BeginBusy() override { Record("BeginBusy"); }
  void EndBusy() override { Record("EndBusy"); }
  void AddContact(const TzanContact& Contact) override {
    Record("AddContact:" + Contact.Name.GetAsString());
    if (++FAddedCount == FailAtContact) throw Exception("Grid is read-only");
    Records.push_back(Contact.Name.GetAsString() + "#" + std::to_string(Records.size()));
    Cursor = static_cast<int>(Records.size()) - 1;
    Added.push_back(Contact.SourceUrl);
  }
  void ReportCaptureStats(int32_t Count, double Seconds_) override {
    Record("ReportCaptureStats:" + std::to_string(Count));
    Seconds = Seconds_;
  }
  void ShowParserReport(const TStringList& Lines) override {
    Record("ShowParserReport:" + std::to_string(Lines.Count()));
  }
  void UpdateCurrentContact(const TzanContact& Contact) override {
    Record("UpdateCurrentContact:" + Contact.Name.GetAsString());
  }
  void CaptureFinished(int32_t Count, bool Flag) override {
    Record("CaptureFinished:" + std::to_string(Count) + (Flag ? ",true" : ",false"));
  }
  void ContactsParsed(TzanContactList& Contacts) override {
    Record("ContactsParsed:" + std::to_string(Contacts.GetCount()));
    for (const auto& p : Parsed) {
      TzanContact* c = Contacts.AddNew();
      c->Name.First = p.First;
      c->Name.Last = p.Last;
      c->Company = p.Company;
    }
  }
  void PreprocessInput(std::string& Text, uint8_t Kind) override {
    Record("PreprocessInput:" + std::to_string(Kind) + ":" + Text);
    if (Rewrite) Rewrite(Text, Kind);
  }

private:
  void Record(const std::string& Call) {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FCalls.push_back(Call);
      if (!mainthread::IsMainThread()) ++FOffMain;
    }
    if (Hook && Call == HookAt) {
      auto hook = std::move(Hook);
      Hook = nullptr;
      hook();
    }
  }

  mutable std::mutex FLock;
  std::vector<std::string> FCalls;
  int FOffMain = 0;
  int FAddedCount = 0;
  TBookmark FNextBookmark = 1;
  std::map<TBookmark, std::string> FMarks;
};

// Runs what waits for the main thread until Done holds; the deadline is long, so that only a
// wait that never ends fails, however loaded the machine is.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done() && std::chrono::steady_clock::now() < deadline) {
    mainthread::ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Done();
}

}  // namespace enginetest
