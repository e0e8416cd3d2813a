/*
 * Reads and writes a normaliser scheme as ini text, and follows a scheme's Location to settings
 * fetched over HTTP. ReadFromStream is the only reader: LoadFromFile and ReadFromText hand it a
 * stream. LoadRemote hands it the fetched body through ReadFromText with RemoteDepth raised, so a
 * Location inside the fetched text is not followed. WriteToStream is the only writer; SaveToFile
 * uses it, and Save goes through SaveToFile.
 */
#include "components/contacts/zanNormalizerScheme.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "platform/fileutils.h"
#include "platform/http.h"

namespace {

const char* const ProfileSection = "Profile";
const char* const SettingsSection = "Settings";

// Every entry passes through UnescapeConfigText, the counterpart of the EscapeConfigText that
// WriteToStream applies; a missing entry reads as empty.
std::string ReadEntry(TkvrMemIniFile& ini, const char* section, std::string_view name) {
  return UnescapeConfigText(ini.ReadString(section, name, ""));
}

}  // namespace

// Falls back in steps: the profile's own name, then a remote scheme's Location, then the file name
// part of FileName. For example, FileName "/x/Foo.qvs" with no name gives "Foo.qvs".
std::string TNormalizerScheme::GetName() const {
  std::string name = TConfigProfile::GetName();
  if (!name.empty()) return name;
  if (IsRemote) return Location;
  name = fileutils::ExtractFileName(FileName);
  return name.empty() ? "[unnamed]" : name;
}

bool TNormalizerScheme::IsListed() const {
  // A failed remote scheme is hidden whatever its kind. A file scheme is listed only while
  // Activated: it is read as active unless its Type lists "exporttarget", and ApplyActivations can
  // switch it on.
  if (IsRemote && RemoteFailed) return false;
  if (Kind == nskFile) return Activated;
  return true;
}

// FindByIdentity compares against this value, so an empty stored selection matches the disabled
// scheme.
std::string TNormalizerScheme::GetIdentity() const { return Kind == nskDisabled ? std::string() : FileName; }

// Each step can come up empty: a blueprint not derived from the normaliser base, an unknown option
// or no choice. Each of these gives 0, the id of "Do nothing".
uint8_t TNormalizerScheme::GetChoiceId(std::string_view optionKey) const {
  auto* blueprint = dynamic_cast<TNormalizerConfigBlueprintBase*>(Blueprint());
  if (!blueprint) return 0;
  auto* option = dynamic_cast<TNormalizerParameterEnum*>(blueprint->FindParameter(optionKey));
  if (!option) return 0;
  auto* choice = dynamic_cast<TNormalizerConfigEnumChoice*>(GetChoice(option));
  return choice ? choice->Id : 0;
}

void TNormalizerScheme::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  ReadFromStream(file);
}

void TNormalizerScheme::SaveToFile(const std::string& fileName) const {
  TStringStream text;
  WriteToStream(text);
  WriteStringToFile(fileName, text.DataString());
}

void TNormalizerScheme::Save() const {
  if (IsWritable()) SaveToFile(FileName);
}

void TNormalizerScheme::ReadFromText(const std::string& text) {
  TStringStream stream(text);
  ReadFromStream(stream);
}

void TNormalizerScheme::ReadFromStream(TStream& stream) {
  // Resetting first makes every read a full replacement, so an option absent from the text ends at
  // its default rather than keeping an earlier value.
  ResetToDefaults();
  IsRemote = false;
  RemoteFailed = false;
  HasLocalSettings = false;
  Location.clear();
  RemoteError.clear();

  TkvrMemIniFile ini;
  ini.LoadFromStream(stream);

  const std::string name = ReadEntry(ini, ProfileSection, "Name");
  const std::string description = ReadEntry(ini, ProfileSection, "Description");
  const std::string location = ReadEntry(ini, ProfileSection, "Location");
  GUID = ReadEntry(ini, ProfileSection, "GUID");
  const std::vector<std::string> types = SplitToList(ReadEntry(ini, ProfileSection, "Type"), ',', sfTrim | sfLowerCase);
  // A Type that lists "exporttarget" among its comma-separated words, in any case, starts the
  // scheme deactivated. Any other Type, or none, leaves it active.
  Activated = std::find(types.begin(), types.end(), "exporttarget") == types.end();

  // The remote text replaces everything so far; this file's own texts and settings follow.
  if (!location.empty() && CanLoadRemote()) {
    // LoadRemote reads through this same method, and that inner call resets these flags. They are
    // therefore set only after it returns.
    const bool ok = LoadRemote(location);
    IsRemote = true;
    Location = location;
    RemoteFailed = !ok;
  }
  if (!name.empty()) SetName(name);
  if (!description.empty()) SetDescription(description);

  // anyText records whether a known option got a non-empty value. An empty value is still passed
  // to SetAsText but does not count.
  bool anyText = false;
  TStringList keys;
  ini.ReadSection(SettingsSection, keys);
  for (int i = 0; i < keys.Count(); ++i) {
    TConfigParameterValue* value = FindValue(keys.Strings(i));
    if (!value) continue;
    const std::string text = ReadEntry(ini, SettingsSection, keys.Strings(i));
    if (!text.empty()) anyText = true;
    value->SetAsText(text);
  }
  // Only the outermost read can set this. During a remote read RemoteDepth is 1, so the remote
  // text's settings never count as the file's own; SetRemoteURLs relies on that to decide which
  // schemes to keep.
  if (RemoteDepth == 0 && anyText) HasLocalSettings = true;
}

void TNormalizerScheme::WriteToStream(TStream& stream) const {
  TkvrMemIniFile ini;
  // GetName is written, so a scheme with no name of its own is saved under its fallback, which
  // becomes its own name on the next read. Location is not written; Save skips remote schemes
  // through IsWritable.
  ini.WriteString(ProfileSection, "Name", EscapeConfigText(GetName()));
  ini.WriteString(ProfileSection, "Description", EscapeConfigText(GetDescription()));
  if (!GUID.empty()) ini.WriteString(ProfileSection, "GUID", EscapeConfigText(GUID));
  for (int i = 0; i < ValueCount(); ++i) {
    const TConfigParameterValue* value = GetValue(i);
    const std::string text = value->GetAsText();
    // Options whose text is empty are left out, so reading the file back leaves them at the
    // defaults that ResetToDefaults sets.
    if (!text.empty()) ini.WriteString(SettingsSection, value->GetName(), EscapeConfigText(text));
  }
  ini.SaveToStream(stream);
}

bool TNormalizerScheme::LoadRemote(const std::string& url) {
  RemoteError.clear();
  // The saved depth is restored on both the normal and the exception path, so a failed read cannot
  // leave RemoteDepth raised and block CanLoadRemote on later reads.
  const int depth = RemoteDepth;
  try {
    http::Request request;
    request.Url = url;
    request.ConnectTimeoutMs = RemoteSchemeConnectTimeoutMs;
    request.TotalTimeoutMs = RemoteSchemeTotalTimeoutMs;
    request.MaxBodyBytes = RemoteSchemeMaxBytes;
    const http::Response response = http::Get(request);
    // On a failed response the scheme is left untouched; the caller still marks it remote and
    // failed.
    if (!response.Ok()) {
      RemoteError = response.ErrorText;
      return false;
    }
    // Raised for the nested read so that CanLoadRemote refuses a Location in the fetched text: at
    // most one hop.
    ++RemoteDepth;
    ReadFromText(response.Body);
    RemoteDepth = depth;
    return true;
  } catch (const std::exception& e) {
    RemoteDepth = depth;
    RemoteError = e.what();
    return false;
  }
}
