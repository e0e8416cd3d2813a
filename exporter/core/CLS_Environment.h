#pragma once
// Environment: the automation object through which a client asks about the exporter's
// environment. No query is answered in this build: every command gives an empty text.

#include <string>
#include <string_view>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace XELT {

inline constexpr TGUID IID_IEnvironment = GUIDFromText("{2F926FE0-2263-4F50-8EFF-598F89103C42}");
inline constexpr TGUID CLSID_Environment = GUIDFromText("{334A6EF9-177E-4F7A-9B7B-D4D96316C70A}");

namespace DispIdEnvironment {
inline constexpr DISPID Command = 202;
}

class IEnvironment : public virtual IDispatch {
public:
  static constexpr const TGUID& InterfaceID = IID_IEnvironment;
  virtual std::string Command(std::string_view Name, std::string_view Value) = 0;

protected:
  ~IEnvironment() = default;
};

extern const TDispInterface DispIntf_IEnvironment;

}  // namespace XELT

class TEnvironment : public TAutoIntfObject, public virtual XELT::IEnvironment {
public:
  TEnvironment();
  std::string Command(std::string_view Name, std::string_view Value) override;
};
