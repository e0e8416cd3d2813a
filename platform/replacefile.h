#pragma once
// Replacing a file's whole content in one step, for every file that holds a user's data: the
// new content goes to a file of its own in the same folder, which then takes the old file's
// place by a rename, so the old file stays whole until the new one is complete.
//
// The new file has no name while it is written (O_TMPFILE) and gets one beside the target only
// once it is complete, just before the rename; a process killed while writing, even with
// SIGKILL, leaves nothing behind. On a file system that cannot make unnamed files it is written
// under the target's name with "." and six letters added, and removed on every failure.
//
// Names are the file system's own bytes (fileutils::ToSystemName converts the program's).

#include <string>
#include <string_view>

namespace fileutils {

// The step that failed, if any, and the system's error number.
enum class TReplaceStep { None, Create, Write, Rename };
struct TReplaceResult {
  TReplaceStep Failed = TReplaceStep::None;
  int Error = 0;
  explicit operator bool() const { return Failed == TReplaceStep::None; }
};

// Puts Data in place of the file Path. The new file keeps the old one's permission bits; a new
// file gets those of any new file (0666 less the umask). Data reach the disk (fsync) before the
// rename.
TReplaceResult ReplaceFileContent(const std::string& Path, std::string_view Data);

// The same replacement for content handed over in pieces, so that it need not be held whole:
// the new file is made by the first Write (or by Commit when nothing was written) and stays
// open between the pieces; Commit puts it in Path's place. A failed step, or the object's end
// before Commit, leaves the old file as it was and nothing of the new one; after a failure
// every further call answers that failure and does nothing.
class TFileReplacement {
public:
  explicit TFileReplacement(std::string Path);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  TReplaceResult Write(std::string_view Data);
  TReplaceResult Commit();

private:
  TReplaceResult Open();
  TReplaceResult Fail(TReplaceStep Step);
  // Moves the unnamed file's content under a name of its own, where it cannot be linked.
  TReplaceResult CommitCopy();

  std::string FPath;
  // The file's name while it is written, on a file system that makes no unnamed files.
  std::string FNamed;
  int FFd = -1;
  unsigned FMode = 0;
  bool FCommitted = false;
  TReplaceResult FFailure;
};

}  // namespace fileutils
