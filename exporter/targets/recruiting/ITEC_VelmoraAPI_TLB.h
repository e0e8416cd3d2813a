#pragma once
// ITRIS's integration component as the ITRIS target sees it: the creator class CoXelt and its
// interface IXelt, whose seven methods follow those of IDispatch. Each method reports failure
// through its result code. The component does not exist on Linux; tests register an object of
// their own under the class id.

#include <cstdint>
#include <string>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

// The component's class, its default interface and IXelt.
inline constexpr TGUID CLASS_CoXelt = GUIDFromText("{E2588D90-1027-35D3-9A0B-34F371F0EF3B}");
inline constexpr TGUID IID_XeltDefault = GUIDFromText("{5C253AFA-301A-3D28-B2CB-A30731E43443}");
inline constexpr TGUID IID_IXelt = GUIDFromText("{27EC022E-F9B9-3035-A70B-EA78CC6EDBD4}");

class IXelt : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IXelt;

  // Starts a new record.
  virtual HRESULT Init() = 0;
  // Stores the record; Result is its reference.
  virtual HRESULT Push(std::string& Result) = 0;
  virtual HRESULT IsFieldSupported(const std::string& FieldName, int16_t& Supported) = 0;
  virtual HRESULT AddFieldValue(const std::string& FieldName, const std::string& Value) = 0;
  // Logs in with the values given as SERVER_NAME, DATABASE_NAME, USER_NAME and PASSWORD.
  virtual HRESULT Connect(int16_t& Success) = 0;
  virtual HRESULT Disconnect() = 0;
  // The reason of the last failure.
  virtual HRESULT GetErrorText(std::string& Text) = 0;

protected:
  ~IXelt() = default;
};

// The creator: a new object of the class asked for its default interface. EOleSysError when
// the class is not registered or lacks that interface.
class CoXelt {
public:
  static TInterfaceRef<IDispatch> Create();
};
