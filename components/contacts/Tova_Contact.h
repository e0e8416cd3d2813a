#pragma once
// The record every export works with, and the tree that holds one export's records.
//
// TTovaContact is the contact record plus the exporter's own fields (43 descriptor fields such
// as SIC, revenue, résumé texts, salary, user fields and user tags), the company flag, a
// position number, a reference-only flag, two free name/value lists and the links that tie
// people to their company. Each export target's own contact class descends from it. Its
// lifetime follows the interface references held to it: a new record has no reference, the
// last release frees it, and Free refuses while references remain.
//
// TTovaContactTree holds all records of one export: companies at the root, each with its
// people under it, in the order in which they were added; it keeps one reference to each.
//
// The links are kept consistent both ways: a record's Parent lists it among its Children, and
// a record that is unlinked (by Unlink, Clear, Assign or its end) leaves its company's list and
// its former people no longer point at it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/base/text/kvrCompactText.h"
#include "components/contacts/Tova_FieldIDs.h"
#include "components/contacts/kvrContact.h"
#include "components/contacts/kvrContactFields.h"
#include "platform/interfaces.h"

class TTovaAddress : public TkvrAddress {
public:
  VELMORA_NEW_INSTANCE(TTovaAddress)
};

class TTovaPhone : public TkvrPhone {
public:
  VELMORA_NEW_INSTANCE(TTovaPhone)
};

// Base of the exporter's descriptor classes.
class TTovaContactField : public TkvrContactField {};

// The codes of the exporter classes, in their registration order after the record's 34.
enum TTovaContactFieldCode {
  cfSIC = cfLastContactField + 1,
  cfNAICS,
  cfBiography,
  cfNotes,
  cfPositionNumber,
  cfSearchSite,
  cfSearchKeywords,
  cfResumeSkillsText,
  cfResumeExperienceText,
  cfResumeEducationText,
  cfResumeText,
  cfRevenue,
  cfEmployees,
  cfIndustry,
  cfStockSymbol,
  cfYearEstablished,
  cfBirthday,
  cfNickname,
  cfSalaryCurrent,
  cfSalaryRequest,
  cfWillingToTravel,
  cfWillingToRelocate,
  cfNTEE,
  cfSchoolDegree,
  cfSchoolDegree2,
  cfDUNS,
  cfResumeHRXML,
  cfCreatedBy,
  cfGroupName,
  cfUser1,
  cfUser2,
  cfUser3,
  cfUser4,
  cfSpouseName,
  cfAssistantName,
  cfCitizenship,
  cfContactOK,
  cfDateFirstAvailable,
  cfDateLastAvailable,
  cfGender,
  cfMaritalStatus,
  cfScore,
  cfUserTags,
  cfLastTovaContactField = cfUserTags,
};

