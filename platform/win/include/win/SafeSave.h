// The core of saving a file whole or not at all: a temporary file beside the
// target is written, flushed and renamed over the target, and the folder is
// flushed after the rename. Shared by the drawing writers and pictures
// (db/AtomicFile.h, which turns the failures into error statuses) and the
// workbook writer. Failures are errno values.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kxp {

class TempFileNotice;

// One save through a temporary file. open() follows symbolic links (the
// file a link names is replaced and the link stays), refuses a folder
// (EISDIR) and an existing file that is read-only (no write permission bit,
// or not writable by this user: EACCES), removes the temporary files that
// earlier writes of the same target left when their process died, and makes
// the temporary file (with the target's permission bits when it exists),
// named as the target with ".kxsave-<pid>-<n>.tmp" after it; for a target
// whose name is too long for that, its first bytes, '~' and a hash of the
// name take the name's place, so that any legal name can be saved.
// write() appends; commit() flushes the file, renames it over the target and
// flushes the folder. A save destroyed, abandoned or failed before commit
// removes the temporary file and leaves the target as it was.
class SafeSaveFile {
public:
  SafeSaveFile();
  ~SafeSaveFile();
  SafeSaveFile(const SafeSaveFile&) = delete;
  SafeSaveFile& operator=(const SafeSaveFile&) = delete;

  // path is a native path (forward slashes). 0 or an errno value (EINVAL
  // for an empty path or one that ends in a slash, ELOOP for a loop of
  // symbolic links).
  int open(const std::string& path);
  int write(const void* data, std::size_t size);
  // Writes over bytes already written, from offset on (a size known only
  // once what follows it is written); EINVAL beyond them.
  int writeAt(std::size_t offset, const void* data, std::size_t size);
  // For a library that writes the temporary file itself by its name: the
  // file stays made and noted, only its handle is closed; commit() reopens
  // it to flush it.
  void releaseHandle();
  int commit();
  // Removes the temporary file (nothing once committed).
  void abandon();

  // The temporary file while the save is open.
  const std::string& tempPath() const { return mTemp; }
  // The file that is replaced (symbolic links followed).
  const std::string& targetPath() const { return mTarget; }

private:
  std::string mTarget, mTemp, mFolder;
  int mFd = -1;
  bool mOpen = false;
  std::size_t mWritten = 0;
  std::unique_ptr<TempFileNotice> mNotice;
};

}  // namespace kxp
