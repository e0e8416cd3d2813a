#pragma once
// A text field for records that carry many texts of which most stay empty: one pointer wide
// (a std::string is four), holding its text on the heap only when it is not empty. It reads as
// a const std::string& or a std::string_view and is written by assignment, so a record can
// swap its plain string members for it without its users changing.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class TCompactText {
public:
  TCompactText() noexcept = default;
  TCompactText(std::string_view Value) { Assign(Value); }
  TCompactText(const char* Value) { Assign(Value ? std::string_view(Value) : std::string_view()); }
  TCompactText(const std::string& Value) { Assign(Value); }
  TCompactText(std::string&& Value) { Assign(std::move(Value)); }
  TCompactText(const TCompactText& Other) { Assign(Other.Str()); }
  TCompactText(TCompactText&& Other) noexcept = default;
  ~TCompactText() = default;

  TCompactText& operator=(const TCompactText& Other) {
    if (this != &Other) Assign(Other.Str());
    return *this;
  }
  TCompactText& operator=(TCompactText&& Other) noexcept = default;
  TCompactText& operator=(std::string_view Value) {
    Assign(Value);
    return *this;
  }
  TCompactText& operator=(const char* Value) {
    Assign(Value ? std::string_view(Value) : std::string_view());
    return *this;
  }
  TCompactText& operator=(const std::string& Value) {
    Assign(Value);
    return *this;
  }
  TCompactText& operator=(std::string&& Value) {
    Assign(std::move(Value));
    return *this;
  }
  TCompactText& operator+=(std::string_view Value);

  // The text; one shared empty string while there is none.
  const std::string& Str() const { return FText ? *FText : EmptyText(); }
  operator const std::string&() const { return Str(); }
  operator std::string_view() const { return Str(); }

  bool empty() const { return !FText; }
  std::size_t size() const { return FText ? FText->size() : 0; }
  std::size_t length() const { return size(); }
  const char* c_str() const { return Str().c_str(); }
  const char* data() const { return Str().data(); }
  // Lets go of the text's memory, too.
  void clear() noexcept { FText.reset(); }
  std::string::const_iterator begin() const { return Str().begin(); }
  std::string::const_iterator end() const { return Str().end(); }
  std::size_t find(std::string_view Part, std::size_t From = 0) const { return Str().find(Part, From); }
  std::size_t find(char Part, std::size_t From = 0) const { return Str().find(Part, From); }
  std::string substr(std::size_t From = 0, std::size_t Count = std::string::npos) const {
    return Str().substr(From, Count);
  }
  char operator[](std::size_t Index) const { return Str()[Index]; }

  friend bool operator==(const TCompactText& A, std::string_view B) { return std::string_view(A.Str()) == B; }
  friend bool operator==(const TCompactText& A, const TCompactText& B) { return A.Str() == B.Str(); }
  friend bool operator==(const TCompactText& A, const char* B) { return A.Str() == std::string_view(B); }
  friend bool operator==(const TCompactText& A, const std::string& B) { return A.Str() == B; }
  friend std::string operator+(const TCompactText& A, std::string_view B) { return Join(A.Str(), B); }
  friend std::string operator+(std::string_view A, const TCompactText& B) { return Join(A, B.Str()); }
  friend std::string operator+(const TCompactText& A, const char* B) { return Join(A.Str(), B); }
  friend std::string operator+(const char* A, const TCompactText& B) { return Join(A, B.Str()); }
  friend std::string operator+(const TCompactText& A, const std::string& B) { return Join(A.Str(), B); }
  friend std::string operator+(const std::string& A, const TCompactText& B) { return Join(A, B.Str()); }
  friend std::string operator+(const TCompactText& A, const TCompactText& B) { return Join(A.Str(), B.Str()); }
  friend std::string operator+(const TCompactText& A, char B) { return Join(A.Str(), std::string_view(&B, 1)); }
  friend std::ostream& operator<<(std::ostream& Out, const TCompactText& Text) { return Out << Text.Str(); }

private:
  static const std::string& EmptyText();
  static std::string Join(std::string_view A, std::string_view B);
  void Assign(std::string_view Value);
  void Assign(std::string&& Value);

  // Null exactly when the text is empty.
  std::unique_ptr<std::string> FText;
};
