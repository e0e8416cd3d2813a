#pragma once
// Field descriptors: one class per value a contact record holds (TkvrContactFieldCompanyName,
// TkvrContactFieldAddressCity, ...). Code that treats fields generically (field mapping by
// name, the walk over every value, the normaliser's test records) passes a class reference,
// TContactFieldClass, with an item index to TkvrContact::GetFieldValue and SetFieldValue.
//
// The classes stand for themselves and hold nothing: the class reference of T is the address
// of T's one shared descriptor, ContactFieldClass<T>(), and its virtual operations are the
// class operations (the field's name, whether it holds a value of its own, the count field of a
// list). Whether a class descends from another is FieldClassInheritsFrom<Base>(Field).
//
// One global registry lists every descriptor class once, in a fixed order: the 34 classes of
// the record, then the 43 exporter classes of Tova_Contact. Registration is an explicit
// start-up step of both programs (RegisterContactFields, then RegisterTovaContactFields),
// made by their mains and by the tests' fixtures.
//
// Values by field class (single fields ignore the item index):
//   CompanyName, JobTitle, Department, Context, ContextPre, ContextPost, SourceURL: the texts;
//   FirstName, MiddleName, LastName, NamePrefix: the name parts; NameSuffix: Post and
//   Ancestor joined; FullName: the joined name (setting it parses it into the parts);
//   AddressCount ... CustomFieldCount: the list's count in decimal ("0" for none; never set);
//   PhoneText: the phone's Text (setting splits and formats it); PhoneType: the kind's name
//   ("Default" for 0; setting reads a type word); Email, URL: the entry; AddressLine1 ...
//   AddressTag: the address field; VenueText: the text; VenueType: the kind's key word (empty
//   for kind 0; setting reads a type word); CustomFieldName (never set), CustomFieldValue.
// Item fields read and change item Index only when it is below the list's count (never making
// an item); a negative index raises the list's index error. A class the record does not know
// has no value and is ignored when set.

#include <mutex>
#include <string>
#include <vector>

#include "components/contacts/kvrContact.h"
#include "platform/classes.h"

// The values of the record each known class names, in registration order. Exporter classes
// (Tova_Contact) continue from 35.
enum TkvrContactFieldCode {
  cfNone = 0,
  cfAddressCity = 1,
  cfAddressCount,
  cfAddressCountry,
  cfAddressLine1,
  cfAddressLine2,
  cfAddressPostalCode,
  cfAddressState,
  cfAddressTag,
  cfCompanyName,
  cfContext,
  cfContextPost,
  cfContextPre,
  cfCustomFieldCount,
  cfCustomFieldName,
  cfCustomFieldValue,
  cfDepartment,
  cfEmail,
  cfEmailCount,
  cfFirstName,
  cfFullName,
  cfJobTitle,
  cfLastName,
  cfMiddleName,
  cfNamePrefix,
  cfNameSuffix,
  cfPhoneCount,
  cfPhoneText,
  cfPhoneType,
  cfSourceURL,
  cfURL,
  cfURLCount,
  cfVenueCount,
  cfVenueText,
  cfVenueType,
  cfLastContactField = cfVenueType,
};

class TkvrContactField : public TObject {
public:
  TkvrContactField() = default;
  TkvrContactField(const TkvrContactField&) = delete;
  TkvrContactField& operator=(const TkvrContactField&) = delete;

  // The class name without the prefix "TkvrContactField" (compared ignoring case):
  // "CompanyName", "AddressLine1", "SIC"; a class without the prefix gives its whole name.
  virtual std::string FieldName() const;
  // True when the field holds no value of its own for the field walk: list counts and
  // custom-field names.
  virtual bool IsAuxiliary() const { return false; }
  // Which value of a record the class names (TkvrContactFieldCode, or an exporter code); 0 for
  // a class no record knows.
  virtual int FieldCode() const { return cfNone; }

private:
  mutable std::once_flag FNameOnce;
  mutable std::string FName;
};

// The class reference of T.
template <class T>
TContactFieldClass ContactFieldClass() {
  static const T Class{};
  return &Class;
}

// Field is Base or descends from it.
template <class Base>
bool FieldClassInheritsFrom(TContactFieldClass Field) {
  return dynamic_cast<const Base*>(Field) != nullptr;
}

// Fields computed from others; the walk leaves them out.
class TkvrContactCalculatedField : public TkvrContactField {};
// Fields of the record's lists.
class TkvrContactMultiField : public TkvrContactField {};
// A list's item count.
class TkvrContactMultiFieldCount : public TkvrContactMultiField {
public:
  bool IsAuxiliary() const override { return true; }
};
// One value of a list item.
class TkvrContactMultiFieldItem : public TkvrContactMultiField {
public:
  // The count class of the same list.
  virtual TContactFieldClass CountField() const = 0;
};

// The item groups, each with the count class of its list.
class TkvrContactAddressField : public TkvrContactMultiFieldItem {
public:
  TContactFieldClass CountField() const override;
};
class TkvrContactURLField : public TkvrContactMultiFieldItem {
public:
  TContactFieldClass CountField() const override;
};
class TkvrContactVenueField : public TkvrContactMultiFieldItem {
public:
  TContactFieldClass CountField() const override;
};
class TkvrContactPhoneField : public TkvrContactMultiFieldItem {
public:
  TContactFieldClass CountField() const override;
};
class TkvrContactEmailField : public TkvrContactMultiFieldItem {
public:
  TContactFieldClass CountField() const override;
};
class TkvrContactCustomField : public TkvrContactMultiFieldItem {
public:
  TContactFieldClass CountField() const override;
};

