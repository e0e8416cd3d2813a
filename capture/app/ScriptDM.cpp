/*
 * Finds the plug-in files, builds each plug-in's runnable source and calls its entry points during
 * a capture. TdmScripts gathers ".LVSCRIPT" files, puts them in the cached order and reloads each
 * TScript. A reload reads the header, pulls in includes recursively and joins every file's code
 * into one source; each line keeps a TScriptSourceLineInfo so engine line numbers map back to
 * files. Compile binds the fixed hook names to the script's procedures. The capture calls go
 * through CallEntry, which records the running script. File nodes live in the host's FFiles table
 * and the scripts point into it.
 */
#include "capture/app/ScriptDM.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/MainDM.h"
#include "capture/app/ScriptingObjects.h"
#include "components/records/zanContact.h"
#include "components/records/zanFileUtils.h"
#include "components/base/settings/kvrMemIniFile.h"
#include "components/base/text/kvrStrUtils.h"
#include "components/base/process/kvrSysUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/ansicase.h"
#include "platform/automation/typelib.h"
#include "platform/fileutils.h"
#include "platform/script/scriptcontrol.h"

// Only the destructor touches it here, resetting it when it names the host being destroyed.
TdmScripts* dmScripts = nullptr;

// Kept in TScriptHookKind order, because each script's FHooks is built from this array and
// Hook(Kind) indexes it by that enumeration.
const char* const ScriptHookNames[ScriptHookCount] = {
    "LV_OnLoadContact",   "LV_OnLoadContactList",  "LV_OnGetPluginInfo",    "LV_OnBeginCapture",
    "LV_OnEndCapture",    "LV_OnProcessHTMLInput", "LV_OnProcessTextInput", "LV_OnProcessCSVInput",
};

namespace {

// Compares without regard to case; it orders FFiles, FDependencies and folder listings, so
// "A.lvscript" and "a.LVSCRIPT" share one map entry.
bool AnsiLessText(const std::string& A, const std::string& B) { return AnsiUpperCase(A) < AnsiUpperCase(B); }

// A time stamp as a date-time value: days since 30 Dec 1899, local time.
double ToDateTime(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  // The local offset is added before dividing. Example: t = 86400 with tm_gmtoff 3600 gives (86400
  // + 3600) / 86400 + 25569 = 25570.0417; 25569 is the day number of 1 Jan 1970.
  return (static_cast<double>(t) + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
}

// The file's lines, as a string list reads them: LF or CR LF ends a line, a last line break
// adds no empty line.
std::vector<std::string> ReadLines(const std::string& FileName) {
  // An empty or unreadable file's text gives an empty vector.
  const std::string text = ReadFileToString(FileName);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Only one CR just before the LF is removed, so "a\r\nb\n" gives "a" and "b", and "a\n\nb"
    // gives "a", "", "b".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // With no LF left, end is text.size(), so this steps past the end and the loop stops.
    start = end + 1;
  }
  return lines;
}

std::string ExtractFileExt(const std::string& Name) {
  const size_t dot = Name.rfind('.');
  // A dot is taken only after the last '/': "dir.x/file" gives "", "a.b.lvscript" gives
  // ".lvscript" and "file." gives ".".
  if (dot == std::string::npos || Name.find('/', dot) != std::string::npos) return "";
  return Name.substr(dot);
}

bool IsSpaceOrTab(char C) { return C == ' ' || C == '\t'; }

// The cache's status values: 1 active, 0 disabled, -1 error.
int StatusToCache(int Status) { return Status == ssActive ? 1 : Status == ssDisabled ? 0 : -1; }
// Any positive value reads as active and any negative one as error, so LoadPlugins' default of 1
// means active; note ssDisabled is 1 in memory but 0 in the cache.
int StatusFromCache(int Value) { return Value > 0 ? ssActive : Value == 0 ? ssDisabled : ssError; }

// How deep the plug-in folders are searched: a folder linked into itself must not make the
// search endless.
constexpr int MaxPluginFolderDepth = 16;

}  // namespace

