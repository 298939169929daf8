// Private helpers of the drawing-file readers and writers (native and DXF):
// whole-file reads with a size limit, atomic writes (temporary file in the
// same folder, then rename), the checksum of the native format, hexadecimal
// text of binary data, and moving a freshly read drawing into the caller's
// database in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <db/AtomicFile.h>
#include <rx/ErrorStatus.h>

class ZcDbDatabase;
class ZcRxClass;

namespace kxp {

// The file-system form of a path: UTF-8, '\' turned into '/'.
std::string NativeFilePath(const wchar_t* path);

// Reads a whole regular file. eInvalidInput for a null or empty path,
// eFileNotFound, eFileAccessErr (no permission, a folder), eFileTooLarge
// above maxSize, eFileSystemErr for other failures.
Zcad::ErrorStatus ReadWholeFile(const wchar_t* path, std::uint64_t maxSize, std::vector<std::uint8_t>& out);

// A whole regular file mapped read-only into memory, for readers that parse
// it where it lies instead of copying it first. Unmapped when destroyed.
// The mapping is guarded: a page the file no longer holds (another program
// shortened the file while it is read) reads as zeros instead of ending the
// process with SIGBUS, and intact() turns false, so the reader fails instead
// of taking what it read.
class MappedFile {
public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps path; the statuses of ReadWholeFile. An empty file maps to no bytes.
  // The pages are read in at once unless the caller has them read in
  // (populate false).
  Zcad::ErrorStatus map(const wchar_t* path, std::uint64_t maxSize, bool populate = true);
  std::string_view text() const { return std::string_view(static_cast<const char*>(mData), mSize); }
  // False once a page of the mapping was found beyond the end of the file
  // or the file is no longer of the size mapped.
  bool intact() const;

private:
  void unmap();
  void* mData = nullptr;
  std::size_t mSize = 0;
  int mGuard = -1;  // the mapping's slot among the guarded ranges
  int mFd = -1;     // the file, open while it is mapped
};

// Reads in the pages of a mapped file's text (see MappedFile::map); advice
// only.
void ReadInMappedPages(std::string_view text);

// CRC-32 (IEEE 802.3 polynomial, reflected), as zlib computes it.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// Upper-case hexadecimal text of bytes, and back (false for an odd length or
// a character that is not a hexadecimal digit).
std::string BytesToHex(const std::uint8_t* data, std::size_t size);
bool HexToBytes(std::string_view text, std::vector<std::uint8_t>& out);

// Deletes every object of db and resets its ids, handle seed, root ids and
// header to those of an empty database; the undo record is cleared. The
// readers build a drawing straight into an empty database without reactors
// (and empty it again when the read fails); into any other they first build
// it in a database of their own (so a failure leaves the caller's database
// as it was), then, that having worked, empty the caller's database and
// build the drawing again in it: objects keep no trace of the first database
// (ads names in result buffers name their database).
void ResetDrawingContents(ZcDbDatabase& db);

// The registered names of a class and its parents, nearest parent first.
std::vector<std::wstring> ClassParentChain(const ZcRxClass* cls);

}  // namespace kxp
