#pragma once
// MaxHire's import object "MaxHireAuto.ImportData" as the MaxHire target sees it: called
// late-bound by name (Connect, DataSource, ImportData), except for the hand-over of the rows,
// which goes through the seventh method of its interface and takes the recordset's ADO
// interface. MaxHire does not run on Linux; tests register an object of their own under the
// class name.

#include "platform/ado/adodbrecordset.h"
#include "platform/automation/dispatch.h"

inline constexpr char MaxHireImportProgID[] = "MaxHireAuto.ImportData";

// {0A4801E0-32F5-44A3-A248-5F1332910A74}
inline constexpr TGUID IID_IMaxHireImportData = {0x0A4801E0u, 0x32F5u, 0x44A3u,
                                                 {0xA2u, 0x48u, 0x5Fu, 0x13u, 0x32u, 0x91u, 0x0Au, 0x74u}};

class IMaxHireImportData : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IMaxHireImportData;

  // The interface's methods in their order; only the seventh is called through it.
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual int32_t Get_DataSource() = 0;
  virtual void Set_DataSource(int32_t Value) = 0;
  virtual bool ImportData() = 0;
  virtual bool Get_Connected() = 0;
  // Takes the rows to import; a failure code when they cannot be taken.
  virtual HRESULT Set_Recordset(ado::IADORecordset* Recordset) = 0;

protected:
  ~IMaxHireImportData() = default;
};
