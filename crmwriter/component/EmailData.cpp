/*
 * An EmailData counts itself among the library's live objects from construction to destruction, so
 * while one exists DllCanUnloadNow answers S_FALSE.
 */
#include "crmwriter/component/EmailData.h"

#include "crmwriter/component/DravikObjects.h"

namespace Dravik {

EmailData::EmailData() : TAutoIntfObject(EmailDataDispInterface) { DravikObjectMade(); }

EmailData::~EmailData() { DravikObjectFreed(); }

std::string EmailData::IsValidEmail(std::string_view Text) {
  const size_t at = Text.find('@');
  // "a@b" is kept; "@b" and "ab" give the empty text.
  if (at == std::string_view::npos || at == 0) return std::string();
  return std::string(Text);
}

}  // namespace Dravik
