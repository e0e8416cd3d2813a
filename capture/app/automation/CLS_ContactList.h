#pragma once
// The served class ContactList: a cursor over the live contacts table behind the grid. It has
// no cursor of its own: every client's list moves the one the grid shows. Records go in and
// out through any object that answers the contact record's interface.
//
// Bookmarks handed to a client are ids into this object's own table of marks: another list's
// ids, or ids that were freed, do nothing. Releasing the list frees its marks.

#include <cstdint>
#include <map>

#include "capture/app/Lumivox_TLB.h"
#include "capture/app/automation/LumivoxServer.h"
#include "platform/memtable/memtable.h"

class TContactList : public TLumivoxAutoObject, public virtual Lumivox::IContactList {
 public:
  TContactList();

  bool Get_CanRead() override { return true; }
  int32_t Get_RecordCount() override;
  int32_t Get_RecordNumber() override;
  void Set_RecordNumber(int32_t Value) override;
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrev() override;
  void MoveLast() override;
  bool Get_IsEOF() override;
  bool Get_IsBOF() override;
  void ReplaceCurrent(TInterfaceRef<Lumivox::IContactRecord> Contact) override;
  void Append(TInterfaceRef<Lumivox::IContactRecord> Contact) override;
  void Insert(TInterfaceRef<Lumivox::IContactRecord> Contact) override;
  void DeleteCurrent() override;
  void Clear() override;
  void MergeCurrent(TInterfaceRef<Lumivox::IContactRecord> Contact) override;
  void LoadCurrent(TInterfaceRef<Lumivox::IContactRecord> Contact) override;
  int32_t GetBookmark() override;
  void FreeBookmark(int32_t Bookmark) override;
  void GotoBookmark(int32_t Bookmark) override;
  bool BookmarkValid(int32_t Bookmark) override;
  bool Get_IsEmpty() override;

  // Marks still handed out.
  size_t BookmarkCount() const { return FBookmarks.size(); }

 private:
  static memtable::TMemTable& Table();
  // Puts the current row into State by Start, writes the record into it and posts; a failure
  // of the write or the post cancels the edit, so the table is left as it was.
  void WriteRecord(void (memtable::TMemTable::*Start)(), Lumivox::IContactRecord* Contact, bool Merge);

  std::map<int32_t, memtable::TBookmark> FBookmarks;
  int32_t FLastBookmark = 0;
};
