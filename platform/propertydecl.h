#pragma once
// Declares the read and the write of one property of an abstract interface: Get_Name and
// Set_Name, as the type libraries and adapters name them. Text is read as std::string and
// written as std::string_view; any other type is read and written as itself.

#include <string>
#include <string_view>

#define VELMORA_TEXT_PROPERTY(Name)     \
  virtual std::string Get_##Name() = 0; \
  virtual void Set_##Name(std::string_view Value) = 0;

#define VELMORA_VALUE_PROPERTY(Type, Name) \
  virtual Type Get_##Name() = 0;           \
  virtual void Set_##Name(Type Value) = 0;