VELMORA_CONTACT_FIELD(TkvrContactFieldSIC, TTovaContactField, cfSIC);
VELMORA_CONTACT_FIELD(TkvrContactFieldNAICS, TTovaContactField, cfNAICS);
VELMORA_CONTACT_FIELD(TkvrContactFieldBiography, TTovaContactField, cfBiography);
VELMORA_CONTACT_FIELD(TkvrContactFieldNotes, TTovaContactField, cfNotes);
// The record's Position.
VELMORA_CONTACT_FIELD(TkvrContactFieldPositionNumber, TTovaContactField, cfPositionNumber);
VELMORA_CONTACT_FIELD(TkvrContactFieldSearchSite, TTovaContactField, cfSearchSite);
VELMORA_CONTACT_FIELD(TkvrContactFieldSearchKeywords, TTovaContactField, cfSearchKeywords);
VELMORA_CONTACT_FIELD(TkvrContactFieldResumeSkillsText, TTovaContactField, cfResumeSkillsText);
VELMORA_CONTACT_FIELD(TkvrContactFieldResumeExperienceText, TTovaContactField, cfResumeExperienceText);
VELMORA_CONTACT_FIELD(TkvrContactFieldResumeEducationText, TTovaContactField, cfResumeEducationText);
VELMORA_CONTACT_FIELD(TkvrContactFieldResumeText, TTovaContactField, cfResumeText);
VELMORA_CONTACT_FIELD(TkvrContactFieldRevenue, TTovaContactField, cfRevenue);
VELMORA_CONTACT_FIELD(TkvrContactFieldEmployees, TTovaContactField, cfEmployees);
VELMORA_CONTACT_FIELD(TkvrContactFieldIndustry, TTovaContactField, cfIndustry);
VELMORA_CONTACT_FIELD(TkvrContactFieldStockSymbol, TTovaContactField, cfStockSymbol);
VELMORA_CONTACT_FIELD(TkvrContactFieldYearEstablished, TTovaContactField, cfYearEstablished);
VELMORA_CONTACT_FIELD(TkvrContactFieldBirthday, TTovaContactField, cfBirthday);
VELMORA_CONTACT_FIELD(TkvrContactFieldNickname, TTovaContactField, cfNickname);
VELMORA_CONTACT_FIELD(TkvrContactFieldSalaryCurrent, TTovaContactField, cfSalaryCurrent);
VELMORA_CONTACT_FIELD(TkvrContactFieldSalaryRequest, TTovaContactField, cfSalaryRequest);
VELMORA_CONTACT_FIELD(TkvrContactFieldWillingToTravel, TTovaContactField, cfWillingToTravel);
VELMORA_CONTACT_FIELD(TkvrContactFieldWillingToRelocate, TTovaContactField, cfWillingToRelocate);
VELMORA_CONTACT_FIELD(TkvrContactFieldNTEE, TTovaContactField, cfNTEE);
VELMORA_CONTACT_FIELD(TkvrContactFieldSchoolDegree, TTovaContactField, cfSchoolDegree);
VELMORA_CONTACT_FIELD(TkvrContactFieldSchoolDegree2, TTovaContactField, cfSchoolDegree2);
VELMORA_CONTACT_FIELD(TkvrContactFieldDUNS, TTovaContactField, cfDUNS);
VELMORA_CONTACT_FIELD(TkvrContactFieldResumeHRXML, TTovaContactField, cfResumeHRXML);
VELMORA_CONTACT_FIELD(TkvrContactFieldCreatedBy, TTovaContactField, cfCreatedBy);
VELMORA_CONTACT_FIELD(TkvrContactFieldGroupName, TTovaContactField, cfGroupName);
VELMORA_CONTACT_FIELD(TkvrContactFieldUser1, TTovaContactField, cfUser1);
VELMORA_CONTACT_FIELD(TkvrContactFieldUser2, TTovaContactField, cfUser2);
VELMORA_CONTACT_FIELD(TkvrContactFieldUser3, TTovaContactField, cfUser3);
VELMORA_CONTACT_FIELD(TkvrContactFieldUser4, TTovaContactField, cfUser4);
VELMORA_CONTACT_FIELD(TkvrContactFieldSpouseName, TTovaContactField, cfSpouseName);
VELMORA_CONTACT_FIELD(TkvrContactFieldAssistantName, TTovaContactField, cfAssistantName);
VELMORA_CONTACT_FIELD(TkvrContactFieldCitizenship, TTovaContactField, cfCitizenship);
VELMORA_CONTACT_FIELD(TkvrContactFieldContactOK, TTovaContactField, cfContactOK);
VELMORA_CONTACT_FIELD(TkvrContactFieldDateFirstAvailable, TTovaContactField, cfDateFirstAvailable);
VELMORA_CONTACT_FIELD(TkvrContactFieldDateLastAvailable, TTovaContactField, cfDateLastAvailable);
VELMORA_CONTACT_FIELD(TkvrContactFieldGender, TTovaContactField, cfGender);
VELMORA_CONTACT_FIELD(TkvrContactFieldMaritalStatus, TTovaContactField, cfMaritalStatus);
VELMORA_CONTACT_FIELD(TkvrContactFieldScore, TTovaContactField, cfScore);
VELMORA_CONTACT_FIELD(TkvrContactFieldUserTags, TTovaContactField, cfUserTags);

class TTovaContact;

// The extended fields of a record: a name of an extended exporter field is answered by the
// record itself (TTovaContact::ExtendedFields says how), through the list's class rather than
// a block of hooks on the heap for every record. A hook set on the list answers in the record's
// place, for what that hook answers.
class TTovaExtendedFieldList : public TNameValueList {
public:
  explicit TTovaExtendedFieldList(TTovaContact& Owner) : FOwner(Owner) {}

protected:
  void AnswerGetValue(std::string_view Name, std::string& Value, bool& Handled) const override;
  void AnswerSetValue(std::string_view Name, std::string& Value, bool& Handled) override;
  void AnswerValueExists(std::string_view Name, bool& Exists, bool& Handled) const override;

private:
  TTovaContact& FOwner;
};

