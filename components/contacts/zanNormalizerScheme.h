#pragma once
// A normaliser scheme: a named set of choices, one per option of the normaliser blueprint, kept
// in an ini-style ".qvs" file. A file may instead point at settings published at an address
// (its Location); those are fetched once when the file is read, and the file's own settings
// apply on top of them.
//
// File format: section "Profile" with "Name", "Description", "GUID" (and, read only,
// "Location" and "Type"); section "Settings" with one "Group.Option=ValueName" line per option
// whose choice is not "Do nothing". Every value is escaped for one ini line.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/base/settings/kvrConfigBlueprint.h"
#include "platform/stream.h"

// Kinds of scheme.
enum TNormalizerSchemeKind : uint8_t {
  nskCustom = 0,    // the Custom scheme, file custom.qvs
  nskDisabled = 1,  // the built-in scheme that applies no rule; no file
  nskFile = 2,      // a scheme file of a scheme folder
};

// The remote request: the connect time-out, and a total time-out short enough that a server
// which accepts and then says nothing holds the calling (main) thread only briefly.
constexpr long RemoteSchemeConnectTimeoutMs = 2000;
constexpr long RemoteSchemeTotalTimeoutMs = 5000;
// Scheme texts are a few kilobytes; anything beyond this is not one.
constexpr int64_t RemoteSchemeMaxBytes = 1024 * 1024;

class TNormalizerScheme : public TConfigProfile {
public:
  VELMORA_NEW_INSTANCE(TNormalizerScheme)

  // The scheme's own name; without one, the Location of a remote scheme, else the file name
  // part of FileName, else "[unnamed]".
  std::string GetName() const override;
  bool IsWritable() const { return Writable && !IsRemote; }
  // False for a remote scheme whose request failed and for a file scheme not activated.
  bool IsListed() const;
  // The stored form of a selection: empty for the disabled scheme, else FileName.
  std::string GetIdentity() const;
  // The choice id (0..36) of an option, by any name the blueprint resolves; 0 for an unknown
  // option or one without a choice.
  uint8_t GetChoiceId(std::string_view optionKey) const;

  // Raises the stream's open error when the file cannot be opened.
  void LoadFromFile(const std::string& fileName);
  // The file is written through a temporary file that then replaces it; raises when it cannot
  // be written.
  void SaveToFile(const std::string& fileName) const;
  // SaveToFile(FileName) when the scheme is writable; otherwise nothing.
  void Save() const;
  void ReadFromText(const std::string& text);
  // Never fails on content: unknown keys are skipped, unknown values read as the default.
  void ReadFromStream(TStream& stream);
  void WriteToStream(TStream& stream) const;
  // Reads the settings published at url in place of this scheme's; false (with RemoteError)
  // when they could not be fetched or read.
  bool LoadRemote(const std::string& url);

  // Remote settings are followed only by a read that is not itself reading remote settings.
  virtual bool CanLoadRemote() const { return RemoteDepth == 0; }

  uint8_t Kind = nskCustom;
  std::string FileName;
  bool Deletable = false;
  bool Writable = false;
  std::string Location;
  bool IsRemote = false;
  bool RemoteFailed = false;
  // The file itself (not the remote text) gave a known option a non-empty value.
  bool HasLocalSettings = false;
  int RemoteDepth = 0;
  std::string GUID;
  bool Activated = true;
  int Order = 0;
  // Why the last remote request failed (the HTTP layer's text); empty after a good one.
  std::string RemoteError;
};
