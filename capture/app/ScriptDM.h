#pragma once
// The script plug-in host: plug-in files (".LVSCRIPT") in the program's, the user's and the
// all-users' "Plugins" folders, each run in a script control of its own, take part in every
// capture through fixed entry points ("LV_On..."): they may rewrite the raw document, see the
// parsed contacts and drop contacts. The plug-ins' order and enabled state are kept in
// "PluginCache.ini" in the per-user data folder.
//
// A plug-in file begins with header lines ("## LANGUAGE = JScript", "## INCLUDE "name"");
// includes are looked for beside the file, then in the plug-in folders, and each file's code
// goes into a plug-in's source once, includes first.
//
// The program's start-up loads no plug-in (StartupLoad returns at once), so the capture calls
// find no script and the cache is written without plug-ins; LoadPlugins does the whole load.
//
// The scripting objects handed to the plug-ins are the program's own (ScriptingObjects), made
// through ScriptObjects; the host reaches them late bound, by member name.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/classes.h"
#include "platform/exception.h"

class TScriptControl;
class TzanContactList;

// The host's own failures (message only).
VELMORA_EXCEPTION(EScript, Exception);

// One file a plug-in uses (the plug-in itself or an include), as found when first registered.
class TPluginFileNode : public TObject {
public:
  std::string FileName;
  double ModifiedTime = 0;  // days since 30 Dec 1899, local time; 0 when unknown
  bool Readable = false;
};

// A file in one plug-in's source; IsMainFile for the plug-in's own file.
class TScriptDependencyNode : public TObject {
public:
  TPluginFileNode* FileNode = nullptr;
  bool IsMainFile = false;
};

// A run of consecutive source lines from one file: file line index = combined line index +
// Offset.
class TScriptSourceLineInfo : public TObject {
public:
  TScriptDependencyNode* Node = nullptr;
  int Offset = 0;
};

// One entry point: its fixed name and, when the script defines it, the procedure's name as
// the script spells it, its argument count and whether it gives a value.
class TScriptHookRef : public TObject {
public:
  explicit TScriptHookRef(std::string Name) : EntryPoint(std::move(Name)) {}
  bool Defined() const { return !ProcName.empty(); }
  void Clear() {
    ProcName.clear();
    NumArgs = 0;
    HasReturnValue = false;
  }

  std::string EntryPoint;
  std::string ProcName;
  int NumArgs = 0;
  bool HasReturnValue = false;
};

// The header of a plug-in file: its language, its include names in order and the index of
// its first code line.
class TScriptHeaderParser {
public:
  void Parse(const std::vector<std::string>& Lines);

  std::string Language;
  std::vector<std::string> Includes;
  int CodeStart = 0;
};

class TScriptErrorInfo : public TObject {
public:
  virtual std::string GetText(bool Detailed) const = 0;
};

class TScriptCompileErrorInfo : public TScriptErrorInfo {
public:
  std::string GetText(bool Detailed) const override;

  bool InMainFile = true;
  std::string IncludedFileName;
  int32_t Number = 0;
  int Line = -1;  // in its own file, 1-based; -1 when it cannot be mapped
  int Column = 0;
  std::string Description;
  std::string SourceText;
};

class TScriptExceptionErrorInfo : public TScriptErrorInfo {
public:
  TScriptExceptionErrorInfo(std::string Class, std::string Text)
      : ExceptionClassName(std::move(Class)), Message(std::move(Text)) {}
  std::string GetText(bool Detailed) const override;

  std::string ExceptionClassName;
  std::string Message;
};

// The entry points, in the order each script holds its hooks.
enum TScriptHookKind {
  shLoadContact,
  shLoadContactList,
  shGetPluginInfo,
  shBeginCapture,
  shEndCapture,
  shProcessHTMLInput,
  shProcessTextInput,
  shProcessCSVInput,
};
inline constexpr int ScriptHookCount = 8;
extern const char* const ScriptHookNames[ScriptHookCount];

// The twenty constant lines appended to a VBScript plug-in.
std::vector<std::string> VBScriptConstantLines();

class TdmScripts;

// Script statuses.
inline constexpr int ssActive = 0;
inline constexpr int ssDisabled = 1;
inline constexpr int ssError = 2;

class TScript : public TComponent {
public:
  TScript(TdmScripts* Host, std::string FileName, std::vector<std::string> IncludeFolders);
  ~TScript() override;

  // Loads again; a failure becomes LastError and may set the status to 2 (see the host).
  void Reload(bool KeepDisabled);

