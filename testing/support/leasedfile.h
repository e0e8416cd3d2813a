#pragma once
// A file that another program holds, as an office program or a file server keeps a document:
// the test takes a read lease on it, so that an open of the file for writing, from any thread
// of any process, waits until Release (or until the kernel's lease-break time, 45 s unless set
// otherwise, has passed). The lease sends no signal to the test (it has no owner).

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class TLeasedFile {
public:
  // The file must exist and be the test's own.
  explicit TLeasedFile(const std::string& Path) {
    FFd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0) return;
    if (fcntl(FFd, F_SETLEASE, F_RDLCK) != 0) {
      Release();
      return;
    }
    fcntl(FFd, F_SETOWN, 0);
  }
  ~TLeasedFile() { Release(); }
  TLeasedFile(const TLeasedFile&) = delete;
  TLeasedFile& operator=(const TLeasedFile&) = delete;

  // Whether the lease was taken (the file system may not offer leases).
  bool Held() const { return FFd >= 0; }
  // Whether the file system under Path offers leases at all (taken and let go at once), so that
  // a test that needs one can say it does not apply here instead of failing.
  static bool Offered(const std::string& Path) { return TLeasedFile(Path).Held(); }
  // True once an open waits for the lease to end.
  bool Waited() const { return FFd >= 0 && fcntl(FFd, F_GETLEASE) == F_UNLCK; }
  // Lets the waiting open go on.
  void Release() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

private:
  int FFd = -1;
};

}  // namespace testsupport
