/*
 * Opens the current user's settings key read-only and parses one integer value with a zero
 * default, turning any exception into false.
 */
#include "capture/app/InstanceControl.h"

#include "components/records/zanRegPaths.h"
#include "components/base/text/kvrStrUtils.h"
#include "platform/registry.h"

bool ReadAutoMinimizeSetting() {
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(GetAppRegKeySettings()) || !reg.ValueExists("autominimize")) return false;
    return StrToIntDef(reg.ReadString("autominimize"), 0) > 0;
  } catch (...) {
    return false;
  }
}
