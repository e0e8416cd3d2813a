#pragma once
// The tests of the targets that write a Jet (Access) file database reach a SQLite file in its
// place: the data-access layer's provider setting for "Microsoft.Jet.OLEDB.4.0" names it a file
// provider served by the SQLite ODBC driver, as no Jet engine exists here.

#include <string>

#include <gtest/gtest.h>

#include "platform/registry.h"

namespace jetonsqlite {

inline constexpr const char* ProvidersKey = "Software\\Velmora Technologies\\Database Providers";

// Writes the setting in the registry of the test.
inline void MapJetToSqlite() {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(std::string(ProvidersKey) + "\\Microsoft.Jet.OLEDB.4.0", true));
  reg.WriteString("Kind", "File");
  reg.WriteString("Driver", "SQLite3");
}

// Removes every provider setting again.
inline void ForgetProviderSettings() {
  TRegistry reg;
  reg.DeleteKey(ProvidersKey);
}

}  // namespace jetonsqlite
