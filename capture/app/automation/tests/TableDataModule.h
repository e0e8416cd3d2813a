#pragma once
// The capture program's data module as the served classes' tests see it: only a contacts table.
// A record written into it (set or merged) goes to Write; everything else answers as a module
// without an engine, custom fields or user tags does.

#include <cstdint>
#include <memory>
#include <string>

#include "capture/app/MainDMIntf.h"
#include "platform/memtable/memtable.h"

class TTableDataModule : public IMainDataModule {
 public:
  Lumivox::ICaptureInfo* GetCaptureInfo() override { return nullptr; }
  TCaptureEngine* GetEngine() override { return nullptr; }
  memtable::TMemTable* GetContactsTable() override { return &Table; }
  TCustomFieldsManager* GetCustomFields() override { return nullptr; }
  void BeginTableUpdate() override {}
  void EndTableUpdate() override {}
  memtable::TField* GetTableField(int32_t) override { return nullptr; }
  void UpdateQuickFilterFlags(bool) override {}
  void SetRecordFromContactRecord(IInterface* Record) override { Write(Record); }
  void MergeRecordFromContactRecord(IInterface* Record) override { Write(Record); }
  void ClearRecords() override { Table.EmptyTable(); }
  int32_t GetHotKey() override { return 'C'; }
  void ShowProductWebPage() override {}
  std::shared_ptr<IUserTagValueDecoder> GetUserTagDecoder() override { return nullptr; }
  std::shared_ptr<IUserTagValueEncoder> GetUserTagEncoder() override { return nullptr; }
  void BeginCallerCapture() override {}
  std::string EndCallerCapture() override { return {}; }

  memtable::TMemTable Table;

 protected:
  virtual void Write(IInterface* Record) = 0;
};