std::vector<std::string> VBScriptConstantLines() {
  // The members of the type library's enumerations, in the library's order.
  std::vector<std::string> lines;
  for (const TTypeLibEntry& entry : Lumivox::LumivoxTypeLibrary.Entries) {
    // Only enumeration entries contribute; each member becomes one "Private Const Name = Value"
    // line.
    if (entry.Kind != TTypeLibEntryKind::Enumeration) continue;
    for (const TTypeLibEnumMember& member : entry.EnumMembers)
      lines.push_back(std::string("Private Const ") + member.Name + " = " + std::to_string(member.Value));
  }
  return lines;
}

// ---- header -----------------------------------------------------------------------------------

void TScriptHeaderParser::Parse(const std::vector<std::string>& Lines) {
  Language.clear();
  Includes.clear();
  // CodeStart starts at the line count, so a file of nothing but header and blank lines yields no
  // code.
  CodeStart = static_cast<int>(Lines.size());
  for (size_t i = 0; i < Lines.size(); ++i) {
    const std::string& line = Lines[i];
    size_t p = 0;
    while (p < line.size() && IsSpaceOrTab(line[p])) ++p;
    if (p == line.size()) continue;                      // blank
    if (line[p] == '#' && p + 1 == line.size()) continue;  // blanks and a single "#"
    // Safe to read line[p + 1] here, since the check above left at least two characters. The first
    // line that does not start with "##" ends the header and becomes CodeStart.
    if (line[p] != '#' || line[p + 1] != '#') {
      CodeStart = static_cast<int>(i);
      return;
    }
    const std::string text = Trim(std::string_view(line).substr(p + 2));
    // The keyword must be followed by a space, compared without case; substr copes with shorter
    // text. One quote is stripped from each end of the name.
    if (AnsiUpperCase(text.substr(0, 8)) == "INCLUDE ") {
      std::string name = Trim(std::string_view(text).substr(8));
      if (!name.empty() && name.front() == '"') name.erase(0, 1);
      if (!name.empty() && name.back() == '"') name.pop_back();
      Includes.push_back(name);
      continue;
    }
    const size_t eq = text.find('=');
    // Lines without '=' and keys other than LANGUAGE are ignored. A later LANGUAGE line replaces
    // an earlier one, and its value keeps its case, which matters for the exact "VBScript" test in
    // BuildSource.
    if (eq == std::string::npos) continue;
    const std::string key = AnsiUpperCase(Trim(std::string_view(text).substr(0, eq)));
    if (key == "LANGUAGE") Language = Trim(std::string_view(text).substr(eq + 1));
  }
}

// ---- error infos ------------------------------------------------------------------------------

std::string TScriptCompileErrorInfo::GetText(bool Detailed) const {
  if (!Detailed) return Description;
  std::string text = std::to_string(Number) + " - " + Description;
  if (Line > 0) text += " (Line " + std::to_string(Line) + ", Col " + std::to_string(Column) + ")";
  if (!InMainFile) text += " in included file: " + fileutils::ExtractFileName(IncludedFileName);
  return text;
}

std::string TScriptExceptionErrorInfo::GetText(bool) const {
  // Messages from these two classes stand alone; every other class name is put in front of the
  // message.
  if (ExceptionClassName == "EScript" || ExceptionClassName == "EOleException") return Message;
  return ExceptionClassName + ": " + Message;
}

// ---- TScript ----------------------------------------------------------------------------------

TScript::TScript(TdmScripts* Host, std::string FileName, std::vector<std::string> IncludeFolders)
    : FHost(Host), FFileName(std::move(FileName)), FDependencies(&AnsiLessText),
      FIncludeFolders(std::move(IncludeFolders)) {
  // One hook per name, so FHooks indexes match TScriptHookKind.
  for (const char* name : ScriptHookNames) FHooks.push_back(std::make_unique<TScriptHookRef>(name));
  // The PluginInfo object is made once per script and reused by every reload. Without a factory it
  // stays null, and ResetState and Load skip it.
  if (FHost->ScriptObjects.CreatePluginInfo) FPluginInfo = FHost->ScriptObjects.CreatePluginInfo();
}

TScript::~TScript() {
  // The engine goes first: it holds references to the objects handed to it.
  FControl.reset();
}

