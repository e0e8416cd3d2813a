// The main data module as the capture engine's client, and the capture commands: the part of
// TdmMain (MainDM.h) that keeps the contacts table in step with the engine, writes captured
// contacts into rows under the user's options, remembers captures and switches the view, and
// merges selected records.

#include <exception>
#include <functional>
#include <utility>

#include "capture/app/CaptureOverlayIntf.h"
#include "capture/app/LVENormalizer.h"
#include "capture/app/LumivoxWebAddresses.h"
#include "capture/app/LumivoxPrompt.h"
#include "capture/app/MainDM.h"
#include "capture/app/ProgramSettings.h"
#include "capture/app/RecentCaptures.h"
#include "capture/app/ScriptDM.h"
#include "capture/app/ScriptingObjects.h"
#include "capture/heuristics/zanNamePunctuation.h"
#include "capture/parser/engine/LumivoxEngine.h"
#include "components/records/CustomFields.h"
#include "components/records/zanContact.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/codepage.h"
#include "platform/fileutils.h"
#include "platform/http.h"
#include "platform/mainthread.h"

namespace {

const char* const kPhoneColumns[] = {"Phone1", "Phone2", "Phone3", "Phone4", "Phone5", "Phone6"};
const char* const kVenueColumns[] = {"Venue1", "Venue2", "Venue3", "Venue4", "Venue5", "Venue6"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The engine's client: every call goes to the module.

class TdmMain::TCaptureClient : public ICaptureEngineClient {
public:
  explicit TCaptureClient(TdmMain& Module) : FModule(Module) {}

  void MoveNext() override { FModule.tblContacts.Next(); }
  void MovePrior() override { FModule.tblContacts.Prior(); }
  void MoveFirst() override { FModule.tblContacts.First(); }
  void MoveLast() override { FModule.tblContacts.Last(); }
  // The table's marks are numbers of their own; they need no freeing.
  TBookmark GetBookmark() override { return static_cast<TBookmark>(FModule.tblContacts.GetBookmark().Id); }
  bool GotoBookmark(TBookmark Bookmark) override {
    const memtable::TBookmark mark{static_cast<uint64_t>(Bookmark)};
    if (!FModule.tblContacts.BookmarkValid(mark)) return false;
    FModule.tblContacts.GotoBookmark(mark);
    return true;
  }
  void FreeBookmark(TBookmark) override {}
  void BeginUpdate() override { FModule.BeginTableUpdate(); }
  void EndUpdate() override { FModule.EndTableUpdate(); }
  void ClearRecords() override { FModule.ClearRecords(); }
  void ShowStatus(const std::string& Text) override { FModule.ShowStatus(Text); }
  void HideStatus() override { FModule.HideStatus(); }
  void BeginBusy() override {
    if (IMainForm* form = MainFormIntf()) form->BeginBusy();
  }
  void EndBusy() override {
    if (IMainForm* form = MainFormIntf()) form->EndBusy();
  }
  void AddContact(const TzanContact& Contact) override { FModule.AddContact(Contact); }
  void ReportCaptureStats(int32_t Count, double Seconds) override {
    if (IMainForm* form = MainFormIntf())
      form->ForwardedNotification(Count, static_cast<int32_t>(Seconds * 1000.0), 0);
  }
  void ShowParserReport(const TStringList& Lines) override { FModule.ShowParserReport(Lines); }
  void UpdateCurrentContact(const TzanContact& Contact) override { FModule.UpdateCurrentContact(Contact); }
  void CaptureFinished(int32_t Count, bool Flag) override { FModule.CaptureFinished(Count, Flag); }
  void ContactsParsed(TzanContactList& Contacts) override { FModule.ContactsParsed(Contacts); }
  void PreprocessInput(std::string& Text, uint8_t Kind) override { FModule.PreprocessInput(Text, Kind); }

private:
  TdmMain& FModule;
};

void TdmMain::CreateCaptureObjects() {
  SamplePageURL = GetSamplePageURL();
  FCaptureClient = std::make_shared<TCaptureClient>(*this);
  FEngine = std::make_unique<TCaptureEngine>();
  FEngine->SetClient(FCaptureClient);
  FEngine->InternalDebug = InternalDebugSwitch;
  FEngine->OnPreprocessorError = [this](TCaptureEngine*, const std::string& Message, bool& Ignore) {
    PreprocessorErrorPrompt(Message, Ignore);
  };
  // Label and value lines the free-text parser finds become extra values, which the custom
  // fields take up.
  FEngine->ExtraValues = true;
  FCaptureInfo = Lumivox::CreateCaptureInfo(FEngine.get());
  FRecentCaptures = std::make_unique<TRecentCaptureManager>();
  // The engine starts with the options of the settings copy, not only after their next change.
  CopySettingsToEngine(*FSettings);
}

void TdmMain::DestroyCaptureObjects() noexcept {
  // A running capture ends here; its client hears nothing more.
  if (FCaptureInfo) FCaptureInfo->DetachEngine();
  FCaptureInfo.Reset();
  FEngine.reset();
  FCaptureClient.reset();
  FRecentCaptures.reset();
}

void TdmMain::CopySettingsToEngine(const TProgramSettings& Settings) {
  if (!FEngine) return;
  FEngine->AutoClear = Settings.AutoClear();
  FEngine->ExclusionsEnabled = Settings.ExclusionsOn();
  FEngine->SortAfterCapture = Settings.SortAfterCapture();
  FEngine->SetNameExclusions(Settings.NameExclusions());
  FEngine->SetEmailExclusions(Settings.EmailExclusions());
  FEngine->SetPhoneExclusions(Settings.PhoneExclusions());
  FEngine->SetCompanyExclusions(Settings.CompanyWordExclusions());
  FEngine->NormalizeCaseInNames = Settings.NormalizeCaseInNames();
  FEngine->NameAbbrevsHavePeriods = Settings.NameAbbrevsHavePeriods();
  FEngine->IncludePhoneType = Settings.IncludePhoneType();
  FEngine->PreprocessorEnabled = Settings.PreprocessorEnabled();
  FEngine->AutoDetectCustomFields = Settings.AutoDetectCustomFields();
}

ICaptureEngineClient& TdmMain::CaptureClient() { return *FCaptureClient; }

// ---------------------------------------------------------------------------------------------
// Writing contacts into rows

void TdmMain::WriteContactToRecord(const TzanContact& Contact, bool BarePhones) {
  TixoParserName name;
  name.Assign(&Contact.Name);
  if (FEngine->NormalizeCaseInNames) SetNameCase(name, 0);
  if (FEngine->NameAbbrevsHavePeriods) FormatNamePeriods(name, true);

  auto store = [&](const char* column, const std::string& value) {
    tblContacts.FieldByName(column).SetAsString(CollapseBlanks(value));
  };
  store("Prefix", name.Pre);
  store("FirstName", name.First);
  store("LastName", name.Last);
  store("MiddleName", name.Middle);
  store("Suffix", name.GetSuffix());
  store("Title", Contact.JobTitle);
  store("Address1", Contact.Address1);
  store("Address2", Contact.Address2);
  store("City", Contact.City);
  store("State", Contact.State);
  store("Zip", Contact.Zip);
  store("Email", Contact.Email);

  const bool withType = FEngine->IncludePhoneType && !BarePhones;
  for (int i = 0; i < 6; ++i) {
    std::string phone;
    if (i < Contact.PhoneCount())
      phone = withType ? FormatPhoneDisplayText(Contact.GetPhone(i)) : Contact.GetPhoneText(i);
    store(kPhoneColumns[i], phone);
  }

  store("Web", Contact.Website);
  store("Company", Contact.Company);
  store("Department", Contact.Department);
  store("Country", Contact.Country);

  tblContacts.FieldByName("Context").SetAsString(Contact.Context);
  tblContacts.FieldByName("ContextPre").SetAsString(Contact.ContextPre);
  tblContacts.FieldByName("ContextPost").SetAsString(Contact.ContextPost);
  tblContacts.FieldByName("SourceURL").SetAsString(Contact.SourceUrl);

  for (int i = 0; i < 6; ++i) {
    std::string venue;
    if (i < Contact.VenueList.Count()) venue = FormatVenueDisplayText(Contact.VenueList.GetVenue(i));
    tblContacts.FieldByName(kVenueColumns[i]).SetAsString(venue);
  }

  for (int i = 0; i < FCustomFields->GetSlotCount(); ++i) {
    const TCustomFieldSlot* slot = FCustomFields->GetSlot(i);
    auto* field = dynamic_cast<memtable::TField*>(slot->Field());
    if (slot->InUse() && field) field->SetAsString(Contact.CustomFieldValues.GetValue(slot->Name()));
  }

  UpdateQuickFilterFlags(false);
}

void TdmMain::AddContact(const TzanContact& Contact) {
  tblContacts.Append();
  WriteContactToRecord(Contact, false);
  tblContacts.Post();
}

void TdmMain::UpdateCurrentContact(const TzanContact& Contact) {
  tblContacts.Edit();
  WriteContactToRecord(Contact, false);
  tblContacts.Post();
}

// ---------------------------------------------------------------------------------------------
// Status and reports

void TdmMain::ShowStatus(const std::string& Text) {
  if (ICaptureOverlay* overlay = CaptureOverlay()) overlay->ShowStatus(Text);
}

void TdmMain::HideStatus() {
  if (ICaptureOverlay* overlay = CaptureOverlay()) overlay->HideStatus();
}

void TdmMain::ShowParserReport(const TStringList& Lines) {
  IMainForm* form = MainFormIntf();
  if (!form) return;
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(Lines.Count()));
  for (int i = 0; i < Lines.Count(); ++i) lines.push_back(Lines.Strings(i));
  form->ShowDebugLines(lines);
}

// ---------------------------------------------------------------------------------------------
// The parsed list and the end of a capture

void TdmMain::ContactsParsed(TzanContactList& Contacts) {
  // A capture that replaces the records keeps them when none of its contacts will be added:
  // their dynamic custom fields stay too.
  bool replaces = false;
  if (FEngine->AutoClear)
    for (int i = 0; i < Contacts.GetCount() && !replaces; ++i)
      if (const TzanContact* contact = Contacts.GetItem(i)) replaces = FEngine->IsContactAccepted(*contact);
  FCustomFields->ApplyToTable(Contacts, FEngine->AutoDetectCustomFields, !replaces);
  NormalizeCapturedContacts(Contacts);
  Lumivox::PrepareContactsForScripts(Contacts);
  // The script plug-ins' list pass, which may drop contacts.
  if (dmScripts) dmScripts->ProcessContactList(Contacts);
}

void TdmMain::PreprocessInput(std::string& Text, uint8_t Kind) {
  // The script plug-ins' input handlers, which may replace the text.
  if (dmScripts) dmScripts->ProcessInput(Text, Kind);
}

void TdmMain::CaptureFinished(int32_t Count, bool SkipRemembering) {
  if (dmScripts) dmScripts->EndCapture();
  IMainForm* form = MainFormIntf();
  const bool remember = FSettings->RememberRecentCaptures() && Count > 0;
  if (!FReplayName.empty()) {
    if (remember && form) form->AddRecentCapture(FReplayName);
    FReplayName.clear();
  } else if (remember && !SkipRemembering) {
    // The contacts stand whatever becomes of their copy: a copy that cannot be written (a full
    // disk) is not remembered, and the error naming its file is shown once the capture is over.
    std::string fileName;
    bool saved = false;
    try {
      saved = FRecentCaptures->SaveCapture(*FEngine, fileName);
    } catch (const std::exception& e) {
      const std::string message =
          "The capture could not be kept among the recent captures.\r\n" + std::string(e.what());
      if (FCallerCapture) FCallerCaptureFailure = message;
      else mainthread::Post([message] { ShowError(message); });
    }
    if (saved && form) form->AddRecentCapture(fileName);
  }
  if (!form) return;
  const int records = tblContacts.RecordCount();
  if (FSettings->AutoSingleView() && records == 1) form->ShowSingleView();
  else if (FSettings->AutoGridView() && records > 1) form->ShowGridView();
  form->RelayoutCustomFieldsAndShow();
}

void TdmMain::BeginCallerCapture() {
  FCallerCapture = true;
  FCallerCaptureFailure.clear();
}

std::string TdmMain::EndCallerCapture() {
  FCallerCapture = false;
  return std::exchange(FCallerCaptureFailure, std::string());
}

// ---------------------------------------------------------------------------------------------
// Capture commands

void TdmMain::StartCapture() {
  // The capture-information object's lists are cleared, then the script plug-ins' begin
  // handlers run.
  if (FCaptureInfo) FCaptureInfo->Clear();
  if (dmScripts) dmScripts->BeginCapture();
}

void TdmMain::CaptureClipboard(bool FromTray) {
  if (!FromTray) PostPendingEdit();
  StartCapture();
  FEngine->CaptureFromClipboard(false);
  if (FromTray) {
    if (IMainForm* form = MainFormIntf()) form->ShowAndActivate();
  }
}

void TdmMain::CaptureFile(const std::string& FileName) {
  std::string text = ReadFileToString(FileName);
  // A file saved as UTF-8 with its byte-order mark (a spreadsheet's "CSV UTF-8") is read in the
  // program's code page, without the mark that would stick to its first word.
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (text.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0)
    text = codepage::Utf8ToCp1252(std::string_view(text).substr(kUtf8Mark.size()));
  PostPendingEdit();
  StartCapture();
  // The file's kind by its extension, as the dialog offers them: a spreadsheet's CSV goes to
  // the table parser with its header row, a saved page through the HTML conversion.
  const std::string name = fileutils::ExtractFileName(FileName);
  if (EndsWithText(".csv", name, false))
    FEngine->CaptureFromCSV(text, false);
  else if (EndsWithText(".htm", name, false) || EndsWithText(".html", name, false))
    FEngine->CaptureFromHTML(text, false);
  else
    FEngine->CaptureFromText(text, false);
}

bool TdmMain::ReplayRecentCapture(const std::string& FileName) {
  FReplayName = FileName;
  std::string text;
  uint8_t kind = cikText;
  bool loaded = false;
  try {
    loaded = FRecentCaptures->LoadCapture(FileName, text, kind);
  } catch (...) {
    FReplayName.clear();
    throw;
  }
  if (!loaded) {
    FReplayName.clear();
    return false;
  }
  StartCapture();
  bool started = false;
  switch (kind) {
    case cikHTML:
      started = FEngine->CaptureFromHTML(text, false);
      break;
    case cikCSV:
      started = FEngine->CaptureFromCSV(text, false);
      break;
    default:
      started = FEngine->CaptureFromText(text, false);
      break;
  }
  // A capture already running refused this one; its end must not move this entry.
  if (!started) FReplayName.clear();
  return true;
}

void TdmMain::CaptureSamplePage() {
  StartCapture();
  http::Request request;
  request.Url = SamplePageURL;
  const http::Response response = http::Get(request);
  if (!response.Ok())
    throw ELumivoxApp("The sample page could not be fetched: " +
                      (response.ErrorText.empty() ? std::string(http::ErrorName(response.Code)) : response.ErrorText));
  FEngine->CaptureFromHTML(response.Body, false);
}

void TdmMain::ParseAgain(const std::string& Text) {
  TryFinally([&] { FEngine->ParseSingleContact(Text); }, [&] { RefreshContextDisplay(); });
}

void TdmMain::PreprocessorErrorPrompt(const std::string& Message, bool& Continue) {
  Continue = WarningAbortIgnore("Preprocessor Error:" + Message + "\r\nClick Ignore to continue without using preprocessor.");
}

// ---------------------------------------------------------------------------------------------
// Merging the selected records

void TdmMain::MergeSelectedRecords() {
  if (!MergeProcedure) return;
  std::vector<std::string> names;
  for (int i = 0; i < FCustomFields->GetSlotCount(); ++i) {
    const TCustomFieldSlot* slot = FCustomFields->GetSlot(i);
    if (slot->InUse()) names.push_back(slot->Name());
  }
  IMainForm* form = MainFormIntf();
  if (form) form->BeginBusy();
  tblContacts.DisableControls();
  TryFinally(
      [&] {
        PostPendingEdit();
        std::vector<std::string> marks;
        GetSelectedBookmarks(marks);
        TzanContactList contacts;
        int32_t firstTags = 0;
        for (size_t i = 0; i < marks.size(); ++i) {
          tblContacts.SetBookmarkStr(marks[i]);
          ReadContact(*contacts.AddNew());
          if (i == 0) firstTags = tblContacts.FieldByName("UserTags").AsInteger();
        }
        std::unique_ptr<TzanContact> merged;
        if (!MergeProcedure(contacts, names, merged) || !merged) return;
        // What the dialog does not offer comes from the first record of the selection, so the
        // merge loses none of it.
        const TzanContact& first = *contacts.Items(0);
        merged->ContextPre = first.ContextPre;
        merged->Context = first.Context;
        merged->ContextPost = first.ContextPost;
        merged->SourceUrl = first.SourceUrl;
        if (IGridView* grid = form ? form->GetGridView() : nullptr) grid->DeleteSelection();
        tblContacts.Append();
        WriteContactToRecord(*merged, true);
        tblContacts.FieldByName("Extra").SetAsString(first.Extra);
        tblContacts.FieldByName("UserTags").SetAsInteger(firstTags);
        tblContacts.Post();
      },
      [&] {
        tblContacts.EnableControls();
        if (form) form->EndBusy();
      });
}
