/*
 * Tests how a normaliser scheme reads its text form, writes it back and saves it, and how a scheme
 * whose Location is a URL fetches settings from a loopback HTTP server. Each test builds a new
 * scheme with NewScheme and feeds it text through ReadFromText or a file through LoadFromFile. It
 * then checks the name, flags and choice ids that result; Written captures WriteToStream output so
 * exact bytes, with their CR LF line ends, can be compared. The golden test reads every .qvs file
 * in the scheme data folder and compares what is saved with that file or its .expected companion.
 * The remote tests cover local settings winning over fetched ones, failures that keep the local
 * settings within time bounds, and fetching only at depth 0.
 */
#include "components/contacts/zanNormalizerScheme.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/base/codecs/zanStreamUtils.h"
#include "components/contacts/zanNormalizerConfig.h"
#include "testing/support/loopbackhttp.h"
#include "testing/support/os_test_helpers.h"

namespace fs = std::filesystem;

namespace {

// Every call gives an independent scheme from the blueprint, so no test sees choices or flags left
// by another.
std::unique_ptr<TNormalizerScheme> NewScheme() { return GetNormalizerBlueprint()->CreateScheme(); }

// Serialises into memory, so a test can compare the exact text, separators and blank lines
// included, without touching the disk.
std::string Written(const TNormalizerScheme& scheme) {
  TStringStream out;
  scheme.WriteToStream(out);
  return out.DataString();
}

// When VELMORA_TEST_DATA is unset the folder is "data/schemes" relative to the working directory.
fs::path SchemeData() {
  const char* dir = std::getenv("VELMORA_TEST_DATA");
  return fs::path(dir ? dir : "data") / "schemes";
}

// Binary mode keeps the CR LF pairs as stored, so the comparison with the saved bytes is exact.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Every scheme file in data/schemes, read as the scheme list reads it and saved again: it comes
// back byte for byte, or as NAME.expected when there is one. VELMORA_REGENERATE=1 rewrites the
// .expected files.
TEST(SchemeFiles, GoldenRoundTrips) {
  ostest::TempDir tmp;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(SchemeData())) {
    // Only .qvs files take part; the .expected files beside them are reached through
    // replace_extension.
    if (entry.path().extension() != ".qvs") continue;
    ++count;
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
    // FileName is set before loading because a file without a Name of its own is saved with the
    // file name as its name, as NamesIdentitiesAndListing shows.
    scheme->FileName = entry.path().string();
    scheme->LoadFromFile(scheme->FileName);
    // The copy goes into the temporary folder under the same name, so the data folder is written
    // only when regenerating.
    const std::string out = tmp / entry.path().filename().string();
    scheme->SaveToFile(out);
    const std::string saved = ReadFileToString(out);
    // Regeneration rewrites only .expected files that already exist, and skips the comparison for
    // them; a file without one is always compared with itself.
    if (fs::exists(expected) && std::getenv("VELMORA_REGENERATE")) {
      std::ofstream(expected, std::ios::binary) << saved;
      continue;
    }
    // With no .expected file the saved bytes must equal the source file: a byte-for-byte round
    // trip.
    EXPECT_EQ(saved, FileText(fs::exists(expected) ? expected : entry.path())) << entry.path();
  }
  // At least four files must be found, so an empty or wrong data folder does not pass with nothing
  // checked.
  EXPECT_GE(count, 4);
}

TEST(SchemeFiles, ReadingTheFullFile) {
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  scheme->LoadFromFile((SchemeData() / "full.qvs").string());
  EXPECT_EQ(scheme->GetName(), "Sales Team");
  // The description carries a CR LF, a tab, a backslash and a byte above 127, so reading must
  // restore each of these characters.
  EXPECT_EQ(scheme->GetDescription(), "First line\r\nSecond line with a\ttab, a back\\slash and caf\xe9");
  EXPECT_EQ(scheme->GUID, "{EB650C0C-079F-4EFF-B7B8-453AB2245CBE}");
  EXPECT_TRUE(scheme->Activated);
  EXPECT_TRUE(scheme->HasLocalSettings);
  EXPECT_FALSE(scheme->IsRemote);
  EXPECT_EQ(scheme->GetChoiceId("USPhone.Separator"), ncDash);
  // The key lookup ignores case and the dot: "usphoneleading1" finds USPhone.Leading1.
  EXPECT_EQ(scheme->GetChoiceId("usphoneleading1"), ncConvertToPlusOne);
  EXPECT_EQ(scheme->GetChoiceId("StreetLine.Suite"), ncAbbreviate);
  EXPECT_EQ(scheme->GetChoiceId("JobTitle.Hyphens"), ncRemoveSpace);
  // An option left unset, an unknown key and an empty key all give 0.
  EXPECT_EQ(scheme->GetChoiceId("JobTitle.Case"), 0);
  EXPECT_EQ(scheme->GetChoiceId("No.Such"), 0);
  EXPECT_EQ(scheme->GetChoiceId(""), 0);
}