// Index is 0-based in the combined source. Out-of-range indexes give null, and so do the appended
// constant lines, which carry no object.
TScriptSourceLineInfo* TScript::LineInfo(int Index) const {
  if (Index < 0 || Index >= FSource.Count()) return nullptr;
  return static_cast<TScriptSourceLineInfo*>(FSource.Objects(Index));
}

void TScript::Reload(bool KeepDisabled) {
  FLoading = true;
  const int oldStatus = FStatus;
  FLastError.reset();
  // OnError sets this flag, so the catch below can tell an engine compile error from a host
  // failure.
  FControlError = false;
  try {
    Load();
    // Success clears an error status to active but leaves a disabled plug-in disabled.
    if (oldStatus == ssError) FStatus = ssActive;
  } catch (const Exception& e) {
    if (FControlError) FLastError = ReadCompileError();
    else FLastError = std::make_unique<TScriptExceptionErrorInfo>(e.ClassName(), e.Message);
    // An active plug-in that fails becomes an error. A disabled one stays disabled only when
    // KeepDisabled is set. An errored one stays an error.
    if (oldStatus == ssActive || !KeepDisabled) FStatus = ssError;
  } catch (const std::exception& e) {
    FLastError = std::make_unique<TScriptExceptionErrorInfo>("Exception", e.what());
    if (oldStatus == ssActive || !KeepDisabled) FStatus = ssError;
  }
  FLoading = false;
}

// Hooks are cleared so a procedure removed from the file is no longer called. The info fields are
// emptied so values from the last load do not survive. The engine itself is reset later, in
// Compile.
void TScript::ResetState() {
  FSource.Clear();
  FLineInfos.clear();
  FDependencies.clear();
  FLanguage.clear();
  for (auto& hook : FHooks) hook->Clear();
  if (FPluginInfo)
    for (const char* name : {"Name", "Author", "Version", "Copyright", "Description"})
      DispPut(FPluginInfo.Get(), name, Variant(""));
}

void TScript::Load() {
  // This throws before ResetState, so a missing file keeps the previous source and hooks.
  if (!fileutils::FileExists(FFileName)) throw EScript("File not found");
  // The node is made only on first registration, so its ModifiedTime stays the one read then.
  TPluginFileNode* fileNode = FHost->GetFileNode(FFileName);
  const std::vector<std::string> lines = ReadLines(FFileName);
  FLoadedAt = ToDateTime(std::time(nullptr));
  ResetState();
  // The file name is the default Name; the GetPluginInfo hook, run in Compile, may overwrite it.
  if (FPluginInfo) DispPut(FPluginInfo.Get(), "Name", Variant(fileutils::ExtractFileName(FFileName)));
  bool isNew = false;
  TScriptDependencyNode* main = AddDependency(fileNode, true, isNew);
  BuildSource(lines, main, true);
  Compile();
}

TScriptDependencyNode* TScript::AddDependency(TPluginFileNode* FileNode, bool MainFile, bool& IsNew) {
  auto found = FDependencies.find(FileNode->FileName);
  // MainFile counts only for a new node; an existing one is returned unchanged.
  IsNew = found == FDependencies.end();
  if (!IsNew) return found->second.get();
  auto node = std::make_unique<TScriptDependencyNode>();
  node->FileNode = FileNode;
  node->IsMainFile = MainFile;
  TScriptDependencyNode* result = node.get();
  FDependencies.emplace(FileNode->FileName, std::move(node));
  return result;
}

void TScript::BuildSource(const std::vector<std::string>& Lines, TScriptDependencyNode* Node, bool MainFile) {
  TScriptHeaderParser header;
  header.Parse(Lines);
  // Only the main file's LANGUAGE counts; includes' language lines are ignored.
  if (MainFile) {
    FLanguage = header.Language;
    if (FLanguage.empty()) throw EScript("Scripting language not specified");
  }
  if (!header.Includes.empty()) {
    // The including file's own folder is searched first, then the plug-in folders in order. A
    // missing include aborts the whole load.
    std::vector<std::string> folders{fileutils::ExtractFilePath(Node->FileNode->FileName)};
    folders.insert(folders.end(), FIncludeFolders.begin(), FIncludeFolders.end());
    for (const std::string& name : header.Includes) {
      std::string fullName;
      if (!FindFileInFolders(folders, name, fullName)) throw EScript("Include file \"" + name + "\" not found");
      bool isNew = false;
      TScriptDependencyNode* include = AddDependency(FHost->GetFileNode(fullName), false, isNew);
      // A file already in the source (the plug-in itself, or an include met before) is not
      // added again, so include cycles end.
      if (isNew) BuildSource(ReadLines(fullName), include, false);
    }
  }
  // Header lines are skipped, but each line keeps its file index i, so error positions still map
  // back to the file.
  for (int i = header.CodeStart; i < static_cast<int>(Lines.size()); ++i)
    AddSourceLine(Lines[static_cast<size_t>(i)], Node, i);
  if (MainFile && FLanguage == "VBScript")
    for (const std::string& line : VBScriptConstantLines()) FSource.Add(line);
}

