/*
 * Keeps FText null exactly when the text is empty: an empty assignment frees the heap string,
 * while a non-empty one reuses the existing string or allocates one.
 */
#include "components/base/text/kvrCompactText.h"

// One function-local static that every empty instance returns.
const std::string& TCompactText::EmptyText() {
  static const std::string empty;
  return empty;
}

std::string TCompactText::Join(std::string_view A, std::string_view B) {
  std::string joined;
  // Reserves once, so the join allocates at most once.
  joined.reserve(A.size() + B.size());
  joined.append(A).append(B);
  return joined;
}

void TCompactText::Assign(std::string_view Value) {
  if (Value.empty())
    FText.reset();
  else if (FText)
    FText->assign(Value);
  else
    FText = std::make_unique<std::string>(Value);
}

void TCompactText::Assign(std::string&& Value) {
  if (Value.empty())
    FText.reset();
  else if (FText)
    *FText = std::move(Value);
  else
    FText = std::make_unique<std::string>(std::move(Value));
}

TCompactText& TCompactText::operator+=(std::string_view Value) {
  // Appending nothing leaves an empty text unallocated.
  if (Value.empty()) return *this;
  if (FText)
    FText->append(Value);
  else
    FText = std::make_unique<std::string>(Value);
  return *this;
}
