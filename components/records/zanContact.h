#pragma once
// The capture side's contact record and the owning list contacts travel in: the parsers fill
// them, the capture engine merges duplicates with them, the grid, the snapshot files and the
// automation objects are written from them. A record converts to and from the name parser's
// TixoContact.
//
// Strings are single-byte with 1-based positions; an empty string is no value. A text is blank
// when it is empty after trimming the bytes up to and including the space.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/records/ixoParserTypes.h"
#include "components/records/kvrVenues.h"
#include "components/base/containers/kvrObjectLists.h"

// One phone number with its kind (0..6 of zanPhoneTypes).
struct TzanPhoneNumber {
  std::string Text;
  uint8_t PhoneType = 0;
};

// One phone slot of a contact, an object of its own so that automation can hand out a stable
// object per slot.
class TPhoneNumberObjectWrapper : public TObject {
public:
  TzanPhoneNumber Phone;
};

// The comparison outcomes of the automation type library.
enum ContactCompareResult {
  lvContactsNotEqual = 0,
  lvContactsEqual = 1,
  lvContactIsSuperset = 2,
  lvContactIsSubset = 3,
};

// Bits of TzanContact::GetFilledFields.
enum : uint16_t {
  ffLastName = 1 << 0,
  ffJobTitle = 1 << 1,
  ffDepartment = 1 << 2,
  ffCompany = 1 << 3,
  ffEmail = 1 << 4,
  ffAddress1 = 1 << 5,
  ffAddress2 = 1 << 6,
  ffCity = 1 << 7,
  ffState = 1 << 8,
  ffZip = 1 << 9,
  ffCountry = 1 << 10,
  ffPhone = 1 << 11,
  ffWebsite = 1 << 12,
};

constexpr int MaxContactPhones = 6;

// Text followed by " (fax)", " (cell)", " (work)", " (pager)", " (vmail)" or " (home)" for
// kinds 1 to 6; nothing for any other kind.
std::string PhoneNumberDisplayText(const TzanPhoneNumber& Phone);
void SetPhoneNumberRecord(std::string_view Text, uint8_t Kind, TzanPhoneNumber& Phone);

class TzanContactList;

class TzanContact : public TPersistent {
public:
  TzanContact();
  ~TzanContact() override;
  TzanContact(const TzanContact&) = delete;
  TzanContact& operator=(const TzanContact&) = delete;

  VELMORA_NEW_INSTANCE(TzanContact)

  // From a TixoContact: AssignFromParserContact. From a TzanContact: a full copy (its AssignTo).
  void Assign(const TPersistent* Source) override;
  // Name, JobTitle, Email, the one phone and SourceUrl from the parser contact; the other
  // fields the parser does not fill are emptied and the sub-contacts cleared, while City,
  // Country, both name/value lists and the venues keep their values.
  void AssignFromParserContact(const TixoContact& Source);

  // Phones: at most six; a seventh is dropped without notice. A slot at or above the count
  // keeps what it last held, and the operations that address a slot by index see it.
  int PhoneCount() const { return FPhoneCount; }
  void AddPhone(std::string_view Text, uint8_t Kind);
  void AddPhoneNumber(const TzanPhoneNumber& Phone);
  // Takes the next slot into use (when one is free) and answers the last slot in use; the
  // caller fills it through GetPhoneObject.
  int ReservePhone();
  void ClearPhones() { FPhoneCount = 0; }
  // The slot objects behind Index move down, the removed one goes behind the last in use. An
  // Index outside 0..count-1 does nothing.
  void DeletePhone(int Index);
  // Index clamped to 0..5, in use or not.
  const TzanPhoneNumber& GetPhone(int Index) const;
  const std::string& GetPhoneText(int Index) const { return GetPhone(Index).Text; }
  uint8_t GetPhoneType(int Index) const { return GetPhone(Index).PhoneType; }
  // Index clamped to 0..5.
  TPhoneNumberObjectWrapper* GetPhoneObject(int Index) const;
  // Index outside 0..5 does nothing; the count stays.
  void SetPhoneText(int Index, std::string_view Text);
  // The other's count and the records of all six slots.
  void CopyPhones(const TzanContact& Other);
  // The display texts of the phones in use, in slot order, with no separator.
  std::string GetPhonesText() const;