void TScript::AddSourceLine(const std::string& Line, TScriptDependencyNode* Node, int FileIndex) {
  const int offset = FileIndex - FSource.Count();
  TScriptSourceLineInfo* info = FLineInfos.empty() ? nullptr : FLineInfos.back().get();
  if (!info || info->Node != Node || info->Offset != offset) {
    FLineInfos.push_back(std::make_unique<TScriptSourceLineInfo>());
    info = FLineInfos.back().get();
    info->Node = Node;
    info->Offset = offset;
  }
  FSource.AddObject(Line, info);
}

void TScript::Compile() {
  if (FLanguage.empty()) throw EScript("Scripting language not specified");
  // The control is made once and reused by later reloads; SetLanguage comes before Reset, and then
  // the source is added anew.
  if (!FControl) {
    FControl = std::make_unique<TScriptControl>();
    FControl->OnError = [this] { FControlError = true; };
  }
  FControl->SetLanguage(FLanguage);
  FControl->Reset();
  std::string code;
  for (int i = 0; i < FSource.Count(); ++i) {
    // Lines are joined with LF and no trailing break, so engine line n is combined index n - 1.
    if (i > 0) code += '\n';
    code += FSource.Strings(i);
  }
  FControl->AddCode(code);
  for (const TScriptProcedure& proc : FControl->Procedures()) {
    for (auto& hook : FHooks) {
      // Names are matched without case. Each procedure binds at most one hook, and the hook keeps
      // the script's own spelling for Run.
      if (!AnsiSameText(hook->EntryPoint, proc.Name)) continue;
      hook->ProcName = proc.Name;
      hook->NumArgs = proc.NumArgs;
      hook->HasReturnValue = proc.HasReturnValue;
      break;
    }
  }
  // Runs right after compiling, so a failure here fails the load. A null PluginInfo is passed as a
  // null dispatch.
  if (HookDefined(shGetPluginInfo)) CallHook(shGetPluginInfo, {Variant::Dispatch(FPluginInfo.Get())});
}

std::unique_ptr<TScriptErrorInfo> TScript::ReadCompileError() const {
  auto info = std::make_unique<TScriptCompileErrorInfo>();
  const TScriptError& error = FControl->Error();
  info->Number = error.Number;
  info->Column = error.Column;
  info->SourceText = error.Text;
  info->Description = error.Description;
  info->Line = -1;
  if (const TScriptSourceLineInfo* line = LineInfo(error.Line - 1)) {
    info->InMainFile = line->Node->IsMainFile;
    if (!info->InMainFile) info->IncludedFileName = line->Node->FileNode->FileName;
    info->Line = line->Offset + error.Line;
    if (info->Line <= 0) info->Line = -1;
  }
  return info;
}

// Goes through the host, so RunningScript is set for the call.
void TScript::CallHook(int Kind, const std::vector<Variant>& Args) { FHost->CallEntry(*this, Kind, Args); }

// ---- TdmScripts -------------------------------------------------------------------------------