TEST(SchemeFiles, ValuesAreMatchedToTheOptionsChoices) {
  struct TCase {
    const char* Line;
    const char* Key;
    int Id;
  };
  // Values match choices case-insensitively, with aliases such as "-" or "dot" and surrounding
  // blanks ignored. The key itself may drop the dot or change case, a later line replaces an
  // earlier one, and an empty value resets to 0. A choice the option does not offer also gives 0.
  const TCase cases[] = {
      {"City.Case=Uppercase\r\nCityCase=Lowercase", "City.Case", ncLowercase},  // the later line wins
      {"CityCase=Lowercase\r\nCITY.CASE=uppercase", "City.Case", ncUppercase},
      {"USPhone.Separator=-", "USPhone.Separator", ncDash},
      {"USPhone.Separator=.", "USPhone.Separator", ncDot},
      {"USPhone.Separator=dot", "USPhone.Separator", ncDot},
      {"USPhone.Separator=Space", "USPhone.Separator", ncSpace},
      {"USPhone.Leading1=ConvertTo+1", "USPhone.Leading1", ncConvertToPlusOne},
      {"USPhone.Leading1=convertToPlusOne", "USPhone.Leading1", ncConvertToPlusOne},
      {"Name.Case=Loudly", "Name.Case", 0},
      {"Name.Case=Expand", "Name.Case", 0},  // a choice, but not one this option offers
      {"Name.Case=ProperCase\r\nName.Case=", "Name.Case", 0},
      {"Name.Case=  ProperCase  ", "Name.Case", ncProperCase},
      {"JobTitle.Order=DepartmentLast", "JobTitle.Order", ncDepartmentLast},
      {"StreetLine.Multiple=SplitIntoTwoLines", "StreetLine.Multiple", 0},  // offered nowhere
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
    // Each case line is read as the only content of a Settings section.
    scheme->ReadFromText(std::string("[Settings]\r\n") + c.Line + "\r\n");
    EXPECT_EQ(scheme->GetChoiceId(c.Key), c.Id) << c.Line;
  }
}

TEST(SchemeFiles, ReadingAgainResetsValuesAndFlagsButNotWhereTheSchemeLives) {
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  // Type=exporttarget leaves Activated false; one known setting with a value sets
  // HasLocalSettings.
  scheme->ReadFromText("[Profile]\r\nName=First\r\nGUID=G1\r\nType=exporttarget\r\n[Settings]\r\nCity.Case=Uppercase\r\n");
  EXPECT_FALSE(scheme->Activated);
  EXPECT_TRUE(scheme->HasLocalSettings);
  scheme->Kind = nskFile;
  scheme->FileName = "/somewhere/first.qvs";
  scheme->Deletable = scheme->Writable = true;
  scheme->Order = 3;
  // The second text has no Type, so Activated comes back true. Its only settings are an unknown
  // key and an empty value, so City.Case is reset and HasLocalSettings is false.
  scheme->ReadFromText("[Profile]\r\n[Settings]\r\nUnknown=Remove\r\nName.Case=\r\n");
  EXPECT_EQ(scheme->GetChoiceId("City.Case"), 0);
  EXPECT_EQ(scheme->GUID, "");
  EXPECT_TRUE(scheme->Activated);
  EXPECT_FALSE(scheme->HasLocalSettings);  // an unknown key and an empty value give none
  // Kind, FileName, Deletable, Writable and Order describe where the scheme lives and survive a
  // new read.
  EXPECT_EQ(scheme->Kind, nskFile);
  EXPECT_EQ(scheme->FileName, "/somewhere/first.qvs");
  EXPECT_TRUE(scheme->Deletable && scheme->Writable);
  EXPECT_EQ(scheme->Order, 3);
  // A file without a name of its own leaves the name it had.
  EXPECT_EQ(scheme->GetName(), "First");
}

TEST(SchemeFiles, TypeListsExportTargetAnywhereInAnyCase) {
  // Activated is false only when one comma-separated item of Type, trimmed and compared in any
  // case, is exactly "exporttarget"; "export target" and "exporttargets" do not match.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},        {"exporttarget", false}, {" Other , EXPORTTARGET ", false},
      {"export target", true}, {"exporttargets", true},  {"a,b", true},
  };
  for (const auto& [type, activated] : cases) {
    std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
    scheme->ReadFromText("[Profile]\r\nType=" + type + "\r\n");
    EXPECT_EQ(scheme->Activated, activated) << type;
  }
}

