#pragma once
// Connectors and writers that only write down what they are told: one line per call with its
// arguments (texts quoted, bytes outside printable ASCII as \xHH, booleans yes/no), so a walk
// of the export bases can be compared with a golden log. A target's tests can hand one to its
// exporter's SetConnector to check its own walk, and add their own lines (events, hooks) to
// the same log through Log.Add.
//
// They are counted but not freed by the count (as target connectors are): the test owns them,
// and RefCount() shows whether the exporter let go.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exporter/core/Exporter_GroupedContactExport.h"
#include "exporter/core/Exporter_LinearContactExport.h"
#include "exporter/core/Tova_ConnectorBase.h"
#include "testing/support/os_test_helpers.h"

class TCallLog {
public:
  void Add(std::string Line) { Lines.push_back(std::move(Line)); }
  // Every line followed by a line feed.
  std::string Text() const {
    std::string text;
    for (const std::string& line : Lines) text += line + "\n";
    return text;
  }

  std::vector<std::string> Lines;
};

inline std::string LogArg(std::string_view Text) { return "\"" + ostest::Visible(std::string(Text)) + "\""; }
inline std::string LogArg(int32_t Value) { return std::to_string(Value); }
inline std::string LogArg(bool Value) { return Value ? "yes" : "no"; }

// The counting, the log and the shared values that the three recorders have in common.
template <class Interface>
class TRecordingConnector : public TInterfacedObject2, public Interface {
public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override { return TInterfacedObject2::QueryInterface(IID, Obj); }
  int32_t _AddRef() override { return TInterfacedObject2::_AddRef(); }
  int32_t _Release() override { return TInterfacedObject2::_Release(); }

  // The values every writer takes.
  void SetFullName(std::string_view v) override { Record("SetFullName", v); }
  void SetNamePrefix(std::string_view v) override { Record("SetNamePrefix", v); }
  void SetFirstName(std::string_view v) override { Record("SetFirstName", v); }
  void SetMiddleName(std::string_view v) override { Record("SetMiddleName", v); }
  void SetLastName(std::string_view v) override { Record("SetLastName", v); }
  void SetNameSuffix(std::string_view v) override { Record("SetNameSuffix", v); }
  void SetCompanyName(std::string_view v) override { Record("SetCompanyName", v); }
  void SetTitle(std::string_view v) override { Record("SetTitle", v); }
  void SetDepartment(std::string_view v) override { Record("SetDepartment", v); }
  void BeginPhones() override { Record("BeginPhones"); }
  void AddPhone(int32_t kind, std::string_view number, std::string_view ext) override { Record("AddPhone", kind, number, ext); }
  void EndPhones() override { Record("EndPhones"); }
  void SetWebsite(std::string_view v) override { Record("SetWebsite", v); }
  void SetContext(std::string_view v) override { Record("SetContext", v); }
  void SetNotes(std::string_view v) override { Record("SetNotes", v); }
  void SetBiography(std::string_view v) override { Record("SetBiography", v); }
  void SetSIC(std::string_view v) override { Record("SetSIC", v); }
  void SetSourceURL(std::string_view v) override { Record("SetSourceURL", v); }
  void SetPosition(int32_t v) override { Record("SetPosition", v); }
  void SetUserField(int32_t i, std::string_view v) override { Record("SetUserField", i, v); }

  TCallLog Log;
  // The answer to UsesNameParts / WantsNameParts.
  bool NameParts = true;
  // A call of this name is logged and then raises ETovaConnector "Recorded failure in <name>".
  std::string FailOn;

protected:
  template <class... Args>
  void Record(const char* Name, Args... Arguments) {
    std::string line = Name;
    ((line += " " + LogArg(Arguments)), ...);
    Log.Add(line);
    if (FailOn == Name) throw ETovaConnector(std::string("Recorded failure in ") + Name);
  }
  bool Answer(const char* Name) {
    Record(Name);
    Log.Lines.back() += std::string(" -> ") + LogArg(NameParts);
    return NameParts;
  }
};

