#pragma once
// Test ground for the Orvant target: the data folders of both generations with their tables made
// by the test, Orvant's registry entries in the scratch registry. Plain SQL, the refresh
// listener and the runtime folder are those of the Tamrin tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TamrinTables.h"
#include "exporter/targets/recruiting/Tova_Orvant.h"
#include "platform/registry.h"
#include "testing/support/os_test_helpers.h"

namespace orvanttest {

inline constexpr char PlanFolderFields[] = "DBID,AUTOINC,0,0;PARENT_ID,INTEGER,0,0;FOLDER,CHARACTER,100,0;";
inline constexpr char FolderFields[] =
    "DBID,AUTOINC,0,0;PARENT_ID,INTEGER,0,0;FOLDER,CHARACTER,100,0;TS_CREATED,TIMESTAMP,0,0;";
inline constexpr char PlanFields[] =
    "DBID,AUTOINC,0,0;FOLDER_ID,INTEGER,0,0;COMPANY,CHARACTER,120,0;WWW,CHARACTER,120,0;SIC,CHARACTER,20,0;"
    "ADDRESS,CHARACTER,120,0;CITY,CHARACTER,60,0;STATE,CHARACTER,30,0;ZIP,CHARACTER,20,0;EMAIL,CHARACTER,80,0;"
    "PHONE,CHARACTER,40,0;";
inline constexpr char CompanyFields[] =
    "DBID,AUTOINC,0,0;FOLDER_ID,INTEGER,0,0;COMPANY,CHARACTER,120,0;WWW,CHARACTER,120,0;SIC,CHARACTER,20,0;"
    "NAICS,CHARACTER,20,0;TICKER,CHARACTER,20,0;EMPLOYEES,CHARACTER,20,0;REVENUE,CHARACTER,30,0;"
    "FOUNDED,CHARACTER,10,0;INDUSTRY,CHARACTER,60,0;DUNS,CHARACTER,20,0;ADDRESS,CHARACTER,120,0;"
    "CITY,CHARACTER,60,0;STATE,CHARACTER,30,0;ZIP,CHARACTER,20,0;COUNTRY,CHARACTER,40,0;PHONE,CHARACTER,40,0;";
inline constexpr char ContactFields[] =
    "DBID,AUTOINC,0,0;TITLE,CHARACTER,80,0;CONTEXT,CHARACTER,80,0;NAME_PRE,CHARACTER,20,0;"
    "NAME_FIRST,CHARACTER,40,0;NAME_MIDDLE,CHARACTER,40,0;NAME_LAST,CHARACTER,40,0;NAME_POST,CHARACTER,20,0;"
    "SCORE,INTEGER,0,0;BIO_ID,INTEGER,0,0;CITIES,CHARACTER,60,0;STATE,CHARACTER,30,0;COUNTRY,CHARACTER,40,0;"
    "EMAIL,CHARACTER,80,0;EMAIL2,CHARACTER,80,0;PHONE,CHARACTER,40,0;PHONE_TYPE,CHARACTER,1,0;"
    "PHONE2,CHARACTER,40,0;PHONE2_TYPE,CHARACTER,1,0;COMPANY_ID,INTEGER,0,0;";
inline constexpr char BioFields[] = "DBID,AUTOINC,0,0;NAME,CHARACTER,120,0;BIO,MEMO,0,0;COMPANY_ID,INTEGER,0,0;";

// The folders of an installation made by the test: Orvant 2's program folder (its data folder
// below it), Orvant 3's data folder.
class TOrvantInstall {
public:
  ostest::TempDir Dir;
  std::string Program2 = Dir / "Orvant2/velmora.exe";
  std::string Data2 = Dir / "Orvant2/data/velmora";
  std::string Data3 = Dir / "Orvant3 Data";

  // Orvant 2's tables PLAN_FOLDER and PLAN.
  void MakeOrvant2() {
    std::filesystem::create_directories(Data2);
    tamrintest::CreateTable(Data2, "PLAN_FOLDER", PlanFolderFields);
    tamrintest::CreateTable(Data2, "PLAN", PlanFields);
  }
  // Orvant 3's tables FOLDER, COMPANY, CONTACT and BIO.
  void MakeOrvant3() {
    std::filesystem::create_directories(Data3);
    tamrintest::CreateTable(Data3, "FOLDER", FolderFields);
    tamrintest::CreateTable(Data3, "COMPANY", CompanyFields);
    tamrintest::CreateTable(Data3, "CONTACT", ContactFields);
    tamrintest::CreateTable(Data3, "BIO", BioFields);
  }
  std::string File2(const std::string& Table) const { return Data2 + "/" + Table + ".adt"; }
  std::string File3(const std::string& Table) const { return Data3 + "/" + Table + ".adt"; }
};

// The user's values "exe" (Orvant 2) and "DataUser" (Orvant 3), each when given; the keys
// are removed first. Forget removes them.
inline void RegisterOrvant(const std::string* Exe, const std::string* DataUser) {
  TRegistry user;
  user.DeleteKey(Orvant2UserKey);
  user.DeleteKey(Orvant3UserKey);
  if (Exe) {
    ASSERT_TRUE(user.OpenKey(Orvant2UserKey, true));
    user.WriteString(Orvant2ProgramValue, *Exe);
    user.CloseKey();
  }
  if (DataUser) {
    ASSERT_TRUE(user.OpenKey(Orvant3UserKey, true));
    user.WriteString(Orvant3DataFolderValue, *DataUser);
    user.CloseKey();
  }
}
inline void ForgetOrvant() { RegisterOrvant(nullptr, nullptr); }

}  // namespace orvanttest
