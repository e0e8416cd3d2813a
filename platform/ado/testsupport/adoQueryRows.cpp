/*
 * Opens a connection with the given string, runs one statement, and turns each row into one text,
 * then closes the connection. Columns are joined by "|" and a null is written as "-".
 */
#include "platform/ado/testsupport/adoQueryRows.h"

#include <memory>

#include "platform/ado/ado.h"

namespace testsupport {

std::vector<std::string> AdoQueryRows(const std::string& ConnectionString, const std::string& Sql) {
  ado::Connection c;
  c.Open(ConnectionString);
  std::unique_ptr<ado::Recordset> rs = c.Execute(Sql);
  std::vector<std::string> out;
  for (; !rs->Eof(); rs->MoveNext()) {
    std::string row;
    for (int i = 0; i < rs->Fields().Count(); i++) {
      const Variant& v = rs->Fields().Item(i).Value();
      // For a row of Lyon, null and 40 the text is "Lyon|-|40".
      row += (i ? "|" : "") + (v.IsNull() ? std::string("-") : v.AsString());
    }
    out.push_back(row);
  }
  c.Close();
  return out;
}

}  // namespace testsupport