class TRecordingLinearConnector : public TRecordingConnector<ILinearContactConnector> {
public:
  void NewRecord() override { Record("NewRecord"); }
  void SaveRecord() override { Record("SaveRecord"); }
  void BeginContacts() override { Record("BeginContacts"); }
  void EndContacts() override { Record("EndContacts"); }
  bool UsesNameParts() override { return Answer("UsesNameParts"); }
  void SetEmail(int32_t i, std::string_view v) override { Record("SetEmail", i, v); }
  void SetAddressLines(int32_t i, std::string_view l1, std::string_view l2) override { Record("SetAddressLines", i, l1, l2); }
  void SetCity(int32_t i, std::string_view v) override { Record("SetCity", i, v); }
  void SetState(int32_t i, std::string_view v) override { Record("SetState", i, v); }
  void SetZip(int32_t i, std::string_view v) override { Record("SetZip", i, v); }
  void SetCountry(int32_t i, std::string_view v) override { Record("SetCountry", i, v); }
};

class TRecordingGroupedWriter : public TRecordingConnector<IGroupedContactWriter> {
public:
  void BeginExport() override { Record("BeginExport"); }
  void EndExport() override { Record("EndExport"); }
  void BeginCompany() override { Record("BeginCompany"); }
  void EndCompany() override { Record("EndCompany"); }
  void BeginPerson() override { Record("BeginPerson"); }
  void EndPerson() override { Record("EndPerson"); }
  void BeginPeople() override { Record("BeginPeople"); }
  void EndPeople() override { Record("EndPeople"); }
  bool WantsNameParts() override { return Answer("WantsNameParts"); }
  void AddEmail(int32_t i, std::string_view v) override { Record("AddEmail", i, v); }
  void SetAddressLines(int32_t i, std::string_view l1, std::string_view l2) override { Record("SetAddressLines", i, l1, l2); }
  void SetAddressCity(int32_t i, std::string_view v) override { Record("SetAddressCity", i, v); }
  void SetAddressState(int32_t i, std::string_view v) override { Record("SetAddressState", i, v); }
  void SetAddressZip(int32_t i, std::string_view v) override { Record("SetAddressZip", i, v); }
  void SetAddressCountry(int32_t i, std::string_view v) override { Record("SetAddressCountry", i, v); }
};

class TRecordingGroupedWriter2 : public TRecordingConnector<IGroupedContactWriter2> {
public:
  void BeginExport() override { Record("BeginExport"); }
  void EndExport() override { Record("EndExport"); }
  void BeginCompany(bool referenceOnly) override { Record("BeginCompany", referenceOnly); }
  void EndCompany() override { Record("EndCompany"); }
  void BeginPerson() override { Record("BeginPerson"); }
  void BeginPersonOfCompany(std::string_view v) override { Record("BeginPersonOfCompany", v); }
  void EndPerson() override { Record("EndPerson"); }
  void BeginPeople() override { Record("BeginPeople"); }
  void EndPeople() override { Record("EndPeople"); }
  bool WantsNameParts() override { return Answer("WantsNameParts"); }
  void BeginEmails() override { Record("BeginEmails"); }
  void AddEmail(int32_t i, std::string_view v) override { Record("AddEmail", i, v); }
  void EndEmails() override { Record("EndEmails"); }
  void BeginAddresses() override { Record("BeginAddresses"); }
  void BeginAddress(int32_t i) override { Record("BeginAddress", i); }
  void SetAddressLines(std::string_view l1, std::string_view l2) override { Record("SetAddressLines", l1, l2); }
  void SetAddressCity(std::string_view v) override { Record("SetAddressCity", v); }
  void SetAddressState(std::string_view v) override { Record("SetAddressState", v); }
  void SetAddressZip(std::string_view v) override { Record("SetAddressZip", v); }
  void SetAddressCountry(std::string_view v) override { Record("SetAddressCountry", v); }
  void EndAddress() override { Record("EndAddress"); }
  void EndAddresses() override { Record("EndAddresses"); }
};