  // Empties every text and the name, the phone count (the slots keep their records), both
  // name/value lists, the venues and the sub-contacts.
  void Clear();
  ContactCompareResult Compare(const TzanContact& Other) const;
  bool IsSameContact(const TzanContact& Other) const {
    return Compare(Other) == lvContactsEqual;
  }
  uint16_t GetFilledFields() const;
  // Any address field not empty (untrimmed).
  bool HasAddress() const;
  // Fills the blank fields of this contact from Other and takes Other's phones that it lacks.
  void MergeFrom(const TzanContact& Other);

  TixoParserName Name;
  std::string JobTitle;
  std::string Department;
  std::string Company;
  std::string Email;
  std::string Address1;
  std::string Address2;
  std::string City;
  std::string State;
  std::string Zip;
  std::string Country;
  std::string Website;
  std::string Context;      // the stretch of the document the contact was read from
  std::string ContextPost;  // the text just after it
  std::string ContextPre;   // the text just before it
  std::string Extra;
  std::string SourceUrl;
  std::string Website2;
  std::string Website3;
  std::unique_ptr<TzanContactList> SubContacts;
  TNameValueList CustomFieldValues;  // by custom-field key
  TNameValueList DynamicFields;      // label/value pairs found in the text, names ignoring case
  TVenueList VenueList;

protected:
  // Into a TzanContact: a full copy, sub-contacts deep. Into a TixoContact: name, JobTitle,
  // Email, SourceUrl and the first phone.
  void AssignTo(TPersistent* Dest) const override;

private:
  void CopyInto(TzanContact& Dest) const;

  int FPhoneCount = 0;
  std::array<std::unique_ptr<TPhoneNumberObjectWrapper>, MaxContactPhones> FPhoneSlots;
};

// Last name, then first name, then company, each by exact bytes: <0, 0 or >0.
int CompareContactsByName(const TzanContact& A, const TzanContact& B);

using TzanContactCompare = std::function<int(const TzanContact&, const TzanContact&)>;

// Owning list of contacts. An entry may be null.
class TzanContactList : public TPersistent {
public:
  TzanContactList() = default;
  ~TzanContactList() override;
  TzanContactList(const TzanContactList&) = delete;
  TzanContactList& operator=(const TzanContactList&) = delete;

  VELMORA_NEW_INSTANCE(TzanContactList)

  virtual TzanContact* GetItem(int Index) const;
  virtual int GetCount() const;
  // Frees the item at Index and stores Item there; an Index equal to the count appends.
  virtual void SetItem(int Index, std::unique_ptr<TzanContact> Item);
  virtual int Add(std::unique_ptr<TzanContact> Item);
  // A new contact, appended; the list owns it.
  virtual TzanContact* AddNew();
  // Deletes the items from the last to the first.
  virtual void Clear();
  virtual void Delete(int Index);
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(const TzanContact* Item) const;
  // Index may be the count, which appends.
  virtual void Insert(int Index, std::unique_ptr<TzanContact> Item);
  virtual void Move(int CurIndex, int NewIndex);

  TzanContact* Items(int Index) const { return GetItem(Index); }
  int Count() const { return GetCount(); }

  // From a TixoContactList: AssignFromParserList. From a TzanContactList: a deep copy.
  void Assign(const TPersistent* Source) override;
  // Cleared, then one contact per parser contact, in order.
  void AssignFromParserList(const TixoContactList& Source);

  // Frees the last items until at most N (below 0: 0) remain; never adds. The count left.
  int SetCount(int N);
  // First contact whose company equals Text, both with blanks collapsed and ignoring case;
  // -1 when none.
  int IndexOfCompany(std::string_view Text) const;
  // Sorts in place by Compare (<0, 0, >0); null entries go last. Items that compare equal end
  // in no particular order. A comparison that throws leaves the list as it was.
  void Sort(const TzanContactCompare& Compare);

protected:
  // Into a TzanContactList: cleared, then a full copy of each contact in order. Into a
  // TixoContactList: cleared, then one parser contact per contact, filled as a contact's
  // AssignTo fills one.
  void AssignTo(TPersistent* Dest) const override;

private:
  std::vector<std::unique_ptr<TzanContact>> FItems;
};
