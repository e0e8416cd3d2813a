#pragma once
// ContactExport3: a ContactExport2 that can also take its contacts from an ExportBuffer the
// client filled beforehand. Its events interface has no members, so it sends no events and its
// wizards run without the callback timer.

#include "exporter/core/CLS_ContactExport2.h"

namespace XELT {

class IExportBuffer;

inline constexpr TGUID IID_IContactExport3 = GUIDFromText("{878E800F-D3F9-46F4-851A-389D51B8D838}");
inline constexpr TGUID DIID_IContactExport3Events = GUIDFromText("{E80BF863-8D93-4AF5-99BC-873F3B7F3A79}");
inline constexpr TGUID CLSID_ContactExport3 = GUIDFromText("{99ED46F0-B7F4-438B-A25A-92162DD90E73}");

namespace DispIdContactExport3 {
inline constexpr DISPID LoadFromBuffer = 401;
}

class IContactExport3 : public virtual IContactExport2 {
public:
  static constexpr const TGUID& InterfaceID = IID_IContactExport3;
  virtual void LoadFromBuffer(TInterfaceRef<IExportBuffer> Buffer) = 0;

protected:
  ~IContactExport3() = default;
};

extern const TDispInterface DispIntf_IContactExport3;
// The events interface: no members.
extern const TDispInterface DispIntf_IContactExport3Events;

}  // namespace XELT

class TContactExport3 : public TContactExport2, public virtual XELT::IContactExport3 {
public:
  TContactExport3();
  // The buffer's contacts become the input of the next run; the buffer is read when the run
  // fills its tree.
  void LoadFromBuffer(TInterfaceRef<XELT::IExportBuffer> Buffer) override;
};
