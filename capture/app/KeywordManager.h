#pragma once
// Keyword identities: each text gets one shared identity object, so that user tags are held
// and compared as references. Letter case counts: "Tag" and "tag" are two identities. The
// program-wide manager owns every identity until it is freed at program end; any thread may
// ask it for identities.

#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

class TKeywordIdentity {
public:
  TKeywordIdentity(std::string AText, uint32_t ASequence) : Text(std::move(AText)), Sequence(ASequence) {}
  TKeywordIdentity(const TKeywordIdentity&) = delete;
  TKeywordIdentity& operator=(const TKeywordIdentity&) = delete;

  // The keyword exactly as first given.
  const std::string Text;
  // Creation order within the manager (the empty keyword is 0): a stable order for tables
  // that must come out the same on every run, which addresses do not give.
  const uint32_t Sequence;
};

class TKeywordManager {
public:
  // The empty keyword has an identity from the start.
  TKeywordManager();
  ~TKeywordManager();
  TKeywordManager(const TKeywordManager&) = delete;
  TKeywordManager& operator=(const TKeywordManager&) = delete;

  // The identity of Text, created on first request.
  TKeywordIdentity* GetIdentity(std::string_view Text);
  // The identity of Text when it has one, else null; never creates one.
  TKeywordIdentity* FindIdentity(std::string_view Text) const;

private:
  mutable std::shared_mutex FLock;
  std::map<std::string, std::unique_ptr<TKeywordIdentity>, std::less<>> FList;
};

// Start-up step of the capture program: creates the program-wide manager (once).
void InitKeywordManager();
// Frees it and every identity; for the end of the program.
void FreeKeywordManager();
// The program-wide manager; raises when start-up has not created it.
TKeywordManager& GetKeywordManager();