TdmScripts::TdmScripts(TComponent* AOwner) : TComponent(AOwner), FFiles(&AnsiLessText) {
  // This order is also the include search order handed to every TScript.
  PluginFolders = {fileutils::IncludeTrailingPathDelimiter(GetExeDir()) + "Plugins",
                   fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "Plugins",
                   fileutils::IncludeTrailingPathDelimiter(GetCommonDataPath()) + "Plugins"};
  ScriptObjects.CreatePluginInfo = [] { return TInterfaceRef<IDispatch>(new Lumivox::TPluginInfo); };
  ScriptObjects.CreateStringContent = [](const std::string& Text) {
    return TInterfaceRef<IDispatch>(Lumivox::CreateStringContent(Text).Get());
  };
  ScriptObjects.CreateContactsObject = [](TzanContactList& List) {
    return TInterfaceRef<IDispatch>(Lumivox::CreateContactsObject(List).Get());
  };
  ScriptObjects.DetachContactsObject = [](IDispatch* Contacts) {
    Lumivox::DetachContactsObject(Supports<Lumivox::IContacts>(Contacts).Get());
  };
  ScriptObjects.CaptureInfo = []() -> IDispatch* { return dmMain ? dmMain->GetCaptureInfo() : nullptr; };
  // Does nothing, so a new host has no scripts until LoadPlugins runs.
  StartupLoad();
}

TdmScripts::~TdmScripts() {
  if (dmScripts == this) dmScripts = nullptr;
  try {
    // A failed write is only reported, so the destructor never throws from it.
    WriteCache();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumivox: the plug-in cache could not be written: %s\n", e.what());
  }
  // Scripts go before the file table, because their dependency nodes point at its file nodes.
  FScripts.clear();
  FFiles.clear();
}

void TdmScripts::StartupLoad() {
  // The program starts without plug-ins: nothing is searched or loaded here.
}

std::string TdmScripts::CacheFileName() {
  return fileutils::IncludeTrailingPathDelimiter(GetUserDataPath()) + "PluginCache.ini";
}

TPluginFileNode* TdmScripts::GetFileNode(const std::string& FileName) {
  auto found = FFiles.find(FileName);
  if (found != FFiles.end()) return found->second.get();
  auto node = std::make_unique<TPluginFileNode>();
  node->FileName = FileName;
  const std::string systemName = fileutils::ToSystemName(FileName);
  struct stat st;
  // When stat fails, ModifiedTime stays 0 and Readable stays false. Later calls return this node
  // without reading the file again.
  if (stat(systemName.c_str(), &st) == 0) {
    node->ModifiedTime = ToDateTime(st.st_mtime);
    node->Readable = S_ISREG(st.st_mode) && access(systemName.c_str(), R_OK) == 0;
  }
  TPluginFileNode* result = node.get();
  FFiles.emplace(FileName, std::move(node));
  return result;
}

TScript* TdmScripts::FindScript(const std::string& FileName) const {
  // Both sides are expanded and compared without case, so relative and differently cased spellings
  // of one file match.
  const std::string expanded = fileutils::ExpandFileName(FileName);
  for (const auto& script : FScripts)
    if (AnsiSameText(fileutils::ExpandFileName(script->FileName()), expanded)) return script.get();
  return nullptr;
}

void TdmScripts::CollectFiles(const std::string& Folder, std::vector<std::string>& Files) const {
  // The folder's own files first, then each sub-folder, depth first; names in a stable order.
  struct TWalk {
    static void Run(const std::string& Folder, std::vector<std::string>& Files, int Depth) {
      TFileSearch search(Folder, "*.*", faDirectory | faReadOnly | faArchive);
      std::vector<TFileSearchResultItem*> items;
      for (int i = 0; i < search.Count(); ++i) items.push_back(search.GetItem(i));
      // A stable, case-insensitive order keeps the plug-in order independent of how the file
      // system lists entries.
      std::stable_sort(items.begin(), items.end(), [](const TFileSearchResultItem* a, const TFileSearchResultItem* b) {
        return AnsiLessText(a->Name, b->Name);
      });
      for (const TFileSearchResultItem* item : items)
        if (!(item->Attr & faDirectory) && AnsiUpperCase(ExtractFileExt(item->Name)) == ".LVSCRIPT")
          Files.push_back(item->FullPath);
      // The top folder is depth 0, so files are taken from at most 17 levels.
      if (Depth >= MaxPluginFolderDepth) return;
      for (const TFileSearchResultItem* item : items)
        if (item->Attr & faDirectory) Run(item->FullPath, Files, Depth + 1);
    }
  };
  TWalk::Run(Folder, Files, 0);
}

