/*
 * Each method looks up the main data module's contacts table again through Table(), which throws
 * when there is none, and passes cursor moves straight to it. Every list object therefore moves
 * the one cursor the grid shows. Writes go through WriteRecord, which starts an edit, append or
 * insert, fills the row from the client's record, and then posts or cancels. Bookmarks are small
 * ids mapped to table bookmarks and numbered from 1 by FLastBookmark; an id that is not in the map
 * is ignored.
 */
#include "capture/app/automation/CLS_ContactList.h"

#include "capture/app/MainDMIntf.h"

using namespace Lumivox;

TContactList::TContactList()
    : TLumivoxAutoObject(DispIntf_IContactList, "Lumivox.ContactList", &DispIntf_IContactListEvents) {}

memtable::TMemTable& TContactList::Table() {
  memtable::TMemTable* table = RequireMainDataModule().GetContactsTable();
  if (!table) throw ELumivoxApp("The contacts table is not available");
  return *table;
}

int32_t TContactList::Get_RecordCount() { return Table().RecordCount(); }
int32_t TContactList::Get_RecordNumber() { return Table().RecNo(); }
void TContactList::Set_RecordNumber(int32_t Value) { Table().SetRecNo(Value); }
void TContactList::MoveFirst() { Table().First(); }
void TContactList::MoveNext() { Table().Next(); }
void TContactList::MovePrev() { Table().Prior(); }
void TContactList::MoveLast() { Table().Last(); }
bool TContactList::Get_IsEOF() { return Table().Eof(); }
bool TContactList::Get_IsBOF() { return Table().Bof(); }
bool TContactList::Get_IsEmpty() { return Table().IsEmpty(); }

// Start is a member pointer to Edit, Append or Insert, so the four public writers share one
// fill-post-cancel path and differ only in how the row is opened and whether it merges.
void TContactList::WriteRecord(void (memtable::TMemTable::*Start)(), IContactRecord* Contact, bool Merge) {
  memtable::TMemTable& table = Table();
  IMainDataModule& dm = RequireMainDataModule();
  (table.*Start)();
  try {
    // Merging goes through the data module's merge path into the opened row; otherwise the row is
    // set wholly from the record.
    if (Merge)
      dm.MergeRecordFromContactRecord(Contact);
    else
      dm.SetRecordFromContactRecord(Contact);
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

namespace {
IContactRecord* Required(const TInterfaceRef<IContactRecord>& Contact) {
  // A null record fails as an interface cast error before the table is opened for writing.
  if (!Contact) throw EIntfCastError();
  return Contact.Get();
}
}  // namespace

void TContactList::ReplaceCurrent(TInterfaceRef<IContactRecord> Contact) {
  WriteRecord(&memtable::TMemTable::Edit, Required(Contact), false);
}
void TContactList::Append(TInterfaceRef<IContactRecord> Contact) {
  WriteRecord(&memtable::TMemTable::Append, Required(Contact), false);
}
void TContactList::Insert(TInterfaceRef<IContactRecord> Contact) {
  WriteRecord(&memtable::TMemTable::Insert, Required(Contact), false);
}
void TContactList::MergeCurrent(TInterfaceRef<IContactRecord> Contact) {
  WriteRecord(&memtable::TMemTable::Edit, Required(Contact), true);
}

void TContactList::DeleteCurrent() {
  memtable::TMemTable& table = Table();
  // With an empty table, or the cursor past either end, there is no current row, so the call does
  // nothing instead of failing.
  if (!table.Bof() && !table.Eof()) table.Delete();
}

void TContactList::Clear() { RequireMainDataModule().ClearRecords(); }

void TContactList::LoadCurrent(TInterfaceRef<IContactRecord> Contact) {
  IContactRecord* record = Required(Contact);
  memtable::TMemTable& table = Table();
  // With no current row, the client's record is cleared rather than left holding earlier values.
  if (table.Bof() || table.Eof()) {
    record->Clear();
    return;
  }
  RequireMainDataModule().GetContactRecordFromRecord(record);
}

int32_t TContactList::GetBookmark() {
  const memtable::TBookmark mark = Table().GetBookmark();
  // Ids start at 1 and each call takes the next one, so two calls for the same row still return
  // two ids that must each be freed.
  const int32_t id = ++FLastBookmark;
  FBookmarks.emplace(id, mark);
  return id;
}

void TContactList::FreeBookmark(int32_t Bookmark) { FBookmarks.erase(Bookmark); }

void TContactList::GotoBookmark(int32_t Bookmark) {
  auto found = FBookmarks.find(Bookmark);
  if (found == FBookmarks.end()) return;
  memtable::TMemTable& table = Table();
  // A mark whose row is gone is skipped, and the cursor stays where it was.
  if (table.BookmarkValid(found->second)) table.GotoBookmark(found->second);
}

bool TContactList::BookmarkValid(int32_t Bookmark) {
  auto found = FBookmarks.find(Bookmark);
  return found != FBookmarks.end() && Table().BookmarkValid(found->second);
}
