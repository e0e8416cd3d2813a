#pragma once
// The identities of Microsoft Outlook's object model that the Outlook target names: the
// application's ProgID and class id, the interface ids of the objects it reaches, Outlook's own
// numbers for folder and item kinds, and the member names it calls by late binding. Outlook
// does not run on Linux, so nothing is registered under these identities here; a test plugs a
// fake object model in under the ProgID.

#include <cstdint>

#include "platform/interfaces.h"

inline constexpr const char* OutlookApplicationProgID = "Outlook.Application";

// Outlook's application class.
// {0006F03A-0000-0000-C000-000000000046}
inline constexpr TGUID CLSID_OutlookApplication = {0x0006F03Au, 0x0000u, 0x0000u,
                                                   {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};
// _Application {00063001-0000-0000-C000-000000000046}
inline constexpr TGUID IID_Outlook_Application = {0x00063001u, 0x0000u, 0x0000u,
                                                  {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};
// _NameSpace {00063002-0000-0000-C000-000000000046}
inline constexpr TGUID IID_Outlook_NameSpace = {0x00063002u, 0x0000u, 0x0000u,
                                                {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};
// MAPIFolder {00063006-0000-0000-C000-000000000046}
inline constexpr TGUID IID_Outlook_MAPIFolder = {0x00063006u, 0x0000u, 0x0000u,
                                                 {0xC0u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x00u, 0x46u}};

// The folder kind of contact folders (GetDefaultFolder, Folders.Add).
inline constexpr int32_t olFolderContacts = 10;
// The item kind of a contact (Items.Add) and a folder's DefaultItemType for contact folders.
inline constexpr int32_t olContactItem = 2;
// A folder's DefaultItemType for post folders.
inline constexpr int32_t olPostItem = 6;
// Values of an object's Class.
inline constexpr int32_t olFolder = 2;
inline constexpr int32_t olContact = 40;
// Values of a contact's Gender.
inline constexpr int32_t olFemale = 1;
inline constexpr int32_t olMale = 2;

// The namespace the target opens.
inline constexpr const char* OutlookMAPINamespace = "MAPI";

// Members called by name.
namespace outlookmember {
inline constexpr const char* GetNamespace = "GetNamespace";
inline constexpr const char* GetDefaultFolder = "GetDefaultFolder";
inline constexpr const char* Class = "Class";
inline constexpr const char* DefaultItemType = "DefaultItemType";
inline constexpr const char* FolderPath = "FolderPath";
inline constexpr const char* Items = "Items";
inline constexpr const char* Folders = "Folders";
inline constexpr const char* Item = "Item";
inline constexpr const char* Count = "Count";
inline constexpr const char* Add = "Add";
inline constexpr const char* Save = "Save";
}  // namespace outlookmember
