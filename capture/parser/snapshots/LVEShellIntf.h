#pragma once
// What the snapshot files need of the capture program's shell: its error family, the main
// window's busy display and quick filters, and the main data module with the contacts table,
// its field ids, the custom-field slots and the user-tag codecs. The capture program
// implements the interfaces and publishes them here while its window and its data module
// exist; each holds only the operations the snapshot units call, in the shell's own names.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/exception.h"

class TCaptureEngine;
class TCustomFieldsManager;
namespace memtable {
class TField;
class TMemTable;
}  // namespace memtable

// The capture program's own errors; their messages are shown to the user unchanged.
VELMORA_EXCEPTION(ELumivoxApp, Exception);

// A record's packed user-tag value and its text form, through the user-tag scheme.
class IUserTagValueDecoder {
public:
  virtual ~IUserTagValueDecoder() = default;
  virtual std::string Decode(int32_t Value) = 0;
};

class IUserTagValueEncoder {
public:
  virtual ~IUserTagValueEncoder() = default;
  virtual int32_t Encode(std::string_view Text) = 0;
};

class IMainForm {
public:
  virtual ~IMainForm() = default;
  // Long operations nest: the window is busy from the first begin to the matching last end.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // The names of the quick filters that are down, in the order "MustHaveName",
  // "MustHaveCompany", "MustHaveTitle", "MustHaveAddress", "MustHaveCity",
  // "MustHavePhoneOrEmail", joined by ";"; empty when none is down.
  virtual std::string GetSimpleViewFilter() = 0;
  // Puts down exactly the filters the ";"-list names (pieces trimmed, letter case ignored),
  // releases the others and filters the contacts table again.
  virtual void SetSimpleViewFilter(std::string_view Filters) = 0;
};

// The codes of the contacts table's columns, as GetContactField takes them.
enum TContactFieldId : int32_t {
  fidAddress1 = 0,
  fidAddress2 = 1,
  fidCity = 2,
  fidCompany = 3,
  fidContext = 4,
  fidContextPost = 5,
  fidContextPre = 6,
  fidCountry = 7,
  fidDepartment = 8,
  fidEmail = 9,
  fidExtra = 10,
  fidFirstName = 11,
  fidLastName = 12,
  fidMiddleName = 13,
  fidPrefix = 14,
  fidSourceURL = 15,
  fidState = 16,
  fidSuffix = 17,
  fidTitle = 18,
  fidVenue1 = 19,  // to fidVenue1 + 5
  fidWeb = 25,
  fidZip = 26,
  fidPhone1 = 27,  // to fidPhone1 + 5
  fidUserTags = 33,
};

class IMainDataModule {
public:
  virtual ~IMainDataModule() = default;
  virtual TCaptureEngine* GetCaptureEngine() = 0;
  // The in-memory table behind the grid; the custom-field slots keep its custom columns.
  virtual memtable::TMemTable* GetContactsTable() = 0;
  virtual TCustomFieldsManager* GetCustomFieldsManager() = 0;
  // The contacts table's controls; enabling them again also refreshes what depends on the
  // table.
  virtual void DisableControls() = 0;
  virtual void EnableControls() = 0;
  // The column of a code; null for a code the table has no column for.
  virtual memtable::TField* GetContactField(int32_t FieldId) = 0;
  // Sets the current row's quick-filter flags from its columns. The flag is the shell's own
  // switch; the snapshot loader passes false.
  virtual void UpdateQuickFilterFlags(bool Flag) = 0;
  // None while no user-tag scheme is loaded.
  virtual std::shared_ptr<IUserTagValueDecoder> GetUserTagDecoder() = 0;
  virtual std::shared_ptr<IUserTagValueEncoder> GetUserTagEncoder() = 0;
};

// The published interfaces; null while the window or the data module does not exist. The
// shell sets and clears them; nothing here owns them.
IMainForm* MainFormIntf();
void SetMainFormIntf(IMainForm* Form);
IMainDataModule* MainDataModuleIntf();
void SetMainDataModuleIntf(IMainDataModule* DataModule);
// The same for an operation that cannot go on without them: ELumivoxApp when one is not
// published.
IMainForm& RequireMainForm();
IMainDataModule& RequireMainDataModule();