TEST(SchemeFiles, WritingLeavesOutDoNothingLocationAndType) {
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  scheme->SetName("Plain");
  // A scheme with only a name writes the Profile section with Name and an empty Description; no
  // GUID line and no Settings section appear.
  EXPECT_EQ(Written(*scheme), "[Profile]\r\nName=Plain\r\nDescription=\r\n\r\n");

  // An export-target scheme saved from a writable folder reads back as an ordinary one.
  ostest::TempDir tmp;
  const std::string file = tmp / "target.qvs";
  WriteStringToFile(file, "[Profile]\r\nName=Target\r\nGUID={1}\r\nType=exporttarget\r\n[Settings]\r\nURL.WWW=Remove\r\n");
  scheme->FileName = file;
  scheme->Writable = true;
  scheme->LoadFromFile(file);
  EXPECT_FALSE(scheme->Activated);
  // Save drops the Type line, so reloading the same file gives Activated true while the GUID and
  // the setting are kept.
  scheme->Save();
  EXPECT_EQ(ReadFileToString(file), "[Profile]\r\nName=Target\r\nDescription=\r\nGUID={1}\r\n\r\n[Settings]\r\nURL.WWW=Remove\r\n\r\n");
  scheme->LoadFromFile(file);
  EXPECT_TRUE(scheme->Activated);
  EXPECT_EQ(scheme->GetChoiceId("URL.WWW"), ncRemove);
}

TEST(SchemeFiles, NamesIdentitiesAndListing) {
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  // The name falls back from "[unnamed]" to the last part of FileName, then to Location for a
  // remote scheme; a name set with SetName wins over both.
  EXPECT_EQ(scheme->GetName(), "[unnamed]");
  scheme->FileName = "/home/u/schemes/sales.qvs";
  EXPECT_EQ(scheme->GetName(), "sales.qvs");
  // The first 26 characters end just after "sales.qvs\r", which shows that the fallback name is
  // the one written as Name.
  EXPECT_EQ(Written(*scheme).substr(0, 26), "[Profile]\r\nName=sales.qvs\r");
  scheme->IsRemote = true;
  scheme->Location = "http://example.invalid/s";
  EXPECT_EQ(scheme->GetName(), "http://example.invalid/s");
  scheme->SetName("Own");
  EXPECT_EQ(scheme->GetName(), "Own");

  struct TCase {
    uint8_t Kind;
    bool IsRemote, RemoteFailed, Activated, Listed;
  };
  // A non-remote file scheme is listed only when Activated; custom and disabled ones are listed
  // either way; a remote one whose fetch failed is never listed, whatever its kind.
  const TCase cases[] = {
      {nskFile, false, false, true, true},     {nskFile, false, false, false, false},
      {nskFile, true, true, true, false},      {nskFile, true, false, true, true},
      {nskCustom, false, false, false, true},  {nskDisabled, false, false, false, true},
      {nskCustom, true, true, true, false},
  };
  for (const TCase& c : cases) {
    scheme->Kind = c.Kind;
    scheme->IsRemote = c.IsRemote;
    scheme->RemoteFailed = c.RemoteFailed;
    scheme->Activated = c.Activated;
    EXPECT_EQ(scheme->IsListed(), c.Listed) << int(c.Kind) << c.IsRemote << c.RemoteFailed << c.Activated;
  }
  // GetIdentity is empty for a disabled scheme and the FileName for a custom one.
  scheme->Kind = nskDisabled;
  EXPECT_EQ(scheme->GetIdentity(), "");
  scheme->Kind = nskCustom;
  EXPECT_EQ(scheme->GetIdentity(), "/home/u/schemes/sales.qvs");
}