// A descriptor class that names the record's value Code.
#define VELMORA_CONTACT_FIELD(Name, Base, Code)                \
  class Name : public Base {                                   \
  public:                                                      \
    int FieldCode() const override { return Code; }            \
  }

// Single fields.
VELMORA_CONTACT_FIELD(TkvrContactFieldCompanyName, TkvrContactField, cfCompanyName);
VELMORA_CONTACT_FIELD(TkvrContactFieldJobTitle, TkvrContactField, cfJobTitle);
VELMORA_CONTACT_FIELD(TkvrContactFieldDepartment, TkvrContactField, cfDepartment);
VELMORA_CONTACT_FIELD(TkvrContactFieldContext, TkvrContactField, cfContext);
VELMORA_CONTACT_FIELD(TkvrContactFieldContextPre, TkvrContactField, cfContextPre);
VELMORA_CONTACT_FIELD(TkvrContactFieldContextPost, TkvrContactField, cfContextPost);
VELMORA_CONTACT_FIELD(TkvrContactFieldSourceURL, TkvrContactField, cfSourceURL);
VELMORA_CONTACT_FIELD(TkvrContactFieldFirstName, TkvrContactField, cfFirstName);
VELMORA_CONTACT_FIELD(TkvrContactFieldMiddleName, TkvrContactField, cfMiddleName);
VELMORA_CONTACT_FIELD(TkvrContactFieldLastName, TkvrContactField, cfLastName);
VELMORA_CONTACT_FIELD(TkvrContactFieldNamePrefix, TkvrContactField, cfNamePrefix);
VELMORA_CONTACT_FIELD(TkvrContactFieldNameSuffix, TkvrContactField, cfNameSuffix);
// Calculated.
VELMORA_CONTACT_FIELD(TkvrContactFieldFullName, TkvrContactCalculatedField, cfFullName);
// List counts.
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressCount, TkvrContactMultiFieldCount, cfAddressCount);
VELMORA_CONTACT_FIELD(TkvrContactFieldURLCount, TkvrContactMultiFieldCount, cfURLCount);
VELMORA_CONTACT_FIELD(TkvrContactFieldVenueCount, TkvrContactMultiFieldCount, cfVenueCount);
VELMORA_CONTACT_FIELD(TkvrContactFieldPhoneCount, TkvrContactMultiFieldCount, cfPhoneCount);
VELMORA_CONTACT_FIELD(TkvrContactFieldEmailCount, TkvrContactMultiFieldCount, cfEmailCount);
VELMORA_CONTACT_FIELD(TkvrContactFieldCustomFieldCount, TkvrContactMultiFieldCount, cfCustomFieldCount);
// List items.
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressLine1, TkvrContactAddressField, cfAddressLine1);
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressLine2, TkvrContactAddressField, cfAddressLine2);
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressCity, TkvrContactAddressField, cfAddressCity);
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressState, TkvrContactAddressField, cfAddressState);
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressPostalCode, TkvrContactAddressField, cfAddressPostalCode);
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressCountry, TkvrContactAddressField, cfAddressCountry);
VELMORA_CONTACT_FIELD(TkvrContactFieldAddressTag, TkvrContactAddressField, cfAddressTag);
VELMORA_CONTACT_FIELD(TkvrContactFieldURL, TkvrContactURLField, cfURL);
VELMORA_CONTACT_FIELD(TkvrContactFieldVenueText, TkvrContactVenueField, cfVenueText);
VELMORA_CONTACT_FIELD(TkvrContactFieldVenueType, TkvrContactVenueField, cfVenueType);
VELMORA_CONTACT_FIELD(TkvrContactFieldPhoneText, TkvrContactPhoneField, cfPhoneText);
VELMORA_CONTACT_FIELD(TkvrContactFieldPhoneType, TkvrContactPhoneField, cfPhoneType);
VELMORA_CONTACT_FIELD(TkvrContactFieldEmail, TkvrContactEmailField, cfEmail);
VELMORA_CONTACT_FIELD(TkvrContactFieldCustomFieldValue, TkvrContactCustomField, cfCustomFieldValue);

// A custom field's name holds no value of its own for the walk.
class TkvrContactFieldCustomFieldName : public TkvrContactCustomField {
public:
  bool IsAuxiliary() const override { return true; }
  int FieldCode() const override { return cfCustomFieldName; }
};

using TContactFieldClassList = std::vector<TContactFieldClass>;

// The registry, in registration order (empty until the start-up steps run). Only the start-up
// steps change it, before any other thread runs.
TContactFieldClassList& GetContactFieldClasses();
// Appends Field unless it is registered already.
void RegisterContactFieldClass(TContactFieldClass Field);
// Start-up step of this unit: the 34 record classes, in alphabetical order of their class
// names. A second call adds nothing.
void RegisterContactFields();
