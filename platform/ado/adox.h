#pragma once
// The one catalog operation of ADOX the system calls: creating a new, empty database from a
// connection string. The provider named by the string creates it (provider.h); a provider name
// nothing serves fails as ADO does ("Provider cannot be found. It may not be properly
// installed."). What the database or driver reports is raised as an EOleException, with no
// password of the string in its text.

#include <string>

namespace ado {

class Catalog {
public:
  // Raises when the database exists already or cannot be made.
  void Create(const std::string& connectionString);
};

}  // namespace ado
