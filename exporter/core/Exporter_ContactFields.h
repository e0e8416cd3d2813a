#pragma once
// What every contact writer of the export bases takes the same way, and the walk over an
// adapter contact that fills it: the name, the company, the job, the phones, the single
// values and the user fields. The bases add their own brackets, lists and addresses around it.

#include <cstdint>
#include <string_view>

#include "exporter/core/LegacyTypes.h"
#include "platform/interfaces.h"

// Every setter and bracket drops what it is given unless the writer overrides it, so a writer
// declares only the values it keeps.
class IContactFieldWriter : public IInterface {
public:
  virtual void SetFullName(std::string_view) {}
  virtual void SetNamePrefix(std::string_view) {}
  virtual void SetFirstName(std::string_view) {}
  virtual void SetMiddleName(std::string_view) {}
  virtual void SetLastName(std::string_view) {}
  virtual void SetNameSuffix(std::string_view) {}
  virtual void SetCompanyName(std::string_view) {}
  virtual void SetTitle(std::string_view) {}
  virtual void SetDepartment(std::string_view) {}
  virtual void BeginPhones() {}
  // Kind 0 Default, 1 Fax, 2 Cell, 3 Work, 4 Pager, 5 Voice Mail, 6 Home.
  virtual void AddPhone(int32_t /*PhoneType*/, std::string_view /*Number*/, std::string_view /*Extension*/) {}
  virtual void EndPhones() {}
  virtual void SetWebsite(std::string_view) {}
  virtual void SetContext(std::string_view) {}
  virtual void SetNotes(std::string_view) {}
  virtual void SetBiography(std::string_view) {}
  virtual void SetSIC(std::string_view) {}
  virtual void SetSourceURL(std::string_view) {}
  virtual void SetPosition(int32_t) {}
  // Index 0 to 3 for User1 to User4.
  virtual void SetUserField(int32_t /*Index*/, std::string_view /*Value*/) {}

protected:
  ~IContactFieldWriter() = default;
};

// The number of contacts in a list; 0 for no list.
int32_t AdapterContactCount(IXELT1Adapter_ContactList* List);
IXELT1Adapter_ContactRef AdapterContactAt(IXELT1Adapter_ContactList* List, int32_t Index);

// The five name parts when the writer takes them, else the full name.
void WriteContactName(IContactFieldWriter* Writer, bool NameParts, IXELT1Adapter_Contact* Contact);
// For a writer that keeps only the parts: FullName split into prefix, first, middle, last and
// suffix, each handed to its setter in that order, empty ones too.
void WriteFullNameAsParts(IContactFieldWriter* Writer, std::string_view FullName);
// BeginPhones, each phone, EndPhones; the brackets come also without phones.
void WriteContactPhones(IContactFieldWriter* Writer, IXELT1Adapter_Contact* Contact);
// User1 to User4 as user fields 0 to 3.
void WriteContactUserFields(IContactFieldWriter* Writer, IXELT1Adapter_Contact* Contact);