// The exporter's own texts of a record (the 42 descriptor texts from SIC to UserTags). Most
// of them stay empty for most contacts, so a record keeps them together in one block it makes
// on the first write (TTovaContact::EditExtra) and holds one pointer until then.
struct TTovaContactTexts {
  TCompactText StockSymbol;
  TCompactText SIC;
  TCompactText ResumeHRXML;
  TCompactText ResumeSkillsText;
  TCompactText WillingToRelocate;
  TCompactText DUNS;
  TCompactText WillingToTravel;
  TCompactText Biography;
  TCompactText Birthday;
  TCompactText SchoolDegree;
  TCompactText ResumeText;
  TCompactText Notes;
  TCompactText SearchKeywords;
  TCompactText Nickname;
  TCompactText Industry;
  TCompactText ResumeExperienceText;
  TCompactText NAICS;
  TCompactText YearEstablished;
  TCompactText SearchSite;
  TCompactText ResumeEducationText;
  TCompactText SalaryRequest;
  TCompactText NTEE;
  TCompactText SalaryCurrent;
  TCompactText Employees;
  TCompactText Revenue;
  TCompactText SchoolDegree2;
  TCompactText CreatedBy;
  TCompactText GroupName;
  TCompactText User1;
  TCompactText User2;
  TCompactText User3;
  TCompactText User4;
  TCompactText SpouseName;
  TCompactText AssistantName;
  TCompactText Citizenship;
  TCompactText ContactOK;
  TCompactText DateFirstAvailable;
  TCompactText DateLastAvailable;
  TCompactText Gender;
  TCompactText MaritalStatus;
  TCompactText Score;
  TCompactText UserTags;
};

class TTovaContact : public TkvrContact, public IInterface {
public:
  TTovaContact();
  TTovaContact(const TTovaContact&) = delete;
  TTovaContact& operator=(const TTovaContact&) = delete;

  // A new TTovaContact, without references.
  std::unique_ptr<TPersistent> NewInstance() const override;

  // TkvrContact::Assign (which clears this record and its links), then from a TTovaContact
  // the flags, Position, every added text and the stored pairs of both lists (each list keeps
  // its hooks). Parent and Children are not copied.
  void Assign(const TPersistent* Source) override;
  // The 42 exporter text classes give their text, TkvrContactFieldPositionNumber the decimal
  // Position (always a value); the item index is ignored. Other classes: TkvrContact.
  bool GetFieldValue(TContactFieldClass Field, int Index, std::string& Value) const override;
  // The 42 text classes store the text; TkvrContactFieldPositionNumber stores the decimal
  // integer, 0 when the text is none. Other classes: TkvrContact.
  void SetFieldValue(TContactFieldClass Field, int Index, std::string_view Value) override;
  // TkvrContact::Clear, every added field emptied, both lists emptied, then Unlink.
  void Clear() override;
  std::unique_ptr<TkvrAddress> NewAddress() const override;
  std::unique_ptr<TkvrPhone> NewPhone() const override;

  // Leaves the company this record is linked under and lets go of its people: Parent becomes
  // null, the company's Children lose this record, Children is emptied and the former
  // children no longer name this record as their Parent.
  void Unlink();
  int ChildCount() const { return static_cast<int>(Children.size()); }

  // Text of the N-th (from 0) venue of Kind; empty when there is none.
  std::string GetVenueText(VenueType Kind, int N) const;
  // Sets the text of the N-th venue of Kind, appending empty venues of Kind until it exists.
  void SetVenueText(VenueType Kind, int N, std::string_view Text);
  // "Company" or "Person"; setting makes a company of the text "COMPANY" (any case, trimmed).
  std::string GetRecordType() const { return IsCompany ? "Company" : "Person"; }
  void SetRecordType(std::string_view Value);