void TdmScripts::LoadPlugins() {
  std::vector<std::string> files;
  for (const std::string& folder : PluginFolders) CollectFiles(folder, files);
  for (const std::string& file : files) {
    // Files already hosted, or found again in a later folder, are skipped; calling this again adds
    // only new files.
    if (FindScript(file)) continue;
    FScripts.push_back(std::make_unique<TScript>(this, fileutils::ExpandFileName(file), PluginFolders));
  }

  // The cache names the order and the status of the plug-ins it knows; the others follow in
  // the order found.
  TkvrMemIniFile ini;
  const std::string cacheName = CacheFileName();
  if (fileutils::FileExists(cacheName)) ini.LoadFromFile(cacheName);
  std::vector<std::unique_ptr<TScript>> ordered;
  const int count = ini.ReadInteger("General", "PluginCount", 0);
  for (int n = 0; n < count; ++n) {
    const std::string section = "Plugin_" + std::to_string(n);
    const std::string name = Trim(ini.ReadString(section, "Filename", ""));
    if (name.empty()) continue;
    // Cache entries naming no hosted file, or naming one already moved, are ignored.
    for (auto it = FScripts.begin(); it != FScripts.end(); ++it) {
      if (!AnsiSameText((*it)->FileName(), name)) continue;
      (*it)->SetStatus(StatusFromCache(ini.ReadInteger(section, "Status", 1)));
      ordered.push_back(std::move(*it));
      // Erasing invalidates it, which the immediate break allows.
      FScripts.erase(it);
      break;
    }
  }
  for (auto& script : FScripts) ordered.push_back(std::move(script));
  FScripts = std::move(ordered);

  // Every script is reloaded, old ones too. A disabled plug-in is still loaded but keeps its
  // status if the load fails.
  for (auto& script : FScripts) script->Reload(true);
}

void TdmScripts::WriteCache() {
  const std::string cacheName = CacheFileName();
  TkvrMemIniFile ini;
  // Loading the old file first keeps sections other than the plug-in ones.
  if (fileutils::FileExists(cacheName)) ini.LoadFromFile(cacheName);
  ini.WriteInteger("General", "PluginCount", ScriptCount());
  TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i)
    if (AnsiUpperCase(sections.Strings(i).substr(0, 7)) == "PLUGIN_") ini.EraseSection(sections.Strings(i));
  for (int n = 0; n < ScriptCount(); ++n) {
    const std::string section = "Plugin_" + std::to_string(n);
    ini.WriteString(section, "Filename", Scripts(n)->FileName());
    ini.WriteInteger(section, "Status", StatusToCache(Scripts(n)->Status()));
  }
  TStringList lines;
  ini.GetStrings(lines);
  std::string text;
  // Each line ends with CR LF. A write failure propagates to the caller.
  for (int i = 0; i < lines.Count(); ++i) text += lines.Strings(i) + "\r\n";
  WriteStringToFile(cacheName, text);
}

Variant TdmScripts::CaptureInfoArg() const {
  // Gives a null dispatch when there is no factory or no main data module.
  return Variant::Dispatch(ScriptObjects.CaptureInfo ? ScriptObjects.CaptureInfo() : nullptr);
}

void TdmScripts::CallEntry(TScript& Script, int Kind, const std::vector<Variant>& Args) {
  const TScriptHookRef& hook = Script.Hook(Kind);
  // Returns quietly when the hook is unbound or the script never got an engine.
  if (!hook.Defined() || !Script.FControl) return;
  TScript* previousScript = FRunningScript;
  std::string previousEntry = FRunningEntryPoint;
  FRunningScript = &Script;
  FRunningEntryPoint = hook.EntryPoint;
  struct TRestore {
    TdmScripts& Host;
    TScript* Script;
    std::string Entry;
    ~TRestore() {
      Host.FRunningScript = Script;
      Host.FRunningEntryPoint = std::move(Entry);
    }
  } restore{*this, previousScript, std::move(previousEntry)};
  Script.FControl->Run(hook.ProcName, Args);
}

void TdmScripts::CallCaptureHook(TScript& Script, int Kind) {
  std::vector<Variant> args;
  // A procedure declaring no arguments is called with none.
  if (Script.Hook(Kind).NumArgs >= 1) args.push_back(CaptureInfoArg());
  CallEntry(Script, Kind, args);
}

