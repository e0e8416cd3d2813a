#include "components/base/settings/kvrMemIniFile.h"

#include "components/base/text/kvrStrUtils.h"
#include "components/base/codecs/zanStreamUtils.h"
#include "platform/ansicase.h"

// ---------------------------------------------------------------------------------------------
// Hashed string list

void THashedStringList_Crack::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
}

const std::string& THashedStringList_Crack::Strings(int index) const {
  CheckIndex(index);
  return FItems[static_cast<size_t>(index)].S;
}

TObject* THashedStringList_Crack::Objects(int index) const {
  CheckIndex(index);
  return FItems[static_cast<size_t>(index)].Object.get();
}

void THashedStringList_Crack::SetStrings(int index, std::string_view s) {
  CheckIndex(index);
  FItems[static_cast<size_t>(index)].S.assign(s);
  Changed();
}

int THashedStringList_Crack::Add(std::string_view s) { return AddObject(s, nullptr); }

int THashedStringList_Crack::AddObject(std::string_view s, std::unique_ptr<TObject> object) {
  FItems.push_back(TItem{std::string(s), std::move(object)});
  int index = Count() - 1;
  // The new entry has the highest index, so it wins its keys: the indexes stay valid.
  if (FValid) Index(index);
  return index;
}

void THashedStringList_Crack::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  Changed();
}

void THashedStringList_Crack::Clear() {
  FItems.clear();
  Changed();
}

void THashedStringList_Crack::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  Changed();
}

void THashedStringList_Crack::Changed() {
  FValid = false;
  FValueHash.clear();
  FNameHash.clear();
}

std::string THashedStringList_Crack::Key(std::string_view s) const {
  return FCaseSensitive ? std::string(s) : AnsiUpperCase(s);
}

void THashedStringList_Crack::Index(int index) const {
  const std::string& s = FItems[static_cast<size_t>(index)].S;
  FValueHash[Key(s)] = index;
  size_t eq = s.find('=');
  if (eq != std::string::npos) FNameHash[Key(std::string_view(s).substr(0, eq))] = index;
}

void THashedStringList_Crack::Rebuild() const {
  FValueHash.clear();
  FNameHash.clear();
  FValueHash.reserve(FItems.size());
  FNameHash.reserve(FItems.size());
  for (int i = 0; i < Count(); ++i) Index(i);
  FValid = true;
}

int THashedStringList_Crack::IndexOf(std::string_view s) const {
  if (!FValid) Rebuild();
  auto it = FValueHash.find(Key(s));
  return it == FValueHash.end() ? -1 : it->second;
}

int THashedStringList_Crack::IndexOfName(std::string_view name) const {
  if (!FValid) Rebuild();
  auto it = FNameHash.find(Key(name));
  return it == FNameHash.end() ? -1 : it->second;
}

std::string THashedStringList_Crack::Names(int index) const {
  const std::string& s = Strings(index);
  size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

// ---------------------------------------------------------------------------------------------
// Ini file

TkvrMemIniFile::TkvrMemIniFile()
    : TCustomIniFile(std::string()), FSections(std::make_unique<THashedStringList_Crack>()) {}

TkvrMemIniFile::~TkvrMemIniFile() { Clear(); }

bool TkvrMemIniFile::GetCaseSensitive() const { return FSections->CaseSensitive(); }

void TkvrMemIniFile::Clear() { FSections->Clear(); }

THashedStringList_Crack* TkvrMemIniFile::AddSection(std::string_view name) {
  auto lines = std::make_unique<THashedStringList_Crack>();
  lines->SetCaseSensitive(GetCaseSensitive());
  THashedStringList_Crack* result = lines.get();
  FSections->AddObject(name, std::move(lines));
  return result;
}

THashedStringList_Crack* TkvrMemIniFile::FindSection(std::string_view section) const {
  int i = FSections->IndexOf(section);
  return i < 0 ? nullptr : static_cast<THashedStringList_Crack*>(FSections->Objects(i));
}

std::string TkvrMemIniFile::ReadString(std::string_view section, std::string_view name,
                                       std::string_view defaultValue) {
  THashedStringList_Crack* lines = FindSection(section);
  if (lines) {
    int i = lines->IndexOfName(name);
    if (i >= 0) {
      const std::string& line = lines->Strings(i);
      return line.substr(line.find('=') + 1);
    }
  }
  return std::string(defaultValue);
}

void TkvrMemIniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
  THashedStringList_Crack* lines = FindSection(section);
  if (!lines) lines = AddSection(section);
  std::string line;
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append("=").append(value);
  int i = lines->IndexOfName(name);
  if (i >= 0) lines->SetStrings(i, line);
  else lines->Add(line);
}

void TkvrMemIniFile::ReadSection(std::string_view section, TStringList& strings) {
  strings.Clear();
  if (THashedStringList_Crack* lines = FindSection(section))
    for (int i = 0; i < lines->Count(); ++i) strings.Add(lines->Names(i));
}

void TkvrMemIniFile::ReadSections(TStringList& strings) {
  strings.Clear();
  for (int i = 0; i < FSections->Count(); ++i) strings.Add(FSections->Strings(i));
}

void TkvrMemIniFile::ReadSectionValues(std::string_view section, TStringList& strings) {
  strings.Clear();
  if (THashedStringList_Crack* lines = FindSection(section))
    for (int i = 0; i < lines->Count(); ++i) strings.Add(lines->Strings(i));
}

void TkvrMemIniFile::EraseSection(std::string_view section) {
  int i = FSections->IndexOf(section);
  if (i >= 0) FSections->Delete(i);
}

void TkvrMemIniFile::DeleteKey(std::string_view section, std::string_view name) {
  if (THashedStringList_Crack* lines = FindSection(section)) {
    int i = lines->IndexOfName(name);
    if (i >= 0) lines->Delete(i);
  }
}

void TkvrMemIniFile::UpdateFile() {}

void TkvrMemIniFile::SetStrings(const TStringList& lines) {
  // Parsed into a new list first, so the contents change only when all of it is read.
  TkvrMemIniFile parsed;
  THashedStringList_Crack* section = nullptr;
  std::string entry;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string_view line = TrimView(lines.Strings(i));
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = parsed.AddSection(TrimView(line.substr(1, line.size() - 2)));
      continue;
    }
    if (!section) continue;  // nothing before the first section is kept
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      section->Add(line);
    } else {
      entry.assign(TrimView(line.substr(0, eq)));
      entry += '=';
      entry.append(TrimView(line.substr(eq + 1)));
      section->Add(entry);
    }
  }
  std::swap(FSections, parsed.FSections);
}

void TkvrMemIniFile::GetStrings(TStringList& lines) const {
  for (int i = 0; i < FSections->Count(); ++i) {
    lines.Add("[" + FSections->Strings(i) + "]");
    auto* section = static_cast<THashedStringList_Crack*>(FSections->Objects(i));
    for (int j = 0; j < section->Count(); ++j) lines.Add(section->Strings(j));
    lines.Add("");
  }
}

void TkvrMemIniFile::LoadFromStream(TStream& stream) {
  std::string text;
  ReadStringFromStream(stream, 0, text);
  TStringList lines;
  lines.SetText(text);
  SetStrings(lines);
}

void TkvrMemIniFile::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TkvrMemIniFile::SaveToStream(TStream& stream) const {
  TStringList lines;
  GetStrings(lines);
  WriteStringToStream(stream, lines.Text());
}
