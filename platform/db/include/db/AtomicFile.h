// Files written whole or not at all: the drawing writers (native, DXF) and
// the pictures write through a temporary file beside the target that is
// renamed over it once complete and flushed.
#pragma once

#include <cstddef>
#include <db/TempFiles.h>
#include <rx/ErrorStatus.h>
#include <win/SafeSave.h>

namespace kxp {

// Writes data to path through a temporary file in the same folder that is
// renamed over path once it is complete and flushed; the folder is flushed
// after the rename. On any failure the temporary file is removed and path is
// left as it was. A symbolic link is followed: the file it names is
// replaced and the link stays. An existing file that is read-only (no write
// permission bit, or not writable by this user) is refused. Temporary files
// of earlier writes of the same target whose process no longer runs are
// removed, whatever wrote them. eFileNotFound (the folder does not exist),
// eFileAccessErr (no permission, read-only file or place, path is a folder),
// eCannotOpenFile (a loop of symbolic links), eOutOfDisk (the disk or the
// quota is full), eFileSystemErr.
Zcad::ErrorStatus WriteFileAtomically(const wchar_t* path, const void* data, std::size_t size);

// The same in pieces, for a writer that hands its text on as it goes: open
// makes the temporary file (the checks and statuses above), write appends,
// commit flushes and renames it over the target. A writer destroyed (or a
// write failed) before commit removes the temporary file; the target stays
// as it was. Once a call failed, the others return its status.
class AtomicFileWriter {
public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  Zcad::ErrorStatus open(const wchar_t* path);
  Zcad::ErrorStatus write(const void* data, std::size_t size);
  // Writes over bytes already written, from offset on; beyond them it fails
  // like a failed write (eFileSystemErr).
  Zcad::ErrorStatus writeAt(std::size_t offset, const void* data, std::size_t size);
  Zcad::ErrorStatus commit();
  // eOk while the file is open and every write worked; the failure once one
  // failed.
  Zcad::ErrorStatus status() const { return mStatus; }

private:
  Zcad::ErrorStatus fail(int err);

  SafeSaveFile mFile;
  Zcad::ErrorStatus mStatus = Zcad::eInvalidInput;
};

}  // namespace kxp