void TdmScripts::BeginCapture() {
  for (size_t i = 0; i < FScripts.size(); ++i) {
    TScript& script = *FScripts[i];
    if (script.Active() && script.HookDefined(shBeginCapture)) CallCaptureHook(script, shBeginCapture);
  }
}

void TdmScripts::EndCapture() {
  // Runs in reverse order, so the first plug-in to begin is the last to end; an empty list runs no
  // iteration.
  for (size_t i = FScripts.size(); i-- > 0;) {
    TScript& script = *FScripts[i];
    if (script.Active() && script.HookDefined(shEndCapture)) CallCaptureHook(script, shEndCapture);
  }
}

void TdmScripts::ProcessInput(std::string& Text, int Kind) {
  // Any Kind other than 1 or 2 counts as text.
  const int hook = Kind == 1 ? shProcessHTMLInput : Kind == 2 ? shProcessCSVInput : shProcessTextInput;
  TInterfaceRef<IDispatch> content;
  std::vector<Variant> args;
  for (size_t i = 0; i < FScripts.size(); ++i) {
    TScript& script = *FScripts[i];
    if (!script.Active() || !script.HookDefined(hook)) continue;
    // One content object is made only when a script will run, and it is shared, so each script
    // sees the changes of the ones before it.
    if (!content) {
      if (!ScriptObjects.CreateStringContent) throw EScript("The StringContent object is not available");
      content = ScriptObjects.CreateStringContent(Text);
      args = {CaptureInfoArg(), Variant::Dispatch(content.Get())};
    }
    CallEntry(script, hook, args);
  }
  // Reached only if no script threw; otherwise Text is left as it was.
  if (content) Text = DispGet(content.Get(), "AsString").AsString();
}

void TdmScripts::ProcessContactList(TzanContactList& List) {
  TInterfaceRef<IDispatch> contacts;
  auto needContacts = [&] {
    if (contacts) return;
    if (!ScriptObjects.CreateContactsObject) throw EScript("The Contacts object is not available");
    contacts = ScriptObjects.CreateContactsObject(List);
  };
  struct TDetach {
    const TScriptObjectFactory& Objects;
    TInterfaceRef<IDispatch>& Contacts;
    // Runs at every exit, exceptions included, so the scripts lose the list once the pass ends.
    ~TDetach() {
      if (!Contacts || !Objects.DetachContactsObject) return;
      try {
        Objects.DetachContactsObject(Contacts.Get());
      } catch (const std::exception&) {
        // Cutting loose only forgets pointers; nothing is left to undo.
      }
    }
  } detach{ScriptObjects, contacts};
  for (size_t i = 0; i < FScripts.size(); ++i) {
    TScript& script = *FScripts[i];
    if (!script.Active() || !script.HookDefined(shLoadContactList)) continue;
    needContacts();
    CallEntry(script, shLoadContactList, {CaptureInfoArg(), Variant::Dispatch(contacts.Get())});
  }
  // Checked after the list hooks, which may have changed the list.
  if (List.Count() == 0) return;
  std::vector<TScript*> perContact;
  for (const auto& script : FScripts)
    if (script->Active() && script->HookDefined(shLoadContact)) perContact.push_back(script.get());
  if (perContact.empty()) return;
  needContacts();
  int i = 0;
  // Count is read again on each turn, because Remove shrinks the collection.
  while (i < DispGet(contacts.Get(), "Count").AsInteger()) {
    const Variant contact = DispGet(contacts.Get(), "Item", {Variant(i)});
    bool kept = true;
    for (TScript* script : perContact) {
      // Keep is reset before each script. The first script to clear it stops the later scripts for
      // that contact.
      DispPut(contact.AsDispatch(), "Keep", Variant(true));
      CallEntry(*script, shLoadContact, {CaptureInfoArg(), contact});
      kept = DispGet(contact.AsDispatch(), "Keep").AsBoolean();
      if (!kept) break;
    }
    // After Remove, i stays put, so the next contact, now moved down to i, is handled next.
    // Example: dropping item 1 of 3 leaves 2 items, with the next at index 1.
    if (kept) ++i;
    else DispCall(contacts.Get(), "Remove", {Variant(i)});
  }
}
