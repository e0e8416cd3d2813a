// Captures texts through the capture engine, as a text capture runs them, with the real name
// library, and writes what each capture handed over. For measure_capture_heldout.py; never run
// by the build or the tests.
//
// Standard input holds the texts, each ended by a NUL byte. For each text, standard output gets
// a line "#N" (N the contacts handed over, 0 when the capture found none) or "#error" (when it
// raised anything else), then one line per contact: first, last, title, company, address, city,
// state, ZIP, the phones (";" between them) and the e-mail, tab-separated (a tab or line break
// inside a field becomes a space).
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "capture/parser/engine/LVECommonTypes.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "capture/parser/engine/tests/RecordingClient.h"
#include "capture/parser/extractor/fuzz/ScratchNameLibraryEnv.h"
#include "components/base/process/kvrStartup.h"
#include "platform/mainthread.h"

namespace {

std::string Field(std::string Text) {
  for (char& c : Text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return Text;
}

// The contacts of one capture, as output lines.
class TLineClient : public enginetest::TRecordingClient {
public:
  std::vector<std::string> Lines;

  void AddContact(const TzanContact& Contact) override {
    enginetest::TRecordingClient::AddContact(Contact);
    std::string phones;
    for (int i = 0; i < Contact.PhoneCount(); ++i) phones += (i ? ";" : "") + Contact.GetPhoneText(i);
    const std::string fields[] = {Contact.Name.First, Contact.Name.Last, Contact.JobTitle, Contact.Company,
                                  Contact.Address1,   Contact.City,      Contact.State,    Contact.Zip,
                                  phones,             Contact.Email};
    std::string line = Field(fields[0]);
    for (std::size_t i = 1; i < std::size(fields); ++i) line += "\t" + Field(fields[i]);
    Lines.push_back(line);
  }
};

}  // namespace

int main() {
  InitFoundation();
  mainthread::InitMainThread();
  UseScratchNameLibrary();
  SetCaptureErrorDisplay([](std::exception_ptr) {});
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  // One engine for every text, as the program keeps one.
  auto client = std::make_shared<TLineClient>();
  TCaptureEngine engine;
  engine.SetClient(client);
  std::size_t from = 0;
  while (from < input.size()) {
    std::size_t end = input.find('\0', from);
    if (end == std::string::npos) end = input.size();
    const std::string text = input.substr(from, end - from);
    from = end + 1;
    client->Lines.clear();
    bool failed = false;
    try {
      engine.CaptureFromText(text, true);
      mainthread::ProcessPending();
    } catch (const ENoContactsFound&) {
      // The message the program shows when a capture finds no contact.
    } catch (const std::exception&) {
      failed = true;
    }
    std::cout << (failed ? std::string("#error") : "#" + std::to_string(client->Lines.size())) << '\n';
    if (!failed)
      for (const std::string& line : client->Lines) std::cout << line << '\n';
  }
  return 0;
}
