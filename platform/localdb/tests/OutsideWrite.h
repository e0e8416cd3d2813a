#pragma once
// What another program does to a table file behind the table layer's back: plain SQL on the
// SQLite file itself.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace localdbtest {

// Opens the file at Path, runs Sql on it and closes it again. Call under
// ASSERT_NO_FATAL_FAILURE.
inline void RunOutsideTheLayer(const std::string& Path, const char* Sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, Sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace localdbtest
