/*
 * Adapts the IEnumVARIANT held by a _NewEnum result to the IScriptEnumWalk that a script's
 * Enumerator uses. Each Next call fetches one item, and any failing HRESULT is turned into
 * EOleSysError.
 */
#include "platform/script/scriptenum.h"

#include "platform/automation/enumvariant.h"

namespace {

class TEnumVariantWalk : public IScriptEnumWalk {
public:
  explicit TEnumVariantWalk(TInterfaceRef<IEnumVARIANT> Enum) : FEnum(std::move(Enum)) {}

  bool Next(Variant& Item) override {
    Variant item;
    uint32_t fetched = 0;
    const HRESULT hr = FEnum->Next(1, &item, &fetched);
    if (hr < 0) throw EOleSysError(OleSysErrorMessage(hr), hr);
    // A successful call that fetched nothing marks the end; Item is left as it was.
    if (fetched == 0) return false;
    Item = std::move(item);
    return true;
  }
  void Reset() override {
    const HRESULT hr = FEnum->Reset();
    if (hr < 0) throw EOleSysError(OleSysErrorMessage(hr), hr);
  }

private:
  TInterfaceRef<IEnumVARIANT> FEnum;
};

}  // namespace

std::unique_ptr<IScriptEnumWalk> OpenScriptEnumWalk(const Variant& Enum) {
  TInterfaceRef<IEnumVARIANT> e = EnumVariantOf(Enum);
  if (!e) return nullptr;
  return std::make_unique<TEnumVariantWalk>(std::move(e));
}