  // Frees a record nobody holds; EInvalidPointer while interface references to it remain.
  void Free();
  int32_t RefCount() const { return FRefCount.load(); }

  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  // The exporter texts (TTovaContactTexts). Extra reads them without making anything: a record
  // that never got one answers the texts of a shared empty block. EditExtra makes the record's
  // own block on first use; SetExtraText writes one text and makes the block only for a text
  // that is not empty, so that copying a contact's empty fields costs nothing.
  const TTovaContactTexts& Extra() const { return FExtra ? *FExtra : NoExtraTexts; }
  TTovaContactTexts& EditExtra();
  void SetExtraText(TCompactText TTovaContactTexts::*Text, std::string_view Value);
  // Whether the record has its own block of texts (made by a write, kept until Clear).
  bool HasExtraTexts() const { return FExtra != nullptr; }

  // ---- Fields, in declaration order ----
  TTovaContact* Parent = nullptr;       // the company this record is linked under; not owned
  TCompactList<TTovaContact*> Children;  // the records linked under this one; not owned
  bool IsCompany = false;
  bool ReferenceOnly = false;  // carried only for reference
  int32_t Position = 0;
  // The record's 1-based number in its tree's insertion order, written by whoever filled the
  // tree from the automation client; no descriptor or id.
  std::string RecordNumber;
  // Free pairs of exporter fields. An extended field name (Tova_FieldIDs) is answered by the
  // record itself: it always exists, reads give the record's value, and writes go into the
  // record's field as well as into the list. Website2, Website3 and the three web-site
  // descriptions live only in the list.
  TTovaExtendedFieldList ExtendedFields{*this};
  // Free pairs about the record, passed through from the automation client.
  TNameValueList MetaFields;

protected:
  // Records are freed by their last release or by Free, never directly.
  ~TTovaContact() override;

private:
  friend class TTovaExtendedFieldList;
  void ExtendedFieldExists(const TNameValueList* Sender, const std::string& Name, bool& Exists,
                           bool& Handled) const;
  void GetExtendedField(const TNameValueList* Sender, const std::string& Name, std::string& Value,
                        bool& Handled) const;
  void SetExtendedField(const TNameValueList* Sender, const std::string& Name, std::string& Value,
                        bool& Handled);

  static const TTovaContactTexts NoExtraTexts;
  std::unique_ptr<TTovaContactTexts> FExtra;  // null until a text is written
  std::atomic<int32_t> FRefCount{0};
};

// The class of the records a tree makes: a routine that creates one, without references.
using TTovaContactClass = TTovaContact* (*)();

// The class reference of T (TTovaContact or a descendant).
template <class T>
TTovaContact* CreateTovaContactOf() {
  return new T();
}

class TTovaContactTree : public TPersistent {
public:
  TTovaContactTree() = default;
  TTovaContactTree(const TTovaContactTree&) = delete;
  TTovaContactTree& operator=(const TTovaContactTree&) = delete;
  ~TTovaContactTree() override;

  // Unlinks every record, empties All and Roots and releases the tree's references (records
  // nobody else holds are freed).
  void Clear();
  // Links Contact under Parent (appended to its Children) or, without a parent, appends it to
  // Roots; then to All, and the tree takes one reference to it. A record already linked under
  // another company leaves that company first.
  void AddContact(TTovaContact* Contact, TTovaContact* Parent);
  // A new record of RecordClass, added with AddContact.
  TTovaContact* NewContact(TTovaContact* Parent);
  // All at the 0-based Index; list index error outside it.
  TTovaContact* GetContact(int Index) const;
  int Count() const { return static_cast<int>(All.size()); }
  // Appends each root, in order, followed by its Children in order (one level only).
  void GetOrderedList(std::vector<TTovaContact*>& List) const;

  std::vector<TInterfaceRef<IInterface>> Interfaces;  // one reference per record added
  std::vector<TTovaContact*> All;    // every record, in the order added
  std::vector<TTovaContact*> Roots;  // the records added without a parent
  // The class NewContact creates; an exporter sets its own contact class before the tree is
  // filled.
  TTovaContactClass RecordClass = &CreateTovaContactOf<TTovaContact>;
};

// Start-up step of this unit, after RegisterContactFields (which it makes sure of): appends
// the 43 exporter classes to the field registry. A second call adds nothing.
void RegisterTovaContactFields();

// The value of an exporter field id for Contact, with the company fields (48 to 57) taken
// from the record itself when it is a company, else from its Parent when that is a company.
// False with an empty value for an id the record does not serve.
bool GetContactFieldById(const TTovaContact* Contact, TTovaFieldID Id, std::string& Value);