TEST(SchemeFiles, SaveOnlyWhenWritable) {
  ostest::TempDir tmp;
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  scheme->FileName = tmp / "s.qvs";
  // A new scheme is not Writable, so Save writes nothing.
  scheme->Save();
  EXPECT_FALSE(fs::exists(scheme->FileName));
  scheme->Writable = true;
  scheme->IsRemote = true;
  // IsWritable needs Writable and a scheme that is not remote.
  EXPECT_FALSE(scheme->IsWritable());
  scheme->Save();
  EXPECT_FALSE(fs::exists(scheme->FileName));
  scheme->IsRemote = false;
  scheme->Save();
  EXPECT_TRUE(fs::exists(scheme->FileName));
  // The old file is replaced whole, through a temporary file beside it.
  WriteStringToFile(scheme->FileName, std::string(5000, 'x'));
  scheme->Save();
  EXPECT_EQ(ReadFileToString(scheme->FileName), Written(*scheme));
  // Only the saved file remains in the folder: the temporary file used for the replacement is
  // gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(SchemeFiles, FileErrorsReachTheCaller) {
  ostest::TempDir tmp;
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  // Loading a missing file and saving into a missing folder both throw to the caller instead of
  // failing silently.
  EXPECT_THROW(scheme->LoadFromFile(tmp / "missing.qvs"), EFOpenError);
  EXPECT_THROW(scheme->SaveToFile(tmp / "no/such/folder.qvs"), EFCreateError);
}

// ---------------------------------------------------------------------------------------------
// Remote schemes

namespace {

// A served scheme with its own name, GUID, Type and two settings. Its Location is the %NEXT%
// placeholder that WithNext turns into a second URL, used to show that a fetched Location is not
// followed.
const char* const Published =
    "[Profile]\r\nName=Published\r\nDescription=From the server\r\nGUID={A1}\r\nType=exporttarget\r\n"
    "Location=%NEXT%\r\n[Settings]\r\nCity.Case=Uppercase\r\nName.Case=ProperCase\r\n";

std::string WithNext(const testsupport::TLoopbackHttpServer& server) {
  std::string text = Published;
  // Six is the length of "%NEXT%".
  text.replace(text.find("%NEXT%"), 6, server.Url("/next.qvs"));
  return text;
}

// A local file pointing at url, with two settings of its own.
std::string LocalFile(const std::string& url, const std::string& more = "") {
  // City.Case here conflicts with the served Uppercase; USPhone.Separator appears only locally.
  return "[Profile]\r\nLocation=" + url + "\r\n" + more +
         "[Settings]\r\nCity.Case=Lowercase\r\nUSPhone.Separator=Dot\r\n";
}

}  // namespace

TEST(RemoteSchemes, LocalSettingsApplyOverTheFetchedOnes) {
  testsupport::TLoopbackHttpServer server;
  std::string body;
  // The handler reads body by reference, so the text set after Start, which embeds this server's
  // own URL, is what it serves.
  server.Get("/scheme.qvs", [&](const testsupport::HttpTestRequest&, testsupport::HttpTestResponse& res) {
    res.Body = body;
  });
  server.Start();
  body = WithNext(server);
  const std::string url = server.Url("/scheme.qvs");

  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  scheme->Writable = true;
  // ReadFromText fetches the URL before it returns; the checks below run with no waiting.
  scheme->ReadFromText(LocalFile(url));
  EXPECT_TRUE(scheme->IsRemote);
  EXPECT_FALSE(scheme->RemoteFailed);
  EXPECT_EQ(scheme->RemoteError, "");
  EXPECT_TRUE(scheme->HasLocalSettings);
  EXPECT_EQ(scheme->Location, url);
  // RemoteDepth is back at 0 after the fetch.
  EXPECT_EQ(scheme->RemoteDepth, 0);
  EXPECT_EQ(scheme->GetName(), "Published");
  EXPECT_EQ(scheme->GetDescription(), "From the server");
  EXPECT_EQ(scheme->GUID, "{A1}");
  EXPECT_FALSE(scheme->Activated);  // the remote Type
  // Lowercase comes from the local file, which wins over the served Uppercase; Name.Case exists
  // only on the server and USPhone.Separator only locally.
  EXPECT_EQ(scheme->GetChoiceId("City.Case"), ncLowercase);
  EXPECT_EQ(scheme->GetChoiceId("Name.Case"), ncProperCase);
  EXPECT_EQ(scheme->GetChoiceId("USPhone.Separator"), ncDot);
  // A remote scheme is not writable even though Writable is set.
  EXPECT_FALSE(scheme->IsWritable());
  // The Location inside the fetched text is not followed.
  EXPECT_EQ(server.RequestCount(), 1);

  // The file's own name and description win over the fetched ones.
  scheme->ReadFromText(LocalFile(url, "Name=Mine\r\nDescription=Ours\r\n"));
  EXPECT_EQ(scheme->GetName(), "Mine");
  EXPECT_EQ(scheme->GetDescription(), "Ours");
  // Every ReadFromText fetches again, and this time the local Name and Description override the
  // fetched ones.
  EXPECT_EQ(server.RequestCount(), 2);
}