  const std::string& FileName() const { return FFileName; }
  int Status() const { return FStatus; }
  void SetStatus(int Value) { FStatus = Value; }
  bool Active() const { return FStatus == ssActive; }
  const std::string& Language() const { return FLanguage; }
  const TStringList& Source() const { return FSource; }
  TScriptSourceLineInfo* LineInfo(int Index) const;
  const TScriptHookRef& Hook(int Kind) const { return *FHooks[static_cast<size_t>(Kind)]; }
  bool HookDefined(int Kind) const { return Hook(Kind).Defined(); }
  const TScriptErrorInfo* LastError() const { return FLastError.get(); }
  bool Loading() const { return FLoading; }
  double LoadedAt() const { return FLoadedAt; }
  IDispatch* PluginInfo() const { return FPluginInfo.Get(); }
  bool HasScriptControl() const { return FControl != nullptr; }

  // Calls the entry point with Args; the script's failure raises.
  void CallHook(int Kind, const std::vector<Variant>& Args);

private:
  friend class TdmScripts;
  void Load();
  void BuildSource(const std::vector<std::string>& Lines, TScriptDependencyNode* Node, bool MainFile);
  void AddSourceLine(const std::string& Line, TScriptDependencyNode* Node, int FileIndex);
  void Compile();
  void ResetState();
  std::unique_ptr<TScriptErrorInfo> ReadCompileError() const;
  TScriptDependencyNode* AddDependency(TPluginFileNode* FileNode, bool MainFile, bool& IsNew);

  TdmScripts* FHost;
  std::string FFileName;
  int FStatus = ssActive;
  std::string FLanguage;
  TStringList FSource;  // each line's object is its TScriptSourceLineInfo (none for constants)
  std::vector<std::unique_ptr<TScriptSourceLineInfo>> FLineInfos;
  std::map<std::string, std::unique_ptr<TScriptDependencyNode>, bool (*)(const std::string&, const std::string&)>
      FDependencies;
  std::vector<std::string> FIncludeFolders;
  std::vector<std::unique_ptr<TScriptHookRef>> FHooks;
  bool FLoading = false;
  std::unique_ptr<TScriptErrorInfo> FLastError;
  std::unique_ptr<TScriptControl> FControl;
  bool FControlError = false;
  TInterfaceRef<IDispatch> FPluginInfo;
  double FLoadedAt = 0;
};

// How the host makes and finds the scripting objects it hands to plug-ins.
struct TScriptObjectFactory {
  // A PluginInfo object (Name, Author, Version, Copyright, Description).
  std::function<TInterfaceRef<IDispatch>()> CreatePluginInfo;
  // A StringContent object whose AsString starts as Text.
  std::function<TInterfaceRef<IDispatch>(const std::string& Text)> CreateStringContent;
  // A Contacts object over the list (Count, Item, Remove; each Contact with Keep).
  std::function<TInterfaceRef<IDispatch>(TzanContactList& List)> CreateContactsObject;
  // Ends a pass: the Contacts object and the objects it handed out let go of the list, so a
  // script that kept one cannot reach the records afterwards.
  std::function<void(IDispatch* Contacts)> DetachContactsObject;
  // The main data module's CaptureInfo object; null when there is none.
  std::function<IDispatch*()> CaptureInfo;
};

class TdmScripts : public TComponent {
public:
  explicit TdmScripts(TComponent* AOwner = nullptr);
  ~TdmScripts() override;

  // Start-up's load step: loads nothing.
  void StartupLoad();
  // Finds, orders and loads every plug-in.
  void LoadPlugins();

  void BeginCapture();
  void EndCapture();
  // Kind: 0 text, 1 HTML, 2 CSV. Text becomes what the scripts leave.
  void ProcessInput(std::string& Text, int Kind);
  void ProcessContactList(TzanContactList& List);

  // The file table's node for the name, made (with the file's time) when new.
  TPluginFileNode* GetFileNode(const std::string& FileName);

  int ScriptCount() const { return static_cast<int>(FScripts.size()); }
  TScript* Scripts(int Index) const { return FScripts.at(static_cast<size_t>(Index)).get(); }
  TScript* FindScript(const std::string& FileName) const;

  // The three plug-in folders: the program's, the user's and the all-users' "Plugins".
  std::vector<std::string> PluginFolders;
  TScriptObjectFactory ScriptObjects;

  // The script running an entry point and the entry point's name, while a call lasts.
  TScript* RunningScript() const { return FRunningScript; }
  const std::string& RunningEntryPoint() const { return FRunningEntryPoint; }

  // Writes "PluginCache.ini" (also done at destruction).
  void WriteCache();
  static std::string CacheFileName();

private:
  friend class TScript;
  void CollectFiles(const std::string& Folder, std::vector<std::string>& Files) const;
  Variant CaptureInfoArg() const;
  void CallEntry(TScript& Script, int Kind, const std::vector<Variant>& Args);
  void CallCaptureHook(TScript& Script, int Kind);

  std::map<std::string, std::unique_ptr<TPluginFileNode>, bool (*)(const std::string&, const std::string&)> FFiles;
  std::vector<std::unique_ptr<TScript>> FScripts;
  TScript* FRunningScript = nullptr;
  std::string FRunningEntryPoint;
};

// The program's host; null when none exists.
extern TdmScripts* dmScripts;
