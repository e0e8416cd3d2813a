#pragma once
// The rows of a query through the program's own ADO layer, as tests compare them: one text per
// row, "|" between the columns, "-" for a null.

#include <string>
#include <vector>

namespace testsupport {

// Opens a connection with the string, runs the query and closes the connection again.
std::vector<std::string> AdoQueryRows(const std::string& ConnectionString, const std::string& Sql);

}  // namespace testsupport
