// The writer's row tables for the SalesLogix stand-in, apart from the tests: the row headers
// and the exporter's contact record name some of the same things.
#include "crmwriter/tests/SlxRowTesting.h"

namespace slxtarget {

std::string StandInRowTablesSql() { return slxtest::RowTablesSql(); }

}  // namespace slxtarget