TEST(RemoteSchemes, AFileOfOnlyALocationTakesEverythingFromTheServer) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/bare.qvs", "[Settings]\r\nURL.Protocol=Add\r\n");
  server.Start();
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  scheme->ReadFromText("[Profile]\r\nLocation=" + server.Url("/bare.qvs") + "\r\n");
  EXPECT_TRUE(scheme->IsRemote);
  EXPECT_FALSE(scheme->HasLocalSettings);
  // Listed because the fetch succeeded and the served text has no Type, so Activated stays true.
  EXPECT_TRUE(scheme->IsListed());
  // With no name in either text, the URL is the name.
  EXPECT_EQ(scheme->GetName(), server.Url("/bare.qvs"));
  EXPECT_EQ(scheme->GetChoiceId("URL.Protocol"), ncAdd);
}

TEST(RemoteSchemes, AFailedRequestKeepsTheLocalSettings) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/missing.qvs", "not here", "text/plain", 404);
  // One byte over RemoteSchemeMaxBytes, so the size limit, not the content, makes this fetch fail.
  server.Serve("/huge.qvs", "[Settings]\r\n" + std::string(RemoteSchemeMaxBytes + 1, ';'));
  server.Start();
  // Accepts the connection and then says nothing.
  testsupport::TRawHttpServer silent;
  // The status line arrives and then nothing for 60 seconds, so only the total timeout can end the
  // request.
  silent.AddStep("HTTP/1.1 200 OK\r\n", std::chrono::seconds(60));
  silent.Start();
  // A port with no listener, so the connection is refused.
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/s.qvs";

  struct TCase {
    std::string Url;
    const char* ErrorPart;
    long MinMs, MaxMs;
  };
  // Each failure must end within MaxMs; only the silent server must last close to
  // RemoteSchemeTotalTimeoutMs. An empty ErrorPart matches any message, because find("") returns
  // 0.
  const TCase cases[] = {
      {refused, "", 0, 1500},
      {server.Url("/missing.qvs"), "404", 0, 1500},
      {server.Url("/huge.qvs"), "", 0, 3000},
      {"ftp://127.0.0.1/s.qvs", "", 0, 1500},
      {silent.Url("/s.qvs"), "timed out", RemoteSchemeTotalTimeoutMs - 500, RemoteSchemeTotalTimeoutMs + 2500},
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
    // Kind is nskFile so that IsListed goes by the flags; a failed fetch makes it false.
    scheme->Kind = nskFile;
    const auto start = std::chrono::steady_clock::now();
    scheme->ReadFromText(LocalFile(c.Url));
    const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
    SCOPED_TRACE(c.Url);
    EXPECT_GE(ms, c.MinMs);
    EXPECT_LT(ms, c.MaxMs);
    EXPECT_TRUE(scheme->IsRemote);
    EXPECT_TRUE(scheme->RemoteFailed);
    EXPECT_FALSE(scheme->IsListed());
    EXPECT_NE(scheme->RemoteError, "");
    EXPECT_NE(scheme->RemoteError.find(c.ErrorPart), std::string::npos) << scheme->RemoteError;
    EXPECT_EQ(scheme->RemoteDepth, 0);
    EXPECT_TRUE(scheme->HasLocalSettings);
    // The local settings are kept in full, and nothing fetched is added, so Name.Case stays 0.
    EXPECT_EQ(scheme->GetChoiceId("City.Case"), ncLowercase);
    EXPECT_EQ(scheme->GetChoiceId("USPhone.Separator"), ncDot);
    EXPECT_EQ(scheme->GetChoiceId("Name.Case"), 0);
    EXPECT_EQ(scheme->GetName(), c.Url);
  }
}

TEST(RemoteSchemes, OnlyAReadAtDepthZeroFetches) {
  testsupport::TLoopbackHttpServer server;
  server.Serve("/s.qvs", "[Settings]\r\nName.Case=Uppercase\r\n");
  server.Start();
  std::unique_ptr<TNormalizerScheme> scheme = NewScheme();
  // Depth 1 stands for a read already inside a fetch: CanLoadRemote is false, so no request is
  // made and Location is not kept.
  scheme->RemoteDepth = 1;
  EXPECT_FALSE(scheme->CanLoadRemote());
  scheme->ReadFromText(LocalFile(server.Url("/s.qvs")));
  EXPECT_EQ(server.RequestCount(), 0);
  EXPECT_FALSE(scheme->IsRemote);
  EXPECT_EQ(scheme->Location, "");
  // Not at depth 0: the file's settings count as fetched ones, not as its own.
  EXPECT_FALSE(scheme->HasLocalSettings);
  EXPECT_EQ(scheme->GetChoiceId("City.Case"), ncLowercase);
}
